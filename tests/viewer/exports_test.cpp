// The two exported functions and the "Print Status" window, headless, on
// test printers: the window's design and its page callback, the printer
// selection (by index, by the print dialog, cancelled), the error boxes,
// the status window freed by every call, and failures of every kind kept
// from the caller.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/engine_basics.h"
#include "platform/base/clock.h"
#include "platform/print/print_test_support.h"
#include "platform/print/printer.h"
#include "platform/print/test_printers.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/headless.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/screen.h"
#include "viewer/frm_status.h"
#include "viewer/orvane.h"
#include "viewer/preview_form.h"
#include "viewer/print_settings.h"

namespace orvane::test {
namespace {

class ExportsTest : public print_test::TestPrinterFixture {
protected:
    void SetUp() override {
        SetUiTextRenderer(CreateBlockTextRenderer());
        SetVirtualClock(true);
        SetVirtualClockTime(100000);
        InitEngineBasics(24);
        app = Application();
        headless = &Headless();
        headless->Reset();
        app->ClearQueue();
        app->OnException = nullptr;
        app->OnHint = nullptr;
        Screen()->SetCursor(crDefault);
        char pattern[] = "/tmp/orvane-exports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        SetPrintSettingsFileName(dir + "/OrvaneX.ini");
        TTestPrinter letter = MakeTestPrinter("Letter", 300, 2550, 3300, true, 75, 75, 75, 75);
        letter.IsDefault = true;
        Install({letter, MakeTestPrinter("Second", 600, 4961, 7016)});
        formsBefore = app->Forms().size();
        componentsBefore = app->ComponentCount();
    }
    void TearDown() override {
        app->ProcessMessages();
        app->ClearQueue();
        SetPrintSettingsFileName("");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        SetVirtualClock(false);
        SetUiTextRenderer(nullptr);
        TestPrinterFixture::TearDown();
    }

    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // The "Print Status" windows that exist now.
    std::vector<TfrmStatus*> StatusWindows() const {
        std::vector<TfrmStatus*> found;
        for (TCustomForm* f : app->Forms())
            if (auto* s = dynamic_cast<TfrmStatus*>(f)) found.push_back(s);
        return found;
    }
    // Nothing of a call is left behind: no window, nothing owned by the
    // application object.
    void ExpectNothingLeft(const std::string& what) {
        EXPECT_TRUE(StatusWindows().empty()) << what;
        EXPECT_EQ(app->Forms().size(), formsBefore) << what;
        EXPECT_EQ(app->ComponentCount(), componentsBefore) << what;
        EXPECT_EQ(app->ModalForm(), nullptr) << what;
    }

    TApplication* app = nullptr;
    THeadlessBackend* headless = nullptr;
    std::string dir;
    size_t formsBefore = 0;
    int componentsBefore = 0;
};

// --- the status window ---

TEST_F(ExportsTest, TheStatusWindowAsItIsMade) {
    TfrmStatus status(nullptr);
    EXPECT_EQ(status.Caption(), "Print Status");
    EXPECT_EQ(status.BorderStyle(), bsDialog);
    EXPECT_EQ(status.BorderIcons(), 0u) << "no border icons";
    EXPECT_FALSE(status.HasCloseBox());
    EXPECT_EQ(status.ClientWidth(), 293);
    EXPECT_EQ(status.ClientHeight(), 78);
    EXPECT_EQ(status.Position(), poDesktopCenter);
    EXPECT_EQ(status.Color(), clBtnFace);
    EXPECT_EQ(status.Font().Name(), "MS Sans Serif");
    EXPECT_EQ(status.Font().Height(), -11);

    TLabel& label = status.lblStatus();
    EXPECT_EQ(label.Caption(), "Reading File...");
    EXPECT_EQ(label.Left(), 4);
    EXPECT_EQ(label.Top(), 19);
    EXPECT_TRUE(label.AutoSize());
    EXPECT_EQ(label.Alignment(), taCenter);
    EXPECT_EQ(label.Font().Name(), "Tahoma");
    EXPECT_EQ(label.Font().Height(), -11);
    EXPECT_EQ(label.Font().Color(), clWindowText);

    TPanel& panel = status.Panel1();
    EXPECT_EQ(panel.Align(), alBottom);
    EXPECT_EQ(panel.Height(), 31);
    EXPECT_EQ(panel.Top(), 78 - 31);
    EXPECT_EQ(panel.Width(), 293);
    EXPECT_EQ(panel.BevelOuter(), bvNone);

    TButton& button = status.Button1();
    EXPECT_EQ(button.Parent(), &panel);
    EXPECT_EQ(button.Caption(), "Cancel");
    EXPECT_EQ(button.BoundsRect(), (TRect{109, 4, 184, 29}));
    EXPECT_EQ(button.Font().Name(), "Tahoma");
    EXPECT_EQ(button.TabOrder(), 0);
    EXPECT_FALSE(status.Cancelled);
    EXPECT_FALSE(status.Visible()) << "made hidden";
}

TEST_F(ExportsTest, ThePageCallbackShowsTheStageAndStopsOnceCancelled) {
    TfrmStatus status(nullptr);
    status.Show();
    app->ProcessMessages();
    struct Step {
        int32_t page;
        bool cancelBefore;
        const char* label;
        bool stop;
    };
    const Step steps[] = {
        {0, false, "Formatting", false},    {1, false, "Page Number 1", false},
        {1, false, "Page Number 1", false}, {12, false, "Page Number 12", false},
        {13, true, "Page Number 12", true}, {14, false, "Page Number 12", true},
    };
    for (const Step& s : steps) {
        if (s.cancelBefore) {
            headless->Click(status.Button1());
            app->ProcessMessages();
            EXPECT_TRUE(status.Cancelled);
        }
        const uint32_t paints = status.PaintCount();
        bool stop = false;
        status.PageProgress(nullptr, s.page, stop);
        EXPECT_EQ(status.lblStatus().Caption(), s.label) << "page " << s.page;
        EXPECT_EQ(stop, s.stop) << "page " << s.page;
        EXPECT_GT(status.PaintCount(), paints) << "repainted at once, page " << s.page;
    }
}

TEST_F(ExportsTest, AWindowManagerCloseRequestMeansCancel) {
    TfrmStatus status(nullptr);
    status.Show();
    app->ProcessMessages();
    headless->CloseBox(status);
    app->ProcessMessages();
    EXPECT_TRUE(status.Cancelled);
    EXPECT_TRUE(headless->WindowShown(status)) << "the print goes on to its next page callback";
    bool stop = false;
    status.PageProgress(nullptr, 3, stop);
    EXPECT_TRUE(stop);
}

// --- choosing the printer, and the error boxes ---

TEST_F(ExportsTest, AMissingFileGivesOneErrorBoxAndNoJob) {
    const std::string missing = dir + "/missing.html";
    struct Case {
        std::string argument;
        uint8_t dialog;
        int32_t index;
        int32_t result;
    };
    const Case cases[] = {
        {missing, 0, -1, -1},
        {missing + "#part2", 0, 1, 1},
        {missing + "#a#b", 0, 0, 0},
        // The dialog's choice is the answer, also when the print then fails.
        {missing, 1, -1, 0},
    };
    for (const Case& c : cases) {
        headless->Reset();
        ClearTestPrintJobs();
        bool statusShownBehindBox = false;
        headless->ScriptModal("TMessageForm", [&](TCustomForm&) {
            const auto windows = StatusWindows();
            statusShownBehindBox = windows.size() == 1 && headless->WindowShown(*windows[0]);
            return mrOk;
        });
        EXPECT_EQ(PrintIt(c.argument.c_str(), c.dialog, c.index), c.result) << c.argument;
        EXPECT_EQ(headless->MessageBoxTexts, std::vector<std::string>{"Can't locate file: " + missing})
            << c.argument << ": the name without its \"#\" part";
        EXPECT_TRUE(statusShownBehindBox) << c.argument;
        EXPECT_TRUE(TestPrintJobs().empty()) << c.argument;
        ExpectNothingLeft(c.argument);
    }
}

TEST_F(ExportsTest, PrinterSelectionFailuresAreShownAndReturnTheIndex) {
    const std::string file = WriteFile("a.html", "<p>never read</p>");
    struct Case {
        const char* what;
        std::vector<TTestPrinter> printers;
        int32_t index;
        const char* message;
    };
    TTestPrinter only = MakeTestPrinter("Only", 300, 2550, 3300);
    const Case cases[] = {
        {"an index past the list", {only}, 1, "Printer index out of range"},
        {"a large index", {only}, 2147483647, "Printer index out of range"},
        {"an index below -1", {only}, -2, "Printer index out of range"},
        {"no printer at all, default asked for", {}, -1, "There is no default printer currently selected"},
    };
    for (const Case& c : cases) {
        Install(c.printers);
        headless->Reset();
        bool statusShown = false;
        headless->ScriptModal("TMessageForm", [&](TCustomForm&) {
            for (TfrmStatus* s : StatusWindows()) statusShown |= headless->WindowShown(*s);
            return mrOk;
        });
        EXPECT_EQ(PrintIt(file.c_str(), 0, c.index), c.index) << c.what;
        EXPECT_EQ(headless->MessageBoxTexts, std::vector<std::string>{c.message}) << c.what;
        EXPECT_FALSE(statusShown) << c.what << ": nothing was read, the window was never shown";
        EXPECT_TRUE(TestPrintJobs().empty()) << c.what;
        ExpectNothingLeft(c.what);
    }
}

TEST_F(ExportsTest, APrintDialogThatCannotRunIsReported) {
    Install({});
    const std::string file = WriteFile("a.html", "<p>x</p>");
    EXPECT_EQ(PrintIt(file.c_str(), 1, 4), 4);
    EXPECT_EQ(headless->MessageBoxTexts,
              std::vector<std::string>{"There is no default printer currently selected"});
    ExpectNothingLeft("no printer for the dialog");
}

TEST_F(ExportsTest, ACancelledPrintDialogReturnsMinusOneAndPrintsNothing) {
    const std::string file = WriteFile("a.html", "<p>x</p>");
    for (int32_t index : {-1, 0, 1}) {
        headless->Reset();
        bool sawStatus = false;
        headless->ScriptModal("TPrintDialogForm", [&](TCustomForm&) {
            for (TfrmStatus* s : StatusWindows()) sawStatus |= headless->WindowShown(*s);
            return mrCancel;
        });
        EXPECT_EQ(PrintIt(file.c_str(), 7, index), -1) << "any non-zero byte asks for the dialog";
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the dialog ran";
        EXPECT_FALSE(sawStatus) << "the status window shows only once printing goes ahead";
        EXPECT_TRUE(headless->MessageBoxTexts.empty());
        EXPECT_TRUE(TestPrintJobs().empty());
        ExpectNothingLeft("dialog cancelled");
    }
}

TEST_F(ExportsTest, ThePrinterChosenInTheDialogIsTheAnswer) {
    const std::string missing = dir + "/none.html";
    headless->ScriptModal("TPrintDialogForm", [](TCustomForm& f) {
        static_cast<TPrintDialogForm&>(f).PrinterBox().SetItemIndex(1);
        return mrOk;
    });
    EXPECT_EQ(PrintIt(missing.c_str(), 1, -1), 1);
    EXPECT_EQ(Printer().PrinterIndex(), 1) << "the dialog's printer stays selected";
    Printer().SetPrinterIndex(-1);
}

TEST_F(ExportsTest, ViewItOfAMissingFileShowsTheErrorAndNoPreview) {
    const std::string missing = dir + "/gone.htm";
    headless->ScriptModalOf<TPreviewForm>([](TCustomForm&) { return mrCancel; });
    EXPECT_EQ(ViewIt((missing + "#top").c_str()), 1);
    EXPECT_EQ(headless->MessageBoxTexts, std::vector<std::string>{"Can't locate file: " + missing});
    EXPECT_EQ(headless->PendingScripts(), 1u) << "no preview was shown";
    EXPECT_TRUE(TestPrintJobs().empty());
    ExpectNothingLeft("view of a missing file");
}

// --- nothing is left behind, nothing crosses the boundary ---

TEST_F(ExportsTest, EveryCallFreesItsStatusWindow) {
    const std::string missing = dir + "/missing.html";
    testing::internal::CaptureStderr(); // 600 error boxes
    for (int i = 0; i < 300; ++i) {
        PrintIt(missing.c_str(), 0, -1);
        ViewIt(missing.c_str());
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(headless->MessageBoxTexts.size(), 600u);
    ExpectNothingLeft("after 600 calls");
}

TEST_F(ExportsTest, NoFailureLeavesTheCall) {
    const std::string missing = dir + "/missing.html";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<int32_t()> call;
        int32_t result;
        std::vector<std::string> boxes;
        const char* stderrText;
    };
    THeadlessBackend* h = headless;
    const Case cases[] = {
        {"the print dialog throws something that is no exception class",
         [h] { h->ScriptModal("TPrintDialogForm", [](TCustomForm&) -> TModalResult { throw 42; }); },
         [&] { return PrintIt(missing.c_str(), 1, 1); },
         1,
         {"An unexpected failure occurred"},
         ""},
        {"the error box itself fails",
         [h] {
             h->ScriptModal("TMessageForm",
                            [](TCustomForm&) -> TModalResult { throw std::runtime_error("box broke"); });
         },
         [&] { return PrintIt(missing.c_str(), 0, 0); },
         0,
         {"Can't locate file: " + missing},
         "Can't locate file: "},
        {"the error box of a preview fails with no exception class",
         [h] { h->ScriptModal("TMessageForm", [](TCustomForm&) -> TModalResult { throw 7; }); },
         [&] { return ViewIt(missing.c_str()); },
         1,
         {"Can't locate file: " + missing},
         "Can't locate file: "},
        {"the error box of a preview fails",
         [h] {
             h->ScriptModal("TMessageForm",
                            [](TCustomForm&) -> TModalResult { throw std::runtime_error("box broke"); });
         },
         [&] { return ViewIt(missing.c_str()); },
         1,
         {"Can't locate file: " + missing},
         "Can't locate file: "},
    };
    for (const Case& c : cases) {
        headless->Reset();
        c.arrange();
        testing::internal::CaptureStderr();
        int32_t result = 0;
        try {
            result = c.call();
        } catch (...) {
            ADD_FAILURE() << c.what << ": a failure left the call";
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(headless->MessageBoxTexts, c.boxes) << c.what;
        if (*c.stderrText) {
            EXPECT_NE(err.find(std::string("orvane: ") + c.stderrText), std::string::npos) << c.what << err;
        }
        ExpectNothingLeft(c.what);
    }
}

TEST_F(ExportsTest, AnEmptyOrMissingNameReadsNothing) {
    // Printing itself stands behind the viewer's page loop: here only that
    // no name is read and no box speaks of a file.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        headless->Reset();
        PrintIt(name, 0, -1);
        for (const std::string& text : headless->MessageBoxTexts)
            EXPECT_EQ(text.find("Can't locate file"), std::string::npos) << text;
        ExpectNothingLeft(name ? "empty name" : "null name");
    }
}

} // namespace
} // namespace orvane::test
