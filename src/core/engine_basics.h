// Library-wide values of the shared basics, set up once when the library is
// loaded and released when it is unloaded: the display's colour depth in
// three buckets, the shared 8-bit display palette, the two old-system flags,
// the three placeholder bitmaps of images, the five engine cursors (handed
// over to the windows layer, which puts them in the screen's cursor table),
// and an empty stream used only for its identity.
// Nothing writes them between start-up and shut-down.
#pragma once

#include <cstdint>

#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/cursors.h"
#include "platform/graphics/palette.h"

namespace orvane {

// Slots of the screen's cursor table that the engine fills.
constexpr TCursor HandCursor = 1;       // over links
constexpr TCursor ThickIBeamCursor = 2; // over text
constexpr TCursor UpDownCursor = 3;     // while the middle button pans
constexpr TCursor UpOnlyCursor = 4;     // while the view scrolls up by itself
constexpr TCursor DownOnlyCursor = 5;   // while the view scrolls down by itself

// 4, 8 or 24.
uint8_t ColorDepthBits();
// The shared palette when ColorDepthBits() is 8; nullptr otherwise.
HPALETTE DisplayPalette();
// Both false: these flags chose workarounds for old Windows systems that
// do not exist here; they stay for the callers that branch on them.
bool IsWindows95();
bool IsWindows9x();
// Shared by every image placeholder of every document: draw them or compare
// against them, never free them.
TBitmap* DefaultImageBitmap();
TBitmap* ErrorImageBitmap();
TBitmap* ErrorImageMask();
// Never read or written: a host that answers an image request with this
// very object says that the image will come later.
TMemoryStream* SharedImageStream();

// Start-up with the screen's bits per pixel times planes. The no-argument
// form asks the display (24 bits unless a test forced another depth).
void InitEngineBasics();
void InitEngineBasics(int screenBitsTimesPlanes);
// Shut-down: ReleaseUnitResources. The cursors stay installed.
void DoneEngineBasics();
// Deletes the display palette and frees the bitmaps and the stream.
void ReleaseUnitResources();

// DuplicatePalette of the display palette at the current depth.
HPALETTE DuplicateDisplayPalette();

} // namespace orvane
