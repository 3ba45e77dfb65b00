#include "platform/graphics/font_engine.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/base/exceptions.h"
#include "platform/base/strings.h"
#include "platform/graphics/font_mapper.h"

namespace orvane {

namespace {

// Heights beyond this are clamped: nothing printable is larger, and it keeps
// every product below in range.
constexpr int32_t kMaxHeight = 16384;
// Height 0 asks for the default: a 16-unit character height (12 points at
// 96 pixels per inch).
constexpr double kDefaultEm = 16.0;

// Classic tmPitchAndFamily bits: "fixed pitch" set means variable pitch.
constexpr uint8_t TMPF_FIXED_PITCH = 0x01;
constexpr uint8_t TMPF_VECTOR = 0x02;
constexpr uint8_t TMPF_TRUETYPE = 0x04;

// Every metric is rounded once, to nearest with halves up; the inputs are
// bounded (font units times a clamped size), so the conversion cannot overflow.
int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// The average character width as OS/2 tables before version 3 define it:
// the lower-case letters and the space, weighted by their frequency in
// English text. Later versions average all glyphs instead, which makes the
// metric-compatible twins of the classic faces report a much wider average
// than the faces they stand for; this recovers the classic value (Liberation
// Sans gives Arial's 904 units, Liberation Serif Times New Roman's 821).
// 0 when the face lacks one of the characters.
double ClassicAverageWidth(FT_Face face) {
    static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                         56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    int64_t sum = 0;
    for (int i = 0; i < 27; ++i) {
        const FT_ULong c = i < 26 ? static_cast<FT_ULong>('a' + i) : ' ';
        const FT_UInt index = FT_Get_Char_Index(face, c);
        FT_Fixed advance = 0;
        if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
        sum += static_cast<int64_t>(advance) * kWeights[i];
    }
    return static_cast<double>(sum / 1000);
}

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Per-unit advances of one face at one size, filled lazily in blocks of 256
// so that a Latin text touches one or two kilobytes.
class WidthTable {
public:
    static constexpr int32_t kUnset = INT32_MIN;
    // The 256 slots of the units high * 256 ...
    int32_t* Block(uint32_t high) {
        std::unique_ptr<int32_t[]>& block = blocks_[high & 0xFF];
        if (!block) {
            block.reset(new int32_t[256]);
            std::fill_n(block.get(), 256, kUnset);
        }
        return block.get();
    }
    int32_t& Slot(char16_t unit) { return Block(unit >> 8)[unit & 0xFF]; }

private:
    std::array<std::unique_ptr<int32_t[]>, 256> blocks_;
};

// What the widths depend on: face, size, horizontal scale, synthetic bold,
// and the style the fallbacks for missing characters are chosen by.
struct WidthKey {
    int FaceId;
    double Em;
    double XScale;
    bool SyntheticBold;
    bool Bold;
    bool Italic;
    friend bool operator<(const WidthKey& a, const WidthKey& b) {
        return std::tie(a.FaceId, a.Em, a.XScale, a.SyntheticBold, a.Bold, a.Italic) <
               std::tie(b.FaceId, b.Em, b.XScale, b.SyntheticBold, b.Bold, b.Italic);
    }
};

struct LogFontHash {
    size_t operator()(const TLogFont& lf) const {
        size_t h = std::hash<std::string>()(lf.FaceName);
        auto mix = [&h](uint64_t v) {
            h ^= std::hash<uint64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        };
        mix(static_cast<uint32_t>(lf.Height));
        mix(static_cast<uint32_t>(lf.Width));
        mix(static_cast<uint32_t>(lf.Weight));
        mix(static_cast<uint64_t>(lf.Italic) | static_cast<uint64_t>(lf.Underline) << 1 |
            static_cast<uint64_t>(lf.StrikeOut) << 2 | static_cast<uint64_t>(lf.CharSet) << 8 |
            static_cast<uint64_t>(lf.PitchAndFamily) << 16);
        return h;
    }
};

struct GlyphKey {
    FT_Face Face;
    uint32_t Index;
    int64_t Em26;      // device pixels per em, 26.6
    int64_t Stretch16; // horizontal stretch, 16.16
    bool Bold;
    bool Italic;
    friend bool operator<(const GlyphKey& a, const GlyphKey& b) {
        return std::tie(a.Face, a.Index, a.Em26, a.Stretch16, a.Bold, a.Italic) <
               std::tie(b.Face, b.Index, b.Em26, b.Stretch16, b.Bold, b.Italic);
    }
};

class RealizedFontImpl;

// The caches of realised fonts, width tables, glyph masks and cairo faces.
// Like the mapper it is never destroyed (cairo faces refer to the FreeType
// faces until exit); everything stays reachable from here.
struct FontCache {
    std::unordered_map<TLogFont, std::shared_ptr<const RealizedFontImpl>, LogFontHash> Fonts;
    std::map<WidthKey, std::shared_ptr<WidthTable>> Widths;
    // Two generations of glyph masks; see RenderGlyph.
    std::map<GlyphKey, std::unique_ptr<GlyphMask>> Glyphs;
    std::map<GlyphKey, std::unique_ptr<GlyphMask>> OlderGlyphs;
    size_t GlyphBytes = 0;
    std::map<std::tuple<FT_Face, bool, bool>, cairo_font_face_t*> CairoFaces;
    uint64_t Generation = 0;

    static FontCache& Instance() {
        static FontCache* instance = new FontCache();
        return *instance;
    }
};

constexpr size_t kMaxCachedFonts = 2048;
constexpr size_t kGlyphBudget = 64u << 20;
constexpr double kMaxRenderEm = 4096.0;

class RealizedFontImpl final : public RealizedFont {
public:
    RealizedFontImpl(const TLogFont& request, const FontChoice& choice);

    const TLogFont& LogFont() const override { return logFont_; }
    const TTextMetric& Metrics() const override { return metrics_; }
    const std::string& FamilyName() const override { return family_; }
    int32_t Advance(char16_t unit) const override;
    GlyphRef Glyph(char32_t codepoint) const override;
    double EmSize() const override { return em_; }
    int32_t UnderlinePosition() const override { return underlinePosition_; }
    int32_t UnderlineThickness() const override { return underlineThickness_; }
    int32_t StrikeOutPosition() const override { return strikeOutPosition_; }
    int32_t StrikeOutThickness() const override { return strikeOutThickness_; }
    bool IsSymbolFont() const override { return symbol_; }
    void Advances(std::u16string_view text, int32_t* out) const override;
    double HorizontalScale() const override { return horizontalScale_; }

private:
    int32_t AdvanceOf(FT_Face face, uint32_t index, double unitsToLogical, bool syntheticBold) const;
    uint32_t CharIndex(FT_Face face, bool symbol, char32_t codepoint) const;
    GlyphRef FindGlyph(char32_t codepoint) const;

    TLogFont logFont_;
    TTextMetric metrics_;
    std::string family_;
    int faceId_ = -1;
    FT_Face face_ = nullptr;
    FontClass look_ = FontClass::Sans;
    double em_ = 0;
    double xScale_ = 0;          // logical units per font unit, horizontally
    double horizontalScale_ = 1; // xScale_ relative to the em's own scale
    double boldExtra_ = 0;       // logical units a synthetic bold adds to each advance
    bool syntheticBold_ = false;
    bool syntheticItalic_ = false;
    bool wantBold_ = false;
    bool symbol_ = false;
    int32_t underlinePosition_ = 1;
    int32_t underlineThickness_ = 1;
    int32_t strikeOutPosition_ = 1;
    int32_t strikeOutThickness_ = 1;
    std::shared_ptr<WidthTable> widths_;
    // Glyphs of the characters below kDirectGlyphs by code (Face null: not
    // looked up yet), made on first use; the others in the map.
    static constexpr char32_t kDirectGlyphs = 128;
    mutable std::unique_ptr<GlyphRef[]> direct_;
    mutable std::unordered_map<char32_t, GlyphRef> glyphs_;
};

RealizedFontImpl::RealizedFontImpl(const TLogFont& request, const FontChoice& choice)
    : logFont_(request), faceId_(choice.FaceId) {
    FontMapper& mapper = FontMapper::Instance();
    const FontFaceInfo& info = mapper.Info(faceId_);
    face_ = mapper.Face(faceId_);
    if (!face_) throw EOutOfResources("Cannot open font file " + info.File);
    family_ = choice.Family.empty() ? info.Families.front() : choice.Family;
    look_ = info.Class;
    symbol_ = info.Symbol;
    syntheticBold_ = choice.SyntheticBold;
    syntheticItalic_ = choice.SyntheticItalic;
    wantBold_ = request.Weight >= 600;

    const double upem = face_->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (os2 && os2->version == 0xFFFF) os2 = nullptr;
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));

    // The classic device-font model: the cell is the Windows ascent plus the
    // Windows descent; faces without them use the typographic values.
    double winAscent = os2 ? os2->usWinAscent : 0;
    double winDescent = os2 ? os2->usWinDescent : 0;
    if (winAscent + winDescent <= 0) {
        winAscent = std::max<double>(face_->ascender, 0);
        winDescent = std::max<double>(-face_->descender, 0);
    }
    if (winAscent + winDescent <= 0) {
        winAscent = upem * 0.8;
        winDescent = upem * 0.2;
    }

    const int64_t height = std::clamp<int64_t>(request.Height, -kMaxHeight, kMaxHeight);
    int32_t ascent = 0;
    int32_t descent = 0;
    if (height > 0) {
        // A cell height: the em follows from the cell, and the cell is kept
        // exactly (the descent takes the rounding).
        const double cell = static_cast<double>(height);
        em_ = cell * upem / (winAscent + winDescent);
        ascent = RoundHalfUp(winAscent * cell / (winAscent + winDescent));
        descent = static_cast<int32_t>(height) - ascent;
    } else {
        em_ = height < 0 ? static_cast<double>(-height) : kDefaultEm;
        ascent = RoundHalfUp(winAscent * em_ / upem);
        descent = RoundHalfUp(winDescent * em_ / upem);
    }
    const double yScale = em_ / upem;

    xScale_ = yScale;
    double avgUnits = os2 ? os2->xAvgCharWidth : 0;
    if (os2 && os2->version >= 3 && !symbol_) {
        const double classic = ClassicAverageWidth(face_);
        if (classic > 0) avgUnits = classic;
    }
    const int64_t width = std::min<int64_t>(std::llabs(static_cast<int64_t>(request.Width)), kMaxHeight);
    if (width > 0 && avgUnits > 0) xScale_ = static_cast<double>(width) / avgUnits;
    horizontalScale_ = xScale_ / yScale;
    // The emboldening strength of the rasteriser (an em / 24) widens every
    // glyph by that much.
    if (syntheticBold_) boldExtra_ = em_ * horizontalScale_ / 24.0;

    TTextMetric& tm = metrics_;
    tm.tmAscent = ascent;
    tm.tmDescent = descent;
    tm.tmHeight = ascent + descent;
    tm.tmInternalLeading = tm.tmHeight - RoundHalfUp(em_);
    const double hheaAscent = hhea ? hhea->Ascender : face_->ascender;
    const double hheaDescent = hhea ? hhea->Descender : face_->descender;
    const double lineGap =
        hhea ? hhea->Line_Gap : std::max<double>(face_->height - (hheaAscent - hheaDescent), 0);
    // The line gap less what the Windows cell already adds over the
    // typographic ascent and descent.
    tm.tmExternalLeading = std::max(
        0, RoundHalfUp((lineGap - ((winAscent + winDescent) - (hheaAscent - hheaDescent))) * yScale));
    if (avgUnits > 0) {
        tm.tmAveCharWidth = RoundHalfUp(avgUnits * xScale_ + boldExtra_);
    } else {
        uint32_t x = CharIndex(face_, symbol_, U'x');
        tm.tmAveCharWidth = AdvanceOf(face_, x, xScale_, syntheticBold_);
    }
    const double maxUnits = hhea ? hhea->advance_Width_Max : face_->max_advance_width;
    tm.tmMaxCharWidth = RoundHalfUp(maxUnits * xScale_ + boldExtra_);
    tm.tmAveCharWidth = std::max(tm.tmAveCharWidth, 1);
    tm.tmMaxCharWidth = std::max(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    tm.tmWeight = syntheticBold_ ? std::min(request.Weight, 1000)
                                 : (os2 && os2->usWeightClass ? os2->usWeightClass : info.Weight);
    tm.tmOverhang = 0;
    tm.tmFirstChar = os2 ? os2->usFirstCharIndex : 32;
    tm.tmLastChar = os2 ? os2->usLastCharIndex : 0xFFFF;
    tm.tmDefaultChar = (os2 && os2->version >= 2 && os2->usDefaultChar) ? os2->usDefaultChar : 0x1F;
    tm.tmBreakChar = 32;
    tm.tmItalic = request.Italic ? 255 : 0;
    tm.tmUnderlined = request.Underline ? 255 : 0;
    tm.tmStruckOut = request.StrikeOut ? 255 : 0;
    tm.tmCharSet = choice.CharSet;

    const bool fixed = FT_IS_FIXED_WIDTH(face_) || (post && post->isFixedPitch);
    uint8_t family = 0;
    if (os2) {
        switch (os2->panose[0]) {
        case 2:
            family = fixed || os2->panose[3] == 9                     ? FF_MODERN
                     : (os2->panose[1] >= 11 && os2->panose[1] <= 13) ? FF_SWISS
                                                                      : FF_ROMAN;
            break;
        case 3: family = FF_SCRIPT; break;
        case 4:
        case 5: family = FF_DECORATIVE; break;
        default: break;
        }
    }
    if (family == 0) family = fixed ? FF_MODERN : look_ == FontClass::Serif ? FF_ROMAN : FF_SWISS;
    tm.tmPitchAndFamily = static_cast<uint8_t>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                               (FT_IS_SFNT(face_) ? TMPF_TRUETYPE : 0) | family);

    underlinePosition_ = std::max(1, RoundHalfUp(-static_cast<double>(face_->underline_position) * yScale));
    underlineThickness_ = std::max(1, RoundHalfUp(face_->underline_thickness * yScale));
    if (os2 && os2->yStrikeoutSize > 0 && os2->yStrikeoutPosition > 0) {
        strikeOutPosition_ = std::max(1, RoundHalfUp(os2->yStrikeoutPosition * yScale));
        strikeOutThickness_ = std::max(1, RoundHalfUp(os2->yStrikeoutSize * yScale));
    } else {
        strikeOutPosition_ = std::max(1, RoundHalfUp(em_ * 0.26));
        strikeOutThickness_ = underlineThickness_;
    }

    FontCache& cache = FontCache::Instance();
    WidthKey key{faceId_, em_, xScale_, syntheticBold_, wantBold_, request.Italic};
    std::shared_ptr<WidthTable>& table = cache.Widths[key];
    if (!table) table = std::make_shared<WidthTable>();
    widths_ = table;
}

uint32_t RealizedFontImpl::CharIndex(FT_Face face, bool symbol, char32_t codepoint) const {
    uint32_t index = FT_Get_Char_Index(face, codepoint);
    // Symbol faces keep their characters in the private range F020..F0FF and
    // are addressed by the low byte.
    if (index == 0 && symbol && codepoint <= 0xFF) index = FT_Get_Char_Index(face, 0xF000 + codepoint);
    return index;
}

int32_t RealizedFontImpl::AdvanceOf(FT_Face face, uint32_t index, double unitsToLogical,
                                    bool syntheticBold) const {
    // Unhinted, in font units, so that the width is the same at every device
    // resolution; rounded once, here.
    FT_Fixed units = 0;
    if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &units) != 0) units = 0;
    const double extra = syntheticBold ? em_ * horizontalScale_ / 24.0 : 0.0;
    return std::max(0, RoundHalfUp(static_cast<double>(units) * unitsToLogical + extra));
}

GlyphRef RealizedFontImpl::Glyph(char32_t codepoint) const {
    if (codepoint < kDirectGlyphs) {
        if (!direct_) direct_.reset(new GlyphRef[kDirectGlyphs]());
        GlyphRef& ref = direct_[codepoint];
        // Every glyph found has a face (the missing-character glyph is the font's own).
        if (!ref.Face) ref = FindGlyph(codepoint);
        return ref;
    }
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    const GlyphRef ref = FindGlyph(codepoint);
    glyphs_.emplace(codepoint, ref);
    return ref;
}

GlyphRef RealizedFontImpl::FindGlyph(char32_t codepoint) const {
    GlyphRef ref;
    uint32_t index = codepoint <= 0x10FFFF ? CharIndex(face_, symbol_, codepoint) : 0;
    if (index != 0) {
        ref = GlyphRef{face_, index, AdvanceOf(face_, index, xScale_, syntheticBold_), syntheticBold_,
                       syntheticItalic_};
    } else {
        FontMapper& mapper = FontMapper::Instance();
        int other =
            codepoint <= 0x10FFFF ? mapper.FallbackFace(codepoint, look_, wantBold_, logFont_.Italic) : -1;
        FT_Face otherFace = other >= 0 ? mapper.Face(other) : nullptr;
        uint32_t otherIndex = otherFace ? FT_Get_Char_Index(otherFace, codepoint) : 0;
        if (otherIndex != 0) {
            const FontFaceInfo& info = mapper.Info(other);
            bool bold = wantBold_ && info.Weight < 600;
            bool italic = logFont_.Italic && !info.Italic;
            double scale = em_ / otherFace->units_per_EM * horizontalScale_;
            ref =
                GlyphRef{otherFace, otherIndex, AdvanceOf(otherFace, otherIndex, scale, bold), bold, italic};
        } else {
            // Nobody has it: the face's missing-character glyph.
            ref = GlyphRef{face_, 0, AdvanceOf(face_, 0, xScale_, syntheticBold_), syntheticBold_,
                           syntheticItalic_};
        }
    }
    return ref;
}

int32_t RealizedFontImpl::Advance(char16_t unit) const {
    if (IsLowSurrogate(unit)) return 0;
    int32_t& slot = widths_->Slot(unit);
    if (slot == WidthTable::kUnset)
        slot = IsHighSurrogate(unit) ? Glyph(0xFFFFFFFFu).Advance : Glyph(unit).Advance;
    return slot;
}

void RealizedFontImpl::Advances(std::u16string_view text, int32_t* out) const {
    // The width block of the last unit's high byte is kept across the
    // units: a text mostly stays within one.
    uint32_t high = 0x100;
    int32_t* block = nullptr;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if ((u & 0xF800) != 0xD800) {
            if (static_cast<uint32_t>(u >> 8) != high) {
                high = u >> 8;
                block = widths_->Block(high);
            }
            int32_t& slot = block[u & 0xFF];
            if (slot == WidthTable::kUnset) slot = Glyph(u).Advance;
            out[i] = slot;
            continue;
        }
        if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            out[i] = Glyph(cp).Advance;
            out[i + 1] = 0;
            ++i;
            continue;
        }
        out[i] = IsLowSurrogate(u) ? Glyph(0xFFFFFFFFu).Advance : Advance(u);
    }
}

void DropStaleCaches(FontCache& cache) {
    uint64_t generation = FontMapper::Instance().Generation();
    if (cache.Generation == generation) return;
    // New faces may change choices and fallbacks; fonts already handed out
    // stay as they are.
    cache.Fonts.clear();
    cache.Widths.clear();
    cache.Generation = generation;
}

} // namespace

std::shared_ptr<const RealizedFont> RealizeFont(const TLogFont& request) {
    FontCache& cache = FontCache::Instance();
    DropStaleCaches(cache);
    auto it = cache.Fonts.find(request);
    if (it != cache.Fonts.end()) return it->second;
    FontChoice choice = FontMapper::Instance().Choose(request);
    auto font = std::make_shared<const RealizedFontImpl>(request, choice);
    if (cache.Fonts.size() >= kMaxCachedFonts) {
        // Keep what is in use; what only the cache holds is made again on demand.
        for (auto i = cache.Fonts.begin(); i != cache.Fonts.end();) {
            if (i->second.use_count() == 1)
                i = cache.Fonts.erase(i);
            else
                ++i;
        }
        for (auto i = cache.Widths.begin(); i != cache.Widths.end();) {
            if (i->second.use_count() == 1)
                i = cache.Widths.erase(i);
            else
                ++i;
        }
    }
    cache.Fonts.emplace(request, font);
    return font;
}

HFONT CreateFontIndirect(const TLogFont& lf) { return new FontObject(lf); }

const GlyphMask* RenderGlyph(const GlyphRef& glyph, double devicePixelsPerEm, double horizontalStretch) {
    static const GlyphMask empty;
    if (!glyph.Face || !(devicePixelsPerEm > 0) || !(devicePixelsPerEm <= kMaxRenderEm) ||
        !(horizontalStretch >= 1.0 / 256) || !(horizontalStretch <= 256) ||
        devicePixelsPerEm * horizontalStretch > kMaxRenderEm)
        return &empty;

    FontCache& cache = FontCache::Instance();
    GlyphKey key{glyph.Face,
                 glyph.Index,
                 std::llround(devicePixelsPerEm * 64),
                 std::llround(horizontalStretch * 65536),
                 glyph.SyntheticBold,
                 glyph.SyntheticItalic};
    if (key.Em26 <= 0) return &empty;
    auto it = cache.Glyphs.find(key);
    if (it != cache.Glyphs.end()) return it->second.get();
    auto old = cache.OlderGlyphs.find(key);
    if (old != cache.OlderGlyphs.end()) {
        // Still valid; bring it into the current generation.
        cache.GlyphBytes += old->second->Coverage.size() + sizeof(GlyphMask);
        auto node = cache.OlderGlyphs.extract(old);
        return cache.Glyphs.insert(std::move(node)).position->second.get();
    }

    auto mask = std::make_unique<GlyphMask>();
    FT_Face face = glyph.Face;
    // The face is shared with cairo, which sets its size and transform only
    // when it moves to another scale and otherwise trusts the face to keep
    // them: a glyph cairo loads later at its old scale would come out at
    // ours. So the render runs on a size object of its own, and cairo's size
    // and transform are back on the face afterwards.
    FT_Size cairoSize = face->size;
    FT_Size ownSize = nullptr;
    if (FT_New_Size(face, &ownSize) != 0 || FT_Activate_Size(ownSize) != 0) {
        if (ownSize) FT_Done_Size(ownSize);
        ownSize = nullptr;
    }
    FT_Matrix cairoMatrix;
    FT_Vector cairoDelta;
    FT_Get_Transform(face, &cairoMatrix, &cairoDelta);
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(key.Em26), 72, 72) == 0) {
        FT_Matrix m;
        m.xx = static_cast<FT_Fixed>(key.Stretch16);
        m.xy = glyph.SyntheticItalic ? static_cast<FT_Fixed>(std::llround(horizontalStretch * 0x0366A)) : 0;
        m.yx = 0;
        m.yy = 0x10000;
        FT_Set_Transform(face, &m, nullptr);
        if (FT_Load_Glyph(face, glyph.Index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (glyph.SyntheticBold)
                FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(key.Em26 / 24));
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = face->glyph->bitmap;
                const uint64_t pixels = static_cast<uint64_t>(bm.width) * bm.rows;
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && pixels > 0 && pixels <= (16u << 20)) {
                    mask->Left = face->glyph->bitmap_left;
                    mask->Top = face->glyph->bitmap_top;
                    mask->Width = static_cast<int32_t>(bm.width);
                    mask->Height = static_cast<int32_t>(bm.rows);
                    mask->Coverage.resize(static_cast<size_t>(pixels));
                    const int pitch = bm.pitch;
                    const unsigned grays = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
                    for (unsigned y = 0; y < bm.rows; ++y) {
                        const unsigned char* row = pitch >= 0
                                                       ? bm.buffer + static_cast<size_t>(y) * pitch
                                                       : bm.buffer + static_cast<size_t>(bm.rows - 1 - y) *
                                                                         static_cast<size_t>(-pitch);
                        uint8_t* dst = mask->Coverage.data() + static_cast<size_t>(y) * bm.width;
                        if (grays == 255)
                            std::memcpy(dst, row, bm.width);
                        else
                            for (unsigned x = 0; x < bm.width; ++x)
                                dst[x] = static_cast<uint8_t>(row[x] * 255u / grays);
                    }
                }
            }
        }
    }
    FT_Set_Transform(face, &cairoMatrix, &cairoDelta);
    if (ownSize) {
        FT_Activate_Size(cairoSize);
        FT_Done_Size(ownSize);
    }

    const size_t bytes = mask->Coverage.size() + sizeof(GlyphMask);
    if (cache.GlyphBytes + bytes > kGlyphBudget) {
        cache.OlderGlyphs = std::move(cache.Glyphs);
        cache.Glyphs.clear();
        cache.GlyphBytes = 0;
    }
    cache.GlyphBytes += bytes;
    return cache.Glyphs.emplace(key, std::move(mask)).first->second.get();
}

cairo_font_face_t* CairoFontFace(const GlyphRef& glyph) {
    if (!glyph.Face) return nullptr;
    FontCache& cache = FontCache::Instance();
    auto key = std::make_tuple(glyph.Face, glyph.SyntheticBold, glyph.SyntheticItalic);
    auto it = cache.CairoFaces.find(key);
    if (it != cache.CairoFaces.end()) return it->second;
    // Unhinted like the advances, so printed glyphs sit where they were measured.
    // cairo shares one font face per FreeType face and load flags, and the
    // synthetic styles are set on that shared face: each style combination
    // gets load flags of its own (flags without effect on unhinted outlines)
    // so that emboldening one never reaches the others.
    FT_Int32 loadFlags = FT_LOAD_NO_HINTING;
    if (glyph.SyntheticBold) loadFlags |= FT_LOAD_NO_AUTOHINT;
    if (glyph.SyntheticItalic) loadFlags |= FT_LOAD_NO_BITMAP;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(glyph.Face, loadFlags);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    unsigned flags = 0;
    if (glyph.SyntheticBold) flags |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (glyph.SyntheticItalic) flags |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    if (flags) cairo_ft_font_face_set_synthesize(face, flags);
    cache.CairoFaces.emplace(key, face);
    return face;
}

const std::vector<std::string>& InstalledFontFamilies() { return FontMapper::Instance().Families(); }

bool IsFontInstalled(const std::string& name) {
    const std::string trimmed = Trim(name);
    if (trimmed.empty()) return false;
    // The families are sorted and unique ignoring case.
    const std::vector<std::string>& families = InstalledFontFamilies();
    const auto at = std::lower_bound(families.begin(), families.end(), trimmed,
                                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    return at != families.end() && SameText(*at, trimmed);
}

bool AddFontFile(const std::string& path) { return FontMapper::Instance().AddFontFile(path); }

} // namespace orvane
