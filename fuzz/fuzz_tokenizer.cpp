// HTML sources are outside input: any bytes must tokenize to the end or to
// the reader's own parse error, without a crash, a hang or unbounded memory,
// in a counting pass and a building pass, with include directives expanded
// through a handler (one that includes itself too) and META charsets taken
// as the reader takes them. Every source position handed out must be an
// offset into the file, in reading order within a text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/property_set.h"
#include "core/property_stack.h"
#include "platform/base/exceptions.h"
#include "platform/base/string_list.h"
#include "reader/reader_document.h"
#include "reader/tokenizer.h"

namespace {

using namespace orvane;

class TFuzzDocument : public TReaderDocument {
public:
    explicit TFuzzDocument(int32_t size) : size_(size) {}
    int ProgressStart() const override { return 75; }
    void NotifyProgress(int percent) override {
        if (percent < last_ || percent > 75) __builtin_trap();
        last_ = percent;
    }
    void AddIDCharPosition(const std::string& id, int32_t pos) override {
        if (id.empty() || pos < 0 || pos >= size_) __builtin_trap();
    }

private:
    int32_t size_;
    int last_ = 0;
};

void CheckPositions(const THtmlTokenizer& t, int32_t size) {
    if (t.CurrentSymbol != symText) {
        if (t.TagStartPos < 0 || t.TagStartPos >= size) __builtin_trap();
        return;
    }
    int32_t last = 0;
    for (int i = 0; i < t.SharedToken.Count(); ++i) {
        const int32_t pos = t.SharedToken.PositionAt(i);
        if (pos < last || pos >= size) __builtin_trap();
        last = pos;
    }
}

// What the META handler does with a charset, without asking the fonts.
void TakeMeta(THtmlTokenizer& t) {
    TAttribute* content = t.TagAttributes.FindSymbol(symContent);
    uint8_t charset = 0;
    int32_t codePage = 0;
    if (content && t.CharsetFromName(content->Value, charset) && CodePageOfCharset(charset, codePage))
        PropStack().TopItem()->CodePage = codePage;
}

void RunPass(THtmlTokenizer& t, int32_t size, bool building) {
    try {
        t.ReadChar();
        // Every symbol reads at least one character and included text is
        // bounded, so this ends; the cap only turns a hang into a crash.
        for (long n = 0;; ++n) {
            if (n > 50'000'000) __builtin_trap();
            t.NextSymbol();
            if (t.CurrentSymbol == symEof) break;
            CheckPositions(t, size);
            if (building && t.CurrentSymbol == symMeta) TakeMeta(t);
        }
    } catch (const EParseError&) {
        // The reader's own end: the document keeps what was read.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int kPages[] = {1252, 65001, 932, 1251, 949, 28592, 936, 950};
    const uint8_t mode = data[0];
    std::string source(reinterpret_cast<const char*>(data + 1), size - 1);
    const int32_t fileSize = static_cast<int32_t>(source.size());

    THtmlTokenizer& t = ReaderTokenizer();
    TReadingClaim claim(t);
    PropStack().StartWith(nullptr);
    PropStack().TopItem()->CodePage = kPages[mode & 7];
    TFuzzDocument document(fileSize);
    auto include = [&](const std::string& command, TStringList& params, std::string& text) {
        try {
            TReadingClaim nested(t);
            __builtin_trap(); // a second reading must be refused
        } catch (const EReaderBusy&) {
        }
        if (command == "again")
            text = "<!--#again--><b>x</b>";
        else if (params.Count() > 0)
            text = params[0];
        else
            text = command;
    };
    t.BeginReading(source, &document, nullptr);
    t.NoCommentMode = (mode & 8) != 0;
    t.SetCountingPass(true);
    RunPass(t, fileSize, false);
    t.RestartInput();
    t.SetCountingPass(false);
    if (mode & 16) t.OnInclude = include;
    RunPass(t, fileSize, true);
    PropStack().ClearAndFree();
    return 0;
}
