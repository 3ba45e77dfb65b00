/*
 * Checks that the exception classes carry their text and sit in the right place in the hierarchy.
 * A template throws each listed class twice, catching it first by its own type and then as
 * std::exception. The other tests cover the base shared by the stream errors, a default message,
 * changing a message and copying.
 */
#include "platform/base/exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace orvane {
namespace {

// Each class must be catchable as itself, as Exception and as std::exception,
// and keep its message.
template <typename E> void ExpectCarriesMessage(const char* name) {
    try {
        throw E(std::string("message of ") + name);
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), std::string("message of ") + name);
        EXPECT_STREQ(e.what(), e.Message().c_str());
        const Exception& base = e;
        // typeid on a base reference gives the dynamic type, so an object that is really of a
        // class derived from E would fail here although the handler accepts it.
        EXPECT_EQ(typeid(base), typeid(E)) << name;
    } catch (...) {
        ADD_FAILURE() << name << " not caught as itself";
    }
    try {
        // There is no catch-all this time: a class outside std::exception would leave the function
        // and fail the calling test.
        throw E("x");
    } catch (const std::exception& e) {
        EXPECT_NE(dynamic_cast<const Exception*>(&e), nullptr) << name;
    }
}

TEST(Exceptions, EveryClassCarriesItsMessage) {
    ExpectCarriesMessage<Exception>("Exception");
    ExpectCarriesMessage<EParseError>("EParseError");
    ExpectCarriesMessage<EPrinter>("EPrinter");
    ExpectCarriesMessage<EListError>("EListError");
    ExpectCarriesMessage<EOutOfResources>("EOutOfResources");
    ExpectCarriesMessage<EInvalidGraphic>("EInvalidGraphic");
    ExpectCarriesMessage<EInvalidGraphicOperation>("EInvalidGraphicOperation");
    ExpectCarriesMessage<EOutOfMemory>("EOutOfMemory");
    ExpectCarriesMessage<EAbort>("EAbort");
    ExpectCarriesMessage<EInOutError>("EInOutError");
    ExpectCarriesMessage<EStreamError>("EStreamError");
    ExpectCarriesMessage<EFOpenError>("EFOpenError");
    ExpectCarriesMessage<EFCreateError>("EFCreateError");
    ExpectCarriesMessage<EReadError>("EReadError");
    ExpectCarriesMessage<EWriteError>("EWriteError");
    ExpectCarriesMessage<EConvertError>("EConvertError");
}

TEST(Exceptions, StreamErrorsShareABase) {
    EXPECT_THROW(throw EFOpenError("a"), EStreamError);
    EXPECT_THROW(throw EFCreateError("a"), EStreamError);
    EXPECT_THROW(throw EReadError("a"), EStreamError);
    EXPECT_THROW(throw EWriteError("a"), EStreamError);
    // Distinct branches stay distinct.
    try {
        // Handlers are tried in order, so EStreamError must stay first. With EListError first, the
        // object would be taken there even if its class derived from EStreamError, and the check
        // could not fail.
        throw EListError("list");
    } catch (const EStreamError&) {
        ADD_FAILURE() << "a list error is no stream error";
    } catch (const EListError&) {
    }
}

TEST(Exceptions, AbortHasADefaultMessageAndMessagesCanChange) {
    const EAbort abort;
    EXPECT_EQ(abort.Message(), "Operation aborted");
    EPrinter printer("There is no default printer currently selected");
    EXPECT_STREQ(printer.what(), "There is no default printer currently selected");
    printer.SetMessage("Printer not available");
    EXPECT_STREQ(printer.what(), "Printer not available");
    // Copies keep the message after the original is gone.
    std::unique_ptr<EOutOfResources> original = std::make_unique<EOutOfResources>("Out of Resources");
    // Copied while the original lives and read after its destruction, so the text must not depend
    // on the original's storage.
    const EOutOfResources copy = *original;
    original.reset();
    EXPECT_STREQ(copy.what(), "Out of Resources");
}

} // namespace
} // namespace orvane
