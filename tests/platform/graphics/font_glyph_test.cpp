// Glyph masks and cairo font faces of realised fonts.
#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <cairo.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "font_test_support.h"
#include "platform/graphics/font_engine.h"

namespace orvane {
namespace {

using font_test::Request;

uint64_t Ink(const GlyphMask& m) {
    return std::accumulate(m.Coverage.begin(), m.Coverage.end(), uint64_t{0});
}

TEST(GlyphMasks, OutlineRasterisedAtTheDeviceSize) {
    auto font = RealizeFont(Request("Liberation Sans", -16));
    GlyphRef h = font->Glyph(U'H');
    const GlyphMask* m = RenderGlyph(h, 16.0);
    ASSERT_NE(m, nullptr);
    ASSERT_GT(m->Width, 0);
    ASSERT_GT(m->Height, 0);
    EXPECT_EQ(m->Coverage.size(), static_cast<size_t>(m->Width) * m->Height);
    // A capital sits on the baseline and rises about 0.7 em.
    EXPECT_NEAR(m->Top, 12, 1);
    EXPECT_NEAR(m->Height, 12, 1);
    EXPECT_LE(m->Width, font->Advance(u'H'));
    // Full coverage inside the stems.
    EXPECT_EQ(*std::max_element(m->Coverage.begin(), m->Coverage.end()), 255);

    // Cached: the same request answers the same mask.
    EXPECT_EQ(RenderGlyph(h, 16.0), m);
    // Twice the size: about twice the height and four times the ink.
    const GlyphMask* big = RenderGlyph(h, 32.0);
    EXPECT_NE(big, m);
    EXPECT_NEAR(big->Height, 2 * m->Height, 2);
    EXPECT_NEAR(static_cast<double>(Ink(*big)) / Ink(*m), 4.0, 0.5);
}

TEST(GlyphMasks, AnisotropicStretchWidensOnly) {
    GlyphRef o = RealizeFont(Request("Liberation Serif", -20))->Glyph(U'O');
    const GlyphMask* plain = RenderGlyph(o, 20.0);
    const GlyphMask* wide = RenderGlyph(o, 20.0, 2.0);
    EXPECT_NEAR(wide->Width, 2 * plain->Width, 2);
    EXPECT_EQ(wide->Height, plain->Height);
    EXPECT_EQ(wide->Top, plain->Top);
}

TEST(GlyphMasks, SyntheticStylesChangeTheMask) {
    ASSERT_TRUE(font_test::EnsureTestFaces());
    GlyphRef regular = RealizeFont(Request(font_test::kPlainFamily, -32))->Glyph(U'l');
    GlyphRef bold = RealizeFont(Request(font_test::kPlainFamily, -32, FW_BOLD))->Glyph(U'l');
    GlyphRef italic = RealizeFont(Request(font_test::kPlainFamily, -32, FW_NORMAL, true))->Glyph(U'l');
    ASSERT_TRUE(bold.SyntheticBold);
    ASSERT_TRUE(italic.SyntheticItalic);
    const GlyphMask* r = RenderGlyph(regular, 32.0);
    const GlyphMask* b = RenderGlyph(bold, 32.0);
    const GlyphMask* i = RenderGlyph(italic, 32.0);
    EXPECT_GT(Ink(*b), Ink(*r) * 5 / 4);
    EXPECT_GT(b->Width, r->Width);
    // A slanted stem covers a wider box with about the same ink.
    EXPECT_GT(i->Width, r->Width + 3);
    EXPECT_NEAR(static_cast<double>(Ink(*i)) / Ink(*r), 1.0, 0.1);
}

TEST(GlyphMasks, OutOfRangeSizesGiveAnEmptyMask) {
    GlyphRef g = RealizeFont(Request("Liberation Sans", -16))->Glyph(U'A');
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [em, stretch] : {std::pair{0.0, 1.0},
                               {-5.0, 1.0},
                               {nan, 1.0},
                               {inf, 1.0},
                               {1e9, 1.0},
                               {16.0, 0.0},
                               {16.0, nan},
                               {16.0, 1e6},
                               {3000.0, 3.0}}) {
        const GlyphMask* m = RenderGlyph(g, em, stretch);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Width, 0) << em << " x " << stretch;
        EXPECT_TRUE(m->Coverage.empty());
    }
    EXPECT_EQ(RenderGlyph(GlyphRef{}, 16.0)->Width, 0);
    // A space has no outline to fill.
    EXPECT_TRUE(
        RenderGlyph(RealizeFont(Request("Liberation Sans", -16))->Glyph(U' '), 16.0)->Coverage.empty());
}

TEST(CairoFaces, CachedPerFaceAndSyntheticStyle) {
    ASSERT_TRUE(font_test::EnsureTestFaces());
    GlyphRef regular = RealizeFont(Request(font_test::kPlainFamily, -16))->Glyph(U'a');
    GlyphRef bold = RealizeFont(Request(font_test::kPlainFamily, -16, FW_BOLD))->Glyph(U'a');
    cairo_font_face_t* r = CairoFontFace(regular);
    cairo_font_face_t* b = CairoFontFace(bold);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(r, b);
    EXPECT_EQ(CairoFontFace(regular), r);
    EXPECT_EQ(cairo_font_face_get_type(r), CAIRO_FONT_TYPE_FT);
    EXPECT_EQ(cairo_ft_font_face_get_synthesize(r), 0u);
    EXPECT_EQ(cairo_ft_font_face_get_synthesize(b), static_cast<unsigned>(CAIRO_FT_SYNTHESIZE_BOLD));
    EXPECT_EQ(CairoFontFace(GlyphRef{}), nullptr);

    // The face draws: a glyph shown through it leaves ink on an image.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 32, 32);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, r);
    cairo_set_font_size(cr, 24);
    cairo_glyph_t glyph{regular.Index, 4, 24};
    cairo_show_glyphs(cr, &glyph, 1);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint64_t ink = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ink += data[y * stride + x];
    EXPECT_GT(ink, 0u);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// The ink rows of an A8 image between columns x0 and x1: the height of what
// was drawn there.
int InkHeight(cairo_surface_t* surface, int x0, int x1) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int top = -1, bottom = -1;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
        for (int x = x0; x < x1; ++x)
            if (data[y * stride + x] > 128) {
                if (top < 0) top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// Our rasteriser and cairo share each FreeType face. cairo sets the face's
// size only when it changes scale: a glyph rendered by us in between must
// not leave cairo's next new glyph at our size (the preview showed a page's
// digits tiny after the status bar had drawn them small).
TEST(CairoFaces, OurRendersLeaveCairosSizeAlone) {
    auto font = RealizeFont(Request("Liberation Sans", -16));
    GlyphRef one = font->Glyph(U'1');
    GlyphRef seven = font->Glyph(U'7');
    cairo_font_face_t* face = CairoFontFace(one);
    ASSERT_NE(face, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 240, 140);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    // A size no other test uses, so that the digit is not in cairo's cache.
    cairo_set_font_size(cr, 113.7);
    cairo_glyph_t first{one.Index, 10, 120};
    cairo_show_glyphs(cr, &first, 1);
    const int expected = InkHeight(surface, 0, 110);
    ASSERT_GT(expected, 60);

    ASSERT_GT(RenderGlyph(seven, 9.3)->Height, 0); // a small new glyph of our own
    cairo_glyph_t second{seven.Index, 120, 120};
    cairo_show_glyphs(cr, &second, 1);
    EXPECT_NEAR(InkHeight(surface, 115, 240), expected, 3) << "the digit cairo drew next has cairo's size";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace
} // namespace orvane
