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
#include "document/section_list.h"
#include "platform/base/clock.h"
#include "platform/print/print_test_support.h"
#include "platform/print/printer.h"
#include "platform/print/test_printers.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/headless.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/screen.h"
#include "viewer/doc_viewer.h"
#include "viewer/frm_status.h"
#include "viewer/orvane.h"
#include "viewer/preview_form.h"
#include "viewer/print_settings.h"
#include "viewer/prn_status_form.h"

namespace orvane::test {
namespace {

// A headless backend that notes the label of every "Print Status" window
// each time the window's pixels go to the screen.
class StatusLogBackend : public THeadlessBackend {
public:
    // Runs the base class first, so the window has been presented by the time it is noted. A label
    // is added on each presentation and not on each change, so the same caption can stand in
    // Labels twice in a row. Other forms pass through without a note.
    void PresentWindow(TCustomForm& form, const TRect& area) override {
        THeadlessBackend::PresentWindow(form, area);
        if (auto* status = dynamic_cast<TfrmStatus*>(&form)) {
            Labels.push_back(status->lblStatus().Caption());
            // Runs inside the call under test, while the window and what it owns still exist; a
            // test that wants to see the viewer at work has to look here.
            if (OnStatusShown) OnStatusShown(*status);
        }
    }
    std::vector<std::string> Labels;
    // Called after each such note.
    std::function<void(TfrmStatus&)> OnStatusShown;
};

// Documents of one word per page; the PAGE element ends each page.
const char* const FivePages = "<html><head><title>Five</title></head><body><p>Alpha</p><page><p>Bravo</p>"
                              "<page><p>Charlie</p><page><p>Delta</p><page><p>Echo</p></body></html>";
// In the order of the pages in FivePages; ExpectFivePages matches entry i with sheet i, so the two
// must be changed together.
const char* const PageWords[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};

// Flattens a sheet into one searchable string. Each recorded text is followed by a space, so a
// word is found only if it was drawn in one piece. Characters beyond ASCII become '?', which is
// enough for the English words searched for here.
std::string Joined(const TRecordedSheet& sheet) {
    std::string all;
    for (const std::u16string& t : sheet.Texts()) {
        for (char16_t ch : t) all += ch < 128 ? static_cast<char>(ch) : '?';
        all += ' ';
    }
    return all;
}

// Gives each test a headless application, a directory of its own and two printers: index 0 is
// "Letter", the default, and index 1 is "Second". It also records how many forms and components
// exist beforehand, so that a test can show that a call left none behind.
class ExportsTest : public print_test::TestPrinterFixture {
protected:
    void SetUp() override {
        SetUiTextRenderer(CreateBlockTextRenderer());
        // With the virtual clock at a fixed time, nothing here depends on how fast the machine
        // runs.
        SetVirtualClock(true);
        SetVirtualClockTime(100000);
        InitEngineBasics(24);
        app = Application();
        auto backend = std::make_unique<StatusLogBackend>();
        // The plain pointer has to be taken before the move, after which the application owns the
        // backend and the unique_ptr is empty.
        statusLog = backend.get();
        app->SetBackend(std::move(backend));
        headless = &Headless();
        // The application object is shared by all tests in the process, so scripts, queued
        // messages, handlers and the cursor left by an earlier one are cleared here.
        headless->Reset();
        app->ClearQueue();
        app->OnException = nullptr;
        app->OnHint = nullptr;
        Screen()->SetCursor(crDefault);
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the X characters.
        char pattern[] = "/tmp/orvane-exports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Keeps print settings inside the temporary directory, so a test neither reads nor changes
        // those of the user who runs it.
        SetPrintSettingsFileName(dir + "/OrvaneX.ini");
        TTestPrinter letter = MakeTestPrinter("Letter", 300, 2550, 3300, true, 75, 75, 75, 75);
        letter.IsDefault = true;
        Install({letter, MakeTestPrinter("Second", 600, 4961, 7016)});
        // Counted last, when the rest of the set-up can no longer add a form or component.
        formsBefore = app->Forms().size();
        componentsBefore = app->ComponentCount();
    }
    void TearDown() override {
        // Messages still queued are handled while the backend, the printers and the directory
        // exist; what is left after that is dropped.
        app->ProcessMessages();
        app->ClearQueue();
        SetPrintSettingsFileName("");
        // Selects the overload of remove_all that reports through a code, so a directory that
        // cannot be removed does not throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        // Replacing the backend on the next line destroys the object this points to.
        statusLog = nullptr;
        app->SetBackend(std::make_unique<THeadlessBackend>());
        SetVirtualClock(false);
        SetUiTextRenderer(nullptr);
        TestPrinterFixture::TearDown();
    }

    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::string path = dir + "/" + name;
        // The stream is a temporary, destroyed at the end of the statement, so the content is
        // written out and the file closed before the path is returned. Binary mode keeps the bytes
        // as given.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // The "Print Status" windows that exist now.
    std::vector<TfrmStatus*> StatusWindows() const {
        // Searches the application's own list of forms, so it finds windows that are hidden as
        // well; callers that care about visibility ask WindowShown in addition.
        std::vector<TfrmStatus*> found;
        for (TCustomForm* f : app->Forms())
            if (auto* s = dynamic_cast<TfrmStatus*>(f)) found.push_back(s);
        return found;
    }
    // Nothing of a call is left behind: no window, nothing owned by the
    // application object.
    void ExpectNothingLeft(const std::string& what) {
        // The form count would catch a window of another class, the component count anything else
        // given to the application to own, and the modal form a loop that was left without being
        // closed.
        EXPECT_TRUE(StatusWindows().empty()) << what;
        EXPECT_EQ(app->Forms().size(), formsBefore) << what;
        EXPECT_EQ(app->ComponentCount(), componentsBefore) << what;
        EXPECT_EQ(app->ModalForm(), nullptr) << what;
    }

    // The window of the call now running (nullptr when there is none).
    TfrmStatus* TheStatusWindow() const {
        // Two or more windows also give nullptr, so a window left by an earlier call makes the
        // caller's check fail instead of the wrong one being clicked.
        const auto windows = StatusWindows();
        return windows.size() == 1 ? windows[0] : nullptr;
    }
    // Every sheet of a job holds its page's word, in order.
    void ExpectFivePages(const TRecordedJob& job, const std::string& what) {
        // ASSERT in a helper returns from the helper only. It keeps the loop from indexing past
        // the sheets, while the calling test goes on.
        ASSERT_EQ(job.Sheets.size(), 5u) << what;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_NE(Joined(job.Sheets[i]).find(PageWords[i]), std::string::npos)
                << what << ", sheet " << i + 1 << ": " << Joined(job.Sheets[i]);
    }

    TApplication* app = nullptr;
    THeadlessBackend* headless = nullptr;
    // Borrowed from the application, which owns the backend; valid from SetUp until TearDown
    // replaces it.
    StatusLogBackend* statusLog = nullptr;
    std::string dir;
    size_t formsBefore = 0;
    int componentsBefore = 0;
};

// --- the status window ---

TEST_F(ExportsTest, TheStatusWindowAsItIsMade) {
    // Has no owner and lives on the stack, so it goes at the end of the test without the
    // application's help.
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
    // The bounds are relative to the panel. The button is 75 wide and 25 high, and (293 - 75) / 2
    // = 109 puts it in the middle of the panel's width.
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
    // One call of the callback: the page it is given, whether Cancel is clicked first, and the
    // label and stop flag wanted afterwards.
    struct Step {
        int32_t page;
        bool cancelBefore;
        const char* label;
        bool stop;
    };
    // Page 0 stands for the formatting stage. A repeated page number is allowed and changes
    // nothing. Once Cancel has been clicked before page 13 the label stays at 12, and page 14
    // shows that the request to stop lasts.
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
        // Taken before the call so that the comparison below shows a paint made inside
        // PageProgress itself. No messages are processed in between, so a repaint left to the
        // queue would not count.
        const uint32_t paints = status.PaintCount();
        bool stop = false;
        status.PageProgress(nullptr, s.page, stop);
        EXPECT_EQ(status.lblStatus().Caption(), s.label) << "page " << s.page;
        EXPECT_EQ(stop, s.stop) << "page " << s.page;
        EXPECT_GT(status.PaintCount(), paints) << "repainted at once, page " << s.page;
        // What the page repaint left must be what a whole repaint draws
        // (a longer caption before a shorter one leaves nothing behind).
        const TBackingStore& store = status.BackingStore();
        // An empty store would give no pixels and let the comparison below pass without comparing
        // anything.
        ASSERT_GT(store.Width() * store.Height(), 0);
        std::vector<COLORREF> seen;
        for (int32_t y = 0; y < store.Height(); ++y)
            for (int32_t x = 0; x < store.Width(); ++x) seen.push_back(store.GetPixel(x, y));
        status.Repaint();
        size_t differ = 0;
        // i runs on across the rows in the order in which seen was filled, so each pixel is
        // compared with itself. The boolean adds 1 for each that differs.
        for (int32_t y = 0, i = 0; y < store.Height(); ++y)
            for (int32_t x = 0; x < store.Width(); ++x, ++i) differ += store.GetPixel(x, y) != seen[i];
        EXPECT_EQ(differ, 0u) << "pixels a whole repaint changes, page " << s.page;
    }
}

TEST_F(ExportsTest, AWindowManagerCloseRequestMeansCancel) {
    TfrmStatus status(nullptr);
    status.Show();
    app->ProcessMessages();
    // The window shows no close box, but a window manager can still send the request; it must set
    // Cancelled just as the button does and leave the window open.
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
    // Only the name is built; the file is not created, which is what makes each print below fail
    // on opening it.
    const std::string missing = dir + "/missing.html";
    struct Case {
        std::string argument;
        uint8_t dialog;
        int32_t index;
        int32_t result;
    };
    // The name is cut at the first '#', so "#a#b" leaves the same path as "#part2". Without the
    // dialog the index given comes back unchanged, even though nothing was printed. With it, -1
    // goes in and 0, the printer the dialog settled on, comes out.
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
        // The script runs while the box is open, so PrintIt is still on the stack. That is the one
        // moment at which the status window behind the box can be seen, as it is gone when the
        // call returns.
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
    // With one printer installed, 0 and the default -1 are the valid indexes. The rows test the
    // values next to them, 1 and -2, and the largest 32-bit one, where adding to the index would
    // overflow.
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
        // The result alone does not tell success from failure: -1 also comes back from a good
        // print on the default printer and from a cancelled one. The message box and the job list
        // make the difference here.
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
    // The dialog never came to a choice, so the caller's 4 is returned although no such printer
    // exists.
    EXPECT_EQ(PrintIt(file.c_str(), 1, 4), 4);
    EXPECT_EQ(headless->MessageBoxTexts,
              std::vector<std::string>{"There is no default printer currently selected"});
    ExpectNothingLeft("no printer for the dialog");
}

TEST_F(ExportsTest, ACancelledPrintDialogReturnsMinusOneAndPrintsNothing) {
    const std::string file = WriteFile("a.html", "<p>x</p>");
    // Whatever index goes in, -1 must come out; an index passed through would look right for -1
    // but not for 0 and 1.
    for (int32_t index : {-1, 0, 1}) {
        headless->Reset();
        bool sawStatus = false;
        headless->ScriptModal("TPrintDialogForm", [&](TCustomForm&) {
            for (TfrmStatus* s : StatusWindows()) sawStatus |= headless->WindowShown(*s);
            return mrCancel;
        });
        EXPECT_EQ(PrintIt(file.c_str(), 7, index), -1) << "any non-zero byte asks for the dialog";
        // A script is used up when its form runs. This proves that the checks inside it were made
        // and that sawStatus is not false merely because nobody looked.
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the dialog ran";
        EXPECT_FALSE(sawStatus) << "the status window shows only once printing goes ahead";
        EXPECT_TRUE(headless->MessageBoxTexts.empty());
        EXPECT_TRUE(TestPrintJobs().empty());
        ExpectNothingLeft("dialog cancelled");
    }
}

TEST_F(ExportsTest, ThePrinterChosenInTheDialogIsTheAnswer) {
    const std::string missing = dir + "/none.html";
    // The dialog is steered through its real printer box, so the choice travels the same way as a
    // user's would.
    headless->ScriptModal("TPrintDialogForm", [](TCustomForm& f) {
        static_cast<TPrintDialogForm&>(f).PrinterBox().SetItemIndex(1);
        return mrOk;
    });
    EXPECT_EQ(PrintIt(missing.c_str(), 1, -1), 1);
    EXPECT_EQ(Printer().PrinterIndex(), 1) << "the dialog's printer stays selected";
    // The selection outlives the call, so it is set back to the default here.
    Printer().SetPrinterIndex(-1);
}

TEST_F(ExportsTest, ViewItOfAMissingFileShowsTheErrorAndNoPreview) {
    const std::string missing = dir + "/gone.htm";
    // A script that is expected not to run: it stays pending, and the count of 1 below is the
    // proof that no preview opened. Should one open, mrCancel closes it instead of leaving the
    // test waiting.
    headless->ScriptModalOf<TPreviewForm>([](TCustomForm&) { return mrCancel; });
    // ViewIt answers 1 here too, so the failure shows in the message box and not in the result.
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
    // Two calls in each of 300 rounds make the 600 boxes counted below. The window check comes
    // once at the end, where even a single window left by one of them would raise the counts.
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
    // arrange installs the script that throws, call runs the exported function, and boxes lists
    // the messages shown. stderrText is what must appear on the error stream; an empty string
    // leaves that stream unchecked.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<int32_t()> call;
        int32_t result;
        std::vector<std::string> boxes;
        const char* stderrText;
    };
    // A local copy, so that the lambdas can capture the pointer by value; a member cannot be named
    // in a capture list directly.
    THeadlessBackend* h = headless;
    // Both kinds of throw are covered because a handler for std::exception does not catch an int
    // such as 42. In the rows where the error box itself breaks, the message was already noted by
    // the backend, and it must also reach the error stream so that it is not lost.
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
        // The order matters: resetting after arrange would drop the script it has just installed.
        headless->Reset();
        c.arrange();
        testing::internal::CaptureStderr();
        int32_t result = 0;
        try {
            result = c.call();
        } catch (...) {
            // Catching here turns an escaped exception into a failure with the case's name, and
            // lets the loop go on to end the capture of stderr, which must be closed before the
            // next case opens it again.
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

// --- printing ---

TEST_F(ExportsTest, PrintingOnThePrinterGivenByIndex) {
    const std::string file = WriteFile("five.html", FivePages);
    struct Case {
        int32_t index;
        const char* printer;
    };
    // The explicit 0 comes after 1, so it shows that the printer of the call before does not
    // stick. It names the same printer as -1, yet each index comes back as it was given.
    for (const Case c : {Case{-1, "Letter"}, Case{1, "Second"}, Case{0, "Letter"}}) {
        ClearTestPrintJobs();
        statusLog->Labels.clear();
        headless->Reset();
        EXPECT_EQ(PrintIt(file.c_str(), 0, c.index), c.index) << "-1, the default printer, comes back as -1";
        // ASSERT, because the next line takes the first job and an empty list would have none.
        ASSERT_EQ(TestPrintJobs().size(), 1u) << c.printer;
        const TRecordedJob& job = TestPrintJobs()[0];
        EXPECT_EQ(job.Printer, c.printer);
        EXPECT_EQ(job.Title, "Five") << "the document's title names the job";
        EXPECT_TRUE(job.Ended);
        EXPECT_FALSE(job.Aborted);
        ExpectFivePages(job, c.printer);
        // Eight notes for five pages: one for reading, one for formatting, then page 1 twice and
        // pages 2 to 5 once each. The list was cleared at the head of the loop, so it belongs to
        // this call alone.
        EXPECT_EQ(statusLog->Labels, (std::vector<std::string>{
                                         "Reading File...", "Formatting", "Page Number 1", "Page Number 1",
                                         "Page Number 2", "Page Number 3", "Page Number 4", "Page Number 5"}))
            << "a fresh window for every call, shown while the file is read";
        EXPECT_TRUE(headless->MessageBoxTexts.empty());
        ExpectNothingLeft(c.printer);
    }
}

TEST_F(ExportsTest, PrintingOnThePrinterChosenInTheDialog) {
    const std::string file = WriteFile("five.html", FivePages);
    headless->ScriptModal("TPrintDialogForm", [](TCustomForm& f) {
        static_cast<TPrintDialogForm&>(f).PrinterBox().SetItemIndex(1);
        return mrOk;
    });
    // -1 asked for the default printer, but the dialog's choice of 1 is both the printer used and
    // the value returned.
    EXPECT_EQ(PrintIt(file.c_str(), 1, -1), 1);
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    EXPECT_EQ(TestPrintJobs()[0].Printer, "Second");
    ExpectFivePages(TestPrintJobs()[0], "the dialog's printer");
    ExpectNothingLeft("printed after the dialog");
    Printer().SetPrinterIndex(-1);
}

TEST_F(ExportsTest, CancelInTheStatusWindowStopsAfterThePage) {
    const std::string file = WriteFile("five.html", FivePages);
    struct Case {
        const char* how;
        // The pump at which Cancel comes: 1 before the first page, n + 1
        // after page n.
        uint64_t pump;
        bool closeRequest;
        size_t sheets;
        bool aborted;
    };
    // Before the first page there is nothing to keep and the job is aborted. Later the pages
    // already printed stay and the job ends normally: pump 3 comes after page 2 and leaves two
    // sheets, pump 2 leaves one.
    const Case cases[] = {
        {"Cancel before the first page", 1, false, 0, true},
        {"Cancel after page 2", 3, false, 2, false},
        {"a close request after page 1", 2, true, 1, false},
    };
    for (const Case& c : cases) {
        ClearTestPrintJobs();
        headless->Reset();
        // Registered before the call, since PrintIt does not return until the print is over and
        // the click has to come from inside it.
        headless->AtPump(c.pump, [&] {
            TfrmStatus* status = TheStatusWindow();
            // Leaves the lambda only. The print would then run to its end, and the checks on the
            // result and the sheets would fail as well.
            ASSERT_NE(status, nullptr) << c.how;
            if (c.closeRequest)
                headless->CloseBox(*status);
            else
                headless->Click(status->Button1());
        });
        // Printer 1 was asked for, yet the answer is -1: a cancel replaces the index, whereas a
        // failure returns it.
        EXPECT_EQ(PrintIt(file.c_str(), 0, 1), -1) << c.how;
        ASSERT_EQ(TestPrintJobs().size(), 1u) << c.how;
        const TRecordedJob& job = TestPrintJobs()[0];
        EXPECT_EQ(job.Aborted, c.aborted) << c.how;
        EXPECT_EQ(job.Sheets.size(), c.sheets) << c.how;
        EXPECT_TRUE(headless->MessageBoxTexts.empty()) << c.how;
        ExpectNothingLeft(c.how);
    }
}

TEST_F(ExportsTest, AFailureWhilePrintingIsShownAndTheIndexReturned) {
    const std::string file = WriteFile("five.html", FivePages);
    TTestPrinter failing = MakeTestPrinter("Failing", 300, 2550, 3300);
    failing.FailOpen = "Printer selected is not valid";
    // The failing printer is at index 1 with a working one before it, so a print that fell back to
    // index 0 would give a job and no message.
    Install({MakeTestPrinter("Good", 300, 2550, 3300), failing});
    EXPECT_EQ(PrintIt(file.c_str(), 0, 1), 1);
    EXPECT_EQ(headless->MessageBoxTexts, std::vector<std::string>{"Printer selected is not valid"});
    ExpectNothingLeft("failed job");

    // Chosen in the dialog: the dialog's answer stands.
    headless->Reset();
    headless->ScriptModal("TPrintDialogForm", [](TCustomForm& f) {
        static_cast<TPrintDialogForm&>(f).PrinterBox().SetItemIndex(1);
        return mrOk;
    });
    // The index passed is 0, the working printer. The dialog overrides it with 1, and that choice
    // is returned even though opening the printer failed.
    EXPECT_EQ(PrintIt(file.c_str(), 1, 0), 1);
    EXPECT_EQ(headless->MessageBoxTexts, std::vector<std::string>{"Printer selected is not valid"});
    ExpectNothingLeft("failed job after the dialog");
}

TEST_F(ExportsTest, NoNamePrintsNothing) {
    struct Case {
        const char* what;
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {"a null name", nullptr, -1},
        {"an empty name", "", 1},
    };
    for (const Case& c : cases) {
        headless->Reset();
        ClearTestPrintJobs();
        // A name that is null or empty is not an error: unlike a missing file it gives no message,
        // and the index comes back as after a good print.
        EXPECT_EQ(PrintIt(c.name, 0, c.index), c.index) << c.what;
        EXPECT_TRUE(TestPrintJobs().empty()) << c.what << ": no job is started";
        EXPECT_TRUE(headless->MessageBoxTexts.empty()) << c.what;
        ExpectNothingLeft(c.what);
    }
}

TEST_F(ExportsTest, TheAnchorAndTheExtensionDoNotChangeWhatIsPrinted) {
    const std::string five = WriteFile("five.html", FivePages);
    // The anchor names a word that stands on page 3; a print that began there would lack the first
    // sheets and fail the count of five.
    EXPECT_EQ(PrintIt((five + "#Charlie").c_str(), 0, -1), -1);
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    ExpectFivePages(TestPrintJobs()[0], "printed from the start");

    const std::string text = WriteFile("notes.txt", "<b>Bold</b> &amp; plain");
    EXPECT_EQ(PrintIt(text.c_str(), 0, -1), -1);
    // The list of jobs is not cleared between the two prints, so the text file's job is the second
    // one, at index 1.
    ASSERT_EQ(TestPrintJobs().size(), 2u);
    ASSERT_EQ(TestPrintJobs()[1].Sheets.size(), 1u);
    const std::string printed = Joined(TestPrintJobs()[1].Sheets[0]);
    EXPECT_NE(printed.find("Bold"), std::string::npos) << printed;
    // The two searches must find nothing: tags or references left in the output would mean that
    // the .txt file had been printed as plain text.
    EXPECT_EQ(printed.find("<b>"), std::string::npos) << "read as HTML: " << printed;
    EXPECT_EQ(printed.find("&amp;"), std::string::npos) << printed;
    EXPECT_TRUE(headless->MessageBoxTexts.empty());
}

// The print's viewer prints the document it read itself, laid out once for
// the page and never for the screen; a document with a form control, whose
// controls the screen layout sizes, is laid out and printed through a copy.
TEST_F(ExportsTest, ThePrintLaysOutAndPrintsItsOwnDocumentUnlessItHoldsControls) {
    // What the viewer's own document looked like at one showing of the status window. It is copied
    // out at once, because the viewer no longer exists when PrintIt returns.
    struct Seen {
        std::string label;
        bool printing = false;
        int32_t layouts = 0;
        int32_t screenHeight = 0;
    };
    std::vector<Seen> seen;
    statusLog->OnStatusShown = [&seen](TfrmStatus& status) {
        // rfind with position 0 tests the beginning of the caption only. The reading and
        // formatting stages are left out, as the layout for the page is not yet settled there.
        if (status.lblStatus().Caption().rfind("Page Number", 0) != 0) return;
        // The viewer is found among the components that the status window owns, which is also how
        // it comes to be freed together with that window.
        for (int i = 0; i < status.ComponentCount(); ++i)
            if (auto* v = dynamic_cast<TDocViewer*>(status.Components(i)))
                seen.push_back({status.lblStatus().Caption(), v->Document->Printing(),
                                v->Document->CycleNumber, v->DocHeight});
    };
    const std::string five = WriteFile("five.html", FivePages);
    EXPECT_EQ(PrintIt(five.c_str(), 0, -1), -1);
    ASSERT_EQ(TestPrintJobs().size(), 1u);
    ExpectFivePages(TestPrintJobs()[0], "printed in place");
    // Six and not five, because page 1 is shown twice.
    ASSERT_EQ(seen.size(), 6u) << "the viewer is the status window's, seen at every page";
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.printing) << s.label << ": the viewer's own document is the one printed";
        EXPECT_EQ(s.layouts, 1) << s.label << ": laid out once, for the page";
        EXPECT_EQ(s.screenHeight, 0) << s.label << ": never for the screen";
    }

    // The same hook goes on filling this list, so the first print's entries must go before the
    // second starts.
    seen.clear();
    const std::string form =
        WriteFile("form.html", "<html><head><title>Form</title></head><body><form><p>Alpha "
                               "<input type=text value=one></p></form></body></html>");
    EXPECT_EQ(PrintIt(form.c_str(), 0, -1), -1);
    ASSERT_EQ(TestPrintJobs().size(), 2u);
    ASSERT_EQ(TestPrintJobs()[1].Sheets.size(), 1u);
    EXPECT_NE(Joined(TestPrintJobs()[1].Sheets[0]).find("Alpha"), std::string::npos);
    // Without an entry the loop below would pass having checked nothing.
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.printing) << s.label << ": a copy is printed";
        EXPECT_GT(s.screenHeight, 0) << s.label << ": laid out for the screen";
    }
    // The hook refers to the local list, and the backend that holds it lives on after this test
    // body.
    statusLog->OnStatusShown = nullptr;
    ExpectNothingLeft("printed in place");
}

// --- the preview ---

TEST_F(ExportsTest, ViewItShowsEveryPageAndPrintsFromThePreview) {
    const std::string file = WriteFile("five.html", FivePages);
    // Filled from inside the script and checked after ViewIt has returned, when the preview form
    // itself is gone.
    std::string label, enabled;
    bool statusAround = false;
    headless->ScriptModalOf<TPreviewForm>([&](TCustomForm& f) {
        auto& preview = static_cast<TPreviewForm&>(f);
        label = preview.CurPageLabel().Caption();
        for (TControl* c :
             {static_cast<TControl*>(&preview.PrevPageBut()), static_cast<TControl*>(&preview.NextPageBut()),
              static_cast<TControl*>(&preview.FirstPageSpeed()),
              static_cast<TControl*>(&preview.LastPageSpeed()),
              static_cast<TControl*>(&preview.PageNumSpeed())})
            enabled += c->Enabled() ? '1' : '0';
        // Exactly one window, and hidden. Unlike PrintIt, ViewIt makes its status window without
        // putting it on the screen.
        statusAround = StatusWindows().size() == 1 && !headless->WindowShown(*StatusWindows()[0]);
        headless->Click(preview.PrintBut());
        // Left to run: the click prints, then the idle run closes the window.
        return mrNone;
    });
    // Answers the print dialog that the click brings up, without touching its printer box, so the
    // job goes to the default printer, "Letter".
    headless->ScriptModalAnswer("TPrintDialogForm", mrOk);
    EXPECT_EQ(ViewIt(file.c_str()), 1);
    EXPECT_EQ(label, "Page 1 of 5");
    // One digit per button in the order of the list above: previous 0, next 1, first 0, last 1, go
    // to page 1, as fits page 1 of 5.
    EXPECT_EQ(enabled, "01011") << "backwards disabled, forwards and go-to-page enabled";
    EXPECT_TRUE(statusAround) << "the call's status window exists and is never shown";
    EXPECT_EQ(headless->PendingScripts(), 0u) << "the preview ran, and its print dialog";
    ASSERT_EQ(TestPrintJobs().size(), 1u) << "printed from the preview";
    EXPECT_EQ(TestPrintJobs()[0].Printer, "Letter");
    ExpectFivePages(TestPrintJobs()[0], "printed from the preview");
    EXPECT_TRUE(headless->MessageBoxTexts.empty());
    ExpectNothingLeft("preview closed");
}

TEST_F(ExportsTest, ViewItOfNothingShowsPageOneOfZero) {
    // The cast gives both entries the type const char*; with a bare nullptr the element type of
    // the list could not be deduced.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        headless->Reset();
        std::string label, enabled;
        headless->ScriptModalOf<TPreviewForm>([&](TCustomForm& f) {
            auto& preview = static_cast<TPreviewForm&>(f);
            label = preview.CurPageLabel().Caption();
            for (TControl* c : {static_cast<TControl*>(&preview.PrevPageBut()),
                                static_cast<TControl*>(&preview.NextPageBut()),
                                static_cast<TControl*>(&preview.FirstPageSpeed()),
                                static_cast<TControl*>(&preview.LastPageSpeed()),
                                static_cast<TControl*>(&preview.PageNumSpeed())})
                enabled += c->Enabled() ? '1' : '0';
            return mrCancel;
        });
        const std::string what = name ? "an empty name" : "a null name";
        EXPECT_EQ(ViewIt(name), 1) << what;
        // With no document there are no pages, but the preview still opens and its label keeps to
        // page 1. Both directions and go-to-page are then disabled, hence the five zeros.
        EXPECT_EQ(label, "Page 1 of 0") << what;
        EXPECT_EQ(enabled, "00000") << what;
        EXPECT_TRUE(headless->MessageBoxTexts.empty()) << what;
        ExpectNothingLeft(what);
    }
}

TEST_F(ExportsTest, ViewItWithoutAPrinterOrAfterCancelShowsNoPreview) {
    const std::string file = WriteFile("five.html", FivePages);
    // Cancel while the pages are recorded.
    headless->ScriptModalOf<TPreviewForm>([](TCustomForm&) { return mrCancel; });
    // By the third pump the pages are being recorded, and the modal form is the build's own status
    // form, not the "Print Status" window. The script set up just before must then stay unused.
    headless->AtPump(3, [&] {
        auto* status = dynamic_cast<TPrnStatusForm*>(app->ModalForm());
        ASSERT_NE(status, nullptr);
        headless->Click(status->CancelButton());
    });
    EXPECT_EQ(ViewIt(file.c_str()), 1);
    EXPECT_EQ(headless->PendingScripts(), 1u) << "no preview after a cancelled build";
    EXPECT_TRUE(headless->MessageBoxTexts.empty());
    ExpectNothingLeft("cancelled build");

    // Also drops the preview script that the cancelled build left pending. If it stayed, the count
    // of 1 at the end would be 2.
    headless->Reset();
    Install({});
    headless->ScriptModalOf<TPreviewForm>([](TCustomForm&) { return mrCancel; });
    EXPECT_EQ(ViewIt(file.c_str()), 1);
    // The preview words this failure differently from PrintIt, which speaks of the missing default
    // printer.
    EXPECT_EQ(headless->MessageBoxTexts, std::vector<std::string>{"Printer not available"});
    EXPECT_EQ(headless->PendingScripts(), 1u) << "no preview without a printer";
    ExpectNothingLeft("no printer");
}

} // namespace
} // namespace orvane::test
