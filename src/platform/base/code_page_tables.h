// Compiled-in tables of the single-byte code pages (generated into
// code_page_tables.cpp by scripts/gen_code_pages.py). Internal to the code
// page converter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::code_page_detail {

struct TReverseEntry {
    char16_t wide;
    uint8_t byte;
};

struct TSingleBytePage {
    int codePage;
    char16_t toWide[256];
    // The bytes 0x80..0xFF sorted by the character they decode to; bytes
    // below 0x80 are ASCII in every page and need no entry.
    TReverseEntry fromWide[128];
};

extern const TSingleBytePage kSingleBytePages[];
extern const std::size_t kSingleBytePageCount;

} // namespace orvane::code_page_detail
