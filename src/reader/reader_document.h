// What the tokenizer needs of the document being built and of its viewer:
// the share of the progress bar that reading takes, progress reports, and
// the ID map for ID attributes. The document implements it when the reader
// core connects the two; tests stub it. Include directives reach the
// viewer's handler through TIncludeType.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orvane {

class TStringList;

class TReaderDocument {
public:
    virtual ~TReaderDocument() = default;

    // The percentage that reading fills (75 when the viewer loads a file).
    virtual int ProgressStart() const = 0;
    // Passed on to the document's viewer.
    virtual void NotifyProgress(int percent) = 0;
    // An ID attribute's value at a source position, for the ID map.
    virtual void AddIDCharPosition(const std::string& id, int32_t sourcePos) = 0;
};

// The include handler (<!--#command name=value ...-->): the command as
// written, one "name=value" line per parameter, and the text to insert
// (empty on entry; empty on return means nothing is inserted). The sender
// (the viewer) is bound by whoever sets the handler.
using TIncludeType =
    std::function<void(const std::string& command, TStringList& params, std::string& includeText)>;

} // namespace orvane
