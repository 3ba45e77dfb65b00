/*
 * Holds the reader's tag and attribute tables against each other: symbol to name, name to symbol,
 * and start symbol to end symbol. The first test walks the symbol values 0 to 255 and compares its
 * totals with the tables' own counts, so an entry present in one table and absent from another
 * shows as a mismatch. The other two tests pin single entries and names that must not be found.
 * symHtml is the answer for a symbol that has no end tag.
 */
#include "reader/tag_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvane {
namespace {

TEST(TagTablesTest, SeventyFourTagsOf53WithEndSymbols) {
    int starts = 0, ends = 0;
    std::set<std::string> names;
    for (int s = 0; s < 256; ++s) {
        const std::string start = TagNameOfSymbol(static_cast<Symb>(s));
        const std::string end = TagNameOfEndSymbol(static_cast<Symb>(s));
        if (!start.empty()) {
            ++starts;
            names.insert(start);
            // Every name reads back to its symbol.
            std::string upper = start;
            // Works because the table's names are plain lower-case letters: 'b' (98) becomes 'B'
            // (66). A digit or dash in a name would turn into another byte and fail the lookup
            // below.
            for (char& c : upper) c = static_cast<char>(c - 32);
            Symb startSym = symEof, endSym = symEof;
            bool hasEnd = false;
            ASSERT_TRUE(LookupTagName(upper, startSym, endSym, hasEnd)) << upper;
            EXPECT_EQ(startSym, s) << upper;
            EXPECT_EQ(hasEnd, EndSymbolOf(startSym) != symHtml) << upper;
            if (hasEnd) {
                EXPECT_EQ(TagNameOfEndSymbol(endSym), start);
            }
        }
        if (!end.empty()) ++ends;
    }
    EXPECT_EQ(starts, TagNameCount);
    EXPECT_EQ(ends, TagsWithEndCount);
    // The set drops duplicates, so a size below starts would mean that two symbols share a name.
    EXPECT_EQ(names.size(), 74u);
}

TEST(TagTablesTest, Lookups) {
    EXPECT_EQ(EndSymbolOf(symB), symEndB);
    EXPECT_EQ(EndSymbolOf(symLabel), symEndLabel);
    EXPECT_EQ(EndSymbolOf(symLi), symHtml);
    EXPECT_EQ(EndSymbolOf(symHref), symHtml);
    EXPECT_EQ(TagNameOfSymbol(symH), "h");
    EXPECT_EQ(TagNameOfEndSymbol(symEndH), "h");
    EXPECT_EQ(TagNameOfSymbol(symText), "");
    EXPECT_EQ(TagNameOfSymbol(symHref), "");
    EXPECT_EQ(TagNameOfEndSymbol(symB), "");
    Symb start = symEof, end = symEof;
    // Starts as true so that the check after "BR" proves the lookup writes false.
    bool hasEnd = true;
    EXPECT_TRUE(LookupTagName("BR", start, end, hasEnd));
    EXPECT_EQ(start, symBr);
    EXPECT_FALSE(hasEnd);
    EXPECT_FALSE(LookupTagName("br", start, end, hasEnd)) << "names are looked up upper case";
    EXPECT_FALSE(LookupTagName("H1", start, end, hasEnd));
    EXPECT_FALSE(LookupTagName("", start, end, hasEnd));
}

TEST(TagTablesTest, AttributeNames) {
    const std::pair<const char*, Symb> cases[] = {
        {"TEXT", symText},
        {"HTTP-EQUIV", symHttpequiv},
        {"VALUE", symValue},
        {"TITLE", symTitle},
        {"LINK", symLink},
        {"STYLE", symStyle},
        {"BORDER", symBorder},
        {"LEFTMARGIN", symLeftmargin},
        {"BORDERCOLORDARK", symBordercolordark},
        {"LABEL", symLabel},
        {"SPAN", symSpan},
    };
    for (const auto& [name, sym] : cases) {
        Symb found = symEof;
        EXPECT_TRUE(LookupAttributeName(name, found)) << name;
        EXPECT_EQ(found, sym) << name;
    }
    Symb found = symEof;
    EXPECT_FALSE(LookupAttributeName("ONLOAD", found));
    EXPECT_FALSE(LookupAttributeName("href", found));
}

} // namespace
} // namespace orvane
