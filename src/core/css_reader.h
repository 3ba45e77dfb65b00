// The CSS reader: style-sheet text into style-list entries, STYLE-attribute
// text into a property set. Everything read is lower-cased, the 13
// shorthand properties are expanded into longhands, and each declaration
// goes to a store. Unsupported syntax is skipped silently; nothing here
// reports errors.
//
// Supported: type, class, ID and pseudo-class selectors, descendant
// selectors, comments, @media blocks whose prelude mentions "screen" (other
// at-rule blocks are skipped with their nested blocks) and declarations.
//
// Document text is outside input: selector, name and value lengths, the
// selectors of one rule and the block nesting are bounded, and nothing here
// recurses.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

class TStyleList;
class TProperties;

// Limits on what one reading keeps. Longer selectors, names and values are
// read past and dropped whole (a cut one would mean something else).
constexpr std::size_t CssMaxSelectorLength = 1024;
constexpr std::size_t CssMaxNameLength = 256;
constexpr std::size_t CssMaxValueLength = 1 << 20;
constexpr std::size_t CssMaxPreludeLength = 1024;
// Further selectors of one rule are dropped: every declaration is stored
// once per selector, so this caps the work of a rule.
constexpr std::size_t CssMaxSelectorsPerRule = 1024;

// Receives one expanded declaration: a longhand (or unknown) property name
// and its lower-case value text. Unknown names and bad values are the
// store's to drop.
class TCssStore {
public:
    virtual ~TCssStore() = default;
    virtual void Store(std::string_view propertyName, const std::string& value) = 0;
};

// What a style sheet is read into: a style list, or a recorder in tests.
class TCssSheetTarget {
public:
    virtual ~TCssSheetTarget() = default;
    // Sequence number text for the next descendant-selector key.
    virtual std::string NextSequenceText() = 0;
    virtual void StoreDeclaration(const std::string& key, std::string_view propertyName,
                                  const std::string& value) = 0;
};

// The character source of a sheet: the next character, 0 at the end of the
// text (the reader never asks again after a 0).
using TCssCharSource = std::function<char()>;

// Reads a style sheet. ch is the caller's current character on entry (the
// first character of the style text) and, on return, the character at which
// reading stopped, upper-cased, for the caller to continue from. fromLink is
// true for a linked sheet, where "<" does not end the text. url() values are
// made absolute against basePath (empty: left as written).
void ReadStyleSheet(TCssSheetTarget& target, char& ch, const TCssCharSource& getChar, bool fromLink,
                    std::string_view basePath);
void ReadStyleSheet(TStyleList& styles, char& ch, const TCssCharSource& getChar, bool fromLink,
                    std::string_view basePath);

// Reads the declarations of one STYLE attribute. url() values stay as
// written; a "}" or "<" belongs to the value here.
void ReadStyleAttribute(std::string_view text, TCssStore& store);
void ReadStyleAttribute(std::string_view text, TProperties& properties);

// The key of one selector (lower case, trimmed) in the style list's key
// format; a descendant selector takes a sequence number from target.
std::string MakeSelectorKey(std::string_view selector, TCssSheetTarget& target);

// The url(...) of a value made absolute: against a URL base (holding "://")
// as a relative URL unless it has a scheme of its own; against a local base
// by prefixing, unless it is a drive path ("c:...") or a network path
// ("\\..."). The answer is "url(" + the result + ")".
std::string ResolveCssUrl(std::string_view value, std::string_view basePath);

// Removes one pair of matching quotes around a text longer than 1 character.
std::string Unquote(std::string_view text);

// Splits a value into at most maxIndex + 1 words: runs of spaces count as
// one, ", " joins its neighbours, a quoted part may hold spaces, and a "/"
// after a word's first character starts a new word ("12px/1.5" gives
// "12px" and "/1.5"). A split in the last slot drops the part after "/".
std::vector<std::string> SplitValueWords(std::string_view text, int maxIndex);

// Takes up to maxIndex + 1 url(...) pieces, then rgb(...) pieces, out of
// text (each piece from its start to the first ")" after it) and answers
// them in that order; a function without its ")" stays in the text.
std::vector<std::string> ExtractFunctions(std::string& text, int maxIndex);

// The shorthand properties, in the order of their table.
enum CssShorthand : int {
    shMargin = 0,
    shPadding,
    shBorderWidth,
    shBorder,
    shBorderTop,
    shBorderRight,
    shBorderBottom,
    shBorderLeft,
    shFont,
    shBackground,
    shListStyle,
    shBorderColor,
    shBorderStyle,
    CssShorthandCount // 13
};
extern const char* const ShorthandNames[CssShorthandCount];

// The shorthand index of a property name (exact, lower case), or -1.
int LookupCssShorthand(std::string_view name);

// Shorthand expansions. value is lower case and trimmed; ExpandFont takes
// it with its quotes. basePath as in ResolveCssUrl (empty: no resolution).
//
// margin, padding, border-width, border-color, border-style: one to four
// words in CSS side order; more than four words is not a valid value and
// stores nothing.
void ExpandBoxSides(int shorthand, std::string_view value, TCssStore& store);
// border and border-top/-right/-bottom/-left: colours, styles and widths in
// any order.
void ExpandBorder(std::string_view shorthandName, std::string_view value, TCssStore& store);
void ExpandFont(std::string_view quotedValue, TCssStore& store);
void ExpandBackground(std::string_view value, std::string_view basePath, TCssStore& store);
void ExpandListStyle(std::string_view value, std::string_view basePath, TCssStore& store);

// Dispatches one declaration: a shorthand to its expansion, anything else
// to the store (a url() resolved first when basePath is not empty).
// quotedValue is the lower-case trimmed value before Unquote.
void StoreCssDeclaration(std::string_view name, std::string_view quotedValue, std::string_view basePath,
                         TCssStore& store);

} // namespace orvane
