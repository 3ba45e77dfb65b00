// Helpers of the font tests: finding installed font files and making small
// test faces from them (a family with a single regular face, and a symbol
// face with only a (3,0) cmap), registered once per test program.
#pragma once

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/font_engine.h"

namespace orvane::font_test {

// The file fontconfig picks for a pattern such as "Liberation Sans:style=Regular".
inline std::string MatchFile(const char* pattern) {
    FcInit();
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    std::string file;
    FcChar8* f = nullptr;
    if (m && FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch) file = reinterpret_cast<const char*>(f);
    if (m) FcPatternDestroy(m);
    FcPatternDestroy(p);
    return file;
}

// Whether any installed face covers the fontconfig language.
inline bool SomeFaceHasLanguage(const char* lang) {
    FcInit();
    FcPattern* p = FcPatternCreate();
    FcLangSet* ls = FcLangSetCreate();
    FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddLangSet(p, FC_LANG, ls);
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, p, os);
    bool any = set && set->nfont > 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcLangSetDestroy(ls);
    FcPatternDestroy(p);
    return any;
}

// The families of the installed faces that have a glyph for the character,
// whatever languages they declare (a face may cover a character of a
// language it does not claim).
inline std::vector<std::string> FamiliesCovering(char32_t character) {
    FcInit();
    FcPattern* p = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, static_cast<FcChar32>(character));
    FcPatternAddCharSet(p, FC_CHARSET, cs);
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, p, os);
    std::vector<std::string> families;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.emplace_back(reinterpret_cast<const char*>(family));
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcCharSetDestroy(cs);
    FcPatternDestroy(p);
    return families;
}

inline uint32_t Be16(const std::vector<uint8_t>& b, size_t o) {
    return (uint32_t(b.at(o)) << 8) | b.at(o + 1);
}
inline uint32_t Be32(const std::vector<uint8_t>& b, size_t o) { return (Be16(b, o) << 16) | Be16(b, o + 2); }

inline void ReplaceAll(std::vector<uint8_t>& bytes, size_t begin, size_t end, const std::string& from,
                       const std::string& to, bool utf16) {
    std::vector<uint8_t> f, t;
    for (char c : from) {
        if (utf16) f.push_back(0);
        f.push_back(static_cast<uint8_t>(c));
    }
    for (char c : to) {
        if (utf16) t.push_back(0);
        t.push_back(static_cast<uint8_t>(c));
    }
    for (size_t i = begin; i + f.size() <= end; ++i)
        if (std::equal(f.begin(), f.end(), bytes.begin() + static_cast<long>(i)))
            std::copy(t.begin(), t.end(), bytes.begin() + static_cast<long>(i));
}

// Copies Liberation Sans Regular under another family name (15 letters; the
// PostScript name gets the first 14). With symbol set, the Unicode cmap
// becomes a (3,0) one and the other cmaps are hidden on an unknown platform.
inline std::string MakeTestFace(const std::string& family15, bool symbol) {
    std::string source = MatchFile("Liberation Sans:style=Regular");
    std::ifstream in(source, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12) return {};
    const uint32_t tables = Be16(bytes, 4);
    for (uint32_t i = 0; i < tables; ++i) {
        const size_t rec = 12 + 16 * i;
        const std::string tag(bytes.begin() + static_cast<long>(rec),
                              bytes.begin() + static_cast<long>(rec) + 4);
        const size_t off = Be32(bytes, rec + 8);
        const size_t len = Be32(bytes, rec + 12);
        if (tag == "cmap" && symbol) {
            const uint32_t n = Be16(bytes, off + 2);
            for (uint32_t k = 0; k < n; ++k) {
                const size_t r = off + 4 + 8 * k;
                const bool unicode = Be16(bytes, r) == 3 && Be16(bytes, r + 2) == 1;
                bytes[r] = 0;
                bytes[r + 1] = unicode ? 3 : 7;
                if (unicode) bytes[r + 2] = bytes[r + 3] = 0;
            }
        }
        if (tag == "name") {
            for (bool utf16 : {false, true}) {
                ReplaceAll(bytes, off, off + len, "Liberation Sans", family15, utf16);
                ReplaceAll(bytes, off, off + len, "LiberationSans", family15.substr(0, 14), utf16);
            }
        }
    }
    // Test programs run in parallel: each writes its own copy and renames it
    // into place, so no reader ever sees a half-written file.
    const std::string path = testing::TempDir() + "orvane_" + family15 + ".ttf";
    const std::string temp = path + "." + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return {};
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return {};
    }
    return path;
}

inline constexpr const char* kPlainFamily = "OrvanePlainFace";  // only a regular face
inline constexpr const char* kSymbolFamily = "OrvaneSymbolFnt"; // a (3,0) cmap

// Registers the two test faces once; false when they could not be made.
inline bool EnsureTestFaces() {
    static const bool ok = [] {
        std::string plain = MakeTestFace(kPlainFamily, false);
        std::string symbol = MakeTestFace(kSymbolFamily, true);
        return !plain.empty() && !symbol.empty() && AddFontFile(plain) && AddFontFile(symbol);
    }();
    return ok;
}

inline TLogFont Request(const std::string& face, int32_t height, int weight = FW_NORMAL, bool italic = false,
                        uint8_t charset = DEFAULT_CHARSET, uint8_t pitchAndFamily = 0) {
    TLogFont lf;
    lf.FaceName = face;
    lf.Height = height;
    lf.Weight = weight;
    lf.Italic = italic;
    lf.CharSet = charset;
    lf.PitchAndFamily = pitchAndFamily;
    return lf;
}

} // namespace orvane::font_test
