// The whole engine on outside bytes: the HTML read into the document's own
// element kinds, the document laid out and painted for the screen, then a
// copy for printing laid out at the page width and cut into pages on a
// recording context as printing does (each page painted after the scroll to
// its top, the page ending where the paint leaves PageBottom). Nothing may
// crash, hang or grow without bound; the pages must cover the document in
// order, each ending below where it began.
// The first two bytes pick the options and the width; the rest is the
// source. Inputs above MaxInput are passed over: a long input only repeats
// what a short one shows, more slowly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/property_stack.h"
#include "document/html_form.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "fuzz_viewer_access.h"
#include "platform/base/string_list.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_context.h"
#include "platform/ui/application.h"
#include "platform/ui/component.h"
#include "reader/document_element_builder.h"
#include "reader/html_reader.h"
#include "reader/tokenizer.h"

namespace {

using namespace orvane;

constexpr size_t MaxInput = 24 * 1024;
constexpr int MaxPages = 400;

// Lays the print copy out at width and paints it page by page on canvas,
// as the print loop does: a page that ends at or above its top, or below
// its full height, is a full page.
void PrintPages(TSectionList& copy, RecordingContext& context, TCanvas& canvas, int32_t width,
                int32_t pageHeight) {
    const int32_t left = 20, top = 30;
    int32_t needed = 0, chars = 0;
    const int32_t height = copy.LayoutItems(canvas, 0, width, pageHeight, 0, needed, chars);
    if (height < 0) __builtin_trap();
    const TRect page{left, top, left + width, top + pageHeight};
    int32_t pageTop = 0;
    for (int n = 0; n < MaxPages; ++n) {
        copy.SetScrollTop(pageTop - top);
        copy.PaintItems(canvas, page, width, left, 0, 0, 0);
        const int64_t full = int64_t{pageTop} + pageHeight;
        int64_t end = copy.PageBottom;
        if (end <= pageTop || end > full) end = full;
        if (end <= pageTop) __builtin_trap();
        if (end >= height) break;
        pageTop = static_cast<int32_t>(end);
        // Only the calls of the page being painted are kept.
        context.Clear();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > MaxInput) return 0;
    const uint8_t mode = data[0];
    // 40 to 1060 units wide: narrow widths make the most line and table work.
    const int32_t width = 40 + data[1] * 4;
    std::string source(reinterpret_cast<const char*>(data + 2), size - 2);

    TFuzzViewer viewer(100, "/nonexistent/orvane-fuzz", 's', false);
    auto document = std::make_unique<TSectionList>(&viewer);
    document->SetDefaults("Times New Roman", "Courier New", 12, clBlack, clBlue, clPurple, clBlue, clWhite,
                          false, true, 0, 5, 10);
    TReaderEvents events;
    ReadFuzzDocument((mode & 4) != 0, source, *document, events);

    RecordingContext context(1200, 900);
    TCanvas canvas(&context);
    // The screen: laid out at the width, its first view painted. Any
    // exception out of layout or painting is a finding: printing would
    // lose the whole document to it.
    int32_t needed = 0, chars = 0;
    document->LayoutItems(canvas, 0, width, 600, 600, needed, chars);
    document->SetScrollTop((mode & 8) ? 300 : 0);
    document->PaintItems(canvas, TRect{0, 0, width, 600}, width, 0, 0, 0, 0);
    context.Clear();

    // The pages.
    auto copy = TSectionList::CloneForPrinting(*document);
    copy->SetScrollTop(0);
    copy->SetPrinting(true);
    copy->SetBackgroundColor(clWhite);
    PrintPages(*copy, context, canvas, width, (mode & 16) ? 150 : 700);
    copy.reset();
    document.reset();
    CurrentForm = nullptr;
    if (TApplication* app = Application()) app->ClearQueue();
    return 0;
}
