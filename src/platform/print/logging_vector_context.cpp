// Call logging on vector contexts.
#include "platform/print/logging_vector_context.h"

#include "platform/base/exceptions.h"

namespace orvane {

namespace {
// A page that logs without bound would eat the machine's memory; a page of
// a million calls is a fault of whoever draws it.
constexpr size_t MaxLoggedCalls = 1 << 20;
} // namespace

std::vector<RecordedCall> LoggingVectorContext::TakeCalls() {
    std::vector<RecordedCall> out;
    out.swap(calls_);
    return out;
}

void LoggingVectorContext::Log(const char* op, std::string args, std::u16string_view text) const {
    if (calls_.size() >= MaxLoggedCalls) throw EOutOfResources("Too many recorded drawing calls");
    RecordedCall c;
    c.Op = op;
    c.Args = std::move(args);
    c.Text.assign(text.begin(), text.end());
    c.Font = SelectedFont();
    c.TextColor = GetTextColor();
    c.BkColor = GetBkColor();
    c.BkMode = GetBkMode();
    c.TextAlign = GetTextAlign();
    if (auto* pen = static_cast<const PenObject*>(GetCurrentObject(OBJ_PEN))) {
        c.PenColor = pen->Color;
        c.PenStyle = pen->Style;
        c.PenWidth = pen->Width;
    }
    if (auto* brush = static_cast<const BrushObject*>(GetCurrentObject(OBJ_BRUSH))) {
        c.BrushColor = brush->Color;
        c.BrushClear = brush->IsNull();
    }
    if (const RegionObject* clip = ClipRegion()) {
        c.HasClip = true;
        c.Clip = clip->Rects();
    }
    GetWindowOrgEx(&c.WindowOrg);
    GetViewportOrgEx(&c.ViewportOrg);
    GetWindowExtEx(&c.WindowExt);
    GetViewportExtEx(&c.ViewportExt);
    calls_.push_back(std::move(c));
}

} // namespace orvane
