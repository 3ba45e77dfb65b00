/*
 * Maps UTF-16 text one unit at a time: ASCII is answered by range checks, other units by a
 * two-stage table of deltas, and the string versions copy their input and run the in-place buffer
 * loop over the copy.
 */
#include "platform/base/unicode_case.h"

#include "platform/base/unicode_case_table.h"

namespace orvane {

namespace {

using namespace unicode_case_detail;

inline char16_t Mapped(char16_t c, const uint8_t* stage1, const uint16_t (*blocks)[256]) {
    const uint16_t delta = blocks[stage1[c >> 8]][c & 0xFF];
    // Deltas are unsigned, so a downward mapping wraps: U+00E9 reaches U+00C9 with delta 0xFFE0,
    // as 0x00E9 + 0xFFE0 = 0x100C9, cut to 0x00C9.
    return static_cast<char16_t>((static_cast<uint32_t>(c) + delta) & 0xFFFF);
}

} // namespace

char16_t WideUpperCase(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    return Mapped(c, kUpperStage1, kUpperBlocks);
}

char16_t WideLowerCase(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    return Mapped(c, kLowerStage1, kLowerBlocks);
}

void WideUpperCaseBuffer(char16_t* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) text[i] = WideUpperCase(text[i]);
}

void WideLowerCaseBuffer(char16_t* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) text[i] = WideLowerCase(text[i]);
}

std::u16string WideUpperCase(std::u16string_view text) {
    std::u16string result(text);
    WideUpperCaseBuffer(result.data(), result.size());
    return result;
}

std::u16string WideLowerCase(std::u16string_view text) {
    std::u16string result(text);
    WideLowerCaseBuffer(result.data(), result.size());
    return result;
}

} // namespace orvane
