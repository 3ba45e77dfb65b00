// The fixture documents printed through the host program on the built-in
// PDF printer and read back with poppler's tools, as a reader would look at
// the paper: every word once and in order, nothing below a page's content
// bottom or past its right margin, the forced page breaks, colours and
// alignment, a password as stars, the title as the file's name, three
// character sets, and an image of each format.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e_test_support.h"
#include "platform/base/code_page.h"

namespace orvane::test {
namespace {

class PrintE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
        ASSERT_FALSE(scratch.Path().empty());
    }
    // Prints the fixture; its PDF.
    std::string Print(const std::string& fixture) {
        const std::string pdf = PrintWithHost(scratch, FixturePath(fixture), "pdf");
        if (!pdf.empty()) pages = ReadPdfWords(scratch, pdf);
        return pdf;
    }
    // The text of page n (1-based) with its white space made single spaces.
    std::string PageText(const std::string& pdf, int n) {
        const std::string p = std::to_string(n);
        std::string text = RunTool(scratch, "pdftotext", {"-f", p, "-l", p, pdf, "-"});
        std::stringstream in(text);
        std::string out;
        for (std::string w; in >> w;) out += (out.empty() ? "" : " ") + w;
        return out;
    }
    const PdfWord* FindWord(const std::string& text, int* pageIndex = nullptr) const {
        for (size_t i = 0; i < pages.size(); ++i)
            for (const PdfWord& w : pages[i].Words)
                if (w.Text == text) {
                    if (pageIndex) *pageIndex = static_cast<int>(i);
                    return &w;
                }
        return nullptr;
    }

    Scratch scratch;
    std::vector<PdfPage> pages;
};

// Long documents: every source word is printed exactly once, in order over
// the pages, with no glyph box crossing a page's content bottom or its
// right margin (list numbers are the only words of their own).
class EveryWordOnce : public PrintE2E, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryWordOnce, InOrderAndInsideTheContentArea) {
    const std::string fixture = GetParam();
    const std::string pdf = Print(fixture);
    ASSERT_FALSE(pdf.empty());
    ASSERT_GE(pages.size(), 2u) << "a long document";
    const std::regex listNumber("[0-9]+\\.");
    std::vector<std::string> printed;
    for (size_t i = 0; i < pages.size(); ++i) {
        const PdfPage& page = pages[i];
        for (const PdfWord& w : InReadingOrder(page.Words)) {
            EXPECT_LE(w.YMax, page.ContentBottom() + 0.5) << "page " << i + 1 << " " << w.Text;
            EXPECT_GE(w.YMin, ContentTop - 0.5) << "page " << i + 1 << " " << w.Text;
            EXPECT_LE(w.XMax, page.ContentRight() + 0.5) << "page " << i + 1 << " " << w.Text;
            EXPECT_GE(w.XMin, ContentLeft - 0.5) << "page " << i + 1 << " " << w.Text;
            if (!std::regex_match(w.Text, listNumber)) printed.push_back(w.Text);
        }
    }
    const std::vector<std::string> expected = SourceWords(ReadWholeFile(FixturePath(fixture)));
    ASSERT_GE(expected.size(), 500u);
    EXPECT_EQ(printed.size(), expected.size());
    // The first difference, if any, with its neighbours.
    for (size_t i = 0; i < std::min(printed.size(), expected.size()); ++i)
        if (printed[i] != expected[i]) {
            ADD_FAILURE() << "word " << i << ": printed " << printed[i] << ", source " << expected[i]
                          << " (after " << (i ? expected[i - 1] : "") << ")";
            break;
        }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EveryWordOnce,
                         ::testing::Values("paragraphs.html", "table.html", "lists.html"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// The PAGE element, page-break-before and page-break-after (on a block and
// on a heading's rule) each start a new page, and nothing else does.
TEST_F(PrintE2E, ForcedPageBreaks) {
    const std::string pdf = Print("breaks.html");
    ASSERT_FALSE(pdf.empty());
    const std::vector<std::string> expected = {
        "one alpha one beta", "two alpha two beta two gamma",      "three alpha",
        "four alpha",         "five heading five alpha five beta", "six alpha"};
    ASSERT_EQ(pages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(PageText(pdf, static_cast<int>(i) + 1), expected[i]) << "page " << i + 1;
}

// Colours from CSS and FONT, right-aligned and centred text, a box centred
// by auto margins, a password field printed as stars, and a paragraph after
// a preformatted line wider than the page wrapped at the margin.
TEST_F(PrintE2E, ColoursAlignmentAndForms) {
    const std::string pdf = Print("styles.html");
    ASSERT_FALSE(pdf.empty());
    // The title names the file.
    EXPECT_EQ(pdf.substr(pdf.rfind('/') + 1), "Colours and forms.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const PdfPage& page = pages[0];
    const double middle = (ContentLeft + page.ContentRight()) / 2;

    const PagePixels pixels = RenderPage(scratch, pdf, 1);
    ASSERT_GT(pixels.Width, 0);
    // The darkest pixel inside a word's box, as 0xRRGGBB.
    auto inkOf = [&](const PdfWord& w) {
        uint32_t best = 0xFFFFFF;
        int bestSum = 3 * 255;
        for (int y = int(w.YMin); y < int(w.YMax) && y < pixels.Height; ++y)
            for (int x = int(w.XMin); x < int(w.XMax) && x < pixels.Width; ++x) {
                const uint32_t c = pixels.At(x, y);
                const int sum = int(c >> 16) + int((c >> 8) & 255) + int(c & 255);
                if (sum < bestSum) {
                    bestSum = sum;
                    best = c;
                }
            }
        return best;
    };
    struct Colour {
        const char* word;
        int r, g, b;
    };
    for (const Colour& c :
         {Colour{"redword", 255, 0, 0}, Colour{"greenword", 0, 160, 0}, Colour{"blueword", 0, 0, 255},
          Colour{"magentaword", 255, 0, 255}, Colour{"rightword", 0, 0, 0}}) {
        const PdfWord* w = FindWord(c.word);
        ASSERT_TRUE(w) << c.word;
        const uint32_t ink = inkOf(*w);
        EXPECT_NEAR(int(ink >> 16), c.r, 60) << c.word;
        EXPECT_NEAR(int((ink >> 8) & 255), c.g, 60) << c.word;
        EXPECT_NEAR(int(ink & 255), c.b, 60) << c.word;
    }

    // The body keeps a margin of 10 pixels (7.5 points) on either side.
    const PdfWord* right = FindWord("rightword");
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->XMax, page.ContentRight() - 7.5, 2);
    for (const char* word : {"centreword", "centertagword", "boxword"}) {
        const PdfWord* w = FindWord(word);
        ASSERT_TRUE(w) << word;
        if (std::string(word) != "boxword") EXPECT_NEAR((w->XMin + w->XMax) / 2, middle, 2) << word;
    }
    // A 300 pixel box (plus padding and border) with auto margins: its text
    // starts 6 pixels inside its left edge.
    const PdfWord* box = FindWord("boxword");
    EXPECT_NEAR(box->XMin, middle - (300 + 12) * 0.75 / 2 + 6 * 0.75, 2);
    // The first line of the justified paragraph reaches the right edge.
    const PdfWord* justified = FindWord("justified");
    ASSERT_TRUE(justified);
    double firstLineRight = 0;
    for (const PdfWord& w : page.Words)
        if (std::abs(w.YMin - justified->YMin) < 1) firstLineRight = std::max(firstLineRight, w.XMax);
    EXPECT_NEAR(firstLineRight, page.ContentRight() - 7.5, 2);

    // Form fields: the text as typed, the password as one star a letter, and
    // the labels between them on the same line.
    EXPECT_TRUE(FindWord("visibletext"));
    EXPECT_FALSE(FindWord("hidden"));
    const PdfWord* stars = FindWord("******");
    const PdfWord* label = FindWord("Password");
    ASSERT_TRUE(stars && label);
    EXPECT_LT(label->XMax, stars->XMin);
    EXPECT_NEAR(label->YMin, FindWord("Name")->YMin, 1);

    // The preformatted line is cut at the margin; the paragraph after it is
    // laid out for the page and keeps inside it.
    for (const PdfWord& w : page.Words)
        if (w.Text.rfind("widepre", 0) != 0) EXPECT_LE(w.XMax, page.ContentRight() + 0.5) << w.Text;
    EXPECT_TRUE(FindWord("afterwide"));
}

// Documents in UTF-8 (declared by <meta charset>), windows-1251 and
// Shift-JIS print their characters, the Japanese ones in a face that has
// them (no missing-glyph boxes).
TEST_F(PrintE2E, CharacterSets) {
    struct Case {
        const char* fixture;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"utf8.html",
         {"Grüße aus Köln, café déjà vu", "Ελληνικά κείμενα", "日本語のテキスト",
          "Euro € and quotes “dumb”"}},
        {"cp1251.html", {"Съешь же ещё этих мягких французских булок, да выпей чаю", "Ёлка и ёж — №1"}},
        {"sjis.html", {"日本語のテキストを印刷します", "カタカナとひらがな、漢字", "ASCII text stays"}},
    };
    for (const Case& c : cases) {
        const std::string pdf = PrintWithHost(scratch, FixturePath(c.fixture), c.fixture);
        ASSERT_FALSE(pdf.empty()) << c.fixture;
        const std::string text = RunTool(scratch, "pdftotext", {pdf, "-"});
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos) << c.fixture << ": " << line << "\n" << text;
    }
    // Shift-JIS is the code page the reader converts charset 128 with.
    EXPECT_EQ(CodePageFromCharset(128), 932);

    // The Japanese text is in a face that covers it.
    const std::string families =
        FindTool("fc-list").empty() ? "" : RunTool(scratch, "fc-list", {":charset=65e5 672c 8a9e", "family"});
    if (families.empty()) GTEST_SKIP() << "no face for Japanese is installed";
    const std::string pdf = PrintWithHost(scratch, FixturePath("sjis.html"), "sjis-fonts");
    std::string fonts = RunTool(scratch, "pdffonts", {pdf});
    auto squeeze = [](std::string s) {
        std::string out;
        for (char ch : s)
            if (ch != ' ' && ch != '-')
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    };
    fonts = squeeze(fonts);
    bool found = false;
    std::stringstream in(families);
    for (std::string line; std::getline(in, line);) {
        std::stringstream names(line);
        for (std::string family; std::getline(names, family, ',');)
            if (!family.empty() && fonts.find(squeeze(family)) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << fonts << "\n" << families;
}

// A GIF, a PNG, a JPEG and a BMP, each decoded and printed at the size the
// document gives it.
TEST_F(PrintE2E, AnImageOfEachFormat) {
    const std::string pdf = Print("images.html");
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(pages.size(), 1u);
    // pdfimages lists the images with their pixel sizes, one a line.
    const std::string list = RunTool(scratch, "pdfimages", {"-list", pdf});
    std::multiset<std::string> sizes;
    std::stringstream in(list);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string page, num, type, width, height;
        fields >> page >> num >> type >> width >> height;
        sizes.insert(width + "x" + height);
    }
    EXPECT_EQ(sizes, (std::multiset<std::string>{"8x6", "8x6", "8x6", "9x7"})) << list;

    // Each solid picture shows its colour right of its word, at the size
    // the document gives it (80 x 60 pixels, 60 x 45 points).
    const PagePixels pixels = RenderPage(scratch, pdf, 1);
    ASSERT_GT(pixels.Width, 0);
    struct Picture {
        const char* word;
        uint32_t colour;
    };
    for (const Picture& p :
         {Picture{"gifword", 0xFF0000}, Picture{"pngword", 0x00C800}, Picture{"bmpword", 0xFFFF00}}) {
        const PdfWord* w = FindWord(p.word);
        ASSERT_TRUE(w) << p.word;
        int run = 0, longest = 0;
        const int y = int(w->YMax) - 10;
        for (int x = int(w->XMax); x < pixels.Width; ++x) {
            run = pixels.At(x, y) == p.colour ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_NEAR(longest, 60, 2) << p.word;
    }
    EXPECT_TRUE(FindWord("jpegword"));
}

} // namespace
} // namespace orvane::test
