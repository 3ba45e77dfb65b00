// The host program's command line and what it hands the library: a table of
// command lines with the call each makes (or the reason it makes none), and
// the exit statuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_command.h"

namespace orvane::test {
namespace {

// What the fake library was called with.
struct Calls {
    // One entry per call, written in the same text form as the expected calls in the test table,
    // so a whole run can be compared as strings.
    std::vector<std::string> log;
    // The value FakePrintIt returns. It stays 0 unless a test sets it before the run.
    int32_t printAnswer = 0;
};
// The entry points are plain function pointers and carry no context, so the fakes reach the
// running test's record through this. It is valid only between SetUp and TearDown.
Calls* g_calls = nullptr;

int32_t FakePrintIt(const char* fileName, uint8_t showDialog, int32_t printerIndex) noexcept {
    // std::to_string takes the uint8_t flag as an int, so it is logged as the digit 0 or 1 and not
    // as a raw character.
    g_calls->log.push_back("PrintIt(" + std::string(fileName) + ", " + std::to_string(showDialog) + ", " +
                           std::to_string(printerIndex) + ")");
    return g_calls->printAnswer;
}
int32_t FakeViewIt(const char* fileName) noexcept {
    g_calls->log.push_back("ViewIt(" + std::string(fileName) + ")");
    return 1;
}

class HostCommandTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    // Runs one command line, given without the program's name. Both streams are emptied first, so
    // they hold the output of the last run only; calls.log is left alone and keeps growing until a
    // test clears it.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunHost(args, THostEntryPoints{&FakePrintIt, &FakeViewIt}, out, err);
    }
    Calls calls;
    std::ostringstream out, err;
};

TEST_F(HostCommandTest, CommandLinesAndTheCallsTheyMake) {
    struct Case {
        std::vector<std::string> args;
        // The call made, or the reason given for none.
        std::string call;
        // An empty reason marks a row that must succeed; otherwise this is the message between
        // "orvane: " and the line end.
        std::string reason;
    };
    // Without --printer the index handed over is -1. The index must fit an int32_t: 2147483647 is
    // passed on, 2147483648 is refused. After "--" even "--dialog" is a file name.
    const Case cases[] = {
        {{"print", "a.html"}, "PrintIt(a.html, 0, -1)", ""},
        {{"print", "a.html", "--dialog"}, "PrintIt(a.html, 1, -1)", ""},
        {{"print", "--printer", "2", "a.html"}, "PrintIt(a.html, 0, 2)", ""},
        {{"print", "a.html", "--printer=0", "--dialog"}, "PrintIt(a.html, 1, 0)", ""},
        {{"print", "a.html", "--printer", "-1"}, "PrintIt(a.html, 0, -1)", ""},
        {{"print", "a.html", "--printer", "2147483647"}, "PrintIt(a.html, 0, 2147483647)", ""},
        {{"print", "a.html#sec", "--printer", "-2147483648"}, "PrintIt(a.html#sec, 0, -2147483648)", ""},
        {{"print", "--", "--dialog"}, "PrintIt(--dialog, 0, -1)", ""},
        {{"print", "-"}, "PrintIt(-, 0, -1)", ""},
        {{"print", "a b.html"}, "PrintIt(a b.html, 0, -1)", ""},
        {{"view", "a.html"}, "ViewIt(a.html)", ""},
        {{"view", "--", "-x.html"}, "ViewIt(-x.html)", ""},
        {{}, "", "no command given"},
        {{"show", "a.html"}, "", "unknown command \"show\""},
        {{"print"}, "", "print needs a file"},
        {{"view"}, "", "view needs a file"},
        {{"print", "a.html", "b.html"}, "", "print takes one file"},
        {{"print", "a.html", "--printer"}, "", "--printer needs a printer index"},
        {{"print", "a.html", "--printer", "two"}, "", "\"two\" is no printer index"},
        {{"print", "a.html", "--printer", "2147483648"}, "", "\"2147483648\" is no printer index"},
        {{"print", "a.html", "--printer", "3x"}, "", "\"3x\" is no printer index"},
        {{"print", "a.html", "--printer="}, "", "\"\" is no printer index"},
        {{"print", "a.html", "--copies", "2"}, "", "unknown option \"--copies\" for print"},
        {{"view", "a.html", "--dialog"}, "", "unknown option \"--dialog\" for view"},
        {{"view", "a.html", "--printer", "1"}, "", "unknown option \"--printer\" for view"},
    };
    for (const Case& c : cases) {
        // Run does not clear the log, so without this the second row would be compared with two
        // calls.
        calls.log.clear();
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        const int status = Run(c.args);
        if (c.reason.empty()) {
            EXPECT_EQ(status, HostDone) << line;
            // Comparing the whole vector also fails a row that makes its call twice.
            EXPECT_EQ(calls.log, std::vector<std::string>{c.call}) << line;
            EXPECT_EQ(err.str(), "") << line;
        } else {
            EXPECT_EQ(status, HostUsage) << line;
            EXPECT_TRUE(calls.log.empty()) << line;
            // For {"print"} this is "orvane: print needs a file", a line end, then the full usage
            // text.
            EXPECT_EQ(err.str(), "orvane: " + c.reason + "\n" + HostUsageText()) << line;
        }
    }
}

TEST_F(HostCommandTest, HelpGoesToStandardOutput) {
    for (const char* h : {"-h", "--help", "help"}) {
        EXPECT_EQ(Run({h}), HostDone);
        EXPECT_EQ(out.str(), HostUsageText());
        EXPECT_EQ(err.str(), "");
    }
    // The log is never cleared in the loop, so one check covers all three spellings.
    EXPECT_TRUE(calls.log.empty());
}

// An answer of -1 counts as a cancel when the dialog was asked for or printer 2 was named, since a
// finished print there answers with a real index such as 3 or 2.
TEST_F(HostCommandTest, ACancelIsReportedWhenTheAnswerCanOnlyMeanOne) {
    struct Case {
        std::vector<std::string> args;
        int32_t answer;
        int status;
    };
    const Case cases[] = {
        {{"print", "a.html", "--dialog"}, -1, HostCancelled},
        {{"print", "a.html", "--dialog"}, 3, HostDone},
        {{"print", "a.html", "--printer", "2"}, -1, HostCancelled},
        {{"print", "a.html", "--printer", "2"}, 2, HostDone},
        // The default printer answers -1 whether it printed or not.
        {{"print", "a.html"}, -1, HostDone},
    };
    for (const Case& c : cases) {
        // Set before Run, because the fake reads it during the call.
        calls.printAnswer = c.answer;
        EXPECT_EQ(Run(c.args), c.status) << c.args.size() << " " << c.answer;
    }
}

} // namespace
} // namespace orvane::test
