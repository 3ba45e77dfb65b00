// The page recorder on test printers: the device values it notes, one
// metafile per page with the paper as its bounds, the unused last page, the
// failures, and a page shown the way the preview shows it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster_context.h"
#include "platform/print/print_test_support.h"
#include "platform/ui/headless.h"
#include "platform/ui/screen.h"
#include "viewer/meta_file_printer.h"

namespace orvane {
namespace {

// Drives a TMetaFilePrinter against fake printers and checks the device values it notes and the
// metafiles it keeps. The fixture installs one default Letter printer and turns metafile call
// logging on, since the tests judge a page by the calls it recorded. A recording runs in a fixed
// order: StartRecording opens page one, AddPage opens later pages, GetPageCanvas gives the current
// page's canvas and marks it used, and FinishRecording closes the recording, after which pages can
// be read by index from 0. Tests that need another printer or none replace the installed set
// first.
class MetaFilePrinterTest : public print_test::TestPrinterFixture {
protected:
    void SetUp() override {
        Headless();
        SetMetafileCallLogging(true);
        // The four numbers at the end are the left, top, right and bottom margins in printer
        // pixels, so the printable area is 2550 - 30 - 60 = 2460 by 3300 - 40 - 80 = 3180.
        TTestPrinter desk = MakeTestPrinter("Desk", 300, 2550, 3300, true, 30, 40, 60, 80);
        desk.IsDefault = true;
        Install({desk});
    }
    void TearDown() override {
        SetMetafileCallLogging(false);
        TestPrinterFixture::TearDown();
    }
    // Records one page per text, each drawn with its text.
    static void Record(TMetaFilePrinter& recorder, const std::vector<std::u16string>& texts) {
        recorder.StartRecording();
        for (size_t i = 0; i < texts.size(); ++i) {
            // StartRecording has already opened the first page, so a page is added only between
            // texts: three texts make three pages with two AddPage calls.
            if (i > 0) recorder.AddPage();
            recorder.GetPageCanvas().TextOut(100, 100, texts[i]);
        }
        recorder.FinishRecording();
    }
    // Gives the texts in the order they were drawn. It reads the logged calls, so it depends on
    // the logging that SetUp turns on.
    static std::vector<std::u16string> Texts(const TMetafile& page) {
        std::vector<std::u16string> out;
        for (const RecordedCall& c : page.Calls())
            if (c.Op == "ExtTextOutW") out.push_back(c.Text);
        return out;
    }
};

TEST_F(MetaFilePrinterTest, TheDeviceValuesOfTheSelectedPrinter) {
    TMetaFilePrinter recorder(nullptr);
    EXPECT_EQ(recorder.PixelsPerInchX(), 0); // nothing before the first recording
    EXPECT_EQ(recorder.PaperWidth(), 0);
    EXPECT_EQ(recorder.PageWidth(), 0);
    EXPECT_EQ(recorder.Units, TUnits::unInches);

    struct Case {
        const char* what;
        TTestPrinter printer;
        TPrinterOrientation orientation;
        int32_t ppiX, ppiY, paperW, paperH, offX, offY, pageW, pageH;
    };
    // MakeTestPrinter takes a single resolution, so the vertical one is set afterwards to allow
    // printers with unequal resolutions.
    const auto sheet = [](int32_t dpiX, int32_t dpiY, int32_t w, int32_t h, int32_t l, int32_t t, int32_t r,
                          int32_t b) {
        TTestPrinter p = MakeTestPrinter("P", dpiX, w, h, true, l, t, r, b);
        p.Settings.ResolutionY = dpiY;
        return p;
    };
    // Page size is paper less both margins on that axis. In the landscape case the two resolutions
    // and the two paper sides swap; the width then loses the upright top and bottom margins, 30 +
    // 45 = 75, and the height loses the left and right ones, 60 + 90 = 150.
    const Case cases[] = {
        {"letter at 300 dpi with margins", sheet(300, 300, 2550, 3300, 30, 40, 60, 80),
         TPrinterOrientation::poPortrait, 300, 300, 2550, 3300, 30, 40, 2460, 3180},
        {"A4 at 600 dpi without margins", sheet(600, 600, 4961, 7016, 0, 0, 0, 0),
         TPrinterOrientation::poPortrait, 600, 600, 4961, 7016, 0, 0, 4961, 7016},
        {"unequal resolutions", sheet(600, 300, 5100, 3300, 60, 30, 60, 30), TPrinterOrientation::poPortrait,
         600, 300, 5100, 3300, 60, 30, 4980, 3240},
        // Turned: the upright top margin is the left one, the right margin
        // the top one.
        {"landscape", sheet(600, 300, 5100, 3300, 60, 30, 90, 45), TPrinterOrientation::poLandscape, 300, 600,
         3300, 5100, 30, 90, 3300 - 75, 5100 - 150},
    };
    // One recorder serves all cases, so each StartRecording has to read the values of the newly
    // installed printer afresh; a value left from the case before would fail the next.
    for (const Case& c : cases) {
        TTestPrinter printer = c.printer;
        printer.IsDefault = true;
        printer.Settings.Orientation = c.orientation;
        Install({printer});
        recorder.StartRecording();
        // Asking for the canvas is enough to mark the page used. Without this call FinishRecording
        // would drop the only page and the count checked below would be 0.
        recorder.GetPageCanvas();
        ASSERT_NE(recorder.ReferenceDC(), nullptr) << c.what;
        EXPECT_EQ(recorder.ReferenceDC()->GetDeviceCaps(LOGPIXELSX), c.ppiX) << c.what;
        recorder.FinishRecording();
        // The reference context exists only while recording, but the values read from it stay
        // available afterwards.
        EXPECT_EQ(recorder.ReferenceDC(), nullptr) << c.what;
        EXPECT_EQ(recorder.PixelsPerInchX(), c.ppiX) << c.what;
        EXPECT_EQ(recorder.PixelsPerInchY(), c.ppiY) << c.what;
        EXPECT_EQ(recorder.PaperWidth(), c.paperW) << c.what;
        EXPECT_EQ(recorder.PaperHeight(), c.paperH) << c.what;
        EXPECT_EQ(recorder.OffsetX(), c.offX) << c.what;
        EXPECT_EQ(recorder.OffsetY(), c.offY) << c.what;
        EXPECT_EQ(recorder.PageWidth(), c.pageW) << c.what;
        EXPECT_EQ(recorder.PageHeight(), c.pageH) << c.what;
        ASSERT_EQ(recorder.GetRecordedPageCount(), 1) << c.what;
        EXPECT_EQ(recorder.GetPageMetafile(0).Width(), c.paperW) << c.what;
        EXPECT_EQ(recorder.GetPageMetafile(0).Height(), c.paperH) << c.what;
    }
}

TEST_F(MetaFilePrinterTest, OneMetafilePerPageWithThePaperAsItsBounds) {
    TMetaFilePrinter recorder(nullptr);
    std::vector<int32_t> started;
    // The event comes once for each page started, the first included, with numbers counted from 1,
    // while GetPageMetafile counts from 0.
    recorder.OnPageEvent = [&](TObject* sender, int32_t numPage, bool& stop) {
        EXPECT_EQ(sender, &recorder);
        started.push_back(numPage);
        stop = true; // not looked at
    };
    Record(recorder, {u"page one", u"page two", u"page three"});
    EXPECT_EQ(started, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(recorder.GetRecordedPageCount(), 3);
    const std::u16string texts[] = {u"page one", u"page two", u"page three"};
    for (int i = 0; i < 3; ++i) {
        const TMetafile& page = recorder.GetPageMetafile(i);
        EXPECT_FALSE(page.Empty());
        EXPECT_EQ(page.Width(), 2550);
        EXPECT_EQ(page.Height(), 3300);
        // The page is in printer pixels: 8.5 x 11 inches.
        EXPECT_EQ(page.PixelsPerInchX(), 300);
        // The size is in hundredths of a millimetre: 2550 / 300 = 8.5 inches, times 2540 gives
        // 21590, and 3300 / 300 = 11 inches gives 27940.
        EXPECT_EQ(page.MMWidth(), 21590);
        EXPECT_EQ(page.MMHeight(), 27940);
        EXPECT_EQ(Texts(page), std::vector<std::u16string>{texts[i]}) << i;
        // Each page starts white over the whole sheet, before what was drawn
        // on it.
        const RecordedCall* drawing = nullptr;
        // Keeps the last rectangle before the first text, and stays null if there was none.
        for (const RecordedCall& c : page.Calls()) {
            if (c.Op == "ExtTextOutW") break;
            if (c.Op == "Rectangle") drawing = &c;
        }
        ASSERT_NE(drawing, nullptr);
        const RecordedCall& first = *drawing;
        EXPECT_EQ(first.Args, "0,0,2550,3300");
        EXPECT_EQ(first.BrushColor, 0xFFFFFFu);
        // The pen is white too, so the rectangle leaves no outline at the sheet's edge.
        EXPECT_EQ(first.PenColor, 0xFFFFFFu);
    }
}

TEST_F(MetaFilePrinterTest, TheFirstPageCanvasStartsWithArial10AtTheScreensResolution) {
    // The screen is shared with other tests, so its resolution is saved here and put back at the
    // end.
    const int ppi = Screen()->PixelsPerInch();
    Screen()->SetPixelsPerInch(120);
    TMetaFilePrinter recorder(nullptr);
    recorder.StartRecording();
    TCanvas& first = recorder.GetPageCanvas();
    EXPECT_EQ(first.Font().Name(), "Arial");
    EXPECT_EQ(first.Font().Size(), 10);
    EXPECT_EQ(first.Font().PixelsPerInch(), 120);
    EXPECT_EQ(first.Brush().Style(), TBrushStyle::bsClear);
    recorder.AddPage();
    TCanvas& second = recorder.GetPageCanvas();
    // Only the first page gets Arial 10 and the clear brush; a page opened by AddPage starts with
    // the canvas defaults.
    EXPECT_EQ(second.Font().Name(), TFont::DefaultName);
    EXPECT_EQ(second.Brush().Style(), TBrushStyle::bsSolid);
    recorder.FinishRecording();
    Screen()->SetPixelsPerInch(ppi);
}

TEST_F(MetaFilePrinterTest, AnUnusedLastPageIsDropped) {
    struct Case {
        const char* what;
        std::vector<bool> used; // whether each started page's canvas is asked for
        int pages;
    };
    const Case cases[] = {
        {"the last page unused", {true, true, false}, 2},
        {"every page used", {true, true, true}, 3},
        {"an unused page before the last stays", {true, false, true}, 3},
        {"nothing drawn at all", {false}, 0},
    };
    for (const Case& c : cases) {
        TMetaFilePrinter recorder(nullptr);
        recorder.StartRecording();
        for (size_t i = 0; i < c.used.size(); ++i) {
            if (i > 0) recorder.AddPage();
            if (c.used[i]) recorder.GetPageCanvas().TextOut(10, 10, std::u16string(u"x"));
            // PageUsed speaks of the current page alone: it is false again after AddPage until
            // that page's canvas is asked for.
            EXPECT_EQ(recorder.PageUsed(), c.used[i]) << c.what;
        }
        recorder.FinishRecording();
        EXPECT_EQ(recorder.GetRecordedPageCount(), c.pages) << c.what;
        recorder.FinishRecording(); // once more: nothing else goes
        EXPECT_EQ(recorder.GetRecordedPageCount(), c.pages) << c.what;
    }
}

TEST_F(MetaFilePrinterTest, WithoutPrintersRecordingFailsAndKeepsTheEarlierPages) {
    TMetaFilePrinter recorder(nullptr);
    Record(recorder, {u"kept one", u"kept two"});
    InstallTestPrinters({});
    try {
        recorder.StartRecording();
        ADD_FAILURE() << "a recording started without printers";
    } catch (const EPrinter&) {
        ADD_FAILURE() << "the failure is the general one, not a printer error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Printer not available");
    }
    ASSERT_EQ(recorder.GetRecordedPageCount(), 2);
    EXPECT_EQ(Texts(recorder.GetPageMetafile(1)), std::vector<std::u16string>{u"kept two"});
    EXPECT_EQ(recorder.PaperWidth(), 2550);

    // A printer that gives no context fails alike before anything changes.
    TTestPrinter gone = MakeTestPrinter("Gone", 600, 4961, 7016);
    gone.IsDefault = true;
    gone.NoInformationContext = true;
    Install({gone});
    EXPECT_THROW(recorder.StartRecording(), EPrinter);
    EXPECT_EQ(recorder.GetRecordedPageCount(), 2);
    // Still the 300 of the first printer, not the 600 of the one that failed: a failed start
    // leaves both the pages and the device values alone.
    EXPECT_EQ(recorder.PixelsPerInchX(), 300);
}

TEST_F(MetaFilePrinterTest, PagesAndCanvasOutsideTheRecording) {
    TMetaFilePrinter recorder(nullptr);
    EXPECT_THROW(recorder.GetPageCanvas(), EPrinter);
    Record(recorder, {u"a", u"b"});
    EXPECT_THROW(recorder.GetPageCanvas(), EPrinter); // the recording is closed
    // With two pages the valid indexes are 0 and 1, so these are the nearest bad ones on either
    // side.
    for (int bad : {2, -1}) {
        try {
            recorder.GetPageMetafile(bad);
            ADD_FAILURE() << bad;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(bad) + ")");
        }
    }
    // A new recording replaces the pages.
    Record(recorder, {u"c"});
    ASSERT_EQ(recorder.GetRecordedPageCount(), 1);
    EXPECT_EQ(Texts(recorder.GetPageMetafile(0)), std::vector<std::u16string>{u"c"});
    recorder.ClearPages();
    EXPECT_EQ(recorder.GetRecordedPageCount(), 0);
}

TEST_F(MetaFilePrinterTest, TheOwnerFreesTheRecorder) {
    TComponent owner(nullptr);
    // The recorder is never deleted here; it belongs to owner, whose destructor at the end of the
    // test frees it.
    auto* recorder = new TMetaFilePrinter(&owner);
    EXPECT_EQ(owner.ComponentCount(), 1);
    recorder->StartRecording();
    recorder->GetPageCanvas().TextOut(0, 0, std::u16string(u"open"));
    // The owner frees it with its page still open: no leak, no stray canvas.
}

// The preview shows a page with the whole sheet mapped onto its paint box
// and logical (0, 0) at the corner of the printable area: what the page
// loop drew at device (0, 0) lands at the printer's offsets on the paper.
TEST_F(MetaFilePrinterTest, APageFitsThePreviewMapping) {
    TTestPrinter small = MakeTestPrinter("Small", 100, 850, 1100, true, 50, 60, 50, 60);
    small.IsDefault = true;
    Install({small});
    TMetaFilePrinter recorder(nullptr);
    recorder.StartRecording();
    TCanvas& page = recorder.GetPageCanvas();
    // The first page's canvas starts with a clear brush, so a colour is set before the fill.
    page.Brush().SetColor(clBlack);
    page.FillRect(Rect(0, 0, 100, 100));
    recorder.FinishRecording();

    // Grey differs from both the white page and the black square, so untouched pixels can be told
    // apart.
    PixelBuffer box(425, 550, 0x808080); // the sheet at half size, on grey
    RasterContext dc(&box);
    // The mapping mode comes first, because the window and viewport extents take effect only in a
    // scalable mode.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExtEx(recorder.PaperWidth(), recorder.PaperHeight());
    dc.SetViewportExtEx(425, 550);
    // The negative origin moves logical (0, 0) in by the offsets: 50 and 60 paper pixels at half
    // size put it at box point (25, 30). The square of 100 by 100 therefore covers the box from
    // (25, 30) to (75, 80), which the points below probe.
    dc.SetWindowOrgEx(-recorder.OffsetX(), -recorder.OffsetY());
    TCanvas canvas(&dc);
    canvas.Draw(0, 0, recorder.GetPageMetafile(0));
    EXPECT_EQ(box.At(50, 55), 0x000000u);   // the square: paper (100, 110)
    EXPECT_EQ(box.At(20, 20), 0x808080u);   // the unprintable edge: nothing drawn
    EXPECT_EQ(box.At(300, 400), 0xFFFFFFu); // the white page
    EXPECT_EQ(box.At(80, 90), 0xFFFFFFu);   // past the square
}

} // namespace
} // namespace orvane
