/*
 * Checks how colour values turn into the 0x00BBGGRR form used for drawing. A parameterised table
 * pins the system colours by index, and the tests after it cover ColorToRGB, which looks system
 * colours up and passes others through, and the byte order beneath both.
 */
#include <gtest/gtest.h>

#include "platform/graphics/color.h"

namespace orvane {
namespace {

struct SysColorCase {
    int Index;
    COLORREF Expected; // 0x00BBGGRR
};

class SysColorTable : public ::testing::TestWithParam<SysColorCase> {};

TEST_P(SysColorTable, ClassicSchemeValue) {
    EXPECT_EQ(GetSysColor(GetParam().Index), GetParam().Expected) << "index " << GetParam().Index;
}

// The last three rows, -1, 31 and 1000, are indexes without a colour and must give 0.
INSTANTIATE_TEST_SUITE_P(
    Classic, SysColorTable,
    ::testing::Values(
        SysColorCase{COLOR_WINDOW, 0xFFFFFF}, SysColorCase{COLOR_WINDOWTEXT, 0x000000},
        SysColorCase{COLOR_BTNFACE, 0xC0C0C0}, SysColorCase{COLOR_BTNSHADOW, 0x808080},
        SysColorCase{COLOR_BTNHIGHLIGHT, 0xFFFFFF}, SysColorCase{COLOR_HIGHLIGHT, RGB(0, 0, 0x80)},
        SysColorCase{COLOR_HIGHLIGHTTEXT, 0xFFFFFF}, SysColorCase{COLOR_BACKGROUND, RGB(0, 0x80, 0x80)},
        SysColorCase{COLOR_INFOBK, RGB(0xFF, 0xFF, 0xE1)}, SysColorCase{COLOR_GRAYTEXT, 0x808080},
        SysColorCase{COLOR_3DDKSHADOW, 0}, SysColorCase{-1, 0}, SysColorCase{31, 0}, SysColorCase{1000, 0}));

TEST(ColorToRGB, ResolvesSystemColoursByTheirLowByte) {
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0u);
    EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080u);
    EXPECT_EQ(ColorToRGB(clWindowText), 0u);
    // Only the low byte of a system colour names the index.
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF00FF00u | COLOR_BTNFACE)), 0xC0C0C0u);
    // An index past the table resolves to black instead of reading beyond it.
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF0000FFu)), 0u);
}

TEST(ColorToRGB, KeepsOrdinaryColoursAndThePaletteRelativeFlag) {
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
    EXPECT_EQ(ColorToRGB(clNavy), 0x800000u);
    // The flag sits in the high byte and survives: 0x02 above 0x123456 gives 0x02123456.
    EXPECT_EQ(ColorToRGB(PaletteRelative | 0x123456), 0x02123456u);
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(PALETTERGB(1, 2, 3))), 0x02030201u);
    // The high byte of clNone is 0x1F, not 0xFF, so it is no system colour and comes back
    // unchanged.
    EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFFu);
}

TEST(ColorRef, ByteOrderIsBlueGreenRed) {
    // Red takes the lowest byte, so 0x11, 0x22, 0x33 reads backwards as 0x332211.
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x332211u);
    EXPECT_EQ(GetRValue(0x332211), 0x11);
    EXPECT_EQ(GetGValue(0x332211), 0x22);
    EXPECT_EQ(GetBValue(0x332211), 0x33);
    EXPECT_EQ(clNone, 0x1FFFFFFF);
}

} // namespace
} // namespace orvane
