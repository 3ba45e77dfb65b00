// Printing helpers: regions from masks, enlarged thin images, stretched
// device-independent draws and masked printing (what lands on the paper, the
// mapping it honours, the clip it leaves, and the caller's bitmaps left as
// they were).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine_basics.h"
#include "images/masked_print.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster_context.h"
#include "platform/graphics/recording_context.h"

namespace orvane {
namespace {

// Builds tiny pictures from rows of letters, sends them through the mask, enlarging, stretching
// and printing functions, and compares the outcome with rows of letters again. MakePicture and
// MakeMask make the bitmaps; a Paper is printed on through its canvas and read back pixel by
// pixel. Where the calls made matter and not only the pixels, a RecordingContext takes the place
// of the Paper. The tests build their own bitmaps and contexts, but the 8-bit display fixture at
// the end changes a setting outside itself and has to set it back.
constexpr uint32_t PaperGrey = 0x808080;

// 32-bit pixel values (0x00RRGGBB) of the picture letters; '.' is a
// transparent pixel, magenta in the image so that a leak would show.
uint32_t Px(char c) {
    switch (c) {
    case 'R': return 0xFF0000;
    case 'G': return 0x00FF00;
    case 'B': return 0x0000FF;
    case 'K': return 0x000000;
    case 'W': return 0xFFFFFF;
    default: return 0xFF00FF;
    }
}

// A COLORREF keeps red in the low byte, the reverse of the 0x00RRGGBB buffer values, so the
// channels must be swapped before a bitmap call: 0xFF0000 for 'R' becomes 0x0000FF. Blue and red
// would trade places without this.
COLORREF Ref(uint32_t px) { return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF); }

// Owns both bitmaps. They have the same width and height, and the mask is pf1bit whatever format
// the image has.
struct Picture {
    std::unique_ptr<TBitmap> Image;
    std::unique_ptr<TBitmap> Mask;
};

// An image and its mask from rows of letters.
Picture MakePicture(const std::vector<std::string>& rows, TPixelFormat format = pf24bit) {
    const auto h = static_cast<int32_t>(rows.size());
    // The first row sets the width, so there must be at least one row and the later rows must be
    // no shorter than it; longer ones would be cut without notice.
    const auto w = static_cast<int32_t>(rows[0].size());
    Picture p{std::make_unique<TBitmap>(w, h, format), std::make_unique<TBitmap>(w, h, pf1bit)};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            p.Image->SetPixel(x, y, Ref(Px(c)));
            // White in the mask means transparent and black means printed. The image still gets
            // its magenta at those places, so only the mask keeps that colour off the paper.
            p.Mask->SetPixel(x, y, c == '.' ? RGB(255, 255, 255) : RGB(0, 0, 0));
        }
    return p;
}

// A mask bitmap from rows: 'W' white (the key), anything else black.
std::unique_ptr<TBitmap> MakeMask(const std::vector<std::string>& rows, TPixelFormat format) {
    const auto h = static_cast<int32_t>(rows.size());
    const auto w = static_cast<int32_t>(rows[0].size());
    // The caller picks the store's format, while MakePicture fixes its masks at pf1bit; this lets
    // the region tests run over several pixel layouts.
    auto mask = std::make_unique<TBitmap>(w, h, format);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            mask->SetPixel(x, y, rows[size_t(y)][size_t(x)] == 'W' ? RGB(255, 255, 255) : RGB(0, 0, 0));
    return mask;
}

// Copies the pixels row by row from the top, so that two snapshots can be compared with ==. The
// size is not part of the result.
std::vector<COLORREF> PixelsOf(const TBitmap& bitmap) {
    std::vector<COLORREF> out;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) out.push_back(bitmap.GetPixel(x, y));
    return out;
}

// A sheet of paper to print on: a grey pixel buffer with a canvas.
class Paper {
public:
    // The context points at the buffer and the canvas at the context, so both must exist before
    // what uses them is built.
    Paper(int32_t w = 40, int32_t h = 40) : buffer(w, h, PaperGrey), dc(&buffer), canvas(&dc) {}
    // The paper as rows of letters: '-' for untouched paper, else the letter
    // of the pixel's colour ('?' for anything else).
    std::vector<std::string> Rows(int32_t x0, int32_t y0, int32_t w, int32_t h) const {
        std::vector<std::string> rows;
        for (int32_t y = y0; y < y0 + h; ++y) {
            std::string row;
            for (int32_t x = x0; x < x0 + w; ++x) {
                const uint32_t v = buffer.At(x, y);
                char c = '?';
                // The paper's grey is none of the letter colours, so '-' cannot be confused with a
                // printed pixel.
                if (v == PaperGrey) c = '-';
                // '.' is in the list so that a leaked transparent pixel reads as '.' rather than
                // '-' or '?'. The match is exact: a colour that is off by one in a channel stays
                // '?'.
                for (char k : {'R', 'G', 'B', 'K', 'W', '.'})
                    if (v == Px(k)) c = k;
                row += c;
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Scans the whole buffer, so stray pixels outside the target rectangle are found too.
    // Something painted in the paper's own grey would go unnoticed.
    bool Untouched() const {
        for (int32_t y = 0; y < buffer.TargetHeight(); ++y)
            for (int32_t x = 0; x < buffer.TargetWidth(); ++x)
                if (buffer.At(x, y) != PaperGrey) return false;
        return true;
    }

    // Members are built in the order they are declared, not in the order of the initializer list,
    // so buffer, dc and canvas must stay in this sequence.
    PixelBuffer buffer;
    RasterContext dc;
    TCanvas canvas;
};

using Rows = std::vector<std::string>;

// ---- RegionFromMask --------------------------------------------------

TEST(RegionFromMaskTest, MaskOfOnlyTheKeyColourGivesNothing) {
    auto white = MakeMask({"WWWW", "WWWW"}, pf1bit);
    EXPECT_EQ(RegionFromMask(*white, nullptr, RGB(255, 255, 255)), nullptr);
    // The palette-relative flag is not part of the colour.
    EXPECT_EQ(RegionFromMask(*white, nullptr, 0x02FFFFFF), nullptr);
    // A bitmap without pixels gives a null pointer as well, not an empty region, so callers have
    // one case to check.
    TBitmap empty;
    EXPECT_EQ(RegionFromMask(empty, nullptr, RGB(255, 255, 255)), nullptr);
}

TEST(RegionFromMaskTest, OnePixelIsScaledAndMovedByTheTransform) {
    auto mask = MakeMask({"WWWW", "WWKW", "WWWW"}, pf1bit);
    auto plain = RegionFromMask(*mask, nullptr, RGB(255, 255, 255));
    ASSERT_NE(plain, nullptr);
    // Right and bottom are exclusive: the single black pixel at (2, 1) is the rectangle from (2,
    // 1) to (3, 2).
    EXPECT_EQ(plain->Rects(), std::vector<TRect>{Rect(2, 1, 3, 2)});

    TXForm xform;
    xform.eM11 = 3;
    xform.eM22 = 2;
    xform.eDx = 10;
    xform.eDy = 20;
    auto scaled = RegionFromMask(*mask, &xform, RGB(255, 255, 255));
    ASSERT_NE(scaled, nullptr);
    // Both edges go through the transform: x runs from 2 * 3 + 10 = 16 to 3 * 3 + 10 = 19, and y
    // from 1 * 2 + 20 = 22 to 2 * 2 + 20 = 24.
    EXPECT_EQ(scaled->Rects(), std::vector<TRect>{Rect(16, 22, 19, 24)});
}

// Every pixel that differs from the key is in the region and no other,
// whatever the store's format and with runs broken by single key pixels.
TEST(RegionFromMaskTest, HoldsExactlyThePixelsThatDifferFromTheKey) {
    const Rows rows = {"KKWKW", "WWWWW", "KWKWK", "KKKKK", "WKKKW"};
    for (TPixelFormat format : {pf1bit, pf8bit, pf24bit, pf32bit, pfDevice}) {
        auto mask = MakeMask(rows, format);
        // The black key turns the roles round, so the white pixels must then form the region. The
        // rows hold both colours, hence neither key may give null.
        for (COLORREF key : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
            auto region = RegionFromMask(*mask, nullptr, key);
            ASSERT_NE(region, nullptr);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 5; ++x) {
                    // True when pixel and key are both white or both black, since the rows contain
                    // nothing but 'W' and 'K'.
                    const bool isKey = (rows[size_t(y)][size_t(x)] == 'W') == (key == RGB(255, 255, 255));
                    EXPECT_EQ(region->Contains(x, y), !isKey)
                        << "format " << int(format) << " key " << key << " at " << x << "," << y;
                }
        }
    }
}

// A checkerboard has far more runs than one batch of rectangles holds.
TEST(RegionFromMaskTest, ManyRunsAreUnitedInBatchesWithoutLosingAny) {
    // The width is even, so each row holds 75 black pixels, each a run of its own because its
    // neighbours are white.
    const int32_t w = 150, h = 61; // 75 x 61 = 4,575 runs
    TBitmap mask(w, h, pf32bit);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) mask.SetPixel(x, y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    TXForm xform;
    xform.eM11 = 2;
    xform.eM22 = 2;
    auto region = RegionFromMask(mask, &xform, RGB(255, 255, 255));
    ASSERT_NE(region, nullptr);
    int64_t inside = 0;
    for (const TRect& r : region->Rects()) inside += int64_t{r.Width()} * r.Height();
    // (150 * 61 + 1) / 2 = 4,575 black pixels, each scaled to 2 x 2, make 18,300. The sum of areas
    // matches only if the rectangles neither overlap nor leave gaps; a lost batch would make it
    // smaller.
    EXPECT_EQ(inside, int64_t{(w * h + 1) / 2} * 4);
    // Point (2x + 1, 2y + 1) is the lower right pixel of the 2 x 2 block that mask pixel (x, y)
    // becomes, so a block that is not scaled fully fails here.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) ASSERT_EQ(region->Contains(2 * x + 1, 2 * y + 1), (x + y) % 2 == 0);
    // The box reaches all four sides because black pixels lie on each border, for example (149, 1)
    // on the right and (0, 60) at the bottom.
    EXPECT_EQ(region->Box(), Rect(0, 0, 2 * w, 2 * h));
}

TEST(RegionFromMaskTest, TransformWithShearGivesNothing) {
    // The mask does hold a black pixel, so the null result comes from the shear and not from an
    // empty mask.
    auto mask = MakeMask({"KW"}, pf1bit);
    TXForm shear;
    shear.eM21 = 0.5f;
    EXPECT_EQ(RegionFromMask(*mask, &shear, RGB(255, 255, 255)), nullptr);
}

// ---- EnlargeThinImage ------------------------------------------------

TEST(EnlargeThinImageTest, OnlySidesOfOnePixelGrowToAtMostAHundred) {
    struct Case {
        int32_t W, H, AskW, AskH, WantW, WantH;
    };
    // Each side is judged alone. A side of 1 takes the asked size held between 1 and 100: 500
    // gives 100, 7 stays 7, 0 and -3 give 1. A longer side keeps its length whatever is asked, as
    // 30 does when 40 is wanted.
    const Case cases[] = {
        {1, 30, 500, 40, 100, 30}, {2, 2, 500, 500, 2, 2}, {30, 1, 40, 50, 30, 50},
        {1, 1, 7, 500, 7, 100},    {1, 5, 0, 0, 1, 5},     {1, 1, -3, 60, 1, 60},
    };
    for (const Case& c : cases) {
        TBitmap source(c.W, c.H, pf24bit);
        auto result = EnlargeThinImage(source, c.AskW, c.AskH);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Width(), c.WantW) << c.W << "x" << c.H << " asked " << c.AskW << "x" << c.AskH;
        EXPECT_EQ(result->Height(), c.WantH) << c.W << "x" << c.H << " asked " << c.AskW << "x" << c.AskH;
    }
}

TEST(EnlargeThinImageTest, EveryNewColumnRepeatsTheImageAndTransparencyIsDrawnAsPixels) {
    Picture column = MakePicture({"R", ".", "B"});
    // The middle pixel has exactly the transparent colour, so a draw that honoured transparency
    // would skip it and the middle row of the result would not be magenta.
    column.Image->SetTransparentColor(Ref(Px('.')));
    column.Image->SetTransparent(true);
    auto wide = EnlargeThinImage(*column.Image, 60, 3);
    ASSERT_EQ(wide->Width(), 60);
    ASSERT_EQ(wide->Height(), 3);
    for (int32_t x = 0; x < 60; ++x) {
        EXPECT_EQ(wide->GetPixel(x, 0), Ref(Px('R'))) << x;
        EXPECT_EQ(wide->GetPixel(x, 1), Ref(Px('.'))) << x;
        EXPECT_EQ(wide->GetPixel(x, 2), Ref(Px('B'))) << x;
    }
    // The source must come back still transparent and one pixel wide: enlarging may not leave its
    // flag switched off or resize it in place.
    EXPECT_TRUE(column.Image->Transparent());
    EXPECT_EQ(column.Image->Width(), 1);
}

// ---- StretchDibWithPalette -------------------------------------------

TEST(StretchDibWithPaletteTest, DrawsTheWholeBitmapStretched) {
    Picture p = MakePicture({"RG", "BK"});
    Paper paper(8, 8);
    StretchDibWithPalette(paper.canvas, 1, 1, 4, 4, p.Image->Handle());
    // Each source pixel covers 2 x 2 on the paper, starting at (1, 1). 'R' at the upper left also
    // shows that the rows are not drawn upside down.
    EXPECT_EQ(paper.Rows(0, 0, 6, 6), (Rows{"------", "-RRGG-", "-RRGG-", "-BBKK-", "-BBKK-", "------"}));
}

TEST(StretchDibWithPaletteTest, NullHandleDrawsNothing) {
    RecordingContext dc;
    TCanvas canvas(&dc);
    // Empties the record first, so that what is found afterwards comes from the call under test.
    dc.Clear();
    StretchDibWithPalette(canvas, 0, 0, 10, 10, nullptr);
    EXPECT_TRUE(dc.Find("StretchDIBits").empty());
}

// ---- PrintMaskedBitmap -----------------------------------------------

TEST(PrintMaskedBitmapTest, LeavesImageAndMaskAsTheyWere) {
    struct Case {
        int32_t Top, Count;
    };
    // Covers the whole image, a single middle row and a band from the top, since printing only
    // part of the rows must leave the bitmaps alone just as a full print does.
    for (const Case c : {Case{0, 3}, Case{1, 1}, Case{0, 2}}) {
        Picture p = MakePicture({"R.G", ".B.", "KK."});
        const std::vector<COLORREF> image = PixelsOf(*p.Image);
        const std::vector<COLORREF> mask = PixelsOf(*p.Mask);
        const TPixelFormat format = p.Image->PixelFormat();
        Paper paper;
        PrintMaskedBitmap(paper.canvas, 2, 2, 6, 2 * c.Count, *p.Image, *p.Mask, c.Top, c.Count);
        // Proves that something was printed; otherwise the unchanged bitmaps below would also pass
        // for a function that returns at once.
        EXPECT_FALSE(paper.Untouched());
        EXPECT_EQ(PixelsOf(*p.Image), image) << "rows " << c.Top << "+" << c.Count;
        EXPECT_EQ(PixelsOf(*p.Mask), mask) << "rows " << c.Top << "+" << c.Count;
        EXPECT_EQ(p.Image->PixelFormat(), format);
    }
}

TEST(PrintMaskedBitmapTest, TransparentPixelsLeaveThePaper) {
    Picture p = MakePicture({"R.G", ".B.", "KK."});
    Paper paper;
    PrintMaskedBitmap(paper.canvas, 2, 1, 6, 3, *p.Image, *p.Mask, 0, 3);
    // Columns double (3 to 6) while rows keep their height, and the print starts at (2, 1): 'R'
    // covers columns 2-3, and 'G', the third pixel, columns 6-7.
    EXPECT_EQ(paper.Rows(0, 0, 10, 5),
              (Rows{"----------", "--RR--GG--", "----BB----", "--KKKK----", "----------"}));
}

TEST(PrintMaskedBitmapTest, AllTransparentImagePrintsNothing) {
    Picture p = MakePicture({"...", "..."});
    Paper paper;
    PrintMaskedBitmap(paper.canvas, 0, 0, 30, 20, *p.Image, *p.Mask, 0, 2);
    EXPECT_TRUE(paper.Untouched());

    // Untouched paper could also result from a draw under an empty clip. The recording shows that
    // no draw is made at all and that no clip is left selected.
    RecordingContext dc;
    TCanvas canvas(&dc);
    dc.Clear();
    PrintMaskedBitmap(canvas, 0, 0, 30, 20, *p.Image, *p.Mask, 0, 2);
    EXPECT_TRUE(dc.Find("StretchDIBits").empty());
    EXPECT_EQ(dc.ClipRegion(), nullptr);
}

// Footers are printed with a moved origin: the clip must follow the window
// and viewport origins as well as the extents.
TEST(PrintMaskedBitmapTest, ClipFollowsTheWholeMapping) {
    Picture p = MakePicture({"R."});
    Paper paper;
    // GDI ignores extents set in the fixed mapping modes, so the anisotropic mode has to be chosen
    // before them.
    paper.dc.SetMapMode(MM_ANISOTROPIC);
    paper.dc.SetWindowExtEx(1, 1);
    paper.dc.SetViewportExtEx(2, 2);
    paper.dc.SetWindowOrgEx(100, 50);
    paper.dc.SetViewportOrgEx(5, 7);
    // Logical (103, 52) is device ((103 - 100) * 2 + 5, (52 - 50) * 2 + 7).
    PrintMaskedBitmap(paper.canvas, 103, 52, 2, 1, *p.Image, *p.Mask, 0, 1);
    // The window begins at device (10, 10) and the image at (11, 11). Its 2 x 1 logical units are
    // 4 x 2 pixels, of which 'R' takes the left half.
    EXPECT_EQ(paper.Rows(10, 10, 6, 4), (Rows{"------", "-RR---", "-RR---", "------"}));

    // The same mapping on a recording context, to see the clip in force during the draw itself,
    // which the paper shows only indirectly.
    RecordingContext dc;
    TCanvas canvas(&dc);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExtEx(1, 1);
    dc.SetViewportExtEx(2, 2);
    dc.SetWindowOrgEx(100, 50);
    dc.SetViewportOrgEx(5, 7);
    dc.Clear();
    PrintMaskedBitmap(canvas, 103, 52, 2, 1, *p.Image, *p.Mask, 0, 1);
    const auto draws = dc.Find("StretchDIBits");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0]->HasClip);
    // The clip is recorded in device units: the box of 'R' alone, two pixels wide, without the
    // transparent pixel that would reach to 15.
    EXPECT_EQ(draws[0]->Clip, std::vector<TRect>{Rect(11, 11, 13, 13)});
}

TEST(PrintMaskedBitmapTest, BandOfRowsIsPrintedFromItsTopRow) {
    Picture p = MakePicture({"RR", "GG", ".B", "RR"});
    Paper paper(6, 6);
    PrintMaskedBitmap(paper.canvas, 1, 1, 2, 2, *p.Image, *p.Mask, 1, 2);
    // Rows 1 and 2 of the image land at the target's top, and neither 'RR' row appears. The mask
    // has to be read from the same band, or the gap beside 'B' would be in the wrong place.
    EXPECT_EQ(paper.Rows(0, 0, 4, 4), (Rows{"----", "-GG-", "--B-", "----"}));
}

TEST(PrintMaskedBitmapTest, BandReachingBelowTheImageIsCutInProportion) {
    Picture p = MakePicture({"RR", "GG", ".B", "KK"});
    Paper paper(6, 12);
    // Rows 2-5 asked, 2-3 exist: they take the upper half of the 8 pixels.
    PrintMaskedBitmap(paper.canvas, 0, 0, 2, 8, *p.Image, *p.Mask, 2, 4);
    // Eight pixels for four asked rows make two pixels per row, so the two existing rows fill 0-3
    // and the rest stays paper. Stretching them over the full height would give four pixels each.
    EXPECT_EQ(paper.Rows(0, 0, 2, 9), (Rows{"-B", "-B", "KK", "KK", "--", "--", "--", "--", "--"}));
}

TEST(PrintMaskedBitmapTest, CanvasClipIsHonouredAndPutBack) {
    Picture p = MakePicture({"RRRR"});
    {
        Paper paper(10, 4);
        paper.dc.IntersectClipRect(0, 0, 3, 4);
        PrintMaskedBitmap(paper.canvas, 0, 0, 8, 2, *p.Image, *p.Mask, 0, 1);
        // Unclipped, the print would be 8 pixels wide and 2 high. The mask's region must be
        // combined with the caller's clip, not replace it, for column 3 onward to stay grey.
        EXPECT_EQ(paper.Rows(0, 0, 10, 3), (Rows{"RRR-------", "RRR-------", "----------"}));
        ASSERT_NE(paper.dc.ClipRegion(), nullptr);
        EXPECT_EQ(paper.dc.ClipRegion()->Rects(), std::vector<TRect>{Rect(0, 0, 3, 4)});
    }
    {
        Paper paper(10, 4);
        PrintMaskedBitmap(paper.canvas, 0, 0, 8, 2, *p.Image, *p.Mask, 0, 1);
        // A context that had no clip must end with none, not with a region that happens to cover
        // the page.
        EXPECT_EQ(paper.dc.ClipRegion(), nullptr);
    }
    {
        // A clip that misses the image entirely: nothing, clip unchanged.
        Paper paper(10, 4);
        // The image covers x 0-7 and y 0-1, so this one-pixel clip at (9, 3) shares nothing with
        // it.
        paper.dc.IntersectClipRect(9, 3, 10, 4);
        PrintMaskedBitmap(paper.canvas, 0, 0, 8, 2, *p.Image, *p.Mask, 0, 1);
        EXPECT_TRUE(paper.Untouched());
        ASSERT_NE(paper.dc.ClipRegion(), nullptr);
        EXPECT_EQ(paper.dc.ClipRegion()->Rects(), std::vector<TRect>{Rect(9, 3, 10, 4)});
    }
}

TEST(PrintMaskedBitmapTest, IndexedImagesPrintTheirColours) {
    Picture p = MakePicture({"R.", "GB"}, pf8bit);
    Paper paper(4, 4);
    PrintMaskedBitmap(paper.canvas, 0, 0, 2, 2, *p.Image, *p.Mask, 0, 2);
    // Rows accepts exact colours only, so an index looked up in the wrong colour table would show
    // as another letter or '?'.
    EXPECT_EQ(paper.Rows(0, 0, 3, 3), (Rows{"R--", "GB-", "---"}));
}

TEST(PrintMaskedBitmapTest, UnusableArgumentsPrintNothing) {
    Picture p = MakePicture({"RG", "BK"});
    // One column wider than the picture; the height agrees, so the width alone has to be enough to
    // refuse it.
    TBitmap wrongMask(3, 2, pf1bit);
    TBitmap empty;
    struct Case {
        const char* What;
        const TBitmap* Image;
        const TBitmap* Mask;
        int32_t Top, Count;
    };
    // Top 2 is the first row past a two-row image and prints nothing, unlike a valid top with too
    // large a count, which is cut. The empty bitmap serves as its own mask, so the sizes agree and
    // only its emptiness can stop the print.
    const Case cases[] = {
        {"no rows", p.Image.get(), p.Mask.get(), 0, 0},
        {"negative rows", p.Image.get(), p.Mask.get(), 0, -2},
        {"top above the image", p.Image.get(), p.Mask.get(), -1, 2},
        {"top below the image", p.Image.get(), p.Mask.get(), 2, 1},
        {"mask of another size", p.Image.get(), &wrongMask, 0, 2},
        {"empty image", &empty, &empty, 0, 2},
    };
    for (const Case& c : cases) {
        Paper paper(8, 8);
        PrintMaskedBitmap(paper.canvas, 0, 0, 4, 4, *c.Image, *c.Mask, c.Top, c.Count);
        EXPECT_TRUE(paper.Untouched()) << c.What;
    }
}

// On an 8-bit display the display palette is selected around each draw and
// the earlier palette comes back afterwards.
class EightBitDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { InitEngineBasics(8); }
    // Sets the depth back to 24 after each test of the fixture, so that tests run later do not
    // inherit the 8-bit display.
    void TearDown() override { InitEngineBasics(24); }
};

TEST_F(EightBitDisplayTest, DrawsThroughTheDisplayPaletteAndPutsTheOldOneBack) {
    // Without a display palette there would be nothing to select, and the checks on the restored
    // palette would pass without testing anything.
    ASSERT_NE(DisplayPalette(), nullptr);
    Picture p = MakePicture({"R.", "GB"}, pf8bit);
    Paper paper(6, 6);
    const HGDIOBJ before = paper.dc.GetCurrentObject(OBJ_PAL);
    StretchDibWithPalette(paper.canvas, 0, 0, 2, 2, p.Image->Handle());
    // No mask is involved here, so the transparent pixel is drawn in its magenta and reads '.';
    // the masked print below leaves '-' at the same place.
    EXPECT_EQ(paper.Rows(0, 0, 3, 3), (Rows{"R.-", "GB-", "---"}));
    EXPECT_EQ(paper.dc.GetCurrentObject(OBJ_PAL), before);

    Paper masked(6, 6);
    PrintMaskedBitmap(masked.canvas, 0, 0, 2, 2, *p.Image, *p.Mask, 0, 2);
    EXPECT_EQ(masked.Rows(0, 0, 3, 3), (Rows{"R--", "GB-", "---"}));
    // The handle was read from the first paper's context, so this also relies on a new context
    // starting with the same palette object.
    EXPECT_EQ(masked.dc.GetCurrentObject(OBJ_PAL), before);
}

} // namespace
} // namespace orvane
