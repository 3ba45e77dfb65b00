// Two-stage tables of the simple case mappings of the BMP (generated into
// unicode_case_table.cpp by scripts/gen_case_table.py). Internal to the case
// mapping routines: the mapped unit of c is
//   c + kUpperBlocks[kUpperStage1[c >> 8]][c & 0xFF]   (mod 0x10000).
#pragma once

#include <cstdint>

namespace orvane::unicode_case_detail {

extern const uint8_t kUpperStage1[256];
extern const uint16_t kUpperBlocks[][256];
extern const uint8_t kLowerStage1[256];
extern const uint16_t kLowerBlocks[][256];

} // namespace orvane::unicode_case_detail
