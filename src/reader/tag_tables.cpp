/*
 * Translates between upper-case HTML names and the symbols the tokenizer and its handlers work
 * with. Two constant tables hold the data; lookups by name go through hash indexes over them, and
 * lookups from symbol to name go through arrays filled from the tag table. Both kinds of view are
 * built from the tables on first use and are only read afterwards, so there is no set-up call. The
 * order of the tag rows carries meaning: a row's position decides whether its tag has an end
 * symbol.
 */
#include "reader/tag_tables.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/base/strings.h"

namespace orvane {

namespace {

// In End, symHtml can serve as the "no end" mark because no row has it as a real end symbol: the
// HTML tag itself ends with symEndHtml.
struct TTagRec {
    const char* Name;
    Symb Start;
    Symb End; // symHtml for tags without an end symbol
};

// The first 53 have end symbols; their end tags read as symUnknownTag for the
// other 21.
constexpr TTagRec kTags[] = {
    {"HTML", symHtml, symEndHtml},
    {"TITLE", symTitle, symEndTitle},
    {"BODY", symBody, symEndBody},
    {"HEAD", symHead, symEndHead},
    {"B", symB, symEndB},
    {"I", symI, symEndI},
    {"H", symH, symEndH},
    {"EM", symEm, symEndEm},
    {"STRONG", symStrong, symEndStrong},
    {"U", symU, symEndU},
    {"CITE", symCite, symEndCite},
    {"VAR", symVar, symEndVar},
    {"TT", symTt, symEndTt},
    {"CODE", symCode, symEndCode},
    {"KBD", symKbd, symEndKbd},
    {"SAMP", symSamp, symEndSamp},
    {"OL", symOl, symEndOl},
    {"UL", symUl, symEndUl},
    {"DIR", symDir, symEndDir},
    {"MENU", symMenu, symEndMenu},
    {"DL", symDl, symEndDl},
    {"A", symA, symEndA},
    {"ADDRESS", symAddress, symEndAddress},
    {"BLOCKQUOTE", symBlockquote, symEndBlockquote},
    {"PRE", symPre, symEndPre},
    {"CENTER", symCenter, symEndCenter},
    {"TABLE", symTable, symEndTable},
    {"TD", symTd, symEndTd},
    {"TH", symTh, symEndTh},
    {"CAPTION", symCaption, symEndCaption},
    {"FORM", symForm, symEndForm},
    {"TEXTAREA", symTextarea, symEndTextarea},
    {"SELECT", symSelect, symEndSelect},
    {"OPTION", symOption, symEndOption},
    {"FONT", symFont, symEndFont},
    {"SUB", symSub, symEndSub},
    {"SUP", symSup, symEndSup},
    {"BIG", symBig, symEndBig},
    {"SMALL", symSmall, symEndSmall},
    {"P", symP, symEndP},
    {"MAP", symMap, symEndMap},
    {"FRAMESET", symFrameset, symEndFrameset},
    {"NOFRAMES", symNoframes, symEndNoframes},
    {"SCRIPT", symScript, symEndScript},
    {"DIV", symDiv, symEndDiv},
    {"S", symS, symEndS},
    {"STRIKE", symStrike, symEndStrike},
    {"TR", symTr, symEndTr},
    {"NOBR", symNobr, symEndNobr},
    {"STYLE", symStyle, symEndStyle},
    {"SPAN", symSpan, symEndSpan},
    {"COLGROUP", symColgroup, symEndColgroup},
    {"LABEL", symLabel, symEndLabel},
    {"LI", symLi, symHtml},
    {"BR", symBr, symHtml},
    {"HR", symHr, symHtml},
    {"DD", symDd, symHtml},
    {"DT", symDt, symHtml},
    {"IMG", symImg, symHtml},
    {"BASE", symBase, symHtml},
    {"BUTTON", symButton, symHtml},
    {"INPUT", symInput, symHtml},
    {"SELECTED", symSelected, symHtml},
    {"BASEFONT", symBasefont, symHtml},
    {"AREA", symArea, symHtml},
    {"FRAME", symFrame, symHtml},
    {"PAGE", symPage, symHtml},
    {"BGSOUND", symBgsound, symHtml},
    {"WRAP", symWrap, symHtml},
    {"META", symMeta, symHtml},
    {"PANEL", symPanel, symHtml},
    {"WBR", symWbr, symHtml},
    {"LINK", symLink, symHtml},
    {"COL", symCol, symHtml},
};
// Catches a row added without raising TagNameCount, but not a wrong TagsWithEndCount. A new tag
// with an end symbol must go before LI, with both constants raised; placed after LI it would be
// treated as having no end.
static_assert(sizeof(kTags) / sizeof(kTags[0]) == TagNameCount);

struct TAttrRec {
    const char* Name;
    Symb Sym;
};

// Some names, such as TITLE, STYLE, SPAN and LINK, are tags too and share one symbol with the tag
// row. VALUE stands here twice with the same symbol, so AttributeNameCount counts rows, not
// distinct names.
constexpr TAttrRec kAttributes[] = {
    {"HREF", symHref},
    {"NAME", symName},
    {"SRC", symSrc},
    {"ALT", symAlt},
    {"ALIGN", symAlign},
    {"TEXT", symText},
    {"BGCOLOR", symBgcolor},
    {"LINK", symLink},
    {"BACKGROUND", symBackground},
    {"COLSPAN", symColspan},
    {"ROWSPAN", symRowspan},
    {"BORDER", symBorder},
    {"CELLPADDING", symCellpadding},
    {"CELLSPACING", symCellspacing},
    {"VALIGN", symValign},
    {"WIDTH", symWidth},
    {"START", symStart},
    {"VALUE", symValue},
    {"TYPE", symType},
    {"CHECKBOX", symCheckbox},
    {"RADIO", symRadio},
    {"METHOD", symMethod},
    {"ACTION", symAction},
    {"CHECKED", symChecked},
    {"SIZE", symSize},
    {"MAXLENGTH", symMaxlength},
    {"VALUE", symValue},
    {"COLS", symCols},
    {"ROWS", symRows},
    {"MULTIPLE", symMultiple},
    {"SELECTED", symSelected},
    {"FACE", symFace},
    {"COLOR", symColor},
    {"TRANSP", symTransp},
    {"CLEAR", symClear},
    {"ISMAP", symIsmap},
    {"BORDERCOLOR", symBordercolor},
    {"USEMAP", symUsemap},
    {"SHAPE", symShape},
    {"COORDS", symCoords},
    {"NOHREF", symNohref},
    {"HEIGHT", symHeight},
    {"PLAIN", symPlain},
    {"TARGET", symTarget},
    {"NORESIZE", symNoresize},
    {"SCROLLING", symScrolling},
    {"HSPACE", symHspace},
    {"LANGUAGE", symLanguage},
    {"FRAMEBORDER", symFrameborder},
    {"MARGINWIDTH", symMarginwidth},
    {"MARGINHEIGHT", symMarginheight},
    {"LOOP", symLoop},
    {"ONCLICK", symOnclick},
    {"WRAP", symWrap},
    {"NOSHADE", symNoshade},
    {"HTTP-EQUIV", symHttpequiv},
    {"CONTENT", symContent},
    {"ENCTYPE", symEnctype},
    {"VLINK", symVlink},
    {"OLINK", symOlink},
    {"ACTIVE", symActive},
    {"VSPACE", symVspace},
    {"CLASS", symClass},
    {"ID", symId},
    {"STYLE", symStyle},
    {"REL", symRel},
    {"REV", symRev},
    {"NOWRAP", symNowrap},
    {"BORDERCOLORLIGHT", symBordercolorlight},
    {"BORDERCOLORDARK", symBordercolordark},
    {"CHARSET", symCharset},
    {"RATIO", symRatio},
    {"TITLE", symTitle},
    {"ONFOCUS", symOnfocus},
    {"ONBLUR", symOnblur},
    {"ONCHANGE", symOnchange},
    {"SPAN", symSpan},
    {"TABINDEX", symTabindex},
    {"BGPROPERTIES", symBgproperties},
    {"DISABLED", symDisabled},
    {"TOPMARGIN", symTopmargin},
    {"LEFTMARGIN", symLeftmargin},
    {"LABEL", symLabel},
};
static_assert(sizeof(kAttributes) / sizeof(kAttributes[0]) == AttributeNameCount);

// Hashed views of both tables, made at first use; a name's first row wins.
template <class Rec, std::size_t N> struct TNameIndex {
    explicit TNameIndex(const Rec (&rows)[N]) {
        byName.reserve(N);
        // emplace keeps an entry that is already there, which is what makes the first row win. The
        // keys are views of the rows' literals and the values point into the array, so the rows
        // must outlive the index.
        for (std::size_t i = 0; i < N; ++i) byName.emplace(std::string_view(rows[i].Name), &rows[i]);
    }
    const Rec* Find(std::string_view name) const {
        const auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
    std::unordered_map<std::string_view, const Rec*> byName;
};

// The function-local static is built by the first call, and the language guarantees that this
// happens once even if threads race to it.
const auto& TagIndex() {
    static const TNameIndex<TTagRec, TagNameCount> index(kTags);
    return index;
}

const auto& AttributeIndex() {
    static const TNameIndex<TAttrRec, AttributeNameCount> index(kAttributes);
    return index;
}

} // namespace

// On a miss the three outputs are left untouched, so ReadTag can preset them to symUnknownTag and
// false.
bool LookupTagName(std::string_view upperName, Symb& startSym, Symb& endSym, bool& hasEnd) {
    const TTagRec* rec = TagIndex().Find(upperName);
    if (!rec) return false;
    startSym = rec->Start;
    // The row's place in kTags decides: LABEL, at index 52, is the last with an end symbol, and
    // LI, at index 53, is the first without.
    hasEnd = rec < kTags + TagsWithEndCount;
    endSym = rec->End;
    return true;
}

// A miss leaves sym as the caller set it; ReadAttribute relies on this to keep symOtherAttribute
// for names not in the table.
bool LookupAttributeName(std::string_view upperName, Symb& sym) {
    const TAttrRec* rec = AttributeIndex().Find(upperName);
    if (!rec) return false;
    sym = rec->Sym;
    return true;
}

namespace {

// Lower-case names by symbol, for the handlers' pushes and pops.
struct TNamesBySymbol {
    TNamesBySymbol() {
        // Runs from the last row to the first, so that if rows share a symbol the earliest one is
        // written last and stays.
        for (int i = TagNameCount - 1; i >= 0; --i) {
            start[kTags[i].Start] = LowerCase(kTags[i].Name);
            // Rows without an end symbol are skipped because they all carry symHtml there; storing
            // them would give symHtml a name in the end array.
            if (i < TagsWithEndCount) end[kTags[i].End] = LowerCase(kTags[i].Name);
        }
    }
    // Both arrays are indexed directly by the symbol's value, so tag symbols must stay below 256.
    // Slots that no row fills keep an empty string.
    std::array<std::string, 256> start;
    std::array<std::string, 256> end;
};

const TNamesBySymbol& NamesBySymbol() {
    static const TNamesBySymbol names;
    return names;
}

} // namespace

std::string TagNameOfSymbol(Symb sym) { return NamesBySymbol().start[sym]; }

std::string TagNameOfEndSymbol(Symb sym) { return NamesBySymbol().end[sym]; }

// Scans just the rows with an end symbol: symUl gives symEndUl, while symLi, whose row lies past
// the limit, falls through to symHtml.
Symb EndSymbolOf(Symb sym) {
    for (int i = 0; i < TagsWithEndCount; ++i)
        if (kTags[i].Start == sym) return kTags[i].End;
    return symHtml;
}

} // namespace orvane
