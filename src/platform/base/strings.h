// Byte-string helpers on std::string. Everything here is locale independent:
// case mapping is ASCII only and numbers always use '.' as the decimal point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// ASCII character tests: every other byte answers false.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// text holds part somewhere (an empty part is everywhere).
inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ASCII-only case mapping: bytes >= 0x80 are left as they are.
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
char LowerChar(char c);
// Inline: the reader calls it for every byte of a document.
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// Ordinal compare (< 0, 0, > 0) of unsigned bytes; the Text forms ignore
// ASCII case.
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// Remove every byte <= ' ' (control characters and space) from the ends.
// Bytes >= 0x80 are text, never trimmed.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Integer text: leading bytes <= ' ' allowed, an optional sign, then decimal
// digits, or hex after "$" or "0x"/"0X"; nothing may follow. Decimal values
// must fit 32 bits; hex values up to $FFFFFFFF are taken as the 32-bit
// pattern ($FFFFFFFF = -1) unless a minus sign precedes them, in which case
// the magnitude must fit like a decimal one.
bool TryStrToInt(std::string_view text, int32_t& value);
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
// Raises EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::string_view text);
std::string IntToStr(int64_t value);
std::string IntToHex(uint64_t value, int digits);
// The value of one hex digit (either case), -1 for any other byte.
int HexDigitValue(char c);

// A reader in the manner of strtol / strtod, but locale independent and
// without inf, nan or hex floats. Reading starts at pos (0-based), skips
// ASCII white space, takes an optional sign and then digits. endPos is where
// reading stopped (pos itself when nothing was read).
struct TDecimalIntRead {
    int32_t value = 0;
    size_t endPos = 0;
    bool ok = false;       // at least one digit was read
    bool overflow = false; // the digits did not fit: value is clamped
};
TDecimalIntRead ReadDecimalInt(std::string_view text, size_t pos);

// [sign] (digits [. digits] | . digits) [(e|E) [sign] digits]. An exponent
// marker without digits is not consumed. Overflow sets ok = false and the
// value to the largest finite double of that sign; underflow gives a tiny or
// zero value and is fine.
struct TDecimalFloatRead {
    double value = 0;
    size_t endPos = 0;
    bool ok = false;
};
TDecimalFloatRead ReadDecimalFloat(std::string_view text, size_t pos);

// The whole text must be a decimal number as above (white space allowed at
// both ends): "1", "1.5", ".5", "-2.5e3". "inf", "nan" and "0x1p3" fail, as
// does a value beyond the double range.
bool TryStrToFloat(std::string_view text, double& value);
// The same syntax read in extended precision, beyond which it fails. Reading
// through a double first would move values such as 1.15 or 0.35 off the
// halves that lengths round from.
bool TryStrToLongDouble(std::string_view text, long double& value);
double StrToFloatDef(std::string_view text, double defaultValue);
// Raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(std::string_view text);
// Up to 15 significant digits, '.' as the decimal point, "E" exponents
// ("1.5", "-2", "1E20", "1.25E-7"); NaN and infinities print as "NAN",
// "INF" and "-INF".
std::string FloatToStr(double value);

// 1-based position of sub in s, 0 when absent or when sub is empty.
int Pos(std::string_view sub, std::string_view s);
// count bytes from the 1-based index1, clamped: index1 < 1 counts as 1, a
// count < 0 or a start past the end gives "".
std::string Copy(std::string_view s, int index1, int count);

} // namespace orvane
