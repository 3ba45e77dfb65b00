// The preview window headless over a fake viewer on a Letter printer: the
// page build under the status window (labels, Cancel in its three forms,
// failures), the opening state and navigation, the zoom list and the two fit
// buttons, the zoom and hand tools, one and two pages, the grid, the
// go-to-page dialog, printing through the print dialog, an empty document,
// and closing and freeing the window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fake_viewer.h"
#include "platform/base/clock.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/print/print_test_support.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/headless.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/screen.h"
#include "viewer/go_page_form.h"
#include "viewer/preview_form.h"
#include "viewer/prn_status_form.h"

namespace orvane::test {
namespace {

// Letter at 300 dpi: 2550 x 3300 pixels, a quarter inch unprintable.
constexpr int32_t LetterW = 2550, LetterH = 3300, Dpi = 300;

class PreviewTest : public print_test::TestPrinterFixture {
protected:
    void SetUp() override {
        SetUiTextRenderer(CreateBlockTextRenderer());
        SetVirtualClock(true);
        SetVirtualClockTime(100000);
        app = Application();
        headless = &Headless();
        headless->Reset();
        app->ClearQueue();
        app->OnException = nullptr;
        app->OnHint = nullptr;
        app->SetHint("");
        Screen()->SetCursor(crDefault);
        TTestPrinter letter = MakeTestPrinter("Letter", Dpi, LetterW, LetterH, true, 75, 75, 75, 75);
        letter.IsDefault = true;
        Install({letter, MakeTestPrinter("Wide", 600, 4961, 7016)});
        Printer().SetPrinterIndex(-1);
    }
    void TearDown() override {
        preview.reset();
        app->OnHint = nullptr;
        app->ProcessMessages();
        app->ClearQueue();
        SetVirtualClock(false);
        SetUiTextRenderer(nullptr);
        TestPrinterFixture::TearDown();
    }

    // Builds the preview of a document of that many pages and shows it
    // (not modally, so that a test can drive it step by step).
    TPreviewForm& Open(int pages) {
        viewer.Pages = pages;
        bool abort = true;
        preview.reset(TPreviewForm::CreateForViewer(nullptr, abort, viewer));
        EXPECT_FALSE(abort);
        preview->ThousandSeparator = ",";
        preview->Show();
        Pump();
        return *preview;
    }
    void Pump() { app->ProcessMessages(); }
    void Click(TControl& c, TMouseButton button = mbLeft) {
        headless->Click(c, TPoint{c.Width() / 2, c.Height() / 2}, button);
        Pump();
    }
    // Picks a zoom list item as the user does.
    void ChooseZoom(int index) {
        preview->ZoomBox().SetItemIndex(index);
        preview->ZoomBoxChange(&preview->ZoomBox());
        Pump();
    }
    // The point of the first page box under the middle of the view.
    TPoint PageAtViewMiddle() {
        TScrollBox& box = preview->ScrollBox1();
        const TPoint screen = box.ClientToScreen(TPoint{box.ClientWidth() / 2, box.ClientHeight() / 2});
        return preview->PB1().ScreenToClient(screen);
    }
    void ClickPage(TMouseButton button) {
        headless->Click(preview->PB1(), PageAtViewMiddle(), button);
        Pump();
        // Far apart in time: no two clicks make a double click.
        SetVirtualClockTime(GetTickCount() + 5000);
    }
    // Which navigation controls are enabled, in a fixed order: PrevPageBut,
    // NextPageBut, FirstPageSpeed, PrevPageSpeed, NextPageSpeed,
    // LastPageSpeed, PageNumSpeed.
    std::string Enabled() {
        TControl* controls[] = {&preview->PrevPageBut(),    &preview->NextPageBut(),
                                &preview->FirstPageSpeed(), &preview->PrevPageSpeed(),
                                &preview->NextPageSpeed(),  &preview->LastPageSpeed(),
                                &preview->PageNumSpeed()};
        std::string out;
        for (TControl* c : controls) out += c->Enabled() ? '1' : '0';
        return out;
    }

    TApplication* app = nullptr;
    THeadlessBackend* headless = nullptr;
    FakeViewer viewer;
    std::unique_ptr<TPreviewForm> preview;
};

// --- the build under the status window ---

TEST_F(PreviewTest, TheStatusWindowShowsFormattingThenEveryPage) {
    std::vector<std::string> labels;
    bool statusModal = false;
    viewer.AfterProgress = [&](int32_t) {
        auto* status = dynamic_cast<TPrnStatusForm*>(app->ModalForm());
        ASSERT_NE(status, nullptr) << "the page loop runs inside the status window's modal run";
        statusModal = headless->WindowShown(*status) && status->Caption() == "Preview Status";
        labels.push_back(status->StatusLabel().Caption());
        EXPECT_EQ(status->BorderIcons(), 0u) << "no close box";
    };
    viewer.Pages = 3;
    bool abort = true;
    preview.reset(TPreviewForm::CreateForViewer(nullptr, abort, viewer));
    EXPECT_FALSE(abort);
    EXPECT_TRUE(statusModal);
    EXPECT_EQ(labels, (std::vector<std::string>{"Formatting", "Page Number 1", "Page Number 1",
                                                "Page Number 2", "Page Number 3"}));
    EXPECT_EQ(preview->PageCount(), 3);
    EXPECT_EQ(app->ModalForm(), nullptr);
    EXPECT_FALSE(viewer.OnPageProgress) << "the callback is cleared after the build";
    // The status window was freed: only the recorder and the window's own
    // parts remain.
    for (int i = 0; i < preview->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TPrnStatusForm*>(preview->Components(i)), nullptr);
    EXPECT_FALSE(headless->WindowShown(*preview)) << "the caller shows the window";
}

TEST_F(PreviewTest, CancelWhileBuildingStopsAfterTheCurrentPage) {
    struct Case {
        const char* how;
        std::function<void(TPrnStatusForm&)> cancel;
    };
    THeadlessBackend* h = headless;
    const Case cases[] = {
        {"the Cancel button", [h](TPrnStatusForm& s) { h->Click(s.CancelButton()); }},
        {"the Escape key", [h](TPrnStatusForm&) { h->Key(VK_ESCAPE); }},
        {"the window manager's close request", [h](TPrnStatusForm& s) { h->CloseBox(s); }},
    };
    for (const Case& c : cases) {
        FakeViewer fake;
        fake.Pages = 9;
        fake.AfterProgress = [&](int32_t page) {
            // Pressed while page 2 is done: the loop pumps next, and the
            // callback after page 3 stops it.
            if (page == 2 && fake.Progress.size() == 4)
                c.cancel(*dynamic_cast<TPrnStatusForm*>(app->ModalForm()));
        };
        bool abort = false;
        std::unique_ptr<TPreviewForm> form(TPreviewForm::CreateForViewer(nullptr, abort, fake));
        EXPECT_TRUE(abort) << c.how;
        EXPECT_EQ(fake.Progress, (std::vector<int32_t>{0, 1, 1, 2, 3})) << c.how;
        EXPECT_EQ(form->PageCount(), 3) << c.how;
        EXPECT_FALSE(fake.OnPageProgress) << c.how;
        EXPECT_EQ(app->ModalForm(), nullptr) << c.how;
        EXPECT_TRUE(headless->MessageBoxTexts.empty()) << c.how;
    }
}

TEST_F(PreviewTest, AFailedBuildLeavesNoWindowAndPassesTheFailureOn) {
    const size_t formsBefore = app->Forms().size();
    TComponent owner(nullptr);
    viewer.Pages = 5;
    viewer.FailRenderAtPage = 2;
    viewer.FailRenderMessage = "Disk gone";
    bool abort = false;
    try {
        TPreviewForm::CreateForViewer(&owner, abort, viewer);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Disk gone");
    }
    EXPECT_EQ(owner.ComponentCount(), 0) << "no window is left behind";
    EXPECT_EQ(app->Forms().size(), formsBefore) << "neither the window nor its status window";
    EXPECT_FALSE(viewer.OnPageProgress);
    EXPECT_TRUE(headless->MessageBoxTexts.empty()) << "the caller reports it, not the message loop";

    // Without any printer the recording fails the same road.
    InstallTestPrinters({});
    FakeViewer real;
    try {
        TPreviewForm::CreateForViewer(&owner, abort, real);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Printer not available");
    }
    EXPECT_EQ(owner.ComponentCount(), 0);
}

// --- the window as it opens, and navigation ---

TEST_F(PreviewTest, AFivePageDocumentOpensOnPageOneAtFitToWidth) {
    TPreviewForm& f = Open(5);
    EXPECT_EQ(f.Caption(), "Preview Form");
    EXPECT_EQ(f.WindowState(), wsMaximized);
    EXPECT_EQ(f.CurPageLabel().Caption(), "Page 1 of 5");
    EXPECT_EQ(f.ZoomBox().SelectedText(), "Fit To Width");
    EXPECT_TRUE(f.FitWidthBut().Down());
    EXPECT_FALSE(f.FitPageBut().Down());
    EXPECT_TRUE(f.OnePageBut().Down());
    EXPECT_FALSE(f.TwoPageBut().Down());
    EXPECT_FALSE(f.PagePanel2().Visible());
    EXPECT_TRUE(f.ZoomCursorBut().Down());
    EXPECT_FALSE(f.GridBut().Down());
    EXPECT_EQ(f.UnitsBox().SelectedText(), "Inches");
    EXPECT_EQ(f.PB1().Cursor(), crPreviewZoom);
    EXPECT_NE(Screen()->Cursors(crPreviewZoom), Screen()->Cursors(crArrow));
    EXPECT_EQ(f.Paper().PaperWidth, LetterW);
    EXPECT_EQ(f.Paper().PixelsPerInchX, Dpi);
    EXPECT_EQ(f.Paper().OffsetX, 75);

    struct Step {
        const char* press;
        TControl* control;
        const char* label;
        const char* enabled; // Prev Next First PrevSpeed NextSpeed Last PageNum
    };
    const Step steps[] = {
        {"(opening)", nullptr, "Page 1 of 5", "0100111"},
        {"NextPageBut", &f.NextPageBut(), "Page 2 of 5", "1111111"},
        {"LastPageSpeed", &f.LastPageSpeed(), "Page 5 of 5", "1011001"},
        {"NextPageBut (disabled)", &f.NextPageBut(), "Page 5 of 5", "1011001"},
        {"PrevPageSpeed", &f.PrevPageSpeed(), "Page 4 of 5", "1111111"},
        {"PrevPageBut", &f.PrevPageBut(), "Page 3 of 5", "1111111"},
        {"NextPageSpeed", &f.NextPageSpeed(), "Page 4 of 5", "1111111"},
        {"FirstPageSpeed", &f.FirstPageSpeed(), "Page 1 of 5", "0100111"},
    };
    for (const Step& s : steps) {
        if (s.control) Click(*s.control);
        EXPECT_EQ(f.CurPageLabel().Caption(), s.label) << s.press;
        EXPECT_EQ(Enabled(), s.enabled) << s.press;
    }
}

TEST_F(PreviewTest, AOnePageDocumentDisablesEveryNavigationButton) {
    TPreviewForm& f = Open(1);
    EXPECT_EQ(f.CurPageLabel().Caption(), "Page 1 of 1");
    EXPECT_EQ(Enabled(), "0000000");
}

// The recorder gives no page and keeps no device values: the layout takes
// the printer's paper, nothing divides by zero, and printing still runs.
TEST_F(PreviewTest, AnEmptyDocumentShowsPageOneOfZeroOnThePrintersPaper) {
    TPreviewForm& f = Open(0);
    EXPECT_EQ(f.CurPageLabel().Caption(), "Page 1 of 0");
    EXPECT_EQ(Enabled(), "0000000");
    EXPECT_EQ(f.Recorder->PaperWidth(), 0) << "nothing was recorded";
    EXPECT_EQ(f.Paper().PaperWidth, LetterW);
    EXPECT_EQ(f.Paper().PaperHeight, LetterH);
    EXPECT_EQ(f.Paper().PixelsPerInchY, Dpi);
    EXPECT_EQ(f.Paper().OffsetY, 75);
    // Fit to width: the sheet's width is the view's less 20 (truncated
    // after the factor's round trip).
    EXPECT_NEAR(f.PagePanel().Width(), f.ScrollBox1().ClientWidth() - 20, 1);
    EXPECT_GT(f.PagePanel().Height(), f.PagePanel().Width());
    EXPECT_TRUE(std::isfinite(f.ZoomFactor));
    for (int index = 0; index < static_cast<int>(f.ZoomBox().Items().size()); ++index) ChooseZoom(index);
    Click(f.GridBut());
    Click(f.TwoPageBut());
    Click(f.LastPageSpeed()); // disabled: nothing happens
    f.LastPageSpeedClick(nullptr);
    EXPECT_EQ(f.CurPageLabel().Caption(), "Page 1 of 0");
    Pump();
    const TBackingStore shot = headless->Snapshot(f);
    const TPoint page = f.PB1().WindowOrigin();
    EXPECT_EQ(shot.GetPixel(page.X + f.PB1().Width() / 2 + 3, page.Y + f.PB1().Height() / 2 + 3),
              RGB(255, 255, 255))
        << "a blank sheet";

    Click(f.PrintBut()); // the print dialog's default answer: all pages
    ASSERT_EQ(viewer.PrintCalls.size(), 1u);
    EXPECT_EQ(viewer.PrintCalls[0].FromPage, 1);
    EXPECT_EQ(viewer.PrintCalls[0].ToPage, PrintAllLastPage);
    EXPECT_TRUE(headless->MessageBoxTexts.empty());

    // Without a printer an empty document fails as a recording would.
    InstallTestPrinters({});
    FakeViewer empty;
    empty.Pages = 0;
    bool abort = false;
    try {
        std::unique_ptr<TPreviewForm> none(TPreviewForm::CreateForViewer(nullptr, abort, empty));
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Printer not available");
    }
}

TEST_F(PreviewTest, TheGoToPageDialog) {
    TPreviewForm& f = Open(5);
    Click(f.NextPageBut()); // page 2
    struct Case {
        const char* what;
        std::u16string typed; // replaces the selected number
        bool cancel;
        const char* label;
    };
    const Case cases[] = {
        {"a page in range", u"4", false, "Page 4 of 5"},
        {"0 goes to the first page", u"0", false, "Page 1 of 5"},
        {"99 goes to the last page", u"99", false, "Page 5 of 5"},
        {"nothing typed reads as 1", u"", false, "Page 1 of 5"},
        {"Cancel changes nothing", u"3", true, "Page 1 of 5"},
    };
    for (const Case& c : cases) {
        const int32_t current = f.CurrentPage;
        bool seen = false;
        headless->ScriptModalOf<TGoPageForm>([&](TCustomForm& form) {
            auto& dialog = static_cast<TGoPageForm&>(form);
            seen = true;
            EXPECT_EQ(dialog.Caption(), "Go to Page Number");
            EXPECT_EQ(dialog.PageNum().Value(), current + 1) << c.what;
            EXPECT_EQ(dialog.PageNum().MaxValue(), 5);
            EXPECT_TRUE(dialog.PageNum().Focused());
            EXPECT_EQ(dialog.PageNum().SelLength(), dialog.PageNum().TextLength()) << "all selected";
            if (c.typed.empty())
                headless->Key(VK_DELETE);
            else
                headless->Type(c.typed);
            headless->Key(c.cancel ? VK_ESCAPE : VK_RETURN);
            return mrNone;
        });
        Click(f.PageNumSpeed());
        EXPECT_TRUE(seen) << c.what;
        EXPECT_EQ(f.CurPageLabel().Caption(), c.label) << c.what;
        EXPECT_EQ(app->ModalForm(), nullptr);
    }
    EXPECT_EQ(Enabled(), "0100111") << "the buttons follow the page chosen";
}

// --- zoom, fit, one and two pages ---

TEST_F(PreviewTest, TheZoomListAndTheFitButtons) {
    TPreviewForm& f = Open(5);
    const int32_t ppi = Screen()->PixelsPerInch();
    // Fit To Width: the sheet's width fills the view less 20 pixels.
    const double fitWidth = (f.ScrollBox1().ClientWidth() - 20.0) / ppi / 8.5;
    EXPECT_DOUBLE_EQ(f.ZoomFactor, fitWidth);
    EXPECT_EQ(f.ZoomLabel().Caption(), FormatZoomPercent(fitWidth, ","));

    struct Case {
        int index;
        const char* item;
        double factor;
    };
    const Case cases[] = {{6, "100%", 1.0}, {3, "25%", 0.25}, {11, "400%", 4.0}, {8, "150%", 1.5}};
    for (const Case& c : cases) {
        ChooseZoom(c.index);
        EXPECT_EQ(f.ZoomBox().SelectedText(), c.item);
        EXPECT_DOUBLE_EQ(f.ZoomFactor, c.factor) << c.item;
        EXPECT_EQ(f.PagePanel().Width(), static_cast<int32_t>(ppi * c.factor * 8.5)) << c.item;
        EXPECT_EQ(f.PagePanel().Height(), static_cast<int32_t>(ppi * c.factor * 11)) << c.item;
        EXPECT_FALSE(f.FitPageBut().Down()) << c.item;
        EXPECT_FALSE(f.FitWidthBut().Down()) << c.item;
    }
    // "Custom" keeps the size of the last layout.
    ChooseZoom(2);
    EXPECT_DOUBLE_EQ(f.ZoomFactor, 1.5);
    EXPECT_EQ(f.ZoomLabel().Caption(), "150%");

    // Fit To Page fits the sheet's height alone.
    Click(f.FitPageBut());
    EXPECT_EQ(f.ZoomBox().SelectedText(), "Fit To Page");
    EXPECT_TRUE(f.FitPageBut().Down());
    EXPECT_FALSE(f.FitWidthBut().Down());
    EXPECT_DOUBLE_EQ(f.ZoomFactor, (f.ScrollBox1().ClientHeight() - 20.0) / ppi / 11.0);
    EXPECT_NEAR(f.PagePanel().Height(), f.ScrollBox1().ClientHeight() - 20, 1);
    EXPECT_FALSE(f.ScrollBox1().VertScrollBar().IsScrollBarVisible());
    // Centred in the view.
    EXPECT_EQ(f.PagePanel().Top(), 10);
    EXPECT_EQ(f.PagePanel().Left(), f.ContainPanel().Width() / 2 - f.PagePanel().Width() / 2);
    // Pressed again while down: the press lets it up, the layout puts it
    // down again.
    Click(f.FitPageBut());
    EXPECT_TRUE(f.FitPageBut().Down());
    Click(f.FitWidthBut());
    EXPECT_EQ(f.ZoomBox().SelectedText(), "Fit To Width");
    EXPECT_TRUE(f.FitWidthBut().Down());
    EXPECT_FALSE(f.FitPageBut().Down());
    EXPECT_NEAR(f.PagePanel().Width(), f.ScrollBox1().ClientWidth() - 20, 1);
}

TEST_F(PreviewTest, TheZoomToolStepsByHalfToItsLimits) {
    TPreviewForm& f = Open(5);
    ChooseZoom(6); // 100%
    for (int i = 1; i <= 8; ++i) ClickPage(mbLeft);
    EXPECT_DOUBLE_EQ(f.ZoomFactor, std::pow(1.5, 8));
    EXPECT_EQ(f.ZoomLabel().Caption(), "2,563%");
    EXPECT_EQ(f.ZoomBox().SelectedText(), "Custom");
    EXPECT_EQ(f.PagePanel().Width(), static_cast<int32_t>(96 * std::pow(1.5, 8) * 8.5));
    ClickPage(mbLeft); // at or above 20: the factor stays
    EXPECT_DOUBLE_EQ(f.ZoomFactor, std::pow(1.5, 8));
    EXPECT_TRUE(f.ScrollBox1().HorzScrollBar().IsScrollBarVisible());

    ChooseZoom(6);
    for (int i = 1; i <= 6; ++i) ClickPage(mbRight);
    EXPECT_DOUBLE_EQ(f.ZoomFactor, 1 / std::pow(1.5, 6));
    EXPECT_EQ(f.ZoomLabel().Caption(), "9%");
    ClickPage(mbRight);
    EXPECT_DOUBLE_EQ(f.ZoomFactor, 1 / std::pow(1.5, 6));

    // From a fit: the fit's factor times 1.5, and "Custom".
    ChooseZoom(1);
    const double fit = f.ZoomFactor;
    ClickPage(mbLeft);
    EXPECT_DOUBLE_EQ(f.ZoomFactor, fit * 1.5);
    EXPECT_EQ(f.ZoomBox().SelectedText(), "Custom");
    EXPECT_FALSE(f.FitWidthBut().Down());
    // The middle button keeps the factor but still switches to "Custom".
    ChooseZoom(1);
    ClickPage(mbMiddle);
    EXPECT_DOUBLE_EQ(f.ZoomFactor, fit);
    EXPECT_EQ(f.ZoomBox().SelectedText(), "Custom");
}

TEST_F(PreviewTest, TheZoomToolCentresTheViewOnThePointClicked) {
    TPreviewForm& f = Open(5);
    ChooseZoom(6);
    // Three fifths down the page: at 150% that point goes to the middle of
    // the view.
    const TPoint p{f.PagePanel().Width() / 2, f.PagePanel().Height() * 3 / 5};
    const float ry = static_cast<float>(p.Y) / f.PagePanel().Height();
    headless->Click(f.PB1(), p, mbLeft);
    Pump();
    ASSERT_DOUBLE_EQ(f.ZoomFactor, 1.5);
    const int32_t expected = static_cast<int32_t>(f.PagePanel().Height() * ry) - f.ScrollBox1().Height() / 2;
    ASSERT_GT(expected, 0);
    EXPECT_EQ(f.ScrollBox1().VertScrollBar().Position(), expected);
}

TEST_F(PreviewTest, OneAndTwoPages) {
    TPreviewForm& f = Open(5);
    Click(f.TwoPageBut());
    EXPECT_TRUE(f.TwoPageBut().Down());
    EXPECT_FALSE(f.OnePageBut().Down());
    EXPECT_EQ(f.ZoomBox().SelectedText(), "Fit To Page") << "two pages only at Fit To Page";
    EXPECT_TRUE(f.FitPageBut().Down());
    ASSERT_TRUE(f.PagePanel2().Visible());
    EXPECT_EQ(f.PagePanel2().Width(), f.PagePanel().Width());
    EXPECT_EQ(f.PagePanel2().Height(), f.PagePanel().Height());
    EXPECT_EQ(f.PagePanel2().Top(), f.PagePanel().Top());
    EXPECT_EQ(f.PagePanel2().Left(), f.PagePanel().Left() + f.PagePanel().Width() + 20) << "20 pixels apart";
    // The buttons move by one page, the pair follows.
    Click(f.NextPageBut());
    EXPECT_EQ(f.CurrentPage, 1);

    // Clicks and drags on the second page do nothing, with either tool.
    const double factor = f.ZoomFactor;
    headless->Click(f.PB2(), TPoint{20, 20}, mbLeft);
    Pump();
    EXPECT_DOUBLE_EQ(f.ZoomFactor, factor);
    EXPECT_EQ(f.ZoomBox().SelectedText(), "Fit To Page");

    // On the last page the second box stays blank (the window's colour).
    Click(f.LastPageSpeed());
    EXPECT_EQ(f.CurPageLabel().Caption(), "Page 5 of 5");
    const TBackingStore shot = headless->Snapshot(f);
    const auto inkIn = [&](TPaintBox& box) {
        const TPoint o = box.WindowOrigin();
        int ink = 0;
        for (int32_t y = 0; y < box.Height() && o.Y + y < shot.Height(); y += 3)
            for (int32_t x = 0; x < box.Width() && o.X + x < shot.Width(); x += 3)
                if (shot.GetPixel(o.X + x, o.Y + y) != RGB(255, 255, 255)) ++ink;
        return ink;
    };
    EXPECT_GT(inkIn(f.PB1()), 0) << "page 5";
    EXPECT_EQ(inkIn(f.PB2()), 0) << "no sixth page";

    // Any other zoom item goes back to one page.
    ChooseZoom(6);
    EXPECT_TRUE(f.OnePageBut().Down());
    EXPECT_FALSE(f.TwoPageBut().Down());
    EXPECT_FALSE(f.PagePanel2().Visible());

    // "1" selects Fit To Page and shows one page.
    Click(f.TwoPageBut());
    ChooseZoom(6);
    Click(f.OnePageBut());
    EXPECT_EQ(f.ZoomBox().SelectedText(), "Fit To Page");
    EXPECT_TRUE(f.OnePageBut().Down());
    EXPECT_FALSE(f.PagePanel2().Visible());
}

// --- the hand tool ---

TEST_F(PreviewTest, TheHandToolPansWithTheGrabbedPointUnderTheMouse) {
    TPreviewForm& f = Open(5);
    Click(f.HandCursorBut());
    EXPECT_TRUE(f.HandCursorBut().Down());
    EXPECT_FALSE(f.ZoomCursorBut().Down());
    EXPECT_EQ(f.PB1().Cursor(), crPreviewHand);
    EXPECT_EQ(f.PB2().Cursor(), crPreviewHand);
    ChooseZoom(9); // 200%: wider and taller than the view
    TControlScrollBar& horz = f.ScrollBox1().HorzScrollBar();
    TControlScrollBar& vert = f.ScrollBox1().VertScrollBar();
    horz.SetPosition(100);
    vert.SetPosition(100);
    for (TMouseButton button : {mbLeft, mbRight}) {
        const int32_t h0 = horz.Position(), v0 = vert.Position();
        const TPoint grab{300, 300};
        const TPoint screen = f.PB1().ClientToScreen(grab);
        headless->MouseDown(f.PB1(), button, grab);
        headless->MouseMove(f.PB1(), TPoint{grab.X - 30, grab.Y - 20});
        Pump();
        EXPECT_TRUE(f.Panning);
        EXPECT_EQ(horz.Position(), h0 + 30);
        EXPECT_EQ(vert.Position(), v0 + 20);
        // The point grabbed moved with the mouse.
        EXPECT_EQ(f.PB1().ClientToScreen(grab).X, screen.X - 30);
        EXPECT_EQ(f.PB1().ClientToScreen(grab).Y, screen.Y - 20);
        headless->MouseUp(f.PB1(), button, TPoint{grab.X, grab.Y});
        Pump();
        EXPECT_FALSE(f.Panning);
        headless->MouseMove(f.PB1(), TPoint{10, 10});
        Pump();
        EXPECT_EQ(horz.Position(), h0 + 30) << "no pan after the release";
    }
    EXPECT_DOUBLE_EQ(f.ZoomFactor, 2.0) << "the hand tool never zooms";
}

// --- the grid ---

TEST_F(PreviewTest, GridLinesOfLetterPaper) {
    struct Case {
        const char* what;
        int32_t extent;
        double units;
        size_t lines;
        int32_t last;
    };
    const Case cases[] = {
        {"8.5 in wide, inches", LetterW, 1.0, 8, 2400},
        {"11 in high, inches", LetterH, 1.0, 11, 3300},
        {"21.59 cm wide", LetterW, 2.54, 22, 2598},
        {"27.94 cm high", LetterH, 2.54, 28, 3307},
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> lines = GridLinePositions(c.extent, Dpi, c.units);
        ASSERT_EQ(lines.size(), c.lines) << c.what;
        EXPECT_EQ(lines.back(), c.last) << c.what;
        EXPECT_EQ(lines.front(), static_cast<int32_t>(std::lround(Dpi / c.units))) << c.what;
    }
    EXPECT_TRUE(GridLinePositions(LetterW, 0, 1.0).empty());
}

// The grid painted over the page: count the grey lines crossing a row of the
// first page box near its top (in the unprintable edge, where the page is
// plain white).
TEST_F(PreviewTest, TheGridIsPaintedInInchesOrCentimetres) {
    TPreviewForm& f = Open(2);
    auto countLines = [&] {
        Pump();
        const TBackingStore shot = headless->Snapshot(f);
        const TPoint origin = f.PB1().WindowOrigin();
        const int32_t y = origin.Y + 3;
        int lines = 0;
        bool inLine = false;
        for (int32_t x = origin.X; x < origin.X + f.PB1().Width(); ++x) {
            const bool grey = shot.GetPixel(x, y) == RGB(0xC0, 0xC0, 0xC0);
            if (grey && !inLine) ++lines;
            inLine = grey;
        }
        return lines;
    };
    EXPECT_EQ(countLines(), 0);
    Click(f.GridBut());
    EXPECT_TRUE(f.GridBut().Down());
    EXPECT_EQ(countLines(), 8);
    f.UnitsBox().SetItemIndex(1);
    f.UnitsBoxChange(&f.UnitsBox());
    EXPECT_EQ(countLines(), 21) << "the 22nd line lies beyond the paper's edge";
    Click(f.GridBut());
    EXPECT_FALSE(f.GridBut().Down());
    EXPECT_EQ(countLines(), 0);
}

// --- printing from the preview ---

TEST_F(PreviewTest, PrintingThroughThePrintDialog) {
    TPreviewForm& f = Open(5);
    bool previewWaited = false;
    viewer.AfterProgress = [&](int32_t) {
        if (!viewer.PrintCalls.empty() || viewer.Progress.size() < 2) return;
        previewWaited = dynamic_cast<TPrnStatusForm*>(app->ModalForm()) != nullptr && !f.Enabled();
    };
    // Pages 3 to 4 on the second printer.
    headless->ScriptModal("TPrintDialogForm", [&](TCustomForm& form) {
        auto& dialog = static_cast<TPrintDialogForm&>(form);
        EXPECT_TRUE(dialog.PageRange().Enabled()) << "a range of pages can be chosen";
        EXPECT_EQ(dialog.ToEdit().Value(), 5) << "up to the last page";
        EXPECT_EQ(dialog.ToEdit().MaxValue(), 5);
        dialog.PrinterBox().SetItemIndex(1);
        dialog.AllPages().SetChecked(false);
        dialog.PageRange().SetChecked(true);
        dialog.FromEdit().SetValue(3);
        dialog.ToEdit().SetValue(4);
        return mrOk;
    });
    viewer.Progress.clear();
    Click(f.PrintBut());
    ASSERT_EQ(viewer.PrintCalls.size(), 1u);
    EXPECT_EQ(viewer.PrintCalls[0].FromPage, 3);
    EXPECT_EQ(viewer.PrintCalls[0].ToPage, 4);
    EXPECT_EQ(viewer.PrintCalls[0].Printer, "Wide") << "the printer chosen in the dialog";
    EXPECT_TRUE(previewWaited) << "the status window ran modally over the preview";
    EXPECT_FALSE(viewer.OnPageProgress);

    // Then all pages: 1 to 9999, for the printer may give more pages than
    // the preview has.
    headless->ScriptModal("TPrintDialogForm", [&](TCustomForm& form) {
        auto& dialog = static_cast<TPrintDialogForm&>(form);
        EXPECT_TRUE(dialog.PageRange().Checked()) << "the dialog offers the last choice";
        dialog.AllPages().SetChecked(true);
        return mrOk;
    });
    Click(f.PrintBut());
    ASSERT_EQ(viewer.PrintCalls.size(), 2u);
    EXPECT_EQ(viewer.PrintCalls[1].FromPage, 1);
    EXPECT_EQ(viewer.PrintCalls[1].ToPage, PrintAllLastPage);

    // A cancelled dialog prints nothing and changes nothing.
    headless->ScriptModalAnswer("TPrintDialogForm", mrCancel);
    Click(f.PrintBut());
    EXPECT_EQ(viewer.PrintCalls.size(), 2u);
    EXPECT_EQ(f.CurPageLabel().Caption(), "Page 1 of 5");
    EXPECT_TRUE(headless->MessageBoxTexts.empty());
    for (int i = 0; i < f.ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TPrnStatusForm*>(f.Components(i)), nullptr) << "every status window was freed";
}

TEST_F(PreviewTest, CancelWhilePrintingEndsTheJobQuietly) {
    TPreviewForm& f = Open(5);
    viewer.AfterProgress = [&](int32_t page) {
        if (page == 2) headless->Click(dynamic_cast<TPrnStatusForm*>(app->ModalForm())->CancelButton());
    };
    headless->ScriptModalAnswer("TPrintDialogForm", mrOk);
    viewer.Progress.clear();
    Click(f.PrintBut());
    ASSERT_EQ(viewer.PrintCalls.size(), 1u);
    EXPECT_EQ(viewer.PrintCalls[0].PagesDone, 3) << "stopped after the page being printed";
    EXPECT_TRUE(headless->MessageBoxTexts.empty());
    EXPECT_TRUE(headless->WindowShown(f));
}

TEST_F(PreviewTest, APrintFailureIsShownAndThePreviewStays) {
    TPreviewForm& f = Open(5);
    viewer.FailPrintMessage = "Printer selected is not valid";
    headless->ScriptModalAnswer("TPrintDialogForm", mrOk);
    Click(f.PrintBut());
    EXPECT_EQ(headless->MessageBoxTexts, std::vector<std::string>{"Printer selected is not valid"});
    EXPECT_FALSE(viewer.OnPageProgress);
    EXPECT_EQ(app->ModalForm(), nullptr) << "the status window closed";
    EXPECT_TRUE(headless->WindowShown(f));
    EXPECT_EQ(f.PageCount(), 5) << "the pages stay";
    EXPECT_TRUE(f.Enabled());
}

// --- hints ---

TEST_F(PreviewTest, HintsGoToTheStatusBarAndTheToolBarShowsTooltips) {
    bool hostHintCalled = false;
    preview.reset();
    app->OnHint = [&](TObject*) { hostHintCalled = true; };
    TPreviewForm& f = Open(5);
    headless->MouseMove(f.PrintBut(), TPoint{5, 5});
    Pump();
    EXPECT_EQ(f.HintLabel().Caption(), "Print the Current Document");
    headless->MouseMove(f.PB1(), TPoint{50, 50});
    Pump();
    EXPECT_EQ(f.HintLabel().Caption(),
              "Page View.  With Zoom Tool, left or right click to zoom in/out.  Click && drag with Hand Tool "
              "to pan.");
    EXPECT_FALSE(hostHintCalled) << "the preview's handler stands in for the host's";
    EXPECT_TRUE(f.PrintBut().ShowHint());
    EXPECT_TRUE(f.TwoPageBut().ShowHint());
    // Closing puts the host's handler back.
    f.Close();
    Pump();
    preview.release(); // freed by its own release
    app->SetHint("something else");
    EXPECT_TRUE(hostHintCalled);
}

// --- closing and freeing ---

TEST_F(PreviewTest, ClosingFreesTheRecorderOnceAndTheWindowOnce) {
    struct Case {
        const char* how;
        std::function<void(TPreviewForm&)> close;
    };
    THeadlessBackend* h = headless;
    const Case cases[] = {
        {"Escape", [h](TPreviewForm&) { h->Key(VK_ESCAPE); }},
        {"the Close button", [h](TPreviewForm& f) { h->Click(f.CloseBut()); }},
        {"the close box", [h](TPreviewForm& f) { h->CloseBox(f); }},
    };
    for (const Case& c : cases) {
        TForm owner(nullptr); // the caller's status window
        FakeViewer fake;
        bool abort = true;
        TPreviewForm* form = TPreviewForm::CreateForViewer(&owner, abort, fake);
        ASSERT_FALSE(abort);
        int hostHints = 0;
        app->OnHint = [&hostHints](TObject*) { ++hostHints; };
        bool shown = false;
        headless->ScriptModal("TPreviewForm", [&](TCustomForm& f) {
            auto& preview = static_cast<TPreviewForm&>(f);
            shown = preview.CurPageLabel().Caption() == "Page 1 of 5";
            c.close(preview);
            return mrNone;
        });
        EXPECT_EQ(form->ShowModal(), mrCancel) << c.how;
        EXPECT_TRUE(shown) << c.how;
        EXPECT_EQ(form->Recorder, nullptr) << c.how << ": the recorder is freed when the window closes";
        EXPECT_EQ(form->PageCount(), 0) << c.how;
        for (int i = 0; i < form->ComponentCount(); ++i)
            EXPECT_EQ(dynamic_cast<TMetaFilePrinter*>(form->Components(i)), nullptr) << c.how;
        // A paint after the close finds no recorder to use.
        form->PBPaint(&form->PB1());
        // The caller frees the window at once; the release the close queued
        // finds nothing.
        delete form;
        Pump();
        EXPECT_EQ(owner.ComponentCount(), 0) << c.how;
        app->SetHint(std::string("after ") + c.how);
        EXPECT_EQ(hostHints, 1) << c.how << ": the host's hint handler is back";
        app->OnHint = nullptr;
    }

    // Left to the release: the window frees itself at the next pump, once.
    TForm owner(nullptr);
    FakeViewer fake;
    bool abort = true;
    TPreviewForm* form = TPreviewForm::CreateForViewer(&owner, abort, fake);
    headless->ScriptModal("TPreviewForm", [&](TCustomForm&) {
        headless->Key(VK_ESCAPE);
        return mrNone;
    });
    form->ShowModal();
    EXPECT_EQ(owner.ComponentCount(), 1);
    Pump();
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_F(PreviewTest, AWindowFreedWhileShownPutsTheHintHandlerBack) {
    bool host = false;
    app->OnHint = [&](TObject*) { host = true; };
    TPreviewForm& f = Open(3);
    (void)f;
    preview.reset(); // freed by its owner, never closed
    app->SetHint("after");
    EXPECT_TRUE(host) << "no handler of a freed window is left";
}

TEST_F(PreviewTest, ACancelledBuildIsFreedWithoutBeingShown) {
    TForm owner(nullptr);
    FakeViewer fake;
    fake.AfterProgress = [&](int32_t) {
        if (auto* s = dynamic_cast<TPrnStatusForm*>(app->ModalForm())) s->Cancelled = true;
    };
    bool abort = false;
    TPreviewForm* form = TPreviewForm::CreateForViewer(&owner, abort, fake);
    EXPECT_TRUE(abort);
    EXPECT_EQ(form->PageCount(), 0);
    delete form;
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(PreviewZoomLabel, PercentWithThousandsGrouped) {
    struct Case {
        double factor;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        {1.0, ",", "100%"},
        {std::pow(1.5, 8), ",", "2,563%"},
        {1 / std::pow(1.5, 6), ",", "9%"},
        {0.125, ",", "13%"},
        {123.4567, ".", "12.346%"},
        {std::pow(1.5, 8), "", "2563%"},
        {0.0, ",", "0%"},
        {1e30, ",", "1,000,000,000,000,000%"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatZoomPercent(c.factor, c.separator), c.text) << c.factor;
    EXPECT_EQ(FormatZoomPercent(std::nan(""), ","), "0%");
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// The window's own drawing, with the font engine's text: two pages side by
// side on the grey ground, each with its shadow, and the inch grid. With
// ORVANE_PREVIEW_SNAPSHOT naming a file the picture is written there as BMP.
TEST_F(PreviewTest, TwoPagesWithTheGridAsTheyLook) {
    SetUiTextRenderer(nullptr);
    TPreviewForm& f = Open(5);
    Click(f.TwoPageBut());
    Click(f.GridBut());
    Click(f.NextPageBut()); // pages 2 and 3
    Pump();
    const TBackingStore shot = headless->Snapshot(f);
    const TPoint page1 = f.PagePanel().WindowOrigin();
    const TPoint page2 = f.PagePanel2().WindowOrigin();
    const int32_t w = f.PagePanel().Width(), h = f.PagePanel().Height();
    EXPECT_EQ(shot.GetPixel(page1.X - 5, page1.Y + h / 2), UiColorToRGB(clBtnShadow)) << "the grey ground";
    EXPECT_EQ(shot.GetPixel(page1.X + w + 2, page1.Y + h / 2), RGB(64, 64, 64)) << "the shadow's right edge";
    EXPECT_EQ(shot.GetPixel(page1.X + w / 2, page1.Y + h + 2), RGB(64, 64, 64)) << "the shadow's bottom edge";
    EXPECT_EQ(shot.GetPixel(page1.X + w + 2, page1.Y + 1), UiColorToRGB(clBtnShadow))
        << "the shadow is offset";
    EXPECT_EQ(page2.X - (page1.X + w), 20);
    // The first vertical inch line on both pages, one inch from the paper's
    // edge; the page's own frame (half an inch in from the printable area)
    // is darker.
    const int32_t inch = static_cast<int32_t>(std::lround(w / 8.5));
    for (const TPoint& p : {page1, page2}) {
        int32_t gridX = -1;
        for (int32_t x = p.X + inch - 2; x <= p.X + inch + 2; ++x)
            if (shot.GetPixel(x, p.Y + 2) == RGB(0xC0, 0xC0, 0xC0)) gridX = x;
        EXPECT_NE(gridX, -1) << "a grid line near one inch";
    }
    if (const char* path = std::getenv("ORVANE_PREVIEW_SNAPSHOT")) {
        std::unique_ptr<TBitmap> bitmap = headless->SnapshotBitmap(f);
        TFileStream out(path, fmCreate);
        bitmap->SaveToStream(out);
    }
}

} // namespace
} // namespace orvane::test
