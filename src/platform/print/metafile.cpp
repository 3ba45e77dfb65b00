// Metafile recording and playback.
#include "platform/print/metafile.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/region.h"
#include "platform/print/logging_vector_context.h"
#include "platform/print/printer.h"

namespace orvane {

namespace {

// Copied into the context when a TMetafileCanvas is constructed, so a change leaves canvases that
// are already open as they are.
bool callLogging = false;

// Takes 64 bits so that a rounded result of the millimetre setters is clamped before it is
// narrowed; above 2540 ppi it can exceed 32 bits.
int32_t BoundSide(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, MaxPaperPixels)); }
// The lower bound of 1 also keeps MMWidth and MMHeight from dividing by zero.
int BoundPpi(int v) { return std::clamp(v, 1, MaxPrinterResolution); }

// The rectangles of the target that may be drawn: its clip (or the whole
// surface) cut to the surface and to dest.
RegionObject VisiblePart(const TDeviceContext& dc, const TRect& surface, const TRect& dest) {
    RegionObject r(surface);
    r.IntersectRect(dest);
    if (const RegionObject* clip = dc.ClipRegion()) r.Intersect(*clip);
    return r;
}

// Scales the replay of a recording. cairo moves the paths of a recording
// played under a pure scale by a scale held to 1/256 (a tenth becomes
// 26/256, a page 1.6 % too large); any shear, however small, sends it down
// its exact path. This one moves a point of the largest page by at most
// 0.0002 pixels times the scale.
void ScaleForReplay(cairo_t* cr, double sx, double sy) {
    cairo_matrix_t m;
    // The shear sits in the xy term, so x becomes sx * (x + y * 1e-9) and y is only scaled. At y =
    // 200000 the shift is 0.0002 * sx.
    cairo_matrix_init(&m, sx, 0, sx * 1e-9, sy, 0, 0);
    cairo_transform(cr, &m);
}

// Blends one channel. src is already multiplied by its alpha, so only dst is weighted, and the 127
// rounds to nearest. With src 100, dst 200 and inverseAlpha 127: 25527 / 255 gives 100, so the
// result is 200.
uint8_t Over(uint32_t src, uint32_t dst, uint32_t inverseAlpha) {
    return static_cast<uint8_t>(std::min<uint32_t>(255, src + (dst * inverseAlpha + 127) / 255));
}

} // namespace

TMetafile::TMetafile() = default;

TMetafile::~TMetafile() { Clear(); }

void TMetafile::SetWidth(int32_t value) { width_ = BoundSide(value); }
void TMetafile::SetHeight(int32_t value) { height_ = BoundSide(value); }

// An inch is 2540 hundredths of a millimetre: 794 pixels at 96 ppi give 21008.
int32_t TMetafile::MMWidth() const {
    return static_cast<int32_t>(std::llround(static_cast<double>(width_) * 2540.0 / ppiX_));
}
int32_t TMetafile::MMHeight() const {
    return static_cast<int32_t>(std::llround(static_cast<double>(height_) * 2540.0 / ppiY_));
}
// Converts at the resolution in force now, so set that first. Negative values count as 0; 21000 at
// 96 ppi gives 793.7, stored as 794.
void TMetafile::SetMMWidth(int32_t value) {
    width_ = BoundSide(std::llround(static_cast<double>(std::max(0, value)) * ppiX_ / 2540.0));
}
void TMetafile::SetMMHeight(int32_t value) {
    height_ = BoundSide(std::llround(static_cast<double>(std::max(0, value)) * ppiY_ / 2540.0));
}

// The size in pixels stays, so MMWidth and MMHeight change with the resolution.
void TMetafile::SetPixelsPerInch(int x, int y) {
    ppiX_ = BoundPpi(x);
    ppiY_ = BoundPpi(y);
}

bool TMetafile::Empty() const { return !picture_ || width_ <= 0 || height_ <= 0; }

// Gives up this object's reference only; a metafile that shares the recording through Assign keeps
// it.
void TMetafile::Clear() {
    if (picture_) cairo_pattern_destroy(picture_);
    picture_ = nullptr;
    calls_.clear();
}

void TMetafile::SetPicture(cairo_pattern_t* picture, int32_t width, int32_t height, int ppiX, int ppiY,
                           std::vector<RecordedCall> calls) {
    // Referenced before Clear, because the picture passed in may be the one held already, and
    // Clear could free it.
    if (picture) cairo_pattern_reference(picture);
    Clear();
    picture_ = picture;
    width_ = BoundSide(width);
    height_ = BoundSide(height);
    SetPixelsPerInch(ppiX, ppiY);
    calls_ = std::move(calls);
}

// The answer of Play is dropped, so an empty metafile draws nothing and raises nothing.
void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
    canvas.RequiredState();
    Play(canvas.Handle(), rect);
}

// Maps rect to device pixels, derives one scale per axis, then hands over the recorded surface,
// replays it through cairo or blends a rendered image, depending on the context. Empty has ruled
// out a zero width_ or height_ before the divisions.
bool TMetafile::Play(TDeviceContext& dc, const TRect& rect) const {
    if (Empty()) return false;
    const TRect dest = dc.LogicalToDeviceRect(rect);
    if (dest.IsEmpty()) return false;
    // In 64 bits: a rectangle from one end of the coordinate range to the
    // other is wider than 32 bits hold.
    const double sx = static_cast<double>(int64_t{dest.Right} - dest.Left) / width_;
    const double sy = static_cast<double>(int64_t{dest.Bottom} - dest.Top) / height_;

    auto* vector = dynamic_cast<VectorContext*>(&dc);
    if (vector && !vector->DrawsWithCairo()) {
        // A context that writes its page by other means takes the drawing
        // as a recorded surface.
        cairo_surface_t* recording = nullptr;
        // cairo lends this surface without adding a reference, so it is not destroyed here.
        if (cairo_pattern_get_surface(picture_, &recording) != CAIRO_STATUS_SUCCESS) return false;
        return dc.DrawRecording(recording, width_, height_, rect);
    }
    if (vector) {
        const TRect surface{0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
        const RegionObject visible = VisiblePart(dc, surface, dest);
        // A page that is wholly clipped away counts as played.
        if (visible.IsEmpty()) return true;
        cairo_t* cr = vector->Cairo();
        cairo_save(cr);
        // The context applies its own clip lazily; the replay states the
        // same region itself and leaves cairo as it found it.
        cairo_reset_clip(cr);
        // cairo_save does not cover the current path, so a leftover one would otherwise join the
        // clip.
        cairo_new_path(cr);
        // These rectangles are in target pixels and must be added before the translation and scale
        // below.
        for (const TRect& r : visible.Rects()) cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_clip(cr);
        // Moved before scaling, so the offset stays in target pixels: with dest from 100 to 497
        // and a width of 794, sx is 0.5 and x = 794 lands on 497.
        cairo_translate(cr, dest.Left, dest.Top);
        ScaleForReplay(cr, sx, sy);
        // cairo ties a source to the matrix in force when it is set, so this has to follow the
        // scaling.
        cairo_set_source(cr, picture_);
        cairo_paint(cr);
        cairo_restore(cr);
        return true;
    }

    RasterTarget* target = dc.Target();
    if (!target) return false;
    const TRect surface{0, 0, target->TargetWidth(), target->TargetHeight()};
    const RegionObject visible = VisiblePart(dc, surface, dest);
    if (visible.IsEmpty()) return true;
    const TRect box = visible.Box();
    // Only the visible box is rendered, so a huge dest passes as long as the part that shows is
    // small enough.
    if (static_cast<int64_t>(box.Width()) * box.Height() > MaxBitmapPixels()) return false;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.Width(), box.Height());
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return false;
    }
    // Pixel (0, 0) of the image stands for the top left corner of box, hence the subtraction in
    // the translation.
    cairo_t* cr = cairo_create(img);
    // In doubles: a page placed far off to the left or top lies further from
    // the visible box than 32 bits reach.
    cairo_translate(cr, static_cast<double>(dest.Left) - box.Left, static_cast<double>(dest.Top) - box.Top);
    ScaleForReplay(cr, sx, sy);
    cairo_set_source(cr, picture_);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(img);
    const unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    // Premultiplied pixels blended over the target, only where it may draw.
    for (const TRect& r : visible.Rects()) {
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            const auto* src =
                reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y - box.Top) * stride);
            // A null row means the target offers no direct access here, and each pixel goes
            // through GetPixel and SetPixel instead.
            uint32_t* row = target->Row32(y);
            for (int32_t x = r.Left; x < r.Right; ++x) {
                const uint32_t p = src[x - box.Left];
                const uint32_t a = p >> 24;
                // The image starts out transparent, so pixels the recording never touched leave
                // the target alone.
                if (a == 0) continue;
                const uint32_t sr = (p >> 16) & 0xFF, sg = (p >> 8) & 0xFF, sb = p & 0xFF;
                uint32_t dr, dg, db;
                if (row) {
                    const uint32_t d = row[x];
                    dr = (d >> 16) & 0xFF;
                    dg = (d >> 8) & 0xFF;
                    db = d & 0xFF;
                } else {
                    const COLORREF d = target->GetPixel(x, y);
                    dr = GetRValue(d);
                    dg = GetGValue(d);
                    db = GetBValue(d);
                }
                const uint32_t ia = 255 - a;
                const uint8_t r8 = Over(sr, dr, ia), g8 = Over(sg, dg, ia), b8 = Over(sb, db, ia);
                if (row)
                    row[x] = (uint32_t{r8} << 16) | (uint32_t{g8} << 8) | b8;
                else
                    target->SetPixel(x, y, RGB(r8, g8, b8));
            }
        }
    }
    cairo_surface_destroy(img);
    // Told once after the loops, since writes through Row32 go straight to memory.
    target->PixelsChanged();
    return true;
}

void TMetafile::LoadFromStream(TStream&) {
    throw EInvalidGraphicOperation("Metafiles cannot be read from files here");
}

void TMetafile::SaveToStream(TStream&) const {
    throw EInvalidGraphicOperation("Metafiles cannot be written to files here");
}

void TMetafile::Assign(const TGraphic& source) {
    // Otherwise Clear would drop the very picture_ and calls_ that are copied afterwards.
    if (&source == this) return;
    const auto* other = dynamic_cast<const TMetafile*>(&source);
    if (!other) {
        TGraphic::Assign(source);
        return;
    }
    // Both metafiles then share one recording, each with its own reference; the calls are copied.
    if (other->picture_) cairo_pattern_reference(other->picture_);
    Clear();
    picture_ = other->picture_;
    width_ = other->width_;
    height_ = other->height_;
    ppiX_ = other->ppiX_;
    ppiY_ = other->ppiY_;
    calls_ = other->calls_;
}

// ---- TMetafileCanvas ----------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, TDeviceContext* reference) : metafile_(metafile) {
    if (reference) {
        ppiX_ = BoundPpi(reference->GetDeviceCaps(LOGPIXELSX));
        ppiY_ = BoundPpi(reference->GetDeviceCaps(LOGPIXELSY));
    }
    width_ = metafile.Width();
    height_ = metafile.Height();
    // One missing side discards the other too: 500 x 0 takes the reference's paper.
    if (width_ <= 0 || height_ <= 0) {
        if (reference) {
            width_ = BoundSide(reference->GetDeviceCaps(PHYSICALWIDTH));
            height_ = BoundSide(reference->GetDeviceCaps(PHYSICALHEIGHT));
        }
        // Also reached when the reference reports no paper size.
        if (width_ <= 0 || height_ <= 0) {
            width_ = 794;
            height_ = 1123;
        }
    }
    cairo_rectangle_t extents{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
    cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        throw EOutOfResources("Cannot create a metafile");
    }
    const TDeviceCaps caps =
        PageCaps(DT_METAFILE, ppiX_, ppiY_, TSize{width_, height_}, TRect{0, 0, width_, height_});
    std::unique_ptr<LoggingVectorContext> dc;
    try {
        dc = std::make_unique<LoggingVectorContext>(s, 1.0, caps);
    } catch (...) {
        cairo_surface_destroy(s);
        throw;
    }
    // The context keeps the surface alive from here, as the destructor still reads it through
    // context_.
    cairo_surface_destroy(s);
    dc->SetCallLogging(callLogging);
    // Taken before the move, which leaves dc empty.
    context_ = dc.get();
    Adopt(std::move(dc));
}

// The metafile gets its new recording only here, so it must outlive the canvas. The pattern holds
// the surface and SetPicture references the pattern, so both survive Release, which comes last
// because context_ is used until then.
TMetafileCanvas::~TMetafileCanvas() {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(context_->Surface());
    metafile_.SetPicture(p, width_, height_, ppiX_, ppiY_, context_->TakeCalls());
    cairo_pattern_destroy(p);
    Release();
}

void SetMetafileCallLogging(bool on) { callLogging = on; }
bool MetafileCallLogging() { return callLogging; }

} // namespace orvane
