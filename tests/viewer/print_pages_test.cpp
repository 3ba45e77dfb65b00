// The viewer's page loops on test printers and the page recorder: page
// ranges, where pages end, the page callback, the whitened margins, the
// header and footer callbacks and viewers, the viewer's processing state,
// failures and the page geometry; documents of test elements, of real text
// runs and read from HTML.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/property_stack.h"
#include "core/text_buffers.h"
#include "document/page.h"
#include "document/section.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/raster_context.h"
#include "platform/print/print_test_support.h"
#include "platform/ui/screen.h"
#include "print_pages_test_support.h"
#include "viewer/meta_file_printer.h"
#include "viewer/print_page_geometry.h"

namespace orvane::test {
namespace {

using Texts = std::vector<std::u16string>;

// The message of the Exception that f raises, "(none)" when none.
template <class F> std::string Failure(F f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(none)";
}

// ---- the page geometry ----------------------------------------------------

TEST(PrintPageGeometry, MarginsInCentimetresOffsetsAndScale) {
    TPrintDeviceValues desk; // Letter at 300 dpi, unprintable edges 30 x 40
    desk.PixelsPerInchX = desk.PixelsPerInchY = 300;
    desk.PhysicalWidth = 2550;
    desk.PhysicalHeight = 3300;
    desk.OffsetX = 30;
    desk.OffsetY = 40;
    desk.PrintableWidth = 2490;
    desk.PrintableHeight = 3220;
    TPrintDeviceValues a4; // A4 at 600 dpi, no unprintable edges
    a4.PixelsPerInchX = a4.PixelsPerInchY = 600;
    a4.PhysicalWidth = a4.PrintableWidth = 4961;
    a4.PhysicalHeight = a4.PrintableHeight = 7016;
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* what;
        TPrintDeviceValues device;
        double left, right, top, bottom, scale;
        bool cut;
        // S, LeftPx, WidthPx, TopPx, HeightPx, L, W, T, H, FullW, FullH
        int32_t s, leftPx, widthPx, topPx, heightPx, l, w, t, h, fullW, fullH;
        TRect clip;
    };
    const Case cases[] = {
        // trunc(2 / 2.54 x 300) = 236 less the offset of 30; the bottom
        // margin of 0.3 cm (35 px) lies inside the unprintable 40.
        {"desk, 2 cm sides",
         desk,
         2.0,
         2.0,
         0.5,
         0.3,
         1.0,
         false, //
         96,
         206,
         2078,
         19,
         3206,
         66,
         665,
         6,
         1026,
         797,
         1030,
         {206, 18, 2286, 3227}},
        {"A4, 2 cm all round",
         a4,
         2.0,
         2.0,
         2.0,
         2.0,
         1.0,
         false, //
         96,
         472,
         4017,
         472,
         6072,
         76,
         643,
         76,
         972,
         794,
         1123,
         {472, 471, 4491, 6546}},
        // Twice the units per inch: the content is twice as many units.
        {"A4, scale 2", a4,  2.0,  2.0, 2.0,  2.0, 2.0,  false, //
         192,           472, 4017, 472, 6072, 151, 1285, 151,   1943, 1588, 2245, {472, 471, 4491, 6546}},
        // Margins of 0 on a printer with unprintable edges: the content
        // starts at the paper's edge, before the printable area.
        {"desk, no margins",
         desk,
         0,
         0,
         0,
         0,
         1.0,
         false, //
         96,
         -30,
         2550,
         -40,
         3300,
         -10,
         816,
         -13,
         1056,
         797,
         1030,
         {-30, -41, 2522, 3262}},
        {"desk, no margins, recorded",
         desk,
         0,
         0,
         0,
         0,
         1.0,
         true, //
         96,
         -30,
         2550,
         -40,
         3300,
         -10,
         816,
         -13,
         1056,
         797,
         1030,
         {-30, 0, 2490, 3220}},
        // Margins that leave no content: one device pixel and one unit.
        {"margins wider than the paper",
         desk,
         15.0,
         15.0,
         20.0,
         20.0,
         1.0,
         false, //
         96,
         1741,
         1,
         2322,
         1,
         557,
         1,
         743,
         1,
         797,
         1030,
         {1741, 2321, 1744, 2325}},
        // A scale of 0 or less, or no number, is one unit per inch; a huge
        // one stops at the most units per inch.
        {"scale 0", desk, 2.0,  2.0, 0.5,  0.3, 0.0, false, //
         1,         206,  2078, 19,  3206, 1,   7,   0,     11, 8, 11, {206, 18, 2286, 3227}},
        {"negative scale",
         desk,
         2.0,
         2.0,
         0.5,
         0.3,
         -3.0,
         false, //
         1,
         206,
         2078,
         19,
         3206,
         1,
         7,
         0,
         11,
         8,
         11,
         {206, 18, 2286, 3227}},
        {"huge scale",           desk, 2.0,  2.0, 0.5,  0.3,  1e12,  false, //
         MaxLogicalUnitsPerInch, 206,  2078, 19,  3206, 6592, 66496, 608,   102592, 79680, 103040,
         {206, 18, 2286, 3227}},
        // A margin that is no number counts as 0.
        {"margins of NaN",
         desk,
         nan,
         2.0,
         nan,
         0.3,
         nan,
         false, //
         1,
         -30,
         2314,
         -40,
         3265,
         0,
         8,
         0,
         11,
         8,
         11,
         {-30, -41, 2286, 3227}},
    };
    for (const Case& c : cases) {
        const TPrintPageGeometry g =
            ComputePrintPageGeometry(c.device, c.left, c.right, c.top, c.bottom, c.scale, 96, c.cut);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(g.S, c.s);
        EXPECT_EQ(g.LeftPx, c.leftPx);
        EXPECT_EQ(g.WidthPx, c.widthPx);
        EXPECT_EQ(g.TopPx, c.topPx);
        EXPECT_EQ(g.HeightPx, c.heightPx);
        EXPECT_EQ(g.L, c.l);
        EXPECT_EQ(g.W, c.w);
        EXPECT_EQ(g.T, c.t);
        EXPECT_EQ(g.H, c.h);
        EXPECT_EQ(g.FullW, c.fullW);
        EXPECT_EQ(g.FullH, c.fullH);
        EXPECT_EQ(g.PageRect, (TRect{c.l, c.t, c.l + c.w, c.t + c.h}));
        EXPECT_EQ(g.ContentClip, c.clip);
        EXPECT_EQ(g.PageClip, (TRect{0, 0, c.device.PrintableWidth, c.device.PrintableHeight}));
    }
}

// ---- printing a range ------------------------------------------------------

TEST_F(PrintPagesTest, ARangePrintsItsPagesOnlyAndTheCallbackCountsEveryPage) {
    ASSERT_EQ(Screen()->PixelsPerInch(), 96);
    TDocViewer& v = ViewerWith(FivePages());
    v.PrintPages(3, 4);

    const TRecordedJob& job = OnlyJob();
    EXPECT_EQ(job.Title, "Five pages");
    EXPECT_TRUE(job.Ended);
    EXPECT_FALSE(job.Aborted);
    // Pages 1 and 2 were painted to find where page 3 starts, and nothing
    // of them is on the sheets.
    EXPECT_EQ(SheetTexts(job),
              (std::vector<Texts>{{u"Page 3 text", u"end of page 3"}, {u"Page 4 text", u"end of page 4"}}));
    EXPECT_EQ(progress, (std::vector<int32_t>{0, 1, 1, 2, 3, 4}));
    EXPECT_EQ(v.PageNumber, 4);
    // Each page's first line at the top of the content area (L 66, T 6).
    const std::vector<std::string> expected = {"progress 0",
                                               "progress 1",
                                               "Page 1 text 2061,6",
                                               "end of page 1 2061,46",
                                               "progress 1",
                                               "Page 2 text 2061,6",
                                               "end of page 2 2061,46",
                                               "progress 2",
                                               "Page 3 text 66,6",
                                               "end of page 3 66,46",
                                               "progress 3",
                                               "Page 4 text 66,6",
                                               "end of page 4 66,46",
                                               "progress 4"};
    EXPECT_EQ(log, expected);
    // The document the viewer shows is untouched.
    EXPECT_EQ(v.Document->ScrollTop, 0);
    EXPECT_FALSE(v.Document->Printing());
}

// A range none of whose pages is painted discards its job, so that no
// empty sheet comes out: beyond the document, empty, or ending before page 1.
TEST_F(PrintPagesTest, ARangeWithoutPagesAbortsTheJob) {
    struct Case {
        int32_t from, to;
        std::vector<int32_t> progress;
        int32_t pagesGoneThrough;
    };
    const Case cases[] = {
        {6, 9, {0, 1, 1, 2, 3, 4, 5}, 5},
        {7, 9, {0, 1, 1, 2, 3, 4, 5}, 5},
        {3, 2, {0, 1, 1, 2}, 2},
        {0, 0, {0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        ClearTestPrintJobs();
        progress.clear();
        TDocViewer& v = ViewerWith(FivePages());
        v.PrintPages(c.from, c.to);
        const TRecordedJob& job = OnlyJob();
        EXPECT_TRUE(job.Aborted);
        EXPECT_FALSE(job.Ended);
        EXPECT_TRUE(job.Sheets.empty());
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(v.PageNumber, c.pagesGoneThrough);
    }
}

// A page that ends exactly at the document's bottom is the last: no blank
// sheet after it.
TEST_F(PrintPagesTest, APageEndingAtTheBottomIsTheLast) {
    TDocViewer& v = ViewerWith(FivePages());
    v.PrintPages(1, 9999);
    const TRecordedJob& job = OnlyJob();
    ASSERT_EQ(job.Sheets.size(), 5u);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(job.Sheets[k - 1].Texts(), (Texts{U16("Page " + std::to_string(k) + " text"),
                                                    U16("end of page " + std::to_string(k))}));
    EXPECT_EQ(progress, (std::vector<int32_t>{0, 1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(v.PageNumber, 5);

    // One short line: one page, whose end lies past the document.
    ClearTestPrintJobs();
    TDocViewer& one = ViewerWith(Lines(1, 40));
    one.PrintPages(1, 9999);
    EXPECT_EQ(SheetTexts(OnlyJob()), (std::vector<Texts>{{u"line 0"}}));
}

// Pages end where the lines say: a line that would be cut starts the next
// page; every line is printed once, in order.
TEST_F(PrintPagesTest, PagesEndAtTheLineThatWouldBeCut) {
    // H is 1026: 25 lines of 40 fit (1000), the 26th would be cut.
    TDocViewer& v = ViewerWith(Lines(60, 40));
    v.PrintPages(1, 9999);
    const TRecordedJob& job = OnlyJob();
    ASSERT_EQ(job.Sheets.size(), 3u);
    int next = 0;
    for (size_t s = 0; s < job.Sheets.size(); ++s) {
        const Texts texts = job.Sheets[s].Texts();
        EXPECT_EQ(texts.size(), s < 2 ? 25u : 10u) << s;
        for (const std::u16string& t : texts) EXPECT_EQ(t, U16("line " + std::to_string(next++)));
    }
    EXPECT_EQ(next, 60);
    // The whitened band of page 1 starts 2 units below its end (T + 1000).
    bool whitened = false;
    for (const RecordedCall& call : job.Sheets[0].Calls)
        whitened |= call.Op == "Rectangle" && call.Args == "66,1008,732,1032" && call.BrushColor == 0xFFFFFF;
    EXPECT_TRUE(whitened);
}

// An element that moves the page end up to the page's own start does not
// end the job early or repeat the page: the page is cut at its full height
// and printing goes on to the document's end.
TEST_F(PrintPagesTest, APageEndThatDoesNotAdvanceStillAdvances) {
    // 27 lines of 38 fill a page of 1026 exactly.
    TDocViewer& v = ViewerWith([this](TSectionList& d, TDocViewer& viewer) {
        Lines(60, 38)(d, viewer);
        d.Add(std::make_unique<BreakAtPageTop>(&d));
    });
    v.PrintPages(1, 9999);
    const TRecordedJob& job = OnlyJob();
    ASSERT_EQ(job.Sheets.size(), 3u);
    int next = 0;
    for (const TRecordedSheet& sheet : job.Sheets)
        for (const std::u16string& t : sheet.Texts()) EXPECT_EQ(t, U16("line " + std::to_string(next++)));
    EXPECT_EQ(next, 60);
    for (const TRecordedSheet& sheet : job.Sheets)
        for (const RecordedCall& call : sheet.Calls)
            EXPECT_FALSE(call.Op == "Rectangle" && call.Args.rfind("66,8,", 0) == 0)
                << "no page is whitened from its top: " << call.Args;
}

// Real text runs and a real PAGE element: lines are never cut at a page
// end, every word is printed once and in order, and the PAGE element
// starts a new sheet.
TEST_F(PrintPagesTest, TextRunsBreakIntoPagesAtWholeLines) {
    const int words = 1500;
    auto word = [](int i) { return "w" + std::to_string(1000 + i); };
    TDocViewer& v = ViewerWith([&](TSectionList& d, TDocViewer&) {
        PropStack().StartWith(d.StyleSheet.get());
        PropStack().PushProperties(d.StyleSheet.get(), "p", "", "", "", "", nullptr);
        int32_t pos = 0;
        auto paragraph = [&](const std::string& text) {
            auto run =
                std::make_unique<TSection>(&d, nullptr, *PropStack().TopItem(), nullptr, nullptr, true);
            TokenObj token;
            for (char c : text) token.AddWideChar(static_cast<char16_t>(c), pos++);
            run->AppendToken(token);
            d.Add(std::move(run));
        };
        std::string text;
        for (int i = 0; i < words; ++i) text += (i ? " " : "") + word(i);
        paragraph(text);
        d.Add(std::make_unique<TPage>(&d));
        paragraph("after the page break");
        PropStack().ClearAndFree();
    });
    v.PrintPages(1, 9999);
    const TRecordedJob& job = OnlyJob();
    ASSERT_GE(job.Sheets.size(), 3u);
    std::vector<std::string> printed;
    for (size_t s = 0; s < job.Sheets.size(); ++s) {
        bool first = true;
        for (const RecordedCall& call : job.Sheets[s].Calls) {
            if (call.Op != "ExtTextOutW" || call.Text.empty()) continue;
            // The line lies inside the content area (T 6, H 1026): its
            // baseline at least a 16-pixel font's ascent below the top, and
            // at most its descent above the bottom.
            ASSERT_EQ(call.TextAlign & TA_VERTICAL_MASK, TA_BASELINE);
            const int32_t baseline = std::stoi(call.Args.substr(call.Args.find(',') + 1));
            EXPECT_GE(baseline, 6 + 12) << s << " " << call.Args;
            EXPECT_LE(baseline + 3, 6 + 1026) << s << " " << call.Args;
            std::string line(call.Text.begin(), call.Text.end());
            if (first && s + 1 == job.Sheets.size()) EXPECT_EQ(line.rfind("after", 0), 0u) << line;
            first = false;
            size_t start = 0;
            while (start < line.size()) {
                const size_t end = std::min(line.find(' ', start), line.size());
                if (end > start) printed.push_back(line.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    std::vector<std::string> expected;
    for (int i = 0; i < words; ++i) expected.push_back(word(i));
    for (const char* w : {"after", "the", "page", "break"}) expected.push_back(w);
    EXPECT_EQ(printed, expected);
}

// ---- stopping ----------------------------------------------------------------

TEST_F(PrintPagesTest, AStopEndsTheJobAfterTheCurrentPage) {
    struct Case {
        const char* what;
        int32_t page;
        int call;
        size_t sheets;
        bool aborted;
        int32_t pagesGoneThrough;
    };
    const Case cases[] = {
        // The stop of the very first callback is not kept.
        {"in the first callback", 0, 1, 5, false, 5},
        // Before the first page: nothing of the range was printed.
        {"after the layout", 1, 1, 0, true, 0},
        {"after page 2", 2, 1, 2, false, 2},
        {"after the last page", 5, 1, 5, false, 5},
    };
    for (const Case& c : cases) {
        ClearTestPrintJobs();
        progress.clear();
        stopAtProgress = c.page;
        stopAtCall = c.call;
        progressCallsAt = 0;
        TDocViewer& v = ViewerWith(FivePages());
        v.PrintPages(1, 9999);
        const TRecordedJob& job = OnlyJob();
        EXPECT_EQ(job.Sheets.size(), c.sheets) << c.what;
        EXPECT_EQ(job.Aborted, c.aborted) << c.what;
        EXPECT_EQ(v.PageNumber, c.pagesGoneThrough) << c.what;
    }
}

// ---- what the loop refuses ------------------------------------------------------

TEST_F(PrintPagesTest, NothingToPrintStartsNoJob) {
    TDocViewer& v = ViewerWith([](TSectionList&, TDocViewer&) {});
    v.PrintPages(1, 9999);
    EXPECT_TRUE(TestPrintJobs().empty());
    EXPECT_EQ(progress, (std::vector<int32_t>{0}));
    EXPECT_EQ(v.PageNumber, 0);

    TMetaFilePrinter recorder(nullptr);
    EXPECT_EQ(v.RenderPreviewPages(recorder, false), 0);
    EXPECT_EQ(recorder.PixelsPerInchX(), 0) << "the recorder was not started";
    EXPECT_EQ(recorder.GetRecordedPageCount(), 0);
}

TEST_F(PrintPagesTest, ABusyViewerStartsNoJob) {
    TDocViewer& v = ViewerWith(FivePages());
    v.SetProcessing(true);
    v.PrintPages(1, 9999);
    TMetaFilePrinter recorder(nullptr);
    EXPECT_EQ(v.RenderPreviewPages(recorder, false), 0);
    v.SetProcessing(false);
    EXPECT_TRUE(TestPrintJobs().empty());
    EXPECT_EQ(recorder.GetRecordedPageCount(), 0);
    EXPECT_EQ(progress, (std::vector<int32_t>{0, 0}));
}

// While a loop runs the viewer is processing: a load, a clear or a
// re-layout asked from a callback or from a message pumped between pages
// is refused, and the job prints the document it started with.
TEST_F(PrintPagesTest, TheViewerIsProcessingWhilePagesAreMade) {
    TDocViewer& v = ViewerWith(FivePages());
    const std::string other = WriteFile("other.html", "<p>other</p>");
    const UINT clearMessage = WM_USER + 400;
    int cleared = 0;
    form->SetMessageHandler(clearMessage, [&](TMessage&) {
        ++cleared;
        v.ClearDocument();
        v.OpenHTMLFile(other);
    });
    std::vector<bool> processing;
    std::vector<bool> processingEvents;
    v.OnProcessing = [&](TObject*, bool on) { processingEvents.push_back(on); };
    v.OnPageProgress = [&](TObject*, int32_t page, bool&) {
        processing.push_back(v.Processing);
        if (page == 1) {
            v.ClearDocument();
            v.Relayout();
            PostMessage(form->Handle(), clearMessage);
        }
    };
    for (int run = 0; run < 2; ++run) {
        ClearTestPrintJobs();
        processing.clear();
        processingEvents.clear();
        TMetaFilePrinter recorder(nullptr);
        if (run == 0)
            v.PrintPages(1, 9999);
        else
            EXPECT_EQ(v.RenderPreviewPages(recorder, false), 5);
        EXPECT_EQ(processing, (std::vector<bool>{false, true, true, true, true, true, true})) << run;
        EXPECT_EQ(processingEvents, (std::vector<bool>{true, false})) << run;
        EXPECT_FALSE(v.Processing);
        if (run == 0) {
            EXPECT_EQ(OnlyJob().Sheets.size(), 5u);
        }
    }
    EXPECT_GE(cleared, 2) << "the posted message was pumped while the pages were made";
    EXPECT_EQ(v.Document->Count(), 15);
    EXPECT_EQ(reader->sources.size(), 1u) << "no other load happened";
}

// ---- failures ----------------------------------------------------------------

// Failures reach the caller after the job has been ended; the previous
// printer is back in the slot and the viewer is no longer processing.
TEST_F(PrintPagesTest, FailuresReachTheCallerAfterTheJobIsEnded) {
    struct Case {
        const char* printer;
        const char* failWhere; // "" none, "header": the host's header callback
        std::string message;
        size_t sheets;
        bool delivered;
    };
    const Case cases[] = {
        {"Gone", "", "Printer selected is not valid", 0, false},
        {"Offline", "", "The printer is offline", 0, false},
        {"Jammed", "", "Paper jam", 0, false},
        {"Full", "", "No room for the sheet", 0, false},
        // A failure of the host's own callback ends the job with the pages
        // printed so far.
        {"Desk", "header", "header failed", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        ClearTestPrintJobs();
        Select(c.printer);
        auto before = std::make_unique<TvwPrinter>();
        TvwPrinter* previous = before.get();
        ReplaceVwPrinter(std::move(before));
        TDocViewer& v = ViewerWith(FivePages());
        if (std::string(c.failWhere) == "header")
            v.OnPrintHeader = [](TObject*, TCanvas&, int32_t page, int32_t, int32_t, bool&) {
                if (page == 2) throw Exception("header failed");
            };
        EXPECT_EQ(Failure([&] { v.PrintPages(1, 9999); }), c.message);
        EXPECT_EQ(&CurrentVwPrinter(), previous);
        EXPECT_FALSE(v.Processing);
        size_t sheets = 0;
        bool delivered = false;
        for (const TRecordedJob& job : TestPrintJobs()) {
            sheets += job.Sheets.size();
            delivered |= job.Ended && !job.Aborted;
        }
        EXPECT_EQ(sheets, c.sheets);
        EXPECT_EQ(delivered, c.delivered);
    }
}

// ---- margins, headers and footers --------------------------------------------------

// The content starts 2.0 cm from the paper's left edge, also on a printer
// whose printable area starts 30 pixels in.
TEST_F(PrintPagesTest, TextStartsTwoCentimetresFromThePapersEdge) {
    TDocViewer& v = ViewerWith(Lines(3, 40));
    v.PrintPages(1, 1);
    const TRecordedJob& job = OnlyJob();
    ASSERT_EQ(job.Sheets.size(), 1u);
    int found = 0;
    for (const RecordedCall& call : job.Sheets[0].Calls) {
        if (call.Op != "ExtTextOutW") continue;
        const int32_t x = std::stoi(call.Args);
        const double device =
            double(x - call.WindowOrg.X) * call.ViewportExt.cx / call.WindowExt.cx + call.ViewportOrg.X;
        const double cm = (device + 30) / 300.0 * 2.54;
        EXPECT_NEAR(cm, 2.0, 0.02) << call.Args;
        ++found;
    }
    EXPECT_EQ(found, 3);
}

TEST_F(PrintPagesTest, HeadersAndFootersGetTheirRectangles) {
    TDocViewer& v = ViewerWith(FivePages());
    // T = MulDiv(177 - 40, 96, 300) = 44, H = 962, FullH = 1030.
    v.SetPrintMarginTop(1.5);
    v.SetPrintMarginBottom(1.0);
    struct Call {
        int32_t page, w, h;
        TPoint org;
        bool clipped;
        bool sender;
    };
    std::vector<Call> headers, footers;
    auto note = [&](std::vector<Call>& calls) {
        return [&calls, &v](TObject* sender, TCanvas& canvas, int32_t page, int32_t w, int32_t h, bool&) {
            Call call{page, w, h, {}, canvas.Handle().ClipRegion() != nullptr, sender == &v};
            canvas.Handle().GetWindowOrgEx(&call.org);
            calls.push_back(call);
        };
    };
    v.OnPrintHeader = note(headers);
    v.OnPrintFooter = note(footers);

    std::vector<ProbePaint> headerPaints, footerPaints;
    std::vector<std::string> events;
    auto html = [&](std::vector<ProbePaint>& paints, const char* which, int32_t shift) {
        return [&paints, &events, which, shift](TObject*, TDocViewer* hf, int32_t page, bool lastPage,
                                                int32_t& xl, int32_t& xr, bool&) {
            events.push_back(std::string(which) + " " + std::to_string(page) + (lastPage ? " last " : " ") +
                             std::to_string(xl) + ".." + std::to_string(xr));
            if (hf->Document->Count() == 0)
                hf->Document->Add(std::make_unique<ProbeElement>(hf->Document.get(), 30, &paints));
            xl += shift;
        };
    };
    v.OnOrvaneHeader = html(headerPaints, "header", 10);
    v.OnOrvaneFooter = html(footerPaints, "footer", 0);
    v.PrintPages(2, 3);

    ASSERT_EQ(headers.size(), 2u);
    ASSERT_EQ(footers.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(headers[i].page, i + 2);
        EXPECT_EQ(headers[i].w, 797);
        EXPECT_EQ(headers[i].h, 44);
        EXPECT_EQ(headers[i].org, (TPoint{0, 0}));
        EXPECT_FALSE(headers[i].clipped);
        EXPECT_TRUE(headers[i].sender);
        EXPECT_EQ(footers[i].page, i + 2);
        EXPECT_EQ(footers[i].w, 797);
        EXPECT_EQ(footers[i].h, 1030 - (44 + 962));
        EXPECT_EQ(footers[i].org, (TPoint{0, -(44 + 962)}));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"header 2 66..731", "footer 2 66..731", "header 3 66..731",
                                                "footer 3 66..731"}));
    // The header's bottom touches the content area; the footer starts at
    // its bottom and is cut to the bottom margin.
    ASSERT_EQ(headerPaints.size(), 2u);
    ASSERT_EQ(footerPaints.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(headerPaints[i].Clip, (TRect{76, 0, 731, 44}));
        EXPECT_EQ(headerPaints[i].X, 76);
        EXPECT_EQ(headerPaints[i].Y, 44 - 30);
        EXPECT_EQ(headerPaints[i].WindowOrg, (TPoint{0, 0}));
        EXPECT_EQ(footerPaints[i].Clip, (TRect{66, 0, 731, 24}));
        EXPECT_EQ(footerPaints[i].X, 66);
        EXPECT_EQ(footerPaints[i].Y, 0);
        EXPECT_EQ(footerPaints[i].WindowOrg, (TPoint{0, -(44 + 962)}));
    }
    EXPECT_EQ(OnlyJob().Sheets.size(), 2u);

    // The last page is told so.
    events.clear();
    ClearTestPrintJobs();
    v.PrintPages(5, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"header 5 last 66..731", "footer 5 last 66..731"}));
}

TEST_F(PrintPagesTest, HeaderCallbacksMayStopTheJobAndHtmlHeadersMayFail) {
    TDocViewer& v = ViewerWith(FivePages());
    v.OnPrintHeader = [](TObject*, TCanvas&, int32_t page, int32_t, int32_t, bool& stop) {
        stop = page == 2;
    };
    int failures = 0;
    v.OnOrvaneFooter = [&](TObject*, TDocViewer*, int32_t, bool, int32_t&, int32_t&, bool&) {
        ++failures;
        throw Exception("footer failed");
    };
    v.PrintPages(1, 9999);
    EXPECT_EQ(failures, 2);
    const TRecordedJob& job = OnlyJob();
    EXPECT_TRUE(job.Ended);
    EXPECT_EQ(SheetTexts(job),
              (std::vector<Texts>{{u"Page 1 text", u"end of page 1"}, {u"Page 2 text", u"end of page 2"}}));
}

TEST_F(PrintPagesTest, TheScaleSetsTheWidthTheDocumentIsLaidOutAt) {
    std::vector<int32_t> layoutWidths;
    TDocViewer& v = ViewerWith([&layoutWidths](TSectionList& d, TDocViewer&) {
        for (int i = 0; i < 2; ++i) d.Add(std::make_unique<ProbeElement>(&d, 40, nullptr, &layoutWidths));
    });
    for (double scale : {1.0, 2.0}) {
        layoutWidths.clear();
        v.SetPrintScale(scale);
        v.PrintPages(1, 1);
        // W at scale 1 is 665; at scale 2, MulDiv(2078, 192, 300).
        EXPECT_EQ(layoutWidths, (std::vector<int32_t>(2, scale == 1.0 ? 665 : 1330))) << scale;
    }
}

// With page backgrounds printed, the band below an early page end shows
// the background and the top margin stays white.
TEST_F(PrintPagesTest, ThePageBackgroundShowsBelowAnEarlyPageEnd) {
    TDocViewer& v = ViewerWith(FivePages());
    v.SethtOptions(v.htOptions().With(htPrintBackground));
    v.SetDefBackground(static_cast<TColor>(0x00C0FFEE));
    v.PrintPages(1, 1);
    const TRecordedJob& job = OnlyJob();
    ASSERT_EQ(job.Sheets.size(), 1u);
    std::vector<std::string> fills;
    for (const RecordedCall& call : job.Sheets[0].Calls) {
        if (call.Op != "FillRect" && call.Op != "Rectangle") continue;
        std::string clip = "none";
        if (call.HasClip && !call.Clip.empty()) {
            const TRect& r = call.Clip.front();
            clip = std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
                   "," + std::to_string(r.Bottom);
        }
        char colour[16];
        std::snprintf(colour, sizeof colour, "%06X", call.BrushColor & 0xFFFFFF);
        fills.push_back(call.Op + " " + call.Args.substr(0, call.Args.find(' ')) + " " + colour + " clip " +
                        clip);
    }
    // The background under the page, the white top margin and band below
    // the end (T + 80 + 2 = 88), and the background again in that band:
    // device rows from MulDiv(88, 300, 96) = 275 down to TopPx + HeightPx.
    const std::vector<std::string> expected = {
        "FillRect 66,6,731,1032 C0FFEE clip 206,18,2286,3227",
        "Rectangle 66,0,732,5 FFFFFF clip none",
        "Rectangle 66,88,732,1032 FFFFFF clip none",
        "FillRect 66,6,731,1032 C0FFEE clip 206,275,2284,3225",
    };
    EXPECT_EQ(fills, expected);
}

// ---- recording preview pages --------------------------------------------------------

TEST_F(PrintPagesTest, RecordingGivesEveryPageAndItsCount) {
    TDocViewer& v = ViewerWith(FivePages());
    std::vector<std::string> htmlEvents;
    v.OnOrvaneHeader = [&](TObject*, TDocViewer*, int32_t page, bool, int32_t&, int32_t&, bool&) {
        htmlEvents.push_back("header " + std::to_string(page));
    };
    std::vector<bool> pageClipped;
    v.OnPrintFooter = [&](TObject*, TCanvas& canvas, int32_t, int32_t, int32_t, bool&) {
        pageClipped.push_back(canvas.Handle().ClipRegion() != nullptr);
    };
    TMetaFilePrinter recorder(nullptr);
    EXPECT_EQ(v.RenderPreviewPages(recorder, false), 5);
    EXPECT_EQ(recorder.GetRecordedPageCount(), 5);
    EXPECT_EQ(v.PageNumber, 5);
    EXPECT_EQ(progress, (std::vector<int32_t>{0, 1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(htmlEvents,
              (std::vector<std::string>{"header 1", "header 2", "header 3", "header 4", "header 5"}));
    // The callbacks of a recorded page are held to the page.
    EXPECT_EQ(pageClipped, std::vector<bool>(5, true));
    // Each page painted its own lines, after the layout's callback.
    std::vector<std::string> lines;
    for (const std::string& entry : log)
        if (entry.rfind("progress", 0) != 0) lines.push_back(entry.substr(0, entry.rfind(' ')));
    EXPECT_EQ(lines, (std::vector<std::string>{"Page 1 text", "end of page 1", "Page 2 text", "end of page 2",
                                               "Page 3 text", "end of page 3", "Page 4 text", "end of page 4",
                                               "Page 5 text", "end of page 5"}));
    EXPECT_TRUE(TestPrintJobs().empty()) << "recording prints nothing";

    // Counting the pages without output gives the same count and leaves
    // out the HTML header.
    htmlEvents.clear();
    TMetaFilePrinter counter(nullptr);
    EXPECT_EQ(v.RenderPreviewPages(counter, true), 5);
    EXPECT_TRUE(htmlEvents.empty());
}

// A stop before the first page leaves the page the recording opened unused:
// it is dropped, and the count is 0.
TEST_F(PrintPagesTest, RecordingDropsAnUnusedLastPage) {
    stopAtProgress = 1;
    TDocViewer& v = ViewerWith(FivePages());
    TMetaFilePrinter recorder(nullptr);
    EXPECT_EQ(v.RenderPreviewPages(recorder, false), 0);
    EXPECT_EQ(recorder.GetRecordedPageCount(), 0);
    EXPECT_EQ(v.PageNumber, 0);

    // A stop after page 2 keeps two pages.
    stopAtProgress = 2;
    progressCallsAt = 0;
    EXPECT_EQ(v.RenderPreviewPages(recorder, false), 2);
    EXPECT_EQ(recorder.GetRecordedPageCount(), 2);
}

// The recorded page is the printer's sheet: a band painted at the content's
// left edge lies 2 cm from the paper's edge once the page is played at the
// printer's resolution.
TEST_F(PrintPagesTest, ARecordedPageShowsTheContentWhereThePaperHasIt) {
    TDocViewer& v = MakeViewer();
    Load("doc.html",
         [](TSectionList& d, TDocViewer&) { d.Add(std::make_unique<BandElement>(&d, 100, 0, clBlack)); });
    TMetaFilePrinter recorder(nullptr);
    ASSERT_EQ(v.RenderPreviewPages(recorder, false), 1);
    TMetafile& page = recorder.GetPageMetafile(0);
    // Played at the printer's resolution onto a strip of the printable
    // area (device 0 is its corner, 30 pixels from the paper's edge).
    PixelBuffer strip(2490, 400);
    RasterContext raster(&strip);
    ASSERT_TRUE(page.Play(raster, TRect{0, 0, page.Width(), page.Height()}));
    int32_t left = -1;
    for (int32_t x = 0; x < 2490 && left < 0; ++x)
        if (strip.At(x, 100) == 0) left = x;
    ASSERT_GE(left, 0);
    EXPECT_NEAR((left + 30) / 300.0 * 2.54, 2.0, 0.02);
}

TEST_F(PrintPagesTest, ARecordingThatFailsPassesTheFailureOn) {
    TDocViewer& v = ViewerWith([](TSectionList& d, TDocViewer&) {
        d.Add(std::make_unique<PrintLine>(&d, 40, "first"));
        d.Add(std::make_unique<ThrowingElement>(&d));
    });
    TMetaFilePrinter recorder(nullptr);
    EXPECT_EQ(Failure([&] { v.RenderPreviewPages(recorder, false); }), "paint failed");
    EXPECT_FALSE(v.Processing);
    EXPECT_EQ(v.PageNumber, 0);

    InstallTestPrinters({});
    EXPECT_EQ(Failure([&] { v.RenderPreviewPages(recorder, false); }), "Printer not available");
}

// ---- through the library's HTML reader ----------------------------------------

TEST_F(PrintPagesTest, AnHtmlDocumentPrintsTheRangeAsked) {
    TDocViewer& v = ViewerWithHtml(FivePagesHtml());
    ASSERT_EQ(v.DocumentTitle, "Five pages");
    v.PrintPages(3, 4);
    const TRecordedJob& job = OnlyJob();
    EXPECT_EQ(job.Title, "Five pages");
    EXPECT_EQ(SheetTexts(job),
              (std::vector<Texts>{{u"Page 3 text", u"end of page 3"}, {u"Page 4 text", u"end of page 4"}}));
    EXPECT_EQ(progress, (std::vector<int32_t>{0, 1, 1, 2, 3, 4}));

    // The preview counts the same pages, with and without text output.
    TMetaFilePrinter recorder(nullptr);
    EXPECT_EQ(v.RenderPreviewPages(recorder, false), 5);
    EXPECT_EQ(v.RenderPreviewPages(recorder, true), 5);
}

// A long paragraph of HTML over several sheets: every word once, in
// order, no line cut.
TEST_F(PrintPagesTest, ALongHtmlParagraphGoesOnOverTheSheets) {
    std::string html = "<p>";
    for (int i = 0; i < 1500; ++i) html += " w" + std::to_string(1000 + i);
    TDocViewer& v = ViewerWithHtml(html + "</p>");
    v.PrintPages(1, 9999);
    const TRecordedJob& job = OnlyJob();
    ASSERT_GE(job.Sheets.size(), 2u);
    std::string words;
    for (const TRecordedSheet& sheet : job.Sheets)
        for (const std::u16string& t : sheet.Texts()) words += " " + std::string(t.begin(), t.end());
    std::string expected;
    for (int i = 0; i < 1500; ++i) expected += " w" + std::to_string(1000 + i);
    // Lines are drawn without the spaces they break at.
    auto squeeze = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    EXPECT_EQ(squeeze(words), squeeze(expected));
}

// A few bytes of HTML can ask for a box millions of pages tall: the preview
// keeps no more pages than it can print, and the last one is kept whole.
TEST_F(PrintPagesTest, ARecordingKeepsNoMorePagesThanCanBePrinted) {
    TDocViewer& v = ViewerWithHtml("<div style=\"height:2000000000px\">tall</div><p>end</p>");
    ASSERT_GT(v.DocHeight, 1000000000);
    TMetaFilePrinter recorder(nullptr);
    EXPECT_EQ(v.RenderPreviewPages(recorder, true), MaxRecordedPages);
    EXPECT_EQ(recorder.GetRecordedPageCount(), MaxRecordedPages);
    EXPECT_EQ(v.PageNumber, MaxRecordedPages);
    EXPECT_EQ(progress.back(), MaxRecordedPages);
    EXPECT_FALSE(v.Processing);
}

// ---- the PDF printer ------------------------------------------------------------------

// An HTML file printed on the built-in PDF printer: one page of the file per
// sheet, in order, the text 2 cm from the paper's edge.
TEST_F(PrintPagesTest, ThePdfPrinterWritesThePagesInOrder) {
    print_test::ScratchFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    print_test::ScopedEnv dir("ORVANE_PDF_DIR", folder.Path().c_str());
    print_test::ScopedEnv paper("ORVANE_PDF_PAPER", nullptr);
    RemoveTestPrinters();
    ASSERT_EQ(Printer().Printers()[Printer().PrinterIndex()], "PDF file");

    TDocViewer& v = ViewerWithHtml(FivePagesHtml());
    v.PrintPages(1, 9999);
    ASSERT_EQ(folder.Files(), std::vector<std::string>{"Five pages.pdf"});
    const std::string file = folder.Path() + "/Five pages.pdf";

    if (!print_test::HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
    bool ok = false;
    if (print_test::HaveTool("pdfinfo")) {
        const std::string info = print_test::RunTool({"pdfinfo", file}, &ok);
        EXPECT_NE(info.find("Pages:           5\n"), std::string::npos) << info;
    }
    for (int page = 1; page <= 5; ++page) {
        const std::string text = print_test::RunTool(
            {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file, "-"}, &ok);
        ASSERT_TRUE(ok) << page;
        for (int other = 1; other <= 5; ++other)
            EXPECT_EQ(text.find("Page " + std::to_string(other) + " text") != std::string::npos,
                      other == page)
                << "page " << page << ": " << text;
    }
    // The first word's left edge: 2 cm = 56.7 points from the paper's edge.
    const std::string box = print_test::RunTool({"pdftotext", "-bbox", "-f", "1", "-l", "1", file, "-"}, &ok);
    ASSERT_TRUE(ok);
    const size_t word = box.find("<word xMin=\"");
    ASSERT_NE(word, std::string::npos) << box;
    const double xMin = std::stod(box.substr(word + 12));
    EXPECT_NEAR(xMin / 72 * 2.54, 2.0, 0.04) << box.substr(word, 80);
}

} // namespace
} // namespace orvane::test
