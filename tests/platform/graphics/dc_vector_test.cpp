// The cairo vector context: what it records, replayed into pixels; its clip
// in device units; images; the PDF surface.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "dc_test_support.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/vector_context.h"

namespace orvane {
namespace {

using dctest::Owned;

// Replays a recorded page onto a white image and reads it back.
class Replay {
public:
    // Both sizes come from the context, so one image pixel stands for one device pixel. The image
    // is painted white first because a new cairo image starts zeroed, which reads as black in
    // RGB24, and unpainted areas could not be told from black ink.
    explicit Replay(VectorContext& dc) {
        const int w = dc.GetDeviceCaps(HORZRES), h = dc.GetDeviceCaps(VERTRES);
        image_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(image_);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_surface(cr, dc.Surface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Pending drawing must reach the image memory before At reads it directly.
        cairo_surface_flush(image_);
    }
    ~Replay() { cairo_surface_destroy(image_); }
    uint32_t At(int x, int y) const {
        // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image_) +
                                                            y * cairo_image_surface_get_stride(image_));
        // RGB24 leaves the top byte unused; masking it lets tests compare plain 0xRRGGBB values.
        return row[x] & 0xFFFFFF;
    }

private:
    cairo_surface_t* image_;
};

TEST(DcVectorTest, FillsAndClipInDeviceUnitsUnderAnisotropicMapping) {
    auto dc = VectorContext::CreateRecording(40, 20, 96);
    EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExtEx(1, 1);
    // One logical unit is now two device pixels, so the red rectangle (0, 0)-(20, 10) would cover
    // the whole 40 x 20 page without a clip.
    dc->SetViewportExtEx(2, 2);
    Owned<RegionObject> clip(CreateRectRgn(0, 0, 10, 20)); // device pixels
    // The region is not scaled by the mapping: red stops at device x = 10. Read as logical units
    // it would reach x = 20, and the check at (10, 5) would fail.
    dc->SelectClipRgn(clip.get());
    Owned<BrushObject> red(CreateSolidBrush(RGB(255, 0, 0)));
    dc->FillRect(Rect(0, 0, 20, 10), red.get());
    // Null lifts the clip; otherwise the blue fill, which starts at x = 30, would be cut away
    // entirely.
    dc->SelectClipRgn(nullptr);
    Owned<BrushObject> blue(CreateSolidBrush(RGB(0, 0, 255)));
    dc->FillRect(Rect(15, 0, 20, 5), blue.get()); // device (30, 0)-(40, 10)
    Replay r(*dc);
    EXPECT_EQ(r.At(9, 5), 0xFF0000u);
    EXPECT_EQ(r.At(10, 5), 0xFFFFFFu);
    EXPECT_EQ(r.At(35, 5), 0x0000FFu);
    EXPECT_EQ(r.At(29, 5), 0xFFFFFFu);
    EXPECT_EQ(r.At(35, 12), 0xFFFFFFu);
}

TEST(DcVectorTest, RectangleOutlineAndInterior) {
    auto dc = VectorContext::CreateRecording(10, 10, 96);
    dc->SelectObject(GetStockObject(GRAY_BRUSH));
    // The right and bottom edges are exclusive, so the outline's last column is 7 and (8, 8) stays
    // white. No pen is selected, so the black outline comes from the context's initial one.
    dc->Rectangle(1, 1, 8, 8);
    Replay r(*dc);
    EXPECT_EQ(r.At(1, 1), 0x000000u);
    EXPECT_EQ(r.At(7, 4), 0x000000u);
    EXPECT_EQ(r.At(4, 4), 0x808080u);
    EXPECT_EQ(r.At(8, 8), 0xFFFFFFu);
}

TEST(DcVectorTest, ImagesStretchMirrorAndUseTheMonochromeRule) {
    PixelBuffer src(2, 1);
    src.SetPixel(0, 0, RGB(255, 0, 0));
    src.SetPixel(1, 0, RGB(0, 255, 0));
    auto dc = VectorContext::CreateRecording(8, 4, 96);
    // Each source pixel becomes a 2 x 2 block: red in columns 0-1, green in columns 2-3.
    EXPECT_TRUE(dc->StretchBltFrom(0, 0, 4, 2, src, 0, 0, 2, 1, SRCCOPY));
    // A negative width runs left from x = 8 to x = 4 and mirrors the image: green lands in columns
    // 4-5, red in columns 6-7, on rows 2-3.
    EXPECT_TRUE(dc->StretchBltFrom(8, 2, -4, 2, src, 0, 0, 2, 1, SRCCOPY));
    // Raster operations that need the page's pixels are refused.
    EXPECT_FALSE(dc->StretchBltFrom(0, 0, 1, 1, src, 0, 0, 1, 1, MERGEPAINT));
    Replay r(*dc);
    EXPECT_EQ(r.At(1, 1), 0xFF0000u);
    EXPECT_EQ(r.At(2, 0), 0x00FF00u);
    EXPECT_EQ(r.At(4, 3), 0x00FF00u);
    EXPECT_EQ(r.At(7, 3), 0xFF0000u);

    BitmapObject mono(2, 1, pf1bit);
    mono.SetPixel(1, 0, RGB(255, 255, 255));
    auto m = VectorContext::CreateRecording(2, 1, 96);
    // A one-bit source takes its colours from the destination: clear pixels get the text colour,
    // set pixels the background colour.
    m->SetTextColor(RGB(0, 0, 255));
    m->SetBkColor(RGB(255, 255, 0));
    m->StretchBltFrom(0, 0, 2, 1, mono, 0, 0, 2, 1, SRCCOPY);
    Replay rm(*m);
    EXPECT_EQ(rm.At(0, 0), 0x0000FFu);
    EXPECT_EQ(rm.At(1, 0), 0xFFFF00u);
}

TEST(DcVectorTest, TransparentImageLeavesThePageWhereTheMaskIsWhite) {
    // Both source pixels are red, so any difference in the result comes from the mask alone.
    PixelBuffer src(2, 1, 0xFF0000), mask(2, 1, 0x000000);
    mask.SetPixel(1, 0, RGB(255, 255, 255));
    auto dc = VectorContext::CreateRecording(2, 1, 96);
    Owned<BrushObject> green(CreateSolidBrush(RGB(0, 255, 0)));
    dc->FillRect(Rect(0, 0, 2, 1), green.get());
    dc->TransparentStretchBlt(0, 0, 2, 1, src, 0, 0, 2, 1, mask, 0, 0);
    Replay r(*dc);
    EXPECT_EQ(r.At(0, 0), 0xFF0000u);
    EXPECT_EQ(r.At(1, 0), 0x00FF00u);
}

TEST(DcVectorTest, RecordedPagesPlayScaledIntoOtherContexts) {
    // A 100 x 100 page with its left half red; the right half never painted.
    auto page = VectorContext::CreateRecording(100, 100, 600);
    Owned<BrushObject> red(CreateSolidBrush(RGB(255, 0, 0)));
    page->FillRect(Rect(0, 0, 50, 100), red.get());
    // Into a 10 x 10 raster area at (2, 2) of a blue picture, clipped.
    dctest::SmallCanvas c(14, 14);
    Owned<BrushObject> blue(CreateSolidBrush(RGB(0, 0, 255)));
    // The blue fill precedes the clip so that the rows cut off later, from y = 8 down, already
    // hold blue to compare with.
    c.Dc.FillRect(Rect(0, 0, 14, 14), blue.get());
    c.Dc.IntersectClipRect(0, 0, 14, 8);
    // The page shrinks ten to one, so its red half, 50 units wide, lands on columns 2-6 and the
    // unpainted half on columns 7-11.
    EXPECT_TRUE(c.Dc.DrawRecording(page->Surface(), 100, 100, Rect(2, 2, 12, 12)));
    EXPECT_EQ(c.Pixels.At(3, 3), 0xFF0000u);
    EXPECT_EQ(c.Pixels.At(6, 3), 0xFF0000u);
    // Unpainted: the picture shows (shrinking may blend a trace of the edge).
    EXPECT_GE(c.Pixels.At(7, 3) & 0xFF, 0xD0u);
    EXPECT_LE(c.Pixels.At(7, 3) >> 16, 0x30u);
    EXPECT_EQ(c.Pixels.At(9, 3), 0x0000FFu);
    EXPECT_EQ(c.Pixels.At(3, 9), 0x0000FFu); // clipped
    EXPECT_EQ(c.Pixels.At(1, 3), 0x0000FFu);
    // Into another vector page, at half size.
    auto sheet = VectorContext::CreateRecording(100, 100, 600);
    // At half size the red covers columns 0-24 of rows 0-49. The point (30, 10) lies in the page's
    // unpainted half, and (10, 60) lies below the target.
    EXPECT_TRUE(sheet->DrawRecording(page->Surface(), 100, 100, Rect(0, 0, 50, 50)));
    Replay r(*sheet);
    EXPECT_EQ(r.At(10, 10), 0xFF0000u);
    EXPECT_EQ(r.At(30, 10), 0xFFFFFFu);
    EXPECT_EQ(r.At(10, 60), 0xFFFFFFu);
    EXPECT_FALSE(sheet->DrawRecording(nullptr, 100, 100, Rect(0, 0, 5, 5)));
}

TEST(DcVectorTest, PdfPagesAreWritten) {
    const std::string file = (std::filesystem::temp_directory_path() / "orvane_dc_vector_test.pdf").string();
    {
        // The inner scope destroys the context before the file is measured and removed.
        auto dc = VectorContext::CreatePdf(file, 600, 800, 600);
        EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 600);
        EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        Owned<BrushObject> b(CreateSolidBrush(0));
        dc->FillRect(Rect(10, 10, 100, 100), b.get());
        dc->ShowPage();
        dc->Ellipse(0, 0, 300, 300);
        dc->Finish();
        dc->Rectangle(0, 0, 5, 5); // after finishing: ignored, no crash
    }
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    std::remove(file.c_str());
    // An empty page size is refused with an exception, not a null context.
    EXPECT_THROW(VectorContext::CreateRecording(0, 10, 96), EInvalidGraphicOperation);
}

} // namespace
} // namespace orvane
