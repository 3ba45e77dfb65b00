/*
 * Builds a catalogue of scalable faces from fontconfig and answers two questions from it: which
 * face serves a logical font, and which face can draw a given character. Both rank catalogue
 * entries by the same sort key and open the winner through FreeType, where a failed open marks the
 * entry broken so that later searches pass over it. A face id is an index into the catalogue,
 * which grows at its end and never shrinks, so ids stay valid. Loading must finish before the
 * family list is built, and it also drops the cached character fallbacks.
 */
#include "platform/graphics/font_mapper.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "platform/base/exceptions.h"
#include "platform/base/strings.h"

namespace orvane {

namespace {

struct Substitute {
    // Compared ignoring case with the requested face name, and listed among the families when a
    // target is installed.
    const char* Name;
    // Tried from first to last, so the order is the preference.
    std::vector<std::string> Targets;
};

// Classic face names and the metric-compatible faces that stand in for them.
const std::vector<Substitute>& SubstituteTable() {
    static const std::vector<Substitute> table = {
        {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
        {"Times", {"Liberation Serif", "DejaVu Serif"}},
        {"Tms Rmn", {"Liberation Serif", "DejaVu Serif"}},
        {"MS Serif", {"Liberation Serif", "DejaVu Serif"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans"}},
        {"Helvetica", {"Liberation Sans", "DejaVu Sans"}},
        {"Helv", {"Liberation Sans", "DejaVu Sans"}},
        {"Arial Narrow", {"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"Courier", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"Lucida Console", {"DejaVu Sans Mono", "Liberation Mono"}},
        {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
        {"Microsoft Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
        {"MS Shell Dlg", {"Liberation Sans", "DejaVu Sans"}},
        {"MS Shell Dlg 2", {"Liberation Sans", "DejaVu Sans"}},
        {"Tahoma", {"Liberation Sans", "DejaVu Sans"}},
        // Verdana is wide; DejaVu Sans shares its proportions.
        {"Verdana", {"DejaVu Sans", "Liberation Sans"}},
        {"Arial Unicode MS", {"DejaVu Sans", "Liberation Sans"}},
        {"Lucida Sans Unicode", {"DejaVu Sans", "Liberation Sans"}},
    };
    return table;
}

// The references returned point to function statics and stay valid for the whole run.
const std::vector<std::string>& DefaultFamilies(FontClass look) {
    static const std::vector<std::string> sans = {"Liberation Sans", "DejaVu Sans"};
    static const std::vector<std::string> serif = {"Liberation Serif", "DejaVu Serif"};
    static const std::vector<std::string> mono = {"Liberation Mono", "DejaVu Sans Mono"};
    switch (look) {
    case FontClass::Serif: return serif;
    case FontClass::Mono: return mono;
    case FontClass::Sans: break;
    }
    return sans;
}

// The look a request asks for when its face is unknown: the family bits
// first, then a fixed pitch.
FontClass RequestedLook(uint8_t pitchAndFamily) {
    // The high four bits outrank the pitch: FF_SWISS with a fixed pitch (0x21) gives Sans, while
    // 0x01, which names no family, falls through to the pitch test and gives Mono.
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return FontClass::Serif;
    case FF_MODERN: return FontClass::Mono;
    case FF_SWISS: return FontClass::Sans;
    default: break;
    }
    if ((pitchAndFamily & 0x03) == 1) return FontClass::Mono; // FIXED_PITCH
    return FontClass::Sans;
}

// fontconfig language of each classic character set (nullptr: no language).
struct CharSetLanguage {
    uint8_t CharSet;
    const char* Lang;
};
// The order matters to NaturalCharSet, which takes the first entry whose language a face covers.
// ANSI therefore wins over MAC and OEM, which share "en", and HANGEUL over JOHAB, which shares
// "ko".
constexpr CharSetLanguage kCharSetLanguages[] = {
    {ANSI_CHARSET, "en"},   {EASTEUROPE_CHARSET, "cs"}, {RUSSIAN_CHARSET, "ru"},
    {GREEK_CHARSET, "el"},  {TURKISH_CHARSET, "tr"},    {HEBREW_CHARSET, "he"},
    {ARABIC_CHARSET, "ar"}, {BALTIC_CHARSET, "lt"},     {VIETNAMESE_CHARSET, "vi"},
    {THAI_CHARSET, "th"},   {SHIFTJIS_CHARSET, "ja"},   {HANGEUL_CHARSET, "ko"},
    {JOHAB_CHARSET, "ko"},  {GB2312_CHARSET, "zh-cn"},  {CHINESEBIG5_CHARSET, "zh-tw"},
    {MAC_CHARSET, "en"},    {OEM_CHARSET, "en"},
};

// A set outside the table, such as DEFAULT_CHARSET, gives nullptr, which Choose takes to mean that
// no language has to be covered.
const char* LanguageOf(uint8_t charSet) {
    for (const CharSetLanguage& c : kCharSetLanguages)
        if (c.CharSet == charSet) return c.Lang;
    return nullptr;
}

int RequestedWeight(const TLogFont& lf) {
    // Zero and negative weights count as 400, so a request without a weight is ranked as a regular
    // one.
    if (lf.Weight <= 0) return FW_NORMAL; // FW_DONTCARE
    return std::min(lf.Weight, 1000);
}

// Guesses the look from the name, as the listing carries only the spacing. "sans" is tested before
// "serif" because names such as "MS Sans Serif" hold both words; a name with no hint counts as
// Sans.
FontClass ClassOf(const std::string& family, bool mono) {
    if (mono) return FontClass::Mono;
    std::string lower = LowerCase(family);
    bool sans = lower.find("sans") != std::string::npos;
    if (!sans && (lower.find("serif") != std::string::npos || lower.find("times") != std::string::npos ||
                  lower.find("roman") != std::string::npos))
        return FontClass::Serif;
    return FontClass::Sans;
}

// Sort key of a face for a request: slant first, then width, then the
// weight distance (on a tie the heavier face for bold requests), then the
// newer revision, then the file so that the answer never depends on the
// order fontconfig listed the faces in.
using FaceRank = std::tuple<int, int, int, int, int, std::string, int>;

FaceRank Rank(const FontFaceInfo& f, int lookPenalty, int weight, bool italic) {
    int slant = f.Italic == italic ? 0 : 1;
    int width = std::abs(f.Width - 100);
    // For a request of 700, faces of 600 and 800 are both 100 away; side makes their keys 201 and
    // 200, so the heavier wins. For a request of 400, faces of 300 and 500 give 200 and 201, so
    // the lighter wins. Doubling the distance keeps side from outweighing a real difference in
    // weight.
    int distance = std::abs(f.Weight - weight);
    int side = (f.Weight >= weight) == (weight >= 600) ? 0 : 1;
    // The look counts double so that it outweighs the slant: the right look with the wrong slant
    // scores 1, another look with the right slant 2. The version is negated because smaller keys
    // rank first.
    return FaceRank(lookPenalty * 2 + slant, width, distance * 2 + side, -f.Version, 0, f.File, f.Index);
}

// The index of the face that ranks first for request among the usable faces
// that accept takes; with a look, a face of another look ranks after every
// face of that look. -1 when no face is taken.
template <typename Accept>
int BestFace(const std::vector<FontFaceInfo>& faces, const TLogFont& request, std::optional<FontClass> look,
             Accept accept) {
    int best = -1;
    FaceRank bestRank;
    const int weight = RequestedWeight(request);
    for (size_t i = 0; i < faces.size(); ++i) {
        const FontFaceInfo& f = faces[i];
        // Broken is tested on each search, which is what lets Choose repeat the same search after
        // a failed open and get another face.
        if (f.Broken || !accept(i)) continue;
        // Without a look every face gets penalty 0, so the look plays no part inside a single
        // family or among symbol faces.
        const int lookPenalty = look && f.Class != *look ? 1 : 0;
        FaceRank r = Rank(f, lookPenalty, weight, request.Italic);
        if (best < 0 || r < bestRank) {
            best = static_cast<int>(i);
            bestRank = r;
        }
    }
    return best;
}

bool ListsFamily(const FontFaceInfo& f, const std::string& family) {
    for (const std::string& name : f.Families)
        if (SameText(name, family)) return true;
    return false;
}

} // namespace

// fontconfig keeps its configuration and the faces added at run time behind
// encoded offsets that a leak checker cannot follow, so what it holds until
// exit is reported as lost. Those reports are fontconfig's own caches, not
// leaks of ours: tell LeakSanitizer (weak, so a program may give its own list).
extern "C" __attribute__((weak, visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

FontMapper& FontMapper::Instance() {
    // Never destroyed on purpose (see the header); reachable, so leak checkers
    // do not report it.
    static FontMapper* instance = new FontMapper();
    return *instance;
}

// Throwing here leaves the static in Instance uninitialised, so the next call to Instance tries
// again.
FontMapper::FontMapper() {
    if (!FcInit()) throw EOutOfResources("Cannot initialise the font configuration");
    if (FT_Init_FreeType(&library_) != 0) throw EOutOfResources("Cannot initialise the font rasteriser");
    LoadCatalogue();
}

void FontMapper::LoadCatalogue() {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING, FC_CHARSET,
                         FC_LANG, FC_FONTVERSION, FC_SCALABLE, FC_SYMBOL, nullptr);
    // The empty pattern matches every font of the current configuration, including those added
    // through AddFontFile. The object set limits which properties each result carries, so a
    // property read below must also be named there.
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);

    std::vector<FontFaceInfo> found;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcBool scalable = FcFalse;
        // Bitmap fonts are left out here; Face refuses unscalable ones as well.
        if (FcPatternGetBool(p, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
        FcChar8* file = nullptr;
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        FontFaceInfo info;
        // Strings, character sets and language sets read from the pattern belong to it and die
        // with the font set, so whatever the catalogue keeps is copied.
        info.File = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(p, FC_INDEX, 0, &info.Index);
        FcChar8* family = nullptr;
        for (int n = 0; n < 16 && FcPatternGetString(p, FC_FAMILY, n, &family) == FcResultMatch; ++n)
            info.Families.emplace_back(reinterpret_cast<const char*>(family));
        if (info.Families.empty()) continue;
        int value = 0;
        if (FcPatternGetInteger(p, FC_WEIGHT, 0, &value) == FcResultMatch) {
            // fontconfig has its own weight scale, on which bold is 200; the conversion gives 700.
            // A failed conversion is negative and falls back to FW_NORMAL, and a property that
            // cannot be read as an integer leaves the default of FontFaceInfo.
            int ot = FcWeightToOpenType(value);
            info.Weight = ot > 0 ? std::clamp(ot, 1, 1000) : FW_NORMAL;
        }
        if (FcPatternGetInteger(p, FC_SLANT, 0, &value) == FcResultMatch)
            info.Italic = value != FC_SLANT_ROMAN;
        if (FcPatternGetInteger(p, FC_WIDTH, 0, &value) == FcResultMatch) info.Width = value;
        if (FcPatternGetInteger(p, FC_SPACING, 0, &value) == FcResultMatch) info.Mono = value >= FC_MONO;
        if (FcPatternGetInteger(p, FC_FONTVERSION, 0, &value) == FcResultMatch) info.Version = value;
        FcBool symbol = FcFalse;
        // Provisional: Face replaces this flag with what the character maps show once the file is
        // opened.
        if (FcPatternGetBool(p, FC_SYMBOL, 0, &symbol) == FcResultMatch) info.Symbol = symbol;
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(p, FC_CHARSET, 0, &charset) == FcResultMatch && charset)
            info.Charset = FcCharSetCopy(charset);
        FcLangSet* langs = nullptr;
        if (FcPatternGetLangSet(p, FC_LANG, 0, &langs) == FcResultMatch && langs)
            info.Langs = FcLangSetCopy(langs);
        info.Class = ClassOf(info.Families.front(), info.Mono);
        found.push_back(std::move(info));
    }
    if (set) FcFontSetDestroy(set);

    // New faces get their ids in file order, so the ids do not depend on the order of the listing.
    std::sort(found.begin(), found.end(), [](const FontFaceInfo& a, const FontFaceInfo& b) {
        return std::tie(a.File, a.Index) < std::tie(b.File, b.Index);
    });
    for (FontFaceInfo& f : found) {
        // A reload lists the old faces again. Skipping them keeps their ids and any open FreeType
        // face, and since faces_ grows inside this loop, a face listed twice in one load is
        // dropped too.
        bool known = std::any_of(faces_.begin(), faces_.end(), [&](const FontFaceInfo& k) {
            return k.File == f.File && k.Index == f.Index;
        });
        if (known) {
            // The duplicate holds its own references to both sets, which have to be given back
            // because FontFaceInfo has no destructor to do it.
            if (f.Charset) FcCharSetDestroy(f.Charset);
            if (f.Langs) FcLangSetDestroy(f.Langs);
            continue;
        }
        // Growing the vector may move its elements, so a reference obtained from Info must not be
        // kept across AddFontFile, whereas an id may.
        faces_.push_back(std::move(f));
    }
    BuildFamilies();
    // A cached -1 may now have an answer, and a new face may outrank a cached one.
    fallbacks_.clear();
    // Moves on with every load, even one that brought no new face.
    ++generation_;
}

void FontMapper::BuildFamilies() {
    std::vector<std::string> names;
    for (const FontFaceInfo& f : faces_)
        for (const std::string& n : f.Families) names.push_back(n);
    for (const Substitute& s : SubstituteTable())
        for (const std::string& t : s.Targets)
            if (HasFamily(t)) {
                names.emplace_back(s.Name);
                break;
            }
    // Stable, so that names differing only in case keep their order and the face's spelling,
    // pushed first, survives the removal of duplicates instead of the table's.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) { return SameText(a, b); }),
                names.end());
    families_ = std::move(names);
}

bool FontMapper::HasFamily(const std::string& family) const {
    // Once all faces of a family are broken it counts as absent, and Choose moves on to
    // substitutes or defaults.
    for (const FontFaceInfo& f : faces_)
        if (!f.Broken && ListsFamily(f, family)) return true;
    return false;
}

std::vector<std::string> FontMapper::SubstitutesOf(const std::string& name) {
    for (const Substitute& s : SubstituteTable())
        if (SameText(s.Name, name)) return s.Targets;
    return {};
}

FT_Face FontMapper::Face(int faceId) {
    if (faceId < 0 || static_cast<size_t>(faceId) >= faces_.size()) return nullptr;
    FontFaceInfo& f = faces_[static_cast<size_t>(faceId)];
    // A broken face returns its null pointer here, so a bad file is opened only once.
    if (f.Face || f.Broken) return f.Face;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, f.File.c_str(), f.Index, &face) != 0 || !face || face->units_per_EM == 0 ||
        !FT_IS_SCALABLE(face)) {
        if (face) FT_Done_Face(face);
        f.Broken = true;
        return nullptr;
    }
    // FreeType selects a Unicode map by itself when there is one. A face with only the (3,0) map
    // needs it set by hand, or character lookups would find nothing.
    FT_CharMap symbolMap = nullptr;
    bool unicode = false;
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap m = face->charmaps[i];
        if (m->platform_id == 3 && m->encoding_id == 0) symbolMap = m;
        if (m->encoding == FT_ENCODING_UNICODE) unicode = true;
    }
    f.Symbol = symbolMap && !unicode;
    if (f.Symbol) FT_Set_Charmap(face, symbolMap);
    // The mapper keeps this pointer and hands it out again, so callers must not release it.
    f.Face = face;
    return face;
}

int FontMapper::BestInFamily(const std::string& family, const TLogFont& request) {
    return BestFace(faces_, request, std::nullopt, [&](size_t i) { return ListsFamily(faces_[i], family); });
}

bool FontMapper::Covers(int faceId, const char* lang) const {
    const FontFaceInfo& f = Info(faceId);
    if (!f.Langs) return false;
    // A language that differs only in territory still counts as covered.
    return FcLangSetHasLang(f.Langs, reinterpret_cast<const FcChar8*>(lang)) != FcLangDifferentLang;
}

int FontMapper::BestForLanguage(const char* lang, FontClass look, const TLogFont& request) {
    return BestFace(faces_, request, look,
                    [&](size_t i) { return !faces_[i].Symbol && Covers(static_cast<int>(i), lang); });
}

int FontMapper::BestSymbolFace(const TLogFont& request) {
    return BestFace(faces_, request, std::nullopt, [&](size_t i) { return faces_[i].Symbol; });
}

uint8_t FontMapper::NaturalCharSet(int faceId) {
    if (Info(faceId).Symbol) return SYMBOL_CHARSET;
    for (const CharSetLanguage& c : kCharSetLanguages)
        if (Covers(faceId, c.Lang)) return c.CharSet;
    return ANSI_CHARSET;
}

FontChoice FontMapper::Choose(const TLogFont& request) {
    const std::string name = Trim(request.FaceName);
    const FontClass look = RequestedLook(request.PitchAndFamily);
    // A face that FreeType refuses is marked broken and the choice is made
    // again without it; each round removes one face, so this ends.
    for (size_t attempt = 0; attempt <= faces_.size(); ++attempt) {
        int id = -1;
        std::string family;
        if (!name.empty()) {
            // HasFamily and BestInFamily apply the same tests, so a family found here always
            // yields a face.
            if (HasFamily(name)) {
                id = BestInFamily(name, request);
                family = name;
            } else {
                for (const std::string& sub : SubstitutesOf(name))
                    if (HasFamily(sub)) {
                        id = BestInFamily(sub, request);
                        family = sub;
                        break;
                    }
            }
        }
        if (id < 0)
            for (const std::string& fam : DefaultFamilies(look))
                if (HasFamily(fam)) {
                    id = BestInFamily(fam, request);
                    family = fam;
                    break;
                }
        // None of the usual faces: the closest of whatever is installed.
        if (id < 0) id = BestFace(faces_, request, look, [&](size_t i) { return !faces_[i].Symbol; });
        // Reached when only symbol or broken faces remain. With two faces that both fail to open,
        // rounds one and two mark them and round three throws here.
        if (id < 0) throw EOutOfResources("No usable font is installed");
        if (!Face(id)) continue;

        FontChoice choice;
        const uint8_t wanted = request.CharSet;
        const char* lang = LanguageOf(wanted);
        // Read only after Face has opened the file, since opening settles the flag.
        if (Info(id).Symbol) {
            // A symbol face keeps its own set whatever was asked for.
            choice.CharSet = SYMBOL_CHARSET;
        } else if (wanted == SYMBOL_CHARSET) {
            int symbolFace = BestSymbolFace(request);
            // Face may clear the Symbol flag that fontconfig suggested, so it is tested again
            // after opening.
            if (symbolFace >= 0 && Face(symbolFace) && Info(symbolFace).Symbol) {
                id = symbolFace;
                choice.CharSet = SYMBOL_CHARSET;
            } else {
                choice.CharSet = NaturalCharSet(id);
            }
        } else if (lang) {
            if (Covers(id, lang)) {
                choice.CharSet = wanted;
            } else {
                // Searches by the look of the face already chosen, not by the pitch and family
                // bits, so a named serif face is replaced by another serif face if one covers the
                // language.
                int other = BestForLanguage(lang, Info(id).Class, request);
                if (other >= 0 && Face(other)) {
                    id = other;
                    choice.CharSet = wanted;
                } else {
                    choice.CharSet = NaturalCharSet(id);
                }
            }
        } else {
            choice.CharSet = NaturalCharSet(id);
        }
        const FontFaceInfo& f = Info(id);
        choice.FaceId = id;
        // The face's own spelling of the family that was asked for (a
        // condensed face lists its plain family first); the face's first
        // family when the choice moved to another face.
        choice.Family = f.Families.front();
        for (const std::string& listed : f.Families)
            if (SameText(listed, family)) choice.Family = listed;
        // A request of 700 served by a face of 400 is emboldened; one served by a face of 600 is
        // not. Nothing works the other way: an italic face chosen for an upright request stays
        // italic.
        choice.SyntheticBold = RequestedWeight(request) >= 600 && f.Weight < 600;
        choice.SyntheticItalic = request.Italic && !f.Italic;
        return choice;
    }
    throw EOutOfResources("No usable font is installed");
}

int FontMapper::FallbackFace(char32_t codepoint, FontClass look, bool bold, bool italic) {
    if (codepoint > 0x10FFFF) return -1;
    // A code point needs 21 bits and so stays below the look at bit 24, with bold at bit 28 and
    // italic at 29. U+4E00 in bold Serif gives 0x11004E00. The range check above keeps larger
    // values from running into those fields.
    const uint64_t key = static_cast<uint64_t>(codepoint) | (static_cast<uint64_t>(look) << 24) |
                         (static_cast<uint64_t>(bold) << 28) | (static_cast<uint64_t>(italic) << 29);
    auto it = fallbacks_.find(key);
    if (it != fallbacks_.end()) return it->second;

    std::vector<std::pair<FaceRank, int>> candidates;
    // Symbol fonts with a (3,0) map place their glyphs at U+F000 to U+F0FF, so they are considered
    // for that range alone.
    const bool privateUse = codepoint >= 0xF000 && codepoint <= 0xF0FF;
    for (size_t i = 0; i < faces_.size(); ++i) {
        const FontFaceInfo& f = faces_[i];
        if (f.Broken || !f.Charset || (f.Symbol && !privateUse)) continue;
        if (!FcCharSetHasChar(f.Charset, codepoint)) continue;
        candidates.emplace_back(Rank(f, f.Class == look ? 0 : 1, bold ? FW_BOLD : FW_NORMAL, italic),
                                static_cast<int>(i));
    }
    // Ranking needs only catalogue data, so files are opened one at a time from the best candidate
    // until one fits.
    std::sort(candidates.begin(), candidates.end());
    int result = -1;
    for (const auto& c : candidates) {
        FT_Face face = Face(c.second);
        // The character set came from fontconfig; the glyph lookup confirms it in the map that
        // drawing will use.
        if (face && FT_Get_Char_Index(face, codepoint) != 0) {
            result = c.second;
            break;
        }
    }
    // A miss is stored as well, so an unsupported character costs one search per style until the
    // next load.
    fallbacks_.emplace(key, result);
    return result;
}

bool FontMapper::AddFontFile(const std::string& path) {
    // On refusal the catalogue, the caches and the generation stay as they were.
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str()))) return false;
    LoadCatalogue();
    return true;
}

} // namespace orvane
