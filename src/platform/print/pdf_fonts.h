// The fonts of our PDF output. The page content writer asks Map() how to
// write each glyph (which font resource, which code, how far a reader
// advances); at the end of the job WriteAll() writes every font used.
//
// Faces with TrueType outlines become Type0 fonts over a CIDFontType2 whose
// codes are the glyph indices (Identity-H, /CIDToGIDMap /Identity) with an
// embedded subset of the face that keeps the glyph numbering; their
// synthetic bold and italic are left to the content (StrokeBold, Slant).
// Every other face (CFF, Type 1, a TrueType face whose tables do not hold
// together) becomes Type 3 fonts made of the glyph outlines, at most 255
// codes each, with the synthetic styles baked into the outlines. Every font
// has a ToUnicode map so that text can be extracted.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/graphics/font_engine.h"
#include "platform/print/pdf_output.h"

namespace orvane {

// How one glyph is written in a text string of the content stream.
struct PdfGlyphCode {
    int Font = 0;            // resource number: the content writes "/F<Font> <size> Tf"
    uint32_t Code = 0;       // the character code in that font
    int CodeBytes = 2;       // 2: written as 4 hex digits (CID fonts); 1: 2 hex digits (Type 3)
    double Advance = 0;      // the glyph's width in thousandths of the em (what a PDF reader advances by)
    bool StrokeBold = false; // the content must embolden it: fill+stroke (text render mode 2)
    bool Slant = false;      // the content must slant it (a shear in the text matrix)
};

// The shear of a synthetic italic (x += Slant * y) and the emboldening of a
// synthetic bold (the outline grows by this fraction of the em in all); the
// content writer uses the same values for the fonts it styles itself.
inline constexpr double kPdfSyntheticSlant = 0.2;
inline constexpr double kPdfSyntheticBold = 1.0 / 24.0;

class PdfFontSet {
public:
    // Reserve() goes through out. type3Only writes every face as Type 3
    // fonts (tests of that route on machines whose fonts are TrueType).
    explicit PdfFontSet(PdfOutput& out, bool type3Only = false);
    ~PdfFontSet();
    PdfFontSet(const PdfFontSet&) = delete;
    PdfFontSet& operator=(const PdfFontSet&) = delete;

    // ch: the character the glyph shows (for text extraction), 0 when
    // unknown. A glyph the face cannot give maps to its glyph 0 (or an empty
    // glyph); Map never throws for a bad glyph.
    //
    // width (thousandths of the em, > 0) is the glyph's width as laid out,
    // when it differs from the face's own (advances rounded to whole units
    // at the layout's size): a CID font then gets a resource for sizeKey (the
    // size those widths belong to) whose widths are the laid-out ones, so a
    // reader places the glyphs where the layout put them without a position
    // correction for each. A glyph met again at another width in the same
    // resource keeps its first width (Advance says which). Type 3 fonts
    // always have the face's own widths.
    PdfGlyphCode Map(const GlyphRef& glyph, char32_t ch, double width = 0, double sizeKey = 0) {
        const uint8_t style = uint8_t((glyph.SyntheticBold ? 1 : 0) | (glyph.SyntheticItalic ? 2 : 0));
        const Recent& r = recent_[RecentSlot(glyph)];
        if (r.Face == glyph.Face && r.Index == glyph.Index && r.Style == style && r.Width == width &&
            r.SizeKey == sizeKey && (r.CharKnown || ch == 0))
            return r.Code;
        return MapAndRecord(glyph, ch, width, sizeKey);
    }
    // The object number of font resource n (reserved on its first Map), 0
    // for a number never handed out.
    int ObjectId(int font) const;
    // Every font used so far, for the page resources: pairs (resource
    // number, object id), in the order they were first used.
    const std::vector<std::pair<int, int>>& Fonts() const { return fonts_; }
    // Writes every font object (and its descendants, descriptor, font file,
    // ToUnicode) at the end of the job. Once only.
    void WriteAll(PdfOutput& out);

private:
    struct Family;
    struct Resource;
    struct FaceKey {
        FT_Face Face;
        uint8_t Style;
        bool operator==(const FaceKey&) const = default;
    };
    struct FaceKeyHash {
        size_t operator()(const FaceKey& k) const noexcept;
    };

    static size_t RecentSlot(const GlyphRef& glyph) {
        return ((glyph.Index * 0x9E3779B1u) ^ (reinterpret_cast<uintptr_t>(glyph.Face) >> 4)) &
               (RecentSlots - 1);
    }
    PdfGlyphCode MapAndRecord(const GlyphRef& glyph, char32_t ch, double width, double sizeKey);
    PdfGlyphCode MapGlyph(const GlyphRef& glyph, char32_t ch, double width, double sizeKey, bool& charKnown);
    Family& FamilyOf(const GlyphRef& glyph);
    Family& NewFamily(FT_Face face, bool bold, bool italic, bool cid);
    int NewResource(Family& family);
    struct WidthVariant;
    WidthVariant* VariantFor(Family& family, double sizeKey);
    void WriteCidFont(PdfOutput& out, Family& family, const Resource& resource, const std::string& name,
                      int descriptorId, int toUnicodeId);
    PdfGlyphCode Add(Family& family, uint32_t index, char32_t ch, const GlyphRef& glyph);
    PdfGlyphCode CodeOf(const Family& family, uint32_t position, const GlyphRef& glyph) const;
    void WriteCid(PdfOutput& out, Family& family);
    void WriteType3(PdfOutput& out, Family& family, Resource& resource);

    PdfOutput& out_;
    bool type3Only_;
    std::unordered_map<FaceKey, Family*, FaceKeyHash> families_;
    std::vector<std::unique_ptr<Family>> ownedFamilies_;
    std::vector<std::unique_ptr<Resource>> resources_; // resource n at n - 1
    std::vector<std::pair<int, int>> fonts_;
    // What Map answered lately, by glyph: a glyph met again at the same
    // width and size gets the same code (Map records nothing new for it),
    // so a text's repeated letters skip the walk through their family.
    struct Recent {
        FT_Face Face = nullptr;
        uint32_t Index = 0;
        uint8_t Style = 0xFF;   // 0xFF: empty
        bool CharKnown = false; // the glyph's character is recorded: ch changes nothing
        double Width = 0;
        double SizeKey = 0;
        PdfGlyphCode Code;
    };
    static constexpr size_t RecentSlots = 512;
    std::unique_ptr<Recent[]> recent_;
    FaceKey lastKey_{nullptr, 0xFF};
    Family* last_ = nullptr;
    bool written_ = false;
};

} // namespace orvane
