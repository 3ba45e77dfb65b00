// Broken HTML of every kind ends in a document, never in a crash, a hang or
// a reader left half-way: pieces of markup glued together at random (with a
// fixed seed) are read one after another.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/property_stack.h"
#include "reader/document_element_builder.h"
#include "reader/tokenizer.h"
#include "reader_fixture.h"

namespace orvane::test {
namespace {

// The draws below pick by position in this array, so adding, removing or moving a piece changes
// which documents the fixed seed yields. Start and end tags are separate pieces and some have no
// partner here, such as H1 and the end tag of H2, so a document is rarely balanced.
const char* const kPieces[] = {
    "<table>",
    "</table>",
    "<tr>",
    "</tr>",
    "<td>",
    "</td>",
    "<th rowspan=3 colspan=4>",
    "<caption>",
    "</caption>",
    "<col span=3 width=50%>",
    "<colgroup align=right>",
    "</colgroup>",
    "<ul>",
    "</ul>",
    "<ol start=7>",
    "</ol>",
    "<li value=3>",
    "<dl>",
    "<dt>",
    "<dd>",
    "</dl>",
    "<p>",
    "</p>",
    "<h1>",
    "</h2>",
    "<h7>",
    "<div>",
    "</div>",
    "<center>",
    "</center>",
    "<blockquote>",
    "</blockquote>",
    "<address>",
    "</address>",
    "<form>",
    "</form>",
    "<input type=text>",
    "<select>",
    "<option selected>",
    "</option>",
    "</select>",
    "<textarea>",
    "</textarea>",
    "<pre>",
    "</pre>",
    "<b>",
    "</b>",
    "<i>",
    "<font size=+9 color=red>",
    "</font>",
    "<basefont size=-3>",
    "<a href=x>",
    "<a name=n>",
    "</a>",
    "<br>",
    "<br clear=all>",
    "<hr>",
    "<img src=a>",
    "<panel>",
    "<map name=m>",
    "<area shape=rect coords=0,0,1,1>",
    "</area>",
    "</map>",
    "<page>",
    "<nobr>",
    "</nobr>",
    "<wbr>",
    "<script>",
    "</script>",
    "<style>",
    "</style>",
    "p{color:red}",
    "<!--",
    "-->",
    "<!x>",
    "<title>",
    "</title>",
    "<base href=h>",
    "<meta http-equiv=content-type content=x-euc-jp>",
    "<link rel=stylesheet href=nothing.css>",
    "<bgsound src=s>",
    "<body bgcolor=red>",
    "</body>",
    "<sub>",
    "</sub>",
    "text ",
    " ",
    "\n",
    "&amp;",
    "&#x41;",
    "<",
    ">",
    "\x01",
    "\xE9",
    "<span style=\"border:1px solid\">",
    "</span>",
    "<!--#inc-->",
};

class BrokenInputTest : public ReaderTest {
protected:
    // rounds documents glued from the pieces, read with the builder that
    // make gives for each fresh document.
    void ReadGlued(int rounds, const std::function<std::unique_ptr<TElementBuilder>(TSectionList&)>& make) {
        // Each call starts from this seed again, so both tests read the same series of documents
        // and a failing round can be repeated. The value must not be zero: shifts and exclusive
        // ors of zero stay zero, and every draw would pick piece 0.
        uint64_t seed = 0x9E3779B97F4A7C15ull;
        auto next = [&seed] {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            return seed;
        };
        TReaderEvents events;
        // The inserted text holds the include again, so a reader that expanded it without a limit
        // would never finish the document.
        events.OnInclude = [](const std::string&, TStringList&, std::string& text) {
            text = "<td><!--#inc--><li>";
        };
        const size_t pieceCount = sizeof(kPieces) / sizeof(kPieces[0]);
        for (int round = 0; round < rounds; ++round) {
            std::string html;
            // From 1 to 120 pieces: a remainder of 0 gives one piece and 119 gives 120, so no
            // round reads an empty string.
            const int count = 1 + static_cast<int>(next() % 120);
            for (int i = 0; i < count; ++i) html += kPieces[next() % pieceCount];
            SCOPED_TRACE(html);
            // The builder is made on the new document, so this comes before make; the builder ends
            // with the round, before the next document is set up.
            Fresh();
            std::unique_ptr<TElementBuilder> builder = make(*document);
            ReadHtmlDocument(html, *document, *builder, events);
            // Both are state outside the document: a property level or a claim left behind could
            // still be there when the next round starts.
            EXPECT_EQ(PropStackTopIndex(), -1);
            EXPECT_FALSE(ReaderTokenizer().Claimed());
            Dump();
            // What was built can be copied for printing and freed.
            TSectionList::CloneForPrinting(*document).reset();
        }
    }
};

TEST_F(BrokenInputTest, EndsInADocumentOfFakes) {
    ReadGlued(1500, [](TSectionList& document) { return std::make_unique<TFakeBuilder>(document); });
}

TEST_F(BrokenInputTest, EndsInADocumentOfTheRealKinds) {
    // Fewer rounds than with the fakes, but from the same seed: these are the first 1000 of the
    // 1500 documents above, so a failure here alone points at the real elements.
    ReadGlued(1000,
              [](TSectionList& document) { return std::make_unique<TDocumentElementBuilder>(document); });
}

} // namespace
} // namespace orvane::test
