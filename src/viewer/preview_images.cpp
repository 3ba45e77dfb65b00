/*
 * Turns drawings of 16 text rows into pixels along two paths. For a button, MakePreviewGlyph picks
 * a drawing and GlyphFromArt colours it through ColorOf, flipping it left to right where a
 * right-pointing picture is wanted. For a cursor, CursorFromArt bypasses ColorOf, reduces the
 * drawing to black, white and transparent, and doubles its size. The zoom and hand drawings feed
 * both paths, so an edit to either changes a button and a cursor together.
 */
#include "viewer/preview_images.h"

#include <string_view>
#include <vector>

#include "platform/graphics/color.h"

namespace orvane {

namespace {

using Art = std::string_view[16];

// clang-format off
constexpr Art PrintArt = {
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "..kkkkkkkkkkkk..",
    ".kssssssssssssk.",
    ".ksssssssssgssk.",
    ".kssssssssssssk.",
    ".kddddddddddddk.",
    ".kkkkkkkkkkkkkk.",
    "...kwwwwwwwwk...",
    "...kwkkkkkkwk...",
    "...kkkkkkkkkk...",
    "................",
};

// Pointing left; the right-pointing glyphs are its mirror images.
constexpr Art PrevPageArt = {
    "................",
    "................",
    "......kk........",
    ".....kbk........",
    "....kbbk........",
    "...kbbbkkkkkkk..",
    "..kbbbbbbbbbbk..",
    ".kbbbbbbbbbbbk..",
    ".kbbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "...kbbbkkkkkkk..",
    "....kbbk........",
    ".....kbk........",
    "......kk........",
    "................",
    "................",
};

// Also serves as the last-page glyph when mirrored: the bar in columns 3 and 4 lands in columns 12
// and 11, to the right of the arrow.
constexpr Art FirstPageArt = {
    "................",
    "................",
    "................",
    "...kk.....kk....",
    "...kk....kbk....",
    "...kk...kbbk....",
    "...kk..kbbbk....",
    "...kk.kbbbbk....",
    "...kk.kbbbbk....",
    "...kk..kbbbk....",
    "...kk...kbbk....",
    "...kk....kbk....",
    "...kk.....kk....",
    "................",
    "................",
    "................",
};

// The arrow fills columns 5 to 10, which mirroring maps onto 10 to 5, so the previous and next
// glyphs sit at the same place in their buttons. Moving the drawing sideways would shift the two
// in opposite directions.
constexpr Art PrevSpeedArt = {
    "................",
    "................",
    "................",
    ".........kk.....",
    "........kbk.....",
    ".......kbbk.....",
    "......kbbbk.....",
    ".....kbbbbk.....",
    ".....kbbbbk.....",
    "......kbbbk.....",
    ".......kbbk.....",
    "........kbk.....",
    ".........kk.....",
    "................",
    "................",
    "................",
};

constexpr Art PageNumberArt = {
    "................",
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwkwk...",
    "..kwwwwwwwkkkk..",
    "..kwwbwwbwwwwk..",
    "..kwbbbbbbwwwk..",
    "..kwwbwwbwwwwk..",
    "..kwbbbbbbwwwk..",
    "..kwwbwwbwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwddddddddwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................",
    "................",
};

constexpr Art FitPageArt = {
    "................",
    "...kkkkkkkkkk...",
    "...kwwwwbwwwk...",
    "...kwwwbbbwwk...",
    "...kwwbbbbbwk...",
    "...kwwwwbwwwk...",
    "...kwwwwbwwwk...",
    "...kwwwwbwwwk...",
    "...kwwwwbwwwk...",
    "...kwwwwbwwwk...",
    "...kwwwwbwwwk...",
    "...kwwbbbbbwk...",
    "...kwwwbbbwwk...",
    "...kwwwwbwwwk...",
    "...kkkkkkkkkk...",
    "................",
};

constexpr Art FitWidthArt = {
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwbwwwwwwbwwk.",
    ".kwbbwwwwwwbbwk.",
    ".kbbbbbbbbbbbbk.",
    ".kwbbwwwwwwbbwk.",
    ".kwwbwwwwwwbwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
    "................",
};

constexpr Art GridArt = {
    "................",
    ".kkkkkkkkkkkkk..",
    ".kwwwdwwwdwwwk..",
    ".kwwwdwwwdwwwk..",
    ".kwwwdwwwdwwwk..",
    ".kdddddddddddk..",
    ".kwwwdwwwdwwwk..",
    ".kwwwdwwwdwwwk..",
    ".kwwwdwwwdwwwk..",
    ".kdddddddddddk..",
    ".kwwwdwwwdwwwk..",
    ".kwwwdwwwdwwwk..",
    ".kwwwdwwwdwwwk..",
    ".kkkkkkkkkkkkk..",
    "................",
    "................",
};

// The centre of the plus sign, column 6 of row 6, is what MakeZoomCursor's hot spot points at; if
// the lens moves, that point has to move too. The handle's 'd' pixels are grey on the button but
// black in the cursor.
constexpr Art ZoomArt = {
    "................",
    "....kkkkk.......",
    "...kwwwwwk......",
    "..kwwwkwwwk.....",
    ".kwwwwkwwwwk....",
    ".kwwwwkwwwwk....",
    ".kwkkkkkkkwk....",
    ".kwwwwkwwwwk....",
    ".kwwwwkwwwwk....",
    "..kwwwkwwwk.....",
    "...kwwwwwkdk....",
    "....kkkkk.ddk...",
    "...........ddk..",
    "............ddk.",
    ".............dk.",
    "................",
};

// MakePanHandCursor takes its hot spot from column 8 of row 9 here, so shifting the hand means
// adjusting that point as well.
constexpr Art HandArt = {
    "................",
    "......kk........",
    "...kk.kwk.kk....",
    "..kwk.kwk.kwk...",
    "..kwk.kwk.kwk...",
    "..kwkkkwkkkwk.kk",
    "..kwwkwwkwwwkkwk",
    "..kwwwwwwwwwkwwk",
    "kkkwwwwwwwwwwwk.",
    "kwkwwwwwwwwwwwk.",
    "kwwwwwwwwwwwwk..",
    ".kwwwwwwwwwwwk..",
    "..kwwwwwwwwwk...",
    "...kwwwwwwwk....",
    "....kwwwwwk.....",
    "................",
};

constexpr Art CloseArt = {
    "................",
    "................",
    "..rr........rr..",
    "..rrr......rrr..",
    "...rrr....rrr...",
    "....rrr..rrr....",
    ".....rrrrrr.....",
    "......rrrr......",
    "......rrrr......",
    ".....rrrrrr.....",
    "....rrr..rrr....",
    "...rrr....rrr...",
    "..rrr......rrr..",
    "..rr........rr..",
    "................",
    "................",
};
// clang-format on

// The colour a glyph leaves transparent (its bottom-left pixel's).
constexpr COLORREF Transparent = RGB(255, 0, 255);

// 'w' is opaque white, not background: paper and lens stay white whatever the button's own colour.
// The default case takes in '.' and also any letter without a case, so a new letter used in a
// drawing stays see-through until it gets a colour here.
COLORREF ColorOf(char c) {
    switch (c) {
    case 'k': return RGB(0, 0, 0);
    case 'd': return RGB(128, 128, 128);
    case 's': return RGB(192, 192, 192);
    case 'w': return RGB(255, 255, 255);
    case 'b': return RGB(0, 64, 192);
    case 'g': return RGB(0, 176, 0);
    case 'r': return RGB(200, 0, 0);
    default: return Transparent;
    }
}

// Walks the target pixels and looks up the source column for each. Mirrored, x = 3 reads column 12
// and x = 15 reads column 0; rows keep their order. A row shorter than 16 characters reads as '.'
// past its end, so it leaves transparent pixels instead of reading outside the text.
TBackingStore GlyphFromArt(const Art& art, bool mirrored) {
    TBackingStore glyph(16, 16);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const size_t column = static_cast<size_t>(mirrored ? 15 - x : x);
            const std::string_view row = art[y];
            glyph.SetPixel(x, y, ColorOf(column < row.size() ? row[column] : '.'));
        }
    }
    // Whatever the drawing, the corner that names the transparent colour.
    glyph.SetPixel(0, 15, Transparent);
    return glyph;
}

// A cursor from glyph art, twice the size: the outline black, every filled
// pixel white, the rest transparent.
HCURSOR CursorFromArt(const Art& art, TPoint hotSpot) {
    // The pixels carry their opacity in the top byte: 0xFF is solid, and the zeros that fill the
    // vector at the start are fully transparent. That is why '.' can simply be skipped below.
    constexpr uint32_t Black = 0xFF000000, White = 0xFFFFFFFF;
    std::vector<uint32_t> pixels(32 * 32, 0);
    for (int32_t y = 0; y < 16; ++y) {
        const std::string_view row = art[y];
        for (int32_t x = 0; x < 16 && static_cast<size_t>(x) < row.size(); ++x) {
            const char c = row[static_cast<size_t>(x)];
            if (c == '.') continue;
            // Grey counts as outline here, and every other letter, colours included, becomes
            // white.
            const uint32_t p = (c == 'k' || c == 'd') ? Black : White;
            // One art pixel becomes a 2 x 2 block. Art pixel (6, 6) fills x and y 12 to 13, that
            // is indexes 396, 397, 428 and 429; art pixel (15, 15) ends at index 1023, the last of
            // the 32 x 32.
            for (int32_t dy = 0; dy < 2; ++dy)
                for (int32_t dx = 0; dx < 2; ++dx)
                    pixels[static_cast<size_t>((2 * y + dy) * 32 + 2 * x + dx)] = p;
        }
    }
    // The hot spot is passed on unchanged, so callers give it in the doubled 32 x 32 coordinates,
    // not in art pixels.
    return CreateCursorImage(32, 32, hotSpot, std::move(pixels));
}

} // namespace

// There is no default case, so a compiler that checks switches over enumerations can report a new
// enumerator that has no drawing yet.
TBackingStore MakePreviewGlyph(TPreviewGlyph glyph) {
    switch (glyph) {
    case TPreviewGlyph::Print: return GlyphFromArt(PrintArt, false);
    case TPreviewGlyph::PrevPage: return GlyphFromArt(PrevPageArt, false);
    case TPreviewGlyph::NextPage: return GlyphFromArt(PrevPageArt, true);
    case TPreviewGlyph::FitPage: return GlyphFromArt(FitPageArt, false);
    case TPreviewGlyph::FitWidth: return GlyphFromArt(FitWidthArt, false);
    case TPreviewGlyph::Grid: return GlyphFromArt(GridArt, false);
    case TPreviewGlyph::ZoomTool: return GlyphFromArt(ZoomArt, false);
    case TPreviewGlyph::HandTool: return GlyphFromArt(HandArt, false);
    case TPreviewGlyph::Close: return GlyphFromArt(CloseArt, false);
    case TPreviewGlyph::FirstPage: return GlyphFromArt(FirstPageArt, false);
    case TPreviewGlyph::PrevSpeed: return GlyphFromArt(PrevSpeedArt, false);
    case TPreviewGlyph::NextSpeed: return GlyphFromArt(PrevSpeedArt, true);
    case TPreviewGlyph::LastPage: return GlyphFromArt(FirstPageArt, true);
    case TPreviewGlyph::PageNumber: return GlyphFromArt(PageNumberArt, false);
    }
    // Reached only when glyph holds a value that is none of the enumerators; the result still has
    // the normal glyph size.
    return TBackingStore(16, 16);
}

// The lens's middle is art pixel (6, 6), the palm's (8, 9).
HCURSOR MakeZoomCursor() { return CursorFromArt(ZoomArt, TPoint{13, 13}); }

// Art pixel (8, 9) covers x 16 to 17 and y 18 to 19 once doubled; the hot spot is the lower right
// pixel of that block, as it is for the zoom cursor.
HCURSOR MakePanHandCursor() { return CursorFromArt(HandArt, TPoint{17, 19}); }

} // namespace orvane
