// How the arguments of device-context calls read in the call log that a
// recording context keeps (tests compare it): numbers in decimal, pairs as
// "x,y", rectangles as "l,t,r,b". Only the device contexts use these.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/pen_brush.h"
#include "platform/graphics/types.h"

namespace orvane::calllog {

std::string PairArg(int64_t a, int64_t b);
std::string QuadArg(int64_t a, int64_t b, int64_t c, int64_t d);
std::string RectArg(const TRect& r);
// A transfer: "x,y,w,h from sx,sy,sw,sh rop=n".
std::string BlitArg(int32_t x, int32_t y, int32_t width, int32_t height, int32_t srcX, int32_t srcY,
                    int32_t srcWidth, int32_t srcHeight, uint32_t rop);
// A brush by its colour; "null" for none.
std::string BrushArg(const BrushObject* brush);
// Points as "x,y x,y ..."; past 64 points the list is cut with " ...".
std::string PointsArg(const TPoint* p, int count);

} // namespace orvane::calllog
