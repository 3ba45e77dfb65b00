// The reader's character input: the document text (prepared once: cut at
// its first NUL, UTF-8 signature removed, ISO-2022-JP converted to
// Shift-JIS), text inserted by include directives on top of it, line ends
// folded to one CR, TAB read as a space, an upper-case copy of every
// character, source positions and reading progress.
//
// Source positions stay byte offsets into the file's text: a removed
// signature still counts, bytes of inserted text carry the position of the
// last document byte, and the Japanese conversions keep a map back to the
// offsets of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/strings.h"
#include "reader/source_decoding.h"

namespace orvane {

class TReaderDocument;

class TReaderInput {
public:
    // Include text inserted into include text is nested one level deeper; a
    // directive found this deep is dropped like a comment.
    static constexpr int MaxIncludeDepth = 16;
    // All the text inserted during one reading stays below this many bytes:
    // a handler may answer every directive with several directives, which
    // nesting alone bounds only exponentially. Text that does not fit is
    // dropped whole, and so is every directive after it.
    static constexpr std::size_t MaxIncludedBytes = std::size_t{16} << 20;
    // Reading progress is reported at every this many bytes of the text.
    static constexpr std::size_t ProgressStep = 4096;

    // Prepares source as the document text and resets the input to its
    // first byte. A UTF-8 signature switches the root property set (entry 0
    // of the property stack) to UTF-8, an ISO-2022-JP text gives it the
    // Shift-JIS charset. document (may be null) receives progress reports.
    // Raises EOutOfResources for a text whose positions would not fit 32 bits.
    void SetDocumentText(std::string source, TReaderDocument* document);
    // The same without a copy: the text is read where it stands (unless a
    // Japanese conversion rewrites it), so source must stay alive and
    // unchanged until the reading ends (ReleaseInput or the next text).
    void SetDocumentTextView(std::string_view source, TReaderDocument* document);
    // Back to the first byte of the prepared text for another pass: no
    // include text, no line end pending, not inside a comment.
    void RestartInput();
    // Releases the document and include texts and forgets the document.
    void ReleaseInput();

    // The next byte of the current input (include text first), 0 at the end
    // of all input.
    char ReadSourceChar() {
        // Most bytes come straight from the document.
        if (includes_.empty() && readPos_ < text_.size() && nextBreak_ >= breaks_.size() &&
            (readPos_ + 1) % ProgressStep != 0) {
            ++sourcePos_;
            lastFromDocument_ = true;
            return text_[readPos_++];
        }
        return ReadSourceCharSlow();
    }
    // The next character with line ends folded: every CR, LF, CR LF or LF CR
    // is one CR, a TAB is a space. Sets InputChar and InputUpper. Raises
    // EParseError "Open Comment at End of HTML File" at the end of the input
    // inside a comment.
    char ReadRawChar() {
        const char c = ReadSourceChar();
        // Bytes above CR need no folding.
        if (static_cast<uint8_t>(c) <= '\r') return FoldRawChar(c);
        lastLineEnd_ = TLineEnd::None;
        inputChar_ = c;
        inputUpper_ = UpperChar(c);
        return c;
    }
    // The next byte without reading it (0 at the end).
    char PeekInputByte() const;

    // For runs of text read in bulk: the bytes after the current character,
    // at most limit of them, that ReadRawChar would give unchanged and one
    // by one from the document itself (none of CR, LF, TAB, space, "<",
    // "&", 0 to 8; no inserted text, no break of a converted text, no
    // progress report on the way). TakePlainBytes(n) then reads n of them,
    // as n calls of ReadRawChar would.
    std::string_view PlainBytesAhead(std::size_t limit) const;
    // The same for a quoted attribute value: spaces are taken too, and the
    // bytes end at the quote.
    std::string_view PlainValueBytesAhead(char quote) const;
    void TakePlainBytes(std::size_t n);

    // Reading continues with text in front of the unread rest of the input;
    // it is cut at its first NUL. Nothing happens for an empty text, nor for
    // one that the reading's budget of inserted bytes cannot hold (false).
    bool InsertIncludeText(std::string text);
    // Whether inserted text may still come in this reading.
    bool IncludeBudgetLeft() const { return includeBudget_ > 0; }
    // How many inserted texts the input is inside.
    int IncludeDepth() const { return static_cast<int>(includes_.size()); }

    // The charset of a charset name (META, FONT CHARSET). For EUC-JP the
    // unread rest of the document is converted to Shift-JIS (once per
    // document) and the answer is the Shift-JIS charset. False when the name
    // names no charset (charset unchanged).
    bool CharsetFromName(std::string_view name, uint8_t& charset);

    // The source position of the last document byte read (-1 before the
    // first, 2 before the first after a removed UTF-8 signature).
    int32_t SourcePos() const { return sourcePos_; }
    char InputChar() const { return inputChar_; }
    char InputUpper() const { return inputUpper_; }
    bool InComment() const { return inComment_; }
    bool CountingPass() const { return countingPass_; }
    void SetCountingPass(bool value) { countingPass_ = value; }
    bool TextConvertedToSjis() const { return textConvertedToSjis_; }
    TReaderDocument* Document() const { return document_; }
    // The prepared text and its read position (for tests and dumps).
    std::string_view DocumentText() const { return text_; }
    std::size_t ReadPosition() const { return readPos_; }

protected:
    bool inComment_ = false;

private:
    enum class TLineEnd { None, AfterCr, AfterLf };
    struct TIncludeFrame {
        std::string Text;
        std::size_t Pos = 0;
    };

    char ReadSourceCharSlow();
    // The first stretch of bytes ahead that plain accepts and that is not
    // stop, under the conditions of PlainBytesAhead.
    std::string_view BytesAhead(const std::array<bool, 256>& plain, char stop, std::size_t limit) const;
    // ReadRawChar for a byte from 0 to CR.
    char FoldRawChar(char c);
    void PrepareText(std::string_view source, TReaderDocument* document);
    void ReportProgress();
    void ConvertRestFromEucJp();

    // The prepared text: a view of the caller's source, or of held_ (a text
    // handed over, or one that a Japanese conversion rewrote).
    std::string_view text_;
    std::string held_;
    std::size_t readPos_ = 0;
    // Where converted text stops following the file byte for byte; the next
    // one to reach is nextBreak_.
    TOffsetBreaks breaks_;
    std::size_t nextBreak_ = 0;
    int32_t startSourcePos_ = -1;
    int32_t sourcePos_ = -1;
    // Inserted texts, innermost last. A used-up text stays until the next
    // read, so a directive at its very end still counts as nested in it.
    std::vector<TIncludeFrame> includes_;
    bool lastFromDocument_ = false;
    char inputChar_ = 0;
    char inputUpper_ = 0;
    TLineEnd lastLineEnd_ = TLineEnd::None;
    bool countingPass_ = false;
    std::size_t includeBudget_ = MaxIncludedBytes;
    bool textConvertedToSjis_ = false;
    TReaderDocument* document_ = nullptr;
};

} // namespace orvane
