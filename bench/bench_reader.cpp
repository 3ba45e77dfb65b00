// Reading a long document into the document's own element kinds, without
// layout: both passes of the HTML reader over some 1 MB of headings,
// paragraphs with inline elements and links, lists, tables, preformatted
// blocks and forms. A plain-text document of the same size is read too.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/section_list.h"
#include "reader/document_element_builder.h"
#include "reader/html_reader.h"

namespace {

using namespace orvane;

// The size is tested only between sections, so the result passes targetBytes by up to one section
// plus the closing tags.
std::string MakeDocument(size_t targetBytes) {
    std::string html = "<html><head><title>Long</title><style>p.note {color: #333} td {padding: 2px}</style>"
                       "</head><body>\n";
    for (int section = 1; html.size() < targetBytes; ++section) {
        // The number goes into both the heading's id and the links of the three paragraphs below
        // it, so each link has a target in its own section.
        const std::string n = std::to_string(section);
        html += "<h2 id=\"s" + n + "\">Section " + n + "</h2>\n";
        for (int p = 0; p < 3; ++p)
            html += "<p class=note>The <b>shell</b> expands <i>parameters</i> and <code>commands</code> "
                    "before it "
                    "runs a pipeline; see <a href=\"#s" +
                    n + "\">section " + n + "</a> &amp; the index.</p>\n";
        // The list items here and the table cells below have no end tags, which HTML allows, so
        // the reader has to work out where each one ends.
        html += "<ul><li>first item<li>second item with <em>emphasis</em><li>third</ul>\n";
        html += "<table border=1><tr><th>Name<th>Value</tr><tr><td>alpha<td align=right>1</tr>"
                "<tr><td>beta<td align=right>2</tr></table>\n";
        html += "<pre>for i in 1 2 3; do\n  echo \"$i\"\ndone\n</pre>\n";
        // Sections 10, 20, 30 and so on carry a form, which keeps controls rare beside the text.
        if (section % 10 == 0)
            html += "<form><input type=text name=q><select><option>a<option selected>b</select></form>\n";
    }
    return html + "</body></html>\n";
}

class TReadFixture {
public:
    TReadFixture() {
        document = std::make_unique<TSectionList>(nullptr);
        document->SetDefaults("Times New Roman", "Courier New", 12, clBlack, clBlue, clPurple, clBlue,
                              clWhite, false, true, 0, 5, 10);
    }
    // Held by pointer so that a benchmark can destroy the document at a moment of its choosing,
    // while the timer is paused.
    std::unique_ptr<TSectionList> document;
};

void BM_ReadHtml(benchmark::State& state) {
    const std::string html = MakeDocument(1 << 20);
    for (auto _ : state) {
        // Each iteration needs an empty document, since reading fills it. Making the document and
        // its builder is kept out of the timing.
        state.PauseTiming();
        TReadFixture fixture;
        TDocumentElementBuilder builder(*fixture.document);
        state.ResumeTiming();
        ReadHtmlDocument(html, *fixture.document, builder);
        benchmark::DoNotOptimize(fixture.document->Count());
        state.PauseTiming();
        // Freed here, under the paused timer. Left to the fixture's destructor, it would be freed
        // at the end of the loop body, after timing has resumed, and be counted as reading.
        fixture.document.reset();
        state.ResumeTiming();
    }
    // Uses the real length of the text, not the 1 MB target, which the generator overshoots.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_ReadHtml)->Unit(benchmark::kMillisecond);

void BM_ReadText(benchmark::State& state) {
    // Each line is 60 bytes, so the loop stops after 17477 lines, at 1048620 bytes, just over the
    // target of 1048576.
    std::string text;
    while (text.size() < (1 << 20)) text += "A line of plain text with <tags> that are not read as tags.\n";
    for (auto _ : state) {
        state.PauseTiming();
        TReadFixture fixture;
        TDocumentElementBuilder builder(*fixture.document);
        state.ResumeTiming();
        ReadTextDocument(text, *fixture.document, builder);
        benchmark::DoNotOptimize(fixture.document->Count());
        state.PauseTiming();
        fixture.document.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);

} // namespace
