/*
 * Cuts HTML source into symbols: tags with their attributes, runs of text, and the end of input. A
 * reader takes a TReadingClaim on the shared tokenizer, calls BeginReading or BeginReadingView,
 * and then calls NextSymbol until CurrentSymbol is symEof. Each call leaves its result in
 * CurrentSymbol, with text in SharedToken and a tag's details in TagAttributes and HeadingLevel,
 * so a caller must use them before the next call. Comments, declarations and include directives
 * are passed over below the level of symbols, and character references are decoded inside text and
 * attribute values.
 */
#include "reader/tokenizer.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/property_stack.h"
#include "platform/base/code_page.h"
#include "platform/base/numeric.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "reader/entities.h"

namespace orvane {

namespace {

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpperLetter(c) || (c >= 'a' && c <= 'z'); }
bool IsAlnum(char c) { return IsLetter(c) || IsDigit(c); }
bool IsIncludeNameChar(char c) { return IsAlnum(c) || c == '_'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Ends a text run: "<" or a control byte 0 to 8.
bool EndsTextRun(char c) { return c == '<' || static_cast<uint8_t>(c) <= 8; }

// Whether a text symbol may end after the byte last, with next the byte that
// follows. In UTF-8: after ASCII, or before any byte that is not a
// continuation byte. In other pages every byte ends a character unless it
// opens a two-byte pair (pairOpen, which the caller tracks). White space
// stays in one symbol, which collapses it.
bool EndsCharacter(char last, char next, int codePage, bool pairOpen) {
    if (IsWhite(next) || EndsTextRun(next)) return false;
    if (codePage != CP_UTF8) return !pairOpen;
    // With the UTF-8 bytes C3 A9 and then "x", there is no cut after C3, since A9 & C0 is 80, but
    // there may be one after A9, since "x" is no continuation byte.
    return static_cast<uint8_t>(last) < 0x80 || (static_cast<uint8_t>(next) & 0xC0) != 0x80;
}

int DigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// Pages in which a byte from 128 to 255 is no character of its own.
bool IsWidePage(int codePage) {
    return ResolveCodePage(codePage) == CP_UTF8 || IsDoubleByteCodePage(codePage);
}

// One code point as UTF-16: a pair above the 16-bit range, U+FFFD past the
// last code point.
std::u16string Utf16Of(uint32_t value) {
    if (value > kMaxCodePoint) return std::u16string(1, u'\uFFFD');
    if (value < 0x10000) return std::u16string(1, static_cast<char16_t>(value));
    // For 0x1F600 the rest is 0xF600: its upper bits, 0x3D, give D83D and its lower ten bits,
    // 0x200, give DE00.
    const uint32_t v = value - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

// An attribute value's bytes for a decoded reference.
std::string CodePointBytes(uint32_t value, bool named, int codePage) {
    if (value == 9) return " ";
    if (value < 32) return "?";
    // A numeric reference from 128 to 255 on a single-byte page is taken as that byte of the page,
    // not as a Unicode code point. On UTF-8 and double-byte pages such a byte would be no
    // character by itself, so there the value is converted through UTF-16.
    if (!named && (value < 128 || (value < 256 && !IsWidePage(codePage))))
        return std::string(1, static_cast<char>(value));
    return WideToMultiByte(codePage, Utf16Of(value));
}

} // namespace

// Copies the longest numeric prefix into a string that from_chars accepts and ignores the rest, so
// "12px" reads as 12. A leading plus is dropped because from_chars rejects it. Text without a
// digit gives 0.
int32_t LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    std::string number;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number += '-';
        ++i;
    }
    int64_t magnitude = 0; // decimal digits before the point, as far as it matters
    bool anyDigit = false;
    bool leading = true;
    while (i < n && IsDigit(text[i])) {
        if (text[i] != '0') leading = false;
        if (!leading && magnitude < 1000) ++magnitude;
        number += text[i++];
        anyDigit = true;
    }
    if (i < n && text[i] == '.') {
        number += text[i++];
        while (i < n && IsDigit(text[i])) {
            // Zeros right after the point lower the magnitude: "120" ends with 3 and "0.001" with
            // -2, so the sign tells large numbers from small ones. The limits keep long digit
            // strings from running the counter away.
            if (leading && text[i] == '0' && magnitude > -1000) --magnitude;
            if (text[i] != '0') leading = false;
            number += text[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0;
    // The "e" is taken only when a digit follows, with or without a sign between, so "2em" stays
    // 2.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
        if (j < n && IsDigit(text[j])) {
            number += 'e';
            if (negative) number += '-';
            int64_t exponent = 0;
            while (j < n && IsDigit(text[j])) {
                // Stops growing after six digits, so the exponent cannot overflow; the digits
                // themselves still go into the string.
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
                number += text[j++];
            }
            magnitude += negative ? -exponent : exponent;
        }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // from_chars reports too large and too small alike and leaves value unchanged, so magnitude
    // has to decide. "1e400" has 401 and becomes infinity; "1e-400" has -399 and gives 0.
    if (ec == std::errc::result_out_of_range) {
        if (magnitude <= 0) return 0;
        value = number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    } else if (ec != std::errc()) {
        return 0;
    }
    return Round(value);
}

// One tokenizer serves all callers of this function, which is why a reading has to be claimed
// first.
THtmlTokenizer& ReaderTokenizer() {
    static THtmlTokenizer tokenizer;
    return tokenizer;
}

// If Claim throws because a reading is under way, the constructor does not finish and the
// destructor does not run, so the failed attempt cannot release the tokenizer under its current
// holder.
TReadingClaim::TReadingClaim(THtmlTokenizer& tokenizer) : tokenizer_(tokenizer) { tokenizer_.Claim(); }

TReadingClaim::~TReadingClaim() { tokenizer_.Release(); }

void THtmlTokenizer::Claim() {
    if (claimed_) throw EReaderBusy();
    claimed_ = true;
}

// Drops the input, the include handler and the results of the last symbol, so nothing of one
// reading shows up in the next. The claim is given up last, after the state has been reset.
void THtmlTokenizer::Release() {
    ReleaseInput();
    TagAttributes.ClearAll();
    SharedToken.Reset();
    runBytes_.Reset();
    OnInclude = nullptr;
    NoCommentMode = false;
    CurrentSymbol = symEof;
    TagStartPos = 0;
    HeadingLevel = 0;
    openCommentPending_ = false;
    claimed_ = false;
}

// Takes the source by value and moves it on, while BeginReadingView passes on a view of bytes it
// does not own. An open comment still pending from an earlier reading is forgotten first;
// otherwise the first NextSymbol would throw for it.
void THtmlTokenizer::BeginReading(std::string source, TReaderDocument* document, TIncludeType onInclude) {
    BuildEntityList();
    openCommentPending_ = false;
    SetDocumentText(std::move(source), document);
    StartSymbols(std::move(onInclude));
}

void THtmlTokenizer::BeginReadingView(std::string_view source, TReaderDocument* document,
                                      TIncludeType onInclude) {
    BuildEntityList();
    openCommentPending_ = false;
    SetDocumentTextView(source, document);
    StartSymbols(std::move(onInclude));
}

// CurrentSymbol is symEof until the first NextSymbol, so that value means the end only after a
// call.
void THtmlTokenizer::StartSymbols(TIncludeType onInclude) {
    OnInclude = std::move(onInclude);
    NoCommentMode = false;
    CurrentSymbol = symEof;
    TagStartPos = 0;
    HeadingLevel = 0;
    TagAttributes.ClearAll();
    SharedToken.Reset();
}

int THtmlTokenizer::TopCodePage() {
    return PropStack().Count() > 0 ? PropStack().TopItem()->CodePage : CP_ACP;
}

// ---- characters, comments and include directives

char THtmlTokenizer::SkipMarkupFrom() {
    for (;;) {
        ReadRawChar(); // the "!"
        // While this is set, an exception at the end of input is known to come from an unclosed
        // comment or declaration; ReadTextRun asks for it through InComment. SkipComment and
        // SkipDeclaration clear it at the closing ">".
        inComment_ = true;
        ReadRawChar();
        if (InputChar() == '-' && PeekInputByte() == '-') {
            ReadRawChar();
            ReadRawChar();
            // Without an include handler a directive is skipped like an ordinary comment.
            if (OnInclude && InputChar() == '#')
                ExpandIncludeCommand();
            else
                SkipComment();
        } else {
            SkipDeclaration();
        }
        ReadRawChar();
        // Goes round again when another "<!" follows at once, so "<!-- a --><!-- b -->x" is passed
        // in one call that returns "x". NoCommentMode ends the loop and leaves the "<" to the
        // caller.
        if (InputChar() != '<' || NoCommentMode || PeekInputByte() != '!') return InputChar();
    }
}

void THtmlTokenizer::SkipSpaces() {
    while (InputChar() == ' ' || InputChar() == '\t' || InputChar() == '\r') ReadChar();
}

void THtmlTokenizer::SkipSpacesRaw() {
    while (InputChar() == ' ' || InputChar() == '\t' || InputChar() == '\r') ReadRawChar();
}

// Every loop tests the character it stands on before it reads on, so a dash
// just reached ("x -- -->") still counts. The end of input raises inside a
// comment.
void THtmlTokenizer::SkipComment() {
    for (;;) {
        while (InputChar() != '-') ReadRawChar();
        ReadRawChar();
        // A single dash does not close the comment; the search starts again from the character
        // after it.
        if (InputChar() != '-') continue;
        while (InputChar() == '-') ReadRawChar();
        while (InputChar() == ' ' || InputChar() == '\r') ReadRawChar();
        // Accepts "--!>" as an end too. If no ">" follows the dashes, as in "a -- b", the comment
        // goes on.
        if (InputChar() == '!') ReadRawChar();
        if (InputChar() == '>') break;
    }
    inComment_ = false;
}

void THtmlTokenizer::SkipDeclaration() {
    while (InputChar() != '>') ReadRawChar();
    inComment_ = false;
}

void THtmlTokenizer::ExpandIncludeCommand() {
    ReadRawChar(); // past "#"
    std::string command;
    while (IsIncludeNameChar(InputChar())) {
        command += InputChar();
        ReadRawChar();
    }
    TStringList params;
    std::string name, value;
    while (ReadIncludeParam(name, value)) params.Add(name + "=" + value);
    // The rest of the directive is consumed before the limits are checked, so a refused directive
    // vanishes like a comment and none of it turns into text.
    SkipComment();
    // Text that includes itself would never end; a handler that answers
    // with several directives each time would grow without end.
    if (IncludeDepth() >= MaxIncludeDepth || !IncludeBudgetLeft()) return;
    std::string text;
    OnInclude(command, params, text);
    InsertIncludeText(std::move(text));
}

// Returns false at the first character that cannot start a name, normally the closing dashes,
// which ends the parameter list. A name without "=" still counts as a parameter, with an empty
// value.
bool THtmlTokenizer::ReadIncludeParam(std::string& name, std::string& value) {
    name.clear();
    value.clear();
    SkipSpacesRaw();
    if (!IsLetter(InputChar())) return false;
    while (IsIncludeNameChar(InputChar())) {
        name += InputChar();
        ReadRawChar();
    }
    SkipSpacesRaw();
    if (InputChar() != '=') return true;
    ReadRawChar();
    SkipSpacesRaw();
    if (ReadIncludeQuotedValue(value)) return true;
    // A bare value ends where the directive's "--" begins; single dashes
    // belong to it (file=my-page.html).
    for (;;) {
        const char c = InputChar();
        if (c == 0 || c == '\t' || c == '\r' || c == ' ' || c == '>') break;
        if (c == '-' && PeekInputByte() == '-') break;
        value += c;
        ReadRawChar();
    }
    return true;
}

bool THtmlTokenizer::ReadIncludeQuotedValue(std::string& value) {
    const char quote = InputChar();
    if (quote != '"' && quote != '\'') return false;
    ReadRawChar();
    while (InputChar() != quote && InputChar() != 0) {
        if (InputChar() == '\r') {
            value += ' ';
            ReadRawChar();
        } else if (InputChar() == '&') {
            std::string s;
            // Decoded with raw set, so that the whole directive is read by the raw reader, like
            // the characters around it.
            DecodeEntity(CP_ACP, s, true);
            value += s;
        } else {
            value += InputChar();
            ReadRawChar();
        }
    }
    if (InputChar() == quote) ReadRawChar();
    return true;
}

// ---- character references

void THtmlTokenizer::DecodeEntityToToken(TokenObj& token, int codePage) {
    TCharCollection bytes;
    // Tab becomes a space and other codes below 32 become "?". Values that are plain bytes of the
    // page are gathered in bytes, and the rest go to the token as UTF-16. Every unit gets the
    // source position of the "&".
    auto emit = [&](uint32_t value, bool named, int32_t pos) {
        if (value == 9) {
            bytes.AddChar(' ', pos);
        } else if (value < 32) {
            bytes.AddChar('?', pos);
        } else if (named || value >= 256 || (value >= 128 && IsWidePage(codePage))) {
            // The gathered bytes must go out before the wide character, or the text would change
            // its order.
            token.AddCollection(bytes, codePage);
            bytes.Reset();
            for (char16_t unit : Utf16Of(value)) token.AddWideChar(unit, pos);
        } else {
            bytes.AddChar(static_cast<char>(value), pos);
        }
    };
    auto readDigits = [&](bool hex) {
        uint32_t value = 0;
        for (int d;
             (d = hex ? DigitValue(InputChar()) : (IsDigit(InputChar()) ? InputChar() - '0' : -1)) >= 0;) {
            // Past the last code point the value stops growing.
            if (value <= kMaxCodePoint) value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            // One past the last code point marks "too large", which Utf16Of turns into U+FFFD. The
            // largest product, 0x10FFFF times 16 plus 15, still fits 32 bits.
            if (value > kMaxCodePoint) value = kMaxCodePoint + 1;
            ReadChar();
        }
        return value;
    };
    // Takes adjacent references in one call, so "&lt;&gt;" is decoded without going back to
    // ReadTextRun.
    while (InputChar() == '&') {
        const int32_t p = SourcePos();
        ReadChar();
        if (InputChar() == '#') {
            ReadChar();
            if (InputUpper() == 'X') {
                const char x = InputChar();
                const int32_t xPos = SourcePos();
                ReadChar();
                if (IsHexDigit(InputChar())) {
                    emit(readDigits(true), false, p);
                    if (InputChar() == ';') ReadChar();
                } else {
                    bytes.AddChar('&', p);
                    bytes.AddChar(x, xPos);
                }
            } else if (IsDigit(InputChar())) {
                emit(readDigits(false), false, p);
                if (InputChar() == ';') ReadChar();
            } else {
                bytes.AddChar('&', p);
            }
        } else {
            char name[MaxEntityNameLength];
            int32_t namePos[MaxEntityNameLength];
            int length = 0;
            // The name is kept with a position for each character, because an unknown one goes
            // back into the text as it was written. The length limit keeps both arrays within
            // bounds.
            while (length < MaxEntityNameLength && IsAlnum(InputChar())) {
                name[length] = InputChar();
                namePos[length++] = SourcePos();
                ReadChar();
            }
            uint16_t code = 0;
            if (FindEntity(std::string_view(name, static_cast<std::size_t>(length)), code)) {
                emit(code, true, p);
                if (InputChar() == ';') ReadChar();
            } else {
                bytes.AddChar('&', p);
                for (int i = 0; i < length; ++i) bytes.AddChar(name[i], namePos[i]);
            }
        }
    }
    token.AddCollection(bytes, codePage);
}

void THtmlTokenizer::DecodeEntityToString(int codePage, std::string& s) { DecodeEntity(codePage, s, false); }

// Assigns s rather than appending to it, and handles one reference, unlike DecodeEntityToToken.
// The raw flag goes to every Advance: include values pass true, attribute values false.
void THtmlTokenizer::DecodeEntity(int codePage, std::string& s, bool raw) {
    std::string literal = "&";
    Advance(raw);
    if (InputChar() == '#') {
        literal += '#';
        Advance(raw);
        bool hex = false;
        if (InputUpper() == 'X') {
            literal += InputChar();
            Advance(raw);
            hex = true;
        }
        // Without a digit this is no reference: the characters read so far are given back as text,
        // and the current one is left for the caller.
        if (!(hex ? IsHexDigit(InputChar()) : IsDigit(InputChar()))) {
            s = literal;
            return;
        }
        uint32_t value = 0;
        for (int d; (d = DigitValue(InputChar())) >= 0 && (hex || d < 10);) {
            if (value <= kMaxCodePoint) value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            if (value > kMaxCodePoint) value = kMaxCodePoint + 1;
            Advance(raw);
        }
        if (InputChar() == ';') Advance(raw);
        s = CodePointBytes(value, false, codePage);
        return;
    }
    std::string name;
    while (static_cast<int>(name.size()) < MaxEntityNameLength && IsAlnum(InputChar())) {
        name += InputChar();
        Advance(raw);
    }
    literal += name;
    uint16_t code = 0;
    // Names with codes above 255 need the ";" here, so a query string such as "?a=1&alpha=2" keeps
    // its "&alpha" (945), while a code like 169 is accepted without it.
    if (!FindEntity(name, code) || (InputChar() != ';' && code > 255)) {
        s = literal;
        return;
    }
    s = CodePointBytes(code, true, codePage);
    if (InputChar() == ';') Advance(raw);
}

// ---- tags and attributes

bool THtmlTokenizer::ReadTag() {
    if (InputUpper() != '<') return false;
    TagStartPos = SourcePos();
    ReadChar();
    bool endTag = false;
    if (InputChar() == '/') {
        endTag = true;
        ReadChar();
    } else if (InputChar() != '?' && !IsUpperLetter(InputUpper())) {
        // A "<" that starts no tag, as in "a < b", becomes a text symbol of its own, and the
        // character after it is left for the next symbol.
        CurrentSymbol = symText;
        SharedToken.AddWideChar(u'<', TagStartPos);
        return true;
    }
    CurrentSymbol = symUnknownTag;
    std::string name;
    for (;;) {
        const char c = InputUpper();
        if (!(c == '/' || IsDigit(c) || IsUpperLetter(c))) break;
        // The digit of H1 to H6 is the heading level, read below.
        if (name == "H" && c >= '1' && c <= '6') break;
        // Characters past the limit are read but not stored, so an overlong name cannot spill into
        // the attributes.
        if (static_cast<int>(name.size()) < MaxTagNameLength) name += c;
        ReadChar();
    }
    Symb startSym = symUnknownTag, endSym = symUnknownTag;
    bool hasEnd = false;
    // Names not in the table, and end tags of tags without an end symbol, keep the symUnknownTag
    // set above.
    if (LookupTagName(name, startSym, endSym, hasEnd)) {
        if (!endTag)
            CurrentSymbol = startSym;
        else if (hasEnd)
            CurrentSymbol = endSym;
    }
    SkipSpaces();
    // Cleared for every tag, so the level of an earlier heading does not linger. "<h3>" stops the
    // name at "H" and gives level 3; "<h7>" is read as the name "H7" and is unknown.
    HeadingLevel = 0;
    if ((CurrentSymbol == symH || CurrentSymbol == symEndH) && InputChar() >= '1' && InputChar() <= '6') {
        HeadingLevel = InputChar() - '0';
        ReadChar();
    }
    TagAttributes.ClearAll();
    Symb sym = symOtherAttribute;
    std::string attrName, value;
    int32_t number = 0;
    // Ends at the first character that cannot start an attribute name; the loop below drops
    // whatever is left before the ">".
    while (ReadAttribute(sym, attrName, value, number))
        TagAttributes.Add(std::make_unique<TAttribute>(sym, number, attrName, value));
    while (InputChar() != '>' && InputChar() != 0) ReadChar();
    // The SCRIPT and STYLE readers begin at the ">".
    if (InputChar() == '>' && !(!endTag && (CurrentSymbol == symScript || CurrentSymbol == symStyle)))
        ReadChar();
    return true;
}

bool THtmlTokenizer::ReadAttribute(Symb& sym, std::string& name, std::string& value, int32_t& number) {
    sym = symOtherAttribute;
    SkipSpaces();
    name.clear();
    if (!ReadAttributeName(name)) return false;
    LookupAttributeName(name, sym);
    SkipSpaces();
    value.clear();
    // BORDER without a value counts as 1, as in "<TABLE BORDER>"; other attributes without a value
    // give 0.
    number = sym == symBorder ? 1 : 0;
    if (InputChar() == '=') {
        ReadChar();
        SkipSpaces();
        // Tried in this order because the first two refuse by the first character alone and
        // consume nothing then, while ReadBareValue accepts whatever is left and does not set
        // number.
        if (!ReadQuotedValue(value, number) && !ReadNumericValue(value, number)) ReadBareValue(value);
    }
    // IDs are recorded outside the counting pass only, with the source position reached after the
    // value.
    if (sym == symId && !value.empty() && !CountingPass() && Document())
        Document()->AddIDCharPosition(value, SourcePos());
    return true;
}

bool THtmlTokenizer::ReadAttributeName(std::string& name) {
    if (!IsUpperLetter(InputUpper())) return false;
    // The dash is allowed after the first letter for names such as HTTP-EQUIV. Names are stored in
    // upper case, as LookupAttributeName requires.
    while (IsUpperLetter(InputUpper()) || IsDigit(InputUpper()) || InputUpper() == '-') {
        name += InputUpper();
        ReadChar();
    }
    return true;
}

bool THtmlTokenizer::ReadQuotedValue(std::string& value, int32_t& number) {
    const char quote = InputChar();
    if (quote != '"' && quote != '\'') return false;
    const int codePage = TopCodePage();
    ReadChar();
    while (InputChar() != quote && InputChar() != 0) {
        if (InputChar() == '\r') {
            // Line breaks inside a quoted value are dropped, so a long address split over two
            // lines is joined again.
            ReadChar();
        } else if (InputChar() == '&') {
            std::string s;
            DecodeEntityToString(codePage, s);
            value += s;
        } else {
            value += InputChar();
            // The plain bytes after it in one go.
            const std::string_view plain = PlainValueBytesAhead(quote);
            if (!plain.empty()) {
                value.append(plain);
                TakePlainBytes(plain.size());
            }
            // Needed with or without plain bytes: the loop still stands on a character already
            // added to value.
            ReadChar();
        }
    }
    if (InputChar() == quote) ReadChar();
    // Trimming and removing the percent sign affect only the number: " 50% " gives 50, while value
    // keeps the text as written.
    std::string trimmed = Trim(value);
    const std::size_t percent = trimmed.find('%');
    if (percent != std::string::npos && percent + 1 == trimmed.size()) trimmed.pop_back();
    const char first = trimmed.empty() ? 0 : trimmed[0];
    number = first == '+' || first == '-' || first == '.' || IsDigit(first) ? LeadingNumber(trimmed) : 0;
    return true;
}

bool THtmlTokenizer::ReadNumericValue(std::string& value, int32_t& number) {
    const char first = InputChar();
    if (!(first == '+' || first == '-' || IsDigit(first))) return false;
    const int codePage = TopCodePage();
    if (first == '+' || first == '-') {
        value += first;
        ReadChar();
    }
    for (;;) {
        const char c = InputChar();
        // Letters do not end the value, so "12px" is kept whole in value and LeadingNumber takes
        // 12 from it.
        if (c == 0 || c == '\t' || c == '\r' || c == ' ' || c == '%' || c == '>') break;
        if (c == '&') {
            std::string s;
            DecodeEntityToString(codePage, s);
            value += s;
        } else {
            value += c;
            ReadChar();
        }
    }
    SkipSpaces();
    number = LeadingNumber(value);
    // Spaces before the percent sign were skipped above, so "50 %" is stored as "50%" with the
    // number 50.
    if (InputChar() == '%') {
        value += '%';
        ReadChar();
    }
    return true;
}

// Ends only at white space, ">" or the end of input, so slashes, quotes and "=" inside an unquoted
// address stay part of it.
void THtmlTokenizer::ReadBareValue(std::string& value) {
    const int codePage = TopCodePage();
    for (;;) {
        const char c = InputChar();
        if (c == 0 || c == '\t' || c == '\r' || c == ' ' || c == '>') break;
        if (c == '&') {
            std::string s;
            DecodeEntityToString(codePage, s);
            value += s;
        } else {
            value += c;
            ReadChar();
        }
    }
}

// ---- text and symbols

bool THtmlTokenizer::ReadTextRun() {
    if (EndsTextRun(InputChar())) return false;
    CurrentSymbol = symText;
    const int codePage = TopCodePage();
    TCharCollection& bytes = runBytes_;
    bytes.Clear();
    // A long run comes as several text symbols, cut where a character ends
    // (or after white space, before the next word), so that no buffer grows
    // with the run.
    auto count = [&] { return int64_t{bytes.CharCount()} + SharedToken.Count(); };
    auto full = [&] { return count() >= MaxTextSymbolChars; };
    const bool doubleByte = IsDoubleByteCodePage(codePage);
    bool pairOpen = false; // the last byte leads a pair: the next is its trail
    try {
        while (!EndsTextRun(InputChar())) {
            char c = InputChar();
            if (c == '&') {
                // Flushed first because the decoder writes straight into the token; otherwise the
                // earlier text would land after the reference.
                SharedToken.AddCollection(bytes, codePage);
                bytes.Clear();
                DecodeEntityToToken(SharedToken, codePage);
                pairOpen = false;
            } else if (IsWhite(c)) {
                // A whole stretch of white space becomes one space at the position of its first
                // character.
                bytes.AddChar(' ', SourcePos());
                do ReadChar();
                while (IsWhite(InputChar()));
                pairOpen = false;
                // A cut is made only if more text follows; when the run ends here anyway, the loop
                // condition stops it.
                if (full() && !EndsTextRun(InputChar())) break;
            } else {
                bytes.AddChar(c, SourcePos());
                // The plain bytes after it in one go, as long as the run
                // cannot become full among them (single-byte pages: no pair
                // to track).
                if (!doubleByte && count() < MaxTextSymbolChars - 1) {
                    const std::string_view plain =
                        PlainBytesAhead(static_cast<std::size_t>(MaxTextSymbolChars - 1 - count()));
                    if (!plain.empty()) {
                        // The current character has been added already, so the plain bytes start
                        // one position after it.
                        bytes.AddBytes(plain, SourcePos() + 1);
                        TakePlainBytes(plain.size());
                        // The cut test below must see the last byte added, not the one that began
                        // the stretch.
                        c = plain.back();
                    }
                }
                ReadChar();
                // A byte after an open lead is its trail, even if its value could also be a lead:
                // on page 932, the bytes 81 81 open a pair and close it.
                pairOpen = doubleByte && !pairOpen && IsDBCSLeadByteEx(codePage, static_cast<uint8_t>(c));
                if (full() && EndsCharacter(c, InputChar(), codePage, pairOpen)) break;
            }
        }
    } catch (const EParseError&) {
        // The text read before the open comment belongs to the document.
        if (!InComment()) throw;
        // The text is returned as a normal symbol, and the next NextSymbol raises the error.
        openCommentPending_ = true;
    }
    SharedToken.AddCollection(bytes, codePage);
    bytes.Clear();
    return true;
}

// Raises a postponed open comment before it looks at the input, so the caller has already received
// the text in front of it.
void THtmlTokenizer::NextSymbol() {
    SharedToken.Reset();
    if (openCommentPending_) {
        openCommentPending_ = false;
        throw EParseError("Open Comment at End of HTML File");
    }
    if (InputChar() == 0) {
        CurrentSymbol = symEof;
        return;
    }
    // ReadTag takes what begins with "<" and ReadTextRun takes ordinary text, so only a control
    // byte from 1 to 8 is refused by both and ends in the error below.
    if (ReadTag() || ReadTextRun()) return;
    throw EParseError("Not an HTML or Text document");
}

} // namespace orvane
