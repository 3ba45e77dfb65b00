// TDeviceContext: one drawing interface with GDI semantics over every kind
// of output (raster pixel stores, cairo vector surfaces, a recording context
// for tests).
//
// The context keeps the GDI state itself: the mapping (window and viewport
// origins and extents), the clip region in device units, the selected font,
// pen, brush and palette, colours, background mode, text alignment, the
// character extra and the justification, the current position and a path.
// Every operation maps its logical coordinates to device pixels here and
// hands device geometry to the kind of context behind it, so the rules
// (rectangles exclude right and bottom, lines their end pixel, text measured
// from the font's logical advances) are the same on every kind.
//
// Device space: pixel (x, y) covers [x, x + 1) x [y, y + 1). Mapping a
// logical coordinate rounds to the nearest device pixel, halves upward;
// results beyond 32 bits are clamped, never wrapped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font_engine.h"
#include "platform/graphics/gdi_object.h"
#include "platform/graphics/pen_brush.h"
#include "platform/graphics/pixel_ops.h"
#include "platform/graphics/raster_target.h"
#include "platform/graphics/region.h"
#include "platform/graphics/stroke_geometry.h"
#include "platform/graphics/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace orvane {

// Mapping modes.
enum : int { MM_TEXT = 1, MM_ANISOTROPIC = 8 };
// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Text alignment flags.
enum : uint32_t {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
    TA_HORIZONTAL_MASK = 6,
    TA_VERTICAL_MASK = 24,
};
// ExtTextOut options.
enum : uint32_t { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
// Binary raster operations of pens (SetROP2).
enum : int {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};
// ExtSelectClipRgn modes are the CombineRgn modes (RGN_AND ... RGN_COPY).

// GetDeviceCaps indices and answers.
enum : int {
    TECHNOLOGY = 2,
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMCOLORS = 24,
    RASTERCAPS = 38,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    SIZEPALETTE = 104,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};
enum : int { DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_METAFILE = 5 };
enum : int {
    RC_BITBLT = 0x0001,
    RC_BANDING = 0x0002,
    RC_SCALING = 0x0004,
    RC_BITMAP64 = 0x0008,
    RC_DI_BITMAP = 0x0080,
    RC_PALETTE = 0x0100,
    RC_DIBTODEV = 0x0200,
    RC_STRETCHBLT = 0x0800,
    RC_STRETCHDIB = 0x2000,
};
// GetCurrentObject kinds.
enum : int { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7 };
// StretchDIBits colour use.
enum : unsigned { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
constexpr int GDI_ERROR = -1;

// What GetDeviceCaps answers. NumColors: a colour device answers a large
// count, a monochrome one 2 (never -1).
struct TDeviceCaps {
    int Technology = DT_RASDISPLAY;
    int LogPixelsX = 96;
    int LogPixelsY = 96;
    int HorzRes = 0;
    int VertRes = 0;
    int PhysicalWidth = 0;
    int PhysicalHeight = 0;
    int PhysicalOffsetX = 0;
    int PhysicalOffsetY = 0;
    int BitsPixel = 24;
    int Planes = 1;
    int RasterCaps = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
};

// The caps of a page: physical device pixels at dpiX x dpiY, of which the
// printable rectangle (in the same pixels) is the part drawn on.
TDeviceCaps PageCaps(int technology, int dpiX, int dpiY, TSize physical, const TRect& printable);

// One glyph placed in device space: the pen position on the baseline.
struct DeviceGlyph {
    GlyphRef Glyph;
    double X = 0;
    double Y = 0;
    char32_t Char = 0;  // the character it shows (for text extraction from documents)
    double Advance = 0; // its own advance as laid out (device pixels), extra spacing not counted
};

struct DeviceTextRun {
    std::vector<DeviceGlyph> Glyphs;
    COLORREF Color = 0;
    double PixelsPerEm = 0;       // vertical device scale of the em
    double HorizontalStretch = 1; // horizontal / vertical device scale
};

class TDeviceContext {
public:
    enum class Kind { Raster, Vector, Recording };

    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;
    virtual ~TDeviceContext();

    virtual Kind ContextKind() const = 0;
    // The pixel store behind a raster context (nullptr for the others).
    virtual RasterTarget* Target() { return nullptr; }

    // ---- device caps -------------------------------------------------
    int GetDeviceCaps(int index) const;
    const TDeviceCaps& DeviceCaps() const {
        RefreshCaps();
        return caps_;
    }
    void SetDeviceCaps(const TDeviceCaps& caps) { caps_ = caps; }

    // ---- mapping -----------------------------------------------------
    // MM_TEXT resets the extents to 1:1; any other mode but MM_ANISOTROPIC
    // is refused (0). Answers the previous mode.
    int SetMapMode(int mode);
    int GetMapMode() const;
    bool SetWindowOrgEx(int32_t x, int32_t y, TPoint* old = nullptr);
    bool GetWindowOrgEx(TPoint* org) const;
    bool OffsetWindowOrgEx(int32_t dx, int32_t dy, TPoint* old = nullptr);
    // Extents are kept only in MM_ANISOTROPIC (true and ignored in MM_TEXT);
    // a zero extent is refused.
    bool SetWindowExtEx(int32_t cx, int32_t cy, TSize* old = nullptr);
    bool GetWindowExtEx(TSize* ext) const;
    bool SetViewportOrgEx(int32_t x, int32_t y, TPoint* old = nullptr);
    bool GetViewportOrgEx(TPoint* org) const;
    bool OffsetViewportOrgEx(int32_t dx, int32_t dy, TPoint* old = nullptr);
    bool SetViewportExtEx(int32_t cx, int32_t cy, TSize* old = nullptr);
    bool GetViewportExtEx(TSize* ext) const;
    bool LPtoDP(TPoint* points, int count) const;
    bool DPtoLP(TPoint* points, int count) const;
    TPoint LogicalToDevice(int64_t x, int64_t y) const;
    TPoint DeviceToLogical(int64_t x, int64_t y) const;
    // A logical rectangle in device pixels, normalised.
    TRect LogicalToDeviceRect(const TRect& r) const;
    // Device pixels per logical unit on each axis (signed).
    double ScaleX() const;
    double ScaleY() const;

    // ---- clipping (device units whatever the mapping) ----------------
    // 1 and a copy into rgn when there is a clip, 0 when there is none,
    // -1 for a bad handle.
    int GetClipRgn(HRGN rgn) const;
    // nullptr removes the clip; the region is copied. Answers its complexity.
    int SelectClipRgn(HRGN rgn);
    int ExtSelectClipRgn(HRGN rgn, int mode);
    // Logical rectangles, mapped to device units first.
    int IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int OffsetClipRgn(int32_t dx, int32_t dy);
    // The logical bounds of what can be drawn (clip and device surface).
    int GetClipBox(TRect* rect) const;
    bool PtVisible(int32_t x, int32_t y) const;
    bool RectVisible(const TRect& rect) const;
    // The clip in device units, nullptr when there is none.
    const RegionObject* ClipRegion() const { return state_.Clip.get(); }

    // ---- objects and state ------------------------------------------
    // Answers the previously selected object of the same kind; for a region
    // it selects a copy as the clip and answers its complexity cast to a
    // handle value (as GDI does), nullptr for an unknown object. Pens,
    // brushes, palettes and bitmaps stay alive while selected (DeleteObject
    // waits); a font is copied (its description and realised font), so its
    // owner may free it at any time and the handle answered for it later is
    // only an identity, never to be used.
    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ GetCurrentObject(int kind) const;
    // Answers the level of the saved state (1, 2, ...), 0 on failure.
    int SaveDC();
    // A positive level restores that state, a negative one counts back from
    // the most recent; false when there is no such state.
    bool RestoreDC(int level);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return state_.TextColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return state_.BkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return state_.BkMode; }
    int SetROP2(int mode);
    int GetROP2() const { return state_.Rop2; }
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return state_.PolyFillMode; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return state_.StretchMode; }
    bool SetBrushOrgEx(int32_t x, int32_t y, TPoint* old = nullptr);

    // ---- shapes ------------------------------------------------------
    bool MoveToEx(int32_t x, int32_t y, TPoint* old = nullptr);
    // Draws from the current position to (x, y) without the end pixel.
    bool LineTo(int32_t x, int32_t y);
    bool GetCurrentPositionEx(TPoint* pos) const;
    bool Polyline(const TPoint* points, int count);
    bool PolylineTo(const TPoint* points, int count);
    bool Polygon(const TPoint* points, int count);
    bool PolyPolygon(const TPoint* points, const int* counts, int polygons);
    // Outline with the pen, inside with the brush; right and bottom edges
    // excluded.
    bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The elliptic arc of the bounding box from the radial through the start
    // point counter-clockwise to the radial through the end point.
    bool Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
             int32_t xEnd, int32_t yEnd);
    int FillRect(const TRect& rect, HBRUSH brush);
    int FrameRect(const TRect& rect, HBRUSH brush);
    bool FillRgn(HRGN rgn, HBRUSH brush);
    bool FrameRgn(HRGN rgn, HBRUSH brush, int32_t width, int32_t height);
    bool InvertRect(const TRect& rect);
    bool PaintRgn(HRGN rgn);
    // Pattern-and-destination raster operations (PATCOPY, PATINVERT,
    // DSTINVERT, BLACKNESS, WHITENESS, ...) with the selected brush.
    bool PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);
    // A dotted outline drawn by inverting every other pixel, so drawing it
    // twice restores the picture (raster contexts; others ignore it).
    bool DrawFocusRect(const TRect& rect);
    COLORREF SetPixel(int32_t x, int32_t y, COLORREF color);
    COLORREF GetPixel(int32_t x, int32_t y) const;

    // ---- paths -------------------------------------------------------
    bool BeginPath();
    bool EndPath();
    bool CloseFigure();
    bool AbortPath();
    bool StrokePath();
    bool FillPath();
    bool StrokeAndFillPath();

    // ---- text --------------------------------------------------------
    uint32_t SetTextAlign(uint32_t align);
    uint32_t GetTextAlign() const { return state_.TextAlign; }
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const { return state_.CharExtra; }
    // Spreads extra logical units over count break characters (space 32):
    // each gets extra / count (truncated toward zero) and the first
    // |extra % count| of a text get one unit more in the direction of extra.
    // (0, 0) or count 0 switches it off.
    bool SetTextJustification(int extra, int count);
    // The justification in force: the extra and the count last set (both 0
    // when off).
    int GetTextJustificationExtra() const { return state_.JustExtra; }
    int GetTextJustificationCount() const { return state_.JustCount; }

    bool TextOutW(int32_t x, int32_t y, const char16_t* text, int count);
    bool TextOutW(int32_t x, int32_t y, std::u16string_view text) {
        return TextOutW(x, y, text.data(), static_cast<int>(text.size()));
    }
    bool ExtTextOutW(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text,
                     int count, const int* dx = nullptr);
    // Code-page text, decoded by the selected font's character set.
    bool TextOutA(int32_t x, int32_t y, const char* text, int count);
    bool ExtTextOutA(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char* text, int count,
                     const int* dx = nullptr);
    bool GetTextExtentPoint32W(const char16_t* text, int count, TSize* size) const;
    bool GetTextExtentPoint32A(const char* text, int count, TSize* size) const;
    // fit: how many units end within maxExtent; dx: the width up to and
    // including each unit (count entries). maxExtent <= 0 or count 0 gives a
    // fit of 0 (size still measured for count > 0).
    bool GetTextExtentExPointW(const char16_t* text, int count, int maxExtent, int* fit, int* dx,
                               TSize* size) const;
    bool GetTextMetrics(TTextMetric* tm) const;
    bool GetCharWidth32W(char16_t first, char16_t last, int* widths) const;
    // The face actually used by the selected font.
    std::string GetTextFace() const;
    // The realised font selected (the system font when none was).
    const RealizedFont& Font() const;
    // The description of the selected font.
    const TLogFont& SelectedFont() const { return state_.FontDesc; }
    // The code page of the selected font's character set.
    int FontCodePage() const;
    // Whether the selected font takes code-page text as symbol bytes.
    bool IsSymbolCharset() const;

    // ---- images ------------------------------------------------------
    bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext* src, int32_t srcX,
                int32_t srcY, uint32_t rop);
    bool StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, TDeviceContext* src, int32_t srcX,
                    int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop);
    // From a pixel store directly (TBitmap::Draw, canvases): the source
    // rectangle is in the store's pixels.
    bool StretchBltFrom(int32_t x, int32_t y, int32_t width, int32_t height, RasterTarget& src, int32_t srcX,
                        int32_t srcY, int32_t srcWidth, int32_t srcHeight, uint32_t rop);
    // Keeps the destination where the mask (a pixel store of the source's
    // size) is white.
    bool TransparentStretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, RasterTarget& src,
                               int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                               RasterTarget& mask, int32_t maskX, int32_t maskY);
    // A packed device-independent bitmap: its header (info, infoSize bytes
    // with masks and colour table) and its bits. srcY counts from the bottom
    // row of a bottom-up bitmap, as GDI has it. Answers the number of scan
    // lines drawn, 0 on failure.
    int StretchDIBits(int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                      int32_t srcWidth, int32_t srcHeight, const uint8_t* bits, size_t bitsSize,
                      const uint8_t* info, size_t infoSize, unsigned usage, uint32_t rop);

    // Plays a cairo surface (a recorded page of width x height of its own
    // units) scaled into a logical rectangle: how recorded pages reach the
    // preview (a raster context) or a printer page (a vector context).
    bool DrawRecording(cairo_surface_t* recording, double width, double height, const TRect& dest);

protected:
    TDeviceContext();

    // ---- what a kind of context provides (device coordinates) -------
    // Bounds of the surface in device pixels.
    virtual TRect DeviceBounds() const = 0;
    // Fills the pixels of region (already cut to the clip) with a colour.
    virtual void DevFillRegion(const RegionObject& region, COLORREF color) = 0;
    virtual void DevFillFigures(const std::vector<DeviceFigure>& figures, int fillMode, COLORREF color) = 0;
    virtual void DevStrokeFigures(const std::vector<DeviceFigure>& figures, const DevicePen& pen) = 0;
    // Pattern raster operations over a device rectangle (the clip applies).
    virtual void DevPatBlt(const TRect& rect, uint32_t rop, COLORREF brush) = 0;
    // Inverts every other pixel of the one-pixel outline of rect.
    virtual void DevFocusRect(const TRect& rect) = 0;
    virtual void DevText(const DeviceTextRun& run, const TRect* clip) = 0;
    // Image transfer into dest (device, may be mirrored by negative sizes);
    // src coordinates in the store's pixels.
    virtual bool DevStretchBlt(const BlitArgs& args, RasterTarget* src) = 0;
    virtual bool DevTransparentBlt(const BlitArgs& args, RasterTarget& src, RasterTarget& mask, int32_t maskX,
                                   int32_t maskY) = 0;
    // Paints surface (width x height units) over the device rectangle dest.
    virtual bool DevDrawSurface(cairo_surface_t* surface, double width, double height, const TRect& dest) = 0;
    virtual COLORREF DevGetPixel(int32_t, int32_t) const { return 0xFFFFFFFF; }
    virtual void DevSetPixel(int32_t, int32_t, COLORREF) {}
    // Called when the clip changed (vector contexts re-apply it).
    virtual void ClipChanged() {}
    // A new bitmap selected (raster memory contexts retarget). Answers
    // false to refuse it.
    virtual bool SelectBitmap(BitmapObject*) { return false; }

    // Logging of every call (the recording context); cheap when off.
    bool logging_ = false;
    virtual void Log(const char* op, std::string args, std::u16string_view text = {}) const;

    // The visible part of the device: clip cut to the surface (nullptr
    // region answer means "whole surface").
    RegionObject VisibleRegion() const;
    std::vector<TRect> VisibleRects() const;
    // The same questions without copying the clip (they sit on paint paths).
    bool VisibleIntersects(const TRect& deviceRect) const;
    bool VisibleContains(int32_t x, int32_t y) const;
    bool HasClip() const { return state_.Clip != nullptr; }

    // Brings size-dependent caps up to date (a raster target may resize).
    virtual void RefreshCaps() const {}
    mutable TDeviceCaps caps_;

private:
    struct State {
        int MapMode = MM_TEXT;
        TPoint WindowOrg, ViewportOrg;
        TSize WindowExt{1, 1}, ViewportExt{1, 1};
        std::shared_ptr<RegionObject> Clip; // copy-on-write between saved states
        HPEN Pen = nullptr;
        HBRUSH Brush = nullptr;
        HFONT Font = nullptr;
        TLogFont FontDesc;
        mutable std::shared_ptr<const RealizedFont> Realized; // made on first use
        HPALETTE Palette = nullptr;
        BitmapObject* Bitmap = nullptr;
        COLORREF TextColor = 0x000000;
        COLORREF BkColor = 0xFFFFFF;
        int BkMode = OPAQUE;
        int Rop2 = R2_COPYPEN;
        int PolyFillMode = ALTERNATE;
        int StretchMode = BLACKONWHITE;
        uint32_t TextAlign = TA_LEFT | TA_TOP;
        int CharExtra = 0;
        int JustExtra = 0;
        int JustCount = 0;
        TPoint Pos;
        TPoint BrushOrg;
    };

    struct PathState {
        bool Open = false; // between BeginPath and EndPath
        bool Done = false; // EndPath came; a stroke or fill may use it
        std::vector<DeviceFigure> Figures;
    };

    void Retain(const State& s);
    void Release(const State& s);
    void SetClip(std::unique_ptr<RegionObject> clip);
    RegionObject& MutableClip();
    const RealizedFont& Realized() const;
    DevicePen CurrentPen(bool& draws) const;
    // The colour drawn for c: its low 24 bits, or on a device of 2 to 8
    // bits per pixel the nearest entry of the selected palette.
    COLORREF DrawColor(COLORREF c) const;
    std::vector<TPointF> DevicePoints(const TPoint* points, int count) const;
    void StrokeOrRecord(std::vector<DeviceFigure> figures);
    void AddToPath(const std::vector<DeviceFigure>& figures);
    void FillRegionClipped(RegionObject& region, COLORREF color);
    // A region in logical units mapped to device pixels.
    RegionObject MappedRegion(const RegionObject& logical) const;
    bool BrushColor(HBRUSH brush, COLORREF& color) const;
    void ShapeFillAndRing(const RegionObject& inside, const RegionObject* ring, COLORREF ringColor);
    std::vector<DeviceFigure> EllipseFigure(const TRect& devBox) const;
    // Per-unit logical advances of a text with extra and justification, in
    // the first count entries of out (which may hold more).
    void Advances(const char16_t* text, int count, std::vector<int>& out) const;
    void ReleaseLargeMeasure() const;
    bool DrawText(int32_t x, int32_t y, uint32_t options, const TRect* rect, std::u16string_view text,
                  const int* dx);
    bool Blit(int32_t x, int32_t y, int32_t width, int32_t height, RasterTarget* src,
              const TDeviceContext* srcDc, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
              uint32_t rop);

    State state_;
    std::vector<State> saved_;
    PathState path_;
    // Reused by the measuring calls (the line breaker makes many per page),
    // so that measuring a run allocates nothing once it has grown.
    mutable std::vector<int> measure_;
    // The glyphs of the text being drawn, kept between calls likewise.
    std::vector<DeviceGlyph> glyphBuffer_;
};

// Whether a colour is drawn as given: the high byte (palette-relative flag)
// is dropped.
constexpr COLORREF PlainColor(COLORREF c) { return c & 0x00FFFFFF; }

// The code page of a character set (0 for DEFAULT_CHARSET: the system page).
int CharsetCodePage(uint8_t charset);

} // namespace orvane
