#include "document/font_obj.h"

#include <algorithm>

namespace orvane {

TFontObj::TFontObj(TSection* section, int32_t pos) : Section(section), Pos(pos) {}

TFontObj::~TFontObj() = default;

void TFontObj::SetHover(bool flag) {
    if (Hover == flag) return;
    Hover = flag;
}

void TFontObj::SetHoverForLink(const std::vector<TFontObj*>& linkFonts, bool flag) {
    SetHover(flag);
    const auto it = std::find(linkFonts.begin(), linkFonts.end(), this);
    if (it == linkFonts.end()) return;
    const size_t index = static_cast<size_t>(it - linkFonts.begin());
    const int64_t serial = Link.SerialNumber;
    for (size_t i = index + 1; i < linkFonts.size() && linkFonts[i]->Link.SerialNumber == serial; ++i)
        linkFonts[i]->SetHover(flag);
    for (size_t i = index; i-- > 0 && linkFonts[i]->Link.SerialNumber == serial;)
        linkFonts[i]->SetHover(flag);
}

} // namespace orvane
