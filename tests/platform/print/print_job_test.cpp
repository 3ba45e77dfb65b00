// Print jobs on test printers: sheets, what they drew, abort procedures,
// aborted jobs and spooler failures.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster_context.h"
#include "platform/print/printer_context.h"
#include "print_test_support.h"

namespace orvane {
namespace {

class PrintJobTest : public print_test::TestPrinterFixture {
protected:
    void SetUp() override {
        TTestPrinter p = MakeTestPrinter("Sheets", 300, 2550, 3300, true, 30, 40, 30, 40);
        p.IsDefault = true;
        TTestPrinter broken = MakeTestPrinter("Offline", 300, 2550, 3300);
        broken.FailOpen = "The printer is offline";
        TTestPrinter jam = MakeTestPrinter("Jammed", 300, 2550, 3300);
        jam.FailDeliver = "Paper jam";
        Install({p, broken, jam});
    }

    std::unique_ptr<TDeviceContext, bool (*)(TDeviceContext*)> Dc(const char* name = "Sheets",
                                                                  const TPrinterSettings* s = nullptr) {
        return {CreateDCA("Test", name, "", s), &DeleteDC};
    }

    static int Start(TDeviceContext* dc, const char* title) {
        DOCINFOA di;
        di.lpszDocName = title;
        return StartDocA(dc, &di);
    }

    // One sheet with a line of text and a rectangle.
    static void Sheet(TDeviceContext* dc, const std::u16string& text) {
        ASSERT_GT(StartPage(dc), 0);
        TCanvas canvas(dc);
        canvas.Font().SetHeight(-40);
        canvas.TextOut(100, 100, text);
        canvas.Brush().SetColor(clRed);
        canvas.FillRect(Rect(100, 200, 400, 300));
        ASSERT_GT(EndPage(dc), 0);
    }
};

TEST_F(PrintJobTest, AJobRecordsItsTitleSheetsAndWhatEachDrew) {
    auto dc = Dc();
    ASSERT_NE(dc, nullptr);
    EXPECT_GT(Start(dc.get(), "Report"), 0);
    Sheet(dc.get(), u"first");
    Sheet(dc.get(), u"second");
    EXPECT_GT(EndDoc(dc.get()), 0);
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    const TRecordedJob& job = TestPrintJobs()[0];
    EXPECT_EQ(job.Printer, "Sheets");
    EXPECT_EQ(job.Title, "Report");
    EXPECT_TRUE(job.Ended);
    EXPECT_FALSE(job.Aborted);
    ASSERT_EQ(job.Sheets.size(), 2u);
    EXPECT_EQ(job.Sheets[0].Texts(), std::vector<std::u16string>{u"first"});
    EXPECT_EQ(job.Sheets[1].Texts(), std::vector<std::u16string>{u"second"});
    bool filled = false;
    for (const RecordedCall& c : job.Sheets[1].Calls)
        filled |= c.Op == "FillRect" && c.BrushColor == 0x0000FF;
    EXPECT_TRUE(filled) << "the red rectangle is among the second sheet's calls";
    // The sheet's picture is the printable area.
    ASSERT_NE(job.Sheets[0].Picture, nullptr);
    EXPECT_EQ(job.Sheets[0].Picture->Width(), 2550 - 60);
    EXPECT_EQ(job.Sheets[0].Picture->Height(), 3300 - 80);
}

TEST_F(PrintJobTest, TheSheetPictureShowsWhatWasDrawn) {
    auto dc = Dc();
    Start(dc.get(), "Picture");
    Sheet(dc.get(), u"x");
    EndDoc(dc.get());
    const TMetafile& pic = *TestPrintJobs()[0].Sheets[0].Picture;
    PixelBuffer out(pic.Width(), pic.Height());
    RasterContext rc(&out);
    ASSERT_TRUE(pic.Play(rc, Rect(0, 0, pic.Width(), pic.Height())));
    EXPECT_EQ(out.At(250, 250), 0xFF0000u); // inside the red rectangle (0x00RRGGBB)
    EXPECT_EQ(out.At(250, 350), 0xFFFFFFu); // below it
}

TEST_F(PrintJobTest, AnAbortedJobRecordsNoSheets) {
    auto dc = Dc();
    Start(dc.get(), "Dropped");
    Sheet(dc.get(), u"one");
    Sheet(dc.get(), u"two");
    ASSERT_GT(StartPage(dc.get()), 0);
    EXPECT_GT(AbortDoc(dc.get()), 0);
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    EXPECT_TRUE(TestPrintJobs()[0].Aborted);
    EXPECT_FALSE(TestPrintJobs()[0].Ended);
    EXPECT_TRUE(TestPrintJobs()[0].Sheets.empty());
    // The context is free for the next job.
    EXPECT_GT(Start(dc.get(), "Next"), 0);
    Sheet(dc.get(), u"again");
    EXPECT_GT(EndDoc(dc.get()), 0);
    ASSERT_EQ(TestPrintJobs().size(), 2u);
    EXPECT_EQ(TestPrintJobs()[1].Sheets.size(), 1u);
}

TEST_F(PrintJobTest, DeletingTheContextDuringAJobDiscardsIt) {
    {
        auto dc = Dc();
        Start(dc.get(), "Left");
        Sheet(dc.get(), u"one");
    }
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    EXPECT_TRUE(TestPrintJobs()[0].Aborted);
    EXPECT_TRUE(TestPrintJobs()[0].Sheets.empty());
}

TEST_F(PrintJobTest, TheAbortProcedureIsAskedWhileTheJobIsDelivered) {
    auto dc = Dc();
    int calls = 0;
    TDeviceContext* seen = nullptr;
    SetAbortProc(dc.get(), [&](TDeviceContext* d, int code) {
        ++calls;
        seen = d;
        EXPECT_EQ(code, 0);
        return true;
    });
    Start(dc.get(), "Pumped");
    Sheet(dc.get(), u"a");
    Sheet(dc.get(), u"b");
    const int afterPages = calls;
    EXPECT_EQ(afterPages, 2); // once per spooled page
    EXPECT_GT(EndDoc(dc.get()), 0);
    EXPECT_GT(calls, afterPages); // and while delivering
    EXPECT_EQ(seen, dc.get());
    EXPECT_TRUE(TestPrintJobs()[0].Ended);
}

TEST_F(PrintJobTest, AnAbortProcedureAnsweringFalseCancelsTheJob) {
    struct Case {
        const char* name;
        int allowed; // calls answered true before the first false
        int pageResult;
        int endResult;
    };
    const Case cases[] = {
        {"at the first page", 0, SP_APPABORT, SP_ERROR},
        {"while delivering", 1, 1, SP_APPABORT},
    };
    for (const Case& c : cases) {
        ClearTestPrintJobs();
        auto dc = Dc();
        int n = 0;
        SetAbortProc(dc.get(), [&](TDeviceContext*, int) { return n++ < c.allowed; });
        Start(dc.get(), c.name);
        ASSERT_GT(StartPage(dc.get()), 0);
        EXPECT_EQ(EndPage(dc.get()), c.pageResult) << c.name;
        EXPECT_EQ(EndDoc(dc.get()), c.endResult) << c.name;
        ASSERT_EQ(TestPrintJobs().size(), 1u) << c.name;
        EXPECT_TRUE(TestPrintJobs()[0].Aborted) << c.name;
        EXPECT_TRUE(TestPrintJobs()[0].Sheets.empty()) << c.name;
    }
}

TEST_F(PrintJobTest, SpoolerFailuresAreReported) {
    auto offline = Dc("Offline");
    try {
        Start(offline.get(), "x");
        ADD_FAILURE() << "StartDocA on an offline printer answered";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "The printer is offline");
    }
    EXPECT_EQ(StartPage(offline.get()), SP_ERROR); // no job was started
    EXPECT_TRUE(TestPrintJobs().empty());

    auto jammed = Dc("Jammed");
    Start(jammed.get(), "y");
    Sheet(jammed.get(), u"page");
    EXPECT_THROW(EndDoc(jammed.get()), EPrinter);
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    EXPECT_TRUE(TestPrintJobs()[0].Aborted);
    EXPECT_FALSE(TestPrintJobs()[0].Ended);
    EXPECT_EQ(EndDoc(jammed.get()), SP_ERROR); // the job is gone, not half-open
}

TEST_F(PrintJobTest, CallsOutOfOrderAnswerAnError) {
    auto dc = Dc();
    EXPECT_EQ(StartPage(dc.get()), SP_ERROR);
    EXPECT_EQ(EndPage(dc.get()), SP_ERROR);
    EXPECT_EQ(EndDoc(dc.get()), SP_ERROR);
    EXPECT_EQ(AbortDoc(dc.get()), SP_ERROR);
    Start(dc.get(), "t");
    EXPECT_EQ(Start(dc.get(), "again"), SP_ERROR); // one job at a time
    EXPECT_EQ(EndPage(dc.get()), SP_ERROR);        // no page open
    ASSERT_GT(StartPage(dc.get()), 0);
    EXPECT_EQ(StartPage(dc.get()), SP_ERROR);
    // EndDoc with a page open ends the page first.
    EXPECT_GT(EndDoc(dc.get()), 0);
    EXPECT_EQ(TestPrintJobs()[0].Sheets.size(), 1u);
    // A context that is not a printer's is refused.
    PixelBuffer px(4, 4);
    RasterContext rc(&px);
    EXPECT_EQ(StartDocA(&rc, nullptr), SP_ERROR);
    EXPECT_EQ(SetAbortProc(&rc, nullptr), SP_ERROR);
    EXPECT_EQ(EndPage(nullptr), SP_ERROR);
}

TEST_F(PrintJobTest, DrawingBetweenPagesReachesNoSheet) {
    auto dc = Dc();
    Start(dc.get(), "between");
    {
        TCanvas canvas(dc.get());
        canvas.TextOut(10, 10, std::u16string(u"stray"));
    }
    Sheet(dc.get(), u"kept");
    EndDoc(dc.get());
    EXPECT_EQ(TestPrintJobs()[0].Sheets[0].Texts(), std::vector<std::u16string>{u"kept"});
}

TEST_F(PrintJobTest, AJobKeepsTheSettingsItWasCreatedWith) {
    TPrinterSettings s = Printer().Settings();
    s.Copies = 2;
    auto dc = Dc("Sheets", &s);
    s.Copies = 7; // changing the caller's copy afterwards changes nothing
    Printer().SetCopies(5);
    Start(dc.get(), "copies");
    Sheet(dc.get(), u"c");
    EndDoc(dc.get());
    EXPECT_EQ(TestPrintJobs()[0].Settings.Copies, 2);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), 30);
}

// The way a page loop draws: a mapping from screen-sized units to the
// printer's dots and a clip region in device units, selected once and
// kept from sheet to sheet.
TEST_F(PrintJobTest, MappingAndClipHoldOnEverySheet) {
    auto dc = Dc();
    ASSERT_GT(Start(dc.get(), "mapped"), 0);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExtEx(96, 96);
    dc->SetViewportExtEx(300, 300); // one unit: 1/96 inch at 300 dpi
    HRGN clip = CreateRectRgn(300, 300, 600, 450);
    dc->SelectClipRgn(clip);
    DeleteObject(clip);
    for (int sheet = 0; sheet < 3; ++sheet) {
        ASSERT_GT(StartPage(dc.get()), 0);
        TCanvas canvas(dc.get());
        canvas.Brush().SetColor(clBlack);
        canvas.Pen().SetColor(clBlack);
        // Figures and images are cut by the device's clip, not beforehand.
        if (sheet == 1) {
            TBitmap ink(4, 4, pf24bit);
            ink.Canvas().Brush().SetColor(clBlack);
            ink.Canvas().FillRect(Rect(0, 0, 4, 4));
            canvas.StretchDraw(Rect(0, 0, 960, 960), ink);
        } else {
            canvas.Ellipse(-960, -960, 1920, 1920); // more than the whole page
        }
        ASSERT_GT(EndPage(dc.get()), 0);
    }
    ASSERT_GT(EndDoc(dc.get()), 0);
    ASSERT_EQ(TestPrintJobs().at(0).Sheets.size(), 3u);
    for (const TRecordedSheet& sheet : TestPrintJobs()[0].Sheets) {
        const TMetafile& pic = *sheet.Picture;
        PixelBuffer out(700, 500); // the corner of the sheet is enough
        RasterContext rc(&out);
        ASSERT_TRUE(pic.Play(rc, Rect(0, 0, pic.Width(), pic.Height())));
        EXPECT_EQ(out.At(450, 400), 0u);        // inside the clip
        EXPECT_EQ(out.At(299, 400), 0xFFFFFFu); // left of it
        EXPECT_EQ(out.At(450, 450), 0xFFFFFFu); // below it
        EXPECT_EQ(out.At(100, 100), 0xFFFFFFu); // far outside
        ASSERT_FALSE(sheet.Calls.empty());
        const RecordedCall& fill = sheet.Calls.back(); // the ellipse or the image
        EXPECT_EQ(fill.ViewportExt.cx, 300);
        EXPECT_EQ(fill.WindowExt.cx, 96);
        EXPECT_TRUE(fill.HasClip);
    }
}

// A printer that can no longer make contexts (a queue that went away)
// answers nullptr to the classic calls and refuses contexts built directly.
TEST_F(PrintJobTest, APrinterWithoutContextsGivesNone) {
    TTestPrinter noDc = MakeTestPrinter("No DC", 300, 2550, 3300);
    noDc.IsDefault = true;
    noDc.NoDeviceContext = true;
    TTestPrinter noIc = MakeTestPrinter("No IC", 300, 2550, 3300);
    noIc.NoInformationContext = true;
    Install({noDc, noIc});

    EXPECT_EQ(CreateDCA("Test", "No DC", "", nullptr), nullptr);
    std::unique_ptr<TDeviceContext> ic(CreateICA("Test", "No DC", "", nullptr));
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(ic->GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(CreateICA("Test", "No IC", "", nullptr), nullptr);
    std::unique_ptr<TDeviceContext> dc(CreateDCA("Test", "No IC", "", nullptr));
    EXPECT_NE(dc, nullptr);

    // The printer object builds its contexts itself and is refused alike.
    try {
        Printer().BeginDoc();
        ADD_FAILURE() << "a job started on a printer without device contexts";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "Printer selected is not valid");
    }
    EXPECT_FALSE(Printer().Printing());
    Printer().SetPrinterIndex(1);
    EXPECT_THROW(Printer().Handle(), EPrinter);
    EXPECT_TRUE(TestPrintJobs().empty());
}

// A sheet the spooler refuses ends the job: EndPage raises with the reason
// and nothing of the job is kept.
TEST_F(PrintJobTest, ASheetTheSpoolerRefusesDiscardsTheJob) {
    TTestPrinter p = MakeTestPrinter("Full disk", 300, 2550, 3300);
    p.FailSheet = "No room for the sheet";
    p.FailSheetAt = 2;
    Install({p});
    auto dc = Dc("Full disk");
    ASSERT_GT(Start(dc.get(), "refused"), 0);
    Sheet(dc.get(), u"one");
    ASSERT_GT(StartPage(dc.get()), 0);
    try {
        EndPage(dc.get());
        ADD_FAILURE() << "the refused sheet was not reported";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "No room for the sheet");
    }
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    EXPECT_TRUE(TestPrintJobs()[0].Aborted);
    EXPECT_TRUE(TestPrintJobs()[0].Sheets.empty());
    EXPECT_EQ(EndDoc(dc.get()), SP_ERROR); // no job is left open
}

TEST_F(PrintJobTest, UnknownPrinterGivesNoContext) {
    EXPECT_EQ(CreateDCA("Test", "No such printer", "", nullptr), nullptr);
    EXPECT_EQ(CreateICA("Test", nullptr, "", nullptr), nullptr);
    EXPECT_FALSE(DeleteDC(nullptr));
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

class PrinterObjectJobTest : public print_test::TestPrinterFixture {
protected:
    void SetUp() override {
        TTestPrinter p = MakeTestPrinter("Desk", 300, 2550, 3300);
        p.IsDefault = true;
        Install({p});
    }
};

TEST_F(PrinterObjectJobTest, BeginNewPageEndDoc) {
    TPrinter& printer = Printer();
    printer.SetTitle("Letters");
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 0);
    // Outside a job the canvas measures on the information context.
    EXPECT_GT(printer.Canvas().TextWidth(std::u16string(u"abc")), 0);
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 1);
    printer.Canvas().TextOut(10, 10, std::u16string(u"one"));
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.Canvas().TextOut(10, 10, std::u16string(u"two"));
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(printer.Aborted());
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    const TRecordedJob& job = TestPrintJobs()[0];
    EXPECT_EQ(job.Title, "Letters");
    EXPECT_TRUE(job.Ended);
    ASSERT_EQ(job.Sheets.size(), 2u);
    EXPECT_EQ(job.Sheets[0].Texts(), std::vector<std::u16string>{u"one"});
    EXPECT_EQ(job.Sheets[1].Texts(), std::vector<std::u16string>{u"two"});
}

TEST_F(PrinterObjectJobTest, StateErrorsAndAbort) {
    TPrinter& printer = Printer();
    auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EPrinter& e) {
            return e.Message();
        }
        return std::string("(none)");
    };
    EXPECT_EQ(message([&] { printer.NewPage(); }), "Printer is not currently printing");
    EXPECT_EQ(message([&] { printer.EndDoc(); }), "Printer is not currently printing");
    EXPECT_EQ(message([&] { printer.Abort(); }), "Printer is not currently printing");
    printer.BeginDoc();
    EXPECT_EQ(message([&] { printer.BeginDoc(); }), "Printing in progress");
    printer.Canvas().TextOut(0, 0, std::u16string(u"gone"));
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(printer.Printing());
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    EXPECT_TRUE(TestPrintJobs()[0].Aborted);
    EXPECT_TRUE(TestPrintJobs()[0].Sheets.empty());
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// A job still open on a test printer when the program ends is discarded
// cleanly, whichever of the printer object and the test hook came first.
TEST(PrintJobExitTest, AJobOpenAtExitEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Printer().Refresh(); // the printer object before the hook
            TTestPrinter p = MakeTestPrinter("Exit", 300, 2550, 3300);
            p.IsDefault = true;
            InstallTestPrinters({p});
            Printer().SetTitle("left open");
            Printer().BeginDoc();
            Printer().Canvas().TextOut(10, 10, std::u16string(u"x"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace orvane
