/*
 * Formats call arguments as log text, with rectangles, transfers and point lists all built from
 * PairArg, so a change there alters every one of them.
 */
#include "platform/graphics/call_log.h"

namespace orvane::calllog {

std::string PairArg(int64_t a, int64_t b) { return std::to_string(a) + "," + std::to_string(b); }

std::string QuadArg(int64_t a, int64_t b, int64_t c, int64_t d) {
    return PairArg(a, b) + "," + PairArg(c, d);
}

std::string RectArg(const TRect& r) { return QuadArg(r.Left, r.Top, r.Right, r.Bottom); }

std::string BlitArg(int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                    int32_t srcWidth, int32_t srcHeight, uint32_t rop) {
    return QuadArg(x, y, width, height) + " from " + QuadArg(srcX, srcY, srcWidth, srcHeight) +
           " rop=" + std::to_string(rop);
}

std::string BrushArg(const BrushObject* brush) {
    return brush ? std::to_string(brush->Color) : std::string("null");
}

// A log is for reading: long lists are cut.
std::string PointsArg(const TPoint* p, int count) {
    // With 64 points all are written; with 65 the first 64 are followed by " ..."; a count of zero
    // or less gives an empty string.
    std::string s;
    for (int i = 0; i < count && i < 64; ++i) {
        if (i) s += ' ';
        s += PairArg(p[i].X, p[i].Y);
    }
    if (count > 64) s += " ...";
    return s;
}

} // namespace orvane::calllog
