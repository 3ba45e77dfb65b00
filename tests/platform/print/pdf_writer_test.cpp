// Our PDF writer's pages, read back with poppler: glyphs where they were
// placed and their text extracted in order, clips that hold for what they
// clip and no further, blends limited to their own fill, dashes, pictures
// with transparent parts, and the file layer's number forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/exceptions.h"
#include "platform/graphics/font_engine.h"
#include "platform/print/pdf_output.h"
#include "platform/print/pdf_writer.h"
#include "print_test_support.h"

namespace orvane {
namespace {

using print_test::HaveTool;
using print_test::RunTool;
using print_test::ScratchFolder;

// A 600 dpi page of 1200 x 1200 pixels, all printable.
TPageGeometry SmallPage() {
    TPageGeometry g;
    g.DpiX = g.DpiY = 600;
    g.PhysicalWidth = g.PhysicalHeight = 1200;
    g.PrintableWidth = g.PrintableHeight = 1200;
    return g;
}

class PdfWriterPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("pdftoppm") || !HaveTool("pdftotext"))
            GTEST_SKIP() << "poppler-utils are not installed";
        writer_ = std::make_unique<PdfWriter>(
            [this](const unsigned char* d, unsigned n) {
                bytes_.append(reinterpret_cast<const char*>(d), n);
                return true;
            },
            SmallPage());
        page_ = writer_->NewPage();
    }

    // Finishes the file and answers its path.
    std::string Finish() {
        writer_->AddPage(*page_);
        writer_->Finish();
        const std::string path = folder_.Path() + "/page.pdf";
        std::ofstream(path, std::ios::binary) << bytes_;
        return path;
    }

    // The page at 60 dpi (120 x 120 grey pixels).
    std::vector<unsigned char> Pixels(const std::string& pdf) {
        bool ok = false;
        const std::string ppm = RunTool({"pdftoppm", "-r", "60", "-gray", pdf}, &ok);
        EXPECT_TRUE(ok);
        const size_t header = ppm.find("255\n");
        if (header == std::string::npos || ppm.size() - header - 4 != 120u * 120u) return {};
        return std::vector<unsigned char>(ppm.begin() + static_cast<std::ptrdiff_t>(header) + 4, ppm.end());
    }

    // A run of text at (x, baseline) in device pixels, em pixels tall, each
    // glyph at its unhinted advance.
    // roundTo > 0: advances rounded to multiples of it, as a layout in
    // whole units gives them (each glyph carries its width as laid out).
    DeviceTextRun Run(const std::u32string& text, double x, double baseline, double em, COLORREF color = 0,
                      double roundTo = 0) {
        TLogFont lf;
        lf.FaceName = "DejaVu Sans";
        lf.Height = -100;
        font_ = RealizeFont(lf);
        DeviceTextRun run;
        run.Color = color;
        run.PixelsPerEm = em;
        double pen = x;
        for (char32_t c : text) {
            DeviceGlyph g;
            g.Glyph = font_->Glyph(c);
            g.X = pen;
            g.Y = baseline;
            g.Char = c;
            double advance = font_->Advance(static_cast<char16_t>(c)) * em / font_->EmSize();
            if (roundTo > 0) {
                advance = std::round(advance / roundTo) * roundTo;
                g.Advance = advance;
            }
            pen += advance;
            if (c != U' ') run.Glyphs.push_back(g);
        }
        return run;
    }

    ScratchFolder folder_;
    std::string bytes_;
    std::unique_ptr<PdfWriter> writer_;
    std::unique_ptr<PdfPage> page_;
    std::shared_ptr<const RealizedFont> font_;
};

// Words come back as text, in order, spaces from the gaps between them, on
// the lines where they were placed.
TEST_F(PdfWriterPageTest, TextComesBackWhereItWasPlaced) {
    page_->Text(Run(U"alpha beta gamma", 100, 200, 100), nullptr);
    page_->Text(Run(U"Привет мир", 100, 600, 100), nullptr);
    const std::string pdf = Finish();
    bool ok = false;
    const std::string text = RunTool({"pdftotext", pdf, "-"}, &ok);
    const size_t latin = text.find("alpha beta gamma\n"), cyrillic = text.find("Привет мир\n");
    EXPECT_NE(latin, std::string::npos) << text;
    EXPECT_NE(cyrillic, std::string::npos) << text;
    EXPECT_LT(latin, cyrillic) << text;
    const std::string boxes = RunTool({"pdftotext", "-bbox", pdf, "-"}, &ok);
    // "alpha" starts at 100 / 600 inch = 12 points from the left.
    const size_t at = boxes.find("xMin=\"12.");
    EXPECT_NE(at, std::string::npos) << boxes;
    EXPECT_LT(at, boxes.find(">alpha<")) << boxes;
}

// Glyphs laid out at rounded widths are placed by the font's widths: no
// correction between the letters of a word, and a reader puts the word's
// end where the layout did. The same glyphs at another size get a font of
// their own.
TEST_F(PdfWriterPageTest, LaidOutWidthsNeedNoCorrections) {
    const DeviceTextRun run = Run(U"illuminate", 100, 200, 100, 0, 25);
    double end = run.Glyphs.back().X + run.Glyphs.back().Advance;
    page_->Text(run, nullptr);
    page_->Text(Run(U"illuminate", 100, 600, 60, 0, 25), nullptr);
    const std::string content = page_->Content();
    ASSERT_EQ(std::count(content.begin(), content.end(), '('), 2) << content; // one string a word
    EXPECT_NE(content.find("/F1 1 Tf"), std::string::npos) << content;
    EXPECT_NE(content.find("/F2 1 Tf"), std::string::npos) << content;
    const std::string pdf = Finish();
    bool ok = false;
    const std::string boxes = RunTool({"pdftotext", "-bbox", pdf, "-"}, &ok);
    const size_t word = boxes.find(">illuminate<");
    ASSERT_NE(word, std::string::npos) << boxes;
    const size_t xMax = boxes.rfind("xMax=\"", word);
    ASSERT_NE(xMax, std::string::npos);
    EXPECT_NEAR(std::stod(boxes.substr(xMax + 6)), end * 72 / 600, 0.05) << boxes;
}

// Runs a page cannot show sensibly (squeezed to no width, placed far off)
// leave the page readable and the text after them in place.
TEST_F(PdfWriterPageTest, DegenerateRunsLeaveTheRestReadable) {
    DeviceTextRun squeezed = Run(U"flat", 100, 200, 100);
    squeezed.HorizontalStretch = 0;
    page_->Text(squeezed, nullptr);
    DeviceTextRun far = Run(U"far", 100, 200, 100);
    for (DeviceGlyph& g : far.Glyphs) g.X += 1e12;
    page_->Text(far, nullptr);
    page_->Text(Run(U"after", 100, 600, 100), nullptr);
    const std::string pdf = Finish();
    bool ok = false;
    const std::string text = RunTool({"pdftotext", pdf, "-"}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text.find("flat"), std::string::npos) << text;
    EXPECT_EQ(text.find("far"), std::string::npos) << text;
    EXPECT_NE(text.find("after"), std::string::npos) << text;
}

// A run's own clip holds for the run only: a fill after it is whole.
TEST_F(PdfWriterPageTest, ARunsClipEndsWithTheRun) {
    const TRect runClip{0, 0, 200, 200};
    page_->Text(Run(U"x", 100, 150, 100), &runClip);
    page_->FillRects({TRect{600, 600, 1200, 1200}}, 0);
    const std::vector<unsigned char> px = Pixels(Finish());
    ASSERT_FALSE(px.empty());
    EXPECT_LT(px[90 * 120 + 90], 40); // the fill shows
}

// Runs wholly outside the clip are left out (their text too); a clip
// change restores the state before it.
TEST_F(PdfWriterPageTest, ClipsCutWhatTheyCover) {
    const std::vector<TRect> left{TRect{0, 0, 600, 1200}};
    page_->SetClip(&left);
    page_->FillRects({TRect{0, 0, 1200, 600}}, RGB(0, 0, 0));
    page_->Text(Run(U"hidden", 700, 900, 100), nullptr);
    page_->Text(Run(U"shown", 100, 900, 100), nullptr);
    page_->SetClip(nullptr);
    page_->FillRects({TRect{900, 900, 1200, 1200}}, RGB(0, 0, 0));
    const std::string pdf = Finish();
    const std::vector<unsigned char> px = Pixels(pdf);
    ASSERT_FALSE(px.empty());
    EXPECT_LT(px[30 * 120 + 30], 40);   // inside the clip
    EXPECT_GT(px[30 * 120 + 90], 215);  // the fill's part beyond the clip
    EXPECT_LT(px[110 * 120 + 110], 40); // after the clip is lifted
    bool ok = false;
    const std::string text = RunTool({"pdftotext", pdf, "-"}, &ok);
    EXPECT_NE(text.find("shown"), std::string::npos) << text;
    EXPECT_EQ(text.find("hidden"), std::string::npos) << text;
}

// A blended fill blends alone: the difference of white with black is white,
// and the plain fill after it paints as it is.
TEST_F(PdfWriterPageTest, BlendsHoldForTheirOwnFill) {
    page_->FillRects({TRect{0, 0, 1200, 1200}}, RGB(0, 0, 0));
    page_->FillRects({TRect{0, 0, 600, 1200}}, RGB(255, 255, 255), PdfBlend::Difference);
    page_->FillRects({TRect{0, 600, 1200, 1200}}, RGB(128, 128, 128));
    const std::vector<unsigned char> px = Pixels(Finish());
    ASSERT_FALSE(px.empty());
    EXPECT_GT(px[30 * 120 + 30], 215);       // inverted
    EXPECT_LT(px[30 * 120 + 90], 40);        // untouched
    EXPECT_NEAR(px[90 * 120 + 30], 128, 20); // plain grey, not blended
    EXPECT_NEAR(px[90 * 120 + 90], 128, 20);
}

// A dashed stroke leaves gaps; a solid one after it does not.
TEST_F(PdfWriterPageTest, DashesAreLaidAlongTheStroke) {
    DevicePen pen;
    pen.Width = 40;
    pen.Cosmetic = false;
    pen.Dashes = {200, 200};
    DeviceFigure dashed;
    dashed.Points = {{0, 300}, {1200, 300}};
    page_->StrokeFigures({dashed}, pen, false, false, 0, TRect{0, 0, 1200, 1200});
    pen.Dashes.clear();
    DeviceFigure solid;
    solid.Points = {{0, 900}, {1200, 900}};
    page_->StrokeFigures({solid}, pen, false, false, 0, TRect{0, 0, 1200, 1200});
    const std::vector<unsigned char> px = Pixels(Finish());
    ASSERT_FALSE(px.empty());
    int dark = 0, solidDark = 0;
    for (int x = 0; x < 120; ++x) {
        dark += px[30 * 120 + x] < 128;
        solidDark += px[90 * 120 + x] < 128;
    }
    EXPECT_NEAR(dark, 60, 8);
    EXPECT_GE(solidDark, 118);
}

// A picture's transparent pixels leave what is below; a mirrored picture
// is turned.
TEST_F(PdfWriterPageTest, PicturesKeepTheirTransparencyAndMirroring) {
    page_->FillRects({TRect{0, 0, 1200, 1200}}, RGB(0, 0, 0));
    // Two pixels: white opaque on the left, transparent on the right.
    const uint32_t pixels[2] = {0xFFFFFFFFu, 0x00000000u};
    PdfPicture picture;
    picture.Width = 2;
    picture.Height = 1;
    picture.Stride = 2;
    picture.Pixels = pixels;
    page_->Picture(picture, 0, 0, 1200, 600, false, PdfBlend::Normal);
    page_->Picture(picture, 1200, 600, -1200, 600, false, PdfBlend::Normal); // mirrored
    const std::vector<unsigned char> px = Pixels(Finish());
    ASSERT_FALSE(px.empty());
    EXPECT_GT(px[30 * 120 + 30], 215);
    EXPECT_LT(px[30 * 120 + 90], 40);
    EXPECT_LT(px[90 * 120 + 30], 40);
    EXPECT_GT(px[90 * 120 + 90], 215);
}

TEST(PdfOutputTest, NumbersTakeTheirShortestFixedForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {12, "12"},
                 {-0.5, "-0.5"},
                 {3.14159265, "3.1416"},
                 {-0.00001, "0"},
                 {1e30, "2147418112"},
                 {-1e30, "-2147418112"},
                 {856.25, "856.25"},
                 {0.1, "0.1"},
                 {-81.25, "-81.25"},
                 {-0.0003, "-0.0003"},
                 {-12, "-12"},
                 {1.99999, "2"},
                 {-1.99999, "-2"},
                 {0.03125, "0.0313"}, // halves go away from zero
                 {-0.03125, "-0.0313"},
                 {-0.0625, "-0.0625"},
                 {NAN, "0"}};
    for (const auto& c : cases) {
        std::string out = "x";
        AppendPdfNumber(out, c.value);
        EXPECT_EQ(out, std::string("x") + c.text) << c.value;
    }
    // Against the plain form: the value rounded to four places (halves away
    // from zero), written with all four, then trailing zeros and a bare
    // point dropped; a value rounding to zero has no sign.
    auto plain = [](double v) {
        const long long scaled = std::llround(std::clamp(v, -32767.0 * 65536.0, 32767.0 * 65536.0) * 10000.0);
        const unsigned long long m = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled) : scaled;
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%llu.%04llu", scaled < 0 ? "-" : "", m / 10000, m % 10000);
        std::string t = buf;
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        return t;
    };
    std::vector<double> sweep;
    for (int64_t k = -120000; k <= 120000; k += 7) sweep.push_back(static_cast<double>(k) / 10000.0);
    for (double w : {9.0, 10.0, 99.0, 100.0, 999.0, 1000.0, 99999.0, 123456789.0, 2147418111.0})
        for (double f : {0.0, 0.00005, 0.0001, 0.001, 0.01, 0.1, 0.5, 0.99995, 0.9999})
            for (double sign : {1.0, -1.0}) sweep.push_back(sign * (w + f));
    uint64_t seed = 88172645463325252ULL;
    for (int i = 0; i < 20000; ++i) {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0; // [0, 1)
        sweep.push_back((unit - 0.5) * std::pow(10.0, static_cast<double>(i % 11)));
    }
    size_t wrong = 0;
    for (double v : sweep) {
        std::string out;
        AppendPdfNumber(out, v);
        if (out != plain(v) && ++wrong <= 5) ADD_FAILURE() << v << ": " << out << " for " << plain(v);
    }
    EXPECT_EQ(wrong, 0u);

    const struct {
        int64_t value;
        const char* text;
    } ints[] = {{0, "0"},
                {7, "7"},
                {-7, "-7"},
                {1234567890123, "1234567890123"},
                {INT64_MIN, "-9223372036854775808"},
                {INT64_MAX, "9223372036854775807"}};
    for (const auto& c : ints) {
        std::string out = "x";
        AppendPdfInt(out, c.value);
        EXPECT_EQ(out, std::string("x") + c.text) << c.value;
    }
}

// The cross-reference table gives each object's true offset.
TEST(PdfOutputTest, TheTableGivesEachObjectsOffset) {
    std::string bytes;
    {
        PdfOutput out([&](const unsigned char* d, unsigned n) {
            bytes.append(reinterpret_cast<const char*>(d), n);
            return true;
        });
        const int a = out.Reserve(), b = out.Reserve(), unused = out.Reserve();
        (void)unused;
        out.Object(b, "<</Two 2>>");
        out.Stream(a, "/Kind/Test", std::string(5000, 'x'));
        out.Finish(b, 0);
    }
    const size_t xref = bytes.rfind("xref\n0 4\n");
    ASSERT_NE(xref, std::string::npos);
    std::istringstream table(bytes.substr(xref + 9));
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line, "0000000000 65535 f ");
    for (int id = 1; id <= 3; ++id) {
        std::getline(table, line);
        if (id == 3) {
            EXPECT_EQ(line, "0000000000 65535 f ") << "never written";
            continue;
        }
        const size_t offset = std::stoull(line.substr(0, 10));
        EXPECT_EQ(bytes.compare(offset, 8, std::to_string(id) + " 0 obj\n"), 0) << id;
    }
    EXPECT_NE(bytes.find("/Filter/FlateDecode"), std::string::npos);
    const size_t start = bytes.rfind("startxref\n");
    EXPECT_EQ(std::stoull(bytes.substr(start + 10)), xref);
}

// ---- page content deflated aside ------------------------------------------

// Threads of this process, from /proc.
int ThreadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// Whether the process is back to threads threads: an exited thread may
// leave /proc a moment after it was joined.
bool BackTo(int threads) {
    for (int i = 0; i < 2000 && ThreadCount() != threads; ++i) usleep(1000);
    return ThreadCount() == threads;
}

// Pages of text, fills and a picture, drawn into writer. A picture is
// written when drawn, while the page before may still be being deflated.
void DrawPages(PdfWriter& writer, int pages) {
    TLogFont lf;
    lf.FaceName = "DejaVu Sans";
    lf.Height = -100;
    const auto font = RealizeFont(lf);
    std::vector<uint32_t> pixels(64 * 64);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
    for (int n = 0; n < pages; ++n) {
        std::unique_ptr<PdfPage> page = writer.NewPage();
        page->FillRects({TRect{10 * n, 10, 10 * n + 300, 200}}, RGB(n * 40, 0, 200));
        if (n % 2 == 1) {
            PdfPicture picture{64, 64, pixels.data(), 64};
            page->Picture(picture, 100, 300, 400, 400, n == 1, PdfBlend::Normal);
        }
        DeviceTextRun run;
        run.PixelsPerEm = 100;
        const std::u32string text = U"page " + std::u32string(1, U'A' + n) + U" of the set";
        double x = 50;
        for (char32_t c : text) {
            DeviceGlyph g;
            g.Glyph = font->Glyph(c);
            g.X = x;
            g.Y = 900;
            g.Char = c;
            x += g.Glyph.Advance;
            if (c != U' ') run.Glyphs.push_back(g);
        }
        page->Text(run, nullptr);
        writer.AddPage(*page);
    }
}

std::string Blanked(std::string pdf) {
    const size_t at = pdf.find("/CreationDate(D:");
    if (at != std::string::npos) pdf.replace(at, 31, "/CreationDate(D:00000000000000Z)");
    return pdf;
}

// Deflated aside or in place, the file is the same byte for byte; its pages
// are in the order they were added; no worker outlives the file.
TEST(PdfWriterAsideTest, TheFileIsTheSameAsDeflatedInPlace) {
    const int threads = ThreadCount();
    for (int pages : {1, 2, 5}) {
        SCOPED_TRACE(pages);
        std::string files[2];
        for (int aside = 0; aside < 2; ++aside) {
            PdfWriter writer(
                [&](const unsigned char* d, unsigned n) {
                    files[aside].append(reinterpret_cast<const char*>(d), n);
                    return true;
                },
                SmallPage(), aside == 1);
            DrawPages(writer, pages);
            writer.Finish();
            EXPECT_TRUE(BackTo(threads)) << "the worker outlived Finish";
        }
        ASSERT_FALSE(files[0].empty());
        EXPECT_EQ(Blanked(files[0]), Blanked(files[1]));
        if (!HaveTool("pdftotext")) continue;
        ScratchFolder folder;
        const std::string path = folder.Path() + "/aside.pdf";
        std::ofstream(path, std::ios::binary) << files[1];
        bool ok = false;
        const std::string text = RunTool({"pdftotext", path, "-"}, &ok);
        size_t from = 0;
        for (int n = 0; n < pages; ++n) {
            const std::string want = std::string("page ") + char('A' + n) + " of the set";
            const size_t at = text.find(want, from);
            EXPECT_NE(at, std::string::npos) << want << " in order in " << text;
            from = at == std::string::npos ? from : at + 1;
        }
    }
}

// A sink that fails: the failure is raised (by the page that meets it or by
// a later call that writes), nothing is written after it, and the worker
// stops whatever way the job ends.
TEST(PdfWriterAsideTest, FailedWritesAreRaisedAndEndTheWorker) {
    const int threads = ThreadCount();
    struct Case {
        size_t FailAfter; // bytes the sink takes before it fails
        bool Finish;      // the job goes on to Finish (else it is abandoned)
    };
    for (const Case c : {Case{0, true}, Case{2000, true}, Case{30000, true}, Case{30000, false},
                         Case{size_t(1) << 40, true}, Case{size_t(1) << 40, false}}) {
        SCOPED_TRACE(testing::Message() << c.FailAfter << (c.Finish ? " finished" : " abandoned"));
        size_t taken = 0;
        bool failed = false, wroteAfterFailure = false, raised = false;
        {
            PdfWriter writer(
                [&](const unsigned char*, unsigned n) {
                    if (failed) wroteAfterFailure = true;
                    if (taken + n > c.FailAfter) {
                        failed = true;
                        return false;
                    }
                    taken += n;
                    return true;
                },
                SmallPage());
            try {
                DrawPages(writer, 8);
                if (c.Finish) writer.Finish();
            } catch (const EPrinter& e) {
                raised = true;
                EXPECT_NE(e.Message().find("Cannot write the PDF output"), std::string::npos) << e.Message();
            }
            if (!c.Finish) {
                const size_t before = taken;
                writer.Abandon();
                EXPECT_TRUE(BackTo(threads)) << "the worker outlived Abandon";
                EXPECT_EQ(taken, before) << "written after the job was given up";
            }
        }
        EXPECT_TRUE(BackTo(threads));
        EXPECT_FALSE(wroteAfterFailure);
        // A sink that fails within the file does so, and the job raises it
        // by the time it is finished; one that never fails raises nothing.
        if (c.Finish) {
            EXPECT_EQ(failed, c.FailAfter < (size_t(1) << 30));
            EXPECT_EQ(raised, failed);
        }
        if (!failed) {
            EXPECT_FALSE(raised);
        }
    }
}

// A writer dropped in the middle of a job (a cancelled print) stops its
// worker and writes nothing more.
TEST(PdfWriterAsideTest, AWriterDroppedMidJobStopsItsWorker) {
    const int threads = ThreadCount();
    std::string bytes;
    size_t atDrop = 0;
    {
        PdfWriter writer(
            [&](const unsigned char* d, unsigned n) {
                bytes.append(reinterpret_cast<const char*>(d), n);
                return true;
            },
            SmallPage());
        DrawPages(writer, 3);
        EXPECT_EQ(writer.Pages(), 3);
        atDrop = bytes.size();
    }
    EXPECT_TRUE(BackTo(threads));
    EXPECT_EQ(bytes.size(), atDrop);
    EXPECT_EQ(bytes.find("%%EOF"), std::string::npos);
}

} // namespace
} // namespace orvane
