/*
 * Two builders do the conversion work: one packs 16 x 16 character art into 4-bit pixels through
 * the 16-colour table, the other places black and white art on a transparent 32 x 32 canvas. The
 * error mask is read from the same drawing as the error picture, so moving a '.' there changes
 * both together. The arrow cursors are first stacked from row pieces and then pass through the
 * same cursor builder as the others. Each maker builds a fresh object on every call and keeps no
 * reference to it.
 */
#include "core/engine_resources.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// Indices of the 16-colour table.
int VgaIndex(char c) {
    // A character without a case of its own, 'w' included, becomes 15, so a mistyped letter in the
    // art shows up as white. '.' has no case either, which is why FourBitFromArt tests for it
    // before calling.
    switch (c) {
    case 'k': return 0;  // black
    case 'n': return 4;  // navy
    case 't': return 6;  // teal
    case 's': return 7;  // silver
    case 'd': return 8;  // grey
    case 'l': return 10; // lime
    case 'y': return 11; // yellow
    case 'b': return 12; // blue
    default: return 15;  // white
    }
}

// clang-format off
constexpr const char* GlobeArt[16] = {
    "wwwwwnnnnnnwwwww",
    "wwwnnbbllbbnnwww",
    "wwnbbllllbbbbnww",
    "wnbbbllllbbbbbnw",
    "wnbblllllllbbbnw",
    "nbbbllllllllbbbn",
    "nbbbbllllllbbbbn",
    "nbbbbbllllbbbbbn",
    "nbbbbbbllbbllbbn",
    "nbbbbbbbbblllbbn",
    "nbbbbbbbbllllbbn",
    "wnbbbbbbbllllbnw",
    "wnbbbbbbbbllbbnw",
    "wwnbbbbbbbbbbnww",
    "wwwnnbbbbbbnnwww",
    "wwwwwnnnnnnwwwww",
};

// '.' marks the rounded-off corner pixels (black in the picture, white in
// the mask).
constexpr const char* ErrorArt[16] = {
    "..dddddddddddd..",
    ".dsyyyyyyyyyysd.",
    "dsyyyyyyyyyyyysd",
    "dyyyyyykkyyyyyyd",
    "dyyyyyykkyyyyyyd",
    "dyyyyyykkyyyyyyd",
    "dyyyyyykkyyyyyyd",
    "dyyyyyykkyyyyyyd",
    "dyyyyyykkyyyyyyd",
    "dyyyyyykkyyyyyyd",
    "dyyyyyyyyyyyyyyd",
    "dyyyyyykkyyyyyyd",
    "dyyyyyykkyyyyyyd",
    "dsyyyyyyyyyyyysd",
    ".dsyyyyyyyyyysd.",
    "..dddddddddddd..",
};

// clang-format on

std::unique_ptr<TBitmap> FourBitFromArt(const char* const (&art)[16]) {
    // The parameter type fixes the number of rows at 16, but nothing checks their width: each
    // string must hold at least 16 characters, because columns 0 to 15 are read.
    auto bmp = std::make_unique<TBitmap>(16, 16, pf4bit);
    // The pixels are only indices, so the numbers from VgaIndex mean the intended colours only
    // together with this table.
    bmp->SetColors(DefaultColorTable(4));
    for (int32_t y = 0; y < 16; ++y) {
        uint8_t* row = bmp->ScanLine(y);
        for (int x = 0; x < 16; x += 2) {
            // Two pixels share a byte, the left one in the high half: columns 4 and 5 of the
            // globe's first row are "wn", which gives 15 << 4 | 4 = 0xF4 in row[2]. A '.' becomes
            // index 0, the same as 'k'.
            const int hi = art[y][x] == '.' ? 0 : VgaIndex(art[y][x]);
            const int lo = art[y][x + 1] == '.' ? 0 : VgaIndex(art[y][x + 1]);
            row[x / 2] = static_cast<uint8_t>(hi << 4 | lo);
        }
    }
    return bmp;
}

// The top byte is alpha: 0xFF is opaque, while the 0 that fills an untouched canvas is fully
// transparent.
constexpr uint32_t Black = 0xFF000000;
constexpr uint32_t White = 0xFFFFFFFF;

// 32 x 32 art: 'k' black, 'w' white, anything else transparent. Rows start at
// the given top row and column; missing rows and columns are transparent.
TCursorPicture CursorFromRows(const std::string_view* rows, size_t count, int top, int left, TPoint hotSpot) {
    std::vector<uint32_t> pixels(32 * 32, 0);
    for (size_t r = 0; r < count; ++r) {
        const int y = top + static_cast<int>(r);
        for (size_t i = 0; i < rows[r].size(); ++i) {
            const int x = left + static_cast<int>(i);
            // Art that sticks out of the canvas is cut off here; without this test it would write
            // into a neighbouring row or outside the vector.
            if (x < 0 || x >= 32 || y < 0 || y >= 32) continue;
            // Pixels are stored row by row from the top: the hand's first 'k' is row 0, column 5
            // of art placed at (8, 9), so it lands at x 13, y 9, index 9 * 32 + 13 = 301.
            uint32_t& p = pixels[static_cast<size_t>(y * 32 + x)];
            if (rows[r][i] == 'k') p = Black;
            if (rows[r][i] == 'w') p = White;
        }
    }
    return TCursorPicture{32, 32, hotSpot, std::move(pixels)};
}

// The array behind the initializer list lives only until the caller's statement ends. That is
// enough, since the rows are read during this call and not kept.
TCursorPicture CursorFromArt(std::initializer_list<std::string_view> rows, int top, int left,
                             TPoint hotSpot) {
    return CursorFromRows(rows.begin(), rows.size(), top, left, hotSpot);
}

} // namespace

std::unique_ptr<TBitmap> MakeDefaultImageBitmap() { return FourBitFromArt(GlobeArt); }

std::unique_ptr<TBitmap> MakeErrorImageBitmap() { return FourBitFromArt(ErrorArt); }

std::unique_ptr<TBitmap> MakeErrorImageMask() {
    auto mask = std::make_unique<TBitmap>(16, 16, pf1bit);
    mask->SetColors(DefaultColorTable(1));
    for (int32_t y = 0; y < 16; ++y) {
        uint8_t* row = mask->ScanLine(y);
        // The loop below only sets bits, so the row's 2 bytes (16 pixels of one bit) must start at
        // zero.
        std::memset(row, 0, 2);
        // The leftmost pixel is the highest bit of its byte. Row 0 of the art begins and ends with
        // two dots, which gives 0xC0 and 0x03.
        for (int x = 0; x < 16; ++x)
            if (ErrorArt[y][x] == '.') row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
    }
    return mask;
}

// clang-format off
TCursorPicture MakeHandCursor() {
    // The fingertip's first pixel is column 5 of the art, placed at x 13.
    return CursorFromArt({"     kk          ",
                          "    kwwk         ",
                          "    kwwk         ",
                          "    kwwk         ",
                          "    kwwkkk       ",
                          "    kwwkwwkkk    ",
                          "    kwwkwwkwwkk  ",
                          " kk kwwkwwkwwkwk ",
                          "kwwkkwwwwwwwwkwk ",
                          "kwwwkwwwwwwwwwwk ",
                          " kwwwwwwwwwwwwwk ",
                          "  kwwwwwwwwwwwwk ",
                          "  kwwwwwwwwwwwk  ",
                          "   kwwwwwwwwwwk  ",
                          "   kwwwwwwwwwk   ",
                          "    kwwwwwwwwk   ",
                          "    kwwwwwwwwk   ",
                          "    kkkkkkkkkk   "},
                         9, 8, TPoint{13, 9});
}

// The art is 10 x 20 and covers x 11 to 20 and y 2 to 21, so the hot spot lies on the black stem.
// Hot spots are canvas coordinates: if the art is moved, the hot spot must be moved with it.
TCursorPicture MakeThickIBeamCursor() {
    return CursorFromArt({"wwwwwwwwww",
                          "wkkkkkkkkw",
                          "wkkkkkkkkw",
                          "wwwkkkkwww",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "  wkkkkw  ",
                          "wwwkkkkwww",
                          "wkkkkkkkkw",
                          "wkkkkkkkkw",
                          "wwwwwwwwww"},
                         2, 11, TPoint{15, 12});
}

namespace {
// Arrow and dot rows are 16 wide and start at column 8, which centres them; the tip falls on x 15
// and 16.
constexpr std::string_view UpArrow[] = {
    "       kk       ",
    "      kwwk      ",
    "     kwwwwk     ",
    "    kwwwwwwk    ",
    "   kwwwwwwwwk   ",
    "  kkkkwwwwkkkk  ",
    "     kwwwwk     ",
    "     kkkkkk     ",
};
// UpArrow's rows in reverse order. A change to one arrow needs the same change in the other to
// keep the up-down cursor symmetrical.
constexpr std::string_view DownArrow[] = {
    "     kkkkkk     ",
    "     kwwwwk     ",
    "  kkkkwwwwkkkk  ",
    "   kwwwwwwwwk   ",
    "    kwwwwwwk    ",
    "     kwwwwk     ",
    "      kwwk      ",
    "       kk       ",
};
constexpr std::string_view Dot[] = {"      kkkk      ", "      kwwk      ", "      kwwk      ",
                                    "      kkkk      "};

// clang-format on

TCursorPicture Arrows(bool up, bool down) {
    // There are 26 rows because the art starts at row 6 of 32. Rows left as empty views draw
    // nothing, so an omitted arrow leaves a gap and the dot and hot spot stay put in all three
    // cursors.
    std::vector<std::string_view> rows(32 - 6, std::string_view());
    // Up arrow in rows 0-7, the centre dot in rows 8-11 (the hot spot at
    // (16, 16) of the whole cursor), the down arrow in rows 12-19; the art
    // starts at row 6, column 8.
    if (up)
        for (int i = 0; i < 8; ++i) rows[static_cast<size_t>(i)] = UpArrow[i];
    for (int i = 0; i < 4; ++i) rows[static_cast<size_t>(8 + i)] = Dot[i];
    if (down)
        for (int i = 0; i < 8; ++i) rows[static_cast<size_t>(12 + i)] = DownArrow[i];
    return CursorFromRows(rows.data(), rows.size(), 6, 8, TPoint{16, 16});
}
} // namespace

TCursorPicture MakeUpDownCursor() { return Arrows(true, true); }
TCursorPicture MakeUpOnlyCursor() { return Arrows(true, false); }
TCursorPicture MakeDownOnlyCursor() { return Arrows(false, true); }

} // namespace orvane
