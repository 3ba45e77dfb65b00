// Drawing objects handed around by handle: fonts, pens, brushes, regions,
// palettes and bitmaps. A handle is a pointer to the object; DeleteObject
// frees it. Objects selected into a context stay alive until deselected.
#pragma once

namespace orvane {

enum class GdiObjectKind { Font, Pen, ExtPen, Brush, Region, Palette, Bitmap };

class GdiObject {
public:
    GdiObject() = default;
    // A copy is a new object: selected nowhere, never a stock object.
    GdiObject(const GdiObject&) {}
    GdiObject& operator=(const GdiObject&) { return *this; }
    virtual ~GdiObject() = default;
    virtual GdiObjectKind Kind() const = 0;

    // Bookkeeping of the device contexts (device_context.cpp): the number of
    // contexts that have the object selected, whether DeleteObject came while
    // it was selected (the last deselection frees it then), and stock objects,
    // which DeleteObject never frees.
    int SelectCount = 0;
    bool DeletePending = false;
    bool Stock = false;
};

class FontObject;
class PenObject;
class BrushObject;
class RegionObject;
class PaletteObject;
class BitmapObject;

using HGDIOBJ = GdiObject*;
using HFONT = FontObject*;
using HPEN = PenObject*;
using HBRUSH = BrushObject*;
using HRGN = RegionObject*;
using HPALETTE = PaletteObject*;
using HBITMAP = BitmapObject*;

// Frees a drawing object. A stock object or nullptr answers false and stays;
// an object still selected into a context is freed when it is deselected.
bool DeleteObject(HGDIOBJ object);

} // namespace orvane
