// The tokenizer's tables: 74 tag names (the first 53 with an end symbol) and
// 83 attribute names, all upper case, each with its symbol.
#pragma once

#include <string>
#include <string_view>

#include "core/symbols.h"

namespace orvane {

constexpr int TagNameCount = 74;
constexpr int TagsWithEndCount = 53;
constexpr int AttributeNameCount = 83;

// An upper-case tag name (exact match): its start symbol, its end symbol
// (symHtml when the tag has none) and whether it has one.
bool LookupTagName(std::string_view upperName, Symb& startSym, Symb& endSym, bool& hasEnd);
// An upper-case attribute name (exact match, first hit).
bool LookupAttributeName(std::string_view upperName, Symb& sym);

// The lower-case name of the tag of a start symbol; empty when the symbol is
// no tag's.
std::string TagNameOfSymbol(Symb sym);
// The lower-case name of the tag of an end symbol; empty when none.
std::string TagNameOfEndSymbol(Symb sym);
// The end symbol of a start symbol among the tags that have one, else
// symHtml.
Symb EndSymbolOf(Symb sym);

} // namespace orvane
