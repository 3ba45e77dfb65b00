#include "core/engine_basics.h"

#include <memory>

#include "core/display_palette.h"
#include "core/engine_resources.h"
#include "platform/graphics/display.h"

namespace orvane {

namespace {

struct TEngineBasicsState {
    // Reads as 24 until start-up and is not reset by a release.
    uint8_t colorDepthBits = 24;
    HPALETTE displayPalette = nullptr;
    std::unique_ptr<TBitmap> defaultImage;
    std::unique_ptr<TBitmap> errorImage;
    std::unique_ptr<TBitmap> errorMask;
    std::unique_ptr<TMemoryStream> sharedStream;
};

TEngineBasicsState& State() {
    static TEngineBasicsState state;
    return state;
}

} // namespace

uint8_t ColorDepthBits() { return State().colorDepthBits; }
HPALETTE DisplayPalette() { return State().displayPalette; }
bool IsWindows95() { return false; }
bool IsWindows9x() { return false; }
TBitmap* DefaultImageBitmap() { return State().defaultImage.get(); }
TBitmap* ErrorImageBitmap() { return State().errorImage.get(); }
TBitmap* ErrorImageMask() { return State().errorMask.get(); }
TMemoryStream* SharedImageStream() { return State().sharedStream.get(); }

void InitEngineBasics() { InitEngineBasics(DisplayColorDepth()); }

void InitEngineBasics(int screenBitsTimesPlanes) {
    TEngineBasicsState& s = State();
    // A second start-up (tests) must not leak the first one's objects.
    ReleaseUnitResources();
    // Set before the palette test, which reads the bucket and not the raw depth. On other depths
    // the palette stays null, so DuplicateDisplayPalette gives null too.
    s.colorDepthBits = BucketColorDepth(screenBitsTimesPlanes);
    if (s.colorDepthBits == 8) s.displayPalette = BuildDisplayPalette();
    s.defaultImage = MakeDefaultImageBitmap();
    s.errorImage = MakeErrorImageBitmap();
    s.errorMask = MakeErrorImageMask();
    HandOverCursorPicture(HandCursor, MakeHandCursor());
    HandOverCursorPicture(ThickIBeamCursor, MakeThickIBeamCursor());
    HandOverCursorPicture(UpDownCursor, MakeUpDownCursor());
    HandOverCursorPicture(UpOnlyCursor, MakeUpOnlyCursor());
    HandOverCursorPicture(DownOnlyCursor, MakeDownOnlyCursor());
    s.sharedStream = std::make_unique<TMemoryStream>();
}

void DoneEngineBasics() { ReleaseUnitResources(); }

void ReleaseUnitResources() {
    TEngineBasicsState& s = State();
    if (s.displayPalette) DeleteObject(s.displayPalette);
    // The palette is a plain handle, unlike the smart pointers below. Clearing it keeps a repeated
    // release from deleting it twice, and keeps a restart at another depth from showing a dead
    // handle.
    s.displayPalette = nullptr;
    s.defaultImage.reset();
    s.errorImage.reset();
    s.errorMask.reset();
    s.sharedStream.reset();
}

HPALETTE DuplicateDisplayPalette() { return DuplicatePalette(DisplayPalette(), ColorDepthBits()); }

} // namespace orvane
