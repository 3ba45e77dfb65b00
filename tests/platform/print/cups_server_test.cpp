// The CUPS printers against a real scheduler: a private cupsd that the
// suite starts once (cups_test_server.h), reached through CUPS_SERVER. The
// tests skip, saying why, when that server cannot run here; they never
// reach the machine's own print server.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "cups_test_server.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/print/cups_printer.h"
#include "platform/print/printer_context.h"
#include "print_test_support.h"

namespace orvane {
namespace {

using print_test::CupsTestServer;
using print_test::HaveTool;
using print_test::RunTool;
using print_test::ScopedEnv;
using print_test::ScratchFolder;
using print_test::ServerJob;

constexpr const char* RawQueue = CupsTestServer::RawQueue;
constexpr const char* PdfQueue = CupsTestServer::PdfQueue;

// How long a job may take to go through the server on a busy machine.
constexpr double JobSeconds = 30;

std::string InfoField(const std::string& info, const std::string& label) {
    const size_t at = info.find(label + ":");
    if (at == std::string::npos) return "";
    const size_t begin = info.find_first_not_of(' ', at + label.size() + 1);
    const size_t end = info.find('\n', at);
    if (begin == std::string::npos || begin > end) return "";
    return info.substr(begin, end - begin);
}

using Dc = std::unique_ptr<TDeviceContext, bool (*)(TDeviceContext*)>;

class CupsServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(print_test::kNoCups);
        server_ = new CupsTestServer;
        bool started = false;
        try {
            started = server_->Start(&why_);
        } catch (const std::exception& e) {
            why_ = e.what();
        }
        if (!started) {
            delete server_;
            server_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!server_) GTEST_SKIP() << "no private CUPS server: " << why_;
        RemoveTestPrinters();
        noCups_.emplace("ORVANE_NO_CUPS", nullptr);
        serverEnv_.emplace("CUPS_SERVER", server_->Address().c_str());
        // Nor the machine's client settings: its folder is the server's.
        rootEnv_.emplace("CUPS_SERVERROOT", server_->ConfigFolder().c_str());
        // Listing would also browse the network for printers through the
        // machine's bus; without one it keeps to the server.
        busEnv_.emplace("DBUS_SYSTEM_BUS_ADDRESS", server_->NoBusAddress().c_str());
        cupsSetServer(nullptr);
        // Whatever happens below talks to the private server only.
        ASSERT_EQ(std::string(cupsServer()), "127.0.0.1");
        ASSERT_EQ(ippPort(), server_->Port());
        waits_ = CurrentCupsWaits();
        Printer().Refresh();
    }

    void TearDown() override {
        if (!server_) return;
        server_->Thaw();
        Printer().Refresh();
        SetCupsWaits(waits_);
        busEnv_.reset();
        rootEnv_.reset();
        serverEnv_.reset();
        noCups_.reset();
        cupsSetServer(nullptr);
    }

    static void Select(const char* queue) {
        const int i = Printer().Printers().IndexOf(queue);
        ASSERT_GE(i, 0) << queue;
        Printer().SetPrinterIndex(i);
    }

    static Dc Open(const char* queue) { return Dc(CreateDCA("CUPS", queue, "", nullptr), &DeleteDC); }

    static int Start(TDeviceContext* dc, const std::string& title) {
        DOCINFOA di;
        di.lpszDocName = title.c_str();
        return StartDocA(dc, &di);
    }

    static void Words(TCanvas& canvas, const std::u16string& text) {
        canvas.Font().SetName("Arial");
        canvas.Font().SetHeight(-100);
        canvas.TextOut(300, 300, text);
    }

    // A page of text on a context.
    static void TextPage(TDeviceContext* dc, const std::u16string& text) {
        ASSERT_GT(StartPage(dc), 0);
        TCanvas canvas(dc);
        Words(canvas, text);
        ASSERT_GT(EndPage(dc), 0);
    }

    // A page of about a megabyte: noise does not compress.
    static void HeavyPage(TDeviceContext* dc, uint32_t seed) {
        ASSERT_GT(StartPage(dc), 0);
        TBitmap noise(600, 600, pf24bit);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 600; ++x) {
                seed = seed * 1664525u + 1013904223u;
                noise.SetPixel(x, y, RGB(seed >> 24, seed >> 16, seed >> 8));
            }
        TCanvas canvas(dc);
        canvas.StretchDraw(Rect(300, 300, 2700, 2700), noise);
        ASSERT_GT(EndPage(dc), 0);
    }

    // The pages of a PDF: their number, the first one's size in points and
    // the text of each.
    struct PdfPages {
        int Count = 0;
        double Width = 0, Height = 0;
        std::vector<std::string> Texts;
    };
    static std::optional<PdfPages> ReadPdf(const std::string& bytes) {
        if (!HaveTool("pdfinfo") || !HaveTool("pdftotext")) return std::nullopt;
        static ScratchFolder scratch;
        const std::string file = scratch.Path() + "/job.pdf";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        bool ok = false;
        const std::string info = RunTool({"pdfinfo", file}, &ok);
        if (!ok) return std::nullopt;
        PdfPages p;
        p.Count = std::atoi(InfoField(info, "Pages").c_str());
        std::sscanf(InfoField(info, "Page size").c_str(), "%lf x %lf", &p.Width, &p.Height);
        for (int page = 1; page <= p.Count; ++page)
            p.Texts.push_back(
                RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file, "-"}));
        return p;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static CupsTestServer* server_;
    static std::string why_;
    std::optional<ScopedEnv> noCups_, serverEnv_, rootEnv_, busEnv_;
    CupsWaits waits_;
};

CupsTestServer* CupsServerTest::server_ = nullptr;
std::string CupsServerTest::why_;

TEST_F(CupsServerTest, TheServersQueuesAreListedWithItsDefaultSelected) {
    const TStringList& names = Printer().Printers();
    std::vector<std::string> got;
    for (int i = 0; i < names.Count(); ++i) got.push_back(names[i]);
    EXPECT_EQ(got, (std::vector<std::string>{"orvane-closed", "orvane-pdf", "orvane-raw", "PDF file"}));
    EXPECT_EQ(Printer().PrinterIndex(), 2) << "the server's default queue";
    const auto raw = Printer().FindDestination(RawQueue);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->Driver(), "CUPS");
    EXPECT_EQ(raw->Port(), "socket://127.0.0.1:" + std::to_string(server_->Capture().Port()));
}

TEST_F(CupsServerTest, PageMetricsComeFromEachQueue) {
    struct Case {
        const char* queue;
        std::string paper;
        int32_t width, height, left, top, right, bottom;
    };
    const Case cases[] = {
        // The PPD's Letter with its unprintable edges, at 600 dpi.
        {PdfQueue, "na_letter_8.5x11in", 5100, 6600, 150, 300, 150, 300},
        // A raw queue knows no media: A4 without edges.
        {RawQueue, "A4", 4961, 7016, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        ASSERT_NO_FATAL_FAILURE(Select(c.queue));
        const TPrinterSettings& s = Printer().Settings();
        EXPECT_EQ(s.PaperName, c.paper);
        EXPECT_EQ(s.ResolutionX, 600);
        EXPECT_EQ(s.ResolutionY, 600);
        EXPECT_EQ(s.PaperWidth, c.width);
        EXPECT_EQ(s.PaperHeight, c.height);
        EXPECT_EQ(s.MarginLeft, c.left);
        EXPECT_EQ(s.MarginTop, c.top);
        EXPECT_EQ(s.MarginRight, c.right);
        EXPECT_EQ(s.MarginBottom, c.bottom);
        // Both print in colour: the raw queue advertises no colour modes,
        // which says nothing against colour.
        EXPECT_TRUE(s.Color);
        EXPECT_EQ(Printer().PageWidth(), c.width - c.left - c.right);
        EXPECT_EQ(Printer().PageHeight(), c.height - c.top - c.bottom);
        EXPECT_EQ(Printer().Handle().GetDeviceCaps(BITSPIXEL), 24);
    }
}

TEST_F(CupsServerTest, AThreePageJobReachesThePrinterWholeAndInOrder) {
    ASSERT_NO_FATAL_FAILURE(Select(RawQueue));
    const size_t before = server_->Capture().Jobs().size();
    Printer().SetTitle("Quarterly report");
    Printer().BeginDoc();
    const std::u16string words[] = {u"Alpha page", u"Bravo page", u"Charlie page"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) Printer().NewPage();
        Words(Printer().Canvas(), words[i]);
    }
    Printer().EndDoc();
    EXPECT_FALSE(Printer().Aborted());

    ASSERT_TRUE(server_->Capture().WaitForJobs(before + 1, JobSeconds)) << server_->LogTail();
    const std::optional<ServerJob> job = server_->WaitForJobEnd(RawQueue, "Quarterly report", JobSeconds);
    ASSERT_TRUE(job) << "the job name is the title";
    EXPECT_EQ(job->State, IPP_JSTATE_COMPLETED) << server_->LogTail();
    const std::optional<PdfPages> pdf = ReadPdf(server_->Capture().Jobs()[before]);
    if (!pdf) GTEST_SKIP() << "poppler-utils are not installed";
    ASSERT_EQ(pdf->Count, 3);
    EXPECT_NEAR(pdf->Width, 595.3, 0.2); // A4
    EXPECT_NEAR(pdf->Height, 841.9, 0.2);
    const char* first[] = {"Alpha", "Bravo", "Charlie"};
    for (int page = 0; page < 3; ++page)
        for (int w = 0; w < 3; ++w)
            EXPECT_EQ(pdf->Texts[page].find(first[w]) != std::string::npos, w == page)
                << "page " << page + 1 << ": " << pdf->Texts[page];
}

TEST_F(CupsServerTest, TheGenericPdfQueueWritesLetterPages) {
    ASSERT_NO_FATAL_FAILURE(Select(PdfQueue));
    Printer().SetTitle("Letter pages");
    Printer().BeginDoc();
    Words(Printer().Canvas(), u"Delta page");
    Printer().NewPage();
    Words(Printer().Canvas(), u"Echo page");
    Printer().EndDoc();
    const std::optional<ServerJob> job = server_->WaitForJobEnd(PdfQueue, "Letter pages", JobSeconds);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->State, IPP_JSTATE_COMPLETED) << server_->LogTail();
    const std::optional<PdfPages> pdf = ReadPdf(ReadFile(server_->PdfOutput()));
    if (!pdf) GTEST_SKIP() << "poppler-utils are not installed";
    ASSERT_EQ(pdf->Count, 2);
    EXPECT_NEAR(pdf->Width, 612, 0.2); // Letter
    EXPECT_NEAR(pdf->Height, 792, 0.2);
    EXPECT_NE(pdf->Texts[0].find("Delta"), std::string::npos) << pdf->Texts[0];
    EXPECT_NE(pdf->Texts[1].find("Echo"), std::string::npos) << pdf->Texts[1];
}

TEST_F(CupsServerTest, AColourModeIsSentOnlyWhereTheQueueAdvertisesModes) {
    struct Case {
        const char* queue;
        bool color;
        const char* arrives;
    };
    const Case cases[] = {
        // The raw queue advertises none: nothing is sent, so its own
        // default (colour) holds whatever the job wanted.
        {RawQueue, true, "color"},
        {RawQueue, false, "color"},
        // The PDF queue offers both (its default is monochrome).
        {PdfQueue, true, "color"},
        {PdfQueue, false, "monochrome"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string title = "Colour " + std::to_string(++n);
        SCOPED_TRACE(title);
        ASSERT_NO_FATAL_FAILURE(Select(c.queue));
        TPrinterSettings s = Printer().Settings();
        s.Color = c.color;
        Printer().SetSettings(s);
        Printer().SetTitle(title);
        Printer().BeginDoc();
        Words(Printer().Canvas(), u"Colour");
        Printer().EndDoc();
        const std::optional<ServerJob> job = server_->WaitForJobEnd(c.queue, title, JobSeconds);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->ColorMode, c.arrives);
    }
}

TEST_F(CupsServerTest, AJobAbortedBeforeSendingSubmitsNothing) {
    ASSERT_NO_FATAL_FAILURE(Select(RawQueue));
    const size_t connections = server_->Capture().Connections();
    Printer().SetTitle("Dropped early");
    Printer().BeginDoc();
    Words(Printer().Canvas(), u"one");
    Printer().NewPage();
    Words(Printer().Canvas(), u"two");
    Printer().Abort();
    EXPECT_TRUE(Printer().Aborted());
    EXPECT_FALSE(server_->FindJob(RawQueue, "Dropped early")) << "no job was even created";
    EXPECT_EQ(server_->Capture().Connections(), connections);
}

TEST_F(CupsServerTest, AJobAbortedWhileSendingNeverReachesThePrinter) {
    const size_t connections = server_->Capture().Connections();
    Dc dc = Open(RawQueue);
    ASSERT_NE(dc, nullptr);
    // Once the pages are spooled, the abort procedure stops the job as soon
    // as the server has received part of the document.
    const int pages = 2;
    int calls = 0;
    bool stopped = false;
    SetAbortProc(dc.get(), [&](TDeviceContext*, int) {
        if (++calls <= pages + 1) return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_->ReceivingData() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stopped = server_->ReceivingData();
        return !stopped;
    });
    ASSERT_GT(Start(dc.get(), "Cut off"), 0);
    for (int i = 0; i < pages; ++i) HeavyPage(dc.get(), 7u + i);
    EXPECT_EQ(EndDoc(dc.get()), SP_APPABORT);
    ASSERT_TRUE(stopped) << "the stop came while the document was on its way";

    const std::optional<ServerJob> job = server_->WaitForJobEnd(RawQueue, "Cut off", JobSeconds);
    ASSERT_TRUE(job) << "the job had been created";
    EXPECT_EQ(job->State, IPP_JSTATE_CANCELED);
    // The server kept nothing of the document, and no filter or backend
    // ever saw the job.
    EXPECT_EQ(job->KOctets, 0);
    EXPECT_FALSE(job->Processed);
    EXPECT_EQ(server_->Capture().Connections(), connections);
}

TEST_F(CupsServerTest, AStoppedServerIsReportedAsNotRunning) {
    ASSERT_NO_FATAL_FAILURE(Select(RawQueue));
    Printer().SetTitle("Nobody there");
    Printer().BeginDoc();
    Words(Printer().Canvas(), u"lost");
    // Nothing listens at this address any more: a server that stopped.
    int deadPort = 0;
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
        deadPort = ntohs(a.sin_port);
        close(fd);
    }
    const std::string dead = "127.0.0.1:" + std::to_string(deadPort);
    ScopedEnv gone("CUPS_SERVER", dead.c_str());
    cupsSetServer(nullptr);
    try {
        Printer().EndDoc();
        ADD_FAILURE() << "EndDoc succeeded without a server";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "The printer cannot be reached: the print server at " + dead +
                                   " is not running or cannot be reached");
    }
    EXPECT_FALSE(Printer().Printing());
}

TEST_F(CupsServerTest, AServerThatStopsAnsweringTimesOutWhileTheAbortProcedureIsAsked) {
    SetCupsWaits({0.5, 1.5});
    Dc dc = Open(RawQueue);
    ASSERT_NE(dc, nullptr);
    int calls = 0;
    SetAbortProc(dc.get(), [&](TDeviceContext*, int) {
        ++calls;
        return true;
    });
    ASSERT_GT(Start(dc.get(), "Frozen"), 0);
    TextPage(dc.get(), u"waiting");
    const int beforeDelivery = calls;
    server_->Freeze();
    try {
        EndDoc(dc.get());
        ADD_FAILURE() << "EndDoc succeeded on a frozen server";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(),
                  "The printer cannot be reached: the print server did not answer within 1.5 seconds");
    }
    // Once before delivering, then again and again while waiting.
    EXPECT_GT(calls, beforeDelivery + 2);
}

TEST_F(CupsServerTest, TheAbortProcedureEndsAWaitOnAServerThatStoppedAnswering) {
    // The job's own bound is long: only the abort procedure ends this wait.
    SetCupsWaits({0.5, 600});
    Dc dc = Open(RawQueue);
    ASSERT_NE(dc, nullptr);
    int calls = 0;
    SetAbortProc(dc.get(), [&](TDeviceContext*, int) { return ++calls <= 2; });
    ASSERT_GT(Start(dc.get(), "Given up"), 0);
    TextPage(dc.get(), u"waiting");
    server_->Freeze();
    EXPECT_EQ(EndDoc(dc.get()), SP_APPABORT);
    EXPECT_EQ(calls, 3);
    server_->Thaw();
    EXPECT_FALSE(server_->FindJob(RawQueue, "Given up"));
}

TEST_F(CupsServerTest, ListingAServerThatStopsAnsweringEndsWithinItsBound) {
    SetCupsWaits({0.5, 0.5});
    server_->Freeze();
    // The server comes back long after the bound: a listing that waited
    // for it would find its queues.
    std::mutex m;
    std::condition_variable done;
    bool listed = false;
    std::thread thaw([&] {
        std::unique_lock<std::mutex> lock(m);
        done.wait_for(lock, std::chrono::seconds(20), [&] { return listed; });
        server_->Thaw();
    });
    Printer().Refresh();
    const int count = Printer().Count();
    {
        std::lock_guard<std::mutex> lock(m);
        listed = true;
    }
    done.notify_all();
    thaw.join();
    // Only the built-in printer is left.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Printer().Printers()[0], "PDF file");
}

TEST_F(CupsServerTest, AQueueThatTakesNoJobsSaysSo) {
    ASSERT_NO_FATAL_FAILURE(Select(CupsTestServer::ClosedQueue));
    Printer().SetTitle("Turned away");
    Printer().BeginDoc();
    Words(Printer().Canvas(), u"refused");
    try {
        Printer().EndDoc();
        ADD_FAILURE() << "EndDoc succeeded on a queue that takes no jobs";
    } catch (const EPrinter& e) {
        // The server's own words (in the user's language), naming the queue.
        EXPECT_EQ(e.Message().rfind("The printer refused the job: ", 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find("orvane-closed"), std::string::npos) << e.Message();
    }
}

// The printer object is made before libcups is opened, so the CUPS printers
// in its list are freed at exit after all that was made later: the tables
// they free their data through must still be there. In a process of its own,
// where nothing opened libcups before.
TEST_F(CupsServerTest, CupsPrintersKeptUntilExitAreFreedCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Select(RawQueue);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace orvane
