// What the CUPS printers make of the values a scheduler answers: paper,
// resolution, colour and job names. Nothing here talks to a scheduler.
#include <gtest/gtest.h>

#include <climits>

#include "platform/print/cups_printer.h"
#include "print_test_support.h"

namespace orvane {
namespace {

TEST(CupsPrinterTest, NoSchedulerIsAskedWhenTurnedOff) {
    // An empty list proves something only while CUPS is switched off, so the test stops here if it
    // is not.
    ASSERT_TRUE(print_test::kNoCups);
    EXPECT_TRUE(CupsPrintDestinations().empty());
}

TEST(CupsPrinterTest, MediaBecomesPaperInDevicePixels) {
    // Width, length and edges are hundredths of a millimetre, and each becomes value * dpi / 2540,
    // rounded to the nearest pixel. A Letter width of 21590 at 600 dpi gives 5100, and an edge of
    // 423 gives 99.9, so 100. Widths, left and right go by dpiX; lengths, top and bottom by dpiY.
    struct Case {
        const char* name;
        std::string media;
        int width, length, left, top, right, bottom, dpiX, dpiY;
        bool color;
        TPrinterSettings want;
    };
    // Takes the resolution first, then the sheet and its edges, all in pixels, while a case's own
    // inputs end with the resolution.
    auto want = [](const char* paper, int32_t rx, int32_t ry, int32_t w, int32_t h, int32_t ml, int32_t mt,
                   int32_t mr, int32_t mb, bool color) {
        TPrinterSettings s = print_test::SheetSettings(rx, ry, w, h, ml, mt, mr, mb);
        s.PaperName = paper;
        s.Color = color;
        return s;
    };
    // A size with one side missing is dropped whole, name included, in favour of A4. Edges always
    // leave one printable pixel, and left and top are served first: the tiny sheet is 100 pixels
    // wide and its left edge takes 90, so the right edge is cut from 90 to 100 - 90 - 1 = 9. In
    // the same way the huge left edge stops at 199999 on a sheet of 200000.
    const Case cases[] = {
        {"letter with edges", "na_letter_8.5x11in", 21590, 27940, 635, 423, 635, 423, 600, 600, true,
         want("na_letter_8.5x11in", 600, 600, 5100, 6600, 150, 100, 150, 100, true)},
        {"unequal dots", "iso_a4_210x297mm", 21000, 29700, 0, 0, 0, 0, 300, 600, false,
         want("iso_a4_210x297mm", 300, 600, 2480, 7016, 0, 0, 0, 0, false)},
        // Without a default medium: A4, each side at its own resolution.
        {"no medium", "", 0, 0, 0, 0, 0, 0, 300, 600, true,
         want("A4", 300, 600, 2480, 7016, 0, 0, 0, 0, true)},
        {"no size", "iso_a5", 0, 21000, 0, 0, 0, 0, 600, 600, true,
         want("A4", 600, 600, 4961, 7016, 0, 0, 0, 0, true)},
        // Values no printer has are held to the limits instead of wrapping.
        {"huge", "roll", INT_MAX, INT_MAX, INT_MAX, -5, 0, 0, 4800, 4800, true,
         want("roll", 4800, 4800, 200000, 200000, 199999, 0, 0, 0, true)},
        {"resolution out of range", "x", 2540, 2540, 0, 0, 0, 0, 0, 100000, true,
         want("x", 36, 4800, 36, 4800, 0, 0, 0, 0, true)},
        {"edges eat the sheet", "tiny", 1000, 1000, 900, 900, 900, 900, 254, 254, true,
         want("tiny", 254, 254, 100, 100, 90, 90, 9, 9, true)},
    };
    for (const Case& c : cases) {
        const TPrinterSettings s = CupsPaperSettings(c.media, c.width, c.length, c.left, c.top, c.right,
                                                     c.bottom, c.dpiX, c.dpiY, c.color);
        EXPECT_EQ(s.PaperName, c.want.PaperName) << c.name;
        EXPECT_EQ(s.ResolutionX, c.want.ResolutionX) << c.name;
        EXPECT_EQ(s.ResolutionY, c.want.ResolutionY) << c.name;
        EXPECT_EQ(s.PaperWidth, c.want.PaperWidth) << c.name;
        EXPECT_EQ(s.PaperHeight, c.want.PaperHeight) << c.name;
        EXPECT_EQ(s.MarginLeft, c.want.MarginLeft) << c.name;
        EXPECT_EQ(s.MarginTop, c.want.MarginTop) << c.name;
        EXPECT_EQ(s.MarginRight, c.want.MarginRight) << c.name;
        EXPECT_EQ(s.MarginBottom, c.want.MarginBottom) << c.name;
        EXPECT_EQ(s.Color, c.want.Color) << c.name;
    }
}

TEST(CupsPrinterTest, OnlyAQueueWithoutColourAmongItsModesIsMonochrome) {
    using Modes = std::vector<std::string>;
    struct Case {
        Modes modes;
        bool prints;
        // The mode a job sends when it wants colour or not; empty means that none is sent.
        std::string forColor, forMono;
    };
    // "auto" does not count as colour, nor does it stand in for a missing mode: with "auto" and
    // "color" on offer, a monochrome job sends nothing.
    const Case cases[] = {
        // A raw queue advertises nothing: it may well print colour, and
        // the job keeps the queue's own mode.
        {{}, true, "", ""},
        {{"monochrome", "color"}, true, "color", "monochrome"},
        {{"auto", "color"}, true, "color", ""},
        {{"monochrome"}, false, "", "monochrome"},
        {{"auto", "monochrome", "process-monochrome"}, false, "", "monochrome"},
    };
    for (const Case& c : cases) {
        // The cases carry no name, so the joined modes label a failure; for the raw queue that
        // label is empty.
        std::string name;
        for (const auto& m : c.modes) name += m + " ";
        EXPECT_EQ(CupsPrintsColor(c.modes), c.prints) << name;
        EXPECT_EQ(CupsColorMode(true, c.modes), c.forColor) << name;
        EXPECT_EQ(CupsColorMode(false, c.modes), c.forMono) << name;
    }
}

TEST(CupsPrinterTest, ResolutionsInInchesAndCentimetres) {
    struct Case {
        int value;
        bool perCm;
        int32_t dpi;
    };
    // Dots per centimetre are multiplied by 2.54 and rounded: 118 gives 299.7, so 300, and 236
    // gives 599.4, so 599. Results outside 36 to 4800 give 0 here, whereas CupsPaperSettings moves
    // them to the nearest limit.
    const Case cases[] = {
        {600, false, 600}, {118, true, 300}, {236, true, 599}, {35, false, 0},
        {4801, false, 0},  {0, false, 0},    {-300, false, 0}, {INT_MAX, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CupsResolutionDpi(c.value, c.perCm), c.dpi) << c.value << " " << c.perCm;
}

TEST(CupsPrinterTest, JobNamesAreValidUtf8OfAtMost255Bytes) {
    struct Case {
        const char* name;
        std::string title, want;
    };
    // Each byte that is not part of valid UTF-8 becomes its own question mark, so a cut three-byte
    // character leaves two. Control characters, DEL included, become spaces. Some literals are
    // split because a hex escape would otherwise swallow a following letter such as "e" or "b" as
    // another digit.
    const Case cases[] = {
        {"plain", "Quarterly report", "Quarterly report"},
        {"empty", "", ""},
        {"UTF-8 kept",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x93\x84",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x93\x84"},
        {"a Windows-1252 byte", "Caf\xE9 menu", "Caf? menu"},
        {"cut sequence at the end", "ab\xE2\x82", "ab??"},
        {"overlong slash",
         "a\xC0\xAF"
         "b",
         "a??b"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"controls", "line\none\ttab\x7F", "line one tab "},
    };
    for (const Case& c : cases) EXPECT_EQ(CupsJobName(c.title), c.want) << c.name;
    // Long titles stop at 255 bytes, before a character that would not fit.
    EXPECT_EQ(CupsJobName(std::string(300, 'x')), std::string(255, 'x'));
    // The two-byte character would end at byte 256, so it is dropped whole. The "z" behind it
    // would still fit as byte 255 but goes too: the name is cut there, not filled up with later
    // characters.
    std::string longTitle(254, 'y');
    longTitle += "\xC3\xA9z";
    EXPECT_EQ(CupsJobName(longTitle), std::string(254, 'y'));
}

} // namespace
} // namespace orvane
