// Text on device contexts with the installed fonts: metrics, extents with
// character extra and justification, fit counts, alignment and the current
// position, opaque cells, clipping, decorations, code-page text, and the
// same measures on raster, vector and recording contexts.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "dc_test_support.h"
#include "platform/graphics/recording_context.h"
#include "platform/graphics/vector_context.h"

namespace orvane {
namespace {

using dctest::Owned;
using dctest::SmallCanvas;

// Measures and draws text with one 16-pixel serif font and compares the results with that font's
// own advances. The fixture creates the font, and each test selects it into a raster canvas, a
// vector page or a recording context. Spacing, alignment and mapping are state of the context, so
// they must be set before the measuring or drawing call they should affect. Raster tests read
// pixels back, while recording tests read the logged calls. The width and fit tests lean on Plain,
// which gives the advances without extra or justification.
TLogFont Serif16() {
    TLogFont lf;
    lf.FaceName = "Times New Roman";
    // A negative height asks for the character height without internal leading, which the metrics
    // test confirms as tmHeight - tmInternalLeading = 16.
    lf.Height = -16;
    return lf;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected face depends on the machine, so its absence skips the test instead of
        // failing it. The skip leaves SetUp before the font is created, and the test body does not
        // run.
        if (!IsFontInstalled("Liberation Serif")) GTEST_SKIP() << "Liberation Serif is not installed";
        font.reset(CreateFontIndirect(Serif16()));
    }
    // The font's own advances, the reference every measure is built from.
    std::vector<int> Plain(std::u16string_view s) const {
        // Looks up each UTF-16 unit on its own, so it suits text without surrogate pairs; tests
        // with pairs ask the font for the whole character.
        std::vector<int> out;
        auto f = font->Realized();
        for (char16_t u : s) out.push_back(f->Advance(u));
        return out;
    }
    static int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

    // Owned by the fixture, so it outlives the contexts that are local to the test bodies and have
    // it selected.
    Owned<FontObject> font;
};

TEST_F(TextTest, MetricsOfTheSelectedFont) {
    SmallCanvas c;
    c.Dc.SelectObject(font.get());
    // The requested name is Times New Roman, but the face reported is the installed one that
    // stands in for it.
    EXPECT_EQ(c.Dc.GetTextFace(), "Liberation Serif");
    TTextMetric tm;
    ASSERT_TRUE(c.Dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
    EXPECT_EQ(tm.tmBreakChar, u' ');
    TSize sz;
    ASSERT_TRUE(c.Dc.GetTextExtentPoint32W(u"Hello", 5, &sz));
    EXPECT_EQ(sz.cx, Sum(Plain(u"Hello")));
    EXPECT_EQ(sz.cy, tm.tmHeight);
}

TEST_F(TextTest, CharacterExtraComesAfterEveryCharacterTheLastIncluded) {
    SmallCanvas c;
    c.Dc.SelectObject(font.get());
    // The setter returns the previous value, which is 0 on a fresh context.
    EXPECT_EQ(c.Dc.SetTextCharacterExtra(3), 0);
    const std::u16string s = u"abc";
    TSize sz;
    c.Dc.GetTextExtentPoint32W(s.data(), 3, &sz);
    // Three characters with 3 each add 9, not 6: the last character gets its extra as well.
    EXPECT_EQ(sz.cx, Sum(Plain(s)) + 9);
    int dx[3];
    int fit = -1;
    c.Dc.GetTextExtentExPointW(s.data(), 3, 1000, &fit, dx, nullptr);
    const std::vector<int> p = Plain(s);
    // Positions are cumulative and include the extra of the character they end, so dx[0] is
    // already 3 wider than the glyph's advance.
    EXPECT_EQ(dx[0], p[0] + 3);
    EXPECT_EQ(dx[2], Sum(p) + 9);
    // Negative extra narrows.
    c.Dc.SetTextCharacterExtra(-1);
    c.Dc.GetTextExtentPoint32W(s.data(), 3, &sz);
    EXPECT_EQ(sz.cx, Sum(p) - 3);
}

TEST_F(TextTest, SurrogatePairsMeasureAsTheirOneCharacter) {
    // U+1F0A1 is missing from the serif face and comes from a fallback face;
    // looked up unit by unit, the pair would measure as two missing glyphs.
    SmallCanvas c;
    c.Dc.SelectObject(font.get());
    const std::u16string s = u"a\U0001F0A1b";
    auto f = font->Realized();
    const GlyphRef card = f->Glyph(0x1F0A1);
    // Glyph index 0 is the missing glyph, so without a fallback face there is no real advance to
    // compare with.
    if (card.Index == 0) GTEST_SKIP() << "no installed face has U+1F0A1";
    c.Dc.SetTextCharacterExtra(2);
    TSize sz;
    ASSERT_TRUE(c.Dc.GetTextExtentPoint32W(s.data(), 4, &sz));
    // The extra follows each character, not each unit.
    EXPECT_EQ(sz.cx, f->Advance(u'a') + card.Advance + f->Advance(u'b') + 3 * 2);
    int dx[4];
    int fit = -1;
    c.Dc.GetTextExtentExPointW(s.data(), 4, 1000, &fit, dx, nullptr);
    // The first unit of the pair already carries the full width of the card, and the second adds
    // nothing. A position therefore never falls in the middle of the character.
    EXPECT_EQ(dx[1], f->Advance(u'a') + 2 + card.Advance + 2);
    EXPECT_EQ(dx[2], dx[1]);
}

// Measuring without positions (how layout fits text) takes a shorter way
// than with them: both agree on the fit and the width for every mix of
// blocks, surrogate pairs after plain text, lone surrogates, extra and
// justification; per-unit advances follow the font's own.
TEST_F(TextTest, FitsWithoutPositionsAgreeWithThoseWithThem) {
    SmallCanvas c;
    c.Dc.SelectObject(font.get());
    auto f = font->Realized();
    // Lone surrogates cannot be written as escapes in a literal, so the fourth text is put
    // together from single units. It has a low half alone, a high half before a letter, and a high
    // half at the very end where no unit follows.
    const std::u16string texts[] = {
        u"plain words only",
        u"Latin \u042F\u0437\u044B\u043A and back \u00E9t\u00E9",
        u"abc\U0001F0A1def\U0001F0A1",
        std::u16string(u"ab") + char16_t(0xDC00) + u"cd" + char16_t(0xD800) + u"e" + char16_t(0xD800),
        u"\U0001F0A1",
    };
    struct Spacing {
        int Extra, JustExtra, JustCount;
    };
    for (const std::u16string& s : texts) {
        const int n = static_cast<int>(s.size());
        std::vector<int32_t> own(s.size());
        // Fills one advance per unit. Surrogates are left out of the comparison below, since their
        // width belongs to the pair and not to the single unit.
        f->Advances(s, own.data());
        for (int i = 0; i < n; ++i) {
            const char16_t u = s[static_cast<size_t>(i)];
            if (u < 0xD800 || u > 0xDFFF) {
                EXPECT_EQ(own[static_cast<size_t>(i)], f->Advance(u)) << i;
            }
        }
        for (const Spacing sp :
             {Spacing{0, 0, 0}, Spacing{2, 0, 0}, Spacing{-1, 0, 0}, Spacing{0, 7, 2}, Spacing{3, -5, 3}}) {
            // Both settings stay on the context from one pass to the next, so each pass sets them
            // both, zeros included.
            c.Dc.SetTextCharacterExtra(sp.Extra);
            c.Dc.SetTextJustification(sp.JustExtra, sp.JustCount);
            std::vector<int> dx(s.size());
            TSize full{};
            int ignored = 0;
            // A maximum of 0 still fills in the positions, from which the limits of the next loop
            // are taken.
            ASSERT_TRUE(c.Dc.GetTextExtentExPointW(s.data(), n, 0, &ignored, dx.data(), &full));
            // The list copies these values before the loop starts, so the calls inside may
            // overwrite dx. The limits include a position met exactly, the full width, and one
            // less than the full width.
            for (int max : {1, dx[0], dx[static_cast<size_t>(n) / 2], dx.back() - 1, dx.back(), 1 << 30}) {
                SCOPED_TRACE(testing::Message()
                             << "text " << (&s - texts) << " extra " << sp.Extra << " just " << sp.JustExtra
                             << "/" << sp.JustCount << " max " << max);
                int fitWith = -1, fitWithout = -1;
                TSize with{}, without{};
                ASSERT_TRUE(c.Dc.GetTextExtentExPointW(s.data(), n, max, &fitWith, dx.data(), &with));
                ASSERT_TRUE(c.Dc.GetTextExtentExPointW(s.data(), n, max, &fitWithout, nullptr, &without));
                EXPECT_EQ(fitWithout, fitWith);
                EXPECT_EQ(without.cx, with.cx);
                EXPECT_EQ(with.cx, full.cx);
                TSize plain{};
                // With neither fit nor positions asked for, the width must still come out the
                // same.
                ASSERT_TRUE(c.Dc.GetTextExtentExPointW(s.data(), n, 0, nullptr, nullptr, &plain));
                EXPECT_EQ(plain.cx, full.cx);
            }
        }
    }
}

TEST_F(TextTest, JustificationGoesToSpacesOnlyWithTheRemainderOnTheFirst) {
    SmallCanvas c;
    c.Dc.SelectObject(font.get());
    const std::u16string s = u"a b\u00A0c d"; // two spaces and a no-break space
    const std::vector<int> p = Plain(s);
    // The extra is divided by the count and the first space takes the remainder: 7 / 2 is 3 with 1
    // left, giving 4 and 3, and -5 / 2 gives -3 and -2. In 1 / 3 the share is 0, so the first
    // space gains 1. A count of 0 adds nothing.
    struct Case {
        int Extra, Count;
        int First, Second; // what the two spaces gain
    } cases[] = {{7, 2, 4, 3}, {6, 2, 3, 3}, {-5, 2, -3, -2}, {1, 3, 1, 0}, {0, 0, 0, 0}};
    for (const Case& k : cases) {
        c.Dc.SetTextJustification(k.Extra, k.Count);
        std::vector<int> dx(s.size());
        TSize sz;
        c.Dc.GetTextExtentExPointW(s.data(), static_cast<int>(s.size()), 0, nullptr, dx.data(), &sz);
        std::vector<int> w(s.size());
        // Subtracting the previous position turns cumulative positions back into single widths.
        // Units 1 and 5 are the spaces and unit 3 is the no-break space.
        for (size_t i = 0; i < s.size(); ++i) w[i] = dx[i] - (i ? dx[i - 1] : 0);
        EXPECT_EQ(w[1], p[1] + k.First) << k.Extra << "/" << k.Count;
        EXPECT_EQ(w[5], p[5] + k.Second) << k.Extra << "/" << k.Count;
        EXPECT_EQ(w[3], p[3]) << "no-break space never takes extra";
        EXPECT_EQ(sz.cx, Sum(p) + k.First + k.Second);
    }
    // Every text starts the remainder afresh.
    c.Dc.SetTextJustification(3, 2);
    TSize a, b;
    c.Dc.GetTextExtentPoint32W(s.data(), static_cast<int>(s.size()), &a);
    c.Dc.GetTextExtentPoint32W(s.data(), static_cast<int>(s.size()), &b);
    // The spaces gain 2 and 1 in either call. A remainder carried over from the first call could
    // make the second width differ.
    EXPECT_EQ(a.cx, b.cx);
    // A negative count is refused through the return value.
    EXPECT_FALSE(c.Dc.SetTextJustification(1, -1));
}

TEST_F(TextTest, FitCountsAndCumulativeWidths) {
    SmallCanvas c;
    c.Dc.SelectObject(font.get());
    const std::u16string s = u"Wide words";
    const std::vector<int> p = Plain(s);
    std::vector<int> cum(p.size());
    std::partial_sum(p.begin(), p.end(), cum.begin());
    // A limit equal to a cumulative width still includes that character: cum[2] fits three, and
    // one pixel less fits two. Limits below the first width, zero and negative ones fit none.
    struct Case {
        int Max;
        int Fit;
    } cases[] = {{cum[2], 3},  {cum[2] - 1, 2}, {cum[0] - 1, 0}, {cum.back(), 10},
                 {100000, 10}, {0, 0},          {-5, 0}};
    for (const Case& k : cases) {
        int fit = -1;
        std::vector<int> dx(s.size());
        TSize sz;
        ASSERT_TRUE(c.Dc.GetTextExtentExPointW(s.data(), 10, k.Max, &fit, dx.data(), &sz));
        EXPECT_EQ(fit, k.Fit) << k.Max;
        // The positions cover the whole text even where the fit is shorter, so callers can read
        // past the fit count.
        EXPECT_EQ(dx, cum);
        // The whole text is measured whatever the maximum (a maximum of 0
        // is how widths are asked for without a fit).
        EXPECT_EQ(sz.cx, cum.back());
    }
    int fit = -1;
    // Non-zero at first, so the check shows that an empty text writes a width of 0. Length 0
    // succeeds, while a negative length fails.
    TSize sz{9, 9};
    ASSERT_TRUE(c.Dc.GetTextExtentExPointW(s.data(), 0, 100, &fit, nullptr, &sz));
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(sz.cx, 0);
    EXPECT_FALSE(c.Dc.GetTextExtentExPointW(s.data(), -1, 100, &fit, nullptr, &sz));
}

TEST_F(TextTest, OpaqueBackgroundFillsTheCharacterCells) {
    SmallCanvas c(80, 30);
    c.Dc.SelectObject(font.get());
    TTextMetric tm;
    c.Dc.GetTextMetrics(&tm);
    TSize sz;
    c.Dc.GetTextExtentPoint32W(u"Ab", 2, &sz);
    c.Dc.SetBkMode(OPAQUE);
    c.Dc.SetBkColor(RGB(255, 0, 0));
    c.Dc.TextOutW(5, 4, u"Ab");
    // Pixels read back as 0xRRGGBB, while RGB() keeps red in the lowest byte, so the same red is
    // written differently here than in SetBkColor.
    const uint32_t red = 0xFF0000;
    // The cell is (5, 4)-(5 + width, 4 + height): its corners are red, the
    // pixels just outside are white.
    EXPECT_EQ(c.Pixels.At(5, 4), red);
    EXPECT_EQ(c.Pixels.At(5 + sz.cx - 1, 4), red);
    EXPECT_EQ(c.Pixels.At(5, 4 + tm.tmHeight - 1), red);
    EXPECT_EQ(c.Pixels.At(4, 4), 0xFFFFFFu);
    EXPECT_EQ(c.Pixels.At(5 + sz.cx, 10), 0xFFFFFFu);
    EXPECT_EQ(c.Pixels.At(10, 4 + tm.tmHeight), 0xFFFFFFu);
    EXPECT_EQ(c.Pixels.At(10, 3), 0xFFFFFFu);
    // Some ink in the text colour (black) landed inside.
    EXPECT_GT(c.Count(0), 5);

    // Repeats the output on a new canvas with the background colour still set, to show that
    // TRANSPARENT mode keeps that colour out.
    SmallCanvas t(80, 30);
    t.Dc.SelectObject(font.get());
    t.Dc.SetBkMode(TRANSPARENT);
    t.Dc.SetBkColor(RGB(255, 0, 0));
    t.Dc.TextOutW(5, 4, u"Ab");
    EXPECT_EQ(t.Count(red), 0);
    EXPECT_GT(t.Count(0), 5);
}

TEST_F(TextTest, ExtTextOutOpaqueRectangleAndClipping) {
    SmallCanvas c(80, 30);
    c.Dc.SelectObject(font.get());
    c.Dc.SetBkMode(TRANSPARENT);
    c.Dc.SetBkColor(RGB(0, 0, 255));
    const TRect r{10, 2, 20, 25};
    // Text running past the rectangle on both sides: nothing outside it.
    c.Dc.ExtTextOutW(2, 4, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWWW", 5);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            // The rectangle is half-open: column 20 and row 25 already count as outside and must
            // stay white.
            const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
            if (!inside) {
                EXPECT_EQ(c.Pixels.At(x, y), 0xFFFFFFu) << x << "," << y;
            }
        }
    // The rectangle is filled with the background colour although the mode is TRANSPARENT, since
    // ETO_OPAQUE asks for it separately. Row 2 lies above the text, which starts at row 4, so no
    // ink can cover this pixel.
    EXPECT_EQ(c.Pixels.At(10, 2), 0x0000FFu); // the opaque rectangle
    // Without ETO_CLIPPED the ink runs on.
    SmallCanvas d(80, 30);
    d.Dc.SelectObject(font.get());
    d.Dc.SetBkMode(TRANSPARENT);
    // The rectangle is passed again, but without an option flag it neither fills nor clips.
    d.Dc.ExtTextOutW(2, 4, 0, &r, u"WWWWW", 5);
    int outside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 80; ++x) outside += d.Pixels.At(x, y) != 0xFFFFFF;
    EXPECT_GT(outside, 0);
}

TEST_F(TextTest, AlignmentAndTheCurrentPosition) {
    RecordingContext dc;
    dc.SelectObject(font.get());
    TSize ab;
    dc.GetTextExtentPoint32W(u"ab", 2, &ab);
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveToEx(100, 50);
    dc.TextOutW(0, 0, u"ab"); // the given point is ignored
    TPoint pos;
    dc.GetCurrentPositionEx(&pos);
    // The position moves by the measured width, and y stays the same.
    EXPECT_EQ(pos, Point(100 + ab.cx, 50));
    dc.TextOutW(0, 0, u"ab");
    dc.GetCurrentPositionEx(&pos);
    EXPECT_EQ(pos, Point(100 + 2 * ab.cx, 50));
    // Right-aligned output moves it back by the width.
    dc.SetTextAlign(TA_UPDATECP | TA_RIGHT);
    dc.TextOutW(0, 0, u"ab");
    dc.GetCurrentPositionEx(&pos);
    // Starts from 100 + 2 * width, and one width back leaves 100 + width.
    EXPECT_EQ(pos, Point(100 + ab.cx, 50));
    // Without TA_UPDATECP the position stays.
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOutW(0, 0, u"ab");
    dc.GetCurrentPositionEx(&pos);
    EXPECT_EQ(pos, Point(100 + ab.cx, 50));
    ASSERT_EQ(dc.Texts().size(), 4u);
    EXPECT_EQ(dc.Calls().back().TextAlign, TA_LEFT | TA_BASELINE);
}

TEST_F(TextTest, BaselineAndRightAlignmentPlaceTheInk) {
    SmallCanvas c(60, 40);
    c.Dc.SelectObject(font.get());
    c.Dc.SetBkMode(TRANSPARENT);
    TTextMetric tm;
    c.Dc.GetTextMetrics(&tm);
    c.Dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    c.Dc.TextOutW(50, 30, u"xx"); // no descenders
    // Starting values beyond the opposite ends let the first inked pixel set each bound. If
    // nothing were drawn, maxX would stay -1 and fail the lower limit below.
    int maxX = -1, maxY = -1, minY = 100;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (c.Pixels.At(x, y) != 0xFFFFFF) {
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
                minY = std::min(minY, y);
            }
    // The reference point is the exclusive right edge of the advance, so ink ends at column 49 or
    // earlier. The lower limit of 44 leaves room for the letter's side bearing.
    EXPECT_LT(maxX, 50);
    EXPECT_GE(maxX, 44);
    // Without descenders the ink ends at the baseline; the range of rows 28 to 30 allows for how
    // the outline is rounded to pixels.
    EXPECT_LE(maxY, 30);
    EXPECT_GE(maxY, 28);
    EXPECT_GT(minY, 30 - tm.tmAscent);
}

TEST_F(TextTest, UnderlineAndStrikeOutRunAcrossTheWholeAdvance) {
    TLogFont lf = Serif16();
    lf.Underline = true;
    lf.StrikeOut = true;
    // Declared before the canvas that selects it, so it is destroyed after the canvas.
    Owned<FontObject> deco(CreateFontIndirect(lf));
    SmallCanvas c(80, 30);
    c.Dc.SelectObject(deco.get());
    c.Dc.SetBkMode(TRANSPARENT);
    // Widens the gaps between the narrow letters, so the lines must also cover columns that hold
    // no glyph.
    c.Dc.SetTextCharacterExtra(4);
    c.Dc.SetTextAlign(TA_BASELINE);
    TSize sz;
    c.Dc.GetTextExtentPoint32W(u"i i", 3, &sz);
    c.Dc.TextOutW(3, 20, u"i i");
    auto f = deco->Realized();
    // Both distances are counted from the baseline at row 20, the underline downwards and the
    // strike-out upwards, hence the different signs.
    const int underline = 20 + f->UnderlinePosition();
    const int strike = 20 - f->StrikeOutPosition();
    for (int x = 3; x < 3 + sz.cx; ++x) {
        EXPECT_EQ(c.Pixels.At(x, underline), 0u) << x;
        EXPECT_EQ(c.Pixels.At(x, strike), 0u) << x;
    }
    // The lines cover columns 3 up to but not including 3 + width, so the neighbours on both sides
    // stay white.
    EXPECT_EQ(c.Pixels.At(3 + sz.cx, underline), 0xFFFFFFu);
    EXPECT_EQ(c.Pixels.At(2, underline), 0xFFFFFFu);
}

TEST_F(TextTest, SameStringMeasuresTheSameOnRasterVectorAndRecordingContexts) {
    const std::u16string s = u"The quick brown fox, jumping over 13 lazy dogs.";
    SmallCanvas raster(10, 10);
    auto vector = VectorContext::CreateRecording(5000, 5000, 600);
    RecordingContext rec(5000, 5000, 600);
    std::vector<std::vector<int>> results;
    for (TDeviceContext* dc :
         {static_cast<TDeviceContext*>(&raster.Dc), static_cast<TDeviceContext*>(vector.get()),
          static_cast<TDeviceContext*>(&rec)}) {
        // The printing mapping: 96 logical units per inch on a 600 dpi page.
        dc->SetMapMode(MM_ANISOTROPIC);
        // One logical unit becomes 600 / 96 = 6.25 device pixels, a fraction that would expose
        // contexts rounding widths in different ways.
        dc->SetWindowExtEx(96, 96);
        dc->SetViewportExtEx(600, 600);
        dc->SelectObject(font.get());
        dc->SetTextCharacterExtra(1);
        // The sentence has eight spaces, and 5 does not divide evenly among them, so the handling
        // of the remainder is compared as well.
        dc->SetTextJustification(5, 8);
        std::vector<int> dx(s.size());
        int fit = 0;
        dc->GetTextExtentExPointW(s.data(), static_cast<int>(s.size()), 150, &fit, dx.data(), nullptr);
        // Appended to the positions so that one vector comparison covers both the fit and the
        // widths.
        dx.push_back(fit);
        results.push_back(dx);
        EXPECT_TRUE(dc->TextOutW(10, 10, s));
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

TEST_F(TextTest, VectorTextLandsWhereRasterTextDoes) {
    // The same output on both kinds; the recorded page is replayed into
    // pixels and the inked boxes compared.
    auto inkBox = [](auto&& pixel, int w, int h) {
        // Starts inside out, so any inked pixel replaces all four values. Text is black on white,
        // so the lowest byte is enough to tell ink from background, and pale edge pixels are not
        // counted.
        TRect r{w, h, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((pixel(x, y) & 0xFF) < 0x80) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    // One past the inked pixel, which keeps the box half-open like other
                    // rectangles.
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r;
    };
    SmallCanvas raster(120, 40);
    auto page = VectorContext::CreateRecording(120, 40, 96);
    for (TDeviceContext* dc :
         {static_cast<TDeviceContext*>(&raster.Dc), static_cast<TDeviceContext*>(page.get())}) {
        dc->SelectObject(font.get());
        dc->SetBkMode(TRANSPARENT);
        dc->TextOutW(7, 9, u"Hamburgefonts");
        dc->SelectObject(GetStockObject(SYSTEM_FONT));
    }
    SmallCanvas replay(120, 40);
    replay.Dc.DrawRecording(page->Surface(), 120, 40, Rect(0, 0, 120, 40));
    const TRect a = inkBox([&](int x, int y) { return raster.Pixels.At(x, y); }, 120, 40);
    const TRect b = inkBox([&](int x, int y) { return replay.Pixels.At(x, y); }, 120, 40);
    // Two empty boxes would agree with each other, so this first makes sure that a word's width of
    // ink was drawn. The comparisons after it allow one pixel for differences in edge smoothing.
    EXPECT_GT(a.Width(), 60);
    EXPECT_NEAR(a.Left, b.Left, 1);
    EXPECT_NEAR(a.Right, b.Right, 1);
    EXPECT_NEAR(a.Top, b.Top, 1);
    EXPECT_NEAR(a.Bottom, b.Bottom, 1);
}

TEST_F(TextTest, CodePageTextIsDecodedByTheFontCharset) {
    TLogFont lf = Serif16();
    lf.CharSet = RUSSIAN_CHARSET;
    Owned<FontObject> cyr(CreateFontIndirect(lf));
    RecordingContext dc;
    dc.SelectObject(cyr.get());
    // The code page follows from the charset of the selected font, so the font must be selected
    // before byte text is drawn.
    EXPECT_EQ(dc.FontCodePage(), 1251);
    // In code page 1251 the bytes C0 and C1 are the Cyrillic letters U+0410 and U+0411. The space
    // after them also ends the hex escape.
    const char bytes[] = "\xC0\xC1 z";
    dc.TextOutA(0, 0, bytes, 4);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0], u"\u0410\u0411 z");
    TSize a, w;
    dc.GetTextExtentPoint32A(bytes, 4, &a);
    dc.GetTextExtentPoint32W(u"\u0410\u0411 z", 4, &w);
    EXPECT_EQ(a, w);
    // Byte advances given with the A form become the unit advances.
    const int dx[] = {10, 10, 5, 7};
    dc.ExtTextOutA(0, 0, 0, nullptr, bytes, 4, dx);
    EXPECT_EQ(dc.Texts().back(), u"\u0410\u0411 z");
}

TEST_F(TextTest, ExtremePositionsAndExtrasAreClampedNotOverflowed) {
    SmallCanvas c(20, 20);
    auto page = VectorContext::CreateRecording(20, 20, 96);
    for (TDeviceContext* dc :
         {static_cast<TDeviceContext*>(&c.Dc), static_cast<TDeviceContext*>(page.get())}) {
        dc->SelectObject(font.get());
        dc->SetTextCharacterExtra(INT32_MAX);
        const std::u16string s(3000, u' ');
        TSize sz;
        ASSERT_TRUE(dc->GetTextExtentPoint32W(s.data(), static_cast<int>(s.size()), &sz));
        // 3000 characters with an extra of INT32_MAX each go far beyond 32 bits, so the width
        // stops at the largest value instead of wrapping.
        EXPECT_EQ(sz.cx, INT32_MAX);
        dc->SetTextJustification(INT32_MIN, 1);
        ASSERT_TRUE(dc->GetTextExtentPoint32W(s.data(), static_cast<int>(s.size()), &sz));
        // Centring and right alignment subtract widths from these positions, and the update adds
        // them, so both ends of the range are pushed outwards.
        for (int32_t x : {INT32_MIN, -1, INT32_MAX}) {
            dc->SetTextAlign(TA_UPDATECP | TA_CENTER);
            dc->MoveToEx(x, x);
            dc->TextOutW(x, x, s);
            // The width of this rectangle, 2^32 - 1, does not itself fit in 32 bits.
            const TRect r{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
            dc->SetTextAlign(TA_RIGHT | TA_BOTTOM);
            dc->ExtTextOutW(x, 7, ETO_OPAQUE | ETO_CLIPPED, &r, u"xy", 2);
        }
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExtEx(1, 1);
        // The 16-unit font grows to 16 * 100000 = 1,600,000 device pixels. The huge character
        // extra is still in force as well.
        dc->SetViewportExtEx(100000, 100000);
        dc->TextOutW(0, 0, u"big"); // an em far beyond any surface: no glyphs rendered
        dc->SelectObject(GetStockObject(SYSTEM_FONT));
    }
}

TEST_F(TextTest, SymbolFontsTakeTheirBytesAsTheyAre) {
    TLogFont lf = Serif16();
    lf.CharSet = SYMBOL_CHARSET;
    Owned<FontObject> sym(CreateFontIndirect(lf));
    RecordingContext dc;
    dc.SelectObject(sym.get());
    EXPECT_TRUE(dc.IsSymbolCharset());
    // In a Western code page byte 80 would become the euro sign. Coming out as U+0080 shows that
    // no code page was applied and each byte kept its value.
    dc.TextOutA(0, 0, "\x80\xB7", 2);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0], u"\u0080\u00B7");
}

TEST_F(TextTest, RecordingContextLogsFontColoursAndClip) {
    RecordingContext dc;
    dc.SelectObject(font.get());
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(TRANSPARENT);
    dc.IntersectClipRect(0, 0, 50, 60);
    Owned<BrushObject> b(CreateSolidBrush(RGB(9, 9, 9)));
    dc.FillRect(Rect(1, 2, 3, 4), b.get());
    dc.ExtTextOutW(7, 8, 0, nullptr, u"hi", 2);
    const auto texts = dc.Find("ExtTextOutW");
    ASSERT_EQ(texts.size(), 1u);
    // Refers to the logged call itself; its fields are read before the test draws anything more.
    const RecordedCall& t = *texts[0];
    EXPECT_EQ(t.Args, "7,8 opt=0");
    EXPECT_EQ(t.Text, u"hi");
    // The log keeps the name the font was asked for, not the name of the installed face used for
    // it.
    EXPECT_EQ(t.Font.FaceName, "Times New Roman");
    EXPECT_EQ(t.Font.Height, -16);
    EXPECT_EQ(t.TextColor, RGB(1, 2, 3));
    EXPECT_EQ(t.BkMode, TRANSPARENT);
    ASSERT_TRUE(t.HasClip);
    EXPECT_EQ(t.Clip, std::vector<TRect>{Rect(0, 0, 50, 60)});
    const auto fills = dc.Find("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    // The brush is logged as the decimal value of its colour, here 592137 for RGB(9, 9, 9).
    EXPECT_EQ(fills[0]->Args, "1,2,3,4 brush=" + std::to_string(RGB(9, 9, 9)));
    EXPECT_NE(dc.Dump().find("ExtTextOutW(7,8 opt=0) \"hi\""), std::string::npos);
    const int dx[] = {5, 6};
    const TRect box = Rect(0, 0, 50, 60);
    dc.ExtTextOutW(0, 0, ETO_CLIPPED, &box, u"ok", 2, dx);
    // The option flags are logged as a number, with ETO_CLIPPED as 4. The rectangle and advances
    // appear because they were given; the first call passed neither, so its entry ends after the
    // options.
    EXPECT_EQ(dc.Find("ExtTextOutW").back()->Args, "0,0 opt=4 rect=0,0,50,60 dx=5,6");
    const TPoint tri[] = {{1, 2}, {3, 4}, {5, 6}};
    dc.Polygon(tri, 3);
    ASSERT_EQ(dc.Find("Polygon").size(), 1u);
    EXPECT_EQ(dc.Find("Polygon")[0]->Args, "1,2 3,4 5,6");
}

TEST_F(TextTest, RecordingContextLogsWhereUpdatingTextStartsAndItsSpacing) {
    // Text drawn with TA_UPDATECP ignores the position it names; the log
    // shows where each piece started, with the spacing it was measured with.
    RecordingContext dc;
    dc.SelectObject(font.get());
    dc.SetTextAlign(TA_BASELINE | TA_UPDATECP);
    dc.MoveToEx(10, 40);
    dc.SetTextCharacterExtra(2);
    dc.SetTextJustification(7, 2);
    dc.TextOutW(0, 0, u"a b", 3);
    // Measured before the spacing is reset, because the width must include it: 3 * 2 = 6 for the
    // characters and 4 for the one space, the larger share of 7 over 2.
    TSize first;
    ASSERT_TRUE(dc.GetTextExtentPoint32W(u"a b", 3, &first));
    dc.SetTextJustification(0, 0);
    dc.SetTextCharacterExtra(0);
    dc.TextOutW(0, 0, u"c", 1);
    // TextOutW calls are logged under the name ExtTextOutW, so both pieces are found here.
    const auto texts = dc.Find("ExtTextOutW");
    ASSERT_EQ(texts.size(), 2u);
    // The position is the one before the text moved it, so the second entry starts where the first
    // piece ended.
    EXPECT_EQ(texts[0]->CurrentPos, (TPoint{10, 40}));
    EXPECT_EQ(texts[0]->CharExtra, 2);
    EXPECT_EQ(texts[0]->JustificationExtra, 7);
    EXPECT_EQ(texts[0]->JustificationCount, 2);
    EXPECT_EQ(texts[1]->CurrentPos, (TPoint{10 + first.cx, 40}));
    EXPECT_EQ(texts[1]->CharExtra, 0);
    EXPECT_EQ(texts[1]->JustificationExtra, 0);
    EXPECT_EQ(texts[1]->JustificationCount, 0);
    EXPECT_EQ(dc.GetTextJustificationExtra(), 0);
}

} // namespace
} // namespace orvane
