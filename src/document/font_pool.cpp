#include "document/font_pool.h"

#include <functional>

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
    mix(uint64_t{k.Style} | uint64_t{k.Charset} << 8 | uint64_t{k.Pitch} << 16);
    mix(static_cast<uint32_t>(k.Color));
    mix(static_cast<uint32_t>(k.BackgroundColor));
    for (int32_t m : k.Metrics) mix(static_cast<uint32_t>(m));
    mix(static_cast<uint32_t>(k.CharExtra));
    return h;
}

std::shared_ptr<TMyFont> TFontPool::Share(std::shared_ptr<TMyFont> font) {
    if (!font || font->OnChange) return font;
    auto [it, added] = fonts_.try_emplace(KeyOf(*font), font);
    return added ? font : it->second;
}

} // namespace orvane
