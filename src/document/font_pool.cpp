/*
 * Lets runs of equal look share one font and link runs of equal look share one array of state
 * fonts. Fonts are found through a hash map whose key is a copy of the font's values at the time
 * of pooling. Link-font arrays stand in a short vector that is searched from the last hit, with a
 * stored hash to rule out most unequal entries cheaply.
 */
#include "document/font_pool.h"

#include <functional>
#include <string_view>

namespace orvane {

TFontPool::Key TFontPool::KeyOf(const TMyFont& font) {
    Key k;
    k.Name = font.Name();
    k.Height = font.Height();
    k.PixelsPerInch = font.PixelsPerInch();
    k.Style = font.Style().Bits();
    k.Charset = font.Charset();
    k.Pitch = static_cast<uint8_t>(font.Pitch());
    k.Color = font.Color();
    k.BackgroundColor = font.BackgroundColor;
    // The metrics are part of the look, so a font that has not been measured yet does not match a
    // measured one of the same description.
    k.Metrics[0] = font.tmHeight;
    k.Metrics[1] = font.tmDescent;
    k.Metrics[2] = font.tmExternalLeading;
    k.Metrics[3] = font.tmAveCharWidth;
    k.Metrics[4] = font.tmMaxCharWidth;
    k.Metrics[5] = font.tmCharset;
    k.CharExtra = font.CharExtra;
    return k;
}

size_t TFontPool::KeyHash::operator()(const Key& k) const noexcept {
    size_t h = std::hash<std::string>()(k.Name);
    auto mix = [&h](uint64_t v) {
        h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    };
    mix(static_cast<uint32_t>(k.Height));
    mix(static_cast<uint32_t>(k.PixelsPerInch));
    // Three bytes packed into separate places of one number: style 1, charset 2 and pitch 3 give 1
    // + 512 + 196608 = 197121.
    mix(uint64_t{k.Style} | uint64_t{k.Charset} << 8 | uint64_t{k.Pitch} << 16);
    mix(static_cast<uint32_t>(k.Color));
    mix(static_cast<uint32_t>(k.BackgroundColor));
    for (int32_t m : k.Metrics) mix(static_cast<uint32_t>(m));
    mix(static_cast<uint32_t>(k.CharExtra));
    return h;
}

namespace {

// Everything of the four fonts, so that an array is only shared with an
// equal one (the letter spacing's kind too: Variant compares it).
bool SameFontInfo(const ThtFontInfo& a, const ThtFontInfo& b) {
    return a.FontName == b.FontName && a.SizePoints == b.SizePoints && a.Style == b.Style &&
           a.Color == b.Color && a.Background == b.Background && a.Charset == b.Charset &&
           a.LetterSpacing == b.LetterSpacing;
}

bool SameLinkFonts(const TFontInfoArray& a, const TFontInfoArray& b) {
    for (size_t i = 0; i < a.Ar.size(); ++i)
        if (!SameFontInfo(a.Ar[i], b.Ar[i])) return false;
    return true;
}

size_t HashLinkFonts(const TFontInfoArray& fonts) {
    size_t h = 0;
    auto mix = [&h](uint64_t v) {
        h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    };
    // Letter spacing is left out of the hash. Arrays that differ only there hash alike, and
    // SameLinkFonts tells them apart.
    for (const ThtFontInfo& info : fonts.Ar) {
        mix(std::hash<std::string_view>()(info.FontName));
        // The size by its value: equal sizes hash alike (0 and -0 too).
        mix(std::hash<double>()(info.SizePoints));
        mix(uint64_t{info.Style.Bits()} | uint64_t{info.Charset} << 8);
        mix(static_cast<uint32_t>(info.Color));
        mix(static_cast<uint32_t>(info.Background));
    }
    return h;
}

} // namespace

std::shared_ptr<const TFontInfoArray> TFontPool::ShareLinkFonts(const TFontInfoArray& fonts) {
    const size_t hash = HashLinkFonts(fonts);
    const size_t n = linkFonts_.size();
    for (size_t k = 0; k < n; ++k) {
        // With 5 entries and the last hit at 3, the order is 3, 4, 0, 1, 2. The remainder also
        // keeps an old position valid after the vector was cleared.
        const size_t i = (lastLinkFonts_ + k) % n;
        const LinkFontsEntry& entry = linkFonts_[i];
        if (entry.Hash == hash && SameLinkFonts(*entry.Fonts, fonts)) {
            lastLinkFonts_ = i;
            return entry.Fonts;
        }
    }
    if (linkFonts_.size() >= kMaxLinkFontArrays) linkFonts_.clear();
    auto shared = std::make_shared<const TFontInfoArray>(fonts);
    linkFonts_.push_back({hash, shared});
    lastLinkFonts_ = linkFonts_.size() - 1;
    return shared;
}

std::shared_ptr<TMyFont> TFontPool::Share(std::shared_ptr<TMyFont> font) {
    if (!font || font->OnChange) return font;
    // An existing entry is left as it is, so the first font of a look is the one handed out. A new
    // entry holds its own reference, which makes the font count as shared from then on.
    auto [it, added] = fonts_.try_emplace(KeyOf(*font), font);
    return added ? font : it->second;
}

} // namespace orvane
