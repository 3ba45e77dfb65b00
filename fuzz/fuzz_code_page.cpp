// Code-page text comes straight from documents: any bytes in any supported
// page must decode without a crash, and the decoder, the character walker,
// the encoder and the case mappings must agree with one another.
// The first byte picks the page; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/code_page.h"
#include "platform/base/unicode_case.h"

namespace {

constexpr int kPages[] = {65001, 0,    1,    2,    437,   874,   1250, 1251, 1252, 1253, 1254,
                          1255,  1256, 1257, 1258, 10000, 28592, 932,  936,  949,  950,  1361};
constexpr std::size_t kPageCount = sizeof(kPages) / sizeof(kPages[0]);

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        std::size_t len = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto t = static_cast<uint8_t>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int page = kPages[data[0] % kPageCount];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const orvane::TWideWithOffsets decoded = orvane::MultiByteToWideWithOffsets(page, bytes);
    Check(decoded.Offsets.size() == decoded.Text.size());
    Check(decoded.Text == orvane::MultiByteToWide(page, bytes));
    // A character takes at least one byte and gives at most two units.
    Check(decoded.Text.size() <= 2 * bytes.size());
    Check(bytes.empty() == decoded.Text.empty());

    std::vector<int32_t> starts;
    for (std::size_t i = 0; i < decoded.Offsets.size(); ++i) {
        const int32_t off = decoded.Offsets[i];
        Check(off >= 0);
        Check(static_cast<std::size_t>(off) < bytes.size());
        if (i == 0) {
            Check(off == 0);
        } else {
            Check(off >= decoded.Offsets[i - 1]);
        }
        if (starts.empty() || starts.back() != off) starts.push_back(off);
    }

    // Walking the bytes character by character must land on exactly the
    // starts the decoder reports. CharByteLength reads UTF-8 lengths from the
    // lead byte alone, so for UTF-8 only well-formed text has to agree; on
    // any text the walk must stay inside it and make progress.
    const bool walkMustAgree = page != orvane::CP_UTF8 || IsValidUtf8(bytes);
    std::vector<int32_t> walked;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        walked.push_back(static_cast<int32_t>(pos));
        const int len = orvane::CharByteLength(page, bytes, pos);
        Check(len >= 0 && static_cast<std::size_t>(len) <= bytes.size() - pos);
        if (len == 0) {
            // Only a zero byte ends a character walk early; step over it.
            Check(bytes[pos] == '\0');
            ++pos;
        } else {
            Check(len <= 4);
            pos += static_cast<std::size_t>(len);
        }
    }
    Check(pos == bytes.size());
    Check(orvane::CharByteLength(page, bytes, bytes.size()) == 0);
    if (walkMustAgree) Check(walked == starts);

    // The encoder must accept whatever the decoder produced; text that came
    // from a single-byte page never grows past one byte per unit.
    const std::string encoded = orvane::WideToMultiByte(page, decoded.Text);
    const int resolved = orvane::ResolveCodePage(page);
    if (!orvane::IsDoubleByteCodePage(resolved) && resolved != orvane::CP_UTF8) {
        Check(encoded.size() == decoded.Text.size());
    }

    // Case mappings keep the length (callers index runs by unit), in both
    // the string and the in-place form, and leave surrogates alone.
    const std::u16string upper = orvane::WideUpperCase(decoded.Text);
    const std::u16string lower = orvane::WideLowerCase(decoded.Text);
    Check(upper.size() == decoded.Text.size());
    Check(lower.size() == decoded.Text.size());
    std::u16string inPlace = decoded.Text;
    orvane::WideUpperCaseBuffer(inPlace.data(), inPlace.size());
    Check(inPlace == upper);
    inPlace = decoded.Text;
    orvane::WideLowerCaseBuffer(inPlace.data(), inPlace.size());
    Check(inPlace == lower);
    for (std::size_t i = 0; i < decoded.Text.size(); ++i) {
        const char16_t c = decoded.Text[i];
        if (c >= 0xD800 && c <= 0xDFFF) Check(upper[i] == c && lower[i] == c);
    }

    // Decoded text holds no lone surrogate, so it survives a trip through
    // UTF-8 unchanged.
    Check(orvane::Utf8ToWide(orvane::WideToUtf8(decoded.Text)) == decoded.Text);
    return 0;
}
