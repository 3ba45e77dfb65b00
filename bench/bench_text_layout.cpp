// Laying out the text runs of a paragraph-rich document of about 1 MB: the
// line breaker measures every line of every run, as a document layout does
// after loading and on every resize. Built as the reader builds runs (the
// built-in style sheet, the property stack, font switches for bold and
// italic words), laid out on a raster context at several widths; one
// paragraph of 1 MB shows that a long run costs what its lines hold, not
// the square of its length.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/property_set.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"
#include "core/text_buffers.h"
#include "document/section.h"
#include "document/section_list.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/display.h"
#include "platform/graphics/raster_context.h"

namespace {

using namespace orvane;

constexpr size_t kDocumentUnits = 1 << 20;

const char16_t* const kWords[] = {
    u"the",     u"line",     u"breaker", u"measures",  u"text",   u"for",  u"every",   u"line",
    u"of",      u"document", u"and",     u"paragraph", u"which",  u"fits", u"a",       u"width",
    u"between", u"floats",   u"printed", u"pages",     u"never",  u"cut",  u"through", u"lines",
    u"quickly", u"enough",   u"to",      u"stay",      u"linear", u"in",   u"length",  u"words"};

// A document of paragraphs of 300 to 2300 units (or one paragraph of all
// the text), every eleventh word bold, every seventeenth italic.
class TextDocument {
public:
    explicit TextDocument(bool oneParagraph) : pixels_(8, 8), dc_(&pixels_), canvas_(&dc_) {
        SetDisplayPixelsPerInch(96);
        document_ = std::make_unique<TSectionList>(nullptr);
        document_->SetDefaults("Times New Roman", "Courier New", 12, clBlack, clBlue, clPurple, clRed,
                               clWhite, false, true, 0, 5, 10);
        document_->NoLinkTabStops = true;
        TStyleList* styles = document_->StyleSheet.get();
        PropStack().StartWith(styles);
        PushProperties(styles, "p");

        size_t units = 0;
        uint32_t seed = 12345;
        int32_t source = 0;
        while (units < kDocumentUnits) {
            auto run = std::make_unique<TSection>(document_.get(), nullptr, *PropStack().TopItem(), nullptr,
                                                  nullptr, true);
            seed = seed * 1103515245u + 12345u;
            const size_t length = oneParagraph ? kDocumentUnits : 300 + (seed >> 16) % 2000;
            size_t inRun = 0;
            for (int word = 0; inRun < length; ++word) {
                const bool bold = word % 11 == 5;
                const bool italic = word % 17 == 9;
                if (bold) run->SwitchFont(Push(styles, "b"));
                if (italic) run->SwitchFont(Push(styles, "i"));
                seed = seed * 1103515245u + 12345u;
                std::u16string piece = kWords[(seed >> 16) % std::size(kWords)];
                piece += u' ';
                TokenObj token;
                for (char16_t c : piece) token.AddWideChar(c, source++);
                run->AppendToken(token);
                inRun += piece.size();
                if (italic) {
                    PopPropertiesFor(styles, "i");
                    run->SwitchFont(*PropStack().TopItem());
                }
                if (bold) {
                    PopPropertiesFor(styles, "b");
                    run->SwitchFont(*PropStack().TopItem());
                }
            }
            units += inRun;
            document_->Add(std::move(run));
        }
        PropStack().ClearAndFree();
        units_ = units;
    }

    // One layout of every run at width.
    int32_t Layout(int32_t width) {
        int32_t needed = 0;
        int32_t chars = 0;
        return document_->LayoutItems(canvas_, 0, width, 0, 0, needed, chars);
    }
    void MinMax() {
        // The runs cache their widths; each round measures them again.
        for (const auto& element : *document_)
            if (auto* run = dynamic_cast<TSection*>(element.get()))
                run->MinWidthCache = run->MaxWidthCache = 0;
        int32_t minWidth = 0;
        int32_t maxWidth = 0;
        document_->GetMinMaxWidth(canvas_, minWidth, maxWidth);
        benchmark::DoNotOptimize(maxWidth);
    }
    size_t Units() const { return units_; }
    int Runs() const { return document_->Count(); }

private:
    static TProperties& Push(TStyleList* styles, const std::string& tag) {
        PushProperties(styles, tag);
        return *PropStack().TopItem();
    }

    PixelBuffer pixels_;
    RasterContext dc_;
    TCanvas canvas_;
    std::unique_ptr<TSectionList> document_;
    size_t units_ = 0;
};

TextDocument& Paragraphs() {
    static TextDocument document(false);
    return document;
}

TextDocument& OneParagraph() {
    static TextDocument document(true);
    return document;
}

void BM_LayoutParagraphs(benchmark::State& state) {
    TextDocument& document = Paragraphs();
    const int32_t width = static_cast<int32_t>(state.range(0));
    int32_t height = 0;
    for (auto _ : state) height = document.Layout(width);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(document.Units()));
    state.counters["runs"] = document.Runs();
    state.counters["height"] = height;
}
BENCHMARK(BM_LayoutParagraphs)->Arg(600)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_LayoutOneLongParagraph(benchmark::State& state) {
    TextDocument& document = OneParagraph();
    const int32_t width = static_cast<int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(document.Layout(width));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(document.Units()));
}
BENCHMARK(BM_LayoutOneLongParagraph)->Arg(600)->Unit(benchmark::kMillisecond);

void BM_MinMaxWidths(benchmark::State& state) {
    TextDocument& document = Paragraphs();
    for (auto _ : state) document.MinMax();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(document.Units()));
}
BENCHMARK(BM_MinMaxWidths)->Unit(benchmark::kMillisecond);

} // namespace
