// The 252 named character references of HTML 4.01. Names are
// case-sensitive ("Aacute" and "aacute" differ); the longest has 8 letters.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane {

struct TEntity {
    const char* Name;
    uint16_t Code;
};

constexpr int EntityCount = 252;

// Sorts the table for lookups; done once, also by the first lookup.
void BuildEntityList();
// Binary search; false when the name is not one of the 252.
bool FindEntity(std::string_view name, uint16_t& code);

} // namespace orvane
