/*
 * Searches, compares and trims UTF-16 views, and appends copied lines to a buffer. Character
 * searches first cut the text at its first zero unit, whereas substring search, comparison and
 * trimming work on the full view, embedded zeros included. Case conversion is left to the base
 * layer.
 */
#include "core/wide_strings.h"

#include "platform/base/unicode_case.h"

namespace orvane {

namespace {
// The text up to its first zero unit, as a zero-terminated text ends there.
std::u16string_view Terminated(std::u16string_view text) { return text.substr(0, text.find(char16_t(0))); }
} // namespace

int WideFindSubstring(std::u16string_view text, std::u16string_view sub) {
    // The empty check is needed because the library search would report an empty sub as found at
    // 0.
    if (sub.empty() || sub.size() > text.size()) return -1;
    size_t p = text.find(sub);
    return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
}

int WideFindChar(std::u16string_view text, char16_t ch) {
    text = Terminated(text);
    // The cut text no longer holds a zero, so its end is answered directly: u"ab\0c" as a
    // four-unit view gives 2.
    if (ch == 0) return static_cast<int>(text.size());
    size_t p = text.find(ch);
    return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
}

int WideFindLastChar(std::u16string_view text, char16_t ch) {
    text = Terminated(text);
    if (ch == 0) return static_cast<int>(text.size());
    size_t p = text.rfind(ch);
    return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
}

int WideSubstringIndex(std::u16string_view sub, std::u16string_view text) {
    // Adding one turns the -1 for none into 0.
    return WideFindSubstring(text, sub) + 1;
}

bool WideTextEquals(std::u16string_view a, std::u16string_view b) { return a == b; }

std::u16string WideTrim(std::u16string_view text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && text[b] < 33) ++b;
    while (e > b && text[e - 1] < 33) --e;
    // When every unit is below 33, b has reached e and the result is empty.
    return std::u16string(text.substr(b, e - b));
}

std::u16string WideUpper(std::u16string_view text) { return WideUpperCase(text); }

std::u16string WideLower(std::u16string_view text) { return WideLowerCase(text); }

void AppendLineToCopyBuffer(TCopyBuffer& buffer, const char16_t* text, int count) {
    static const char16_t crlf[] = {u'\r', u'\n'};
    buffer.Append(text, count);
    buffer.Append(crlf, 2);
}

} // namespace orvane
