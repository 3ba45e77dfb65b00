// TFont: size and height at pixels per inch, change notification, handles
// and assignment between fonts of different resolutions.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/graphics/font.h"

namespace orvane {
namespace {

struct SizeCase {
    int Ppi;
    int32_t Points;
    int32_t Height; // what SetSize(Points) gives
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.Points << "pt@" << c.Ppi; }

class TFontSize : public testing::TestWithParam<SizeCase> {};

TEST_P(TFontSize, SizeAndHeightRoundTrip) {
    const SizeCase& c = GetParam();
    TFont font;
    font.SetPixelsPerInch(c.Ppi);
    font.SetSize(c.Points);
    EXPECT_EQ(font.Height(), c.Height);
    EXPECT_EQ(font.Size(), c.Points);
    font.SetHeight(0);
    font.SetHeight(c.Height);
    EXPECT_EQ(font.Size(), c.Points);
}

INSTANTIATE_TEST_SUITE_P(AtScreenAndPrinterResolutions, TFontSize,
                         testing::Values(SizeCase{96, 12, -16}, SizeCase{96, 8, -11}, SizeCase{96, 10, -13},
                                         SizeCase{96, 9, -12}, SizeCase{96, 36, -48}, SizeCase{96, 1, -1},
                                         SizeCase{600, 12, -100}, SizeCase{600, 10, -83},
                                         SizeCase{600, 7, -58}, SizeCase{600, 72, -600},
                                         SizeCase{72, 11, -11}));

TEST(TFont, SizeReadsTheHeightAtItsPixelsPerInch) {
    TFont font;
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.Size(), 8);
    font.SetHeight(-16);
    font.SetPixelsPerInch(600);
    EXPECT_EQ(font.Height(), -16); // the logical font is kept
    EXPECT_EQ(font.Size(), 2);     // -16 * 72 / 600 = -1.92
    // A cell height reads as a negative size.
    font.SetPixelsPerInch(96);
    font.SetHeight(16);
    EXPECT_EQ(font.Size(), -12);
    // A bad resolution is ignored.
    font.SetPixelsPerInch(0);
    font.SetPixelsPerInch(-96);
    EXPECT_EQ(font.PixelsPerInch(), 96);
}

TEST(TFont, HugeSizesSaturateInsteadOfTurningTiny) {
    TFont font;
    // MulDiv would answer -1 beyond 32 bits: a one-pixel font.
    font.SetSize(INT32_MAX);
    EXPECT_EQ(font.Height(), -INT32_MAX);
    EXPECT_EQ(font.Size(), 1610612735); // 2147483647 * 72 / 96, rounded
    font.SetSize(-INT32_MAX);
    EXPECT_EQ(font.Height(), INT32_MAX);
    // Halves round away from zero: 3 points at 96 ppi are 4 pixels, 9 pixels
    // are 6.75 points.
    font.SetSize(3);
    EXPECT_EQ(font.Height(), -4);
    font.SetHeight(-9);
    EXPECT_EQ(font.Size(), 7);
    font.SetHeight(-2); // 1.5 points
    EXPECT_EQ(font.Size(), 2);
    font.SetHeight(2);
    EXPECT_EQ(font.Size(), -2);
}

TEST(TFont, ChangesFireOnChangeOnlyWhenSomethingChanged) {
    TFont font;
    int calls = 0;
    font.OnChange = [&](TFont&) { ++calls; };
    font.SetName("Arial");
    font.SetName("Arial");
    font.SetName(""); // an empty name keeps the face
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(calls, 1);
    font.SetHeight(-20);
    font.SetHeight(-20);
    EXPECT_EQ(calls, 2);
    font.SetStyle({fsBold, fsUnderline});
    font.SetStyle(TFontStyles{fsUnderline, fsBold});
    EXPECT_EQ(calls, 3);
    font.SetColor(0x0000FF);
    font.SetCharset(RUSSIAN_CHARSET);
    font.SetPitch(TFontPitch::fpFixed);
    EXPECT_EQ(calls, 6);
    font.SetPixelsPerInch(300);
    EXPECT_EQ(calls, 6);
}

TEST(TFont, HandleDescribesTheFontAndIsReplacedByADescriptionChange) {
    TFont font;
    font.SetName("Times New Roman");
    font.SetSize(12);
    font.SetStyle({fsItalic, fsStrikeOut});
    font.SetCharset(GREEK_CHARSET);
    font.SetPitch(TFontPitch::fpVariable);
    HFONT h = font.Handle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(font.Handle(), h);
    const TLogFont& lf = h->LogFont;
    EXPECT_EQ(lf.FaceName, "Times New Roman");
    EXPECT_EQ(lf.Height, -16);
    EXPECT_EQ(lf.Weight, FW_NORMAL);
    EXPECT_TRUE(lf.Italic);
    EXPECT_TRUE(lf.StrikeOut);
    EXPECT_FALSE(lf.Underline);
    EXPECT_EQ(lf.CharSet, GREEK_CHARSET);
    EXPECT_EQ(lf.PitchAndFamily, VARIABLE_PITCH);

    // The colour is not part of the logical font.
    font.SetColor(0x00FF00);
    EXPECT_EQ(font.Handle(), h);

    // During OnChange the old handle is still alive; afterwards the new
    // handle has the new description.
    bool sawOld = false;
    font.OnChange = [&](TFont&) { sawOld = h->LogFont.Weight == FW_NORMAL; };
    font.SetStyle({fsBold});
    EXPECT_TRUE(sawOld);
    EXPECT_EQ(font.Handle()->LogFont.Weight, FW_BOLD);
    EXPECT_FALSE(font.Handle()->LogFont.Italic);

    auto realized = font.Realized();
    EXPECT_EQ(realized->FamilyName(), "Liberation Serif");
    EXPECT_EQ(realized->Metrics().tmCharSet, GREEK_CHARSET);
    EXPECT_DOUBLE_EQ(realized->EmSize(), 16.0);
}

TEST(TFont, AssignKeepsThePointSizeAcrossResolutions) {
    TFont screen;
    screen.SetName("Courier New");
    screen.SetSize(10); // -13 at 96
    screen.SetStyle({fsBold});
    screen.SetColor(0x123456);
    screen.SetCharset(EASTEUROPE_CHARSET);
    screen.SetPitch(TFontPitch::fpFixed);

    TFont printer;
    printer.SetPixelsPerInch(600);
    int calls = 0;
    printer.OnChange = [&](TFont&) { ++calls; };
    printer.Assign(screen);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(printer.Name(), "Courier New");
    EXPECT_EQ(printer.Size(), 10);
    EXPECT_EQ(printer.Height(), -83);
    EXPECT_EQ(printer.PixelsPerInch(), 600);
    EXPECT_EQ(printer.Style(), TFontStyles{fsBold});
    EXPECT_EQ(printer.Color(), screen.Color());
    EXPECT_EQ(printer.Charset(), EASTEUROPE_CHARSET);
    EXPECT_EQ(printer.Pitch(), TFontPitch::fpFixed);

    // Same resolution: the height is copied as it is, a cell height too.
    TFont other;
    screen.SetHeight(15);
    other.Assign(screen);
    EXPECT_EQ(other.Height(), 15);
    other.Assign(other);
    EXPECT_EQ(other.Height(), 15);
}

// A copy of an equal description takes the source's handle (and so its
// realised font) along; any later change of either side must give that side
// a handle of its own description and leave the other's as it was.
struct SharedHandleChange {
    const char* Name;
    void (*Change)(TFont&);
};

void PrintTo(const SharedHandleChange& c, std::ostream* os) { *os << c.Name; }

class TFontSharedHandle : public ::testing::TestWithParam<SharedHandleChange> {};

TEST_P(TFontSharedHandle, AChangeAfterSharingGivesTheChangedFontItsOwnHandle) {
    TFont source;
    source.SetName("Times New Roman");
    source.SetSize(12);
    source.SetStyle({fsItalic});
    const auto sourceRealized = source.Realized();
    const TLogFont sourceDesc = source.GetLogFont();

    for (bool changeCopy : {true, false}) {
        SCOPED_TRACE(changeCopy ? "copy changed" : "source changed");
        TFont src;
        src.Assign(source);
        TFont copy;
        copy.Assign(src);
        ASSERT_EQ(src.Handle(), source.Handle());
        ASSERT_EQ(copy.Handle(), source.Handle());
        EXPECT_EQ(copy.Realized(), sourceRealized);

        TFont& changed = changeCopy ? copy : src;
        const TFont& kept = changeCopy ? src : copy;
        HFONT seenInOnChange = nullptr;
        changed.OnChange = [&](TFont& f) { seenInOnChange = f.Handle(); };
        GetParam().Change(changed);
        // A listener reselecting in OnChange already gets the new handle.
        EXPECT_EQ(seenInOnChange, changed.Handle());

        EXPECT_EQ(kept.Handle(), source.Handle());
        EXPECT_EQ(kept.Realized(), sourceRealized);
        EXPECT_EQ(kept.Handle()->LogFont, sourceDesc);
        EXPECT_NE(changed.Handle(), source.Handle());
        EXPECT_EQ(changed.Handle()->LogFont, changed.GetLogFont());
        EXPECT_NE(changed.Handle()->LogFont, sourceDesc);
        EXPECT_EQ(changed.Realized()->LogFont(), changed.GetLogFont());
    }
    // The shared handle outlives the fonts that took it.
    EXPECT_EQ(source.Handle()->LogFont, sourceDesc);
    EXPECT_EQ(source.Realized(), sourceRealized);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TFontSharedHandle,
    ::testing::Values(SharedHandleChange{"name", [](TFont& f) { f.SetName("Arial"); }},
                      SharedHandleChange{"height", [](TFont& f) { f.SetHeight(f.Height() - 1); }},
                      SharedHandleChange{"size", [](TFont& f) { f.SetSize(20); }},
                      SharedHandleChange{"style", [](TFont& f) { f.SetStyle({fsBold}); }},
                      SharedHandleChange{"charset", [](TFont& f) { f.SetCharset(GREEK_CHARSET); }},
                      SharedHandleChange{"pitch", [](TFont& f) { f.SetPitch(TFontPitch::fpFixed); }},
                      SharedHandleChange{"assign other",
                                         [](TFont& f) {
                                             TFont other;
                                             other.SetName("Courier New");
                                             other.Handle();
                                             f.Assign(other);
                                         }}),
    [](const ::testing::TestParamInfo<SharedHandleChange>& info) {
        std::string name = info.param.Name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST(TFont, AssignSharesAHandleOnlyForAnEqualDescription) {
    TFont screen;
    screen.SetName("Courier New");
    screen.SetSize(10);
    HFONT h = screen.Handle();

    // Another resolution gives another height: a handle of its own.
    TFont printer;
    printer.SetPixelsPerInch(600);
    printer.Assign(screen);
    EXPECT_NE(printer.Handle(), h);
    EXPECT_EQ(printer.Handle()->LogFont.Height, -83);

    // A colour is no part of the handle: a copy differing only there shares.
    screen.SetColor(0x0000FF);
    TFont copy;
    copy.Assign(screen);
    EXPECT_EQ(copy.Handle(), h);
    EXPECT_EQ(copy.Color(), 0x0000FF);
    copy.SetColor(0x00FF00);
    EXPECT_EQ(copy.Handle(), h);
    EXPECT_EQ(screen.Color(), 0x0000FF);

    // Assigning an equal description again keeps the handle a font has.
    TFont own;
    own.Assign(screen);
    own.SetStyle({fsBold});
    HFONT bold = own.Handle();
    TFont boldSource;
    boldSource.Assign(own);
    int calls = 0;
    own.OnChange = [&](TFont&) { ++calls; };
    own.Assign(boldSource);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(own.Handle(), bold);

    // A source without a handle yet: the copy makes its own on demand.
    TFont fresh;
    fresh.SetName("Arial");
    TFont freshCopy;
    freshCopy.Assign(fresh);
    EXPECT_EQ(freshCopy.Handle()->LogFont, fresh.GetLogFont());
}

TEST(TFont, StyleSetOperations) {
    TFontStyles s{fsBold, fsItalic};
    EXPECT_TRUE(s.Contains(fsBold));
    EXPECT_FALSE(s.Contains(fsUnderline));
    EXPECT_EQ(s + TFontStyles{fsUnderline}, (TFontStyles{fsBold, fsItalic, fsUnderline}));
    EXPECT_EQ(s - TFontStyles{fsBold}, TFontStyles{fsItalic});
    EXPECT_EQ((s * TFontStyles{fsItalic, fsStrikeOut}), TFontStyles{fsItalic});
    EXPECT_TRUE((s - s).Empty());
    EXPECT_EQ(TFontStyles::FromBits(0xFF).Bits(), 0x0F);
}

} // namespace
} // namespace orvane
