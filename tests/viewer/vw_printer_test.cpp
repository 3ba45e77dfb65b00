// The print job on test printers: sheets and their calls, titles, aborted
// jobs, failures at the start, in the spooler and in the clean-up, the
// device contexts and the current-printer slot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/print/print_test_support.h"
#include "platform/print/printer_context.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "viewer/vw_printer.h"

namespace orvane {
namespace {

// The message of the EPrinter that f raises, "(none)" when it raises none.
std::string PrinterError(const std::function<void()>& f) {
    // An exception of another type is not caught and fails the calling test, so a wrong type
    // cannot pass for "(none)".
    try {
        f();
    } catch (const EPrinter& e) {
        return e.Message();
    }
    return "(none)";
}

// Tests start with six installed printers, Desk being the default, and an empty current-printer
// slot. Four of them fail at different stages: Gone when a device context is made, Offline when
// the job is opened, Full at its second sheet and Jammed when the finished job is delivered.
class VwPrinterTest : public print_test::TestPrinterFixture {
protected:
    void SetUp() override {
        Headless();
        // Paper of 8.5 x 11 inches at 300 dots per inch. The last four numbers are the unprintable
        // left, top, right and bottom edges, which leave 2490 x 3220 dots to draw on.
        TTestPrinter desk = MakeTestPrinter("Desk", 300, 2550, 3300, true, 30, 40, 30, 40);
        desk.IsDefault = true;
        TTestPrinter other = MakeTestPrinter("Other", 600, 4961, 7016);
        TTestPrinter offline = MakeTestPrinter("Offline", 300, 2550, 3300);
        offline.FailOpen = "The printer is offline";
        TTestPrinter jammed = MakeTestPrinter("Jammed", 300, 2550, 3300);
        jammed.FailDeliver = "Paper jam";
        TTestPrinter full = MakeTestPrinter("Full", 300, 2550, 3300);
        full.FailSheet = "No room for the sheet";
        // In a job on this printer the first NextSheet succeeds and the second, which closes sheet
        // 2, is refused.
        full.FailSheetAt = 2;
        TTestPrinter gone = MakeTestPrinter("Gone", 300, 2550, 3300);
        gone.NoDeviceContext = true;
        Install({desk, other, offline, jammed, full, gone});
        // A printer found here was left behind by an earlier test; stopping at once keeps that
        // mistake from showing up as a puzzling failure further on.
        ASSERT_EQ(ReplaceVwPrinter(nullptr), nullptr);
    }
    void TearDown() override {
        // The returned owner is dropped on the spot, which destroys the printer. Destroying one
        // finishes a job it still runs, so this comes before the base fixture takes the test
        // printers away.
        ReplaceVwPrinter(nullptr);
        TestPrinterFixture::TearDown();
    }
    static void Select(const std::string& name) {
        const int i = Printer().Printers().IndexOf(name);
        // A fatal assertion leaves just this helper: with an unknown name the test is marked as
        // failed but carries on with the printer selected before.
        ASSERT_GE(i, 0) << name;
        Printer().SetPrinterIndex(i);
    }
    // The count check does not stop the test, so at() is there to throw on an empty list where an
    // index would read past its end. The reference points into the recorded jobs; do not hold it
    // across ClearTestPrintJobs or the start of another job.
    static const TRecordedJob& OnlyJob() {
        EXPECT_EQ(TestPrintJobs().size(), 1u);
        return TestPrintJobs().at(0);
    }
};

TEST_F(VwPrinterTest, AJobPrintsItsSheetsWithWhatEachDrew) {
    TvwPrinter p;
    p.Title = "Quarterly report";
    EXPECT_EQ(p.PageNumber(), 0);
    p.StartJob();
    EXPECT_TRUE(p.Printing());
    EXPECT_FALSE(p.Aborted());
    EXPECT_EQ(p.PageNumber(), 1);
    EXPECT_EQ(p.DeviceState(), TvwPrinter::DeviceContext);
    ASSERT_NE(p.DevMode(), nullptr);
    EXPECT_EQ(p.DevMode()->ResolutionX, 300);

    TCanvas& c = p.GetJobCanvas();
    // The canvas draws on the printer's own context. The reference c stays usable across
    // NextSheet, which the second sheet below relies on.
    EXPECT_EQ(&c.Handle(), p.DC());
    c.Font().SetHeight(-50);
    c.TextOut(100, 100, std::u16string(u"first sheet"));
    c.Brush().SetColor(clRed);
    c.FillRect(Rect(100, 200, 400, 300));
    p.NextSheet();
    EXPECT_EQ(p.PageNumber(), 2);
    c.TextOut(100, 100, std::u16string(u"second sheet"));
    // Ending the job closes the sheet in progress, so a single NextSheet makes two sheets.
    p.FinishJob();

    EXPECT_FALSE(p.Printing());
    EXPECT_EQ(p.PageNumber(), 0);
    EXPECT_EQ(p.DevMode(), nullptr);                       // the settings copy is released
    EXPECT_EQ(p.DeviceState(), TvwPrinter::DeviceContext); // the context stays
    const TRecordedJob& job = OnlyJob();
    EXPECT_EQ(job.Printer, "Desk");
    EXPECT_EQ(job.Title, "Quarterly report");
    EXPECT_TRUE(job.Ended);
    EXPECT_FALSE(job.Aborted);
    ASSERT_EQ(job.Sheets.size(), 2u);
    EXPECT_EQ(job.Sheets[0].Texts(), std::vector<std::u16string>{u"first sheet"});
    EXPECT_EQ(job.Sheets[1].Texts(), std::vector<std::u16string>{u"second sheet"});
    bool filled = false;
    // Colour values keep red in the lowest byte, so clRed is recorded as 0x0000FF.
    for (const RecordedCall& call : job.Sheets[0].Calls)
        filled |= call.Op == "FillRect" && call.BrushColor == 0x0000FF;
    EXPECT_TRUE(filled) << "the red rectangle is on the first sheet";
    // The canvas selects its font again on the new sheet.
    ASSERT_FALSE(job.Sheets[1].Calls.empty());
    EXPECT_EQ(job.Sheets[1].Calls.back().Font.Height, -50);
    // A sheet is the printable area.
    EXPECT_EQ(job.Sheets[0].Picture->Width(), 2550 - 60);
    EXPECT_EQ(job.Sheets[0].Picture->Height(), 3300 - 80);
}

TEST_F(VwPrinterTest, TheSpoolerGetsTheTitleCutTo31Characters) {
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    const std::string umlauts = "Übersicht über größere Ämter in Köln"; // 36 characters
    const std::string cjk = "東京都の年次報告書東京都の年次報告書東京都の年次報告書東京都の年次報告書"; // 36
    struct Case {
        const char* what;
        std::string title;
        std::string name;
    };
    // The limit counts characters and not bytes. The name of three-byte characters keeps 31 x 3 =
    // 93 bytes, and a four-byte character in place 31 is kept whole, giving 30 + 4 = 34 bytes. A
    // cut at a fixed byte count would split such characters.
    const Case cases[] = {
        {"empty", "", ""},
        {"short", "Report", "Report"},
        {"exactly 31", forty.substr(0, 31), forty.substr(0, 31)},
        {"40 characters", forty, forty.substr(0, 31)},
        {"two-byte characters", umlauts, "Übersicht über größere Ämter in"},
        {"three-byte characters", cjk, cjk.substr(0, 31 * 3)},
        {"a four-byte character at the cut", forty.substr(0, 30) + "😀😀", forty.substr(0, 30) + "😀"},
        {"malformed bytes count one each", std::string(40, '\xFF'), std::string(31, '\xFF')},
        {"a cut-off sequence is one character", std::string(30, 'a') + "\xE6\x9D" + "xyz",
         std::string(30, 'a') + "\xE6"},
        {"a zero byte ends the name", std::string("ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases) {
        // The title is checked twice, from the function alone and as the spooler received it, so a
        // StartJob that passed the uncut title would be noticed.
        EXPECT_EQ(JobDocumentName(c.title), c.name) << c.what;
        ClearTestPrintJobs();
        TvwPrinter p;
        p.Title = c.title;
        p.StartJob();
        // The title is recorded when the job starts, so the job can be dropped without drawing
        // anything.
        p.AbortJob();
        ASSERT_EQ(TestPrintJobs().size(), 1u) << c.what;
        EXPECT_EQ(TestPrintJobs()[0].Title, c.name) << c.what;
    }
}

TEST_F(VwPrinterTest, AnAbortedJobPrintsNoSheets) {
    TvwPrinter p;
    p.Title = "dropped";
    p.StartJob();
    p.GetJobCanvas().TextOut(10, 10, std::u16string(u"one"));
    p.NextSheet();
    p.GetJobCanvas().TextOut(10, 10, std::u16string(u"two"));
    p.AbortJob();
    EXPECT_FALSE(p.Printing());
    // Aborted() describes a job that is still open, as after a refused sheet; with the job closed
    // it reads false again, and the outcome has to be taken from the record.
    EXPECT_FALSE(p.Aborted());
    EXPECT_EQ(p.PageNumber(), 0);
    EXPECT_EQ(p.DevMode(), nullptr);
    const TRecordedJob& job = OnlyJob();
    EXPECT_TRUE(job.Aborted);
    EXPECT_FALSE(job.Ended);
    // The first sheet was already completed by NextSheet, yet aborting discards it as well.
    EXPECT_TRUE(job.Sheets.empty());

    // The same printer runs the next job.
    p.StartJob();
    p.GetJobCanvas().TextOut(10, 10, std::u16string(u"again"));
    p.FinishJob();
    ASSERT_EQ(TestPrintJobs().size(), 2u);
    EXPECT_TRUE(TestPrintJobs()[1].Ended);
    EXPECT_EQ(TestPrintJobs()[1].Sheets.size(), 1u);
}

TEST_F(VwPrinterTest, JobStateErrors) {
    TvwPrinter p;
    EXPECT_EQ(PrinterError([&] { p.NextSheet(); }), "Printer is not currently printing");
    EXPECT_EQ(PrinterError([&] { p.FinishJob(); }), "Printer is not currently printing");
    EXPECT_EQ(PrinterError([&] { p.AbortJob(); }), "Printer is not currently printing");
    // The argument is the state the caller requires: false asks that no job is running, which
    // holds here, so nothing is raised.
    EXPECT_EQ(PrinterError([&] { p.CheckJobState(false); }), "(none)");
    p.StartJob();
    EXPECT_EQ(PrinterError([&] { p.StartJob(); }), "Printing in progress");
    // Refused because the running job draws on the context that this call would delete.
    EXPECT_EQ(PrinterError([&] { p.SetDeviceState(TvwPrinter::NoContext); }), "Printing in progress");
    EXPECT_TRUE(p.Printing()); // the refused calls left the job alone
    p.FinishJob();
    // Nothing was drawn, but StartJob opens a sheet by itself, so finishing at once still yields
    // one.
    EXPECT_EQ(OnlyJob().Sheets.size(), 1u);
}

// A job that cannot start leaves nothing running and nothing open; a
// printer that could not switch contexts keeps no handle of the context it
// deleted.
TEST_F(VwPrinterTest, AJobThatCannotStartLeavesNothingBehind) {
    struct Case {
        const char* printer;
        std::string message;
    };
    const Case cases[] = {
        {"Gone", "Printer selected is not valid"},
        {"Offline", "The printer is offline"},
    };
    for (const Case& c : cases) {
        Select(c.printer);
        ClearTestPrintJobs();
        TvwPrinter p;
        // An information context first, as the page loop measures before
        // it starts.
        EXPECT_EQ(p.GetPrintableWidth(), 2550);
        // Fetched before the failing start, so that the same canvas can be asked afterwards
        // whether it let go of its handle. If it had not, it would refer to a deleted context.
        TPrinterCanvas& canvas = p.GetJobCanvas();
        EXPECT_EQ(p.DeviceState(), TvwPrinter::InformationContext);
        EXPECT_EQ(PrinterError([&] { p.StartJob(); }), c.message) << c.printer;
        EXPECT_FALSE(p.Printing()) << c.printer;
        EXPECT_EQ(p.PageNumber(), 0) << c.printer;
        EXPECT_TRUE(TestPrintJobs().empty()) << c.printer;
        // Gone fails in the switch itself, with the information context already deleted and no
        // device context to replace it, so neither printer nor canvas may hold a handle. Offline
        // fails later, on opening the job, and its context is not checked.
        if (c.message == "Printer selected is not valid") {
            EXPECT_EQ(p.DC(), nullptr);
            EXPECT_EQ(p.DeviceState(), TvwPrinter::NoContext);
            EXPECT_FALSE(canvas.HandleAllocated());
        }
        // Asking again makes a fresh information context.
        EXPECT_EQ(p.GetPrintableHeight(), 3300);
        EXPECT_NE(p.DC(), nullptr);
        EXPECT_TRUE(p.GetJobCanvas().HandleAllocated());
    }
}

// The clean-up of a job that failed to start reports the failure, not a
// job state error of its own, and puts the previous printer back.
TEST_F(VwPrinterTest, AFailedStartReachesTheCallerAndThePreviousPrinterIsBack) {
    for (const char* printer : {"Gone", "Offline"}) {
        Select(printer);
        auto before = std::make_unique<TvwPrinter>();
        // Kept to recognise the object later; ownership moves into the slot on the next line.
        TvwPrinter* previous = before.get();
        ReplaceVwPrinter(std::move(before));
        std::string reached;
        {
            TvwPrintJob job;
            EXPECT_EQ(&CurrentVwPrinter(), &job.Printer());
            std::exception_ptr failure;
            // Follows the pattern of a caller that prints: catch the failure, hold it, and hand it
            // to End, which does the clean-up and raises it again.
            try {
                job.Printer().StartJob();
            } catch (...) {
                failure = std::current_exception();
            }
            ASSERT_TRUE(failure);
            // What a clean-up that aborts without looking would meet.
            EXPECT_EQ(PrinterError([&] { job.Printer().AbortJob(); }), "Printer is not currently printing");
            reached = PrinterError([&] { job.End(false, failure); });
        }
        EXPECT_EQ(reached, std::string(printer) == "Gone" ? "Printer selected is not valid"
                                                          : "The printer is offline");
        // Checked after the scope is left, when the slot must hold the very object it held before
        // and not a new one.
        EXPECT_EQ(&CurrentVwPrinter(), previous) << printer;
        EXPECT_TRUE(TestPrintJobs().empty());
    }
}

TEST_F(VwPrinterTest, TheJobScopeEndsTheJobAndRestoresTheSlot) {
    struct Case {
        const char* what;
        bool callEnd;
        bool keepSheets;
        size_t sheets;
        bool ended;
    };
    // With keepSheets the job is finished and has two sheets, one closed by NextSheet and one by
    // the end; without it the job is aborted and has none. The last row does not reach End, so
    // leaving the scope has to abort the job.
    const Case cases[] = {
        {"pages of the range printed", true, true, 2, true},
        {"no page of the range printed", true, false, 0, false},
        {"left by a failure before End", false, false, 0, false},
    };
    for (const Case& c : cases) {
        ClearTestPrintJobs();
        ReplaceVwPrinter(nullptr);
        try {
            // Declared inside the try block so that an exception destroys it before the handler
            // runs; the checks below then see the job already ended and the slot restored.
            TvwPrintJob job;
            job.Printer().Title = c.what;
            job.Printer().StartJob();
            job.Printer().GetJobCanvas().TextOut(0, 0, std::u16string(u"a"));
            job.Printer().NextSheet();
            job.Printer().GetJobCanvas().TextOut(0, 0, std::u16string(u"b"));
            if (!c.callEnd) throw EParseError("painting failed");
            job.End(c.keepSheets);
            EXPECT_FALSE(job.Printer().Printing()) << c.what;
            job.End(c.keepSheets); // a second End finds nothing to end
        } catch (const EParseError&) {
            EXPECT_FALSE(c.callEnd);
        }
        const TRecordedJob& job = OnlyJob();
        EXPECT_EQ(job.Sheets.size(), c.sheets) << c.what;
        EXPECT_EQ(job.Ended, c.ended) << c.what;
        EXPECT_EQ(job.Aborted, !c.ended) << c.what;
        // The slot was empty before the job and is again.
        EXPECT_EQ(ReplaceVwPrinter(nullptr), nullptr) << c.what;
    }
}

TEST_F(VwPrinterTest, SpoolerFailuresAreReported) {
    // Delivering the job fails.
    Select("Jammed");
    {
        TvwPrinter p;
        p.StartJob();
        p.GetJobCanvas().TextOut(0, 0, std::u16string(u"x"));
        EXPECT_EQ(PrinterError([&] { p.FinishJob(); }), "Paper jam");
        // Although FinishJob raised, the job is closed and its settings copy released, so the
        // caller needs no AbortJob after a failed delivery.
        EXPECT_FALSE(p.Printing());
        EXPECT_EQ(p.DevMode(), nullptr);
        EXPECT_TRUE(OnlyJob().Aborted);
        EXPECT_TRUE(OnlyJob().Sheets.empty());
    }
    // The same through the job scope, alone and after an earlier failure,
    // which is the one that reaches the caller.
    for (bool earlier : {false, true}) {
        ClearTestPrintJobs();
        TvwPrintJob job;
        job.Printer().StartJob();
        std::exception_ptr failure;
        // Makes the exception without throwing it. End has to raise this one, because it is the
        // cause, while the jam would merely hide it.
        if (earlier) failure = std::make_exception_ptr(EPrinter("Out of Resources"));
        EXPECT_EQ(PrinterError([&] { job.End(true, failure); }), earlier ? "Out of Resources" : "Paper jam");
        EXPECT_FALSE(job.Printer().Printing());
    }

    // A sheet is refused: the job is gone, NextSheet says why, and ending
    // the job afterwards raises nothing more.
    Select("Full");
    ClearTestPrintJobs();
    TvwPrinter p;
    p.StartJob();
    p.GetJobCanvas().TextOut(0, 0, std::u16string(u"one"));
    p.NextSheet();
    p.GetJobCanvas().TextOut(0, 0, std::u16string(u"two"));
    EXPECT_EQ(PrinterError([&] { p.NextSheet(); }), "No room for the sheet");
    // The spooler has dropped the job but the printer still counts as printing until the caller
    // ends it. A page loop can therefore look at Aborted() and still reach its usual FinishJob,
    // which then just closes up.
    EXPECT_TRUE(p.Printing());
    EXPECT_TRUE(p.Aborted());
    p.NextSheet(); // nothing left to do
    EXPECT_EQ(PrinterError([&] { p.FinishJob(); }), "(none)");
    EXPECT_FALSE(p.Printing());
    EXPECT_TRUE(OnlyJob().Aborted);
    EXPECT_TRUE(OnlyJob().Sheets.empty());
}

TEST_F(VwPrinterTest, PrintableSizeAndContexts) {
    TvwPrinter p;
    // No context exists until something asks for one; the size queries below create the
    // information context.
    EXPECT_EQ(p.DeviceState(), TvwPrinter::NoContext);
    EXPECT_EQ(p.GetPrintableWidth(), 2550 - 60);
    EXPECT_EQ(p.GetPrintableHeight(), 3300 - 80);
    EXPECT_EQ(p.DeviceState(), TvwPrinter::InformationContext);
    EXPECT_EQ(p.DC()->GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(p.DC()->GetDeviceCaps(PHYSICALOFFSETX), 30);
    // Measuring before the job happens on the information context; the
    // job's canvas then draws on the device context.
    TCanvas& canvas = p.GetJobCanvas();
    EXPECT_GT(canvas.TextWidth(std::u16string(u"abc")), 0);
    p.StartJob();
    TDeviceContext* dc = p.DC();
    // The canvas object taken before the start is the same one, now moved to the device context,
    // so references to it survive the switch.
    EXPECT_EQ(&canvas.Handle(), dc);
    // Asking for the size during the job keeps the device context.
    EXPECT_EQ(p.GetPrintableWidth(), 2550 - 60);
    // Were the query to switch back to an information context, the canvas would lose the sheet it
    // is drawing on.
    EXPECT_EQ(p.DC(), dc);
    EXPECT_EQ(p.DeviceState(), TvwPrinter::DeviceContext);
    p.FinishJob();
    // Allowed now that the job is over. Finishing left the device context in place, so it takes
    // this call to release it and the canvas handle.
    p.SetDeviceState(TvwPrinter::NoContext);
    EXPECT_EQ(p.DC(), nullptr);
    EXPECT_FALSE(canvas.HandleAllocated());

    // Turned paper and margins that leave no room.
    struct Case {
        const char* what;
        TTestPrinter printer;
        TPrinterOrientation orientation;
        int32_t width, height;
    };
    // Landscape turns the edges along with the paper: the width is 3300 - 40 - 60 = 3200 and the
    // height 2550 - 30 - 50 = 2470. The four edges differ so that a mix-up changes the result. In
    // the second row 2550 - 4000 and 3300 - 4000 are negative, and both sizes come out as 1.
    const Case cases[] = {
        {"landscape", MakeTestPrinter("L", 300, 2550, 3300, true, 30, 40, 50, 60),
         TPrinterOrientation::poLandscape, 3300 - 100, 2550 - 80},
        {"margins wider than the paper", MakeTestPrinter("M", 300, 2550, 3300, true, 2000, 2000, 2000, 2000),
         TPrinterOrientation::poPortrait, 1, 1},
    };
    for (const Case& c : cases) {
        // Copied because the rows are const, and made the default so that the new TvwPrinter below
        // measures it.
        TTestPrinter printer = c.printer;
        printer.IsDefault = true;
        printer.Settings.Orientation = c.orientation;
        Install({printer});
        TvwPrinter q;
        EXPECT_EQ(q.GetPrintableWidth(), c.width) << c.what;
        EXPECT_EQ(q.GetPrintableHeight(), c.height) << c.what;
    }
}

TEST_F(VwPrinterTest, ASecondJobGoesToThePrinterSelectedThen) {
    TvwPrinter p;
    p.StartJob();
    p.FinishJob();
    // The printer object still holds the device context of its first job, on Desk. StartJob must
    // not reuse it, which the 600 dots per inch below confirm.
    Select("Other");
    // Set on the shared Printer(), not on p; the job takes its copy of the settings when it
    // starts, so the change has to come before StartJob.
    Printer().SetCopies(3);
    p.StartJob();
    ASSERT_NE(p.DevMode(), nullptr);
    EXPECT_EQ(p.DevMode()->Copies, 3);
    EXPECT_EQ(p.DC()->GetDeviceCaps(LOGPIXELSX), 600);
    p.FinishJob();
    ASSERT_EQ(TestPrintJobs().size(), 2u);
    EXPECT_EQ(TestPrintJobs()[0].Printer, "Desk");
    EXPECT_EQ(TestPrintJobs()[1].Printer, "Other");
    EXPECT_EQ(TestPrintJobs()[1].Settings.Copies, 3);
}

TEST_F(VwPrinterTest, DestroyingAPrinterFinishesItsJob) {
    {
        // Left without FinishJob or AbortJob. The destructor finishes the job and keeps the sheet,
        // unlike the TvwPrintJob scope, which aborts a job left running.
        TvwPrinter p;
        p.StartJob();
        p.GetJobCanvas().TextOut(0, 0, std::u16string(u"kept"));
    }
    EXPECT_TRUE(OnlyJob().Ended);
    ASSERT_EQ(OnlyJob().Sheets.size(), 1u);
    EXPECT_EQ(OnlyJob().Sheets[0].Texts(), std::vector<std::u16string>{u"kept"});
}

TEST_F(VwPrinterTest, TheSlotAndTheAbortProcedure) {
    // An empty slot is filled on demand.
    TvwPrinter& made = CurrentVwPrinter();
    EXPECT_EQ(&CurrentVwPrinter(), &made);
    // Keeping the returned owner holds the object alive, so the address comparison below is
    // meaningful, and leaves the slot empty for the next check.
    std::unique_ptr<TvwPrinter> taken = ReplaceVwPrinter(nullptr);
    EXPECT_EQ(taken.get(), &made);
    EXPECT_TRUE(PrintAbortProc(nullptr, 0)); // nothing in the slot: go on

    // The abort procedure pumps the messages while the spooler works and
    // lets a running job go on.
    TvwPrintJob job;
    TApplication* app = Application();
    job.Printer().StartJob();
    EXPECT_TRUE(PrintAbortProc(job.Printer().DC(), 0));
    // Read right before the call, so the increase can come from NextSheet alone; the count before
    // End is taken afresh for the same reason.
    const uint64_t before = app->PumpCount();
    job.Printer().NextSheet();
    EXPECT_GT(app->PumpCount(), before);
    const uint64_t beforeEnd = app->PumpCount();
    job.End(true);
    EXPECT_GT(app->PumpCount(), beforeEnd);
    // One sheet from StartJob and one from NextSheet, both blank: pumping messages in between
    // neither dropped nor added any.
    EXPECT_EQ(OnlyJob().Sheets.size(), 2u);
}

} // namespace
} // namespace orvane
