/*
 * Checks cursor pictures and keeps them by id in one shared map until the consumer takes the whole
 * map away.
 */
#include "platform/graphics/cursors.h"

#include <utility>

#include "platform/base/exceptions.h"

namespace orvane {

namespace {

// A local static is built on first use, so a hand-over during static initialisation finds the map
// ready.
std::map<TCursor, TCursorPicture>& Pending() {
    static std::map<TCursor, TCursorPicture> pending;
    return pending;
}

} // namespace

void CheckCursorPicture(int32_t width, int32_t height, size_t pixelCount) {
    if (width <= 0 || height <= 0 || width > 256 || height > 256)
        throw EInvalidOperation("Invalid cursor size");
    if (pixelCount != static_cast<size_t>(width) * static_cast<size_t>(height))
        throw EInvalidOperation("Cursor pixels do not match its size");
}

void HandOverCursorPicture(TCursor id, TCursorPicture picture) {
    // Runs before Pending() is touched, so a bad picture leaves an earlier one in place.
    CheckCursorPicture(picture.Width, picture.Height, picture.Pixels.size());
    Pending()[id] = std::move(picture);
}

bool HasHandedOverCursorPictures() { return !Pending().empty(); }

std::map<TCursor, TCursorPicture> TakeHandedOverCursorPictures() { return std::exchange(Pending(), {}); }

} // namespace orvane
