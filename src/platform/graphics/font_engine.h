// The font mapper and text metrics.
//
// A logical font (face name, height in logical units, weight, italic,
// charset, ...) is realised into a RealizedFont: the chosen FreeType face,
// the classic device-font metrics and per-character advances, all in logical
// units. Advances are unhinted glyph advances rounded once per character at
// the logical size, so the same text measures the same on every kind of
// context at the same mapping. Realised fonts are cached and shared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/gdi_object.h"

typedef struct FT_FaceRec_* FT_Face;
typedef struct _cairo_font_face cairo_font_face_t;

namespace orvane {

// Classic character sets.
enum : uint8_t {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    MAC_CHARSET = 77,
    SHIFTJIS_CHARSET = 128,
    HANGEUL_CHARSET = 129,
    JOHAB_CHARSET = 130,
    GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136,
    GREEK_CHARSET = 161,
    TURKISH_CHARSET = 162,
    VIETNAMESE_CHARSET = 163,
    HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178,
    BALTIC_CHARSET = 186,
    RUSSIAN_CHARSET = 204,
    THAI_CHARSET = 222,
    EASTEUROPE_CHARSET = 238,
    OEM_CHARSET = 255,
};

enum : int { FW_NORMAL = 400, FW_BOLD = 700 };

// Classic family values: the high nibble of TLogFont::PitchAndFamily and of
// TTextMetric::tmPitchAndFamily.
enum : uint8_t { FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40, FF_DECORATIVE = 0x50 };

struct TLogFont {
    int32_t Height = 0; // negative: character height; positive: cell height; 0: a default size
    int32_t Width = 0;  // 0: the face's own proportions
    int32_t Weight = FW_NORMAL;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t CharSet = DEFAULT_CHARSET;
    std::string FaceName;
    uint8_t PitchAndFamily = 0; // low two bits: DEFAULT_PITCH, FIXED_PITCH, VARIABLE_PITCH
    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

struct TTextMetric {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    int32_t tmOverhang = 0;
    char16_t tmFirstChar = 0;
    char16_t tmLastChar = 0;
    char16_t tmDefaultChar = 0;
    char16_t tmBreakChar = 32;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmPitchAndFamily = 0;
    uint8_t tmCharSet = 0;
};

// One glyph of a realised font: the face that has the character (the
// requested face or a fallback), its glyph index and its logical advance.
struct GlyphRef {
    FT_Face Face = nullptr;
    uint32_t Index = 0;
    int32_t Advance = 0;
    bool SyntheticBold = false;   // the face has no bold: embolden the outline
    bool SyntheticItalic = false; // the face has no italic: slant the outline
};

// A glyph rasterised at a device size: 8-bit coverage rows, placed relative
// to the pen position on the baseline (Left to the right, Top above).
struct GlyphMask {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Coverage; // Width * Height bytes, row by row
};

// Rasterises a glyph with the em at devicePixelsPerEm device pixels
// (anisotropic mappings pass the vertical scale and a horizontal stretch).
// Results are cached; the pointer stays valid while the font engine lives.
// (The cache is bounded: once it holds 64 MB of masks it starts a new
// generation and drops the one before, so a pointer survives at least the
// next 64 MB of renders; use it before then.) An em above 4096 device pixels,
// a stretch outside 1/256..256, or a glyph without an outline gives an empty
// mask, never an error.
const GlyphMask* RenderGlyph(const GlyphRef& glyph, double devicePixelsPerEm, double horizontalStretch = 1.0);

// A cairo font face for the glyph's face with its synthetic styles; cached
// and owned by the font engine.
cairo_font_face_t* CairoFontFace(const GlyphRef& glyph);

class RealizedFont {
public:
    virtual ~RealizedFont() = default;
    virtual const TLogFont& LogFont() const = 0;
    virtual const TTextMetric& Metrics() const = 0;
    virtual const std::string& FamilyName() const = 0; // the face actually used
    // Logical advance of one UTF-16 unit (surrogates measure as their pair's
    // first unit carrying the whole advance, the second 0). Cached.
    virtual int32_t Advance(char16_t unit) const = 0;
    virtual GlyphRef Glyph(char32_t codepoint) const = 0;
    // Size of the em in logical units (FreeType char size to load outlines at).
    virtual double EmSize() const = 0;
    // Decoration lines in logical units below (underline) or above
    // (strike-out) the baseline, and their thickness (at least 1).
    virtual int32_t UnderlinePosition() const = 0;
    virtual int32_t UnderlineThickness() const = 0;
    virtual int32_t StrikeOutPosition() const = 0;
    virtual int32_t StrikeOutThickness() const = 0;
    virtual bool IsSymbolFont() const = 0;

    // Logical advances of a UTF-16 text, one per unit: a surrogate pair puts
    // its whole advance on the first unit and 0 on the second; a lone
    // surrogate measures as the missing-character glyph. Advance(unit) alone
    // cannot see pairs: text that may hold them goes through here.
    virtual void Advances(std::u16string_view text, int32_t* out) const {
        for (size_t i = 0; i < text.size(); ++i) out[i] = Advance(text[i]);
    }
    // Horizontal scale relative to the em: 1 for the face's own proportions,
    // another value when the logical font asks for an average width. Glyph
    // rendering multiplies its stretch by this.
    virtual double HorizontalScale() const { return 1.0; }
};

// Realises a logical font; equal requests share one object.
std::shared_ptr<const RealizedFont> RealizeFont(const TLogFont& request);

// The handle form of a logical font (what TFont.Handle gives and a context
// selects).
class FontObject : public GdiObject {
public:
    explicit FontObject(const TLogFont& lf) : LogFont(lf) {}
    GdiObjectKind Kind() const override { return GdiObjectKind::Font; }
    const TLogFont LogFont;
    std::shared_ptr<const RealizedFont> Realized() const {
        if (!realized_) realized_ = RealizeFont(LogFont);
        return realized_;
    }
    // The realised font when Realized() made it already, else null.
    const std::shared_ptr<const RealizedFont>& RealizedIfMade() const { return realized_; }

private:
    mutable std::shared_ptr<const RealizedFont> realized_;
};

HFONT CreateFontIndirect(const TLogFont& lf);

// The font families a document may name (Screen.Fonts): the installed
// families plus the classic names the mapper substitutes ("Times New Roman",
// "Arial", "Courier New", "MS Sans Serif", ...), sorted and unique ignoring case.
const std::vector<std::string>& InstalledFontFamilies();
// Whether InstalledFontFamilies() holds the name, ignoring case.
bool IsFontInstalled(const std::string& name);

// Makes a font file available to this process (fonts shipped beside the
// program, and tests). Realisations made later see it; false when fontconfig
// refuses the file.
bool AddFontFile(const std::string& path);

} // namespace orvane
