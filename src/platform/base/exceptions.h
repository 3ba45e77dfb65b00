// Exceptions of the library. Every failure is an exception carrying a
// message; the entry points catch them all and report the message.
#pragma once

#include <stdexcept>
#include <string>

namespace orvane {

// Root of the hierarchy: a handler for Exception& also takes the types below. The object owns its
// text, so the pointer from what() lasts only until SetMessage or the end of the object.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }
    void SetMessage(std::string message) { message_ = std::move(message); }

private:
    std::string message_;
};

// Inheriting the constructors lets each type be built from a message, as its base is. The closing
// semicolon is left to the place of use, and Base must already be declared there.
#define ORVANE_EXCEPTION(Name, Base)                                                                         \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
    }

ORVANE_EXCEPTION(EParseError, Exception);
ORVANE_EXCEPTION(EPrinter, Exception);
ORVANE_EXCEPTION(EListError, Exception);
ORVANE_EXCEPTION(EOutOfResources, Exception);
ORVANE_EXCEPTION(EInvalidGraphic, Exception);
ORVANE_EXCEPTION(EInvalidGraphicOperation, Exception);
ORVANE_EXCEPTION(EOutOfMemory, Exception);
ORVANE_EXCEPTION(EInOutError, Exception);
ORVANE_EXCEPTION(EStreamError, Exception);
// These four derive from EStreamError, so one handler for it covers them, as in the TIniFile
// constructor.
ORVANE_EXCEPTION(EFOpenError, EStreamError);
ORVANE_EXCEPTION(EFCreateError, EStreamError);
ORVANE_EXCEPTION(EReadError, EStreamError);
ORVANE_EXCEPTION(EWriteError, EStreamError);
ORVANE_EXCEPTION(EConvertError, Exception);
ORVANE_EXCEPTION(EInvalidOperation, Exception);

// A silent exception: it unwinds without being reported.
class EAbort : public Exception {
public:
    // Exception has no default constructor to inherit, so this one supplies the text. A handler
    // that treats EAbort differently must stand before one for Exception.
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

#undef ORVANE_EXCEPTION

} // namespace orvane
