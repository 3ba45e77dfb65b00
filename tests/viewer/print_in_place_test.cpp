// A print that is the viewer's only use (PrintInPlace): the document read is
// never laid out for the screen and is itself printed, call for call as its
// print copy would be; a document whose print owes something to a screen
// layout goes through a copy as usual; and the prints of a viewer that stays
// on the screen (the status window's, the preview's) leave its document as
// it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/section_list.h"
#include "platform/base/code_page.h"
#include "platform/ui/timer.h"
#include "print_pages_test_support.h"
#include "viewer/meta_file_printer.h"

namespace orvane::test {
namespace {

// A 2 x 2 24-bit BMP: red, green, blue and white.
std::string SmallBmp() {
    std::string b = "BM";
    auto le32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto le16 = [&b](uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    le32(54 + 16);
    le32(0);
    le32(54);
    le32(40);
    le32(2);
    le32(2);
    le16(1);
    le16(24);
    le32(0);
    le32(16);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    // Rows bottom up, BGR, each padded to 4 bytes.
    b += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    b += std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
    return b;
}

// Everything a sheet received, one line per call.
std::vector<std::string> CallsOf(const TRecordedSheet& sheet) {
    std::vector<std::string> out;
    for (const RecordedCall& c : sheet.Calls) {
        std::string line = c.Op + "(" + c.Args + ") \"" + WideToUtf8(c.Text) + "\" font " + c.Font.FaceName +
                           " " + std::to_string(c.Font.Height) + "/" + std::to_string(c.Font.Weight) +
                           " text " + std::to_string(c.TextColor) + "/" + std::to_string(c.BkColor) + "/" +
                           std::to_string(c.BkMode) + " align " + std::to_string(c.TextAlign) + " pen " +
                           std::to_string(c.PenColor) + " brush " + std::to_string(c.BrushColor) +
                           (c.BrushClear ? " clear" : "");
        for (const TRect& r : c.Clip)
            line += " clip " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                    std::to_string(r.Right) + "," + std::to_string(r.Bottom);
        out.push_back(line);
    }
    return out;
}

using JobCalls = std::vector<std::vector<std::string>>;

JobCalls CallsOf(const TRecordedJob& job) {
    JobCalls out;
    for (const TRecordedSheet& sheet : job.Sheets) out.push_back(CallsOf(sheet));
    return out;
}

// "" when the jobs are the same; else where they first differ.
std::string FirstDifference(const JobCalls& got, const JobCalls& expected) {
    if (got.size() != expected.size())
        return std::to_string(got.size()) + " sheets, expected " + std::to_string(expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        for (size_t k = 0; k < std::min(got[i].size(), expected[i].size()); ++k)
            if (got[i][k] != expected[i][k])
                return "sheet " + std::to_string(i + 1) + ", call " + std::to_string(k + 1) + ": " +
                       got[i][k] + "\nexpected: " + expected[i][k];
        if (got[i].size() != expected[i].size())
            return "sheet " + std::to_string(i + 1) + ": " + std::to_string(got[i].size()) +
                   " calls, expected " + std::to_string(expected[i].size());
    }
    return "";
}

class PrintInPlaceTest : public PrintPagesTest {
protected:
    // A viewer that read html through the library's reader; printInPlace
    // is set before the load, as the exported print sets it.
    TDocViewer& HtmlViewer(const std::string& html, bool printInPlace) {
        WriteFile("dot.bmp", SmallBmp());
        TDocViewer& v = MakeViewer();
        v.SetMarginWidth(0);
        v.SetReader(std::make_unique<THtmlDocumentReader>(
            [](TSectionList& document) { return std::make_unique<TDocumentElementBuilder>(document); }));
        reader = nullptr;
        v.PrintInPlace = printInPlace;
        layoutsBeforeLoad = v.Document->CycleNumber;
        v.OpenHTMLFile(WriteFile("doc.html", html));
        return Ready(v);
    }
    // The document's layouts before the last HtmlViewer's load.
    int32_t layoutsBeforeLoad = 0;
    // The calls of every sheet of a print of html by an ordinary viewer,
    // which prints a copy of its document laid out on the screen.
    JobCalls PrintedThroughACopy(const std::string& html) {
        ClearTestPrintJobs();
        HtmlViewer(html, false).PrintPages(1, 9999);
        EXPECT_EQ(TestPrintJobs().size(), 1u);
        const JobCalls calls = TestPrintJobs().empty() ? JobCalls{} : CallsOf(TestPrintJobs().front());
        viewer.reset();
        ClearTestPrintJobs();
        return calls;
    }
};

// Pictures (inline, floated, as a block's background and a list's bullet),
// link runs, tables with background colours, lists, rules, preformatted text,
// a forced page break and a body colour, over several pages.
std::string RichHtml() {
    std::string html =
        "<html><head><title>Rich</title><style>"
        "body{background:#eeeeff} div.b{background:url(dot.bmp);border:2px solid red;padding:4px}"
        "hr.t{height:6px} li.p{list-style-image:url(dot.bmp)}</style></head><body>"
        "<h1>Heading</h1><div class=b>Boxed <img src=dot.bmp width=40 height=30> text "
        "<img src=dot.bmp style=\"float:right;width:20%\"> with <a href=\"#e\">a link</a></div>"
        "<table border=1 bgcolor=#ffcccc width=80%><tr><td bgcolor=yellow>one</td>"
        "<td>two words of a cell that wraps</td></tr><tr><td colspan=2>"
        "<table border=1><tr><td>nested</td></tr></table></td></tr></table>"
        "<ol><li>first<li class=p>second<ul><li>inner</ul></ol><hr><hr class=t size=3>"
        "<pre>pre  text\n  second line</pre><p style=\"page-break-before:always\">after</p>";
    for (int i = 0; i < 60; ++i)
        html += "<p>Paragraph " + std::to_string(i) + " of some length, so that the text needs lines.</p>";
    return html + "<p id=e>end</p></body></html>";
}

TEST_F(PrintInPlaceTest, TheDocumentIsPrintedItselfWithoutAScreenLayoutAsItsCopyWouldBe) {
    const std::string html = RichHtml();
    const auto expected = PrintedThroughACopy(html);
    ASSERT_GE(expected.size(), 3u);
    // The pictures, the floated one, the bullet and the block's background
    // reach the first sheet.
    EXPECT_GE(std::count_if(expected[0].begin(), expected[0].end(),
                            [](const std::string& call) { return call.rfind("StretchDIBits(", 0) == 0; }),
              5);

    TDocViewer& v = HtmlViewer(html, true);
    TSectionList& document = *v.Document;
    ASSERT_TRUE(v.AwaitingPrintInPlace());
    EXPECT_EQ(document.CycleNumber, layoutsBeforeLoad) << "not laid out for the screen";
    EXPECT_EQ(v.DocHeight, 0);
    EXPECT_TRUE(v.DocumentSource.empty()) << "the source is not kept for the print";
    const TColor background = document.BackgroundColor;
    // Between pages: the viewer's own document is the one being printed.
    std::vector<bool> printedItself;
    v.OnPageProgress = [&](TObject*, int32_t page, bool&) {
        if (page > 0) printedItself.push_back(document.Printing() && document.IsCopy);
    };

    v.PrintPages(1, 9999);
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    EXPECT_EQ(FirstDifference(CallsOf(TestPrintJobs().front()), expected), "");
    EXPECT_EQ(printedItself, std::vector<bool>(expected.size() + 1, true));
    EXPECT_EQ(document.CycleNumber, layoutsBeforeLoad + 1) << "laid out once, for the page";
    EXPECT_EQ(v.PageNumber, static_cast<int32_t>(expected.size()));
    // A plain document again.
    EXPECT_FALSE(v.AwaitingPrintInPlace());
    EXPECT_FALSE(document.Printing());
    EXPECT_FALSE(document.IsCopy);
    EXPECT_EQ(document.BackgroundColor, background);
    EXPECT_FALSE(v.Processing);
    Pump();
    viewer.reset();
}

// What the document owes a screen layout, or holds beyond its print copy:
// it is laid out as usual and printed through a copy.
TEST_F(PrintInPlaceTest, ADocumentThatWouldPrintOtherwiseGoesThroughACopy) {
    struct Case {
        const char* what;
        std::string html;
        bool noBackgrounds;
    };
    const Case cases[] = {
        {"a form control", "<form><p>Name <input type=text value=abc size=8> <input type=submit></p></form>",
         false},
        {"a rule of a percentage height",
         "<p>above</p><div style=\"height:300px\"><hr style=\"height:10%\"></div><p>below</p>", false},
        {"a rule of a percentage height in a table cell",
         "<table><tr><td><hr style=\"height:5%\"></td></tr></table>", false},
        {"no printed backgrounds", "<div style=\"background:url(dot.bmp)\">boxed</div>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string html = "<html><head><title>Case</title></head><body>" + c.html + "</body></html>";
        JobCalls expected;
        {
            ClearTestPrintJobs();
            TDocViewer& plain = HtmlViewer("<p>x</p>", false);
            if (c.noBackgrounds) plain.SethtOptions({});
            plain.OpenHTMLFile(WriteFile("doc.html", html));
            plain.PrintPages(1, 9999);
            ASSERT_EQ(TestPrintJobs().size(), 1u);
            expected = CallsOf(TestPrintJobs().front());
            viewer.reset();
            ClearTestPrintJobs();
        }
        TDocViewer& v = HtmlViewer("<p>x</p>", true);
        if (c.noBackgrounds) v.SethtOptions({});
        v.OpenHTMLFile(WriteFile("doc.html", html));
        EXPECT_FALSE(v.AwaitingPrintInPlace());
        EXPECT_GT(v.DocHeight, 0) << "laid out for the screen";
        EXPECT_EQ(v.DocumentSource, html);
        const int32_t cycles = v.Document->CycleNumber;
        v.PrintPages(1, 9999);
        ASSERT_EQ(TestPrintJobs().size(), 1u);
        EXPECT_EQ(FirstDifference(CallsOf(TestPrintJobs().front()), expected), "");
        EXPECT_EQ(v.Document->CycleNumber, cycles) << "the copy was laid out, not the document";
        viewer.reset();
        ClearTestPrintJobs();
    }
}

// A setting changed between the load and the print that a copy would honour
// (here: no printed backgrounds) sends the print through a copy after all.
TEST_F(PrintInPlaceTest, ASettingChangedAfterTheLoadSendsThePrintThroughACopy) {
    const std::string html = RichHtml();
    ClearTestPrintJobs();
    TDocViewer& plain = HtmlViewer(html, false);
    plain.SethtOptions({});
    plain.PrintPages(1, 9999);
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    const JobCalls expected = CallsOf(TestPrintJobs().front());
    viewer.reset();
    ClearTestPrintJobs();

    TDocViewer& v = HtmlViewer(html, true);
    ASSERT_TRUE(v.AwaitingPrintInPlace());
    v.SethtOptions({});
    v.PrintPages(1, 9999);
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    EXPECT_EQ(FirstDifference(CallsOf(TestPrintJobs().front()), expected), "");
    EXPECT_GT(v.DocHeight, 0) << "laid out for the screen before its copy";
    viewer.reset();
    ClearTestPrintJobs();
}

// The status window's print and the preview's recording of a viewer on the
// screen print a copy: the viewer's document keeps its screen layout, its
// page end and its state. A print-in-place viewer asked for a preview lays
// its document out for the screen first, and the copy is recorded.
TEST_F(PrintInPlaceTest, APrintOfAViewerOnTheScreenLeavesItsDocumentAsItWas) {
    const std::string html = RichHtml();
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        TDocViewer& v = HtmlViewer(html, false);
        TSectionList& document = *v.Document;
        const int32_t cycles = document.CycleNumber;
        const int32_t height = v.DocHeight, width = v.DocWidth;
        const int32_t pageBottom = document.PageBottom;
        const int32_t scrollTop = document.ScrollTop;
        ASSERT_GE(cycles, 1);
        ASSERT_GT(height, 0);
        bool documentPrinted = false;
        v.OnPageProgress = [&](TObject*, int32_t, bool&) { documentPrinted |= document.Printing(); };
        if (preview) {
            TMetaFilePrinter recorder(nullptr);
            EXPECT_GE(v.RenderPreviewPages(recorder, false), 3);
        } else {
            v.PrintPages(1, 9999);
            ASSERT_EQ(TestPrintJobs().size(), 1u);
            EXPECT_GE(TestPrintJobs().front().Sheets.size(), 3u);
        }
        EXPECT_FALSE(documentPrinted) << "a copy is printed";
        EXPECT_EQ(document.CycleNumber, cycles);
        EXPECT_EQ(v.DocHeight, height);
        EXPECT_EQ(v.DocWidth, width);
        EXPECT_EQ(document.PageBottom, pageBottom);
        EXPECT_EQ(document.ScrollTop, scrollTop);
        EXPECT_FALSE(document.Printing());
        EXPECT_FALSE(document.IsCopy);
        viewer.reset();
        ClearTestPrintJobs();
    }

    TDocViewer& v = HtmlViewer(html, true);
    ASSERT_TRUE(v.AwaitingPrintInPlace());
    TMetaFilePrinter recorder(nullptr);
    EXPECT_GE(v.RenderPreviewPages(recorder, false), 3);
    EXPECT_FALSE(v.AwaitingPrintInPlace());
    EXPECT_GT(v.DocHeight, 0) << "laid out for the screen";
    EXPECT_FALSE(v.Document->Printing());
    EXPECT_FALSE(v.Document->IsCopy);
}

// A long source is taken to need the vertical bar at once. A viewer that
// released its source for a print in place and is then laid out for the
// screen after all (here for a preview) still knows the source was long.
TEST_F(PrintInPlaceTest, AReleasedLongSourceStillLaysOutWithTheBarAtOnce) {
    std::string html = RichHtml();
    while (html.size() < TDocViewer::LongSourceLength + 1000)
        html.insert(html.rfind("<p id=e>"), "<p>More text to make the source long.</p>");
    TDocViewer& plain = HtmlViewer(html, false);
    const int32_t screenLayouts = plain.Document->CycleNumber - layoutsBeforeLoad;
    const int32_t width = plain.DocWidth;
    ASSERT_GE(screenLayouts, 1);
    viewer.reset();

    TDocViewer& v = HtmlViewer(html, true);
    ASSERT_TRUE(v.AwaitingPrintInPlace());
    ASSERT_TRUE(v.DocumentSource.empty());
    TMetaFilePrinter recorder(nullptr);
    const int32_t cycles = v.Document->CycleNumber;
    EXPECT_GE(v.RenderPreviewPages(recorder, false), 3);
    // The screen layout before the copy (which counts its own passes): as
    // many passes as the plain load's.
    EXPECT_EQ(v.Document->CycleNumber - cycles, screenLayouts);
    EXPECT_EQ(v.DocWidth, width);
}

} // namespace
} // namespace orvane::test
