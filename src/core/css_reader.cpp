/*
 * Reads style sheets and STYLE attributes into property names and values. For a sheet, the reader
 * takes characters one at a time, collects the selector keys of a rule, then reads its block and
 * passes the declarations to StoreCssDeclaration. That function expands shorthands and hands the
 * results to a TCssStore, which either repeats them for the rule's selectors or sets them on one
 * property set. Selectors must therefore be read before the block. Oversized names, values and
 * selectors are read to their end and dropped, so reading stays in step with the text.
 */
#include "core/css_reader.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/css_values.h"
#include "core/property_set.h"
#include "core/style_sheet.h"
#include "core/url_helpers.h"
#include "platform/base/strings.h"
#include "platform/base/variant.h"
#include "platform/graphics/color.h"

namespace orvane {

// The position in this table is the shorthand's code: LookupCssShorthand returns it and
// StoreCssDeclaration switches on it, so the order must match the sh constants.
const char* const ShorthandNames[CssShorthandCount] = {
    "margin",      "padding", "border-width", "border",     "border-top",   "border-right", "border-bottom",
    "border-left", "font",    "background",   "list-style", "border-color", "border-style",
};

namespace {

constexpr int FontKeywordCount = 16;
// ExpandFont picks the property by index range: 0 and 1 style, 2 to 5 weight, 6 variant, 7 and up
// size. Moving a word can change its property; "normal", at 2, sets the weight.
const char* const FontKeywords[FontKeywordCount] = {
    "italic",  "oblique",  "normal",  "bolder", "lighter", "bold",  "small-caps", "larger",
    "smaller", "xx-small", "x-small", "small",  "medium",  "large", "x-large",    "xx-large",
};

constexpr int BorderStyleKeywordCount = 9;
const char* const BorderStyleKeywords[BorderStyleKeywordCount] = {
    "none", "solid", "dashed", "dotted", "double", "groove", "inset", "outset", "ridge",
};

// The space is included, so a descendant selector such as "div p" is read as one text and taken
// apart later by MakeSelectorKey.
bool IsSelectorChar(char c) {
    return c == ' ' || c == '#' || c == '-' || c == '.' || c == ':' || c == '_' || IsDigit(c) ||
           IsAsciiLetter(c);
}

bool IsNameChar(char c) { return c == '-' || IsDigit(c) || IsAsciiLetter(c); }

// Where the next declaration may begin or the block ends.
bool IsDeclarationRestartChar(char c) {
    // 0 must count here: at the end of the text the reader keeps returning 0, and the skipping
    // loop in ReadDeclarationBlock would not stop.
    return c == 0 || c == '-' || c == '<' || c == '}' || IsDigit(c) || IsAsciiLetter(c);
}

// Line ends and tabs count as spaces; the HTML reader folds them to CR
// already, other callers may not.
char FoldSpace(char c) { return (c == '\r' || c == '\n' || c == '\t') ? ' ' : c; }

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsColourWord(std::string_view word) {
    TColor colour = 0;
    return ParseColorText(word, true, colour);
}

bool IsBorderStyleKeyword(std::string_view word) {
    return std::find_if(std::begin(BorderStyleKeywords), std::end(BorderStyleKeywords),
                        [&](const char* k) { return word == k; }) != std::end(BorderStyleKeywords);
}

int FontKeywordIndex(std::string_view word) {
    for (int i = 0; i < FontKeywordCount; ++i)
        if (word == FontKeywords[i]) return i;
    return -1;
}

std::string ResolvedIfBased(const std::string& value, std::string_view basePath) {
    return basePath.empty() ? value : ResolveCssUrl(value, basePath);
}

// Appends c unless text is already at its limit; tooLong tells the caller
// to drop the whole text.
void AppendBounded(std::string& text, char c, std::size_t limit, bool& tooLong) {
    // At the limit the text keeps its beginning while the caller goes on reading, so the position
    // in the input is not lost.
    if (text.size() < limit)
        text.push_back(c);
    else
        tooLong = true;
}

// A rule's declarations go to every selector of the rule, in list order.
class TStoreForEachSelector final : public TCssStore {
public:
    TStoreForEachSelector(TCssSheetTarget& target, const std::vector<std::string>& selectors)
        : target_(target), selectors_(selectors) {}

    void Store(std::string_view propertyName, const std::string& value) override {
        for (const std::string& key : selectors_) target_.StoreDeclaration(key, propertyName, value);
    }

private:
    TCssSheetTarget& target_;
    const std::vector<std::string>& selectors_;
};

// One reading of a style sheet from a character source.
class TCssSheetReader {
public:
    // store_ refers to selectors_ and so sees the keys of whichever rule is being read. The
    // character source is held by reference and must outlive the reader; the base path is copied.
    TCssSheetReader(TCssSheetTarget& target, const TCssCharSource& source, bool fromLink,
                    std::string_view basePath)
        : target_(target), source_(source), fromLink_(fromLink), basePath_(basePath),
          store_(target, selectors_) {}

    // ch is a character the caller has already read; it becomes the push-back, so the first
    // NextCssChar returns it. On return ch holds the upper-cased character that stopped the
    // reading: 0, or '<' when the sheet is not from a link.
    void Run(char& ch) {
        CssCurrentChar = ' ';
        CssPushBack = FoldSpace(ch);
        // An HTML comment opener (and the ">" of the STYLE tag) before the rules.
        while (CssCurrentChar == ' ' || CssCurrentChar == '!' || CssCurrentChar == '-' ||
               CssCurrentChar == '<' || CssCurrentChar == '>')
            NextCssChar();
        do {
            if (CssCurrentChar == '@') {
                ReadAtRule();
            } else if (CssCurrentChar == '<') {
                // Only in a linked sheet, where markup is stray text.
                while (CssCurrentChar != 0 && CssCurrentChar != ' ') NextCssChar();
                SkipCssSpaces();
            } else {
                // The old keys must go first, or this rule's declarations would also reach the
                // previous rule's selectors.
                selectors_.clear();
                ReadSelectors();
                ReadDeclarationBlock();
            }
            // An HTML comment closer after the rules.
            while (CssCurrentChar == ' ' || CssCurrentChar == '-' || CssCurrentChar == '>') NextCssChar();
        } while (!(CssCurrentChar == 0 || (CssCurrentChar == '<' && !fromLink_)));
        ch = UpperChar(CssCurrentChar);
    }

private:
    // Serves the push-back first, then the source. Once the source has returned 0 it is not called
    // again and further reads give 0, which the loops of this class rely on to end.
    char ReadCssRawChar() {
        char c = 0;
        if (CssPushBack != 0) {
            c = CssPushBack;
            CssPushBack = 0;
        } else if (!ended_) {
            c = source_ ? source_() : 0;
            if (c == 0) ended_ = true;
        }
        return FoldSpace(c);
    }

    // The next character with comments removed. A comment ends after "*/",
    // or at the end of the text or a "<", which stays the current character
    // (in a STYLE element it starts the end tag).
    void NextCssChar() {
        for (;;) {
            const char c = ReadCssRawChar();
            CssCurrentChar = c;
            if (c != '/') return;
            // One character of look-ahead tells a comment from a plain slash: in "12px/14px" the
            // second 1 is pushed back and the slash is delivered. A pushed-back 0 counts as none,
            // but the next read gives 0 again.
            const char d = ReadCssRawChar();
            if (d != '*') {
                CssPushBack = d;
                return;
            }
            char previous = 0;
            for (;;) {
                const char e = ReadCssRawChar();
                if (e == 0 || e == '<') {
                    CssCurrentChar = e;
                    return;
                }
                if (previous == '*' && e == '/') break;
                previous = e;
            }
        }
    }

    void SkipCssSpaces() {
        while (CssCurrentChar == ' ') NextCssChar();
    }

    bool AtBlockEnd() const { return CssCurrentChar == 0 || CssCurrentChar == '<' || CssCurrentChar == '}'; }

    void ReadAtRule() {
        std::string prelude;
        bool tooLong = false;
        // The terminator lands in the prelude too: "@media screen{" gives "media screen{". tooLong
        // is ignored because ReadMediaBlock only searches the kept text for one word.
        do {
            NextCssChar();
            AppendBounded(prelude, CssCurrentChar, CssMaxPreludeLength, tooLong);
        } while (CssCurrentChar != 0 && CssCurrentChar != ';' && CssCurrentChar != '<' &&
                 CssCurrentChar != '{');
        if (CssCurrentChar == '{')
            ReadMediaBlock(prelude);
        else if (CssCurrentChar == ';')
            NextCssChar();
    }

    // The current character is the block's "{".
    void ReadMediaBlock(const std::string& prelude) {
        // A block whose prelude holds "screen" in any letter case has its rules read as if they
        // stood outside it; other blocks are skipped whole.
        if (Contains(LowerCase(prelude), "screen")) {
            NextCssChar();
            for (;;) {
                // Checked before each rule so that an empty block ends here.
                SkipCssSpaces();
                if (AtBlockEnd()) break;
                selectors_.clear();
                ReadSelectors();
                ReadDeclarationBlock();
            }
            if (CssCurrentChar == '}') NextCssChar();
            return;
        }
        SkipBlock();
    }

    // Skips a block with its nested blocks, counting the nesting instead of
    // recursing; the final "}" is consumed.
    void SkipBlock() {
        // The opening "{" is the current character and already counts. In "{a{b}c}" the depth goes
        // 1, 2, 1, 0. The end of the text or a '<' stops the skip at any depth.
        std::uint64_t depth = 1;
        for (;;) {
            NextCssChar();
            if (CssCurrentChar == 0 || CssCurrentChar == '<') return;
            if (CssCurrentChar == '{') {
                ++depth;
            } else if (CssCurrentChar == '}' && --depth == 0) {
                NextCssChar();
                return;
            }
        }
    }

    // Reads the selector list up to the rule's "{". A selector with syntax
    // this reader does not support (">", "+", "*", "[...]", ...) is dropped
    // whole; the others of the list still apply.
    void ReadSelectors() {
        // Each turn reads one selector. In "a, b > c, d" the keys for a and d are kept, while the
        // middle one is dropped at its '>' and reading resumes at the next comma.
        do {
            if (CssCurrentChar == ',') NextCssChar();
            SkipCssSpaces();
            std::string text;
            bool tooLong = false;
            while (IsSelectorChar(CssCurrentChar)) {
                AppendBounded(text, CssCurrentChar, CssMaxSelectorLength, tooLong);
                NextCssChar();
            }
            bool supported = !tooLong;
            if (CssCurrentChar != ',' && CssCurrentChar != '{' && CssCurrentChar != 0 &&
                CssCurrentChar != '<') {
                supported = false;
                // A comma inside brackets or parentheses is part of this selector.
                std::uint64_t nesting = 0;
                // A '{' ends the search at any nesting, so an unclosed bracket cannot swallow the
                // block. Closers without an opener are ignored, as the unsigned count must not
                // fall below 0.
                while (CssCurrentChar != 0 && CssCurrentChar != '<' && CssCurrentChar != '{' &&
                       !(CssCurrentChar == ',' && nesting == 0)) {
                    if (CssCurrentChar == '(' || CssCurrentChar == '[')
                        ++nesting;
                    else if ((CssCurrentChar == ')' || CssCurrentChar == ']') && nesting > 0)
                        --nesting;
                    NextCssChar();
                }
            }
            const std::string selector = Trim(LowerCase(text));
            // Selectors past the limit are dropped while the earlier ones still apply. If the list
            // ends up empty, the block is read without storing anything.
            if (supported && !selector.empty() && selectors_.size() < CssMaxSelectorsPerRule)
                selectors_.push_back(MakeSelectorKey(selector, target_));
        } while (CssCurrentChar == ',');
        while (CssCurrentChar != 0 && CssCurrentChar != '<' && CssCurrentChar != '{') NextCssChar();
    }

    void ReadDeclarationBlock() {
        if (CssCurrentChar != '{') return;
        NextCssChar();
        for (;;) {
            SkipCssSpaces();
            std::string name;
            bool nameTooLong = false;
            while (IsNameChar(CssCurrentChar)) {
                AppendBounded(name, CssCurrentChar, CssMaxNameLength, nameTooLong);
                NextCssChar();
            }
            SkipCssSpaces();
            // '=' is accepted like ':'. A name followed by neither stores nothing.
            if (CssCurrentChar == ':' || CssCurrentChar == '=') {
                NextCssChar();
                std::string value;
                bool valueTooLong = false;
                while (!AtBlockEnd() && CssCurrentChar != ';') {
                    AppendBounded(value, CssCurrentChar, CssMaxValueLength, valueTooLong);
                    NextCssChar();
                }
                if (!nameTooLong && !valueTooLong && !selectors_.empty())
                    StoreCssDeclaration(LowerCase(name), Trim(LowerCase(value)), basePath_, store_);
            }
            SkipCssSpaces();
            // The loop after this stops at a name character, which the next turn consumes, or at
            // the end of the block, so the reader moves forward on each turn.
            if (CssCurrentChar == ';') NextCssChar();
            while (!IsDeclarationRestartChar(CssCurrentChar)) NextCssChar();
            if (AtBlockEnd()) break;
        }
        if (CssCurrentChar == '}') NextCssChar();
    }

    TCssSheetTarget& target_;
    const TCssCharSource& source_;
    const bool fromLink_;
    const std::string basePath_;
    std::vector<std::string> selectors_;
    TStoreForEachSelector store_;
    // The character under examination, not yet consumed; 0 at the end of the text.
    char CssCurrentChar = ' ';
    // One character to be read again; 0 means there is none.
    char CssPushBack = 0;
    // The source has answered 0 and is not asked again.
    bool ended_ = false;
};

// The document's style list as the target of a sheet.
class TStyleListTarget final : public TCssSheetTarget {
public:
    explicit TStyleListTarget(TStyleList& styles) : styles_(styles) {}
    std::string NextSequenceText() override { return styles_.NextSequenceText(); }
    void StoreDeclaration(const std::string& key, std::string_view propertyName,
                          const std::string& value) override {
        styles_.StoreDeclaration(key, propertyName, value);
    }

private:
    TStyleList& styles_;
};

// A STYLE attribute's declarations go straight into its property set.
class TSetInlineDeclaration final : public TCssStore {
public:
    explicit TSetInlineDeclaration(TProperties& properties) : properties_(properties) {}
    void Store(std::string_view propertyName, const std::string& value) override {
        properties_.SetPropertyByName(propertyName, value);
    }

private:
    TProperties& properties_;
};

} // namespace

// Looks for an exact match, so the name must already be in lower case; -1 means an ordinary
// property.
int LookupCssShorthand(std::string_view name) {
    for (int i = 0; i < CssShorthandCount; ++i)
        if (name == ShorthandNames[i]) return i;
    return -1;
}

std::string Unquote(std::string_view text) {
    // The length test keeps a lone quote from being taken as both ends. One pair at most is
    // removed.
    if (text.size() > 1 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

// Returns at most maxIndex + 1 words and ignores the rest; quoted parts stay whole and keep their
// quotes. A word with a slash inside gives two: "12px/14px" becomes "12px" and "/14px", and the
// leading slash lets ExpandFont recognise the line height.
std::vector<std::string> SplitValueWords(std::string_view text, int maxIndex) {
    std::vector<std::string> words;
    if (maxIndex < 0) return words;

    // One space between words, none after a comma ("arial, serif" is one word).
    std::string s;
    const std::string trimmed = Trim(text);
    s.reserve(trimmed.size());
    for (const char c : trimmed) {
        if (c == ' ' && !s.empty() && (s.back() == ' ' || s.back() == ',')) continue;
        s.push_back(c);
    }

    // The next space and quotes at or after a position, found again only
    // once the position has passed them: a value full of quotes stays linear.
    std::size_t space = 0, doubleQuote = 0, singleQuote = 0;
    // Correct only while from never moves back: a cached position ahead of it is reused, and npos
    // stays npos since nothing further on can match.
    auto nextAt = [&](std::size_t& cached, char c, std::size_t from) {
        if (cached != std::string::npos && cached < from) cached = s.find(c, from);
        return cached;
    };
    space = s.find(' ');
    doubleQuote = s.find('"');
    singleQuote = s.find('\'');

    std::size_t pos = 0;
    int n = 0;
    while (n <= maxIndex && pos < s.size()) {
        // The word ends at a space outside quotes; an unclosed quote takes the rest.
        std::size_t end = s.size();
        std::size_t next = s.size();
        std::size_t i = pos;
        // Steps over quoted parts that open before the next space. In 'a b' c the quote at 0 comes
        // before the space at 2 and closes at 4; the search goes on at 5, where a space ends the
        // word.
        for (;;) {
            const std::size_t sp = nextAt(space, ' ', i);
            const std::size_t quote = std::min(nextAt(doubleQuote, '"', i), nextAt(singleQuote, '\'', i));
            if (sp == std::string::npos) break;
            if (quote == std::string::npos || sp < quote) {
                end = sp;
                next = sp + 1;
                break;
            }
            std::size_t& same = s[quote] == '"' ? doubleQuote : singleQuote;
            const std::size_t close = nextAt(same, s[quote], quote + 1);
            if (close == std::string::npos) break;
            i = close + 1;
        }
        std::string word = s.substr(pos, end - pos);
        pos = next;

        const std::size_t slash = word.find('/');
        if (slash != std::string::npos && slash >= 1) {
            words.push_back(word.substr(0, slash));
            ++n;
            word.erase(0, slash);
        }
        // The half before the slash may have taken the last place, so the count is tested again.
        if (n <= maxIndex) words.push_back(std::move(word));
        ++n;
    }
    return words;
}

// Cuts url(...) and rgb(...) pieces out of text, leaving the rest to be split at spaces. URLs come
// first: "rgb(1,2,3) url(a.gif) left" gives url(a.gif), then rgb(1,2,3), and leaves left with its
// blanks. A piece without a closing parenthesis ends the search and stays in the text.
std::vector<std::string> ExtractFunctions(std::string& text, int maxIndex) {
    std::vector<std::string> pieces;
    while (static_cast<int>(pieces.size()) <= maxIndex && !text.empty()) {
        std::size_t start = text.find("url(");
        if (start == std::string::npos) start = text.find("rgb(");
        if (start == std::string::npos) break;
        // The closing ")" of this function, not the first of the text: an
        // rgb() before a url() must not hide the url().
        const std::size_t end = text.find(')', start);
        if (end == std::string::npos) break;
        pieces.push_back(text.substr(start, end - start + 1));
        text.erase(start, end - start + 1);
    }
    return pieces;
}

// A one-word selector is its own key. For "div p b" the key is "b 2", the target's next sequence
// text, then "p div ": the last word, the number of ancestors, and the ancestors from the nearest
// outwards. A sequence text is drawn only in this second case.
std::string MakeSelectorKey(std::string_view selector, TCssSheetTarget& target) {
    std::string text = Trim(selector);
    if (text.find(' ') == std::string::npos) return text;
    // Ancestors nearest first, each followed by one space.
    std::vector<std::string> ancestors;
    std::size_t space;
    while ((space = text.find(' ')) != std::string::npos) {
        ancestors.push_back(text.substr(0, space));
        text = Trim(std::string_view(text).substr(space + 1));
    }
    std::string key =
        text + " " + IntToStr(static_cast<int64_t>(ancestors.size())) + target.NextSequenceText();
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        key += *it;
        key += ' ';
    }
    return key;
}

// Returns a single url(...), dropping text before it. With a base containing "://", a URL without
// a scheme is resolved against it. Otherwise the base is put directly in front, so it must end
// with its separator; paths with a drive colon or a leading double backslash get no base.
std::string ResolveCssUrl(std::string_view value, std::string_view basePath) {
    const std::size_t at = value.find("url(");
    std::string url =
        ExtractUrlText(Variant(std::string(at == std::string_view::npos ? value : value.substr(at))));
    if (Contains(basePath, "://")) {
        if (!HasUrlScheme(url)) url = ResolveRelativeUrl(basePath, url);
    } else {
        url = FileUrlToLocalPath(url);
        const bool drive = url.size() >= 2 && url[1] == ':';
        const bool network = StartsWith(url, "\\\\");
        if (!drive && !network) url = std::string(basePath) + url;
    }
    return "url(" + url + ")";
}

void ExpandBoxSides(int shorthand, std::string_view value, TCssStore& store) {
    static const char* const sides[][4] = {
        {"margin-top", "margin-right", "margin-bottom", "margin-left"},
        {"padding-top", "padding-right", "padding-bottom", "padding-left"},
        {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"},
        {"border-top-color", "border-right-color", "border-bottom-color", "border-left-color"},
        {"border-top-style", "border-right-style", "border-bottom-style", "border-left-style"},
    };
    int row;
    switch (shorthand) {
    case shMargin: row = 0; break;
    case shPadding: row = 1; break;
    case shBorderWidth: row = 2; break;
    case shBorderColor: row = 3; break;
    case shBorderStyle: row = 4; break;
    default: return;
    }
    if (Trim(value).empty()) return;
    // One word more than a valid value can hold tells a fifth word apart.
    const std::vector<std::string> w = SplitValueWords(value, 4);
    const char* const* side = sides[row];
    // A missing left copies right and a missing bottom copies top: "1px 2px 3px" gives top 1px,
    // right 2px, bottom 3px, left 2px. Five words store nothing.
    switch (w.size()) {
    case 1:
        for (int i = 0; i < 4; ++i) store.Store(side[i], w[0]);
        break;
    case 2:
        store.Store(side[0], w[0]);
        store.Store(side[1], w[1]);
        store.Store(side[2], w[0]);
        store.Store(side[3], w[1]);
        break;
    case 3:
        store.Store(side[0], w[0]);
        store.Store(side[1], w[1]);
        store.Store(side[2], w[2]);
        store.Store(side[3], w[1]);
        break;
    case 4:
        for (int i = 0; i < 4; ++i) store.Store(side[i], w[i]);
        break;
    default: break;
    }
}

// Sorts the parts by what they are, so their order in the value is free: "2px dotted red" for
// border-top stores border-top-width, border-top-style and border-top-color. A word that is
// neither colour nor style is taken as a width without a check.
void ExpandBorder(std::string_view shorthandName, std::string_view value, TCssStore& store) {
    const std::string name(shorthandName);
    const std::string colourName = name + "-color";
    // Functions come out first, since blanks inside "rgb( 1, 2, 3 )" would split it into words.
    std::string rest(value);
    for (const std::string& piece : ExtractFunctions(rest, 6))
        if (IsColourWord(piece)) store.Store(colourName, piece);
    for (const std::string& word : SplitValueWords(rest, 6)) {
        if (IsColourWord(word)) {
            store.Store(colourName, word);
        } else if (IsBorderStyleKeyword(word)) {
            store.Store(name + "-style", word);
        } else if (name == "border") {
            store.Store("border-top-width", word);
            store.Store("border-right-width", word);
            store.Store("border-bottom-width", word);
            store.Store("border-left-width", word);
        } else {
            store.Store(name + "-width", word);
        }
    }
}

// "bold 12px/14px arial" stores font-weight bold, font-size 12px, line-height 14px and font-family
// arial. Keywords are tested before digits, and what is left counts as a family name.
void ExpandFont(std::string_view quotedValue, TCssStore& store) {
    for (const std::string& word : SplitValueWords(quotedValue, 6)) {
        if (word.empty()) continue;
        if (word[0] == '/') {
            store.Store("line-height", word.substr(1));
            continue;
        }
        const int k = FontKeywordIndex(word);
        if (k >= 0) {
            if (k <= 1)
                store.Store("font-style", word);
            else if (k <= 5)
                store.Store("font-weight", word);
            else if (k == 6)
                store.Store("font-variant", word);
            else
                store.Store("font-size", word);
        } else if (IsDigit(word[0])) {
            store.Store("font-size", word);
        } else {
            store.Store("font-family", word);
        }
    }
}

// Recognised parts are taken out pass by pass, and the leftovers become the position: "red
// url(a.gif) no-repeat left top" leaves left and top for it.
void ExpandBackground(std::string_view value, std::string_view basePath, TCssStore& store) {
    std::string rest(value);
    for (const std::string& piece : ExtractFunctions(rest, 6)) {
        if (StartsWith(piece, "rgb("))
            store.Store("background-color", piece);
        else
            store.Store("background-image", ResolvedIfBased(piece, basePath));
    }
    std::vector<std::string> words = SplitValueWords(rest, 6);
    // The predicate stores as well as decides, which works because erase_if calls it exactly once
    // for each word.
    std::erase_if(words, [&](const std::string& w) {
        if (IsColourWord(w)) {
            store.Store("background-color", w);
            return true;
        }
        if (w == "none") {
            store.Store("background-image", w);
            return true;
        }
        return false;
    });
    std::erase_if(words, [&](const std::string& w) {
        if (!Contains(w, "repeat")) return false;
        store.Store("background-repeat", w);
        return true;
    });
    std::erase_if(words, [&](const std::string& w) {
        if (w != "fixed" && w != "scroll") return false;
        store.Store("background-attachment", w);
        return true;
    });
    if (words.empty()) return;
    std::string position;
    // Uses the last two leftover words at most. With a single word the start must be 0, as size()
    // - 2 would wrap round.
    for (std::size_t i = words.size() >= 2 ? words.size() - 2 : 0; i < words.size(); ++i) {
        position += words[i];
        position += ' ';
    }
    store.Store("background-position", position);
}

void ExpandListStyle(std::string_view value, std::string_view basePath, TCssStore& store) {
    // Functions first: the word split would cut url(img/dot.gif) at its "/".
    std::string rest(value);
    for (const std::string& piece : ExtractFunctions(rest, 6)) {
        if (StartsWith(piece, "url("))
            store.Store("list-style-image", ResolvedIfBased(piece, basePath));
        else
            store.Store("list-style-type", piece);
    }
    for (const std::string& word : SplitValueWords(rest, 6)) {
        // A "url(" can still turn up here when its closing parenthesis is missing and
        // ExtractFunctions left it in place.
        if (Contains(word, "url("))
            store.Store("list-style-image", ResolvedIfBased(word, basePath));
        else
            store.Store("list-style-type", word);
    }
}

// Both sheets and attributes send their declarations through here, with the name already in lower
// case. A shorthand goes to its expander; another property is stored under its own name, with a
// URL in it resolved if there is a base path.
void StoreCssDeclaration(std::string_view name, std::string_view quotedValue, std::string_view basePath,
                         TCssStore& store) {
    std::string value = Unquote(quotedValue);
    const int shorthand = LookupCssShorthand(name);
    switch (shorthand) {
    case shMargin:
    case shPadding:
    case shBorderWidth:
    case shBorderColor:
    case shBorderStyle: ExpandBoxSides(shorthand, value, store); return;
    case shBorder:
    case shBorderTop:
    case shBorderRight:
    case shBorderBottom:
    case shBorderLeft: ExpandBorder(name, value, store); return;
    // Gets the value with its quotes: for "a b", "c d" Unquote would strip the outer two and break
    // the grouping of the words.
    case shFont: ExpandFont(quotedValue, store); return;
    case shBackground: ExpandBackground(value, basePath, store); return;
    case shListStyle: ExpandListStyle(value, basePath, store); return;
    default: break;
    }
    if (!basePath.empty() && Contains(value, "url(")) value = ResolveCssUrl(value, basePath);
    store.Store(name, value);
}

void ReadStyleSheet(TCssSheetTarget& target, char& ch, const TCssCharSource& getChar, bool fromLink,
                    std::string_view basePath) {
    TCssSheetReader reader(target, getChar, fromLink, basePath);
    reader.Run(ch);
}

void ReadStyleSheet(TStyleList& styles, char& ch, const TCssCharSource& getChar, bool fromLink,
                    std::string_view basePath) {
    TStyleListTarget target(styles);
    // The rules of a whole sheet join the sorted list in one go.
    styles.BeginBulkStore();
    // The bulk store is ended on a throw too, so the begin and end calls stay paired.
    try {
        ReadStyleSheet(target, ch, getChar, fromLink, basePath);
    } catch (...) {
        styles.EndBulkStore();
        throw;
    }
    styles.EndBulkStore();
}

void ReadStyleAttribute(std::string_view text, TProperties& properties) {
    TSetInlineDeclaration store(properties);
    ReadStyleAttribute(text, store);
}

// Works like ReadDeclarationBlock on a plain text, but only ';' and the end close a value; '<' and
// '}' have no special meaning.
void ReadStyleAttribute(std::string_view text, TCssStore& store) {
    const std::string lowered = LowerCase(text);
    std::size_t pos = 0;
    // 0 past the end; a NUL byte ends the text too.
    auto next = [&]() -> char {
        if (pos >= lowered.size()) return 0;
        const char c = lowered[pos++];
        if (c == 0) pos = lowered.size();
        return FoldSpace(c);
    };
    char c = next();
    for (;;) {
        std::string name;
        bool nameTooLong = false;
        while (IsNameChar(c)) {
            AppendBounded(name, c, CssMaxNameLength, nameTooLong);
            c = next();
        }
        while (c == ' ') c = next();
        if (c == ':' || c == '=') {
            c = next();
            std::string value;
            bool valueTooLong = false;
            while (c != 0 && c != ';') {
                AppendBounded(value, c, CssMaxValueLength, valueTooLong);
                c = next();
            }
            // The base path is empty here, so relative URLs in an attribute are stored unresolved.
            if (!nameTooLong && !valueTooLong)
                StoreCssDeclaration(name, Trim(value), std::string_view(), store);
        }
        while (c == ' ') c = next();
        if (c == ';') c = next();
        while (c != 0 && !IsNameChar(c)) c = next();
        if (c == 0) break;
    }
}

} // namespace orvane
