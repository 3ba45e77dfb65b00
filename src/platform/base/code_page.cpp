/*
 * Converts text between byte code pages and UTF-16. Each call first resolves its page number
 * through Lookup, which picks UTF-8, a single-byte table or a double-byte page run by iconv, and
 * falls back to the ANSI page when the number cannot be served. Decoders hand their UTF-16 units,
 * each with the byte offset of its character, to a caller's sink, so the same loops serve plain
 * text and text with positions. The iconv descriptors are shared by the whole process behind one
 * mutex, and Lookup may take that mutex itself, so it has to run before a caller locks it.
 */
#include "platform/base/code_page.h"

#include "platform/base/code_page_tables.h"
#include "platform/base/exceptions.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

namespace orvane {

namespace {

using code_page_detail::kSingleBytePageCount;
using code_page_detail::kSingleBytePages;
using code_page_detail::TSingleBytePage;

constexpr char16_t kReplacement = 0xFFFD;
constexpr int kAnsiCodePage = 1252;
constexpr int kOemCodePage = 437;
constexpr int kMacCodePage = 10000;

// Both ends are inclusive.
struct TByteRange {
    uint8_t first;
    uint8_t last;
};

// A double-byte page: which bytes open a two-byte character and which bytes
// may follow them. A lead byte followed by anything else stands alone, so a
// broken pair never swallows the quote or line end after it.
struct TDbcsPage {
    // The counts matter because unused range slots are zero-filled: page 932 has two lead ranges,
    // and reading its third slot, {0, 0}, would make the NUL byte a lead byte.
    int codePage;
    const char* iconvNames[3]; // tried in order; nullptr ends the list
    TByteRange leads[3];
    int leadCount;
    TByteRange trails[3];
    int trailCount;
};

// A row's position here is also its index into the iconv slots, and TPage::dbcsIndex carries it
// between the two.
const TDbcsPage kDbcsPages[] = {
    {932,
     {"CP932", "WINDOWS-31J", nullptr},
     {{0x81, 0x9F}, {0xE0, 0xFC}},
     2,
     {{0x40, 0x7E}, {0x80, 0xFC}},
     2},
    {936, {"CP936", "GBK", nullptr}, {{0x81, 0xFE}}, 1, {{0x40, 0x7E}, {0x80, 0xFE}}, 2},
    {949, {"CP949", "UHC", nullptr}, {{0x81, 0xFE}}, 1, {{0x41, 0x5A}, {0x61, 0x7A}, {0x81, 0xFE}}, 3},
    {950, {"CP950", "BIG5", nullptr}, {{0x81, 0xFE}}, 1, {{0x40, 0x7E}, {0xA1, 0xFE}}, 2},
    {1361,
     {"JOHAB", nullptr, nullptr},
     {{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}},
     3,
     {{0x31, 0x7E}, {0x81, 0xFE}},
     2},
};
constexpr std::size_t kDbcsPageCount = sizeof(kDbcsPages) / sizeof(kDbcsPages[0]);

bool InRanges(const TByteRange* ranges, int count, uint8_t b) {
    for (int i = 0; i < count; ++i)
        if (b >= ranges[i].first && b <= ranges[i].last) return true;
    return false;
}

// iconv descriptors, opened on first use and kept for the life of the
// process. A descriptor carries conversion state, so every use holds the
// mutex.
struct TIconvPair {
    // Both flags are read and written only under the mutex. Code that does not hold it goes by
    // state instead.
    bool tried = false;
    bool ok = false;
    // Mirrors tried/ok for lookups that do not take the mutex: 0 not yet
    // tried, 1 open, 2 unavailable.
    std::atomic<int> state{0};
    // iconv_open reports failure with this same value, so an unopened slot looks like a failed
    // one.
    iconv_t toWide = reinterpret_cast<iconv_t>(-1);
    iconv_t fromWide = reinterpret_cast<iconv_t>(-1);
};

// The mutex is created on first use, so a conversion that runs during static initialisation still
// finds it ready. It is not recursive: calling Lookup or DbcsAvailable while holding it can
// deadlock.
std::mutex& IconvMutex() {
    static std::mutex m;
    return m;
}

TIconvPair& IconvSlot(std::size_t index) {
    static TIconvPair slots[kDbcsPageCount];
    return slots[index];
}

// Caller holds IconvMutex().
TIconvPair& OpenIconv(std::size_t index) {
    TIconvPair& pair = IconvSlot(index);
    if (pair.tried) return pair;
    // Set before the attempt, so a page that iconv cannot open is tried once and stays unavailable
    // for the rest of the process.
    pair.tried = true;
    const iconv_t bad = reinterpret_cast<iconv_t>(-1);
    for (const char* name : kDbcsPages[index].iconvNames) {
        if (!name) break;
        iconv_t to = iconv_open("UTF-16LE", name);
        if (to == bad) continue;
        // Both directions must open under the same name. If only the first does, it is closed
        // again and the next name is tried, so a slot never holds half a pair.
        iconv_t from = iconv_open(name, "UTF-16LE");
        if (from == bad) {
            iconv_close(to);
            continue;
        }
        pair.toWide = to;
        pair.fromWide = from;
        pair.ok = true;
        break;
    }
    // Published last, once the outcome is final. A reader without the mutex therefore sees 0, or
    // an answer that no longer changes.
    pair.state.store(pair.ok ? 1 : 2, std::memory_order_release);
    return pair;
}

enum class TPageKind { Utf8, SingleByte, DoubleByte };

// Result of a page lookup. The field single is used only for SingleByte and dbcsIndex only for
// DoubleByte; codePage holds the real number, after the pseudo pages have been replaced.
struct TPage {
    TPageKind kind = TPageKind::SingleByte;
    int codePage = kAnsiCodePage;
    const TSingleBytePage* single = nullptr;
    std::size_t dbcsIndex = 0;
};

const TSingleBytePage* FindSingleBytePage(int codePage) {
    for (std::size_t i = 0; i < kSingleBytePageCount; ++i)
        if (kSingleBytePages[i].codePage == codePage) return &kSingleBytePages[i];
    return nullptr;
}

// Answers the row index rather than a pointer, because the index also selects the iconv slot; -1
// means no such page.
int FindDbcsPage(int codePage) {
    for (std::size_t i = 0; i < kDbcsPageCount; ++i)
        if (kDbcsPages[i].codePage == codePage) return static_cast<int>(i);
    return -1;
}

// Asked for every lookup of a double-byte page (CharByteLength runs once per
// character), so the answer is read without the mutex once it is known.
bool DbcsAvailable(std::size_t index) {
    const int state = IconvSlot(index).state.load(std::memory_order_acquire);
    if (state != 0) return state == 1;
    // Two threads may both find state 0 and arrive here. The second waits, then gets the first
    // one's result from OpenIconv through the tried flag.
    std::lock_guard<std::mutex> lock(IconvMutex());
    return OpenIconv(index).ok;
}

// Maps the pseudo pages to fixed numbers instead of asking the system, so a conversion gives the
// same result under any locale. Other numbers pass through unchanged.
int PseudoToReal(int codePage) {
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP: return kAnsiCodePage;
    case CP_OEMCP: return kOemCodePage;
    case CP_MACCP: return kMacCodePage;
    default: return codePage;
    }
}

// Looks a page up, answering nothing (kind SingleByte with single ==
// nullptr) when it cannot be converted as itself.
TPage LookupExact(int codePage) {
    TPage page;
    const int real = PseudoToReal(codePage);
    page.codePage = real;
    if (real == CP_UTF8) {
        page.kind = TPageKind::Utf8;
        return page;
    }
    if (const TSingleBytePage* single = FindSingleBytePage(real)) {
        page.kind = TPageKind::SingleByte;
        page.single = single;
        return page;
    }
    const int dbcs = FindDbcsPage(real);
    // A listed double-byte page that iconv cannot open falls through to the not-found answer
    // below, just like an unknown number.
    if (dbcs >= 0 && DbcsAvailable(static_cast<std::size_t>(dbcs))) {
        page.kind = TPageKind::DoubleByte;
        page.dbcsIndex = static_cast<std::size_t>(dbcs);
        return page;
    }
    page.kind = TPageKind::SingleByte;
    page.single = nullptr;
    return page;
}

// Lookup for callers that need a usable page in every case. They dereference single without a
// check when the kind is SingleByte, so the single-byte table has to contain page 1252.
TPage Lookup(int codePage) {
    TPage page = LookupExact(codePage);
    if (page.kind == TPageKind::SingleByte && !page.single) {
        page.codePage = kAnsiCodePage;
        page.single = FindSingleBytePage(kAnsiCodePage);
    }
    return page;
}

// ---- UTF-8 ---------------------------------------------------------------

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Decodes the character at bytes[pos]. Answers its length and code point; a
// byte that does not start a complete, shortest-form sequence of a scalar
// value answers length 1 and U+FFFD.
int DecodeUtf8At(std::string_view bytes, std::size_t pos, uint32_t& cp) {
    // pos must lie inside bytes, since the first byte is read before any length check. The cast to
    // unsigned matters too: a plain char may be negative and would fail the range tests below.
    const auto at = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const std::size_t left = bytes.size() - pos;
    const uint8_t b0 = at(pos);
    // Preset to the replacement, so each early return below reports a bad byte without setting it
    // again. The length 1 makes the caller resume at the very next byte: E0 80 80 fails on its
    // second byte and ends up as three U+FFFD.
    cp = kReplacement;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    int length;
    uint8_t lo = 0x80, hi = 0xBF; // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong
        else if (b0 == 0xED)
            hi = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            lo = 0x90; // overlong
        else if (b0 == 0xF4)
            hi = 0x8F; // beyond U+10FFFF
    } else {
        return 1;
    }
    // A sequence cut off by the end of the text counts as broken, and this test also keeps the
    // reads below within bounds.
    if (left < static_cast<std::size_t>(length)) return 1;
    const uint8_t b1 = at(pos + 1);
    if (b1 < lo || b1 > hi) return 1;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(at(pos + static_cast<std::size_t>(i)))) return 1;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
    uint32_t value = b0 & (0x7F >> length);
    for (int i = 1; i < length; ++i) value = (value << 6) | (at(pos + static_cast<std::size_t>(i)) & 0x3F);
    cp = value;
    return length;
}

// Code points above U+FFFF become a surrogate pair, and both halves report the same byte offset.
// U+1F600 leaves 0xF600 after the subtraction, which gives D83D and DE00.
template <class Sink> void EmitCodePoint(uint32_t cp, std::size_t offset, Sink& sink) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        sink(static_cast<char16_t>(0xD800 + (cp >> 10)), offset);
        sink(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)), offset);
    } else {
        sink(static_cast<char16_t>(cp), offset);
    }
}

template <class Sink> void DecodeUtf8(std::string_view bytes, Sink& sink) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        uint32_t cp;
        const int length = DecodeUtf8At(bytes, pos, cp);
        EmitCodePoint(cp, pos, sink);
        pos += static_cast<std::size_t>(length);
    }
}

// Does not check for surrogates or for values beyond U+10FFFF; the caller replaces lone surrogates
// first. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Walks UTF-16 text by characters: a valid pair gives its code point and
// length 2; a lone surrogate gives itself (callers replace it).
uint32_t NextCodePoint(std::u16string_view text, std::size_t pos, int& length) {
    const char16_t c = text[pos];
    if (IsHighSurrogate(c) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1])) {
        length = 2;
        // Reverses the split made by EmitCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        return 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (text[pos + 1] - 0xDC00u);
    }
    length = 1;
    return c;
}

bool IsSurrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// ---- single-byte pages ---------------------------------------------------

template <class Sink> void DecodeSingleByte(const TSingleBytePage& page, std::string_view bytes, Sink& sink) {
    for (std::size_t i = 0; i < bytes.size(); ++i) sink(page.toWide[static_cast<uint8_t>(bytes[i])], i);
}

// The byte that encodes c, or -1.
int EncodeSingleByte(const TSingleBytePage& page, uint32_t cp) {
    // ASCII is taken as identical in each single-byte page, so the reverse table only needs the
    // 128 upper bytes. It must be sorted by wide for the binary search below to work.
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp > 0xFFFF) return -1;
    const auto* first = page.fromWide;
    const auto* last = page.fromWide + 128;
    const auto* it =
        std::lower_bound(first, last, static_cast<char16_t>(cp),
                         [](const code_page_detail::TReverseEntry& e, char16_t w) { return e.wide < w; });
    if (it == last || it->wide != cp) return -1;
    return it->byte;
}

// ---- double-byte pages ---------------------------------------------------

int DbcsLength(const TDbcsPage& page, std::string_view bytes, std::size_t pos) {
    // In page 932 the bytes 83 41 form one character of length 2. In 83 22 the second byte is no
    // valid trail, so the length is 1 and the quote is read on its own next. A lead at the very
    // end of the text also has length 1.
    const uint8_t b = static_cast<uint8_t>(bytes[pos]);
    if (b < 0x80 || !InRanges(page.leads, page.leadCount, b)) return 1;
    if (pos + 1 >= bytes.size()) return 1;
    return InRanges(page.trails, page.trailCount, static_cast<uint8_t>(bytes[pos + 1])) ? 2 : 1;
}

// Null buffers put a descriptor back into its initial state. After a failed conversion this keeps
// leftovers from affecting the next character, since the descriptor is shared by all later calls.
void ResetIconv(iconv_t cd) { iconv(cd, nullptr, nullptr, nullptr, nullptr); }

// Converts one character of 1 or 2 bytes; answers the number of UTF-16 units
// written to out (0 when the page does not define it).
int IconvDecode(iconv_t cd, const char* in, std::size_t inLength, char16_t out[4]) {
    // Eight bytes hold four UTF-16 units, the same as the caller's out array, so the copy below
    // cannot overrun it.
    char buffer[8];
    char* inPtr = const_cast<char*>(in);
    std::size_t inLeft = inLength;
    char* outPtr = buffer;
    std::size_t outLeft = sizeof(buffer);
    const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) {
        ResetIconv(cd);
        return 0;
    }
    const std::size_t produced = (sizeof(buffer) - outLeft) / 2;
    // The units are put together byte by byte, low byte first, to match the UTF-16LE the
    // descriptor was opened with, whatever the byte order of the machine.
    for (std::size_t i = 0; i < produced; ++i)
        out[i] = static_cast<char16_t>(static_cast<uint8_t>(buffer[2 * i]) |
                                       (static_cast<uint8_t>(buffer[2 * i + 1]) << 8));
    return static_cast<int>(produced);
}

// Caller holds IconvMutex().
template <class Sink> void DecodeDoubleByte(std::size_t index, std::string_view bytes, Sink& sink) {
    const TDbcsPage& page = kDbcsPages[index];
    const iconv_t cd = OpenIconv(index).toWide;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const uint8_t b = static_cast<uint8_t>(bytes[pos]);
        // ASCII bypasses iconv. That saves a call per character and keeps bytes such as 0x5C as
        // they are, whatever an iconv table maps them to.
        if (b < 0x80) {
            sink(static_cast<char16_t>(b), pos);
            ++pos;
            continue;
        }
        const int length = DbcsLength(page, bytes, pos);
        // A lead byte without a valid trail is known to be incomplete, so it becomes U+FFFD
        // without asking iconv. Other single bytes from 0x80 up may be characters of their own,
        // such as the half-width katakana of page 932, and do go to iconv.
        const bool loneLead = length == 1 && InRanges(page.leads, page.leadCount, b);
        char16_t units[4];
        const int count =
            loneLead ? 0 : IconvDecode(cd, bytes.data() + pos, static_cast<std::size_t>(length), units);
        // All units of a character carry the offset of its first byte, and an undefined character
        // still yields one unit, so no input byte disappears without a trace.
        if (count == 0) sink(kReplacement, pos);
        for (int i = 0; i < count; ++i) sink(units[i], pos);
        pos += static_cast<std::size_t>(length);
    }
}

// Caller holds IconvMutex(). Appends the bytes of cp, or answers false.
bool IconvEncode(iconv_t cd, uint32_t cp, std::string& out) {
    char in[4];
    std::size_t inLength;
    if (cp >= 0x10000) {
        const uint32_t v = cp - 0x10000;
        const uint32_t hi = 0xD800 + (v >> 10), lo = 0xDC00 + (v & 0x3FF);
        in[0] = static_cast<char>(hi & 0xFF);
        in[1] = static_cast<char>(hi >> 8);
        in[2] = static_cast<char>(lo & 0xFF);
        in[3] = static_cast<char>(lo >> 8);
        inLength = 4;
    } else {
        in[0] = static_cast<char>(cp & 0xFF);
        in[1] = static_cast<char>(cp >> 8);
        inLength = 2;
    }
    char buffer[8];
    char* inPtr = in;
    std::size_t inLeft = inLength;
    char* outPtr = buffer;
    std::size_t outLeft = sizeof(buffer);
    const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Consuming the input without producing any bytes counts as failure too; otherwise the
    // character would vanish from the output instead of becoming a question mark.
    if (r == static_cast<std::size_t>(-1) || inLeft != 0 || outLeft == sizeof(buffer)) {
        ResetIconv(cd);
        return false;
    }
    out.append(buffer, sizeof(buffer) - outLeft);
    return true;
}

// ---- shared driver -------------------------------------------------------

template <class Sink> void Decode(int codePage, std::string_view bytes, Sink& sink) {
    // Resolved before the lock below, because Lookup may need the same mutex to open the page.
    const TPage page = Lookup(codePage);
    switch (page.kind) {
    case TPageKind::Utf8: DecodeUtf8(bytes, sink); break;
    case TPageKind::SingleByte: DecodeSingleByte(*page.single, bytes, sink); break;
    case TPageKind::DoubleByte: {
        std::lock_guard<std::mutex> lock(IconvMutex());
        DecodeDoubleByte(page.dbcsIndex, bytes, sink);
        break;
    }
    }
}

} // namespace

// Answers the page that conversions will really use: CP_ACP gives 1252, and so does a number that
// cannot be served.
int ResolveCodePage(int codePage) { return Lookup(codePage).codePage; }

// Uses LookupExact, because Lookup's fallback would make every number look valid.
bool IsValidCodePage(int codePage) {
    const TPage page = LookupExact(codePage);
    return !(page.kind == TPageKind::SingleByte && !page.single);
}

bool IsDoubleByteCodePage(int codePage) { return Lookup(codePage).kind == TPageKind::DoubleByte; }

bool IsDBCSLeadByteEx(int codePage, uint8_t byte) {
    const TPage page = Lookup(codePage);
    if (page.kind != TPageKind::DoubleByte) return false;
    const TDbcsPage& dbcs = kDbcsPages[page.dbcsIndex];
    return InRanges(dbcs.leads, dbcs.leadCount, byte);
}

// The reserve is only a starting size; the sink ignores the offsets and appends the units.
std::u16string MultiByteToWide(int codePage, std::string_view bytes) {
    std::u16string result;
    result.reserve(bytes.size());
    auto sink = [&](char16_t unit, std::size_t) { result += unit; };
    Decode(codePage, bytes, sink);
    return result;
}

// positions must hold one entry per input byte. Each unit appended to text adds the entry of its
// character's first byte to unitPositions, so the two outputs grow in step.
void AppendWideWithPositions(int codePage, std::string_view bytes, const int32_t* positions,
                             std::u16string& text, std::vector<int32_t>& unitPositions) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw EOutOfResources("Text too large to convert");
    // Room for one unit per byte, grown geometrically: callers append many
    // short texts to one buffer.
    const std::size_t need = unitPositions.size() + bytes.size();
    // Doubling avoids a copy on each append: with capacity 100 and 110 needed it reserves 200, not
    // 110.
    if (unitPositions.capacity() < need) unitPositions.reserve(std::max(need, 2 * unitPositions.capacity()));
    if (text.capacity() < text.size() + bytes.size()) text.reserve(text.size() + bytes.size());
    const TPage page = Lookup(codePage);
    if (page.kind == TPageKind::SingleByte) {
        // One unit per byte: written in place.
        const std::size_t start = text.size();
        text.resize(start + bytes.size());
        unitPositions.insert(unitPositions.end(), positions, positions + bytes.size());
        char16_t* out = text.data() + start;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            out[i] = page.single->toWide[static_cast<uint8_t>(bytes[i])];
        return;
    }
    auto sink = [&](char16_t unit, std::size_t offset) {
        text += unit;
        unitPositions.push_back(positions[offset]);
    };
    if (page.kind == TPageKind::Utf8) {
        // Runs of ASCII are one unit per byte; the rest decodes as usual.
        std::size_t pos = 0;
        // Each pass copies a run of ASCII or, when the byte at pos is not ASCII, decodes one
        // character. Either way pos moves forward, so the loop ends.
        while (pos < bytes.size()) {
            std::size_t end = pos;
            while (end < bytes.size() && static_cast<uint8_t>(bytes[end]) < 0x80) ++end;
            if (end > pos) {
                const std::size_t start = text.size();
                text.resize(start + (end - pos));
                char16_t* out = text.data() + start;
                for (std::size_t i = pos; i < end; ++i) out[i - pos] = static_cast<uint8_t>(bytes[i]);
                unitPositions.insert(unitPositions.end(), positions + pos, positions + end);
                pos = end;
                continue;
            }
            uint32_t cp;
            const int length = DecodeUtf8At(bytes, pos, cp);
            EmitCodePoint(cp, pos, sink);
            pos += static_cast<std::size_t>(length);
        }
        return;
    }
    std::lock_guard<std::mutex> lock(IconvMutex());
    DecodeDoubleByte(page.dbcsIndex, bytes, sink);
}

TWideWithOffsets MultiByteToWideWithOffsets(int codePage, std::string_view bytes) {
    // Offsets are stored as int32_t, so longer input is refused before any offset could overflow.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        throw EOutOfResources("Text too large to convert");
    TWideWithOffsets result;
    result.Text.reserve(bytes.size());
    result.Offsets.reserve(bytes.size());
    // Offsets gets one entry per UTF-16 unit, not per character. In UTF-8, an "a", a four-byte
    // character and a "b" give the offsets 0, 1, 1, 5.
    auto sink = [&](char16_t unit, std::size_t offset) {
        result.Text += unit;
        result.Offsets.push_back(static_cast<int32_t>(offset));
    };
    Decode(codePage, bytes, sink);
    return result;
}

std::string WideToMultiByte(int codePage, std::u16string_view text) {
    const TPage page = Lookup(codePage);
    std::string out;
    out.reserve(text.size());
    // Only double-byte pages need the lock. It is then held for the whole text, because the
    // descriptor must not be used by another thread in between.
    std::unique_lock<std::mutex> lock(IconvMutex(), std::defer_lock);
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    if (page.kind == TPageKind::DoubleByte) {
        lock.lock();
        cd = OpenIconv(page.dbcsIndex).fromWide;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        int length;
        const uint32_t cp = NextCodePoint(text, pos, length);
        pos += static_cast<std::size_t>(length);
        switch (page.kind) {
        // A lone surrogate has no UTF-8 form, so it is written as U+FFFD, the bytes EF BF BD. The
        // other page kinds write a question mark instead.
        case TPageKind::Utf8: AppendUtf8(IsSurrogate(cp) ? kReplacement : cp, out); break;
        case TPageKind::SingleByte: {
            const int b = IsSurrogate(cp) ? -1 : EncodeSingleByte(*page.single, cp);
            out += b < 0 ? '?' : static_cast<char>(b);
            break;
        }
        case TPageKind::DoubleByte:
            if (cp < 0x80)
                out += static_cast<char>(cp);
            else if (IsSurrogate(cp) || !IconvEncode(cd, cp, out))
                out += '?';
            break;
        }
    }
    return out;
}

// Answers 0 at the end of the text and at a NUL byte, so a caller stepping by the result has to
// treat 0 as the end or it will not advance.
int CharByteLength(int codePage, std::string_view bytes, std::size_t pos) {
    if (pos >= bytes.size()) return 0;
    const uint8_t b = static_cast<uint8_t>(bytes[pos]);
    if (b == 0) return 0;
    const std::size_t left = bytes.size() - pos;
    const TPage page = Lookup(codePage);
    switch (page.kind) {
    case TPageKind::Utf8: {
        // Goes by the lead byte alone and does not check the bytes after it. The result is capped
        // at what is left: E2 followed by a single last byte gives 2.
        std::size_t length = 1;
        if (b >= 0xC0 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3;
        else if (b >= 0xF0 && b <= 0xF7)
            length = 4;
        return static_cast<int>(std::min(length, left));
    }
    case TPageKind::SingleByte: return 1;
    case TPageKind::DoubleByte: return DbcsLength(kDbcsPages[page.dbcsIndex], bytes, pos);
    }
    return 1;
}

// The default is a pseudo page, which Lookup later turns into 1252.
int CodePageFromCharset(int charset) {
    switch (charset) {
    case 0: return 1252;    // ANSI
    case 77: return 10000;  // MAC
    case 128: return 932;   // SHIFTJIS
    case 129: return 949;   // HANGEUL
    case 130: return 1361;  // JOHAB
    case 134: return 936;   // GB2312
    case 136: return 950;   // CHINESEBIG5
    case 161: return 1253;  // GREEK
    case 162: return 1254;  // TURKISH
    case 163: return 1258;  // VIETNAMESE
    case 177: return 1255;  // HEBREW
    case 178: return 1256;  // ARABIC
    case 186: return 1257;  // BALTIC
    case 204: return 1251;  // RUSSIAN
    case 222: return 874;   // THAI
    case 238: return 1250;  // EASTEUROPE
    case 255: return 437;   // OEM
    default: return CP_ACP; // DEFAULT, SYMBOL and anything unknown
    }
}

std::u16string Utf8ToWide(std::string_view bytes) { return MultiByteToWide(CP_UTF8, bytes); }

std::string WideToUtf8(std::u16string_view text) { return WideToMultiByte(CP_UTF8, text); }

} // namespace orvane
