// TFontPool: the fonts of a document's font runs, one per distinct look. A
// long document has tens of thousands of runs but a few dozen looks, and a
// font with its realised handle costs more than the run that uses it, so
// runs of one look share one font. A pooled font is never changed: a run
// that changes its font (a link's hover or visited state) takes a private
// copy first (TFontObj does that).
//
// The four link-state fonts of link runs are shared the same way: a document
// has thousands of link runs but a few link looks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/font_info.h"

namespace orvane {

class TFontPool {
public:
    // The pooled font that looks like font, or font itself, pooled from now
    // on. A font with a change handler is someone's own and is left alone.
    std::shared_ptr<TMyFont> Share(std::shared_ptr<TMyFont> font);
    int Count() const { return static_cast<int>(fonts_.size()); }
    // An array equal to fonts, shared with the document's other link runs
    // of that look; the caller must not change it. At most
    // kMaxLinkFontArrays looks are remembered: past that the table starts
    // afresh (the arrays handed out stay with their runs).
    std::shared_ptr<const TFontInfoArray> ShareLinkFonts(const TFontInfoArray& fonts);
    int LinkFontsCount() const { return static_cast<int>(linkFonts_.size()); }
    static constexpr size_t kMaxLinkFontArrays = 256;
    void Clear() {
        fonts_.clear();
        linkFonts_.clear();
    }

private:
    // Everything a TMyFont holds but its handle and change handler.
    struct Key {
        std::string Name;
        int32_t Height = 0;
        int PixelsPerInch = 0;
        uint8_t Style = 0;
        uint8_t Charset = 0;
        uint8_t Pitch = 0;
        TColor Color = 0;
        TColor BackgroundColor = 0;
        int32_t Metrics[6] = {};
        int32_t CharExtra = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept;
    };
    static Key KeyOf(const TMyFont& font);

    std::unordered_map<Key, std::shared_ptr<TMyFont>, KeyHash> fonts_;
    struct LinkFontsEntry {
        size_t Hash = 0;
        std::shared_ptr<const TFontInfoArray> Fonts;
    };
    // Few entries: searched from the last one found.
    std::vector<LinkFontsEntry> linkFonts_;
    size_t lastLinkFonts_ = 0;
};

} // namespace orvane
