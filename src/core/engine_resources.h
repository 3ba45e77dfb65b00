// The library's own pictures: the three placeholder bitmaps of images and
// the five cursors. They are small drawings kept as text, one character per
// pixel, and turned into bitmaps and cursor pictures on demand.
#pragma once

#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/cursors.h"

namespace orvane {

// 16 x 16, 4 bits per pixel: a small globe, shown while an image is not
// available yet.
std::unique_ptr<TBitmap> MakeDefaultImageBitmap();
// 16 x 16, 4 bits per pixel: a yellow rounded square with a black
// exclamation sign and a grey rim, shown for an image that failed to load.
// The three rounded-off pixels of each corner are black.
std::unique_ptr<TBitmap> MakeErrorImageBitmap();
// 16 x 16 monochrome mask of the error image: white at the rounded-off
// corner pixels, black elsewhere.
std::unique_ptr<TBitmap> MakeErrorImageMask();

// 32 x 32 cursor pictures: the pointing hand (hot spot at the fingertip,
// (13, 9)), the thick I-beam (hot spot (15, 12)), and the pan and
// auto-scroll arrows (hot spot at the centre). The I-beam is drawn black with
// a white rim so that it shows on every background.
TCursorPicture MakeHandCursor();
TCursorPicture MakeThickIBeamCursor();
TCursorPicture MakeUpDownCursor();
TCursorPicture MakeUpOnlyCursor();
TCursorPicture MakeDownOnlyCursor();

} // namespace orvane
