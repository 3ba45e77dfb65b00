// The fonts of our PDF output: the subset font files checked with FreeType,
// whole PDF files around the fonts checked with poppler's tools (the text
// comes back, the fonts are embedded, the pages show ink), the Type 3
// route, and fonts whose tables do not hold together.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/font_engine.h"
#include "platform/graphics/font_test_support.h"
#include "platform/print/pdf_fonts.h"
#include "platform/print/pdf_output.h"
#include "print_test_support.h"

namespace orvane {
namespace {

using print_test::HaveTool;
using print_test::RunTool;
using print_test::ScratchFolder;

// The name is a request that the font lookup may answer with a substitute, so tests that depend on
// a certain face compare FamilyName() before trusting its glyphs.
std::shared_ptr<const RealizedFont> Font(const char* face) {
    TLogFont lf;
    lf.Height = -100;
    lf.FaceName = face;
    return RealizeFont(lf);
}

// Encodes by hand so that the expected text can be compared byte for byte with what pdftotext
// prints. Each branch puts the high bits in the lead byte and six bits in each byte that follows:
// U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9. The input must hold valid code points,
// as nothing is checked here.
std::string Utf8(std::u32string_view text) {
    std::string s;
    for (char32_t c : text) {
        if (c < 0x80) {
            s += char(c);
        } else if (c < 0x800) {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += char(0xE0 | (c >> 12));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        } else {
            s += char(0xF0 | (c >> 18));
            s += char(0x80 | ((c >> 12) & 0x3F));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        }
    }
    return s;
}

// The objects of a PDF written by PdfOutput: dictionary text and the
// (inflated) stream data of each object number.
struct PdfObjects {
    std::map<int, std::string> Dict;
    std::map<int, std::string> Data;

    explicit PdfObjects(const std::string& pdf) {
        // Relies on generation 0 and a line feed right after "obj". An object written in another
        // style would simply be absent from both maps.
        static const std::regex start(R"((\d+) 0 obj\n)");
        for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), start); it != std::sregex_iterator();
             ++it) {
            const int id = std::stoi((*it)[1]);
            const size_t body = static_cast<size_t>(it->position() + it->length());
            const size_t end = pdf.find("endobj", body);
            const size_t stream = pdf.find(">>\nstream\n", body);
            // The search for the stream marker runs on through the whole file, so a hit behind
            // this object's endobj belongs to a later object and this one is a plain dictionary or
            // value.
            if (stream != std::string::npos && stream < end) {
                Dict[id] = pdf.substr(body, stream + 2 - body);
                std::smatch m;
                // The space after the key keeps a /Length1 entry, which font file streams carry,
                // from being taken for the stream's length.
                static const std::regex length(R"(/Length (\d+))");
                if (!std::regex_search(Dict[id], m, length)) continue;
                // The marker is ten characters long, from the closing brackets to the line feed
                // after "stream". The data is cut by its stated length because compressed bytes
                // may contain anything, even text that looks like the end of the stream.
                std::string raw = pdf.substr(stream + 10, std::stoul(m[1]));
                Data[id] = Dict[id].find("/FlateDecode") != std::string::npos ? Inflate(raw) : raw;
            } else {
                Dict[id] = pdf.substr(body, end - body);
            }
        }
    }
    // The inflated size is not known beforehand, so the buffer starts at a guess and grows
    // fourfold while zlib reports it too small: 100 bytes of input start with 1824 and go on to
    // 7296. Any other error gives an empty string, which the tests notice as missing data.
    static std::string Inflate(const std::string& in) {
        std::string out(in.size() * 8 + 1024, '\0');
        for (;;) {
            // Must be set anew on each round, since uncompress uses it both for the room available
            // and for the size produced.
            uLongf size = out.size();
            const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                                      reinterpret_cast<const Bytef*>(in.data()), in.size());
            if (rc == Z_BUF_ERROR) {
                out.resize(out.size() * 4);
                continue;
            }
            if (rc != Z_OK) return {};
            out.resize(size);
            return out;
        }
    }
    // The object a "/Key n 0 R" of object id refers to; 0 when none.
    int Ref(int id, const std::string& key) const {
        // A result of 0 can be passed on as the next id: no dictionary is found for it and the
        // chain ends in 0 again, so a test needs to check only the last link. An array such as
        // /DescendantFonts[5 0 R] does not match, because a space must follow the key.
        std::smatch m;
        const std::regex ref("/" + key + R"( (\d+) 0 R)");
        auto it = Dict.find(id);
        if (it == Dict.end() || !std::regex_search(it->second, m, ref)) return 0;
        return std::stoi(m[1]);
    }
};

// A one-page PDF around the fonts: each line of text shown from its own
// starting point, the glyphs of a line in as many font runs as they need.
class PdfBuilder {
public:
    // The sink captures this object, so a builder must stay where it was made; a copy would go on
    // writing into the bytes of the first one.
    explicit PdfBuilder(bool type3Only = false)
        : out_([this](const unsigned char* d, unsigned n) {
              bytes_.append(reinterpret_cast<const char*>(d), n);
              return true;
          }),
          fonts_(out_, type3Only) {}

    PdfFontSet& Fonts() { return fonts_; }

    // Shows text with the font, one line below the one before; answers the
    // codes used.
    std::vector<PdfGlyphCode> Line(const RealizedFont& font, std::u32string_view text, bool bold = false,
                                   bool italic = false) {
        // The text starts one inch from the left edge. Baselines go down from 760 in steps of 24
        // points, so the 32nd line sits at 16 and a further one would fall below the page.
        std::vector<PdfGlyphCode> codes;
        content_ += "BT 72 ";
        content_ += std::to_string(760 - 24 * lines_++);
        content_ += " Td ";
        // Font number 0 means that no run is open yet. This works because the numbers given out by
        // Map start above 0; a font numbered 0 would get its codes written without a Tf or an
        // opening bracket.
        int current = 0;
        bool open = false;
        for (char32_t ch : text) {
            GlyphRef g = font.Glyph(ch);
            // The wish for a style is added to what the realized font already asks for, so a face
            // that needs synthetic bold keeps it when the caller passes false.
            g.SyntheticBold = g.SyntheticBold || bold;
            g.SyntheticItalic = g.SyntheticItalic || italic;
            const PdfGlyphCode c = fonts_.Map(g, ch);
            codes.push_back(c);
            // A string can only be shown in one font, so a change of font closes the open string
            // and starts another. One line of text may therefore mix CID and Type 3 runs.
            if (c.Font != current) {
                if (open) content_ += "> Tj ";
                content_ += "/F" + std::to_string(c.Font) + " 12 Tf <";
                current = c.Font;
                open = true;
            }
            char hex[16];
            // A reader splits the string by the font's code width, so leading zeros matter: code
            // 0x24 is written 0024 in a font with two-byte codes and 24 in one with single bytes.
            std::snprintf(hex, sizeof hex, c.CodeBytes == 2 ? "%04X" : "%02X", c.Code);
            content_ += hex;
        }
        if (open) content_ += "> Tj ";
        content_ += "ET\n";
        return codes;
    }

    // Finishes the file and writes it into the folder.
    std::string Write(const ScratchFolder& folder, const char* name = "fonts.pdf") {
        // The numbers are taken first because the objects point at each other: the page names its
        // parent and its content before the content is written.
        const int catalog = out_.Reserve(), pages = out_.Reserve(), page = out_.Reserve(),
                  content = out_.Reserve();
        out_.Object(catalog, "<</Type/Catalog/Pages " + std::to_string(pages) + " 0 R>>");
        out_.Object(pages, "<</Type/Pages/Kids[" + std::to_string(page) + " 0 R]/Count 1>>");
        std::string resources = "<</Font<<";
        // Lists the fonts opened by direct calls to Map as well as those used by Line. Their
        // object numbers are known here although the fonts themselves are written further down.
        for (auto [number, id] : fonts_.Fonts())
            resources += "/F" + std::to_string(number) + " " + std::to_string(id) + " 0 R";
        resources += ">>>>";
        out_.Object(page, "<</Type/Page/Parent " + std::to_string(pages) +
                              " 0 R/MediaBox[0 0 612 792]/Resources" + resources + "/Contents " +
                              std::to_string(content) + " 0 R>>");
        out_.Stream(content, "", content_);
        // The fonts come after the content because their subsets depend on the glyphs mapped so
        // far. All calls to Line and Map therefore have to come before Write, and Finish has to
        // come last.
        fonts_.WriteAll(out_);
        out_.Finish(catalog, 0);
        const std::string path = folder.Path() + "/" + name;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a tool is started on the returned path.
        std::ofstream(path, std::ios::binary) << bytes_;
        return path;
    }
    const std::string& Bytes() const { return bytes_; }

private:
    // The order of these members matters: out_ delivers its output to bytes_ and fonts_ is built
    // from out_, so each must exist before the one that uses it. They are destroyed in the
    // opposite order.
    std::string bytes_;
    PdfOutput out_;
    PdfFontSet fonts_;
    std::string content_;
    int lines_ = 0;
};

// pdftotext chooses its own line breaks and spacing and ends a page with a form feed, so texts are
// compared without any of these. A lost space between words thus goes unnoticed.
std::string Squeeze(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n' && c != '\f' && c != '\r') out += c;
    return out;
}

bool ToolsPresent() { return HaveTool("pdftotext") && HaveTool("pdffonts") && HaveTool("pdftoppm"); }

// The font lines of pdffonts' report: (type, embedded).
std::vector<std::pair<std::string, bool>> FontList(const std::string& path) {
    bool ok = false;
    const std::string report = RunTool({"pdffonts", path}, &ok);
    EXPECT_TRUE(ok) << report;
    std::vector<std::pair<std::string, bool>> fonts;
    std::istringstream lines(report);
    std::string line;
    bool body = false;
    while (std::getline(lines, line)) {
        // The row of dashes divides the column titles from the entries; everything up to it is
        // dropped.
        if (line.rfind("----", 0) == 0) {
            body = true;
            continue;
        }
        if (!body || line.empty()) continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.size() < 7) continue;
        std::string type;
        // A type such as "CID TrueType" is two words, so columns are counted from the right:
        // encoding, three yes/no flags and the two numbers of the object id take the last six.
        // With nine words in a row, words 1 and 2 form the type and word 4 tells whether the font
        // is embedded.
        for (size_t i = 1; i + 6 < w.size(); ++i) type += (type.empty() ? "" : " ") + w[i];
        fonts.emplace_back(type, w[w.size() - 5] == "yes");
    }
    return fonts;
}

// Dark pixels of the page rendered at 30 dpi.
int DarkPixels(const std::string& path) {
    bool ok = false;
    // Without an output name pdftoppm writes the picture to its standard output. The 612 by 792
    // point page becomes 255 by 330 gray pixels.
    const std::string pgm = RunTool({"pdftoppm", "-r", "30", "-gray", path}, &ok);
    EXPECT_TRUE(ok);
    // P5\n<w> <h>\n255\n<data>
    std::istringstream in(pgm);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixels whose value happens to be that of a space.
    in.get();
    int dark = 0;
    for (int i = 0; i < w * h; ++i)
        if (in.get() < 128) ++dark;
    return dark;
}

// The casts to uint8_t keep bytes from 0x80 up from being sign-extended, and at() throws when an
// offset leads outside the file, so a bad table offset fails the test instead of reading stray
// memory.
uint32_t Be16(const std::string& b, size_t o) {
    return (uint32_t(uint8_t(b.at(o))) << 8) | uint8_t(b.at(o + 1));
}
uint32_t Be32(const std::string& b, size_t o) { return (Be16(b, o) << 16) | Be16(b, o + 2); }
// Only the low 16 bits are stored. LocaView::Set relies on that width and splits a 32-bit offset
// into two calls.
void SetBe16(std::string& b, size_t o, uint32_t v) {
    b.at(o) = char(v >> 8);
    b.at(o + 1) = char(v);
}

// The checksum of the sfnt format: big-endian 32-bit words added modulo 2^32, with a short last
// word filled up with zeros. Three bytes 01 02 03 count as 0x01020300.
uint32_t Sum(const std::string& b, size_t from, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? uint8_t(b.at(from + i + k)) : 0u);
        sum += word;
    }
    return sum;
}

// One entry of the table directory of an sfnt file. Offset counts from the start of the file, not
// from the end of the directory.
struct SfntTable {
    std::string Tag;
    uint32_t Checksum, Offset, Length;
};

// The number of tables stands at byte 4 and the 16-byte entries begin at byte 12, so the second
// one starts at byte 28.
std::vector<SfntTable> Tables(const std::string& sfnt) {
    std::vector<SfntTable> tables;
    const uint32_t n = Be16(sfnt, 4);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = 12 + 16 * i;
        tables.push_back({sfnt.substr(at, 4), Be32(sfnt, at + 4), Be32(sfnt, at + 8), Be32(sfnt, at + 12)});
    }
    return tables;
}

// A missing table comes back with offset and length 0, which cannot be told from a position in the
// file header. Callers that add to the offset must know the table is there.
SfntTable Table(const std::string& sfnt, const char* tag) {
    for (const SfntTable& t : Tables(sfnt))
        if (t.Tag == tag) return t;
    return {tag, 0, 0, 0};
}

using font_test::MatchFile;

// A face of its own for each test that inspects a font file.
class FreeTypeLibrary {
public:
    FreeTypeLibrary() { FT_Init_FreeType(&library_); }
    // Also frees the faces still open, for example after a failed assertion. A face released by
    // hand must be released before this runs.
    ~FreeTypeLibrary() { FT_Done_FreeType(library_); }
    FT_Library Get() const { return library_; }

private:
    FT_Library library_ = nullptr;
};

// Loads in font units so that counts from two files compare directly. Components are merged into
// the outline, so a composite whose part was lost shows fewer points than in the source face. An
// empty glyph gives 0, one that does not load gives -1.
int PointCount(FT_Face face, uint32_t index) {
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return -1;
    return face->glyph->outline.n_points;
}

// Without FT_LOAD_NO_RECURSE FreeType would resolve the components and report an ordinary outline,
// so a composite could not be recognized.
bool IsComposite(FT_Face face, uint32_t index) {
    return FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE) == 0 &&
           face->glyph->format == FT_GLYPH_FORMAT_COMPOSITE;
}

// Follows the font from the codes Map returns through the Type 0 font, its descendant and the
// descriptor to the embedded file, then opens that file with FreeType and compares its glyphs with
// those of the source face.
TEST(PdfFontsTest, TrueTypeSubsetKeepsTheUsedGlyphsTheirComponentsAndTheNumbering) {
    auto font = Font("DejaVu Sans");
    ASSERT_EQ(font->FamilyName(), "DejaVu Sans");
    const FT_Face face = font->Glyph(U'A').Face;
    ASSERT_TRUE(face);
    // An accented letter built from components.
    char32_t composite = 0;
    // Which letters are built from components is up to the installed font, so several are tried
    // and the first that qualifies is used.
    for (char32_t c : {U'é', U'Å', U'ñ', U'ü', U'Ź', U'ō'})
        if (IsComposite(face, font->Glyph(c).Index)) {
            composite = c;
            break;
        }

    ASSERT_NE(composite, 0u);
    PdfBuilder pdf;
    std::u32string text = U"Abc";
    text += composite;
    const std::vector<PdfGlyphCode> codes = pdf.Line(*font, text);
    for (size_t i = 0; i < text.size(); ++i) {
        const GlyphRef g = font->Glyph(text[i]);
        // The code is the glyph index itself, which holds together only with the identity
        // CIDToGIDMap and an unchanged glyph numbering, both checked below.
        EXPECT_EQ(codes[i].Code, g.Index);
        EXPECT_EQ(codes[i].CodeBytes, 2);
        EXPECT_EQ(codes[i].Font, codes[0].Font);
        EXPECT_FALSE(codes[i].StrokeBold);
        EXPECT_FALSE(codes[i].Slant);
        FT_Fixed units = 0;
        ASSERT_EQ(FT_Get_Advance(face, g.Index, FT_LOAD_NO_SCALE, &units), 0);
        // Advances are in thousandths of the em, whatever the units of the face: 1024 units in an
        // em of 2048 give 500.
        EXPECT_NEAR(codes[i].Advance, units * 1000.0 / face->units_per_EM, 0.001);
    }
    // The synthetic styles of a TrueType face are left to the content, in the same font.
    const std::vector<PdfGlyphCode> styled = pdf.Line(*font, U"A", true, true);
    EXPECT_EQ(styled[0].Font, codes[0].Font);
    EXPECT_TRUE(styled[0].StrokeBold);
    EXPECT_TRUE(styled[0].Slant);
    ASSERT_EQ(pdf.Fonts().Fonts().size(), 1u);
    const int type0 = pdf.Fonts().ObjectId(codes[0].Font);
    EXPECT_EQ(pdf.Fonts().Fonts()[0], std::make_pair(codes[0].Font, type0));

    ScratchFolder folder;
    pdf.Write(folder);
    PdfObjects objects(pdf.Bytes());
    ASSERT_NE(objects.Dict[type0].find("/Subtype/Type0"), std::string::npos) << objects.Dict[type0];
    std::smatch m;
    // The descendant stands in an array, which Ref does not match, hence a pattern of its own.
    ASSERT_TRUE(std::regex_search(objects.Dict[type0], m, std::regex(R"(/DescendantFonts\[(\d+) 0 R\])")));
    const int cid = std::stoi(m[1]);
    EXPECT_NE(objects.Dict[cid].find("/CIDToGIDMap/Identity"), std::string::npos);
    EXPECT_TRUE(std::regex_search(objects.Dict[cid], std::regex(R"(/BaseFont/[A-Z]{6}\+DejaVuSans)")))
        << objects.Dict[cid];
    const int descriptor = objects.Ref(cid, "FontDescriptor");
    const int file = objects.Ref(descriptor, "FontFile2");
    ASSERT_GT(file, 0) << objects.Dict[descriptor];
    const std::string& sfnt = objects.Data[file];
    ASSERT_FALSE(sfnt.empty());

    // The file sums to the fixed value through head's adjustment, and each
    // table to its directory checksum.
    EXPECT_EQ(Sum(sfnt, 0, sfnt.size()), 0xB1B0AFBAu);
    for (const SfntTable& t : Tables(sfnt)) {
        uint32_t sum = Sum(sfnt, t.Offset, t.Length);
        // The directory checksum of head is computed with the adjustment field at byte 8 taken as
        // zero, but the finished file holds the real value there. The field is one aligned word,
        // so subtracting it undoes exactly its share.
        if (t.Tag == "head") sum -= Be32(sfnt, t.Offset + 8);
        EXPECT_EQ(sum, t.Checksum) << t.Tag;
        EXPECT_EQ(t.Offset % 4, 0u);
    }
    std::vector<std::string> tags;
    for (const SfntTable& t : Tables(sfnt)) tags.push_back(t.Tag);
    for (const char* needed : {"glyf", "head", "hhea", "hmtx", "loca", "maxp"})
        EXPECT_NE(std::find(tags.begin(), tags.end(), needed), tags.end()) << needed;
    EXPECT_EQ(std::find(tags.begin(), tags.end(), "name"), tags.end());

    FreeTypeLibrary library;
    FT_Face subset = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library.Get(), reinterpret_cast<const FT_Byte*>(sfnt.data()),
                                 static_cast<FT_Long>(sfnt.size()), 0, &subset),
              0);
    // Dropping unused glyphs must not renumber the rest, so the count stays and the unused ones
    // are left without an outline.
    EXPECT_EQ(subset->num_glyphs, face->num_glyphs);
    std::vector<uint32_t> kept;
    for (char32_t c : text) kept.push_back(font->Glyph(c).Index);
    {
        // The components come along although nothing asked for them.
        const uint32_t index = font->Glyph(composite).Index;
        // The component list lives in the glyph slot of the face, so nothing else may be loaded
        // into this face until the loop has read it.
        ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE), 0);
        for (FT_UInt i = 0; i < face->glyph->num_subglyphs; ++i) {
            FT_Int sub = 0;
            FT_UInt flags = 0;
            FT_Int a1 = 0, a2 = 0;
            FT_Matrix matrix;
            ASSERT_EQ(FT_Get_SubGlyph_Info(face->glyph, i, &sub, &flags, &a1, &a2, &matrix), 0);
            kept.push_back(static_cast<uint32_t>(sub));
        }
    }
    // Only the direct components are listed, but PointCount resolves nested ones too, so a part
    // missing further down would also show. The check on the source face rules out two empty
    // glyphs passing as equal.
    for (uint32_t index : kept) {
        const int points = PointCount(face, index);
        EXPECT_GT(points, 0);
        EXPECT_EQ(PointCount(subset, index), points) << "glyph " << index;
    }
    const uint32_t unused = font->Glyph(U'Z').Index;
    EXPECT_GT(PointCount(face, unused), 0);
    // The answer must be 0 and not -1: an unused glyph still loads, as an empty one.
    EXPECT_EQ(PointCount(subset, unused), 0);
    // FreeType reads from the caller's memory as long as the face is open, so the face goes before
    // the bytes in objects and before the library.
    FT_Done_Face(subset);
}

// Map remembers its recent answers by glyph: calls that differ only in
// style, laid-out width or size must still get their own answers, and a
// character given after the glyph was first mapped without one is the one
// a reader extracts.
TEST(PdfFontsTest, RepeatedGlyphsKeepTheAnswersOfTheirStyleWidthAndSize) {
    const auto font = Font("Liberation Sans");
    const GlyphRef plain = font->Glyph(U'x');
    GlyphRef bold = plain;
    bold.SyntheticBold = true;
    GlyphRef slanted = plain;
    slanted.SyntheticItalic = true;
    for (bool type3 : {false, true}) {
        SCOPED_TRACE(type3 ? "Type 3" : "CID");
        PdfBuilder pdf(type3);
        PdfFontSet& fonts = pdf.Fonts();
        const PdfGlyphCode first = fonts.Map(plain, 0);
        // The first round makes the answers and the second meets them already remembered. Calls in
        // a row differ in nothing but the style, so an answer kept by glyph alone would turn up
        // under the wrong one.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const PdfGlyphCode b = fonts.Map(bold, 0), s = fonts.Map(slanted, 0), p = fonts.Map(plain, 0);
            EXPECT_EQ(p.Font, first.Font);
            EXPECT_FALSE(p.StrokeBold || p.Slant);
            if (type3) {
                // Styles are baked into fonts of their own.
                EXPECT_NE(b.Font, first.Font);
                EXPECT_NE(s.Font, first.Font);
                EXPECT_NE(b.Font, s.Font);
            } else {
                // One CID font; the content makes the styles.
                EXPECT_EQ(b.Font, first.Font);
                EXPECT_TRUE(b.StrokeBold && !b.Slant);
                EXPECT_TRUE(s.Slant && !s.StrokeBold);
            }
        }
        if (!type3) {
            struct WidthCase {
                double Width, Size;
                // The value -2 stands for the font of the very first call, expected when no
                // laid-out width is given.
                int SameFontAs; // index of the case whose font this one shares, -1: a new one
                double Advance;
            };
            // Size separates the fonts, width does not: 600.4 at 10 and at 20 open one font each,
            // while 700 at 10 goes to the font of case 0 and gets its 600.4 back. Case 5 passes
            // width 0 and returns to the face's own advance.
            const WidthCase cases[] = {
                {600.4, 10, -1, 600.4}, {600.4, 20, -1, 600.4}, {700, 10, 0, 600.4}, // first width stays
                {600.4, 10, 0, 600.4},  {700, 20, 1, 600.4},    {0, 10, -2, first.Advance},
            };
            std::vector<PdfGlyphCode> got;
            for (const WidthCase& c : cases) {
                SCOPED_TRACE(testing::Message() << c.Width << " at " << c.Size);
                const PdfGlyphCode code = fonts.Map(plain, 0, c.Width, c.Size);
                if (c.SameFontAs >= 0) {
                    EXPECT_EQ(code.Font, got[size_t(c.SameFontAs)].Font);
                } else if (c.SameFontAs == -1) {
                    for (const PdfGlyphCode& before : got) EXPECT_NE(code.Font, before.Font);
                } else {
                    EXPECT_EQ(code.Font, first.Font); // the face's own widths
                }
                EXPECT_DOUBLE_EQ(code.Advance, c.Advance);
                got.push_back(code);
            }
        }
        // The glyph of "x" shown for a "y", the character arriving after the
        // glyph was mapped without one: the map records the "y", not the
        // character the face's cmap has for the glyph.
        fonts.Map(plain, U'y');
        ScratchFolder folder;
        pdf.Write(folder);
        const PdfObjects objects(pdf.Bytes());
        char entry[32];
        // Builds a line of the font's character map with as many digits as the code has bytes:
        // code 0x5B is 005B in the CID font and 5B in the Type 3 font. 0079 is "y".
        std::snprintf(entry, sizeof entry, "<%0*X> <0079>", first.CodeBytes * 2, first.Code);
        bool found = false;
        for (const auto& [id, data] : objects.Data) found = found || data.find(entry) != std::string::npos;
        EXPECT_TRUE(found) << entry;
    }
}

struct TextCase {
    const char* Face;
    std::u32string Text;
};

TEST(PdfFontsTest, TextComesBackAndFontsAreEmbedded) {
    if (!ToolsPresent()) GTEST_SKIP() << "poppler-utils not installed";
    for (bool type3 : {false, true}) {
        SCOPED_TRACE(type3 ? "Type 3" : "CID");
        std::vector<TextCase> cases = {{"Liberation Sans", U"Hello, World"},
                                       {"DejaVu Serif", U"Привет мир"},
                                       {"Liberation Mono", U"Crème brûlée"}};
        // A substitute face might lack the Japanese glyphs, so this line takes part only where the
        // font itself is installed.
        if (Font("IPAGothic")->FamilyName() == "IPAGothic")
            cases.push_back({"IPAGothic", U"日本語のテキスト"});
        PdfBuilder pdf(type3);
        std::string expected;
        for (const TextCase& c : cases) {
            pdf.Line(*Font(c.Face), c.Text);
            expected += Utf8(c.Text);
        }
        // A styled line too: the Type 3 route makes separate fonts of it.
        pdf.Line(*Font("Liberation Sans"), U"Bold", true, false);
        pdf.Line(*Font("Liberation Sans"), U"Slanted", false, true);
        expected += "BoldSlanted";
        ScratchFolder folder;
        const std::string path = pdf.Write(folder);
        bool ok = false;
        const std::string text = RunTool({"pdftotext", path, "-"}, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(Squeeze(text), Squeeze(expected)) << text;
        const auto fonts = FontList(path);
        EXPECT_EQ(fonts.size(), pdf.Fonts().Fonts().size());
        for (const auto& [type, embedded] : fonts) {
            EXPECT_EQ(type, type3 ? "Type 3" : "CID TrueType");
            EXPECT_TRUE(embedded);
        }
        // Text extraction relies on the character maps and would succeed even if the glyphs drew
        // nothing. The ink shows that the outlines work too.
        EXPECT_GT(DarkPixels(path), 50);
    }
}

TEST(PdfFontsTest, FacesWithoutTrueTypeOutlinesGoThroughType3) {
    if (!ToolsPresent()) GTEST_SKIP() << "poppler-utils not installed";
    auto font = Font("Nimbus Sans");
    const FT_Face face = font->Glyph(U'A').Face;
    // With no buffer and a length of 0 the call only asks for the table's size. Success means that
    // the face does have a glyf table, and the test is skipped.
    FT_ULong glyf = 0;
    if (font->FamilyName() != "Nimbus Sans" || !face ||
        FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &glyf) == 0)
        GTEST_SKIP() << "no face without TrueType outlines";
    PdfBuilder pdf;
    const auto codes = pdf.Line(*font, U"Outline glyphs");
    EXPECT_EQ(codes[0].CodeBytes, 1);
    // Synthetic styles are baked into fonts of their own; the advances stay.
    const auto styled = pdf.Line(*font, U"Outline", true, true);
    EXPECT_NE(styled[0].Font, codes[0].Font);
    for (size_t i = 0; i < styled.size(); ++i) {
        EXPECT_FALSE(styled[i].StrokeBold);
        EXPECT_FALSE(styled[i].Slant);
        // "Outline" is the beginning of "Outline glyphs", so position i is the same letter in both
        // lines.
        EXPECT_EQ(styled[i].Advance, codes[i].Advance);
        EXPECT_GT(codes[i].Advance, 100);
    }
    ScratchFolder folder;
    const std::string path = pdf.Write(folder);
    EXPECT_EQ(Squeeze(RunTool({"pdftotext", path, "-"})), "OutlineglyphsOutline");
    EXPECT_GT(DarkPixels(path), 50);
}

TEST(PdfFontsTest, ManyGlyphsOfOneFaceSpreadOverSeveralType3Fonts) {
    if (!ToolsPresent()) GTEST_SKIP() << "poppler-utils not installed";
    auto font = Font("DejaVu Sans");
    std::u32string all;
    for (char32_t c = U'A'; c <= U'Z'; ++c) all += c;
    for (char32_t c = U'a'; c <= U'z'; ++c) all += c;
    for (char32_t c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7) all += c;
    for (char32_t c = 0x100; c <= 0x131; ++c) all += c;
    for (char32_t c = 0x134; c <= 0x148; ++c) all += c;
    for (char32_t c = 0x3B1; c <= 0x3C9; ++c) all += c;
    for (char32_t c = 0x410; c <= 0x44F; ++c) all += c;
    for (char32_t c = 0x391; c <= 0x3A9; ++c)
        if (c != 0x3A2) all += c;
    // The ranges add up to 298 characters, more than the 256 codes of a single-byte font, so a
    // second font is unavoidable.
    ASSERT_GT(all.size(), 280u);
    PdfBuilder pdf(true);
    std::vector<PdfGlyphCode> codes;
    // Thirty glyphs at 12 points stay within the page width; 298 characters take ten lines, the
    // last one holding 28.
    for (size_t i = 0; i < all.size(); i += 30) {
        auto line = pdf.Line(*font, std::u32string_view(all).substr(i, 30));
        codes.insert(codes.end(), line.begin(), line.end());
    }
    EXPECT_GE(pdf.Fonts().Fonts().size(), 2u);
    for (const PdfGlyphCode& c : codes) {
        EXPECT_LT(c.Code, 256u);
        // PDF word spacing applies to the single-byte code 32, so a glyph placed there would be
        // moved like a space.
        EXPECT_NE(c.Code, 32u);
    }
    // The same glyph again gives the same code.
    const auto again = pdf.Line(*font, U"A");
    EXPECT_EQ(again[0].Font, codes[0].Font);
    EXPECT_EQ(again[0].Code, codes[0].Code);
    ScratchFolder folder;
    const std::string path = pdf.Write(folder);
    // Latin, Greek and Cyrillic letters that look alike must each come back as the character that
    // was put in.
    EXPECT_EQ(Squeeze(RunTool({"pdftotext", path, "-"})), Utf8(all) + "A");
    EXPECT_EQ(FontList(path).size(), pdf.Fonts().Fonts().size());
}

// Where glyph g starts in glyf, by the file's loca.
struct LocaView {
    SfntTable Loca;
    // True when loca stores 32-bit byte offsets. The short form stores 16-bit values of half the
    // offset, so entry 10 lies 40 or 20 bytes into the table.
    bool Long;
    size_t Entry(uint32_t g) const { return Loca.Offset + (Long ? 4 : 2) * g; }
    uint32_t Get(const std::string& b, uint32_t g) const {
        return Long ? Be32(b, Entry(g)) : Be16(b, Entry(g)) * 2;
    }
    void Set(std::string& b, uint32_t g, uint32_t v) const {
        if (Long) {
            SetBe16(b, Entry(g), v >> 16);
            SetBe16(b, Entry(g) + 2, v & 0xFFFF);
        } else {
            // A value too large for the short form stops at 0xFFFF instead of wrapping round to a
            // small offset that could be valid.
            SetBe16(b, Entry(g), std::min<uint32_t>(v / 2, 0xFFFF));
        }
    }
};

// Byte 50 of head holds the format of loca, 1 for the long form.
LocaView Loca(const std::string& b) { return {Table(b, "loca"), Be16(b, Table(b, "head").Offset + 50) == 1}; }

struct DamageCase {
    const char* Name;
    // Whether the face is still expected to be embedded as a CID font after the damage; otherwise
    // its glyphs go out as Type 3.
    bool StaysCid;
    std::function<void(std::string& file, uint32_t composite, uint32_t plain)> Damage;
};

TEST(PdfFontsTest, FacesWithBrokenTablesStillGiveAReadableFile) {
    if (!ToolsPresent()) GTEST_SKIP() << "poppler-utils not installed";
    const std::string path = MatchFile("DejaVu Sans:style=Book");
    std::ifstream in(path, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(original.size(), 1000u) << path;
    FreeTypeLibrary library;

    const DamageCase cases[] = {
        {"a loca past glyf", true,
         [](std::string& b, uint32_t, uint32_t plain) {
             // The start of one glyph is also the end of the one before, so the range of the
             // preceding glyph now leads past glyf as well.
             Loca(b).Set(b, plain, Table(b, "glyf").Length + 4000);
         }},
        {"a loca going backwards", true,
         [](std::string& b, uint32_t, uint32_t plain) {
             // Puts the end of the glyph 8 bytes before its start, so its length would come out
             // negative.
             Loca(b).Set(b, plain + 1, Loca(b).Get(b, plain) - 8);
         }},
        {"a composite made of itself", true,
         [](std::string& b, uint32_t composite, uint32_t) {
             const size_t at = Table(b, "glyf").Offset + Loca(b).Get(b, composite);
             // A composite has a 10-byte header, then the flags of its first component at byte 10
             // and that component's glyph index at byte 12. Pointing the index at the glyph itself
             // makes an endless chain for code that follows it unchecked.
             SetBe16(b, at + 12, composite);
         }},
        {"a composite that says more components follow at its end", true,
         [](std::string& b, uint32_t composite, uint32_t) {
             const size_t at = Table(b, "glyf").Offset + Loca(b).Get(b, composite);
             // Bit 0x0020 announces another component. The next glyph is then moved to start 16
             // bytes in, which is the header plus one component with byte-sized arguments, so the
             // announced component lies outside the glyph.
             SetBe16(b, at + 10, Be16(b, at + 10) | 0x0020);
             Loca(b).Set(b, composite + 1, Loca(b).Get(b, composite) + 16);
         }},
        {"more glyphs than loca holds", false,
         [](std::string& b, uint32_t, uint32_t) { SetBe16(b, Table(b, "maxp").Offset + 4, 0xFFFF); }},
        {"no glyf table", false,
         [](std::string& b, uint32_t, uint32_t) {
             // Renames the directory entry in place, so no offset moves and only the lookup by tag
             // fails.
             for (uint32_t i = 0; i < Be16(b, 4); ++i)
                 if (b.substr(12 + 16 * i, 4) == "glyf") b.replace(12 + 16 * i, 4, "glyx");
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The glyphs of 'é' (a composite) and 'A', by the face's cmap.
        FT_Face good = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(library.Get(), reinterpret_cast<const FT_Byte*>(original.data()),
                                     static_cast<FT_Long>(original.size()), 0, &good),
                  0);
        const uint32_t composite = FT_Get_Char_Index(good, U'é'), plain = FT_Get_Char_Index(good, U'A');
        ASSERT_TRUE(IsComposite(good, composite));
        FT_Done_Face(good);

        // Each case damages a fresh copy, so the effects do not add up. The copy has to outlive
        // the face opened on it.
        std::string file = original;
        c.Damage(file, composite, plain);
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library.Get(), reinterpret_cast<const FT_Byte*>(file.data()),
                               static_cast<FT_Long>(file.size()), 0, &face) != 0)
            continue; // FreeType refuses it: the engine never hands it out
        PdfBuilder pdf;
        // Hands the damaged face straight to the builder, past the normal font lookup. Line calls
        // only Glyph; the other overrides return fixed values to make the class complete.
        struct Source : RealizedFont {
            FT_Face Face;
            TLogFont Lf;
            TTextMetric Tm;
            std::string Name;
            const TLogFont& LogFont() const override { return Lf; }
            const TTextMetric& Metrics() const override { return Tm; }
            const std::string& FamilyName() const override { return Name; }
            int32_t Advance(char16_t) const override { return 0; }
            GlyphRef Glyph(char32_t c) const override {
                GlyphRef g;
                g.Face = Face;
                // 70000 is above the 65535 glyphs a TrueType file can number and does not fit a
                // two-byte code, so "?" tests an index that no table can answer.
                g.Index = c == U'?' ? 70000 : FT_Get_Char_Index(Face, c);
                return g;
            }
            double EmSize() const override { return 100; }
            int32_t UnderlinePosition() const override { return 0; }
            int32_t UnderlineThickness() const override { return 1; }
            int32_t StrikeOutPosition() const override { return 0; }
            int32_t StrikeOutThickness() const override { return 1; }
            bool IsSymbolFont() const override { return false; }
        } source;
        source.Face = face;
        pdf.Line(source, U"AéZ?");
        // A glyph without a face maps too.
        GlyphRef none;
        const PdfGlyphCode empty = pdf.Fonts().Map(none, U'x');
        EXPECT_GT(empty.Font, 0);
        ScratchFolder folder;
        const std::string out = pdf.Write(folder);
        bool ok = false;
        const std::string text = RunTool({"pdftotext", out, "-"}, &ok);
        EXPECT_TRUE(ok);
        EXPECT_NE(text.find("AéZ"), std::string::npos) << text;
        // Damage inside glyf costs only the glyphs concerned; damage to the
        // tables the font file needs sends the face to the Type 3 route.
        const auto fonts = FontList(out);
        ASSERT_EQ(fonts.size(), 2u);
        EXPECT_EQ(fonts[0].first, c.StaysCid ? "CID TrueType" : "Type 3");
        EXPECT_EQ(fonts[1].first, "Type 3");
        // Only the tool's success counts here; the picture is thrown away. It shows that a
        // renderer gets through the outlines, which text extraction does not need.
        RunTool({"pdftoppm", "-r", "10", out}, &ok);
        EXPECT_TRUE(ok);
        FT_Done_Face(face);
    }
}

} // namespace
} // namespace orvane
