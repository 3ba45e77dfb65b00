// The PDF file printer: real PDF output checked with poppler's tools, safe
// and never-overwriting file names, and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include <cairo.h>

#include "platform/print/pdf_printer.h"
#include "platform/print/pdf_writer.h"
#include "platform/print/printer_context.h"
#include "print_test_support.h"

namespace orvane {
namespace {

// The value of a "Label:   value" line of pdfinfo's report ("" when absent).
std::string InfoField(const std::string& info, const std::string& label) {
    // The colon is part of the search, so "Page" would not match the line "Pages:". For "Pages:
    // 3\n" the value starts at 9, the line ends at 10, and "3" comes back. On a last line without
    // a newline, end is npos and the rest of the report is taken.
    const size_t at = info.find(label + ":");
    if (at == std::string::npos) return "";
    size_t begin = info.find_first_not_of(' ', at + label.size() + 1);
    size_t end = info.find('\n', at);
    if (begin == std::string::npos || begin > end) return "";
    return info.substr(begin, end - begin);
}

using print_test::HaveTool;
using print_test::RunTool;
using print_test::ScopedEnv;
using print_test::ScratchFolder;

// Gives each test a scratch folder of its own and points ORVANE_PDF_DIR at it, so a test can
// compare the folder's whole listing with the files it expects. Jobs go through the device context
// functions (Open, Start, PrintPages) or through the shared Printer() object.
class PdfPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty path the jobs would not go to a scratch folder. A fatal failure in SetUp
        // keeps gtest from running the test body.
        ASSERT_FALSE(folder_.Path().empty());
        ASSERT_TRUE(print_test::kNoCups);
        RemoveTestPrinters(); // the system list: without CUPS, just the PDF printer
    }
    // gtest calls this before it destroys the fixture, so dir_ and paper_ are still alive during
    // the refresh.
    void TearDown() override { Printer().Refresh(); }

    using Dc = std::unique_ptr<TDeviceContext, bool (*)(TDeviceContext*)>;
    // The deleter goes with the pointer, so the context is deleted even when an ASSERT leaves the
    // test early. A null result is not passed to DeleteDC.
    Dc Open() { return Dc(CreateDCA("PDF", PdfPrinterName, "", nullptr), &DeleteDC); }

    // Answers StartDocA's own result, above zero for a started job. A folder that cannot be used
    // comes out as an EPrinter instead.
    static int Start(TDeviceContext* dc, const char* title) {
        DOCINFOA di;
        di.lpszDocName = title;
        return StartDocA(dc, &di);
    }

    // A job of `pages` pages, each with a heading naming its page.
    void PrintPages(const char* title, int pages) {
        // An ASSERT that fails in here returns from this helper only; the calling test goes on and
        // meets the missing file in its own checks.
        Dc dc = Open();
        ASSERT_NE(dc, nullptr);
        ASSERT_GT(Start(dc.get(), title), 0);
        for (int i = 1; i <= pages; ++i) {
            ASSERT_GT(StartPage(dc.get()), 0);
            TCanvas canvas(dc.get());
            canvas.Font().SetName("Arial");
            canvas.Font().SetHeight(-100);
            // The page number is a single character, '0' + i, so this works for up to 9 pages; a
            // tenth would be headed ":".
            canvas.TextOut(300, 300,
                           u"Page " + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u" text");
            ASSERT_GT(EndPage(dc.get()), 0);
        }
        ASSERT_GT(EndDoc(dc.get()), 0);
    }

    // Must stay above dir_: members are built in order of declaration, and dir_ takes its value
    // from this folder's path. In reverse, the folder is destroyed last.
    ScratchFolder folder_;
    ScopedEnv dir_{"ORVANE_PDF_DIR", folder_.Path().c_str()};
    // No paper is named here, and the A4 sizes expected below rest on that. The Letter test puts
    // its own value over this one.
    ScopedEnv paper_{"ORVANE_PDF_PAPER", nullptr};
};

TEST_F(PdfPrinterTest, ThreePagesWithTextRectanglesAndAnImage) {
    Dc dc = Open();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 600);
    // With no offset, device pixels count from the paper's edge, which the position checks in
    // DeviceLengthsHoldOnPaper need.
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), 0);
    ASSERT_GT(Start(dc.get(), "Three pages"), 0);
    TBitmap image(32, 32, pf24bit);
    // A checkerboard of 8-pixel squares: (8, 0) gives 1 + 0, odd, so blue; (8, 8) gives 1 + 1,
    // even, so yellow.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.SetPixel(x, y, (x / 8 + y / 8) % 2 ? RGB(0, 0, 255) : RGB(255, 255, 0));
    const char16_t* words[] = {u"Alpha page", u"Bravo page", u"Charlie page"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(StartPage(dc.get()), 0);
        TCanvas canvas(dc.get());
        canvas.Font().SetName("Arial");
        canvas.Font().SetHeight(-120);
        canvas.TextOut(600, 600, std::u16string(words[i]));
        canvas.Brush().SetColor(clBlue);
        canvas.Rectangle(600, 1000, 2600, 2000);
        canvas.StretchDraw(Rect(600, 2200, 1600, 3200), image);
        ASSERT_GT(EndPage(dc.get()), 0);
    }
    ASSERT_GT(EndDoc(dc.get()), 0);
    const std::string file = folder_.Path() + "/Three pages.pdf";
    // Compared before the poppler check, so the name and the absence of stray files are tested
    // even where the tools are not installed: GTEST_SKIP returns from the test.
    ASSERT_EQ(folder_.Files(), std::vector<std::string>{"Three pages.pdf"});

    if (!HaveTool("pdfinfo") || !HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
    bool ok = false;
    const std::string info = RunTool({"pdfinfo", file}, &ok);
    ASSERT_TRUE(ok) << info;
    EXPECT_EQ(InfoField(info, "Pages"), "3") << info;
    double width = 0, height = 0;
    // sscanf counts converted numbers only, so 2 means both sizes were read, whatever follows them
    // on the line.
    ASSERT_EQ(std::sscanf(InfoField(info, "Page size").c_str(), "%lf x %lf pts", &width, &height), 2) << info;
    EXPECT_NEAR(width, 595.3, 0.2); // A4 in points
    EXPECT_NEAR(height, 841.9, 0.2);
    for (int page = 1; page <= 3; ++page) {
        const std::string text =
            RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file, "-"}, &ok);
        ASSERT_TRUE(ok);
        // Each page is searched for all three words: its own must be there and the other two must
        // not, which catches text landing on a wrong page as well as lost text.
        for (int other = 0; other < 3; ++other) {
            std::string word;
            // Takes the part before the blank, "Alpha" of "Alpha page", because "page" stands on
            // all three pages and would tell nothing. The narrowing cast holds for these ASCII
            // words.
            for (const char16_t* p = words[other]; *p && *p != u' '; ++p) word += static_cast<char>(*p);
            EXPECT_EQ(text.find(word) != std::string::npos, other == page - 1)
                << "page " << page << " and the word " << word << ": " << text;
        }
    }
    if (HaveTool("pdfimages")) {
        const std::string images = RunTool({"pdfimages", "-list", "-f", "2", "-l", "2", file}, &ok);
        EXPECT_NE(images.find("image"), std::string::npos) << images;
    }
}

// Lengths on paper are the device lengths at the printer's resolution:
// a rectangle of 3600 x 4800 pixels at 600 dpi is 6 x 8 inches.
TEST_F(PdfPrinterTest, DeviceLengthsHoldOnPaper) {
    {
        // The inner block ends the canvas and then the device context before the file is read
        // back.
        Dc dc = Open();
        ASSERT_GT(Start(dc.get(), "lengths"), 0);
        ASSERT_GT(StartPage(dc.get()), 0);
        TCanvas canvas(dc.get());
        canvas.Brush().SetColor(clBlack);
        canvas.FillRect(Rect(600, 1200, 4200, 6000));
        ASSERT_GT(EndPage(dc.get()), 0);
        ASSERT_GT(EndDoc(dc.get()), 0);
    }
    if (!HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils are not installed";
    bool ok = false;
    const std::string ppm = RunTool({"pdftoppm", "-r", "50", "-gray", folder_.Path() + "/lengths.pdf"}, &ok);
    ASSERT_TRUE(ok);
    // The first "255\n" is the header's last line, since the pixel bytes come after it; the 4
    // added below steps over these characters.
    const size_t header = ppm.find("255\n");
    ASSERT_NE(header, std::string::npos);
    const unsigned char* px = reinterpret_cast<const unsigned char*>(ppm.data() + header + 4);
    // "P5\nW H\n255\n": A4 at 50 dpi is about 414 x 585 pixels.
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(ppm.c_str(), "P5 %d %d", &width, &height), 2);
    EXPECT_NEAR(width, 414, 1);
    EXPECT_NEAR(height, 585, 1);
    // One byte per pixel in the grey form. This must hold before the loop below, which indexes px
    // by width and height without further checks.
    ASSERT_EQ(ppm.size() - header - 4, static_cast<size_t>(width) * height);
    // The box starts inside out, so the first dark pixel sets all four sides, and a blank page
    // leaves right and bottom at -1 and fails. Right and bottom are one past the last dark pixel.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (px[y * width + x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    // From 600 to 50 dpi, lengths shrink by 12: 600 / 12 = 50, 1200 / 12 = 100, 4200 / 12 = 350
    // and 6000 / 12 = 500.
    EXPECT_EQ(left, 50);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(right, 350);
    EXPECT_EQ(bottom, 500);
}

TEST_F(PdfPrinterTest, LetterPaperFromTheEnvironment) {
    // Has to be set before PrintPages, which opens the device context itself.
    ScopedEnv letter("ORVANE_PDF_PAPER", "letter");
    PrintPages("letter", 1);
    if (!HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils are not installed";
    const std::string info = RunTool({"pdfinfo", folder_.Path() + "/letter.pdf"});
    // Letter is 8.5 x 11 inches; at 72 points an inch that is 612 x 792.
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
}

TEST_F(PdfPrinterTest, TwoJobsWithOneTitleGiveTwoFiles) {
    // An existing file is never overwritten either.
    { std::ofstream(folder_.Path() + "/Report-2.pdf") << "mine"; }
    PrintPages("Report", 1);
    // Two pages this time, so the page count at the end shows that this job, not the first, went
    // to Report-3.pdf. Report.pdf and Report-2.pdf are both taken by now.
    PrintPages("Report", 2);
    // The listing is compared in name order, where '-' sorts before '.', so Report.pdf comes last.
    EXPECT_EQ(folder_.Files(), (std::vector<std::string>{"Report-2.pdf", "Report-3.pdf", "Report.pdf"}));
    std::ifstream kept(folder_.Path() + "/Report-2.pdf");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "mine");
    if (!HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_EQ(InfoField(RunTool({"pdfinfo", folder_.Path() + "/Report-3.pdf"}), "Pages"), "2");
}

TEST_F(PdfPrinterTest, AMissingFolderIsAClearError) {
    const std::string missing = folder_.Path() + "/not-there";
    ScopedEnv dir("ORVANE_PDF_DIR", missing.c_str());
    Dc dc = Open();
    try {
        // Opening the context did not look at the folder in a way that fails; the error is
        // expected from starting the job.
        Start(dc.get(), "x");
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), "The folder for PDF files does not exist: " + missing);
    }
    // The failed start leaves the context without a job, so a page is refused with a return code,
    // not an exception.
    EXPECT_EQ(StartPage(dc.get()), SP_ERROR);
}

TEST_F(PdfPrinterTest, FolderErrorsReachThePrinterObjectAndLeaveNoJob) {
    const std::string file = folder_.Path() + "/plain-file";
    { std::ofstream(file) << "x"; }
    const struct {
        std::string dir, message;
    } cases[] = {
        {folder_.Path() + "/not-there",
         "The folder for PDF files does not exist: " + folder_.Path() + "/not-there"},
        {file, "The place for PDF files is not a folder: " + file},
    };
    for (const auto& c : cases) {
        ScopedEnv dir("ORVANE_PDF_DIR", c.dir.c_str());
        TPrinter& printer = Printer();
        printer.SetPrinterIndex(printer.Printers().IndexOf(PdfPrinterName));
        printer.SetTitle("t");
        try {
            printer.BeginDoc();
            ADD_FAILURE() << "no error for " << c.dir;
        } catch (const EPrinter& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // A BeginDoc that throws must not leave the printer object in a job: Printing() is false,
        // and EndDoc throws because there is nothing to end. Otherwise the next round could not
        // begin its own.
        EXPECT_FALSE(printer.Printing()) << c.dir;
        EXPECT_THROW(printer.EndDoc(), EPrinter) << c.dir;
    }
    EXPECT_EQ(folder_.Files(), std::vector<std::string>{"plain-file"});
}

TEST_F(PdfPrinterTest, AbortedAndEmptyJobsLeaveNoFile) {
    {
        Dc dc = Open();
        Start(dc.get(), "aborted");
        StartPage(dc.get());
        EndPage(dc.get());
        EXPECT_GT(AbortDoc(dc.get()), 0);
    }
    {
        Dc dc = Open();
        Start(dc.get(), "empty");
        // Ending a job without pages counts as a success, yet it leaves no file.
        EXPECT_GT(EndDoc(dc.get()), 0);
    }
    {
        Dc dc = Open();
        // As in GDI, an abort procedure that returns false cancels the job. The cancellation shows
        // at EndPage, and no EndDoc or AbortDoc follows here.
        SetAbortProc(dc.get(), [](TDeviceContext*, int) { return false; });
        Start(dc.get(), "cancelled");
        StartPage(dc.get());
        EXPECT_EQ(EndPage(dc.get()), SP_APPABORT);
    }
    EXPECT_TRUE(folder_.Files().empty());
}

TEST_F(PdfPrinterTest, LandscapeJobsGetTurnedPages) {
    TPrinterSettings s = PaperSettings("A4", 600);
    s.Orientation = TPrinterOrientation::poLandscape;
    Dc dc(CreateDCA("PDF", PdfPrinterName, "", &s), &DeleteDC);
    // The long side of A4 becomes the width: 297 mm / 25.4 * 600 is 7015.7, rounded to 7016.
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 7016);
    Start(dc.get(), "wide");
    StartPage(dc.get());
    EndPage(dc.get());
    EndDoc(dc.get());
    if (!HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils are not installed";
    const std::string info = RunTool({"pdfinfo", folder_.Path() + "/wide.pdf"});
    // The points come from whole device pixels: 7016 * 72 / 600 = 841.92, and 595.32 stands for
    // 4961 pixels.
    EXPECT_NE(info.find("841.92 x 595.32 pts"), std::string::npos) << info;
}

// A sheet lands on the paper at the printable area's offset.
TEST(PdfWriterTest, SheetsArePlacedAtThePrintableOffset) {
    if (!HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils are not installed";
    ScratchFolder folder;
    TPageGeometry g;
    g.DpiX = g.DpiY = 600;
    // A paper of 2 x 2 inches whose printable area is one inch square, one inch in from the left
    // and half an inch down.
    g.PhysicalWidth = 1200;
    g.PhysicalHeight = 1200;
    g.OffsetX = 600;
    g.OffsetY = 300;
    g.PrintableWidth = 600;
    g.PrintableHeight = 600;
    std::string bytes;
    // The sink answers true for bytes it has taken; false makes the writer raise an EPrinter, as
    // the next test shows. It holds bytes by reference, so bytes is declared before the writer.
    PdfWriter writer(
        [&](const unsigned char* d, unsigned n) {
            bytes.append(reinterpret_cast<const char*>(d), n);
            return true;
        },
        g);
    // The sheet: black over the whole printable area and beyond (cut there).
    std::unique_ptr<PdfPage> page = writer.NewPage();
    page->FillRects({TRect{-100, -100, 1900, 1900}}, 0);
    writer.AddPage(*page);
    writer.Finish();
    EXPECT_EQ(writer.Pages(), 1);
    const std::string pdf = folder.Path() + "/sheet.pdf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // pdftoppm opens it.
    std::ofstream(pdf, std::ios::binary) << bytes;
    // 60 dpi: the paper is 120 x 120 pixels, the sheet (60,30)-(120,90).
    bool ok = false;
    const std::string ppm = RunTool({"pdftoppm", "-r", "60", "-gray", pdf}, &ok);
    ASSERT_TRUE(ok);
    // "P5\n120 120\n255\n" then the pixels.
    const size_t header = ppm.find("255\n");
    ASSERT_NE(header, std::string::npos);
    const unsigned char* px = reinterpret_cast<const unsigned char*>(ppm.data() + header + 4);
    ASSERT_EQ(ppm.size() - header - 4, 120u * 120u);
    auto at = [&](int x, int y) { return px[y * 120 + x]; };
    EXPECT_LT(at(90, 60), 40);   // inside the printable area
    // The right side has no sample: the printable area ends at 600 + 600 = 1200, the paper's own
    // edge.
    EXPECT_GT(at(30, 60), 215);  // left of it
    EXPECT_GT(at(90, 15), 215);  // above it
    EXPECT_GT(at(90, 105), 215); // below it
}

TEST(PdfWriterTest, OutputFailuresAreReported) {
    TPageGeometry g;
    g.PhysicalWidth = g.PrintableWidth = 100;
    g.PhysicalHeight = g.PrintableHeight = 100;
    bool threw = false;
    try {
        // The writer is built inside the try because the failure may come from the constructor,
        // AddPage or Finish; the test accepts it from whichever writes first.
        PdfWriter writer([](const unsigned char*, unsigned) { return false; }, g);
        std::unique_ptr<PdfPage> page = writer.NewPage();
        writer.AddPage(*page);
        writer.Finish();
    } catch (const EPrinter& e) {
        threw = true;
        EXPECT_NE(e.Message().find("Cannot write the PDF output"), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(threw);
}

TEST(PdfSafeFileNameTest, TitlesBecomeSafeNames) {
    struct Case {
        std::string title, name;
    };
    // Separators, control characters and wildcards each become one "_", while blanks and dots are
    // trimmed from both ends. So "../../etc/passwd" loses its leading dots and keeps the inner
    // ones, and a title with nothing left is named "document".
    const Case cases[] = {
        {"Report", "Report"},
        {"a/b\\c", "a_b_c"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"  .hidden.  ", "hidden"},
        {"", "document"},
        {"...", "document"},
        {"tab\there\nnew", "tab_here_new"},
        {"what?*:<>|\"", "what_______"},
        {"Grüße", "Grüße"},
    };
    for (const Case& c : cases) EXPECT_EQ(PdfSafeFileName(c.title), c.name) << c.title;
    // Long titles are cut, never inside a UTF-8 sequence.
    std::string longTitle(119, 'x');
    // That makes 121 bytes against a limit of 120. Cutting at 120 would split the letter, so it
    // goes as a whole and 119 bytes remain; the plain ASCII title below fills all 120.
    longTitle += "é"; // two bytes at 119 and 120
    EXPECT_EQ(PdfSafeFileName(longTitle), std::string(119, 'x'));
    EXPECT_EQ(PdfSafeFileName(std::string(500, 'y')).size(), 120u);
}

} // namespace
} // namespace orvane
