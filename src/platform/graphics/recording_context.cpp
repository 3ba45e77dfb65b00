// The recording device context.
#include "platform/graphics/recording_context.h"

#include <algorithm>

#include "platform/base/exceptions.h"

namespace orvane {

namespace {

// Turns drawing calls into list entries that carry the state they were made with, so that painting
// code can be examined without pixels. The constructor fills in the device caps and switches
// logging on. Log hands a call to AppendRecordedCall, which copies what TDeviceContext exposes,
// then adds position and spacing to the new entry. Find, Texts and Dump only read the list.
constexpr size_t MaxRecordedCalls = 1 << 20;

} // namespace

RecordedCall& AppendRecordedCall(std::vector<RecordedCall>& calls, const TDeviceContext& dc, const char* op,
                                 std::string args, std::u16string_view text) {
    // Checked before the entry is built, so a full list stays as it was; the last entry accepted
    // is number 1,048,576.
    if (calls.size() >= MaxRecordedCalls) throw EOutOfResources("Too many recorded drawing calls");
    RecordedCall c;
    c.Op = op;
    c.Args = std::move(args);
    c.Text.assign(text.begin(), text.end());
    c.Font = dc.SelectedFont();
    c.TextColor = dc.GetTextColor();
    c.BkColor = dc.GetBkColor();
    c.BkMode = dc.GetBkMode();
    c.TextAlign = dc.GetTextAlign();
    // With no pen selected the entry keeps its zero pen fields; the brush below works alike.
    if (auto* pen = static_cast<const PenObject*>(dc.GetCurrentObject(OBJ_PEN))) {
        c.PenColor = pen->Color;
        c.PenStyle = pen->Style;
        c.PenWidth = pen->Width;
    }
    if (auto* brush = static_cast<const BrushObject*>(dc.GetCurrentObject(OBJ_BRUSH))) {
        c.BrushColor = brush->Color;
        c.BrushClear = brush->IsNull();
    }
    // HasClip tells no clip at all from an empty clip, since Clip has no rectangles in either
    // case.
    if (const RegionObject* clip = dc.ClipRegion()) {
        c.HasClip = true;
        c.Clip = clip->Rects();
    }
    dc.GetWindowOrgEx(&c.WindowOrg);
    dc.GetViewportOrgEx(&c.ViewportOrg);
    dc.GetWindowExtEx(&c.WindowExt);
    dc.GetViewportExtEx(&c.ViewportExt);
    calls.push_back(std::move(c));
    // Refers into the vector, so it must be used before the next append, which may move the
    // entries.
    return calls.back();
}

RecordingContext::RecordingContext(int32_t width, int32_t height, int ppi) {
    caps_.Technology = DT_METAFILE;
    caps_.HorzRes = caps_.PhysicalWidth = std::max(0, width);
    caps_.VertRes = caps_.PhysicalHeight = std::max(0, height);
    caps_.LogPixelsX = caps_.LogPixelsY = ppi > 0 ? ppi : 96;
    logging_ = true;
}

TRect RecordingContext::DeviceBounds() const { return TRect{0, 0, caps_.HorzRes, caps_.VertRes}; }

void RecordingContext::Log(const char* op, std::string args, std::u16string_view text) const {
    RecordedCall& c = AppendRecordedCall(calls_, *this, op, std::move(args), text);
    GetCurrentPositionEx(&c.CurrentPos);
    c.CharExtra = GetTextCharacterExtra();
    c.JustificationExtra = GetTextJustificationExtra();
    c.JustificationCount = GetTextJustificationCount();
}

std::vector<const RecordedCall*> RecordingContext::Find(const std::string& op) const {
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& c : calls_)
        if (c.Op == op) out.push_back(&c);
    return out;
}

std::vector<std::u16string> RecordingContext::Texts() const {
    std::vector<std::u16string> out;
    for (const RecordedCall& c : calls_)
        if (c.Op == "ExtTextOutW" || c.Op == "ExtTextOutA") out.push_back(c.Text);
    return out;
}

std::string RecordingContext::Dump() const {
    std::string s;
    for (const RecordedCall& c : calls_) {
        s += c.Op + "(" + c.Args + ")";
        if (!c.Text.empty()) {
            s += " \"";
            // Works per UTF-16 unit: a surrogate pair prints as two question marks.
            for (char16_t u : c.Text) s += u < 0x80 ? static_cast<char>(u) : '?';
            s += "\"";
        }
        s += "\n";
    }
    return s;
}

} // namespace orvane
