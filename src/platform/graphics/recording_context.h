// A device context that draws nothing and logs every call, for tests of the
// code that paints: each entry holds the operation, its arguments, its text
// and a snapshot of the state it was drawn with (font, colours, background
// mode, alignment, pen, brush, clip, mapping). Text is measured with the
// selected font exactly as on the other kinds of context; queries (extents,
// metrics, getters) are not logged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/device_context.h"

namespace orvane {

struct RecordedCall {
    std::string Op;      // "ExtTextOutW", "FillRect", ...
    std::string Args;    // the arguments, comma separated
    std::u16string Text; // the text of text output
    TLogFont Font;
    COLORREF TextColor = 0;
    COLORREF BkColor = 0;
    int BkMode = 0;
    uint32_t TextAlign = 0;
    COLORREF PenColor = 0;
    uint32_t PenStyle = 0;
    int32_t PenWidth = 0;
    COLORREF BrushColor = 0;
    bool BrushClear = false;
    bool HasClip = false;
    std::vector<TRect> Clip; // device units
    TPoint WindowOrg, ViewportOrg;
    TSize WindowExt, ViewportExt;
    // The current position before the call (logical units): where text
    // drawn with TA_UPDATECP starts, whatever position the call names.
    TPoint CurrentPos;
    int CharExtra = 0;
    int JustificationExtra = 0;
    int JustificationCount = 0;
};

// Appends to calls the call op(args) with its text and a snapshot of dc's
// state (font, colours, background mode, alignment, pen, brush, clip,
// mapping), and answers the new entry so that a context may add more of its
// state. A list that has reached a million calls raises EOutOfResources: a
// drawing that logs without bound is a fault of whoever draws it, not a
// reason to eat the machine's memory.
RecordedCall& AppendRecordedCall(std::vector<RecordedCall>& calls, const TDeviceContext& dc, const char* op,
                                 std::string args, std::u16string_view text);

class RecordingContext : public TDeviceContext {
public:
    // A surface of width x height device pixels at ppi.
    RecordingContext(int32_t width = 1000, int32_t height = 1000, int ppi = 96);

    Kind ContextKind() const override { return Kind::Recording; }

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }
    // The calls of one operation, in order. The pointers stay valid until
    // the next call is logged.
    std::vector<const RecordedCall*> Find(const std::string& op) const;
    // The text of every text output, in order.
    std::vector<std::u16string> Texts() const;
    // One line per call: "Op(Args) text".
    std::string Dump() const;

protected:
    void Log(const char* op, std::string args, std::u16string_view text) const override;
    TRect DeviceBounds() const override;
    void DevFillRegion(const RegionObject&, COLORREF) override {}
    void DevFillFigures(const std::vector<DeviceFigure>&, int, COLORREF) override {}
    void DevStrokeFigures(const std::vector<DeviceFigure>&, const DevicePen&) override {}
    void DevPatBlt(const TRect&, uint32_t, COLORREF) override {}
    void DevFocusRect(const TRect&) override {}
    void DevText(const DeviceTextRun&, const TRect*) override {}
    bool DevStretchBlt(const BlitArgs&, RasterTarget*) override { return true; }
    bool DevTransparentBlt(const BlitArgs&, RasterTarget&, RasterTarget&, int32_t, int32_t) override {
        return true;
    }
    bool DevDrawSurface(cairo_surface_t*, double, double, const TRect&) override { return true; }

private:
    mutable std::vector<RecordedCall> calls_;
};

} // namespace orvane
