/*
 * Serves a document's text to the reader character by character while tracking where it came from
 * in the file. PrepareText settles the text, the break list and the starting position once. After
 * that readPos_, nextBreak_ and sourcePos_ have to move together, whether a byte goes through
 * ReadSourceChar or a run goes through PlainBytesAhead and TakePlainBytes. Inserted texts lie on a
 * stack that is used up before the document goes on. A charset name met on the way can still have
 * the unread rest rewritten, which replaces text_ and breaks_ under the running position.
 */
#include "reader/reader_input.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/property_stack.h"
#include "platform/base/exceptions.h"
#include "reader/reader_document.h"

namespace orvane {

namespace {

// Null while the property stack is empty, so a text can be prepared without any property set; the
// charset switch is then skipped.
TProperties* RootProperties() { return PropStack().Count() > 0 ? PropStack().ItemAt(0) : nullptr; }

} // namespace

void TReaderInput::SetDocumentText(std::string source, TReaderDocument* document) {
    held_ = std::move(source);
    PrepareText(held_, document);
}

void TReaderInput::SetDocumentTextView(std::string_view source, TReaderDocument* document) {
    // Frees the text held so far, so source must not be a view of it.
    std::string().swap(held_);
    PrepareText(source, document);
}

void TReaderInput::PrepareText(std::string_view source, TReaderDocument* document) {
    // The cut comes first, so bytes behind the NUL count neither for the size limit nor in the
    // search for a signature or an escape.
    const std::size_t nul = source.find('\0');
    if (nul != std::string_view::npos) source = source.substr(0, nul);
    // Positions are 32-bit offsets.
    if (source.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw EOutOfResources("Document too large");
    breaks_.clear();
    startSourcePos_ = -1;
    textConvertedToSjis_ = false;
    if (source.size() > 3 && source.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        if (TProperties* root = RootProperties()) root->SetUtf8();
        source.remove_prefix(3);
        // The first read adds 1 and gives 3, the file offset of the byte after the signature.
        startSourcePos_ = 2;
    } else if (HasIso2022JpEscape(source)) {
        // The result goes into a local string first, because source may be a view of held_, which
        // must stay intact until the conversion is done.
        std::string converted = Iso2022JpToShiftJis(source, &breaks_);
        held_ = std::move(converted);
        source = held_;
        textConvertedToSjis_ = true;
        if (TProperties* root = RootProperties()) root->SetCharsetAndCodePage(kShiftJisCharset);
    }
    text_ = source;
    document_ = document;
    // RestartInput leaves the budget alone, so several passes over one prepared text draw on the
    // same amount.
    includeBudget_ = MaxIncludedBytes;
    countingPass_ = false;
    RestartInput();
}

void TReaderInput::RestartInput() {
    readPos_ = 0;
    nextBreak_ = 0;
    sourcePos_ = startSourcePos_;
    includes_.clear();
    lastFromDocument_ = false;
    inputChar_ = 0;
    inputUpper_ = 0;
    lastLineEnd_ = TLineEnd::None;
    inComment_ = false;
}

void TReaderInput::ReleaseInput() {
    text_ = {};
    std::string().swap(held_);
    TOffsetBreaks().swap(breaks_);
    std::vector<TIncludeFrame>().swap(includes_);
    startSourcePos_ = -1;
    // Has to follow the reset of startSourcePos_, from which it takes sourcePos_.
    RestartInput();
    document_ = nullptr;
    countingPass_ = false;
    textConvertedToSjis_ = false;
}

char TReaderInput::ReadSourceCharSlow() {
    while (!includes_.empty()) {
        TIncludeFrame& frame = includes_.back();
        if (frame.Pos < frame.Text.size()) {
            lastFromDocument_ = false;
            return frame.Text[frame.Pos++];
        }
        includes_.pop_back();
    }
    // At the end sourcePos_ keeps the offset of the last document byte, and further calls go on
    // returning 0.
    if (readPos_ >= text_.size()) {
        lastFromDocument_ = false;
        return 0;
    }
    const std::size_t index = readPos_++;
    // At a break the position jumps to the recorded offset instead of moving on by one.
    // ReadSourceChar leaves its short path as long as breaks remain, so none is passed unnoticed.
    if (nextBreak_ < breaks_.size() && static_cast<std::size_t>(breaks_[nextBreak_].Converted) == index)
        sourcePos_ = breaks_[nextBreak_++].Source;
    else
        ++sourcePos_;
    lastFromDocument_ = true;
    if (readPos_ % ProgressStep == 0) ReportProgress();
    return text_[index];
}

void TReaderInput::ReportProgress() {
    if (countingPass_ || !document_ || text_.empty()) return;
    // 64 bits: the product passes 2^31 for texts from about 28 MB on.
    const int64_t percent = int64_t{document_->ProgressStart()} * static_cast<int64_t>(readPos_) /
                            static_cast<int64_t>(text_.size());
    // With ProgressStart 75, byte 4096 of 8192 gives 75 * 4096 / 8192 = 37, rounded down.
    document_->NotifyProgress(static_cast<int>(percent));
}

char TReaderInput::FoldRawChar(char c) {
    // Skips the second half of a CR LF or LF CR pair and takes the character after it, which may
    // itself be a line end. CR LF LF therefore gives two CRs: the first LF is dropped, the second
    // starts a new line end.
    if ((c == '\n' && lastLineEnd_ == TLineEnd::AfterCr) || (c == '\r' && lastLineEnd_ == TLineEnd::AfterLf))
        c = ReadSourceChar();
    if (c == '\r') {
        lastLineEnd_ = TLineEnd::AfterCr;
    } else if (c == '\n') {
        lastLineEnd_ = TLineEnd::AfterLf;
        c = '\r';
    } else {
        lastLineEnd_ = TLineEnd::None;
        if (c == '\t') c = ' ';
    }
    inputChar_ = c;
    inputUpper_ = UpperChar(c);
    if (c == 0 && inComment_) throw EParseError("Open Comment at End of HTML File");
    return c;
}

// Looks through used-up inserted texts without removing them. The byte is not folded: after the CR
// of a CR LF pair this gives the LF, although ReadRawChar would skip it.
char TReaderInput::PeekInputByte() const {
    for (auto it = includes_.rbegin(); it != includes_.rend(); ++it)
        if (it->Pos < it->Text.size()) return it->Text[it->Pos];
    return readPos_ < text_.size() ? text_[readPos_] : 0;
}

namespace {

// The bytes a text run takes as they stand, and those a quoted value takes.
constexpr std::array<bool, 256> MakePlainBytes(bool space) {
    std::array<bool, 256> plain{};
    for (int b = 9; b < 256; ++b) plain[static_cast<size_t>(b)] = true;
    for (char c : {'\t', '\n', '\r', '<', '&'}) plain[static_cast<uint8_t>(c)] = false;
    plain[static_cast<uint8_t>(' ')] = space;
    return plain;
}
constexpr std::array<bool, 256> kPlainBytes = MakePlainBytes(false);
constexpr std::array<bool, 256> kPlainValueBytes = MakePlainBytes(true);

} // namespace

// The run also ends short of a progress step: at readPos_ 4090 it holds at most 4095 - 4090 = 5
// bytes, and the byte at index 4095 is left to ReadSourceCharSlow, which reports.
std::string_view TReaderInput::BytesAhead(const std::array<bool, 256>& plain, char stop,
                                          std::size_t limit) const {
    if (!includes_.empty() || readPos_ >= text_.size()) return {};
    // Clamping limit to the text size first keeps the sum from overflowing for a huge limit.
    std::size_t end = std::min(text_.size(), readPos_ + std::min(limit, text_.size()));
    // The byte that completes a progress step is read on its own.
    end = std::min(end, readPos_ + (ProgressStep - 1 - readPos_ % ProgressStep));
    // The byte at a break needs its position set by ReadSourceCharSlow, so the run stops before it
    // and is empty when the break is at readPos_.
    if (nextBreak_ < breaks_.size())
        end = std::min(end, std::max(readPos_, static_cast<std::size_t>(breaks_[nextBreak_].Converted)));
    std::size_t at = readPos_;
    while (at < end && plain[static_cast<uint8_t>(text_[at])] && text_[at] != stop) ++at;
    return text_.substr(readPos_, at - readPos_);
}

std::string_view TReaderInput::PlainBytesAhead(std::size_t limit) const {
    return BytesAhead(kPlainBytes, '<', limit);
}

std::string_view TReaderInput::PlainValueBytesAhead(char quote) const {
    return BytesAhead(kPlainValueBytes, quote, text_.size());
}

// n must not exceed the length of the run just returned, with no read in between. The position can
// then simply grow by n, as the run holds no break. For n 0 the current character and a pending
// line end stay as they are.
void TReaderInput::TakePlainBytes(std::size_t n) {
    if (n == 0) return;
    readPos_ += n;
    sourcePos_ += static_cast<int32_t>(n);
    lastFromDocument_ = true;
    lastLineEnd_ = TLineEnd::None;
    inputChar_ = text_[readPos_ - 1];
    inputUpper_ = UpperChar(inputChar_);
}

bool TReaderInput::InsertIncludeText(std::string text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    if (text.empty()) return true;
    // A text that exactly fills the remaining budget is still taken. For a larger one the budget
    // drops to 0, which makes IncludeBudgetLeft false from here on.
    if (text.size() > includeBudget_) {
        includeBudget_ = 0;
        return false;
    }
    includeBudget_ -= text.size();
    includes_.push_back(TIncludeFrame{std::move(text), 0});
    return true;
}

bool TReaderInput::CharsetFromName(std::string_view name, uint8_t& charset) {
    uint8_t found = 0;
    if (!CharsetOfName(name, found)) return false;
    if (found == kEucJpCharset) {
        if (!textConvertedToSjis_) ConvertRestFromEucJp();
        found = kShiftJisCharset;
    }
    charset = found;
    return true;
}

void TReaderInput::ConvertRestFromEucJp() {
    textConvertedToSjis_ = true;
    std::size_t start = readPos_;
    // The file offset of the next unread byte: that of a break lying exactly there, otherwise one
    // past the last byte read.
    int32_t startSource =
        nextBreak_ < breaks_.size() && static_cast<std::size_t>(breaks_[nextBreak_].Converted) == readPos_
            ? breaks_[nextBreak_].Source
            : sourcePos_ + 1;
    // The current character was read before the conversion; when it is the
    // first byte of an EUC character it is converted along with the rest,
    // or the first character after the META tag would come out broken.
    const bool redoCurrent = lastFromDocument_ && readPos_ > 0 && static_cast<uint8_t>(inputChar_) >= 0x80 &&
                             text_[readPos_ - 1] == inputChar_;
    if (redoCurrent) {
        start = readPos_ - 1;
        startSource = sourcePos_;
    }
    const int32_t start32 = static_cast<int32_t>(start);
    breaks_.erase(std::lower_bound(breaks_.begin(), breaks_.end(), start32,
                                   [](const TOffsetBreak& b, int32_t v) { return b.Converted < v; }),
                  breaks_.end());
    // Ties the start of the converted part to its file offset; EucToShiftJis adds its own breaks
    // after it, shifted by the same two bases.
    breaks_.push_back(TOffsetBreak{start32, startSource});
    std::string converted = EucToShiftJis(text_.substr(start), &breaks_, start32, startSource);
    // The read part is kept as it was (text_ may view held_ itself).
    std::string whole;
    whole.reserve(start + converted.size());
    whole.append(text_.substr(0, start));
    whole += converted;
    held_ = std::move(whole);
    text_ = held_;
    // Finds the first break not yet passed. When the current character was converted again, the
    // break at start lies before readPos_ and is left out, since sourcePos_ already has its value.
    nextBreak_ = static_cast<std::size_t>(
        std::lower_bound(breaks_.begin(), breaks_.end(), static_cast<int32_t>(readPos_),
                         [](const TOffsetBreak& b, int32_t v) { return b.Converted < v; }) -
        breaks_.begin());
    if (redoCurrent) {
        inputChar_ = text_[start];
        inputUpper_ = UpperChar(inputChar_);
    }
}

} // namespace orvane
