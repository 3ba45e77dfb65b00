/*
 * Converts between text and numbers and supplies the byte-wise comparing, trimming and slicing
 * that go with it. The raising and default-value conversions are thin wrappers over the Try forms,
 * which leave the caller's variable untouched on failure. TryStrToFloat in turn rests on
 * ReadDecimalFloat, which reads a number at a position and reports where it stopped; the wrapper
 * then insists that only blanks follow. Two notions of white space are in play: the readers skip
 * ASCII white space only, while trimming and the whole-text conversions skip every byte up to the
 * space. Apart from a C locale object created once, no state is kept between calls.
 */
#include "platform/base/strings.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "platform/base/exceptions.h"

namespace orvane {

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken before that
    // call.
    va_copy(copy, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string result;
    // A formatting error yields an empty string, not an exception.
    if (needed < 0) {
        va_end(copy);
        return result;
    }
    // Strictly less, because vsnprintf also needs room for the terminator: 255 characters fit in
    // small, 256 take the second pass.
    if (static_cast<size_t>(needed) < sizeof small) {
        result.assign(small, static_cast<size_t>(needed));
    } else {
        result.resize(static_cast<size_t>(needed));
        // size() + 1 lets vsnprintf put its terminator on the one the string already keeps after
        // its last character.
        std::vsnprintf(result.data(), result.size() + 1, format, copy);
    }
    va_end(copy);
    return result;
}

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
std::string LowerCase(std::string_view s) {
    std::string result(s);
    for (char& c : result) c = LowerChar(c);
    return result;
}

std::string UpperCase(std::string_view s) {
    std::string result(s);
    for (char& c : result) c = UpperChar(c);
    return result;
}

namespace {

// Byte-wise ordering of a and b after fold is applied to each byte; a
// prefix sorts first.
template <typename Fold> int CompareFolded(std::string_view a, std::string_view b, Fold fold) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, since plain char may be signed and bytes from 0x80 up would then
        // sort before the ASCII ones.
        const auto x = static_cast<unsigned char>(fold(a[i]));
        const auto y = static_cast<unsigned char>(fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

int CompareStr(std::string_view a, std::string_view b) {
    return CompareFolded(a, b, [](char c) { return c; });
}

int CompareText(std::string_view a, std::string_view b) {
    // A lambda, not the function's address: the fold is inlined into the loop.
    return CompareFolded(a, b, [](char c) { return LowerChar(c); });
}

bool SameText(std::string_view a, std::string_view b) {
    // ASCII folding never changes the length, so unequal sizes settle the answer without a scan.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

namespace {

// Without the cast a signed char would make bytes from 0x80 up negative, and they would count as
// blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

[[noreturn]] void RaiseNotValid(std::string_view text, const char* kind) {
    throw EConvertError(
        Format("'%.*s' is not a valid %s value", static_cast<int>(text.size()), text.data(), kind));
}

} // namespace

std::string Trim(std::string_view s) {
    size_t first = 0;
    // last is one past the final kept byte. In an all-blank string first climbs to last, the
    // second loop has nothing to do and the result is empty.
    size_t last = s.size();
    while (first < last && IsBlank(s[first])) ++first;
    while (last > first && IsBlank(s[last - 1])) --last;
    return std::string(s.substr(first, last - first));
}

std::string TrimLeft(std::string_view s) {
    size_t first = 0;
    while (first < s.size() && IsBlank(s[first])) ++first;
    return std::string(s.substr(first));
}

std::string TrimRight(std::string_view s) {
    size_t last = s.size();
    while (last > 0 && IsBlank(s[last - 1])) --last;
    return std::string(s.substr(0, last));
}

bool TryStrToInt(std::string_view text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    // The sign comes before the hex prefix, so "-$10" gives -16 while "$-10" fails on the '-' as a
    // digit.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Rejects text that ends before any digit: "", "-", "$" or "0x". A lone "0" is not taken for a
    // prefix and gets here with its digit unread.
    if (i >= text.size()) return false;
    // Accumulate the magnitude in 64 bits and stop as soon as it leaves the
    // widest range either form allows.
    constexpr uint64_t limit = 0xFFFFFFFFu;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = hex ? HexDigitValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) return false;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checked after each digit, so magnitude is at most 0xFFFFFFFF before the next
        // multiplication and the 64-bit value cannot wrap, however long the text.
        if (magnitude > limit) return false;
    }
    if (negative) {
        // The negative side reaches one further than the positive: "-2147483648" is accepted and
        // "2147483648" is not. The negation is done in 64 bits because that magnitude does not fit
        // an int32_t.
        if (magnitude > 0x80000000u) return false;
        value = static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    } else if (hex) {
        value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    } else {
        if (magnitude > 0x7FFFFFFFu) return false;
        value = static_cast<int32_t>(magnitude);
    }
    return true;
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) RaiseNotValid(text, "integer");
    return value;
}

std::string IntToStr(int64_t value) {
    char buffer[24];
    // to_chars writes no terminator; result.ptr marks the end. The longest int64_t takes 20
    // characters with its sign, so the buffer always suffices.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// digits is a minimum width, capped at 16, and never cuts the number: 255 with 4 gives "00FF",
// with 1 it gives "FF". A zero or negative width adds no padding.
std::string IntToHex(uint64_t value, int digits) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    std::string hex = UpperCase(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
    if (digits > 16) digits = 16;
    if (static_cast<int>(hex.size()) < digits) hex.insert(0, static_cast<size_t>(digits) - hex.size(), '0');
    return hex;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

TDecimalIntRead ReadDecimalInt(std::string_view text, size_t pos) {
    TDecimalIntRead read;
    // Set up front so that each early return reports pos itself, even when white space or a sign
    // has already been passed over.
    read.endPos = pos;
    if (pos > text.size()) return read;
    size_t i = pos;
    while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !IsDigit(text[i])) return read;
    int64_t magnitude = 0;
    // 2^31 is the largest magnitude that still fits with a minus sign, so anything above it
    // overflows with either sign.
    constexpr int64_t cap = int64_t(1) << 31;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Once past cap the magnitude stops growing, which keeps it far inside 64 bits, but the
        // loop goes on so that endPos lands after the whole run of digits.
        if (magnitude <= cap) magnitude = magnitude * 10 + (text[i] - '0');
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max()) {
        signedValue = std::numeric_limits<int32_t>::max();
        read.overflow = true;
    } else if (signedValue < std::numeric_limits<int32_t>::min()) {
        signedValue = std::numeric_limits<int32_t>::min();
        read.overflow = true;
    }
    read.value = static_cast<int32_t>(signedValue);
    read.endPos = i;
    read.ok = true;
    return read;
}

namespace {

locale_t CLocale() {
    // Created on the first call and kept for the life of the process, so callers must not free it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

TDecimalFloatRead ReadDecimalFloat(std::string_view text, size_t pos) {
    TDecimalFloatRead read;
    read.endPos = pos;
    if (pos > text.size()) return read;
    size_t i = pos;
    while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        // Looks ahead with j and moves i only once the point proves to belong to the number.
        size_t j = i + 1;
        size_t fractionDigits = 0;
        while (j < text.size() && IsDigit(text[j])) ++j, ++fractionDigits;
        // "5." reads as 5 with its point, a lone "." is nothing.
        if (digits > 0 || fractionDigits > 0) {
            i = j;
            digits += fractionDigits;
        }
    }
    if (digits == 0) return read;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // The exponent is taken only if a digit follows: "2em" reads as 2 with endPos at the 'e',
        // and "2e+" stops there too.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    // The span is checked to be a plain decimal number, so the C-locale
    // strtod sees nothing it could read as hex, inf or nan.
    const std::string number(text.substr(start, i - start));
    errno = 0;
    char* end = nullptr;
    double value = strtod_l(number.c_str(), &end, CLocale());
    // Set before the overflow test, so "1e999" fails with DBL_MAX yet still tells the caller where
    // the number ended.
    read.endPos = i;
    read.ok = true;
    if (std::isinf(value)) {
        value = std::signbit(value) ? -DBL_MAX : DBL_MAX;
        read.ok = false;
    }
    read.value = value;
    return read;
}

bool TryStrToFloat(std::string_view text, double& value) {
    // Blanks are every byte <= ' ', as Trim has them; the reader itself
    // skips only ASCII white space.
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    const TDecimalFloatRead read = ReadDecimalFloat(text, start);
    if (!read.ok) return false;
    // Anything but blanks after the number fails the whole text, so "1.5 " passes and "1.5x" does
    // not.
    for (size_t i = read.endPos; i < text.size(); ++i)
        if (!IsBlank(text[i])) return false;
    value = read.value;
    return true;
}

bool TryStrToLongDouble(std::string_view text, long double& value) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    size_t end = text.size();
    while (end > i && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    text = text.substr(i, end - i);
    // [sign] (digits [. digits] | . digits) [(e|E) [sign] digits], nothing else.
    size_t k = 0;
    // The sign is kept aside and applied at the end, because from_chars does not accept a leading
    // '+'.
    const bool negative = k < text.size() && text[k] == '-';
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    const size_t start = k;
    size_t digits = 0;
    while (k < text.size() && IsDigit(text[k])) ++k, ++digits;
    if (k < text.size() && text[k] == '.') {
        ++k;
        while (k < text.size() && IsDigit(text[k])) ++k, ++digits;
    }
    if (digits == 0) return false;
    if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
        ++k;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        const size_t exponentStart = k;
        while (k < text.size() && IsDigit(text[k])) ++k;
        // Stricter than ReadDecimalFloat, which would leave the marker unread: here "2e" fails at
        // once, as the whole text has to be a number.
        if (k == exponentStart) return false;
    }
    if (k != text.size()) return false;
    long double magnitude = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    // from_chars ignores the locale and works on a pointer range, so the view needs no copy. It
    // reports a magnitude too small to represent as an error as well as one too large.
    const std::from_chars_result read = std::from_chars(first, last, magnitude);
    // Beyond the extended range: not a number this library can use.
    if (read.ec != std::errc() || read.ptr != last) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

double StrToFloatDef(std::string_view text, double defaultValue) {
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

double StrToFloat(std::string_view text) {
    double value = 0;
    if (!TryStrToFloat(text, value)) RaiseNotValid(text, "floating point");
    return value;
}

std::string FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    char buffer[64];
    // Fifteen digits hide binary rounding noise, so 0.1 + 0.2 prints as "0.3", but two doubles
    // that differ only beyond them print alike.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string s(buffer, result.ptr);
    // "1e+20" -> "1E20", "1.25e-07" -> "1.25E-7".
    const size_t e = s.find('e');
    if (e == std::string::npos) return s;
    std::string mantissa = s.substr(0, e);
    size_t k = e + 1;
    bool negative = false;
    // Steps over the sign and remembers only a minus, which drops the '+'. The loop below then
    // strips leading zeros but leaves at least one digit.
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    while (k + 1 < s.size() && s[k] == '0') ++k;
    return mantissa + "E" + (negative ? "-" : "") + s.substr(k);
}

int Pos(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    const size_t found = s.find(sub);
    // A position that would not fit an int once 1 is added is reported as absent.
    if (found == std::string_view::npos || found >= static_cast<size_t>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(found) + 1;
}

std::string Copy(std::string_view s, int index1, int count) {
    // Moving the start up to 1 does not shorten count: Copy("hello", -1, 3) gives "hel".
    if (index1 < 1) index1 = 1;
    if (count <= 0) return std::string();
    const size_t start = static_cast<size_t>(index1) - 1;
    if (start >= s.size()) return std::string();
    // substr cuts a count that runs past the end, so Copy("hello", 4, 10) gives "lo".
    return std::string(s.substr(start, static_cast<size_t>(count)));
}

} // namespace orvane
