// Fonts of elements: TMyFont (the platform font with a text background,
// cached metrics and letter spacing), ThtFontInfo (a plain description of
// one font) and TFontInfoArray (the four fonts of a link: normal, visited,
// hover, visited and hover).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/variant.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"

namespace orvane {

class TDeviceContext;

class TMyFont : public TFont {
public:
    TMyFont() = default;
    ~TMyFont() override = default;

    // From another TMyFont the added fields come first; then the platform's
    // assignment takes name, size, style, colour and character set.
    void Assign(const TFont& source) override;

    // The context takes the font, then the character extra.
    void SelectInto(TDeviceContext& dc) const;
    // The tm fields from a realised font's metrics.
    void StoreMetrics(const TTextMetric& tm) {
        tmHeight = tm.tmHeight;
        tmDescent = tm.tmDescent;
        tmExternalLeading = tm.tmExternalLeading;
        tmAveCharWidth = tm.tmAveCharWidth;
        tmMaxCharWidth = tm.tmMaxCharWidth;
        tmCharset = tm.tmCharSet;
    }

    TColor BackgroundColor = 0;
    int32_t tmHeight = 0;
    int32_t tmDescent = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmCharset = 0;
    int32_t CharExtra = 0;
};

struct ThtFontInfo {
    std::string FontName;
    double SizePoints = 0;
    TFontStyles Style;
    TColor Color = 0;
    TColor Background = clNone;
    uint8_t Charset = 0;
    Variant LetterSpacing;

    void CopyFrom(const ThtFontInfo& source) { *this = source; }
};

// Link-state slots of TFontInfoArray::Ar.
enum LinkFontState : int { lfLink = 0, lfVisited = 1, lfHover = 2, lfVisitedHover = 3 };

class TFontInfoArray {
public:
    std::array<ThtFontInfo, 4> Ar;
    void CopyFrom(const TFontInfoArray& source) { Ar = source.Ar; }
};

// The first installed font of a CSS font-family list (generic names stand
// for their classic faces; quotes removed). False, and result untouched,
// when none is installed or the list reaches an empty name first.
bool ResolveFontFamily(std::string_view familyList, std::string& result);

} // namespace orvane
