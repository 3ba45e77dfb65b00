// Pens and brushes as drawing objects (the handle forms a context selects),
// and the stock objects. Colours are kept as given, the palette-relative
// flag included (a recording context shows what the caller asked for);
// drawing uses their low 24 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/gdi_object.h"

namespace orvane {

// Pen styles (low nibble), end caps, joins and the pen type.
enum : uint32_t {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7,
    PS_ALTERNATE = 8,
    PS_STYLE_MASK = 0x0000000F,
    PS_ENDCAP_ROUND = 0x00000000,
    PS_ENDCAP_SQUARE = 0x00000100,
    PS_ENDCAP_FLAT = 0x00000200,
    PS_ENDCAP_MASK = 0x00000F00,
    PS_JOIN_ROUND = 0x00000000,
    PS_JOIN_BEVEL = 0x00001000,
    PS_JOIN_MITER = 0x00002000,
    PS_JOIN_MASK = 0x0000F000,
    PS_COSMETIC = 0x00000000,
    PS_GEOMETRIC = 0x00010000,
    PS_TYPE_MASK = 0x000F0000,
};

// Brush styles.
enum : uint32_t { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2 };

struct TLogBrush {
    uint32_t lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;
};

class PenObject : public GdiObject {
public:
    PenObject(uint32_t style, int32_t width, COLORREF color, bool extended = false,
              std::vector<uint32_t> userStyle = {})
        : Style(style), Width(width < 0 ? 0 : width), Color(color), Extended(extended),
          UserStyle(std::move(userStyle)) {}
    GdiObjectKind Kind() const override { return Extended ? GdiObjectKind::ExtPen : GdiObjectKind::Pen; }

    uint32_t LineStyle() const { return Style & PS_STYLE_MASK; }
    bool IsNull() const { return LineStyle() == PS_NULL; }
    bool IsGeometric() const { return (Style & PS_TYPE_MASK) == PS_GEOMETRIC; }

    // The whole style word (line style | end cap | join | type).
    const uint32_t Style;
    // In logical units; 0 draws one device pixel whatever the mapping.
    const int32_t Width;
    const COLORREF Color;
    const bool Extended;                   // made by ExtCreatePen
    const std::vector<uint32_t> UserStyle; // dash/gap lengths of PS_USERSTYLE
};

class BrushObject : public GdiObject {
public:
    BrushObject(uint32_t style, COLORREF color) : Style(style), Color(color) {}
    GdiObjectKind Kind() const override { return GdiObjectKind::Brush; }
    bool IsNull() const { return Style == BS_NULL; }
    const uint32_t Style;
    const COLORREF Color;
};

// CreatePen: a cosmetic pen (width <= 1 in device pixels draws thin lines;
// wider pens are scaled by the mapping).
HPEN CreatePen(uint32_t style, int32_t width, COLORREF color);
// ExtCreatePen: geometric pens take width, caps, joins and the brush colour;
// cosmetic pens must be 1 wide. A bad combination answers nullptr.
HPEN ExtCreatePen(uint32_t style, uint32_t width, const TLogBrush& brush, uint32_t styleCount,
                  const uint32_t* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const TLogBrush& brush);

// Stock objects.
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_PALETTE = 15,
    DEFAULT_GUI_FONT = 17,
};
// A shared object that DeleteObject ignores; nullptr for an unknown index.
HGDIOBJ GetStockObject(int index);

} // namespace orvane
