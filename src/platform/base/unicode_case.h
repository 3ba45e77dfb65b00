// Upper and lower case of UTF-16 text that never changes its length and does
// not depend on the process locale: every BMP unit takes its simple Unicode
// case mapping; a character whose only mapping is several characters (ß,
// ŉ), or whose mapping would leave the BMP, stays as it is, and surrogate
// units are never changed.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

char16_t WideUpperCase(char16_t c);
char16_t WideLowerCase(char16_t c);

std::u16string WideUpperCase(std::u16string_view text);
std::u16string WideLowerCase(std::u16string_view text);

// In place on a buffer of count units (a text run's characters).
void WideUpperCaseBuffer(char16_t* text, std::size_t count);
void WideLowerCaseBuffer(char16_t* text, std::size_t count);

} // namespace orvane
