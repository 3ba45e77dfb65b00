// The built-in sheet every document starts from (TStyleList::LoadDefaultSheet):
// base font, link colours, paragraph and list margins, heading sizes,
// emphasis and form-control fonts, computed from the viewer's settings.
#pragma once

#include "core/style_sheet.h"

namespace orvane {

// Entries of the built-in sheet.
constexpr int DefaultSheetEntryCount = 47;

// The viewer's defaults as the built-in sheet takes them.
struct TDefaultSheetSettings {
    std::string FontName = "Times New Roman";
    std::string PreFontName = "Courier New";
    int32_t PointSize = 12;
    TColor TextColor = clBlack;
    TColor LinkColor = clBlue;
    TColor VisitedColor = clPurple;
    TColor HoverColor = clBlue;
    bool UnderlineLinks = true;
    uint8_t Charset = 1;
    int32_t MarginHeight = 5;
    int32_t MarginWidth = 10;
};

void LoadDefaultSheet(TStyleList& styles, const TDefaultSheetSettings& settings);

} // namespace orvane
