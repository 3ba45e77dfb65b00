// The tokenizer: the character input turned into symbols for the reader's
// handlers. Each NextSymbol reads one token: the end of input, one tag
// (start or end, its attributes in TagAttributes), or one text run (white
// space collapsed, character references decoded, in SharedToken with source
// positions). Comments and declarations are skipped below the symbol level;
// include directives (<!--#command name=value ...-->) are expanded there
// through OnInclude, whose text is read next as if it stood in the document.
//
// All of this is the reader's state for one reading. The reader core
// (entry points, the two passes, the element handlers) is not built yet; it
// is to drive the tokenizer like this:
//   TReadingClaim claim;                 // first of all: refuses re-entry
//   (property stack emptied, root pushed)
//   tokenizer.BeginReading(source, document, nullptr);
//   tokenizer.SetCountingPass(true); ReadChar(); NextSymbol() to symEof;
//   tokenizer.RestartInput(); tokenizer.SetCountingPass(false);
//   tokenizer.OnInclude = the viewer's handler;
//   ReadChar(); NextSymbol(); ... handlers ...
//   (the claim going ends the reading: input, include text and attributes
//   released)
// The text of a STYLE element is read with ReadRawChar, starting at the
// current character (the ">" of its tag, which ReadTag leaves unread for
// STYLE and SCRIPT).
#pragma once

#include <cstdint>
#include <string>

#include "core/attributes.h"
#include "core/symbols.h"
#include "core/text_buffers.h"
#include "platform/base/exceptions.h"
#include "reader/reader_document.h"
#include "reader/reader_input.h"
#include "reader/tag_tables.h"

namespace orvane {

// A reading was started while another one was running (a host event that
// loads a document from inside a load).
class EReaderBusy : public Exception {
public:
    EReaderBusy() : Exception("A document is already being read") {}
};

class THtmlTokenizer : public TReaderInput {
public:
    static constexpr int MaxTagNameLength = 255;
    static constexpr int MaxEntityNameLength = 11;
    // A text run longer than this many bytes comes as several text symbols
    // in a row, each cut at the first character end past the count (never
    // in white space).
    static constexpr int MaxTextSymbolChars = 1 << 16;

    // One reading at a time: Claim raises EReaderBusy while a claim is held.
    void Claim();
    // Ends the reading: input, include text, attributes and the token are
    // released, and the claim with them.
    void Release();
    bool Claimed() const { return claimed_; }

    // Prepares one reading (the root property set must be on the stack).
    void BeginReading(std::string source, TReaderDocument* document, TIncludeType onInclude);
    // BeginReading without a copy of source, which stays alive and unchanged
    // until the reading ends.
    void BeginReadingView(std::string_view source, TReaderDocument* document, TIncludeType onInclude);

    // Reads the next token into CurrentSymbol (and SharedToken, TagAttributes,
    // TagStartPos, HeadingLevel as the token needs). Raises EParseError "Not
    // an HTML or Text document" at a control character 1 to 8.
    void NextSymbol();
    // The next character with comments, declarations and include directives
    // removed (unless NoCommentMode).
    char ReadChar() {
        const char c = ReadRawChar();
        if (c != '<' || NoCommentMode || PeekInputByte() != '!') return c;
        return SkipMarkupFrom();
    }
    // Reads on while the character is a space or a CR.
    void SkipSpaces();

    // Character references at the current "&". Into a token, for text (one
    // or more consecutive references); into bytes of codePage, for attribute
    // values (one reference, or its literal text when it cannot be decoded).
    void DecodeEntityToToken(TokenObj& token, int codePage);
    void DecodeEntityToString(int codePage, std::string& s);

    // The tokenizer's steps, for handlers that read on their own.
    bool ReadTag();
    bool ReadTextRun();
    bool ReadAttribute(Symb& sym, std::string& name, std::string& value, int32_t& number);
    bool ReadAttributeName(std::string& name);
    bool ReadQuotedValue(std::string& value, int32_t& number);
    bool ReadNumericValue(std::string& value, int32_t& number);
    void ReadBareValue(std::string& value);
    void SkipComment();
    void SkipDeclaration();
    void ExpandIncludeCommand();
    bool ReadIncludeParam(std::string& name, std::string& value);
    bool ReadIncludeQuotedValue(std::string& value);

    Symb CurrentSymbol = symEof;
    TokenObj SharedToken;
    TAttributeList TagAttributes;
    // The source position of the "<" of the last tag.
    int32_t TagStartPos = 0;
    // 1 to 6 after H or /H, else 0.
    int HeadingLevel = 0;
    // "<!" is text (plain-text documents, script content).
    bool NoCommentMode = false;
    // Set for the building pass only.
    TIncludeType OnInclude;

private:
    // The code page of the top property set.
    static int TopCodePage();
    // ReadChar at a "<!": skips comments, declarations and include
    // directives up to the next character that is none of them.
    char SkipMarkupFrom();
    void Advance(bool raw) { raw ? (void)ReadRawChar() : (void)ReadChar(); }
    void SkipSpacesRaw();
    void DecodeEntity(int codePage, std::string& s, bool raw);
    // The symbol state of a new reading.
    void StartSymbols(TIncludeType onInclude);

    bool claimed_ = false;
    // The bytes of the text run being read (kept across runs, so a run
    // needs no allocation of its own).
    TCharCollection runBytes_;
    // A text run ended by a comment left open at the end of input: the run
    // is given as a symbol and the open comment raises at the next symbol.
    bool openCommentPending_ = false;
};

// The reader's one tokenizer (created at first use).
THtmlTokenizer& ReaderTokenizer();

// Holds the reader for one reading: raises EReaderBusy when the tokenizer is
// already claimed, and ends the reading (Release) when it goes.
class TReadingClaim {
public:
    explicit TReadingClaim(THtmlTokenizer& tokenizer = ReaderTokenizer());
    ~TReadingClaim();
    TReadingClaim(const TReadingClaim&) = delete;
    TReadingClaim& operator=(const TReadingClaim&) = delete;

private:
    THtmlTokenizer& tokenizer_;
};

// The leading decimal number of a text (sign, digits, fraction, exponent)
// rounded half to even and clamped to 32 bits; 0 when it begins with none.
int32_t LeadingNumber(std::string_view text);

} // namespace orvane
