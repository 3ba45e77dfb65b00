#include "document/run_measure.h"

#include <algorithm>

#include "document/font_obj.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_context.h"

namespace orvane {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The first chunk holds a little more than fits at half the average width.
constexpr int64_t kMinChunk = 16;
// Width measures longer texts in pieces of this many units.
constexpr int32_t kMaxMeasuredAtOnce = 1 << 16;

} // namespace

TRunMeasure::TRunMeasure(TCanvas& canvas) : canvas_(canvas), dc_(canvas.Handle()) {}

TRunMeasure::~TRunMeasure() {
    if (!selectedAny_) return;
    try {
        canvas_.Refresh();
    } catch (...) {
        // The canvas lost its context meanwhile: nothing to give back.
    }
}

void TRunMeasure::Select(const TFontObj& run) {
    if (selected_ == &run) return;
    selected_ = &run;
    const TMyFont& font = *run.Font;
    if (selectedAny_ && font.Height() == height_ && font.Style().Bits() == style_ &&
        font.Charset() == charset_ && static_cast<uint8_t>(font.Pitch()) == pitch_ &&
        font.CharExtra == extra_ && font.Name() == name_)
        return;
    font.SelectInto(dc_);
    selectedAny_ = true;
    name_ = font.Name();
    height_ = font.Height();
    style_ = font.Style().Bits();
    charset_ = font.Charset();
    pitch_ = static_cast<uint8_t>(font.Pitch());
    extra_ = font.CharExtra;
}

int32_t TRunMeasure::Width(const char16_t* text, int32_t count) {
    if (count <= 0) return 0;
    // A very long text (a word of megabytes) is measured a piece at a time:
    // the context holds an advance per character measured at once.
    int64_t width = 0;
    int32_t done = 0;
    while (done < count) {
        int32_t n = std::min(count - done, kMaxMeasuredAtOnce);
        if (done + n < count && IsHighSurrogate(text[done + n - 1])) ++n;
        TSize size{};
        if (!dc_.GetTextExtentExPointW(text + done, n, 0, nullptr, nullptr, &size)) return 0;
        width += size.cx;
        done += n;
    }
    return ClampToInt32(width);
}

TFit TRunMeasure::Fit(const char16_t* text, int32_t count, int64_t maxExtent, int32_t averageWidth) {
    TFit out;
    if (count <= 0 || maxExtent <= 0) return out;
    const int64_t perChar = std::max(1, averageWidth / 2);
    int64_t chunk = std::clamp<int64_t>(maxExtent / perChar + kMinChunk, kMinChunk, count);
    int64_t used = 0;
    int32_t done = 0;
    while (done < count) {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(chunk, count - done));
        // A surrogate pair is measured as one character: never part it.
        if (done + n < count && IsHighSurrogate(text[done + n - 1])) ++n;
        int fit = 0;
        TSize size{};
        const int room = ClampToInt32(maxExtent - used);
        if (room <= 0 || !dc_.GetTextExtentExPointW(text + done, n, room, &fit, nullptr, &size)) {
            out.Count = done;
            return out;
        }
        if (fit < n) {
            out.Count = done + fit;
            return out;
        }
        used += size.cx;
        done += n;
        chunk *= 2;
    }
    out.Count = count;
    out.Width = ClampToInt32(used);
    return out;
}

} // namespace orvane
