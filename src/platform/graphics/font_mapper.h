// The font mapper: the catalogue of installed faces and the choice of a face
// for a logical font.
//
// fontconfig lists the faces once; the choice itself is ours, so that it
// follows the classic mapper and stays the same from machine to machine:
// the named family when it is installed, else its metric-compatible twin,
// else a default picked by the pitch and family bits; then the closest
// weight and slant inside the family, with synthetic bold and italic when the
// family lacks them. A requested character set moves the choice to another
// face only when the chosen one does not cover the set's language.
//
// The mapper is created on first use and intentionally never destroyed: the
// FreeType faces it opens are shared with cairo font faces that cairo may
// keep in its own caches until exit, so freeing them at static destruction
// would race those caches. Everything stays reachable from the one instance.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/graphics/font_engine.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct _FcCharSet FcCharSet;
typedef struct _FcLangSet FcLangSet;

namespace orvane {

// The broad look of a face, for defaults and fallbacks.
enum class FontClass : uint8_t { Sans, Serif, Mono };

// One installed face (a file, or one face of a collection).
struct FontFaceInfo {
    std::string File;
    int Index = 0;
    std::vector<std::string> Families; // fontconfig's names, the preferred first
    int Weight = FW_NORMAL;            // classic 100..900 scale
    bool Italic = false;               // italic or oblique
    int Width = 100;                   // 100 = normal, below: condensed
    bool Mono = false;
    int Version = 0; // font revision, to prefer the newer of two copies
    FontClass Class = FontClass::Sans;
    FcCharSet* Charset = nullptr; // kept for the life of the mapper
    FcLangSet* Langs = nullptr;
    // Opened lazily.
    FT_Face Face = nullptr;
    bool Broken = false; // FreeType could not open it
    bool Symbol = false; // has a (3,0) cmap and no Unicode one
};

// The mapper's answer for a logical font.
struct FontChoice {
    int FaceId = -1;
    bool SyntheticBold = false;
    bool SyntheticItalic = false;
    uint8_t CharSet = ANSI_CHARSET; // what tmCharSet reports
    std::string Family;             // the family as the face lists it
};

class FontMapper {
public:
    static FontMapper& Instance();

    FontMapper(const FontMapper&) = delete;
    FontMapper& operator=(const FontMapper&) = delete;

    FT_Library Library() const { return library_; }
    const FontFaceInfo& Info(int faceId) const { return faces_[static_cast<size_t>(faceId)]; }
    size_t FaceCount() const { return faces_.size(); }

    // The FreeType face, opened on first use; nullptr when the file is broken.
    FT_Face Face(int faceId);

    // Chooses the face for a logical font. Throws EOutOfResources when no
    // usable face is installed at all.
    FontChoice Choose(const TLogFont& request);

    // A face that has the character, preferring the look and style given;
    // -1 when no installed face has it. Cached per character and style.
    int FallbackFace(char32_t codepoint, FontClass look, bool bold, bool italic);

    // Installed family names plus the classic names that resolve to one,
    // sorted and unique ignoring case.
    // Sorted and unique ignoring case.
    const std::vector<std::string>& Families() const { return families_; }

    // The substitute families tried for a name that is not installed, in
    // order; empty for a name the table does not know.
    static std::vector<std::string> SubstitutesOf(const std::string& name);

    // Whether some face lists the family (ignoring case).
    bool HasFamily(const std::string& family) const;

    // Adds a font file for this process and refreshes the catalogue. Faces
    // already known keep their ids.
    bool AddFontFile(const std::string& path);

    // Bumped whenever the catalogue grows, so caches of choices can be dropped.
    uint64_t Generation() const { return generation_; }

private:
    FontMapper();
    void LoadCatalogue();
    void BuildFamilies();
    int BestInFamily(const std::string& family, const TLogFont& request);
    int BestForLanguage(const char* lang, FontClass look, const TLogFont& request);
    int BestSymbolFace(const TLogFont& request);
    bool Covers(int faceId, const char* lang) const;
    uint8_t NaturalCharSet(int faceId);

    FT_Library library_ = nullptr;
    std::vector<FontFaceInfo> faces_;
    std::vector<std::string> families_;
    std::unordered_map<uint64_t, int> fallbacks_;
    uint64_t generation_ = 0;
};

} // namespace orvane
