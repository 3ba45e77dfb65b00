// The reader's symbols: one byte per tag, end tag and attribute name, plus
// the tokenizer's own symbols. The values are fixed; attributes, image maps,
// element constructors and the reader all carry them, and symbol sets rely on
// every value staying below SymbSetSize. Tags and attributes of one name
// (TITLE, LINK, SELECTED, WRAP, STYLE, SPAN, LABEL) share a symbol.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace orvane {

// Gives each symbol the reader works with a fixed one-byte number, then uses that number directly
// as a bit position, so a group of symbols is a small bitmap and membership is a single bit test.
// The enumeration is unscoped, so a Symb converts to its bit index without a cast. A caller builds
// a SymbSet from a braced list, widens it in place with Include or into a copy with operator+, and
// asks Contains about the current symbol. Sets share no state and copy by value.
enum Symb : uint8_t {
    // Zero is a real symbol: a zero-initialised Symb reads as symHtml, so it can't stand for "no
    // symbol".
    symHtml = 0,
    symTitle = 1,
    symBody = 2,
    symHead = 3,
    symP = 4,
    symEndP = 5,
    symB = 6,
    symEndB = 7,
    symI = 8,
    symEndI = 9,
    // An end symbol can't be computed by one rule. These four lie 10 above their start symbols
    // (symBody 2, symEndBody 12), symEndCite and symEndVar lie 2 above.
    symEndHtml = 10,
    symEndTitle = 11,
    symEndBody = 12,
    symEndHead = 13,
    symBr = 14,
    symH = 15,
    symEndH = 16,
    symEm = 17,
    symEndEm = 18,
    symStrong = 19,
    symEndStrong = 20,
    symU = 21,
    symEndU = 22,
    symHr = 23,
    symCite = 24,
    symVar = 25,
    symEndCite = 26,
    symEndVar = 27,
    symBase = 28,
    symTt = 29,
    symCode = 30,
    symKbd = 31,
    symSamp = 32,
    // This group of four lies 4 above its start symbols (symTt 29, symEndTt 33). From symOl on, an
    // end symbol directly follows its start.
    symEndTt = 33,
    symEndCode = 34,
    symEndKbd = 35,
    symEndSamp = 36,
    symOl = 37,
    symEndOl = 38,
    // Has no end symbol, and neither do symDd and symDt, so a set can't name one as a stopping
    // point.
    symLi = 39,
    symUl = 40,
    symEndUl = 41,
    symDir = 42,
    symEndDir = 43,
    symMenu = 44,
    symEndMenu = 45,
    symDl = 46,
    symEndDl = 47,
    symDd = 48,
    symDt = 49,
    symAddress = 50,
    symEndAddress = 51,
    symBlockquote = 52,
    symEndBlockquote = 53,
    symPre = 54,
    symEndPre = 55,
    symImg = 56,
    symCenter = 57,
    symEndCenter = 58,
    symOtherAttribute = 59,
    symA = 60,
    symEndA = 61,
    symHref = 62,
    symName = 63,
    symSrc = 64,
    symAlt = 65,
    symAlign = 66,
    symOtherChar = 67,
    // 68 is not used.
    symUnknownTag = 69,
    symText = 70,
    symEof = 71,
    symLink = 72,
    symBgcolor = 73,
    symBackground = 74,
    symTable = 75,
    symEndTable = 76,
    symTd = 77,
    symEndTd = 78,
    symTr = 79,
    symEndTr = 80,
    symTh = 81,
    symEndTh = 82,
    symColspan = 83,
    symRowspan = 84,
    symBorder = 85,
    symCellpadding = 86,
    symCellspacing = 87,
    symValign = 88,
    symWidth = 89,
    symCaption = 90,
    symEndCaption = 91,
    symStart = 92,
    symButton = 93,
    symInput = 94,
    symValue = 95,
    symType = 96,
    symCheckbox = 97,
    symRadio = 98,
    symForm = 99,
    symEndForm = 100,
    symMethod = 101,
    symAction = 102,
    symChecked = 103,
    symSize = 104,
    symMaxlength = 105,
    symTextarea = 106,
    symEndTextarea = 107,
    symCols = 108,
    symRows = 109,
    symSelect = 110,
    symEndSelect = 111,
    symOption = 112,
    symEndOption = 113,
    symSelected = 114,
    symMultiple = 115,
    symFont = 116,
    symEndFont = 117,
    symColor = 118,
    symFace = 119,
    symBasefont = 120,
    symTransp = 121,
    symSub = 122,
    symEndSub = 123,
    symSup = 124,
    symEndSup = 125,
    symClear = 126,
    symIsmap = 127,
    symBig = 128,
    symEndBig = 129,
    symSmall = 130,
    symEndSmall = 131,
    symBordercolor = 132,
    symMap = 133,
    symEndMap = 134,
    symArea = 135,
    symShape = 136,
    symCoords = 137,
    symNohref = 138,
    symUsemap = 139,
    symHeight = 140,
    symPlain = 141,
    symFrameset = 142,
    symEndFrameset = 143,
    symFrame = 144,
    symTarget = 145,
    symNoframes = 146,
    symEndNoframes = 147,
    symNoresize = 148,
    symScrolling = 149,
    symPage = 150,
    symHspace = 151,
    symVspace = 152,
    symScript = 153,
    symEndScript = 154,
    symLanguage = 155,
    symDiv = 156,
    symEndDiv = 157,
    symS = 158,
    symEndS = 159,
    symStrike = 160,
    symEndStrike = 161,
    symFrameborder = 162,
    symMarginwidth = 163,
    symMarginheight = 164,
    symBgsound = 165,
    symLoop = 166,
    symOnclick = 167,
    symWrap = 168,
    symNoshade = 169,
    symMeta = 170,
    symHttpequiv = 171,
    symContent = 172,
    symEnctype = 173,
    symVlink = 174,
    symOlink = 175,
    symActive = 176,
    symPanel = 177,
    symNobr = 178,
    symEndNobr = 179,
    symWbr = 180,
    symClass = 181,
    symId = 182,
    symStyle = 183,
    symEndStyle = 184,
    symSpan = 185,
    symEndSpan = 186,
    symImplicitList = 187,
    symRel = 188,
    symRev = 189,
    symNowrap = 190,
    symBordercolorlight = 191,
    symBordercolordark = 192,
    symCharset = 193,
    symRatio = 194,
    symOnfocus = 195,
    symOnblur = 196,
    symOnchange = 197,
    symCol = 198,
    symColgroup = 199,
    symEndColgroup = 200,
    symTabindex = 201,
    symBgproperties = 202,
    symDisabled = 203,
    symTopmargin = 204,
    symLeftmargin = 205,
    symLabel = 206,
    symEndLabel = 207,
    // The highest value in use; 209 to 215 still fit the set size.
    symEndOfLine = 208,
};
// Tokens, attributes and elements carry a symbol in one byte.
static_assert(sizeof(Symb) == 1);

// The number of members a symbol set can hold.
constexpr std::size_t SymbSetSize = 216;
// Tests only the member named here, so a symbol added with a higher value must take its place or
// the check no longer covers the whole enumeration.
static_assert(symEndOfLine < SymbSetSize);

// A set of symbols, as the reader's handlers pass them to say where a body
// loop ends.
class SymbSet {
public:
    SymbSet() = default;
    // Not explicit, so a braced list can be passed where a SymbSet is expected. Repeated members
    // set the same bit again: {symP, symEndP, symP} gives bits 4 and 5.
    SymbSet(std::initializer_list<Symb> members) {
        for (Symb s : members) bits_.set(s);
    }
    // test checks its index, so a byte cast to Symb with a value of 216 or more throws
    // std::out_of_range instead of reading past the bits.
    bool Contains(Symb s) const { return bits_.test(s); }
    // Changes this set and returns it for chaining; calls apply left to right, so the last one
    // naming a symbol decides.
    SymbSet& Include(Symb s) {
        bits_.set(s);
        return *this;
    }
    // Removing an absent symbol changes nothing.
    SymbSet& Exclude(Symb s) {
        bits_.reset(s);
        return *this;
    }
    // Leaves both operands as they were, so a handler can extend a set it was given without
    // affecting its caller. The right side must be a SymbSet, as in stops + SymbSet{symP}; a bare
    // symbol doesn't convert.
    SymbSet operator+(const SymbSet& other) const {
        SymbSet r;
        r.bits_ = bits_ | other.bits_;
        return r;
    }
    bool Empty() const { return bits_.none(); }
    // Compares the bits, so the order in which members were added doesn't matter.
    friend bool operator==(const SymbSet&, const SymbSet&) = default;

private:
    // Bit n stands for the symbol of value n; all bits start clear.
    std::bitset<SymbSetSize> bits_;
};

} // namespace orvane
