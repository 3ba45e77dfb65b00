// Cursor ids, and the hand-over of cursor pictures from the layers under the
// windows layer.
//
// Cursor ids are integers: the stock cursors are negative (crArrow, crIBeam,
// crHourGlass, ...) and the slots the engine fills with its own cursors are
// positive. The engine draws its cursors as pictures and hands them over
// here; the screen object (platform/ui) turns each picture into the cursor
// of its id before it answers or changes its cursor table, so a picture
// counts as installed from the moment it is handed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/graphics/types.h"

namespace orvane {

using TCursor = int32_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;

// A cursor of our own: Width x Height 32-bit ARGB pixels, row by row, and a
// hot spot. Pixels with alpha 0 are transparent.
struct TCursorPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    TPoint HotSpot;
    std::vector<uint32_t> Pixels;
};

// Cursors are small: raises EInvalidOperation for a side outside 1 to 256 or
// a pixel count that does not match the size.
void CheckCursorPicture(int32_t width, int32_t height, size_t pixelCount);

// Hands picture over as the cursor of id (a later picture for the same id
// replaces it). Raises as CheckCursorPicture, before anything is kept.
void HandOverCursorPicture(TCursor id, TCursorPicture picture);

// The windows layer's side: every picture handed over since the last call,
// by id; nothing is kept. Cheap when there is none.
bool HasHandedOverCursorPictures();
std::map<TCursor, TCursorPicture> TakeHandedOverCursorPictures();

} // namespace orvane
