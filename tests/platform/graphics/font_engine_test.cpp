// The font mapper and the realised fonts: face choice, classic metrics,
// advances, fallbacks and character sets, on the installed Liberation and
// DejaVu faces plus two test faces made from Liberation Sans.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "font_test_support.h"
#include "platform/base/strings.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_engine.h"

namespace orvane {
namespace {

using font_test::Request;

int32_t Nearest(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

std::string FamilyOf(FT_Face face) { return face && face->family_name ? face->family_name : ""; }

int32_t Measure(const RealizedFont& font, const std::u16string& text) {
    int32_t sum = 0;
    for (char16_t c : text) sum += font.Advance(c);
    return sum;
}

// The classic metrics of Liberation Serif at a 16-unit character height,
// worked out here from the face's own tables.
TEST(FontMetrics, LiberationSerifAtCharacterHeight16FollowsTheWindowsMetrics) {
    auto font = RealizeFont(Request("Liberation Serif", -16));
    ASSERT_EQ(font->FamilyName(), "Liberation Serif");
    FT_Face face = font->Glyph(U'H').Face;
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(FamilyOf(face), "Liberation Serif");
    EXPECT_STREQ(face->style_name, "Regular");
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    ASSERT_NE(os2, nullptr);
    ASSERT_NE(hhea, nullptr);
    const double scale = 16.0 / face->units_per_EM;

    const TTextMetric& tm = font->Metrics();
    EXPECT_EQ(tm.tmAscent, Nearest(os2->usWinAscent * scale));
    EXPECT_EQ(tm.tmDescent, Nearest(os2->usWinDescent * scale));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);
    EXPECT_GT(tm.tmInternalLeading, 0);
    const double gap =
        hhea->Line_Gap - ((os2->usWinAscent + os2->usWinDescent) - (hhea->Ascender - hhea->Descender));
    EXPECT_EQ(tm.tmExternalLeading, std::max(0, Nearest(gap * scale)));
    // The classic average (lower case and space by frequency) of a face with
    // Times New Roman's widths is 821 units: 6.4 at this size, whatever the
    // face's own all-glyph xAvgCharWidth says.
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmMaxCharWidth, Nearest(hhea->advance_Width_Max * scale));
    EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    EXPECT_EQ(tm.tmBreakChar, u' ');
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    // Variable pitch (the inverted classic bit), vector, TrueType, roman family.
    EXPECT_EQ(tm.tmPitchAndFamily & 0x07, 0x07);
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_ROMAN);
    EXPECT_DOUBLE_EQ(font->EmSize(), 16.0);
    EXPECT_GE(font->UnderlinePosition(), 1);
    EXPECT_GE(font->UnderlineThickness(), 1);
    EXPECT_GT(font->StrikeOutPosition(), font->UnderlineThickness());
    EXPECT_LT(font->StrikeOutPosition(), tm.tmAscent);
}

TEST(FontMetrics, AverageWidthOfTheTwinsIsTheClassicFacesAverage) {
    // Arial 904 units, Times New Roman 821, Courier New 1229 (per 2048).
    struct Case {
        const char* Face;
        int32_t Height;
        int32_t Average;
    };
    for (const Case& c :
         {Case{"Arial", -16, 7}, Case{"Arial", -2048, 904}, Case{"Times New Roman", -2048, 821},
          Case{"Courier New", -2048, 1229}, Case{"Courier New", -16, 10}}) {
        SCOPED_TRACE(std::string(c.Face) + " " + std::to_string(c.Height));
        EXPECT_EQ(RealizeFont(Request(c.Face, c.Height))->Metrics().tmAveCharWidth, c.Average);
    }
}

TEST(FontMetrics, HeightSignSelectsCharacterOrCellHeight) {
    for (int32_t h : {7, 12, 19, 33, 100}) {
        SCOPED_TRACE(h);
        auto cell = RealizeFont(Request("Liberation Sans", h));
        // A cell height is kept exactly.
        EXPECT_EQ(cell->Metrics().tmHeight, h);
        EXPECT_LT(cell->EmSize(), h);
        auto character = RealizeFont(Request("Liberation Sans", -h));
        EXPECT_DOUBLE_EQ(character->EmSize(), h);
        EXPECT_EQ(character->Metrics().tmHeight - character->Metrics().tmInternalLeading, h);
        EXPECT_GE(character->Metrics().tmHeight, h);
    }
    // 0 is the default, a 16-unit character height.
    auto dflt = RealizeFont(Request("Liberation Sans", 0));
    EXPECT_DOUBLE_EQ(dflt->EmSize(), 16.0);
}

TEST(FontMetrics, ExtremeRequestsAreClampedNotOverflowed) {
    for (int32_t h : {INT_MIN, INT_MIN + 1, -1, 1, INT_MAX}) {
        SCOPED_TRACE(h);
        TLogFont lf = Request("Liberation Sans", h);
        lf.Width = h;
        lf.Weight = h;
        auto font = RealizeFont(lf);
        const TTextMetric& tm = font->Metrics();
        EXPECT_GE(tm.tmHeight, 0);
        EXPECT_LE(tm.tmHeight, 40000);
        EXPECT_GE(font->Advance(u'W'), 0);
    }
}

TEST(FontMetrics, AverageWidthRequestScalesHorizontallyOnly) {
    TLogFont lf = Request("Liberation Sans", -20);
    auto natural = RealizeFont(lf);
    lf.Width = natural->Metrics().tmAveCharWidth * 2;
    auto wide = RealizeFont(lf);
    EXPECT_EQ(wide->Metrics().tmHeight, natural->Metrics().tmHeight);
    EXPECT_EQ(wide->Metrics().tmAveCharWidth, lf.Width);
    EXPECT_NEAR(wide->HorizontalScale(), 2.0, 0.15);
    EXPECT_NEAR(wide->Advance(u'M'), 2 * natural->Advance(u'M'), 2);
}

struct MapperCase {
    const char* Requested;
    uint8_t PitchAndFamily;
    const char* Expected;
};

void PrintTo(const MapperCase& c, std::ostream* os) {
    *os << '"' << c.Requested << "\" bits " << static_cast<int>(c.PitchAndFamily);
}

class FontMapperTable : public testing::TestWithParam<MapperCase> {};

TEST_P(FontMapperTable, ChoosesTheClassicFaceOrItsTwin) {
    const MapperCase& c = GetParam();
    auto font = RealizeFont(Request(c.Requested, -13, FW_NORMAL, false, DEFAULT_CHARSET, c.PitchAndFamily));
    EXPECT_EQ(font->FamilyName(), c.Expected) << "for \"" << c.Requested << "\"";
    EXPECT_EQ(FamilyOf(font->Glyph(U'a').Face), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Substitutes, FontMapperTable,
    testing::Values(
        MapperCase{"Times New Roman", 0, "Liberation Serif"},
        MapperCase{"times new roman", 0, "Liberation Serif"}, MapperCase{"Arial", 0, "Liberation Sans"},
        MapperCase{"Helvetica", 0, "Liberation Sans"}, MapperCase{"  Arial  ", 0, "Liberation Sans"},
        MapperCase{"Courier New", 0, "Liberation Mono"}, MapperCase{"Courier", 0, "Liberation Mono"},
        MapperCase{"MS Sans Serif", 0, "Liberation Sans"}, MapperCase{"Tahoma", 0, "Liberation Sans"},
        MapperCase{"Verdana", 0, "DejaVu Sans"}, MapperCase{"Arial Unicode MS", 0, "DejaVu Sans"},
        // Installed families are taken as named, ignoring case.
        MapperCase{"Liberation Mono", 0, "Liberation Mono"}, MapperCase{"dejavu serif", 0, "DejaVu Serif"},
        MapperCase{"DejaVu Sans", 0, "DejaVu Sans"},
        // Unknown or empty names: a default by family bits, then by pitch.
        MapperCase{"No Such Face", FF_ROMAN, "Liberation Serif"},
        MapperCase{"No Such Face", FF_MODERN, "Liberation Mono"},
        MapperCase{"No Such Face", FF_SWISS, "Liberation Sans"},
        MapperCase{"No Such Face", FIXED_PITCH, "Liberation Mono"},
        MapperCase{"No Such Face", VARIABLE_PITCH, "Liberation Sans"}, MapperCase{"", 0, "Liberation Sans"}));

TEST(FontMapper, SubstituteMeasuresLikeTheFaceItStandsFor) {
    auto arial = RealizeFont(Request("Arial", -16));
    auto liberation = RealizeFont(Request("Liberation Sans", -16));
    EXPECT_NE(arial.get(), liberation.get());
    const std::u16string text = u"The quick brown fox jumps over the lazy dog 0123456789";
    EXPECT_EQ(Measure(*arial, text), Measure(*liberation, text));
    EXPECT_EQ(arial->Metrics().tmHeight, liberation->Metrics().tmHeight);
}

TEST(FontMapper, WeightAndSlantPickTheRealFacesWhenTheFamilyHasThem) {
    auto regular = RealizeFont(Request("Liberation Serif", -16));
    auto bold = RealizeFont(Request("Liberation Serif", -16, FW_BOLD));
    auto italic = RealizeFont(Request("Liberation Serif", -16, FW_NORMAL, true));
    auto both = RealizeFont(Request("Liberation Serif", -16, FW_BOLD, true));
    EXPECT_STREQ(bold->Glyph(U'a').Face->style_name, "Bold");
    EXPECT_STREQ(italic->Glyph(U'a').Face->style_name, "Italic");
    EXPECT_STREQ(both->Glyph(U'a').Face->style_name, "Bold Italic");
    for (const auto* f : {bold.get(), italic.get(), both.get()}) {
        GlyphRef g = f->Glyph(U'a');
        EXPECT_FALSE(g.SyntheticBold);
        EXPECT_FALSE(g.SyntheticItalic);
    }
    EXPECT_EQ(bold->Metrics().tmWeight, FW_BOLD);
    EXPECT_NE(bold->Advance(u'a'), 0);
    EXPECT_NE(Measure(*bold, u"abcdefghij"), Measure(*regular, u"abcdefghij"));
    // Semi-bold requests round up to the bold face; medium stays regular.
    EXPECT_STREQ(RealizeFont(Request("Liberation Serif", -16, 600))->Glyph(U'a').Face->style_name, "Bold");
    EXPECT_STREQ(RealizeFont(Request("Liberation Serif", -16, 500))->Glyph(U'a').Face->style_name, "Regular");
    // FW_DONTCARE is normal.
    EXPECT_STREQ(RealizeFont(Request("Liberation Serif", -16, 0))->Glyph(U'a').Face->style_name, "Regular");
}

TEST(FontMapper, NormalWidthPreferredUnlessACondensedFamilyIsNamed) {
    if (!IsFontInstalled("DejaVu Sans Condensed")) GTEST_SKIP() << "no condensed DejaVu here";
    auto normal = RealizeFont(Request("DejaVu Sans", -20));
    auto condensed = RealizeFont(Request("DejaVu Sans Condensed", -20));
    EXPECT_EQ(normal->FamilyName(), "DejaVu Sans");
    EXPECT_EQ(condensed->FamilyName(), "DejaVu Sans Condensed");
    EXPECT_LT(condensed->Advance(u'M'), normal->Advance(u'M'));
    EXPECT_STREQ(normal->Glyph(U'M').Face->style_name, "Book");
}

TEST(FontMapper, AFileFontconfigRefusesChangesNothing) {
    const size_t before = InstalledFontFamilies().size();
    EXPECT_FALSE(AddFontFile("/nonexistent/orvane/none.ttf"));
    EXPECT_EQ(InstalledFontFamilies().size(), before);
    EXPECT_EQ(RealizeFont(Request("Arial", -16))->FamilyName(), "Liberation Sans");
}

TEST(FontMapper, SyntheticBoldAndItalicForAFamilyWithOnlyARegularFace) {
    ASSERT_TRUE(font_test::EnsureTestFaces());
    auto regular = RealizeFont(Request(font_test::kPlainFamily, -24));
    ASSERT_EQ(regular->FamilyName(), font_test::kPlainFamily);
    GlyphRef r = regular->Glyph(U'a');
    EXPECT_FALSE(r.SyntheticBold);
    EXPECT_FALSE(r.SyntheticItalic);

    auto bold = RealizeFont(Request(font_test::kPlainFamily, -24, FW_BOLD));
    GlyphRef b = bold->Glyph(U'a');
    EXPECT_EQ(b.Face, r.Face); // the same face, emboldened
    EXPECT_TRUE(b.SyntheticBold);
    EXPECT_FALSE(b.SyntheticItalic);
    EXPECT_EQ(bold->Metrics().tmWeight, FW_BOLD);
    // Emboldening widens each advance by an em / 24 (1 unit at 24).
    EXPECT_EQ(bold->Advance(u'a'), regular->Advance(u'a') + 1);
    EXPECT_EQ(bold->Metrics().tmAveCharWidth, regular->Metrics().tmAveCharWidth + 1);

    auto italic = RealizeFont(Request(font_test::kPlainFamily, -24, FW_NORMAL, true));
    GlyphRef i = italic->Glyph(U'a');
    EXPECT_TRUE(i.SyntheticItalic);
    EXPECT_FALSE(i.SyntheticBold);
    EXPECT_EQ(italic->Advance(u'a'), regular->Advance(u'a'));
}

TEST(FontAdvances, UnhintedAdvancesRoundedOncePerCharacter) {
    auto font = RealizeFont(Request("Liberation Serif", -16));
    FT_Face face = font->Glyph(U'a').Face;
    const double scale = 16.0 / face->units_per_EM;
    for (char16_t c : std::u16string(u"aijlmMW .,1")) {
        FT_Fixed units = 0;
        ASSERT_EQ(FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE, &units), 0);
        EXPECT_EQ(font->Advance(c), Nearest(units * scale)) << static_cast<int>(c);
    }
    // At an em of the face's own units every advance is the design width.
    auto design = RealizeFont(Request("Liberation Serif", -static_cast<int32_t>(face->units_per_EM)));
    FT_Fixed units = 0;
    FT_Get_Advance(face, FT_Get_Char_Index(face, u'm'), FT_LOAD_NO_SCALE, &units);
    EXPECT_EQ(design->Advance(u'm'), units);
    // The rounding is per character: ten 'i' are ten times one.
    EXPECT_EQ(Measure(*font, u"iiiiiiiiii"), 10 * font->Advance(u'i'));
}

TEST(FontAdvances, SameRequestSameObjectAndSameWidths) {
    TLogFont lf = Request("Times New Roman", -16, FW_BOLD);
    auto a = RealizeFont(lf);
    auto b = RealizeFont(lf);
    EXPECT_EQ(a.get(), b.get());
    // A request that differs only in decoration is another object with the
    // same widths.
    lf.Underline = true;
    auto underlined = RealizeFont(lf);
    EXPECT_NE(underlined.get(), a.get());
    EXPECT_EQ(underlined->Metrics().tmUnderlined, 255);
    const std::u16string text = u"Measuring is the hot path of layout.";
    EXPECT_EQ(Measure(*underlined, text), Measure(*a, text));
    // Repeated measuring answers the cached value.
    EXPECT_EQ(Measure(*a, text), Measure(*a, text));
}

TEST(FontAdvances, SurrogatePairsPutTheWholeAdvanceOnTheFirstUnit) {
    auto font = RealizeFont(Request("Arial", -16));
    // U+1F0A1 (a playing card) is not in Liberation Sans but in DejaVu Sans:
    // the pair measures as that one glyph, the second unit as nothing.
    std::u16string text = u"a\U0001F0A1b";
    ASSERT_EQ(text.size(), 4u);
    GlyphRef card = font->Glyph(0x1F0A1);
    ASSERT_NE(card.Index, 0u);
    EXPECT_NE(card.Face, font->Glyph(U'a').Face);
    std::vector<int32_t> w(text.size());
    font->Advances(text, w.data());
    EXPECT_EQ(w[0], font->Advance(u'a'));
    EXPECT_EQ(w[1], card.Advance);
    EXPECT_GT(w[1], 0);
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(w[3], font->Advance(u'b'));
    // A lone low surrogate measures as the missing glyph, a lone high one too.
    std::u16string lone = {u'a', static_cast<char16_t>(0xDC00), static_cast<char16_t>(0xD800)};
    std::vector<int32_t> l(lone.size());
    font->Advances(lone, l.data());
    EXPECT_EQ(l[1], font->Glyph(0xFFFFFFFFu).Advance);
    EXPECT_EQ(l[2], font->Glyph(0xFFFFFFFFu).Advance);
}

TEST(FontFallback, MissingCharacterComesFromAFaceThatHasIt) {
    auto font = RealizeFont(Request("Times New Roman", -16));
    FT_Face primary = font->Glyph(U'a').Face;
    ASSERT_EQ(FT_Get_Char_Index(primary, 0x2654), 0u) << "Liberation Serif gained the chess king";
    GlyphRef king = font->Glyph(0x2654);
    ASSERT_NE(king.Face, nullptr);
    EXPECT_NE(king.Face, primary);
    EXPECT_NE(king.Index, 0u);
    EXPECT_EQ(king.Index, FT_Get_Char_Index(king.Face, 0x2654));
    // A face that has the character; on a machine whose only such faces are
    // DejaVu ones, one of those.
    const std::vector<std::string> covering = font_test::FamiliesCovering(0x2654);
    EXPECT_NE(std::find(covering.begin(), covering.end(), FamilyOf(king.Face)), covering.end())
        << FamilyOf(king.Face);
    const bool onlyDejaVu = std::all_of(covering.begin(), covering.end(),
                                        [](const std::string& f) { return f.rfind("DejaVu", 0) == 0; });
    if (onlyDejaVu) {
        EXPECT_EQ(FamilyOf(king.Face).rfind("DejaVu", 0), 0u) << FamilyOf(king.Face);
    }
    // The fallback measures at the same em: its own design width scaled.
    FT_Fixed units = 0;
    FT_Get_Advance(king.Face, king.Index, FT_LOAD_NO_SCALE, &units);
    EXPECT_EQ(king.Advance, Nearest(units * 16.0 / king.Face->units_per_EM));
    EXPECT_EQ(font->Advance(0x2654), king.Advance);
    // The same answer from the cache.
    EXPECT_EQ(font->Glyph(0x2654).Face, king.Face);
}

TEST(FontFallback, CharacterNoFaceHasGivesTheMissingGlyph) {
    // Ask for the character itself: a face may cover U+4E2D without
    // declaring a Chinese language (Droid Sans Fallback does).
    if (!font_test::FamiliesCovering(0x4E2D).empty()) GTEST_SKIP() << "a face with U+4E2D is installed";
    auto font = RealizeFont(Request("Arial", -16));
    GlyphRef g = font->Glyph(0x4E2D);
    EXPECT_EQ(g.Face, font->Glyph(U'a').Face);
    EXPECT_EQ(g.Index, 0u);
    EXPECT_GT(g.Advance, 0);
    EXPECT_EQ(font->Advance(0x4E2D), g.Advance);
}

TEST(FontCharset, ARequestedSetIsRealisedWhenAFaceCoversItsLanguage) {
    // Liberation Serif covers Greek and Hebrew itself.
    auto greek = RealizeFont(Request("Times New Roman", -16, FW_NORMAL, false, GREEK_CHARSET));
    EXPECT_EQ(greek->FamilyName(), "Liberation Serif");
    EXPECT_EQ(greek->Metrics().tmCharSet, GREEK_CHARSET);
    auto russian = RealizeFont(Request("Courier New", -16, FW_NORMAL, false, RUSSIAN_CHARSET));
    EXPECT_EQ(russian->FamilyName(), "Liberation Mono");
    EXPECT_EQ(russian->Metrics().tmCharSet, RUSSIAN_CHARSET);
    // Arabic moves to a face that has it.
    auto arabic = RealizeFont(Request("Times New Roman", -16, FW_NORMAL, false, ARABIC_CHARSET));
    if (font_test::SomeFaceHasLanguage("ar")) {
        EXPECT_EQ(arabic->Metrics().tmCharSet, ARABIC_CHARSET);
        EXPECT_NE(arabic->FamilyName(), "Liberation Serif");
        EXPECT_NE(arabic->Glyph(0x0627).Index, 0u);
        EXPECT_EQ(arabic->Glyph(0x0627).Face, arabic->Glyph(U'a').Face);
    } else {
        EXPECT_EQ(arabic->Metrics().tmCharSet, ANSI_CHARSET);
    }
    // No face for Thai: the face stays, and the set reports what was got.
    auto thai = RealizeFont(Request("Times New Roman", -16, FW_NORMAL, false, THAI_CHARSET));
    if (!font_test::SomeFaceHasLanguage("th")) {
        EXPECT_EQ(thai->FamilyName(), "Liberation Serif");
        EXPECT_EQ(thai->Metrics().tmCharSet, ANSI_CHARSET);
    }
    // The default set realises as the face's own (Western) set.
    EXPECT_EQ(RealizeFont(Request("Arial", -16))->Metrics().tmCharSet, ANSI_CHARSET);
}

TEST(FontCharset, SymbolFaceReportsTheSymbolSetWhateverWasAsked) {
    ASSERT_TRUE(font_test::EnsureTestFaces());
    for (uint8_t cs : {DEFAULT_CHARSET, ANSI_CHARSET, RUSSIAN_CHARSET, SYMBOL_CHARSET}) {
        SCOPED_TRACE(static_cast<int>(cs));
        auto font = RealizeFont(Request(font_test::kSymbolFamily, -16, FW_NORMAL, false, cs));
        EXPECT_EQ(font->FamilyName(), font_test::kSymbolFamily);
        EXPECT_TRUE(font->IsSymbolFont());
        EXPECT_EQ(font->Metrics().tmCharSet, SYMBOL_CHARSET);
        // Its characters are found through the (3,0) cmap.
        GlyphRef a = font->Glyph(U'A');
        EXPECT_EQ(FamilyOf(a.Face), font_test::kSymbolFamily);
        EXPECT_NE(a.Index, 0u);
    }
    // Asking for the symbol set moves the choice to a symbol face, as the
    // character set outweighs the name.
    auto asked = RealizeFont(Request("Arial", -16, FW_NORMAL, false, SYMBOL_CHARSET));
    EXPECT_EQ(asked->FamilyName(), font_test::kSymbolFamily);
    EXPECT_EQ(asked->Metrics().tmCharSet, SYMBOL_CHARSET);
    auto text = RealizeFont(Request("Arial", -16));
    EXPECT_FALSE(text->IsSymbolFont());
    // A symbol face never stands in for ordinary text.
    EXPECT_NE(FamilyOf(text->Glyph(0x2654).Face), font_test::kSymbolFamily);
}

TEST(InstalledFonts, FamiliesAndClassicNamesIgnoringCase) {
    const std::vector<std::string>& families = InstalledFontFamilies();
    ASSERT_FALSE(families.empty());
    for (size_t i = 1; i < families.size(); ++i)
        EXPECT_LT(CompareText(families[i - 1], families[i]), 0) << families[i - 1] << " / " << families[i];
    for (const std::string& family : families) {
        EXPECT_TRUE(IsFontInstalled(family)) << family;
        EXPECT_TRUE(IsFontInstalled(" " + UpperCase(family) + " ")) << family;
    }
    for (const char* name :
         {"Liberation Serif", "liberation sans", "DEJAVU SANS", "Times New Roman", "arial", "Courier New",
          "MS Sans Serif", "Tahoma", "Verdana", "Arial Unicode MS", "Helvetica"})
        EXPECT_TRUE(IsFontInstalled(name)) << name;
    for (const char* name : {"", "No Such Face", "Arial Black", "serif"})
        EXPECT_FALSE(IsFontInstalled(name)) << name;
}

TEST(FontObjects, HandleRealisesItsLogicalFont) {
    TLogFont lf = Request("Courier New", -13, FW_BOLD);
    HFONT h = CreateFontIndirect(lf);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Kind(), GdiObjectKind::Font);
    EXPECT_EQ(h->LogFont, lf);
    EXPECT_EQ(h->Realized().get(), RealizeFont(lf).get());
    EXPECT_EQ(h->Realized()->FamilyName(), "Liberation Mono");
    EXPECT_EQ(h->Realized()->Metrics().tmPitchAndFamily & 0x01, 0); // fixed pitch
    EXPECT_EQ(h->Realized()->Advance(u'i'), h->Realized()->Advance(u'W'));
    delete h;
}

} // namespace
} // namespace orvane
