// Conversions between byte text in a code page and UTF-16.
//
// Single-byte pages (437, 874, 1250-1258, 10000, 28592) come from compiled-in
// tables; a byte that a page leaves undefined decodes to U+00xx of the same
// value and encodes back to that byte. The double-byte pages (932, 936, 949,
// 950, 1361) go through glibc iconv one character at a time, with our own
// lead-byte tables deciding where each character starts. 65001 is UTF-8.
// The pseudo pages 0 (system ANSI), 1 (OEM), 2 (Mac) and 3 (thread ANSI)
// stand for 1252, 437, 10000 and 1252. Any other page, or a double-byte page
// whose converter glibc cannot open, converts as the system ANSI page.
//
// Decoding never fails and never reads past the input: a byte that starts no
// character (a bad UTF-8 byte, a lead byte without a trail byte, a pair the
// page does not define) gives one U+FFFD. Encoding gives "?" for every
// character that the page cannot hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

constexpr int CP_ACP = 0;
constexpr int CP_OEMCP = 1;
constexpr int CP_MACCP = 2;
constexpr int CP_THREAD_ACP = 3;
constexpr int CP_UTF8 = 65001;

// The page a conversion in codePage really uses (pseudo pages resolved,
// unknown pages as 1252).
int ResolveCodePage(int codePage);
// True when the page converts as itself (pseudo pages included); false when
// it would fall back to the system ANSI page.
bool IsValidCodePage(int codePage);
bool IsDoubleByteCodePage(int codePage);

// Lead byte of a two-byte character in codePage; false in every page that is
// not double-byte.
bool IsDBCSLeadByteEx(int codePage, uint8_t byte);

std::u16string MultiByteToWide(int codePage, std::string_view bytes);

// The same conversion, with the offset (0-based, into bytes) of the first
// byte of the character that gave each UTF-16 unit; both units of a
// surrogate pair carry the offset of their character. Offsets.size() ==
// Text.size(). Raises EOutOfResources for a text of 2 GiB or more.
struct TWideWithOffsets {
    std::u16string Text;
    std::vector<int32_t> Offsets;
};
TWideWithOffsets MultiByteToWideWithOffsets(int codePage, std::string_view bytes);
// The same conversion appended to text, each unit's source position appended
// to unitPositions: positions[offset] for the offset above (positions holds
// one entry per byte of bytes).
void AppendWideWithPositions(int codePage, std::string_view bytes, const int32_t* positions,
                             std::u16string& text, std::vector<int32_t>& unitPositions);

std::string WideToMultiByte(int codePage, std::u16string_view text);

// Byte length of the character that starts at bytes[pos]: 0 at or past the
// end and at a zero byte; never more than the bytes left. For UTF-8 it is
// read from the first byte alone (00 -> 0, 01-7F and 80-BF -> 1, C0-DF -> 2,
// E0-EF -> 3, F0-F7 -> 4, F8-FF -> 1); in the double-byte pages it is 2 for
// a lead byte followed by a valid trail byte and 1 otherwise, exactly as
// MultiByteToWide divides the text; 1 in the single-byte pages.
int CharByteLength(int codePage, std::string_view bytes, std::size_t pos);

// The code page of a Windows font character set (ANSI_CHARSET 0 -> 1252,
// SHIFTJIS_CHARSET 128 -> 932, ...; MAC_CHARSET 77 -> 10000, OEM_CHARSET
// 255 -> 437). Character sets without a page of their own (DEFAULT 1,
// SYMBOL 2, unknown values) answer CP_ACP.
int CodePageFromCharset(int charset);

// UTF-8 on its own (the same codec as page 65001).
std::u16string Utf8ToWide(std::string_view bytes);
std::string WideToUtf8(std::u16string_view text);

} // namespace orvane
