// Printed HTML as a reader sees it: the calls that reach a test printer's
// sheet when real documents are printed through the library's reader and
// the document's own element kinds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/code_page.h"
#include "print_pages_test_support.h"

namespace orvane::test {
namespace {

// A text output of a sheet: where it starts, how it is aligned, its text.
struct SheetText {
    int32_t X = 0;
    int32_t Y = 0;
    uint32_t Align = 0;
    std::string Text;
};

std::vector<SheetText> TextsOf(const TRecordedSheet& sheet) {
    std::vector<SheetText> out;
    for (const RecordedCall& call : sheet.Calls) {
        if (call.Text.empty()) continue;
        SheetText t;
        if (std::sscanf(call.Args.c_str(), "%d,%d", &t.X, &t.Y) != 2) continue;
        t.Align = call.TextAlign;
        t.Text = WideToUtf8(call.Text);
        out.push_back(t);
    }
    return out;
}

// The first text output holding word.
const SheetText* Find(const std::vector<SheetText>& texts, const std::string& word) {
    for (const SheetText& t : texts)
        if (t.Text.find(word) != std::string::npos) return &t;
    return nullptr;
}

class PrintHtmlTest : public PrintPagesTest {};

// Text after a printed form control goes on along the line: on the same
// baseline, with the same alignment as the text before it, right of the
// control's picture; the next control comes after that text.
TEST_F(PrintHtmlTest, TextAfterAPrintedControlStaysOnItsLine) {
    TDocViewer& v = ViewerWithHtml("<form><p>Alpha <input type=text value=one size=6> beta "
                                   "<input type=password value=two size=6> gamma</p></form>");
    v.PrintPages(1, 9999);
    const TRecordedJob& job = OnlyJob();
    ASSERT_EQ(job.Sheets.size(), 1u);
    const std::vector<SheetText> texts = TextsOf(job.Sheets[0]);
    const SheetText* alpha = Find(texts, "Alpha");
    const SheetText* one = Find(texts, "one");
    const SheetText* beta = Find(texts, "beta");
    const SheetText* stars = Find(texts, "***");
    const SheetText* gamma = Find(texts, "gamma");
    ASSERT_TRUE(alpha && one && beta && stars && gamma);
    for (const SheetText* t : {beta, gamma}) {
        EXPECT_EQ(t->Y, alpha->Y) << t->Text;
        EXPECT_EQ(t->Align, alpha->Align) << t->Text;
    }
    EXPECT_LT(alpha->X, one->X);
    EXPECT_LT(one->X, beta->X);
    EXPECT_LT(beta->X, stars->X);
    EXPECT_LT(stars->X, gamma->X);
}

// A captioned table that starts in the lower third of a page and would be
// cut moves to the next page with its caption: the caption is never left
// alone at a page's bottom.
TEST_F(PrintHtmlTest, ACaptionMovesWithItsTable) {
    std::string html = "<div style=\"height: 750px\">top</div><table border=1><caption>Thecaption</caption>";
    for (int i = 0; i < 20; ++i) html += "<tr><td>row" + std::to_string(i) + "</td></tr>";
    TDocViewer& v = ViewerWithHtml(html + "</table>");
    v.PrintPages(1, 9999);
    const TRecordedJob& job = OnlyJob();
    ASSERT_EQ(job.Sheets.size(), 2u);
    auto onSheet = [&](size_t sheet, const std::string& word) {
        return Find(TextsOf(job.Sheets[sheet]), word) != nullptr;
    };
    EXPECT_TRUE(onSheet(0, "top"));
    EXPECT_FALSE(onSheet(0, "Thecaption"));
    EXPECT_FALSE(onSheet(0, "row0"));
    EXPECT_TRUE(onSheet(1, "Thecaption"));
    EXPECT_TRUE(onSheet(1, "row0"));
    EXPECT_TRUE(onSheet(1, "row19"));
}

} // namespace
} // namespace orvane::test
