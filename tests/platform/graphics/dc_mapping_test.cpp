// Device contexts: logical/device mapping, clip regions held in device
// units, saved states and object selection.
#include <gtest/gtest.h>

#include <climits>

#include "dc_test_support.h"
#include "platform/graphics/palette.h"

namespace orvane {
namespace {

using dctest::Owned;
using dctest::SmallCanvas;

TEST(DcMappingTest, TextModeIgnoresExtentsAndOffsetsByOrigins) {
    SmallCanvas c;
    EXPECT_TRUE(c.Dc.SetWindowExtEx(10, 10));
    TSize ext;
    c.Dc.GetWindowExtEx(&ext);
    EXPECT_EQ(ext, (TSize{1, 1}));
    c.Dc.SetWindowOrgEx(-5, 7);
    c.Dc.SetViewportOrgEx(2, 3);
    TPoint p[] = {{0, 0}, {10, -4}};
    c.Dc.LPtoDP(p, 2);
    EXPECT_EQ(p[0], Point(7, -4));
    EXPECT_EQ(p[1], Point(17, -8));
    c.Dc.DPtoLP(p, 2);
    EXPECT_EQ(p[1], Point(10, -4));
}

TEST(DcMappingTest, AnisotropicScalesAndRoundsToNearest) {
    SmallCanvas c;
    EXPECT_EQ(c.Dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    // 96 logical units per 600 device pixels: the printing mapping.
    c.Dc.SetWindowExtEx(96, 96);
    c.Dc.SetViewportExtEx(600, 600);
    struct Case {
        int32_t L;
        int32_t D;
    } cases[] = {{0, 0}, {1, 6}, {2, 13}, {3, 19}, {-1, -6}, {-3, -19}, {96, 600}, {1000, 6250}};
    // 1 -> 6.25 -> 6; 2 -> 12.5 -> 13 (halves up); -1 -> -6.25 -> -6.
    for (const Case& k : cases) EXPECT_EQ(c.Dc.LogicalToDevice(k.L, 0).X, k.D) << k.L;
    // Origins: logical (wox, woy) lands on (vox, voy).
    c.Dc.SetWindowOrgEx(0, -500);
    c.Dc.SetViewportOrgEx(-10, 0);
    EXPECT_EQ(c.Dc.LogicalToDevice(0, -500), Point(-10, 0));
    EXPECT_EQ(c.Dc.LogicalToDevice(16, -484), Point(90, 100));
    EXPECT_EQ(c.Dc.DeviceToLogical(90, 100), Point(16, -484));
    // A zero extent is refused; back to MM_TEXT resets the extents.
    EXPECT_FALSE(c.Dc.SetWindowExtEx(0, 5));
    EXPECT_EQ(c.Dc.SetMapMode(MM_TEXT), MM_ANISOTROPIC);
    EXPECT_EQ(c.Dc.LogicalToDevice(16, 0).X, 6);
    EXPECT_EQ(c.Dc.SetMapMode(3), 0);
}

TEST(DcMappingTest, NegativeExtentsFlipAndCoordinatesClamp) {
    SmallCanvas c;
    c.Dc.SetMapMode(MM_ANISOTROPIC);
    c.Dc.SetWindowExtEx(1, -1);
    c.Dc.SetViewportExtEx(1000, 1000);
    EXPECT_EQ(c.Dc.LogicalToDevice(2, 3), Point(2000, -3000));
    EXPECT_EQ(c.Dc.LogicalToDevice(INT32_MAX, INT32_MIN), Point(INT32_MAX, INT32_MAX));
    c.Dc.SetMapMode(MM_TEXT);
    c.Dc.SetWindowOrgEx(INT32_MIN, 0);
    EXPECT_EQ(c.Dc.LogicalToDevice(INT32_MAX, 0).X, INT32_MAX);
}

TEST(DcMappingTest, ClipRegionIsHeldInDeviceUnitsUnderAnisotropicMapping) {
    SmallCanvas c(12, 8);
    c.Dc.SetMapMode(MM_ANISOTROPIC);
    c.Dc.SetWindowExtEx(1, 1);
    c.Dc.SetViewportExtEx(2, 2);
    // The clip region is in device pixels: (2, 2)-(6, 4) whatever the mapping.
    Owned<RegionObject> clip(CreateRectRgn(2, 2, 6, 4));
    EXPECT_EQ(c.Dc.GetClipRgn(clip.get()), 0);
    EXPECT_EQ(c.Dc.SelectClipRgn(clip.get()), SIMPLEREGION);
    Owned<BrushObject> black(CreateSolidBrush(0));
    // Logical (0, 0)-(6, 4) is device (0, 0)-(12, 8): only the clip is painted.
    c.Dc.FillRect(Rect(0, 0, 6, 4), black.get());
    EXPECT_EQ(c.Picture(), "............\n"
                           "............\n"
                           "..####......\n"
                           "..####......\n"
                           "............\n"
                           "............\n"
                           "............\n"
                           "............\n");
    // IntersectClipRect takes logical units and maps them: logical (2, 0)-(6, 4)
    // is device (4, 0)-(12, 8).
    EXPECT_EQ(c.Dc.IntersectClipRect(2, 0, 6, 4), SIMPLEREGION);
    Owned<RegionObject> got(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(c.Dc.GetClipRgn(got.get()), 1);
    EXPECT_EQ(got->Box(), Rect(4, 2, 6, 4));
    // The logical clip box maps back.
    TRect box;
    EXPECT_EQ(c.Dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, Rect(2, 1, 3, 2));
    EXPECT_EQ(c.Dc.SelectClipRgn(nullptr), SIMPLEREGION);
    EXPECT_EQ(c.Dc.GetClipRgn(got.get()), 0);
    EXPECT_EQ(c.Dc.GetClipRgn(nullptr), -1);
}

TEST(DcMappingTest, ExtSelectClipRgnCombines) {
    SmallCanvas c(10, 2);
    Owned<RegionObject> a(CreateRectRgn(0, 0, 4, 2));
    Owned<RegionObject> b(CreateRectRgn(2, 0, 6, 2));
    struct Case {
        int Mode;
        const char* Row;
    } cases[] = {
        {RGN_AND, "..##......"}, {RGN_OR, "######...."}, {RGN_DIFF, "##........"}, {RGN_XOR, "##..##...."}};
    Owned<BrushObject> black(CreateSolidBrush(0));
    for (const Case& k : cases) {
        SmallCanvas d(10, 1);
        d.Dc.SelectClipRgn(a.get());
        d.Dc.ExtSelectClipRgn(b.get(), k.Mode);
        d.Dc.FillRect(Rect(0, 0, 10, 1), black.get());
        EXPECT_EQ(d.Picture(), std::string(k.Row) + "\n") << k.Mode;
    }
    // Without a clip, combining starts from the whole surface.
    c.Dc.ExtSelectClipRgn(b.get(), RGN_DIFF);
    c.Dc.FillRect(Rect(0, 0, 10, 1), black.get());
    EXPECT_EQ(c.Picture().substr(0, 11), "##....####\n");
    EXPECT_EQ(c.Dc.ExcludeClipRect(0, 0, 1, 1), COMPLEXREGION);
}

TEST(DcMappingTest, FillRgnTakesLogicalUnitsUnlikeTheClip) {
    Owned<RegionObject> r(CreateRectRgn(0, 0, 2, 1));
    Owned<RegionObject> second(CreateRectRgn(3, 1, 4, 2));
    CombineRgn(r.get(), r.get(), second.get(), RGN_OR);
    Owned<BrushObject> black(CreateSolidBrush(0));
    SmallCanvas c(8, 4);
    c.Dc.SetMapMode(MM_ANISOTROPIC);
    c.Dc.SetWindowExtEx(1, 1);
    c.Dc.SetViewportExtEx(2, 2);
    EXPECT_TRUE(c.Dc.FillRgn(r.get(), black.get()));
    EXPECT_EQ(c.Picture(), "####....\n"
                           "####....\n"
                           "......##\n"
                           "......##\n");
    SmallCanvas d(6, 3);
    d.Dc.SetWindowOrgEx(-1, -1);
    d.Dc.FillRgn(r.get(), black.get());
    EXPECT_EQ(d.Picture(), "......\n"
                           ".##...\n"
                           "....#.\n");
    EXPECT_FALSE(d.Dc.FillRgn(nullptr, black.get()));
}

TEST(DcMappingTest, SelectedRegionIsCopied) {
    SmallCanvas c(4, 1);
    Owned<RegionObject> r(CreateRectRgn(0, 0, 2, 1));
    c.Dc.SelectClipRgn(r.get());
    r->SetRect(Rect(0, 0, 4, 1));
    Owned<BrushObject> black(CreateSolidBrush(0));
    c.Dc.FillRect(Rect(0, 0, 4, 1), black.get());
    EXPECT_EQ(c.Picture(), "##..\n");
}

TEST(DcMappingTest, SaveAndRestoreKeepMappingClipColoursAndObjects) {
    SmallCanvas c;
    Owned<PenObject> pen(CreatePen(PS_SOLID, 1, 0x0000FF));
    c.Dc.SetWindowOrgEx(3, 4);
    c.Dc.SetTextColor(0x123456);
    const int level = c.Dc.SaveDC();
    EXPECT_EQ(level, 1);
    HGDIOBJ oldPen = c.Dc.SelectObject(pen.get());
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    c.Dc.SetWindowOrgEx(0, 0);
    c.Dc.SetTextColor(0);
    c.Dc.IntersectClipRect(0, 0, 1, 1);
    EXPECT_EQ(c.Dc.SaveDC(), 2);
    EXPECT_TRUE(c.Dc.RestoreDC(1));
    TPoint org;
    c.Dc.GetWindowOrgEx(&org);
    EXPECT_EQ(org, Point(3, 4));
    EXPECT_EQ(c.Dc.GetTextColor(), 0x123456u);
    EXPECT_EQ(c.Dc.GetCurrentObject(OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(c.Dc.ClipRegion(), nullptr);
    EXPECT_FALSE(c.Dc.RestoreDC(1));
    EXPECT_FALSE(c.Dc.RestoreDC(-1));
    // -1 is the most recent.
    c.Dc.SaveDC();
    c.Dc.SetTextColor(7);
    EXPECT_TRUE(c.Dc.RestoreDC(-1));
    EXPECT_EQ(c.Dc.GetTextColor(), 0x123456u);
}

TEST(DcMappingTest, DeletingASelectedObjectWaitsForDeselection) {
    SmallCanvas c;
    HBRUSH red = CreateSolidBrush(0x0000FF);
    c.Dc.SelectObject(red);
    EXPECT_TRUE(DeleteObject(red)); // deferred: still selected
    EXPECT_TRUE(red->DeletePending);
    c.Dc.Rectangle(0, 0, 4, 4); // still usable
    EXPECT_EQ(c.Pixels.At(1, 1), 0xFF0000u);
    c.Dc.SelectObject(GetStockObject(WHITE_BRUSH)); // frees it (ASan checks)
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
}

TEST(DcMappingTest, DeviceCaps) {
    SmallCanvas c(30, 20);
    EXPECT_EQ(c.Dc.GetDeviceCaps(HORZRES), 30);
    EXPECT_EQ(c.Dc.GetDeviceCaps(VERTRES), 20);
    EXPECT_EQ(c.Dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(c.Dc.GetDeviceCaps(PHYSICALWIDTH), 30);
    EXPECT_EQ(c.Dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_EQ(c.Dc.GetDeviceCaps(PLANES), 1);
    EXPECT_GE(c.Dc.GetDeviceCaps(BITSPIXEL), 24);
    EXPECT_GT(c.Dc.GetDeviceCaps(NUMCOLORS), 256);
    EXPECT_NE(c.Dc.GetDeviceCaps(RASTERCAPS) & RC_STRETCHDIB, 0);
    TDeviceCaps caps = c.Dc.DeviceCaps();
    caps.BitsPixel = 1;
    c.Dc.SetDeviceCaps(caps);
    EXPECT_EQ(c.Dc.GetDeviceCaps(NUMCOLORS), 2);
    caps.LogPixelsX = 600;
    caps.PhysicalWidth = 5100;
    caps.PhysicalOffsetX = 75;
    c.Dc.SetDeviceCaps(caps);
    EXPECT_EQ(c.Dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(c.Dc.GetDeviceCaps(PHYSICALWIDTH), 5100);
    EXPECT_EQ(c.Dc.GetDeviceCaps(PHYSICALOFFSETX), 75);
}

TEST(DcMappingTest, FewColourDevicesDrawTheNearestPaletteColour) {
    SmallCanvas c(2, 1);
    TDeviceCaps caps = c.Dc.DeviceCaps();
    caps.BitsPixel = 8;
    c.Dc.SetDeviceCaps(caps);
    Owned<BrushObject> b(CreateSolidBrush(RGB(250, 10, 10)));
    c.Dc.FillRect(Rect(0, 0, 1, 1), b.get());
    EXPECT_EQ(c.Pixels.At(0, 0), 0xFF0000u); // the default palette's red
    const TPaletteEntry mine[] = {{10, 20, 30, 0}, {200, 200, 200, 0}};
    Owned<PaletteObject> pal(CreatePalette(mine, 2));
    c.Dc.SelectObject(pal.get());
    // Palette-relative colours take the nearest entry of the selected
    // palette...
    Owned<BrushObject> light(CreateSolidBrush(PALETTERGB(250, 210, 190)));
    c.Dc.FillRect(Rect(1, 0, 2, 1), light.get());
    EXPECT_EQ(c.Pixels.At(1, 0), 0xC8C8C8u);
    Owned<BrushObject> relativeRed(CreateSolidBrush(PALETTERGB(250, 10, 10)));
    c.Dc.FillRect(Rect(1, 0, 2, 1), relativeRed.get());
    EXPECT_EQ(c.Pixels.At(1, 0), 0x0A141Eu);
    // ...plain ones keep to the static colours whatever palette is selected,
    // pens and text included.
    c.Dc.FillRect(Rect(1, 0, 2, 1), b.get());
    EXPECT_EQ(c.Pixels.At(1, 0), 0xFF0000u);
    Owned<BrushObject> plainLight(CreateSolidBrush(RGB(250, 210, 190)));
    c.Dc.FillRect(Rect(1, 0, 2, 1), plainLight.get());
    EXPECT_EQ(c.Pixels.At(1, 0), 0xC0DCC0u); // a static colour, not the palette's grey
    Owned<PenObject> pen(CreatePen(PS_SOLID, 1, RGB(10, 20, 30)));
    c.Dc.SelectObject(pen.get());
    c.Dc.MoveToEx(0, 0);
    c.Dc.LineTo(1, 0);
    EXPECT_EQ(c.Pixels.At(0, 0), 0x000000u);
    c.Dc.SelectObject(GetStockObject(BLACK_PEN));
    c.Dc.SelectObject(DefaultPalette());
    // A 16-colour device shows only the VGA colours: no light green from the
    // default palette's extras, palette-relative or not.
    caps.BitsPixel = 4;
    c.Dc.SetDeviceCaps(caps);
    for (COLORREF sage : {RGB(0xC0, 0xDC, 0xC0), PALETTERGB(0xC0, 0xDC, 0xC0)}) {
        Owned<BrushObject> s(CreateSolidBrush(sage));
        c.Dc.FillRect(Rect(0, 0, 1, 1), s.get());
        EXPECT_EQ(c.Pixels.At(0, 0), 0xC0C0C0u);
    }
    // At true colour the colour is drawn as given.
    caps.BitsPixel = 24;
    c.Dc.SetDeviceCaps(caps);
    c.Dc.FillRect(Rect(0, 0, 1, 1), b.get());
    EXPECT_EQ(c.Pixels.At(0, 0), 0xFA0A0Au);
}

TEST(DcMappingTest, DisplayAndCompatibleContexts) {
    const int saved = DisplayColorDepth();
    SetDisplayColorDepth(8);
    auto display = CreateDisplayContext(1024, 768, 120);
    EXPECT_EQ(display->GetDeviceCaps(BITSPIXEL) * display->GetDeviceCaps(PLANES), 8);
    EXPECT_EQ(display->GetDeviceCaps(HORZRES), 1024);
    EXPECT_EQ(display->GetDeviceCaps(LOGPIXELSY), 120);
    SetDisplayColorDepth(saved);
    auto mem = CreateCompatibleDC(display.get());
    EXPECT_EQ(mem->GetDeviceCaps(LOGPIXELSX), 120);
    EXPECT_EQ(mem->GetDeviceCaps(HORZRES), 0);
    // Drawing on a context without pixels lands nowhere.
    Owned<BrushObject> b(CreateSolidBrush(0));
    EXPECT_EQ(display->FillRect(Rect(0, 0, 10, 10), b.get()), 1);
}

// Visibility is the surface cut by the clip: a hole in the clip, the edges of
// the surface and rectangles given with swapped corners.
TEST(DcMappingTest, VisibilityFollowsSurfaceAndClipWithAHole) {
    SmallCanvas c(10, 10);
    c.Dc.IntersectClipRect(2, 2, 20, 8);
    c.Dc.ExcludeClipRect(4, 4, 6, 6);
    struct Case {
        TRect R;
        bool Visible;
    } cases[] = {
        {Rect(4, 4, 6, 6), false},   // inside the hole
        {Rect(3, 3, 5, 5), true},    // overlaps the hole's edge
        {Rect(6, 6, 4, 4), false},   // the hole with swapped corners
        {Rect(9, 2, 12, 8), true},   // clip goes past the surface; its last column is on it
        {Rect(10, 2, 20, 8), false}, // clip only where there is no surface
        {Rect(0, 0, 2, 10), false},  // left of the clip
        {Rect(5, 5, 5, 9), false},   // empty
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.Dc.RectVisible(k.R), k.Visible)
            << k.R.Left << "," << k.R.Top << "," << k.R.Right << "," << k.R.Bottom;
    EXPECT_TRUE(c.Dc.PtVisible(3, 3));
    EXPECT_FALSE(c.Dc.PtVisible(5, 5));
    EXPECT_TRUE(c.Dc.PtVisible(9, 7));
    EXPECT_FALSE(c.Dc.PtVisible(10, 7));
    EXPECT_FALSE(c.Dc.PtVisible(9, 8));
}

} // namespace
} // namespace orvane
