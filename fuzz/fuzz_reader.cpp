// HTML sources are outside input: any bytes must read into a document (the
// reader ends quietly on anything broken) without a crash, a hang or
// unbounded memory, through both passes, with include directives answered
// by a handler (one that includes itself), scripts,
// linked sheets asked of the host and the document's own element kinds.
// The first byte picks the options; the rest is the source. After reading,
// the reader is free again and its property stack is empty; the document
// can be copied for printing and freed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/property_stack.h"
#include "document/html_form.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "fuzz_viewer_access.h"
#include "platform/base/string_list.h"
#include "platform/ui/component.h"
#include "reader/document_element_builder.h"
#include "reader/html_reader.h"
#include "reader/tokenizer.h"

namespace {

using namespace orvane;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    std::string source(reinterpret_cast<const char*>(data + 1), size - 1);

    TFuzzViewer viewer(75, "/nonexistent/orvane-fuzz.css", 'f', true);
    auto document = std::make_unique<TSectionList>(&viewer);
    document->SetDefaults("Times New Roman", "Courier New", 12, clBlack, clBlue, clPurple, clBlue, clWhite,
                          false, true, 0, 5, 10);
    if (mode & 1)
        document->OnScript = [](TObject*, const std::string&, const std::string&, const std::string& script) {
            if (script.size() > (std::size_t{1} << 30)) __builtin_trap();
        };
    TReaderEvents events;
    if (mode & 2)
        events.OnInclude = [](const std::string& command, TStringList& params, std::string& text) {
            try {
                TReadingClaim nested(ReaderTokenizer());
                __builtin_trap(); // a second reading must be refused
            } catch (const EReaderBusy&) {
            }
            text = command == "again" ? "<!--#again--><td><li>" : params.Count() > 0 ? params[0] : command;
        };
    events.OnMeta = [](const std::string&, const std::string&, const std::string&) {};
    events.OnLink = [](const std::string&, const std::string&, const std::string&) {};
    events.OnSound = [](const std::string&, int32_t, bool) {};

    ReadFuzzDocument((mode & 4) != 0, source, *document, events);
    if (mode & 8) {
        auto copy = TSectionList::CloneForPrinting(*document);
        copy.reset();
    }
    document.reset();
    CurrentForm = nullptr;
    return 0;
}
