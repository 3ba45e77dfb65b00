/*
 * Holds the size, alignment and spacing arithmetic shared by objects that stand inline or float.
 * The Apply methods store attributes one by one; FinishSpacings has to follow them, since it
 * depends on the final Align and VSpaceTop. SizeFromSpec then combines the stored sizes with a
 * natural size and the two bases. ScaleObjectExtent and ClampObjectExtent keep its results within
 * bounds.
 */
#include "document/floating_obj.h"

#include <algorithm>

#include "core/css_values.h"
#include "platform/base/strings.h"

namespace orvane {

int32_t ClampObjectExtent(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, MaxObjectExtent));
}

int32_t ScaleObjectExtent(int64_t a, int64_t b, int64_t c) {
    // A natural side of 0 gives no aspect ratio, so the side derived from it becomes 0 instead of
    // dividing by zero.
    if (c == 0) return 0;
    // The operands are bounded extents and bases clamped to 32 bits, so the
    // product fits 64 bits; round to nearest, halves away from zero.
    a = std::clamp<int64_t>(a, INT32_MIN, INT32_MAX);
    b = std::clamp<int64_t>(b, INT32_MIN, INT32_MAX);
    c = std::clamp<int64_t>(c, INT32_MIN, INT32_MAX);
    const int64_t product = a * b;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = product < 0 ? -product : product;
    const int64_t divisor = c < 0 ? -c : c;
    // Adding half the divisor before the truncating division rounds to nearest: 333 * 50 / 100
    // becomes (16650 + 50) / 100 = 167. Using magnitudes makes halves round the same way for both
    // signs.
    const int64_t quotient = (magnitude + divisor / 2) / divisor;
    return ClampObjectExtent(negative ? -quotient : quotient);
}

// The specified sizes, their percent flags, the texts, SizeSettled, ObjTop and ObjLeft are not
// copied; a derived class that needs them in its copy must see to them itself.
void TFloatingObj::CloneFrom(const TFloatingObj& source) {
    Pos = source.Pos;
    ObjHeight = source.ObjHeight;
    ObjWidth = source.ObjWidth;
    Align = source.Align;
    FloatX = source.FloatX;
    HSpaceLeft = source.HSpaceLeft;
    HSpaceRight = source.HSpaceRight;
    VSpaceTop = source.VSpaceTop;
    VSpaceBottom = source.VSpaceBottom;
}

void TFloatingObj::ApplyAlignAttribute(const std::string& value) {
    // BOTTOM has no branch: like any unknown word it leaves Align as it was, which is 4 (bottom)
    // on a new object.
    const std::string upper = UpperCase(value);
    if (upper == "TOP")
        Align = acTop;
    else if (upper == "MIDDLE" || upper == "ABSMIDDLE")
        Align = acMiddle;
    else if (upper == "LEFT")
        Align = acLeft;
    else if (upper == "RIGHT")
        Align = acRight;
}

namespace {

// |number| at most MaxObjectSpacing (the magnitude taken in 64 bits, so the
// most negative number has one too).
int32_t SpacingOf(int32_t number) {
    const int64_t magnitude = number < 0 ? -int64_t{number} : int64_t{number};
    return static_cast<int32_t>(std::min<int64_t>(MaxObjectSpacing, magnitude));
}

} // namespace

void TFloatingObj::ApplyHSpaceAttribute(int32_t number, int32_t& hSpace, bool& hSpaceGiven) {
    // The flag tells an HSPACE of 0 from none at all, so a float can ask for no gap instead of
    // getting DefaultFloatSpacing.
    hSpace = SpacingOf(number);
    hSpaceGiven = true;
}

// Only the top is set here; FinishSpacings copies it to the bottom.
void TFloatingObj::ApplyVSpaceAttribute(int32_t number) { VSpaceTop = SpacingOf(number); }

void TFloatingObj::FinishSpacings(int32_t hSpace, bool hSpaceGiven) {
    if (hSpaceGiven)
        HSpaceLeft = HSpaceRight = hSpace;
    else if (Align == acLeft || Align == acRight)
        HSpaceLeft = HSpaceRight = DefaultFloatSpacing;
    else
        HSpaceLeft = HSpaceRight = 0;
    VSpaceBottom = VSpaceTop;
}

void TFloatingObj::ApplyWidthAttribute(const std::string& value, int32_t number, bool clampPercent) {
    if (Contains(value, "%")) {
        if (clampPercent) {
            // 150% becomes 100% here; without clampPercent it would leave the earlier width in
            // place.
            SpecWidth = std::clamp(number, 1, 100);
            PercentWidth = true;
        } else if (number >= 1 && number <= 100) {
            SpecWidth = number;
            PercentWidth = true;
        }
        // Returns even when the percentage was ignored, so that 150% is not taken for 150 pixels
        // below.
        return;
    }
    // A negative width is no width: the natural one (or the aspect ratio)
    // stands instead of a box that would reach backwards.
    SpecWidth = ClampObjectExtent(number);
    PercentWidth = false;
}

void TFloatingObj::ApplyHeightAttribute(const std::string& value, int32_t number) {
    if (Contains(value, "%")) {
        if (number >= 1 && number <= 100) {
            SpecHeight = number;
            PercentHeight = true;
        }
        return;
    }
    // A HEIGHT of 0 becomes 1, because SizeFromSpec reads a SpecHeight of 0 as no height given.
    SpecHeight = std::clamp(number, 1, MaxObjectExtent);
    PercentHeight = false;
}

bool TFloatingObj::SizeFromSpec(int32_t naturalWidth, int32_t naturalHeight, int32_t widthBasis,
                                int32_t heightBasis, int32_t& width, int32_t& height) const {
    if (PercentWidth) {
        // Half of a basis of 600 is 300; with no height given, a natural size of 200 by 100 then
        // makes the height 300 * 100 / 200 = 150.
        width = ScaleObjectExtent(widthBasis, SpecWidth, 100);
        if (SpecHeight == 0)
            height = ScaleObjectExtent(width, naturalHeight, naturalWidth);
        else if (PercentHeight)
            height = ScaleObjectExtent(heightBasis, SpecHeight, 100);
        else
            height = ClampObjectExtent(SpecHeight);
        // Not final: the size follows the bases and has to be worked out again when they change.
        return false;
    }
    if (PercentHeight) {
        height = ScaleObjectExtent(heightBasis, SpecHeight, 100);
        // SpecWidth can only be pixels here, since a percentage width has already returned above.
        width = SpecWidth != 0 ? ClampObjectExtent(SpecWidth)
                               : ScaleObjectExtent(height, naturalWidth, naturalHeight);
        return false;
    }
    if (SpecWidth != 0 && SpecHeight != 0) {
        width = ClampObjectExtent(SpecWidth);
        height = ClampObjectExtent(SpecHeight);
    } else if (SpecHeight != 0) {
        height = ClampObjectExtent(SpecHeight);
        width = ScaleObjectExtent(height, naturalWidth, naturalHeight);
    } else if (SpecWidth != 0) {
        width = ClampObjectExtent(SpecWidth);
        height = ScaleObjectExtent(width, naturalHeight, naturalWidth);
    } else {
        width = ClampObjectExtent(naturalWidth);
        height = ClampObjectExtent(naturalHeight);
    }
    return true;
}

} // namespace orvane
