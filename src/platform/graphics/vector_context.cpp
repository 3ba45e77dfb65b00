// The cairo vector device context (PDF pages and recording surfaces).
#include "platform/graphics/vector_context.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/cairo_pen.h"

namespace orvane {

namespace {

// cairo reports failure through a status on the object it returns, so the status must be asked
// before use. On failure the surface is released here, and the caller must not touch it again.
void CheckSurface(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        const std::string msg = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        throw EOutOfResources("Cannot create a drawing surface: " + msg);
    }
}

// A whole page of width x height device pixels at dpi, no unprintable edge.
TDeviceCaps WholePageCaps(int technology, int32_t width, int32_t height, int dpi) {
    return PageCaps(technology, dpi, dpi, TSize{width, height}, TRect{0, 0, width, height});
}

// A context on a surface just created (checked, then handed over: the
// context keeps the only reference).
std::unique_ptr<VectorContext> OnNewSurface(cairo_surface_t* s, double unitsPerPixel,
                                            const TDeviceCaps& caps) {
    CheckSurface(s);
    auto dc = std::make_unique<VectorContext>(s, unitsPerPixel, caps);
    cairo_surface_destroy(s);
    return dc;
}

// The columns a blit side covers, low to high (GDI mirroring convention).
void Span(int32_t pos, int32_t size, int64_t& lo, int64_t& len) {
    if (size >= 0) {
        lo = pos;
        len = size;
    } else {
        // A negative size runs back from pos and includes it: pos 10 with size -4 covers columns 7
        // to 10, so lo is 7 and len 4. The sums are 64-bit because negating the lowest 32-bit size
        // would overflow.
        lo = int64_t{pos} + size + 1;
        len = -int64_t{size};
    }
}

} // namespace

// Takes its own reference to the surface, so the caller still has to drop its own. A unit size
// that is not positive becomes 1, because a zero scale would make the cairo matrix unusable.
VectorContext::VectorContext(cairo_surface_t* surface, double unitsPerPixel, const TDeviceCaps& caps)
    : surface_(cairo_surface_reference(surface)), unitsPerPixel_(unitsPerPixel > 0 ? unitsPerPixel : 1) {
    caps_ = caps;
    cr_ = cairo_create(surface_);
    // The destructor does not run for a constructor that throws, so both the context and the
    // reference are given back here.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        throw EOutOfResources("Cannot draw on the surface");
    }
    // From here on coordinates are given in device pixels and cairo turns them into surface units,
    // line widths and font sizes included.
    cairo_scale(cr_, unitsPerPixel_, unitsPerPixel_);
}

VectorContext::~VectorContext() {
    // Glyphs still queued must be drawn while cr_ exists. After Finish the queue is empty and this
    // does nothing.
    FlushText();
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::unique_ptr<VectorContext> VectorContext::CreatePdf(const std::string& fileName, int32_t width,
                                                        int32_t height, int dpi) {
    if (width <= 0 || height <= 0 || dpi <= 0) throw EInvalidGraphicOperation("Bad page size");
    // PDF measures in points, 72 to the inch. At 600 dpi a pixel is 0.12 points, so a page 4,960
    // pixels wide becomes 595.2 points.
    const double upp = 72.0 / dpi;
    cairo_surface_t* s = cairo_pdf_surface_create(fileName.c_str(), width * upp, height * upp);
    return OnNewSurface(s, upp, WholePageCaps(DT_RASPRINTER, width, height, dpi));
}

// A recording uses one unit per pixel, so dpi affects only the capabilities reported and not the
// geometry.
std::unique_ptr<VectorContext> VectorContext::CreateRecording(int32_t width, int32_t height, int dpi) {
    if (width <= 0 || height <= 0 || dpi <= 0) throw EInvalidGraphicOperation("Bad page size");
    cairo_rectangle_t extents{0, 0, static_cast<double>(width), static_cast<double>(height)};
    cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    return OnNewSurface(s, 1.0, WholePageCaps(DT_METAFILE, width, height, dpi));
}

void VectorContext::ShowPage() {
    if (finished_) return;
    // Queued text belongs to the page being ended; flushed later it would appear on the next one.
    FlushText();
    cairo_show_page(cr_);
}

// The last text must be flushed before the surface is finished, since cairo accepts no drawing
// after that. A second call does nothing, and the drawing methods return early once finished_ is
// set.
void VectorContext::Finish() {
    if (finished_) return;
    FlushText();
    finished_ = true;
    cairo_surface_flush(surface_);
    cairo_surface_finish(surface_);
}

TRect VectorContext::DeviceBounds() const { return TRect{0, 0, caps_.HorzRes, caps_.VertRes}; }

// Rebuilds the cairo clip only after a change, and visible_ with it, so that VisibleCell judges by
// the same rectangles cairo clips to.
void VectorContext::ApplyClip() {
    if (!clipDirty_) return;
    clipDirty_ = false;
    // cairo_clip can only narrow the current clip, so the old one has to be reset before a new
    // region can show more.
    cairo_reset_clip(cr_);
    visible_.clear();
    if (!ClipRegion()) {
        visible_.push_back(DeviceBounds());
        return;
    }
    visible_ = VisibleRects();
    cairo_new_path(cr_);
    for (const TRect& r : visible_) cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
    cairo_clip(cr_); // an empty path clips everything away
}

// True only when one single rectangle holds the whole cell. A cell spread over two adjoining
// rectangles counts as not visible, which costs DevText a batch but loses no text. Reads visible_,
// so ApplyClip must have run first.
bool VectorContext::VisibleCell(double left, double top, double right, double bottom,
                                const TRect* clip) const {
    auto inside = [&](const TRect& r) {
        return r.Left <= left && right <= r.Right && r.Top <= top && bottom <= r.Bottom;
    };
    if (clip && !inside(*clip)) return false;
    for (const TRect& r : visible_)
        if (inside(r)) return true;
    return false;
}

void VectorContext::SetColor(COLORREF c) {
    cairo_set_source_rgb(cr_, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void VectorContext::DevFillRegion(const RegionObject& region, COLORREF color) {
    if (finished_) return;
    // Text waits in a queue while other drawing goes straight to cairo. Flushing first keeps the
    // painting order; otherwise older text would end up on top of this fill.
    FlushText();
    ApplyClip();
    cairo_new_path(cr_);
    for (const TRect& r : region.Rects()) cairo_rectangle(cr_, r.Left, r.Top, r.Width(), r.Height());
    SetColor(color);
    // The fill rule stays set in the context, and DevFillFigures may have left even-odd behind, so
    // it is set anew for each fill.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
}

// All figures go into one path, so the fill mode works across them: under even-odd, a figure
// inside another cuts a hole. Each is closed whatever its Closed flag says, as a fill needs closed
// outlines.
void VectorContext::DevFillFigures(const std::vector<DeviceFigure>& figures, int fillMode, COLORREF color) {
    if (finished_) return;
    FlushText();
    ApplyClip();
    cairo_new_path(cr_);
    for (const DeviceFigure& f : figures) {
        if (f.Points.empty()) continue;
        cairo_move_to(cr_, f.Points[0].X, f.Points[0].Y);
        for (size_t i = 1; i < f.Points.size(); ++i) cairo_line_to(cr_, f.Points[i].X, f.Points[i].Y);
        cairo_close_path(cr_);
    }
    SetColor(color);
    cairo_set_fill_rule(cr_, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr_);
}

void VectorContext::DevStrokeFigures(const std::vector<DeviceFigure>& figures, const DevicePen& pen) {
    if (finished_) return;
    FlushText();
    ApplyClip();
    cairo_set_line_width(cr_, pen.Width);
    // Cosmetic pens ignore the cap and join bits of their style and get butt ends with mitered
    // corners; only geometric pens have theirs translated.
    const cairo_line_cap_t cap = pen.Cosmetic ? CAIRO_LINE_CAP_BUTT : CairoLineCap(pen.Style);
    cairo_set_line_cap(cr_, cap);
    cairo_set_line_join(cr_, pen.Cosmetic ? CAIRO_LINE_JOIN_MITER : CairoLineJoin(pen.Style));
    // A corner whose miter would exceed ten line widths is bevelled instead, so very sharp angles
    // grow no long spikes.
    cairo_set_miter_limit(cr_, 10);
    SetColor(pen.Color);
    // Cut to the page: a replay of the page never dashes what lies off it.
    StrokeFiguresWithCairo(cr_, figures, pen, cap, DeviceBounds());
}

void VectorContext::DevPatBlt(const TRect& rect, uint32_t rop, COLORREF brush) {
    if (finished_ || rect.IsEmpty()) return;
    FlushText();
    ApplyClip();
    COLORREF color = brush;
    bool difference = false;
    // Leaves before cairo_save, so an operation that cannot be expressed paints nothing and needs
    // no restore.
    if (!PatBltFill(rop, brush, color, difference)) return;
    const cairo_operator_t op = difference ? CAIRO_OPERATOR_DIFFERENCE : CAIRO_OPERATOR_OVER;
    cairo_save(cr_);
    // The operator is set between save and restore because later fills do not set their own and
    // would otherwise keep drawing differences.
    cairo_set_operator(cr_, op);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.Left, rect.Top, rect.Width(), rect.Height());
    SetColor(color);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

// Expresses a raster operation as a plain colour plus a choice of operator, because a vector page
// has no pixels to read back. False means it cannot be expressed so.
bool VectorContext::PatBltFill(uint32_t rop, COLORREF brush, COLORREF& color, bool& difference) {
    color = brush;
    difference = false;
    switch (rop) {
    case PATCOPY: return true;
    case BLACKNESS: color = 0; return true;
    case WHITENESS: color = 0xFFFFFF; return true;
    case DSTINVERT:
        // The difference from white inverts each channel: a page value of 48 becomes 255 - 48 =
        // 207.
        color = 0xFFFFFF;
        difference = true;
        return true;
    // Difference leaves the distance between brush and page in each channel, which equals XOR
    // wherever the brush channel is 0 or 255.
    case PATINVERT: difference = true; return true;
    default: return false; // needs the destination's pixels
    }
}

void VectorContext::DevFocusRect(const TRect&) {
    // Focus rectangles belong to the screen; printed and recorded pages
    // never show one.
}

void VectorContext::DevText(const DeviceTextRun& run, const TRect* clip) {
    if (finished_ || run.Glyphs.empty()) return;
    // Comes before the visibility test because it refreshes the rectangles that VisibleCell reads.
    ApplyClip();
    const double scaleX = run.PixelsPerEm * run.HorizontalStretch, scaleY = run.PixelsPerEm;
    // Text waits for more only when cairo would surely show it alone: some
    // glyph's whole cell (half an em left and below its origin, one and a
    // half right and above) lies inside the clip. cairo leaves out a call it
    // finds outside the clip, and such text (beyond a page's edge) must stay
    // out of the page as before.
    const double em = std::fabs(scaleY), emX = std::fabs(scaleX);
    // With an em of 20 and no stretch, a glyph at (100, 50) is tested with the cell from 90 to 130
    // across and 20 to 60 down. One such glyph wholly inside is enough for the whole run.
    bool batch = false;
    for (const DeviceGlyph& g : run.Glyphs)
        if (VisibleCell(g.X - emX / 2, g.Y - 1.5 * em, g.X + 1.5 * emX, g.Y + em / 2, clip)) {
            batch = true;
            break;
        }
    // Without a visible cell the run is drawn by itself, with a flush on either side, so cairo
    // judges it apart from earlier and later text.
    if (!batch) FlushText();
    std::vector<cairo_glyph_t>& glyphs = faceGlyphs_;
    size_t i = 0;
    while (i < run.Glyphs.size()) {
        // Consecutive glyphs of one face (and synthetic style) go together.
        const GlyphRef& first = run.Glyphs[i].Glyph;
        size_t j = i;
        glyphs.clear();
        // One cairo call draws with one font face, so the run is split wherever face or synthetic
        // style changes. The first glyph always matches itself, which guarantees progress.
        while (j < run.Glyphs.size() && run.Glyphs[j].Glyph.Face == first.Face &&
               run.Glyphs[j].Glyph.SyntheticBold == first.SyntheticBold &&
               run.Glyphs[j].Glyph.SyntheticItalic == first.SyntheticItalic) {
            glyphs.push_back(cairo_glyph_t{run.Glyphs[j].Glyph.Index, run.Glyphs[j].X, run.Glyphs[j].Y});
            ++j;
        }
        // A group whose face cannot be had is left out, and the rest of the run still goes on.
        if (cairo_font_face_t* face = CairoFontFace(first))
            QueueGlyphs(face, scaleX, scaleY, run.Color, clip, glyphs.data(), glyphs.size());
        i = j;
    }
    if (!batch) FlushText();
}

// Adds glyphs to the pending batch if they would be drawn in exactly the same way, otherwise
// flushes that batch and starts another. The glyphs are copied, so DevText may reuse its buffer at
// once. No reference to face is taken here, so it has to stay alive until the flush.
void VectorContext::QueueGlyphs(cairo_font_face_t* face, double scaleX, double scaleY, COLORREF color,
                                const TRect* clip, const cairo_glyph_t* glyphs, size_t count) {
    // Bounded, so that a page of one font holds no more than this at once.
    constexpr size_t MaxPendingGlyphs = 8192;
    PendingText& p = pending_;
    // An empty queue never counts as the same, so the fields left over from a flushed batch are
    // always replaced. The limit is checked per call: 8,000 waiting plus 300 new starts another
    // batch, while a single larger call is still queued whole.
    const bool same = !p.Glyphs.empty() && p.Face == face && p.ScaleX == scaleX && p.ScaleY == scaleY &&
                      p.Color == color && p.Clipped == (clip != nullptr) && (!clip || p.Clip == *clip) &&
                      p.Glyphs.size() + count <= MaxPendingGlyphs;
    if (!same) {
        FlushText();
        p.Face = face;
        p.ScaleX = scaleX;
        p.ScaleY = scaleY;
        p.Color = color;
        p.Clipped = clip != nullptr;
        p.Clip = clip ? *clip : TRect{};
    }
    p.Glyphs.insert(p.Glyphs.end(), glyphs, glyphs + count);
}

// Draws the pending batch in one call and empties it. Nearly every drawing method calls this, so
// an empty queue returns at once.
void VectorContext::FlushText() const {
    PendingText& p = pending_;
    if (p.Glyphs.empty()) return;
    // The clip the glyphs were queued under is still the one applied.
    cairo_save(cr_);
    // The text's own rectangle narrows the clip only between save and restore; the context's clip
    // is back in force afterwards.
    if (p.Clipped) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, p.Clip.Left, p.Clip.Top, p.Clip.Width(), p.Clip.Height());
        cairo_clip(cr_);
    }
    cairo_set_source_rgb(cr_, GetRValue(p.Color) / 255.0, GetGValue(p.Color) / 255.0,
                         GetBValue(p.Color) / 255.0);
    cairo_matrix_t m;
    // The font matrix carries the size, with separate scales for each axis, so stretched text
    // needs no change to the drawing matrix.
    cairo_matrix_init_scale(&m, p.ScaleX, p.ScaleY);
    cairo_set_font_face(cr_, p.Face);
    cairo_set_font_matrix(cr_, &m);
    cairo_show_glyphs(cr_, p.Glyphs.data(), static_cast<int>(p.Glyphs.size()));
    cairo_restore(cr_);
    p.Glyphs.clear();
}

// Builds an opaque or masked image of the source span and works out where and how to draw it,
// without touching the page. On true the caller owns out.Image and must destroy it; on false
// nothing is left to release.
bool VectorContext::MakeBlitPicture(const BlitArgs& args, RasterTarget& src, RasterTarget* mask,
                                    int32_t maskX, int32_t maskY, BlitPicture& out) {
    int64_t sx, sw, sy, sh, dx, dw, dy, dh;
    Span(args.SrcX, args.SrcWidth, sx, sw);
    Span(args.SrcY, args.SrcHeight, sy, sh);
    Span(args.DestX, args.DestWidth, dx, dw);
    Span(args.DestY, args.DestHeight, dy, dh);
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return false;
    // Spans are at most 2^31 long, so the product fits 64 bits. Checking it here also keeps the
    // casts to int below in range.
    if (sw * sh > MaxBitmapPixels()) return false;
    // Only a difference in sign mirrors the image; negative sizes on both sides cancel out.
    const bool mirrorX = (args.SrcWidth < 0) != (args.DestWidth < 0);
    const bool mirrorY = (args.SrcHeight < 0) != (args.DestHeight < 0);

    // A masked blit is always a copy, and the operation in args is ignored.
    uint32_t rop = mask ? SRCCOPY : args.Rop;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    bool invert = false;
    // Raster operations become blend operators. Under multiply a white source leaves the page as
    // it is and a black one blackens it; lighten keeps the greater value of each channel.
    // Operations without such a counterpart are refused.
    switch (rop) {
    case SRCCOPY: break;
    case NOTSRCCOPY: invert = true; break;
    case SRCAND: op = CAIRO_OPERATOR_MULTIPLY; break;
    case SRCPAINT: op = CAIRO_OPERATOR_LIGHTEN; break;
    case SRCINVERT: op = CAIRO_OPERATOR_DIFFERENCE; break;
    default: return false;
    }
    cairo_surface_t* img =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(sw), static_cast<int>(sh));
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return false;
    }
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    const bool mono = src.BitsPerPixel() == 1;
    const int32_t w = src.TargetWidth(), h = src.TargetHeight();
    auto colourAt = [&](int64_t x, int64_t y) -> uint32_t {
        // Pixels outside the source read as white for a monochrome source, which then turns into
        // the background colour, and as black for a coloured one.
        if (x < 0 || y < 0 || x >= w || y >= h) return mono ? 0xFFFFFF : 0;
        const COLORREF c = src.GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y));
        // COLORREF keeps red in the low byte and cairo keeps blue there, so the two trade places:
        // 0x0000FF becomes 0xFF0000.
        return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    };
    const uint32_t text = ((args.Colors.DestTextColor & 0xFF) << 16) | (args.Colors.DestTextColor & 0xFF00) |
                          ((args.Colors.DestTextColor >> 16) & 0xFF);
    const uint32_t bk = ((args.Colors.DestBkColor & 0xFF) << 16) | (args.Colors.DestBkColor & 0xFF00) |
                        ((args.Colors.DestBkColor >> 16) & 0xFF);
    for (int64_t y = 0; y < sh; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        const int64_t syy = sy + y;
        // Rows of 32-bit pixels are read directly where the source offers them; a null row falls
        // back to the slower GetPixel path.
        uint32_t* rowSrc = (!mono && syy >= 0 && syy < h) ? src.Row32(static_cast<int32_t>(syy)) : nullptr;
        for (int64_t x = 0; x < sw; ++x) {
            const int64_t sxx = sx + x;
            uint32_t c = rowSrc && sxx >= 0 && sxx < w ? rowSrc[sxx] & 0xFFFFFF : colourAt(sxx, syy);
            // A monochrome source lends only its pattern: black takes the destination's text
            // colour and everything else its background colour. Inversion comes after this, so it
            // acts on the colours chosen here.
            if (mono) c = (c & 0xFFFFFF) == 0 ? text : bk;
            if (invert) c ^= 0xFFFFFF;
            uint32_t alpha = 0xFF000000u;
            if (mask) {
                // The mask has its own origin, lined up with the source's. With SrcX 10 and maskX
                // 3, source column 12 reads mask column 5.
                const int64_t mx = sxx + maskX - args.SrcX, my = syy + maskY - args.SrcY;
                bool white = false;
                if (mx >= 0 && my >= 0 && mx < mask->TargetWidth() && my < mask->TargetHeight()) {
                    const COLORREF m = mask->GetPixel(static_cast<int32_t>(mx), static_cast<int32_t>(my));
                    // The three channels add up to at most 765, so a sum above 382 is the brighter
                    // half. Pixels beyond the mask's edges stay opaque.
                    white = GetRValue(m) + GetGValue(m) + GetBValue(m) > 382;
                }
                if (white) {
                    alpha = 0;
                    // ARGB32 holds premultiplied colour, so a fully transparent pixel must have
                    // its colour cleared as well.
                    c = 0;
                }
            }
            row[x] = alpha | c;
        }
    }
    // cairo has to be told that the pixels were written behind its back; this pairs with the flush
    // before the writing.
    cairo_surface_mark_dirty(img);

    out.Image = img;
    out.X = dx;
    out.Y = dy;
    out.Width = dw;
    out.Height = dh;
    out.MirrorX = mirrorX;
    out.MirrorY = mirrorY;
    out.Op = op;
    return true;
}

bool VectorContext::DrawImage(const BlitArgs& args, RasterTarget& src, RasterTarget* mask, int32_t maskX,
                              int32_t maskY) {
    BlitPicture pic;
    // Built before anything is flushed or saved, so a refused blit leaves both page and text queue
    // untouched.
    if (!MakeBlitPicture(args, src, mask, maskX, maskY, pic)) return false;
    cairo_surface_t* img = pic.Image;
    const int64_t sw = cairo_image_surface_get_width(img), sh = cairo_image_surface_get_height(img);
    const int64_t dx = pic.X, dy = pic.Y, dw = pic.Width, dh = pic.Height;
    const bool mirrorX = pic.MirrorX, mirrorY = pic.MirrorY;
    const cairo_operator_t op = pic.Op;
    FlushText();
    ApplyClip();
    cairo_save(cr_);
    cairo_set_operator(cr_, op);
    cairo_pattern_t* pat = cairo_pattern_create_for_surface(img);
    // A pattern matrix maps the page to the image, the reverse of a drawing matrix. Stretching 10
    // columns over 20 at dx 100 gives xx 0.5 and x0 -50, so page 100 reads column 0 and 120 column
    // 10. Mirrored, xx is -0.5 and x0 60, and the ends swap.
    const double xx = (mirrorX ? -1.0 : 1.0) * static_cast<double>(sw) / static_cast<double>(dw);
    const double yy = (mirrorY ? -1.0 : 1.0) * static_cast<double>(sh) / static_cast<double>(dh);
    const double x0 = -static_cast<double>(dx) * xx + (mirrorX ? static_cast<double>(sw) : 0.0);
    const double y0 = -static_cast<double>(dy) * yy + (mirrorY ? static_cast<double>(sh) : 0.0);
    cairo_matrix_t m;
    cairo_matrix_init(&m, xx, 0, 0, yy, x0, y0);
    cairo_pattern_set_matrix(pat, &m);
    cairo_pattern_set_filter(pat, args.StretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // Repeating the edge pixels keeps smoothing from blending the image's border with the
    // transparency around it.
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, pat);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, static_cast<double>(dx), static_cast<double>(dy), static_cast<double>(dw),
                    static_cast<double>(dh));
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(pat);
    // Releases the reference that MakeBlitPicture handed over; the pattern held one of its own
    // until it was destroyed.
    cairo_surface_destroy(img);
    return true;
}

// An operation that ignores the source becomes a pattern fill over the normalised destination, and
// src may then be null. Any other needs a source and goes through DrawImage without a mask.
bool VectorContext::DevStretchBlt(const BlitArgs& args, RasterTarget* src) {
    if (finished_) return false;
    if (!RopUsesSource(args.Rop)) {
        int64_t dx, dw, dy, dh;
        Span(args.DestX, args.DestWidth, dx, dw);
        Span(args.DestY, args.DestHeight, dy, dh);
        // The cairo clip keeps it inside the clip region.
        DevPatBlt(NormalizedRect(dx, dy, dx + dw, dy + dh), args.Rop, args.Colors.BrushColor);
        return true;
    }
    if (!src) return false;
    return DrawImage(args, *src, nullptr, 0, 0);
}

// Fits a surface of width by height into dest; both sizes are divisors and must not be zero. A
// surface 200 wide in a dest 100 wide is drawn at a scale of 0.5.
bool VectorContext::DevDrawSurface(cairo_surface_t* surface, double width, double height, const TRect& dest) {
    if (finished_) return false;
    FlushText();
    ApplyClip();
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, dest.Left, dest.Top, dest.Width(), dest.Height());
    // The clip is set before the translation and scaling, while dest is still in device pixels;
    // paint would otherwise spread over the whole clip region.
    cairo_clip(cr_);
    cairo_translate(cr_, dest.Left, dest.Top);
    cairo_scale(cr_, dest.Width() / width, dest.Height() / height);
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    return true;
}

bool VectorContext::DevTransparentBlt(const BlitArgs& args, RasterTarget& src, RasterTarget& mask,
                                      int32_t maskX, int32_t maskY) {
    if (finished_) return false;
    // White mask pixels leave the page showing through and dark ones take the source's colour.
    return DrawImage(args, src, &mask, maskX, maskY);
}

} // namespace orvane
