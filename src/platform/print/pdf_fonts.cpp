/*
 * Turns glyphs of FreeType faces into PDF fonts in two phases: mapping while page content is made,
 * then writing. Mapping finds the family of a face, notes the glyph in it and returns a font
 * number, a code and an advance; the font's object number is reserved at that point, so content
 * can refer to a font not yet written. A TrueType face whose tables hold together becomes a
 * two-byte CID font with a subset file, and other faces become one-byte Type 3 fonts of outlines.
 * WriteAll runs once and writes what was recorded by then, so mapping has to be finished first.
 */
#include "platform/print/pdf_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace orvane {

namespace {

// Packs the first letter into the highest byte, so comparing two tags as numbers orders them as
// their letters do; the table sort in SubsetTrueType relies on this. 'head' becomes 0x68656164.
// Going through uint8_t keeps a negative char from spreading its sign bits over the other letters.
constexpr uint32_t Tag(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint8_t(d);
}

// Bounds on what an outside font may make us hold or walk.
constexpr FT_ULong MaxTableBytes = 256u << 20;
// Limits the slot table of Type 3 families; a CID family takes its count from a 16-bit field and
// stays below this anyway.
constexpr uint32_t MaxGlyphSlots = 1u << 20;
// Codes of one Type 3 font; code 32 stays unused because a reader applies
// word spacing to it in a one-byte font.
constexpr size_t Type3Codes = 255;
// Width variants of one face (sizes it is laid out at) get fonts of their
// own up to this many; text at further sizes uses the face's own widths.
constexpr size_t MaxWidthVariants = 64;

// Font tables are big-endian. Neither reader checks a length, so the caller has to make sure that
// two or four bytes are there.
uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
void Put16(std::string& s, uint32_t v) {
    s += char((v >> 8) & 0xFF);
    s += char(v & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v >> 16);
    Put16(s, v & 0xFFFF);
}
// Overwrites bytes that must already exist, unlike Put16, which appends.
void Set16(std::string& s, size_t at, uint32_t v) {
    s[at] = char((v >> 8) & 0xFF);
    s[at + 1] = char(v & 0xFF);
}
void Set32(std::string& s, size_t at, uint32_t v) {
    Set16(s, at, v >> 16);
    Set16(s, at + 2, v & 0xFFFF);
}

// With no buffer and a length of 0, FreeType only reports how long the table is. A missing table
// and a failed call both give 0, so callers need one test.
FT_ULong TableLength(FT_Face face, uint32_t tag) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0) return 0;
    return length;
}

// The whole table, or empty when it is missing, unreadable or too large.
std::vector<uint8_t> LoadTable(FT_Face face, uint32_t tag) {
    FT_ULong length = TableLength(face, tag);
    // Checked before the allocation, because the length comes from the font itself.
    if (length == 0 || length > MaxTableBytes) return {};
    std::vector<uint8_t> data(length);
    if (FT_Load_Sfnt_Table(face, tag, 0, data.data(), &length) != 0 || length != data.size()) return {};
    return data;
}

// The sfnt checksum: big-endian 32-bit words added modulo 2^32, with a short last word filled up
// with zeros. Bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304. Because of the
// filling, unpadded table data has the same sum as the padded copy in the file.
uint32_t Checksum(const std::string& data, size_t from, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? uint8_t(data[from + i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// A scale such as 1/2048 exactly enough for a font matrix (the number
// helper of the file layer stops at four decimals).
void AppendFine(std::string& out, double v) {
    char buf[48];
    // Twelve decimals, then the trailing zeros go: 1/2048 prints as 0.000488281250 and ends as
    // 0.00048828125. The test for a point below keeps zeros of a whole number from being cut.
    std::snprintf(buf, sizeof buf, "%.12f", v);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    out += s;
}

// Writes exactly the given number of digits, high digit first, and drops higher bits: 0x41 with 4
// digits is 0041.
void AppendHex(std::string& out, uint32_t v, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i) out += hex[(v >> (4 * i)) & 0xF];
}

// A character beyond the 16-bit range becomes a surrogate pair. U+1F600 leaves v = 0xF600, so the
// halves are 0xD800 + 0x3D and 0xDC00 + 0x200, written D83DDE00. The caller keeps lone surrogates
// out; MapGlyph and FillCharacters both filter them.
void AppendUtf16Hex(std::string& out, char32_t ch) {
    if (ch >= 0x10000) {
        const uint32_t v = ch - 0x10000;
        AppendHex(out, 0xD800 + (v >> 10), 4);
        AppendHex(out, 0xDC00 + (v & 0x3FF), 4);
    } else {
        AppendHex(out, ch, 4);
    }
}

// A ToUnicode CMap: pairs (code, character) with codes of codeBytes bytes.
std::string ToUnicodeCMap(const std::vector<std::pair<uint32_t, char32_t>>& map, int codeBytes) {
    std::string s = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    // The code space has to be as wide as the codes in the content, or a reader would cut the text
    // string into codes at the wrong places.
    s += codeBytes == 1 ? "<00> <FF>\n" : "<0000> <FFFF>\n";
    s += "endcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so 250 pairs are written as blocks of 100, 100
    // and 50. An empty map writes no block at all.
    for (size_t i = 0; i < map.size(); i += 100) {
        const size_t n = std::min<size_t>(100, map.size() - i);
        AppendPdfInt(s, static_cast<int64_t>(n));
        s += " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            s += '<';
            AppendHex(s, map[k].first, codeBytes * 2);
            s += "> <";
            AppendUtf16Hex(s, map[k].second);
            s += ">\n";
        }
        s += "endbfchar\n";
    }
    s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return s;
}

// The face's PostScript name made safe for a PDF name and a font file.
std::string BaseName(FT_Face face, int resource) {
    std::string name;
    const char* ps = face ? FT_Get_Postscript_Name(face) : nullptr;
    for (const char* p = ps; p && *p && name.size() < 100; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Keeps printable ASCII without the PDF delimiters and '#', which starts an escape in a
        // PDF name. A name with nothing left gets one made from the resource number, which differs
        // between fonts.
        if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%#", c)) name += char(c);
    }
    if (name.empty()) name = "OrvaneFont" + std::to_string(resource);
    return name;
}

// Six capital letters and a plus sign, the form PDF asks for in front of a subset's name. The
// letters are base-26 digits, lowest first: a hash of 27 gives BBAAAA+.
std::string SubsetTag(uint64_t hash) {
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += char('A' + hash % 26);
        hash /= 26;
    }
    return tag + "+";
}

// The result depends on the order of the values, so a caller that wants the same hash for the same
// set has to feed it in a fixed order; WriteCid uses ascending glyph order.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// Writes an outline as a PDF path in font units.
struct PathWriter {
    // Not owned; the string has to outlive the decomposition.
    std::string* Out;
    // The current point. PDF has no operator for quadratic curves, and ConicTo needs the start
    // point to convert one.
    double X = 0, Y = 0;
    void Point(double x, double y) {
        AppendPdfNumber(*Out, x);
        *Out += ' ';
        AppendPdfNumber(*Out, y);
        *Out += ' ';
    }
    static PathWriter& Of(void* user) { return *static_cast<PathWriter*>(user); }
    // The callbacks return 0 because another value would make FreeType stop the decomposition. No
    // close operator is written between contours, since filling a path closes its open subpaths.
    static int MoveTo(const FT_Vector* to, void* user) {
        PathWriter& w = Of(user);
        w.Point(to->x, to->y);
        *w.Out += "m\n";
        w.X = to->x;
        w.Y = to->y;
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user) {
        PathWriter& w = Of(user);
        w.Point(to->x, to->y);
        *w.Out += "l\n";
        w.X = to->x;
        w.Y = to->y;
        return 0;
    }
    // Raises a quadratic curve to the identical cubic one: each new control point lies two thirds
    // of the way from an end point to the old control point. From (0,0) over (30,60) to (60,0) the
    // new control points are (20,40) and (40,40).
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        PathWriter& w = Of(user);
        const double cx = control->x, cy = control->y;
        w.Point(w.X + 2.0 / 3.0 * (cx - w.X), w.Y + 2.0 / 3.0 * (cy - w.Y));
        w.Point(to->x + 2.0 / 3.0 * (cx - to->x), to->y + 2.0 / 3.0 * (cy - to->y));
        w.Point(to->x, to->y);
        *w.Out += "c\n";
        w.X = to->x;
        w.Y = to->y;
        return 0;
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        PathWriter& w = Of(user);
        w.Point(c1->x, c1->y);
        w.Point(c2->x, c2->y);
        w.Point(to->x, to->y);
        *w.Out += "c\n";
        w.X = to->x;
        w.Y = to->y;
        return 0;
    }
};

} // namespace

// A CID font of a family with the widths its glyphs were laid out at.
struct PdfFontSet::WidthVariant {
    // The size key, compared exactly: two keys that differ in the last bit are two variants.
    double Key = 0;
    int Font = 0;
    // By the glyph's position in the family's uses: thousandths of the em,
    // 0 while the glyph has no width here.
    std::vector<double> Widths;
};

// The glyphs used from one face and the fonts that show them. Uses only grows and is not
// reordered, because Slots, the Codes of a Type 3 resource and the Widths of a variant refer to
// glyphs by their position in it.
struct PdfFontSet::Family {
    struct Use {
        uint32_t Index = 0;
        // 0 means not known; a later mapping of the glyph may fill it in, or FillCharacters when
        // the fonts are written.
        char32_t Ch = 0;
        int64_t Units = 0;  // unhinted advance in font units
        double Advance = 0; // thousandths of the em
        int Font = 0;       // Type 3: the resource and the code in it
        uint32_t Code = 0;
    };
    FT_Face Face = nullptr;
    bool Bold = false, Italic = false; // baked into Type 3 outlines
    bool Cid = false;
    bool Outlines = false; // the face is scalable: glyphs may be loaded as outlines
    unsigned UnitsPerEm = 1000;
    uint32_t GlyphCount = 1;
    std::vector<uint32_t> Slots; // glyph index -> position in Uses + 1; 0: not used yet
    std::vector<Use> Uses;
    int CidFont = 0; // the resource of a CID family with the face's own widths
    // Held by pointer so that LastVariant and Resource::Variant stay valid while the vector grows.
    std::vector<std::unique_ptr<WidthVariant>> Variants;
    WidthVariant* LastVariant = nullptr;
    // A CID family can have many resources but is written as a whole, at the first one WriteAll
    // meets.
    bool Written = false;
    std::vector<int> Type3Fonts; // the resources of a Type 3 family
    // Of a CID family: where each glyph starts in 'glyf' (GlyphCount + 1 entries).
    std::vector<uint32_t> Loca;
    uint32_t GlyfLength = 0;
};

// One font as the page content knows it. Number is its position in resources_ plus one, and Object
// is reserved on creation, long before the font is written.
struct PdfFontSet::Resource {
    int Number = 0;
    int Object = 0;
    Family* Owner = nullptr;
    const WidthVariant* Variant = nullptr; // CID: nullptr for the face's own widths
    std::vector<uint32_t> Codes;           // Type 3: positions in Owner->Uses, by code order
};

// The multiplication spreads the few style bits over the whole word, so the styles of one face do
// not land on neighbouring hashes.
size_t PdfFontSet::FaceKeyHash::operator()(const FaceKey& k) const noexcept {
    return std::hash<const void*>()(k.Face) ^ (size_t(k.Style) * 0x9E3779B97F4A7C15ull);
}

// With type3Only set, FamilyOf skips the CID route for every face.
PdfFontSet::PdfFontSet(PdfOutput& out, bool type3Only)
    : out_(out), type3Only_(type3Only), recent_(new Recent[RecentSlots]) {}
// Defined here, where Family, Resource and WidthVariant are complete, as their unique_ptrs need
// for deletion.
PdfFontSet::~PdfFontSet() = default;

namespace {

// Reads what a CID font of a TrueType face needs to hold together: the
// tables the subset keeps and a loca that stays inside glyf. False sends
// the face to the Type 3 route.
bool ReadTrueType(FT_Face face, std::vector<uint32_t>& loca, uint32_t& glyfLength, uint32_t& glyphCount) {
    // A variable face is drawn at its instance, which glyf alone does not hold.
    if (!face || !FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || FT_HAS_MULTIPLE_MASTERS(face) ||
        face->units_per_EM < 16 || face->units_per_EM > 16384)
        return false;
    const FT_ULong glyf = TableLength(face, Tag('g', 'l', 'y', 'f'));
    // The 36 bytes are the fixed size of hhea; a shorter one could not be copied into a valid
    // subset.
    if (glyf == 0 || glyf > MaxTableBytes || TableLength(face, Tag('h', 'm', 't', 'x')) == 0 ||
        TableLength(face, Tag('h', 'h', 'e', 'a')) < 36)
        return false;
    const std::vector<uint8_t> head = LoadTable(face, Tag('h', 'e', 'a', 'd'));
    const std::vector<uint8_t> maxp = LoadTable(face, Tag('m', 'a', 'x', 'p'));
    // These lengths cover the fields read below and the ones SubsetTrueType overwrites: head up to
    // the loca format at byte 50, maxp up to the glyph count at byte 4.
    if (head.size() < 54 || maxp.size() < 6) return false;
    const uint32_t format = Be16(&head[50]);
    const uint32_t count = Be16(&maxp[4]);
    if (format > 1 || count == 0) return false;
    const std::vector<uint8_t> raw = LoadTable(face, Tag('l', 'o', 'c', 'a'));
    const size_t entry = format ? 4 : 2;
    // loca has one entry more than there are glyphs, because a glyph's end is the start of the
    // next one.
    if (raw.size() < (size_t(count) + 1) * entry) return false;
    loca.resize(size_t(count) + 1);
    for (size_t i = 0; i <= count; ++i) {
        // The short format stores half of the offset, so an entry of 0x0123 means byte 0x0246. The
        // long format stores it as it is.
        const uint32_t v = format ? Be32(&raw[i * 4]) : Be16(&raw[i * 2]) * 2;
        // Beyond glyf: the glyph is written empty rather than read out of bounds.
        loca[i] = std::min<uint32_t>(v, static_cast<uint32_t>(glyf));
    }
    glyfLength = static_cast<uint32_t>(glyf);
    glyphCount = count;
    return true;
}

} // namespace

// The cid argument is a request: ReadTrueType may refuse the face, and the caller has to look at
// Cid in the result. The family is owned by pointer, so the returned reference holds while more
// families are added.
PdfFontSet::Family& PdfFontSet::NewFamily(FT_Face face, bool bold, bool italic, bool cid) {
    auto f = std::make_unique<Family>();
    f->Face = face;
    f->Bold = bold;
    f->Italic = italic;
    f->Outlines = face && FT_IS_SCALABLE(face) && face->units_per_EM > 0;
    // A face without outlines may have no em size; 1000 keeps the later divisions by UnitsPerEm
    // defined.
    f->UnitsPerEm = f->Outlines ? face->units_per_EM : 1000;
    if (cid) {
        f->Cid = ReadTrueType(face, f->Loca, f->GlyfLength, f->GlyphCount);
    }
    if (!f->Cid) {
        f->Loca.clear();
        // At least one slot, even for a null face, so that glyph 0, to which MapGlyph sends bad
        // indices, has a place.
        f->GlyphCount = face && face->num_glyphs > 0
                            ? static_cast<uint32_t>(std::min<FT_Long>(face->num_glyphs, MaxGlyphSlots))
                            : 1;
    }
    f->Slots.assign(f->GlyphCount, 0);
    ownedFamilies_.push_back(std::move(f));
    return *ownedFamilies_.back();
}

// Tries the family of the previous call, then the key of face and style, then the CID family
// shared by the styles, and only then makes a new one. Text tends to stay in one face, which makes
// the first test worthwhile.
PdfFontSet::Family& PdfFontSet::FamilyOf(const GlyphRef& glyph) {
    // Bold is bit 1 and italic bit 2, so real styles are 0 to 3; that leaves 4 free as the key of
    // the shared CID family below.
    const FaceKey key{glyph.Face, uint8_t((glyph.SyntheticBold ? 1 : 0) | (glyph.SyntheticItalic ? 2 : 0))};
    if (last_ && key == lastKey_) return *last_;
    Family* family = nullptr;
    if (auto it = families_.find(key); it != families_.end()) {
        family = it->second;
    } else {
        // Every style of a TrueType face shares one CID font: the content
        // makes the synthetic looks.
        const FaceKey shared{glyph.Face, 4};
        if (auto s = families_.find(shared); s != families_.end()) {
            family = s->second;
        } else {
            if (!type3Only_ && glyph.Face && FT_IS_SFNT(glyph.Face)) {
                Family& f = NewFamily(glyph.Face, false, false, true);
                if (f.Cid) {
                    family = &f;
                    families_[shared] = family;
                } else {
                    // NewFamily has just appended this family, so removing the last one drops
                    // exactly the refused attempt. Nothing has stored a pointer to it, and f must
                    // not be used after this.
                    ownedFamilies_.pop_back();
                }
            }
            // Type 3 outlines have the bold and slant drawn in, so each style of such a face needs
            // a family of its own.
            if (!family) family = &NewFamily(glyph.Face, glyph.SyntheticBold, glyph.SyntheticItalic, false);
        }
        // The style key also points to a shared family, so the next lookup of this style ends at
        // the first find.
        families_[key] = family;
    }
    lastKey_ = key;
    last_ = family;
    return *family;
}

// Numbers start at 1, which leaves 0 to mean "no font" in CidFont and ObjectId. The new resource
// is the last in resources_, and VariantFor relies on that.
int PdfFontSet::NewResource(Family& family) {
    auto r = std::make_unique<Resource>();
    r->Number = static_cast<int>(resources_.size()) + 1;
    r->Object = out_.Reserve();
    r->Owner = &family;
    fonts_.emplace_back(r->Number, r->Object);
    resources_.push_back(std::move(r));
    return resources_.back()->Number;
}

int PdfFontSet::ObjectId(int font) const {
    if (font < 1 || static_cast<size_t>(font) > resources_.size()) return 0;
    return resources_[static_cast<size_t>(font) - 1]->Object;
}

// Does the full mapping and then remembers the code together with the inputs it came from. The
// entry replaces whatever held the same slot of recent_.
PdfGlyphCode PdfFontSet::MapAndRecord(const GlyphRef& glyph, char32_t ch, double width, double sizeKey) {
    bool charKnown = false;
    const PdfGlyphCode code = MapGlyph(glyph, ch, width, sizeKey, charKnown);
    // The same style bits as in the key of FamilyOf.
    const uint8_t style = uint8_t((glyph.SyntheticBold ? 1 : 0) | (glyph.SyntheticItalic ? 2 : 0));
    recent_[RecentSlot(glyph)] = Recent{glyph.Face, glyph.Index, style, charKnown, width, sizeKey, code};
    return code;
}

PdfGlyphCode PdfFontSet::MapGlyph(const GlyphRef& glyph, char32_t ch, double width, double sizeKey,
                                  bool& charKnown) {
    // Surrogates and values beyond Unicode count as "no character", since ToUnicode could not
    // express them.
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0;
    Family& f = FamilyOf(glyph);
    // An index the face does not have is shown as glyph 0, which keeps the access to Slots in
    // range.
    const uint32_t index = glyph.Index < f.GlyphCount ? glyph.Index : 0;
    uint32_t slot = f.Slots[index];
    if (slot == 0) {
        Add(f, index, ch, glyph);
        slot = f.Slots[index];
    } else if (f.Uses[slot - 1].Ch == 0) {
        // The first known character stays: a glyph mapped without one and then with 'A' gets 'A',
        // and a later 'B' changes nothing. A code can have only one entry in the ToUnicode map.
        f.Uses[slot - 1].Ch = ch;
    }
    charKnown = f.Uses[slot - 1].Ch != 0;
    PdfGlyphCode code = CodeOf(f, slot - 1, glyph);
    if (!f.Cid) return code;
    // Rounded as the font dictionaries write it, so that content and reader agree.
    const double w = std::round(width * 1000.0) / 1000.0;
    // Zero, negative, huge and NaN widths fail these comparisons and go to the font with the
    // face's own widths, as does a size for which no variant is left.
    if (WidthVariant* v = w > 0 && w < 1e6 ? VariantFor(f, sizeKey) : nullptr) {
        code.Font = v->Font;
        // Other sizes may have added glyphs to Uses since this variant was last used; the new
        // places start at 0, no width yet.
        if (v->Widths.size() < f.Uses.size()) v->Widths.resize(f.Uses.size(), 0.0);
        double& width = v->Widths[slot - 1];
        // A PDF font has one width per code, so the first width in this size stays and is returned
        // for later calls too. After 500.1234 is stored as 500.123, a call with 501 gets 500.123
        // back, and the caller has to make up the difference in the content.
        if (width == 0) width = w;
        code.Advance = width;
        return code;
    }
    // Made only on first need, so a family whose text went entirely through variants gets no extra
    // font.
    if (f.CidFont == 0) f.CidFont = NewResource(f);
    code.Font = f.CidFont;
    return code;
}

// Returns null when the size is new and the family already has its full number of variants;
// MapGlyph then uses the face's own widths.
PdfFontSet::WidthVariant* PdfFontSet::VariantFor(Family& f, double sizeKey) {
    if (f.LastVariant && f.LastVariant->Key == sizeKey) return f.LastVariant;
    for (auto& v : f.Variants)
        if (v->Key == sizeKey) return f.LastVariant = v.get();
    if (f.Variants.size() >= MaxWidthVariants) return nullptr;
    auto v = std::make_unique<WidthVariant>();
    v->Key = sizeKey;
    v->Font = NewResource(f);
    // Links the resource just made to its variant, so WriteCidFont finds the widths. The pointer
    // stays good when the unique_ptr is moved into the vector.
    resources_.back()->Variant = v.get();
    f.Variants.push_back(std::move(v));
    return f.LastVariant = f.Variants.back().get();
}

// For a CID font the code is the glyph index itself, and the synthetic looks are handed on as
// flags for the content to apply. A Type 3 code is a position in its font, and the flags are left
// alone because the outlines contain the style. The CID font number can still be 0 here; MapGlyph
// sets the final one.
PdfGlyphCode PdfFontSet::CodeOf(const Family& f, uint32_t position, const GlyphRef& glyph) const {
    const Family::Use& use = f.Uses[position];
    PdfGlyphCode code;
    code.Advance = use.Advance;
    if (f.Cid) {
        code.Font = f.CidFont;
        code.Code = use.Index;
        code.CodeBytes = 2;
        code.StrokeBold = glyph.SyntheticBold;
        code.Slant = glyph.SyntheticItalic;
    } else {
        code.Font = use.Font;
        code.Code = use.Code;
        code.CodeBytes = 1;
    }
    return code;
}

PdfGlyphCode PdfFontSet::Add(Family& f, uint32_t index, char32_t ch, const GlyphRef& glyph) {
    Family::Use use;
    use.Index = index;
    use.Ch = ch;
    FT_Fixed units = 0;
    // Unscaled and unhinted, so the advance comes in font units. A failure or a face without
    // outlines counts as an advance of 0.
    if (f.Outlines && FT_Get_Advance(f.Face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &units) != 0)
        units = 0;
    // Holds a broken metric to 64 ems either way, 131072 units at 2048 per em.
    use.Units = std::clamp<int64_t>(units, -int64_t(f.UnitsPerEm) * 64, int64_t(f.UnitsPerEm) * 64);
    // Rounded as the font dictionaries write it, so that content and reader agree.
    use.Advance = std::round(double(use.Units) * 1000.0 / f.UnitsPerEm * 1000.0) / 1000.0;
    if (!f.Cid) {
        // A Type 3 family starts another font when the last one is full, so its glyphs can be
        // spread over several resources.
        if (f.Type3Fonts.empty() || resources_[size_t(f.Type3Fonts.back()) - 1]->Codes.size() >= Type3Codes)
            f.Type3Fonts.push_back(NewResource(f));
        Resource& r = *resources_[size_t(f.Type3Fonts.back()) - 1];
        const uint32_t n = static_cast<uint32_t>(r.Codes.size());
        use.Font = r.Number;
        // Skips code 32: the 32nd glyph gets code 31, the 33rd gets 33, and the last of 255 gets
        // 255, still one byte.
        use.Code = n < 32 ? n : n + 1;
        // Has to come before the glyph is pushed to Uses, as the current size is the position it
        // is about to take.
        r.Codes.push_back(static_cast<uint32_t>(f.Uses.size()));
    }
    f.Uses.push_back(use);
    // After the push the size is the position plus one, which is what Slots stores so that 0 can
    // mean unused.
    f.Slots[index] = static_cast<uint32_t>(f.Uses.size());
    return CodeOf(f, static_cast<uint32_t>(f.Uses.size()) - 1, glyph);
}

namespace {

// Characters for glyphs mapped without one, from the face's own cmap.
void FillCharacters(FT_Face face, std::vector<std::pair<uint32_t, char32_t*>>& wanted) {
    if (!face || !face->charmap || wanted.empty()) return;
    std::unordered_map<uint32_t, char32_t*> byGlyph;
    // Points straight into the Uses of the family, so that vector must not grow until this is
    // done.
    for (auto& w : wanted) byGlyph.emplace(w.first, w.second);
    FT_UInt gid = 0;
    FT_ULong ch = FT_Get_First_Char(face, &gid);
    // FreeType walks the characters in ascending order and gives glyph 0 at the end. The step
    // limit of 2^21 exceeds the 0x110000 code points of Unicode, so it stops only a cmap that does
    // not come to an end.
    for (uint32_t steps = 0; gid != 0 && steps < (1u << 21) && !byGlyph.empty(); ++steps) {
        if (auto it = byGlyph.find(gid); it != byGlyph.end()) {
            if (ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF)) *it->second = static_cast<char32_t>(ch);
            // Removed once found, so a glyph reached from several characters takes the lowest, and
            // the walk can stop when nothing is left to find.
            byGlyph.erase(it);
        }
        ch = FT_Get_Next_Char(face, ch, &gid);
    }
}

// Marks the components of a composite glyph (and theirs) as kept.
void KeepComponents(const std::vector<uint8_t>& glyf, const std::vector<uint32_t>& loca,
                    std::vector<bool>& keep, std::vector<uint32_t> work) {
    const uint32_t count = static_cast<uint32_t>(loca.size() - 1);
    // A work list instead of recursion. A glyph is marked before it is pushed and marked ones are
    // not pushed again, so composites that refer to each other still come to an end. The starting
    // glyphs must be below count, as loca is read at g + 1.
    while (!work.empty()) {
        const uint32_t g = work.back();
        work.pop_back();
        const uint32_t start = loca[g], end = loca[g + 1];
        if (end <= start || end - start < 10) continue;
        const uint8_t* p = glyf.data() + start;
        const uint8_t* e = glyf.data() + end;
        // A negative contour count marks a composite; simple glyphs have no components to follow.
        if (static_cast<int16_t>(Be16(p)) >= 0) continue;
        p += 10;
        for (;;) {
            if (e - p < 4) break;
            const uint32_t flags = Be16(p), component = Be16(p + 2);
            p += 4;
            if (component < count && !keep[component]) {
                keep[component] = true;
                work.push_back(component);
            }
            // Finds the length of the rest of this record: two arguments as words or bytes, then a
            // scale of 2, 4 or 8 bytes. Flags 0x0029 mean word arguments, one scale and more to
            // come, so 4 + 2 = 6 bytes are skipped to the next record.
            size_t skip = (flags & 0x0001) ? 4 : 2;
            if (flags & 0x0008)
                skip += 2;
            else if (flags & 0x0040)
                skip += 4;
            else if (flags & 0x0080)
                skip += 8;
            // Stops at the last component or when the record would run past the glyph's data.
            if (!(flags & 0x0020) || size_t(e - p) < skip) break;
            p += skip;
        }
    }
}

// A font file of the face with the kept glyphs only; the numbering and the
// metrics stay as they are. Empty when the face's tables cannot be read.
std::string SubsetTrueType(FT_Face face, const std::vector<uint32_t>& loca, uint32_t glyfLength,
                           const std::vector<uint32_t>& used) {
    const std::vector<uint8_t> glyf = LoadTable(face, Tag('g', 'l', 'y', 'f'));
    std::vector<uint8_t> head = LoadTable(face, Tag('h', 'e', 'a', 'd'));
    // loca was clamped to the glyf length seen when the family was made; with another length its
    // offsets could point outside the data.
    if (glyf.size() != glyfLength || head.size() < 54) return {};
    const uint32_t count = static_cast<uint32_t>(loca.size() - 1);
    std::vector<bool> keep(count, false);
    // Glyph 0 stays in any subset: it is the one shown for a missing glyph, and bad indices are
    // mapped to it.
    keep[0] = true;
    std::vector<uint32_t> work{0};
    for (uint32_t g : used)
        if (g < count && !keep[g]) {
            keep[g] = true;
            work.push_back(g);
        }
    KeepComponents(glyf, loca, keep, std::move(work));

    std::string newGlyf, newLoca;
    for (uint32_t g = 0; g < count; ++g) {
        // Written before the test below, so a dropped glyph still has an entry, equal to the next
        // one, which means empty. With glyph 0 of 12 bytes, glyph 1 dropped and glyph 2 of 14
        // bytes padded to 16, loca is 0, 12, 12, 28. This is how glyph numbers stay the same.
        Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));
        const uint32_t start = loca[g], end = loca[g + 1];
        // Shorter than a glyph header: written empty, as FreeType could not load it either.
        if (!keep[g] || end <= start || end - start < 10) continue;
        newGlyf.append(reinterpret_cast<const char*>(glyf.data()) + start, end - start);
        while (newGlyf.size() % 4) newGlyf += '\0';
    }
    Put32(newLoca, static_cast<uint32_t>(newGlyf.size()));

    struct Table {
        uint32_t Tag;
        std::string Data;
    };
    std::vector<Table> tables;
    std::string headData(head.begin(), head.end());
    // Has to be 0 while the sums of the table and the file are taken.
    Set32(headData, 8, 0);  // checkSumAdjustment, set below
    Set16(headData, 50, 1); // long loca
    tables.push_back({Tag('h', 'e', 'a', 'd'), std::move(headData)});
    // The last three hold data and programs that glyph instructions rely on. Glyphs are copied
    // with their instructions, so these come along if the face has them; a face without them is
    // fine.
    for (uint32_t tag : {Tag('h', 'h', 'e', 'a'), Tag('m', 'a', 'x', 'p'), Tag('h', 'm', 't', 'x'),
                         Tag('c', 'v', 't', ' '), Tag('f', 'p', 'g', 'm'), Tag('p', 'r', 'e', 'p')}) {
        const std::vector<uint8_t> data = LoadTable(face, tag);
        const bool required = tag == Tag('h', 'h', 'e', 'a') || tag == Tag('m', 'a', 'x', 'p') ||
                              tag == Tag('h', 'm', 't', 'x');
        if (data.empty()) {
            if (required) return {};
            continue;
        }
        tables.push_back({tag, std::string(data.begin(), data.end())});
    }
    tables.push_back({Tag('l', 'o', 'c', 'a'), std::move(newLoca)});
    tables.push_back({Tag('g', 'l', 'y', 'f'), std::move(newGlyf)});
    // The directory has to be in ascending tag order, and the offsets below follow the order of
    // this vector, so the sort comes first.
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.Tag < b.Tag; });

    const uint32_t n = static_cast<uint32_t>(tables.size());
    uint32_t power = 1, log2 = 0;
    // Finds the largest power of two not above n for the binary search fields of the header. Nine
    // tables give power 8 and log2 3, so the fields are 128, 3 and 16.
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    std::string file;
    Put32(file, 0x00010000);
    Put16(file, n);
    Put16(file, power * 16);
    Put16(file, log2);
    Put16(file, n * 16 - power * 16);
    // Data begins after the 12-byte header and 16 bytes per table: at 156 for nine tables.
    size_t offset = 12 + size_t(n) * 16;
    size_t headOffset = 0;
    for (const Table& t : tables) {
        Put32(file, t.Tag);
        Put32(file, Checksum(t.Data, 0, t.Data.size()));
        Put32(file, static_cast<uint32_t>(offset));
        Put32(file, static_cast<uint32_t>(t.Data.size()));
        if (t.Tag == Tag('h', 'e', 'a', 'd')) headOffset = offset;
        // Tables start on multiples of four, so 54 bytes take up 56, while the directory keeps the
        // true length. The loop that appends the data pads in the same way, and the two must
        // agree.
        offset += (t.Data.size() + 3) & ~size_t(3);
    }
    for (const Table& t : tables) {
        file += t.Data;
        while (file.size() % 4) file += '\0';
    }
    // Chosen so that the sum over the finished file comes out as 0xB1B0AFBA. It works because the
    // field was 0 when the sum was taken.
    Set32(file, headOffset + 8, 0xB1B0AFBAu - Checksum(file, 0, file.size()));
    return file;
}

} // namespace

// One font of a CID family: the Type0 font and its descendant, whose widths
// are the face's own or those of a width variant.
void PdfFontSet::WriteCidFont(PdfOutput& out, Family& f, const Resource& r, const std::string& name,
                              int descriptorId, int toUnicodeId) {
    const int cidId = out.Reserve();
    std::string s = "<</Type/Font/Subtype/Type0/BaseFont" + name + "/Encoding/Identity-H/DescendantFonts[";
    AppendPdfRef(s, cidId);
    s += "]/ToUnicode ";
    AppendPdfRef(s, toUnicodeId);
    s += ">>";
    out.Object(r.Object, s);

    std::vector<std::pair<uint32_t, double>> widths;
    if (r.Variant) {
        // A 0 marks a glyph not shown at this size, so it gets no entry. Widths may be shorter
        // than Uses when glyphs were added later.
        for (size_t i = 0; i < r.Variant->Widths.size(); ++i)
            if (r.Variant->Widths[i] > 0) widths.emplace_back(f.Uses[i].Index, r.Variant->Widths[i]);
    } else {
        for (const Family::Use& u : f.Uses) widths.emplace_back(u.Index, u.Advance);
    }
    // Sorted by glyph index so that neighbours form the runs collected below.
    std::sort(widths.begin(), widths.end());
    s = "<</Type/Font/Subtype/CIDFontType2/BaseFont" + name +
        "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor ";
    AppendPdfRef(s, descriptorId);
    s += "/CIDToGIDMap/Identity/W[";
    // Each run of consecutive glyphs becomes its first index and a list of widths: glyphs 5, 6, 7
    // and 10 give 5[a b c]10[d].
    for (size_t i = 0; i < widths.size();) {
        size_t j = i + 1;
        while (j < widths.size() && widths[j].first == widths[j - 1].first + 1) ++j;
        AppendPdfInt(s, widths[i].first);
        s += '[';
        for (size_t k = i; k < j; ++k) {
            if (k > i) s += ' ';
            AppendPdfNumber(s, widths[k].second);
        }
        s += ']';
        i = j;
    }
    s += "]>>";
    out.Object(cidId, s);
}

void PdfFontSet::WriteCid(PdfOutput& out, Family& f) {
    FT_Face face = f.Face;
    const double scale = 1000.0 / f.UnitsPerEm;
    // Sorts a list of positions rather than Uses itself, whose order Slots and the variants depend
    // on.
    std::vector<uint32_t> order(f.Uses.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return f.Uses[a].Index < f.Uses[b].Index; });

    std::vector<std::pair<uint32_t, char32_t*>> wanted;
    for (auto& u : f.Uses)
        if (u.Ch == 0) wanted.emplace_back(u.Index, &u.Ch);
    FillCharacters(face, wanted);

    // A CID family reaches this point through one of its resources, so if CidFont is 0 there is at
    // least one variant.
    const int first = f.CidFont ? f.CidFont : f.Variants.front()->Font;
    // Seeded with the font number, so two faces with the same glyphs in use do not simply share a
    // tag.
    uint64_t hash = uint64_t(first);
    std::vector<uint32_t> used;
    for (uint32_t i : order) {
        used.push_back(f.Uses[i].Index);
        hash = Mix(hash, f.Uses[i].Index);
    }
    const std::string name = PdfName(SubsetTag(hash) + BaseName(face, first));

    const int descriptorId = out.Reserve(), toUnicodeId = out.Reserve();
    std::string file = SubsetTrueType(face, f.Loca, f.GlyfLength, used);
    // A subset that could not be built leaves the font without an embedded file; the descriptor
    // then omits FontFile2.
    const int fileId = file.empty() ? 0 : out.Reserve();

    // The fonts of the family differ only in widths, so they share one name, one descriptor, one
    // font file and one ToUnicode map.
    if (f.CidFont) WriteCidFont(out, f, *resources_[size_t(f.CidFont) - 1], name, descriptorId, toUnicodeId);
    for (const auto& v : f.Variants)
        WriteCidFont(out, f, *resources_[size_t(v->Font) - 1], name, descriptorId, toUnicodeId);

    std::string s;
    // Descriptor flag bits: 4 for a symbolic font, 1 for fixed pitch and 64 for italic.
    int flags = 4;
    if (FT_IS_FIXED_WIDTH(face)) flags |= 1;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC) flags |= 64;
    // The ascender stands in for the cap height unless OS/2 provides one.
    double italicAngle = 0, capHeight = face->ascender;
    int weight = 400;
    // The angle is a 16.16 fixed number, so 0xFFF40000 becomes -12 degrees.
    if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
        italicAngle = post->italicAngle / 65536.0;
    // FreeType sets version 0xFFFF when the face has no OS/2 table.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        // The cap height field exists from version 2 of the table on.
        if (os2->version >= 2 && os2->sCapHeight > 0) capHeight = os2->sCapHeight;
        if (os2->usWeightClass >= 100 && os2->usWeightClass <= 900) weight = os2->usWeightClass;
    }
    s = "<</Type/FontDescriptor/FontName" + name + "/Flags ";
    AppendPdfInt(s, flags);
    s += "/FontBBox[";
    const FT_BBox& b = face->bbox;
    for (double v : {double(b.xMin), double(b.yMin), double(b.xMax), double(b.yMax)}) {
        AppendPdfNumber(s, std::round(v * scale));
        s += ' ';
    }
    // Turns the space after the last number into the closing bracket.
    s.back() = ']';
    s += "/ItalicAngle ";
    AppendPdfNumber(s, std::isfinite(italicAngle) ? italicAngle : 0);
    s += "/Ascent ";
    AppendPdfNumber(s, std::round(face->ascender * scale));
    s += "/Descent ";
    AppendPdfNumber(s, std::round(face->descender * scale));
    s += "/CapHeight ";
    AppendPdfNumber(s, std::round(capHeight * scale));
    // A stem width guessed from the weight, as readers only use it to fake the face.
    s += "/StemV ";
    // Weight 400 gives 10 + 66 = 76, and weight 700 gives 10 + 132 = 142.
    AppendPdfInt(s, 10 + (weight - 100) * 22 / 100);
    if (fileId) {
        s += "/FontFile2 ";
        AppendPdfRef(s, fileId);
    }
    s += ">>";
    out.Object(descriptorId, s);
    // The font program and its map are deflated on the worker while the
    // map and the next family's subset are made; the file keeps its order.
    if (fileId) {
        std::string entries = "/Length1 ";
        // Length1 is the size before compression, and has to be read before the string is moved
        // away below.
        AppendPdfInt(entries, static_cast<int64_t>(file.size()));
        out.StreamAside(fileId, std::move(entries), std::move(file));
    }

    std::vector<std::pair<uint32_t, char32_t>> map;
    for (uint32_t i : order)
        if (f.Uses[i].Ch) map.emplace_back(f.Uses[i].Index, f.Uses[i].Ch);
    out.StreamAside(toUnicodeId, "", ToUnicodeCMap(map, 2));
}

// Writes one Type 3 font: a content stream per glyph, then the dictionary with encoding, widths
// and character map. Widths, boxes and paths stay in font units, and the font matrix of
// 1/UnitsPerEm scales them.
void PdfFontSet::WriteType3(PdfOutput& out, Family& f, Resource& r) {
    std::vector<std::pair<uint32_t, char32_t*>> wanted;
    for (uint32_t p : r.Codes)
        if (f.Uses[p].Ch == 0) wanted.emplace_back(f.Uses[p].Index, &f.Uses[p].Ch);
    FillCharacters(f.Face, wanted);

    FT_Pos bbox[4] = {0, 0, 0, 0};
    bool anyBox = false;
    std::string procs = "<<", differences = "[0", widths = "[";
    uint32_t expected = 0;
    std::string proc;
    for (uint32_t p : r.Codes) {
        const Family::Use& use = f.Uses[p];
        // Differences and Widths both run in code order, and a gap has to be bridged in both.
        // After code 31 comes 33: the encoding gets a new start number, and the width list gets a
        // 0 for code 32.
        if (use.Code != expected) {
            differences += ' ';
            AppendPdfInt(differences, use.Code);
            for (; expected < use.Code; ++expected) widths += "0 ";
        }
        expected = use.Code + 1;
        // Named by glyph index, which is unique within a font because a family records a glyph
        // once.
        const std::string glyphName = "g" + std::to_string(use.Index);
        differences += '/';
        differences += glyphName;
        AppendPdfInt(widths, use.Units);
        widths += ' ';

        proc.clear();
        std::string path;
        FT_BBox box{0, 0, 0, 0};
        bool evenOdd = false;
        if (f.Outlines &&
            FT_Load_Glyph(f.Face, use.Index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ==
                0 &&
            f.Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && f.Face->glyph->outline.n_points > 0) {
            FT_Outline& outline = f.Face->glyph->outline;
            // Emboldening comes before the slant, and the box is taken after both, so that it
            // covers the shape as drawn.
            if (f.Bold) {
                const FT_Pos strength = static_cast<FT_Pos>(std::lround(f.UnitsPerEm * kPdfSyntheticBold));
                FT_Outline_EmboldenXY(&outline, strength, strength);
            }
            if (f.Italic) {
                // The shear adds a share of y to x, so points on the baseline stay where they are.
                FT_Matrix shear{0x10000, static_cast<FT_Fixed>(std::lround(kPdfSyntheticSlant * 0x10000)), 0,
                                0x10000};
                FT_Outline_Transform(&outline, &shear);
            }
            // The control box encloses the control points as well; it can be larger than the ink
            // but does not cut into it.
            FT_Outline_Get_CBox(&outline, &box);
            evenOdd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
            PathWriter writer{&path};
            const FT_Outline_Funcs funcs{
                &PathWriter::MoveTo, &PathWriter::LineTo, &PathWriter::ConicTo, &PathWriter::CubicTo, 0, 0};
            // An outline that fails halfway is dropped whole; the glyph then draws nothing but
            // keeps its advance.
            if (FT_Outline_Decompose(&outline, &funcs, &writer) != 0) path.clear();
        }
        if (path.empty()) box = FT_BBox{0, 0, 0, 0};
        AppendPdfInt(proc, use.Units);
        proc += " 0 ";
        for (FT_Pos v : {box.xMin, box.yMin, box.xMax, box.yMax}) {
            AppendPdfInt(proc, v);
            proc += ' ';
        }
        // d1 declares the advance and the box and makes the glyph a pure shape, which takes its
        // colour from the text.
        proc += "d1\n";
        if (!path.empty()) {
            proc += path;
            proc += evenOdd ? "f*\n" : "f\n";
            // The first drawn glyph sets the box instead of being joined with zeros, which would
            // pull the origin into it. Blank glyphs do not count.
            if (!anyBox) {
                bbox[0] = box.xMin, bbox[1] = box.yMin, bbox[2] = box.xMax, bbox[3] = box.yMax;
                anyBox = true;
            } else {
                bbox[0] = std::min(bbox[0], box.xMin), bbox[1] = std::min(bbox[1], box.yMin);
                bbox[2] = std::max(bbox[2], box.xMax), bbox[3] = std::max(bbox[3], box.yMax);
            }
        }
        const int procId = out.Reserve();
        out.Stream(procId, "", proc);
        procs += '/';
        procs += glyphName;
        procs += ' ';
        AppendPdfRef(procs, procId);
    }
    procs += ">>";
    differences += ']';
    // With no codes the last character is the opening bracket, which must not be overwritten.
    if (r.Codes.empty())
        widths += ']';
    else
        widths.back() = ']';

    const int toUnicodeId = out.Reserve();
    std::string s = "<</Type/Font/Subtype/Type3/FontBBox[";
    for (FT_Pos v : bbox) {
        AppendPdfInt(s, v);
        s += ' ';
    }
    s.back() = ']';
    s += "/FontMatrix[";
    AppendFine(s, 1.0 / f.UnitsPerEm);
    s += " 0 0 ";
    AppendFine(s, 1.0 / f.UnitsPerEm);
    s += " 0 0]/CharProcs";
    s += procs;
    s += "/Encoding<</Type/Encoding/Differences";
    s += differences;
    s += ">>/FirstChar 0/LastChar ";
    // One less than the next expected code, so the list has exactly LastChar + 1 widths. For 33
    // glyphs the last code is 33, and there are 34 widths with the 0 for code 32.
    AppendPdfInt(s, expected ? expected - 1 : 0);
    s += "/Widths";
    s += widths;
    s += "/Resources<<>>/ToUnicode ";
    AppendPdfRef(s, toUnicodeId);
    s += ">>";
    out.Object(r.Object, s);

    std::vector<std::pair<uint32_t, char32_t>> map;
    // Keyed by the one-byte code of this font, not by glyph index as in WriteCid.
    for (uint32_t p : r.Codes)
        if (f.Uses[p].Ch) map.emplace_back(f.Uses[p].Code, f.Uses[p].Ch);
    out.Stream(toUnicodeId, "", ToUnicodeCMap(map, 1));
}

void PdfFontSet::WriteAll(PdfOutput& out) {
    if (written_) return;
    written_ = true;
    // Type 3 resources are written one by one, while the first resource of a CID family brings the
    // whole family with it and its others are passed over.
    for (auto& r : resources_) {
        Family& f = *r->Owner;
        if (!f.Cid) {
            WriteType3(out, f, *r);
        } else if (!f.Written) {
            f.Written = true; // with every font of the family
            WriteCid(out, f);
        }
    }
}

} // namespace orvane
