// Drawing objects handed around by handle: fonts, pens, brushes, regions,
// palettes and bitmaps. A handle is a pointer to the object; DeleteObject
// frees it. Objects selected into a context stay alive until deselected.
#pragma once

namespace orvane {

enum class GdiObjectKind { Font, Pen, ExtPen, Brush, Region, Palette, Bitmap };

class GdiObject {
public:
    virtual ~GdiObject() = default;
    virtual GdiObjectKind Kind() const = 0;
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

} // namespace orvane
