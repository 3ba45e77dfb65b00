// The preview window's own pictures: the glyphs of its tool and status bar
// buttons and its two tool cursors. They are small drawings kept as text, one
// character per pixel, made into pixels on demand.
#pragma once

#include "platform/ui/screen.h"
#include "platform/ui/ui_canvas.h"

namespace orvane {

enum class TPreviewGlyph {
    Print,
    PrevPage,
    NextPage,
    FitPage,
    FitWidth,
    Grid,
    ZoomTool,
    HandTool,
    Close,
    FirstPage,
    PrevSpeed,
    NextSpeed,
    LastPage,
    PageNumber,
};

// A 16 x 16 button glyph; its bottom-left pixel has the colour that the
// button leaves transparent.
TBackingStore MakePreviewGlyph(TPreviewGlyph glyph);

// 32 x 32 cursors: a magnifying glass with a plus sign (hot spot in the
// middle of the lens) and an open hand (hot spot in the palm).
HCURSOR MakeZoomCursor();
HCURSOR MakePanHandCursor();

} // namespace orvane
