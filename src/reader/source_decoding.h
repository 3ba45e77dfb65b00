// Whole-text conversions of Japanese sources to Shift-JIS, and the charset
// names of META and FONT CHARSET.
//
// The conversions may change the length of the text (escape sequences are
// dropped, half-width katakana lose their single-shift byte), yet source
// positions must stay offsets into the file. So each conversion also gives
// the points where the converted text stops following the source one byte
// for one byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// From converted index Converted on, converted byte i came from source
// offset Source + (i - Converted), up to the next break. Breaks are sorted
// by Converted, at most one per index.
struct TOffsetBreak {
    int32_t Converted;
    int32_t Source;
    friend bool operator==(const TOffsetBreak&, const TOffsetBreak&) = default;
};
using TOffsetBreaks = std::vector<TOffsetBreak>;

// The Shift-JIS pair of a JIS X 0208 pair (both bytes 0x21 to 0x7E).
void JisToShiftJis(uint8_t j1, uint8_t j2, uint8_t& lead, uint8_t& trail);

// EUC-JP to Shift-JIS. Pairs of high bytes become Shift-JIS pairs; SS2 (8E)
// with a half-width katakana byte becomes that single byte; SS3 (8F) with a
// JIS X 0212 pair, which Shift-JIS cannot hold, becomes the geta mark (81
// AC) that Japanese text uses for a missing character. Other bytes up to A0
// are copied. Breaks are relative to the start of text, and added to breaks
// with base added to both of their offsets.
std::string EucToShiftJis(std::string_view text, TOffsetBreaks* breaks = nullptr, int32_t convertedBase = 0,
                          int32_t sourceBase = 0);

// ISO-2022-JP to Shift-JIS: the escapes ESC ( B, ESC ( J (ASCII) and ESC $ @,
// ESC $ B (kanji) are dropped; in kanji mode the bytes pair up into Shift-JIS
// pairs until the next escape.
std::string Iso2022JpToShiftJis(std::string_view text, TOffsetBreaks* breaks = nullptr);

// True when the text holds ESC $ @ or ESC $ B.
bool HasIso2022JpEscape(std::string_view text);

// The font charset a charset name stands for: the first row of the table
// whose text occurs in the lower-cased name. Besides the Windows charsets, 31
// stands for ISO 8859-2 and 30 for EUC-JP. False when no row matches.
bool CharsetOfName(std::string_view name, uint8_t& charset);

constexpr uint8_t kEucJpCharset = 30;
constexpr uint8_t kShiftJisCharset = 128;

} // namespace orvane
