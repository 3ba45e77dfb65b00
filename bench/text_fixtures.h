// Inputs the text benchmarks share: a paragraph of some 4000 units made of
// one sentence repeated, and the serif font they measure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/font_engine.h"

namespace orvane::bench {

inline std::u16string RepeatedParagraph(std::u16string_view sentence) {
    std::u16string p;
    while (p.size() < 4000) p += sentence;
    return p;
}

inline TLogFont SerifAt(int32_t height) {
    TLogFont lf;
    lf.FaceName = "Times New Roman";
    lf.Height = height;
    return lf;
}

} // namespace orvane::bench
