// Searching, comparing and trimming of UTF-16 text for the text runs, the
// integer minimum and maximum of every layout, and the copy-text appender.
// Positions count UTF-16 units from 0; -1 means none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// The first occurrence of sub; none when sub is empty or longer than text.
int WideFindSubstring(std::u16string_view text, std::u16string_view sub);
// The first / last occurrence of ch. The text counts as zero-terminated:
// searching for 0 finds the end (the first zero unit, else text.size()).
int WideFindChar(std::u16string_view text, char16_t ch);
int WideFindLastChar(std::u16string_view text, char16_t ch);
// 1-based index of the first occurrence of sub in text, 0 when none.
int WideSubstringIndex(std::u16string_view sub, std::u16string_view text);
// Same units, case matters.
bool WideTextEquals(std::u16string_view a, std::u16string_view b);
// Without leading and trailing units below 33.
std::u16string WideTrim(std::u16string_view text);
// Capitals or small letters, same length: the base layer's locale-free
// simple case mapping (no ANSI round trip: there is no 9x system here).
std::u16string WideUpper(std::u16string_view text);
std::u16string WideLower(std::u16string_view text);

inline int32_t SmallerOf(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t LargerOf(int32_t a, int32_t b) { return a > b ? a : b; }

// The document's copy-text buffer: whatever collects selected text.
class TCopyBuffer {
public:
    virtual ~TCopyBuffer() = default;
    virtual void Append(const char16_t* text, int count) = 0;
};

// Appends count units of text, then CR LF.
void AppendLineToCopyBuffer(TCopyBuffer& buffer, const char16_t* text, int count);

} // namespace orvane
