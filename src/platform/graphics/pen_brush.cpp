// Pens, brushes and the stock objects.
#include "platform/graphics/pen_brush.h"

#include <array>
#include <memory>

#include "platform/graphics/font_engine.h"

namespace orvane {

namespace {

// The most dash entries a user style may have.
constexpr uint32_t MaxUserStyleEntries = 16;

// The slot owns the object for good; the raw pointer is only a view of it. The Stock mark must be
// set before the object is handed out, since DeleteObject relies on it to leave shared objects
// alone.
template <class T> T* MakeStock(std::unique_ptr<T>& slot, std::unique_ptr<T> object) {
    slot = std::move(object);
    slot->Stock = true;
    return slot.get();
}

} // namespace

HPEN CreatePen(uint32_t style, int32_t width, COLORREF color) {
    // Only the line style survives: cap, join and type bits are dropped, so the pen always counts
    // as cosmetic. Unknown styles, PS_USERSTYLE and PS_ALTERNATE among them, become solid instead
    // of failing.
    uint32_t line = style & PS_STYLE_MASK;
    if (line > PS_INSIDEFRAME) line = PS_SOLID;
    // Dashed cosmetic pens are one pixel wide; wider ones draw solid.
    if (width > 1 && line >= PS_DASH && line <= PS_DASHDOTDOT) line = PS_SOLID;
    // A negative width becomes 0 in the constructor. The caller owns the pen.
    return new PenObject(line, width, color);
}

// Where CreatePen falls back to a solid line, this one refuses. Style bits are checked first, then
// the dash table, then the rules of the pen type, and nothing is allocated for the pen until all
// have passed.
HPEN ExtCreatePen(uint32_t style, uint32_t width, const TLogBrush& brush, uint32_t styleCount,
                  const uint32_t* styles) {
    const uint32_t line = style & PS_STYLE_MASK;
    const uint32_t type = style & PS_TYPE_MASK;
    const uint32_t cap = style & PS_ENDCAP_MASK;
    const uint32_t join = style & PS_JOIN_MASK;
    if (line > PS_ALTERNATE || (type != PS_COSMETIC && type != PS_GEOMETRIC)) return nullptr;
    if (cap > PS_ENDCAP_FLAT || join > PS_JOIN_MITER) return nullptr;
    // Bits above the four masks, 0x00100000 for example, have no meaning here and make the style
    // invalid.
    if ((style & ~(PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK)) != 0) return nullptr;
    // Larger widths would turn negative in the signed field, and the constructor would then make
    // them 0.
    if (width > 0x7FFFFFFFu) return nullptr;
    std::vector<uint32_t> user;
    if (line == PS_USERSTYLE) {
        if (styleCount == 0 || styleCount > MaxUserStyleEntries || !styles) return nullptr;
        uint64_t total = 0;
        // Sixteen 32-bit lengths cannot overflow a 64-bit sum. A sum of 0 is refused because such
        // a pattern would never advance along the line.
        for (uint32_t i = 0; i < styleCount; ++i) total += styles[i];
        if (total == 0) return nullptr;
        user.assign(styles, styles + styleCount);
    } else if (styleCount != 0 || styles != nullptr) {
        // A dash table given with any other line style is an error, even if only the count or only
        // the pointer is set.
        return nullptr;
    }
    if (type == PS_COSMETIC) {
        if (width != 1 || brush.lbStyle != BS_SOLID) return nullptr;
    } else {
        if (line == PS_ALTERNATE) return nullptr;
        if (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_NULL) return nullptr;
    }
    // A null brush makes an invisible pen: only the line style is replaced, so 0x00010200
    // (geometric, flat cap, solid) becomes 0x00010205 and IsNull answers true.
    const uint32_t effective = brush.lbStyle == BS_NULL ? ((style & ~PS_STYLE_MASK) | PS_NULL) : style;
    return new PenObject(effective, static_cast<int32_t>(width), brush.lbColor, true, std::move(user));
}

HBRUSH CreateSolidBrush(COLORREF color) { return new BrushObject(BS_SOLID, color); }

HBRUSH CreateBrushIndirect(const TLogBrush& brush) {
    // Hatches are drawn as their colour: the engine never asks for one.
    switch (brush.lbStyle) {
    case BS_SOLID:
    case BS_HATCHED: return new BrushObject(BS_SOLID, brush.lbColor);
    // BS_HOLLOW has the same value, so it is covered too. The colour given is dropped.
    case BS_NULL: return new BrushObject(BS_NULL, 0);
    default: return nullptr;
    }
}

HGDIOBJ GetStockObject(int index) {
    struct Stock {
        // The order matches the index constants, which the lookup below turns straight into array
        // positions.
        std::array<std::unique_ptr<BrushObject>, 6> Brushes;
        std::array<std::unique_ptr<PenObject>, 3> Pens;
        std::unique_ptr<FontObject> System, Gui;
        Stock() {
            const COLORREF greys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
            for (int i = 0; i < 5; ++i)
                MakeStock(Brushes[i], std::make_unique<BrushObject>(BS_SOLID, greys[i]));
            MakeStock(Brushes[5], std::make_unique<BrushObject>(BS_NULL, 0));
            // Width 0 keeps the stock pens one device pixel wide under any mapping.
            MakeStock(Pens[0], std::make_unique<PenObject>(PS_SOLID, 0, 0xFFFFFF));
            MakeStock(Pens[1], std::make_unique<PenObject>(PS_SOLID, 0, 0x000000));
            MakeStock(Pens[2], std::make_unique<PenObject>(PS_NULL, 0, 0x000000));
            TLogFont sys;
            sys.Height = 16;
            sys.Weight = FW_BOLD;
            sys.FaceName = "System";
            MakeStock(System, std::make_unique<FontObject>(sys));
            TLogFont gui;
            gui.Height = -11;
            gui.FaceName = "MS Sans Serif";
            MakeStock(Gui, std::make_unique<FontObject>(gui));
        }
    };
    // Never destroyed: contexts owned by other statics (the printer object,
    // forms) deselect into the stock objects while the program exits, in an
    // order no translation unit controls.
    static Stock* const stock = new Stock;
    // Brush constants start at 0 and index directly; pen constants start at 6, so NULL_PEN (8)
    // lands on Pens[2].
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return stock->Brushes[static_cast<size_t>(index)].get();
    if (index >= WHITE_PEN && index <= NULL_PEN)
        return stock->Pens[static_cast<size_t>(index - WHITE_PEN)].get();
    if (index == SYSTEM_FONT) return stock->System.get();
    if (index == DEFAULT_GUI_FONT) return stock->Gui.get();
    return nullptr;
}

} // namespace orvane
