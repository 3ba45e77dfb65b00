/*
 * Converts EUC-JP and ISO-2022-JP text to Shift-JIS in one forward pass and looks up charset names
 * in a table. Both converters do the same pair arithmetic through LeadOf and TrailOf, and copy or
 * pair bytes one for one. Where they drop or merge source bytes, they report the new output index
 * and source offset to a TBreakSink, so that a reader can map converted text back to the file.
 */
#include "reader/source_decoding.h"

#include "platform/base/strings.h"

namespace orvane {

namespace {

// Two JIS rows share one lead byte: 21 and 22 both give 81. Rows up to 5E end at 9F, and 5F goes
// on at E0, which leaves out A0 to DF, where Shift-JIS has its single-byte katakana.
uint8_t LeadOf(uint8_t j1) {
    return static_cast<uint8_t>(j1 <= 0x5E ? (j1 + 1) / 2 + 0x70 : (j1 + 1) / 2 + 0xB0);
}

// Odd rows take the lower half of the trail bytes and even rows the upper half. In an odd row 21
// gives 40, 5F gives 7E and 60 gives 80, as 7F is skipped; in an even row 21 gives 9F and 7E gives
// FC.
uint8_t TrailOf(uint8_t j1, uint8_t j2) {
    if (j1 & 1) return static_cast<uint8_t>(j2 + 0x1F + (j2 >= 0x60 ? 1 : 0));
    return static_cast<uint8_t>(j2 + 0x7E);
}

// Collects breaks; two breaks at one converted index keep the later source.
class TBreakSink {
public:
    TBreakSink(TOffsetBreaks* breaks, int32_t convertedBase, int32_t sourceBase)
        : breaks_(breaks), convertedBase_(convertedBase), sourceBase_(sourceBase) {}
    void Add(std::size_t converted, std::size_t source) {
        if (!breaks_) return;
        const TOffsetBreak b{static_cast<int32_t>(converted) + convertedBase_,
                             static_cast<int32_t>(source) + sourceBase_};
        // Two escapes in a row add no output between them, so both report the same index and the
        // later offset is the right one for the next byte.
        if (!breaks_->empty() && breaks_->back().Converted == b.Converted)
            breaks_->back().Source = b.Source;
        else
            breaks_->push_back(b);
    }

private:
    TOffsetBreaks* breaks_;
    int32_t convertedBase_;
    int32_t sourceBase_;
};

bool InRange(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

struct XRec {
    const char* Name;
    uint8_t Charset;
};

// Searched in this order; the first row whose text occurs in the name wins.
constexpr XRec kCharsets[] = {
    {"1252", 0},         {"8859-1", 0},     {"1253", 161},      {"8859-7", 161},     {"1250", 238},
    {"8859-2", 31},      {"1251", 204},     {"8859-5", 204},    {"koi", 204},        {"866", 204},
    {"1254", 162},       {"8859-3", 162},   {"8859-9", 162},    {"1257", 186},       {"8859-4", 186},
    {"932", 128},        {"949", 129},      {"936", 134},       {"950", 136},        {"1255", 177},
    {"1256", 178},       {"1258", 163},     {"874", 222},       {"ansi", 0},         {"default", 1},
    {"symbol", 2},       {"shiftjis", 128}, {"shift_jis", 128}, {"x-sjis", 128},     {"hangeul", 129},
    {"gb2312", 134},     {"big5", 136},     {"oem", 255},       {"johab", 130},      {"hebrew", 177},
    {"arabic", 178},     {"greek", 161},    {"turkish", 162},   {"vietnamese", 163}, {"thai", 222},
    {"easteurope", 238}, {"russian", 204},  {"euc-kr", 129},    {"5601", 129},       {"euc-jp", 30},
    {"8859-15", 0},
};
// Stops the build when a row is lost or added by accident; the number has to change along with the
// table.
static_assert(sizeof(kCharsets) / sizeof(kCharsets[0]) == 46);

} // namespace

void JisToShiftJis(uint8_t j1, uint8_t j2, uint8_t& lead, uint8_t& trail) {
    lead = LeadOf(j1);
    trail = TrailOf(j1, j2);
}

std::string EucToShiftJis(std::string_view text, TOffsetBreaks* breaks, int32_t convertedBase,
                          int32_t sourceBase) {
    TBreakSink sink(breaks, convertedBase, sourceBase);
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    bool afterLead = false;
    uint8_t j1 = 0;
    std::size_t i = 0;
    while (i < n) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        if (b == 0x8E && i + 1 < n && InRange(static_cast<uint8_t>(text[i + 1]), 0xA1, 0xDF)) {
            // Half-width katakana: Shift-JIS has the same byte on its own.
            out += text[i + 1];
            i += 2;
            afterLead = false;
            // Two source bytes became one, so the mapping shifts. For 8E B1 41 the output is B1 41
            // with the break (1, 2): the 41 at index 1 came from offset 2.
            sink.Add(out.size(), i);
            continue;
        }
        if (b == 0x8F && i + 2 < n && InRange(static_cast<uint8_t>(text[i + 1]), 0xA1, 0xFE) &&
            InRange(static_cast<uint8_t>(text[i + 2]), 0xA1, 0xFE)) {
            // Three source bytes become two here, so a break follows as well.
            out += '\x81';
            out += '\xAC';
            i += 3;
            afterLead = false;
            sink.Add(out.size(), i);
            continue;
        }
        // A byte up to A0 drops a waiting lead, and the next high byte starts a new pair. As an
        // example of a pair, A4 A2 gives j1 24 and lead 82, then trail 22 + 7E = A0. Bytes map one
        // to one here, so no break is needed.
        if (b <= 0xA0) {
            out += static_cast<char>(b);
            afterLead = false;
        } else if (!afterLead) {
            j1 = b & 0x7F;
            out += static_cast<char>(LeadOf(j1));
            afterLead = true;
        } else {
            out += static_cast<char>(TrailOf(j1, b & 0x7F));
            afterLead = false;
        }
        ++i;
    }
    return out;
}

std::string Iso2022JpToShiftJis(std::string_view text, TOffsetBreaks* breaks) {
    TBreakSink sink(breaks, 0, 0);
    enum class Mode { Ascii, KanjiLead, KanjiTrail } mode = Mode::Ascii;
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    uint8_t j1 = 0;
    std::size_t i = 0;
    while (i < n) {
        // ISO-2022-JP is a 7-bit code, so the top bit is cleared before anything is compared or
        // paired.
        const uint8_t b = static_cast<uint8_t>(text[i]) & 0x7F;
        if (b == 0x1B && i + 2 < n) {
            const uint8_t c1 = static_cast<uint8_t>(text[i + 1]) & 0x7F;
            const uint8_t c2 = static_cast<uint8_t>(text[i + 2]) & 0x7F;
            const bool toAscii = c1 == '(' && (c2 == 'B' || c2 == 'J');
            const bool toKanji = c1 == '$' && (c2 == '@' || c2 == 'B');
            if (toAscii || toKanji) {
                // Kanji mode starts at a lead byte even if the last pair was left half done, so
                // pairs do not reach across an escape.
                mode = toAscii ? Mode::Ascii : Mode::KanjiLead;
                i += 3;
                // The three bytes of the escape have no output; one at the very start of the text
                // gives the break (0, 3).
                sink.Add(out.size(), i);
                continue;
            }
        }
        switch (mode) {
        case Mode::Ascii: out += static_cast<char>(b); break;
        case Mode::KanjiLead:
            j1 = b;
            out += static_cast<char>(LeadOf(j1));
            mode = Mode::KanjiTrail;
            break;
        case Mode::KanjiTrail:
            out += static_cast<char>(TrailOf(j1, b));
            mode = Mode::KanjiLead;
            break;
        }
        ++i;
    }
    return out;
}

bool HasIso2022JpEscape(std::string_view text) {
    return text.find("\x1b$@") != std::string_view::npos || text.find("\x1b$B") != std::string_view::npos;
}

bool CharsetOfName(std::string_view name, uint8_t& charset) {
    const std::string lower = LowerCase(name);
    // The row text may stand anywhere in the name: "iso-8859-9" reaches the row "8859-9" and gives
    // 162. An empty name matches no row.
    for (const XRec& row : kCharsets)
        if (lower.find(row.Name) != std::string::npos) {
            charset = row.Charset;
            return true;
        }
    return false;
}

} // namespace orvane
