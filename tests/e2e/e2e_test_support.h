// Support of the end-to-end tests: the fixture documents, printing one
// through the host program onto the built-in PDF printer, and reading a PDF
// back with poppler's tools (the words with their boxes, the text of a
// page, its fonts and images, a page as pixels).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_test_support.h"

namespace orvane::test {

inline std::string FixturePath(const std::string& name) {
    return std::string(ORVANE_SOURCE_DIR) + "/tests/e2e/fixtures/" + name;
}

// The full name of a program found on PATH ("" when there is none).
inline std::string FindTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

inline bool HavePoppler() {
    return !FindTool("pdftotext").empty() && !FindTool("pdfinfo").empty() && !FindTool("pdftoppm").empty() &&
           !FindTool("pdfimages").empty() && !FindTool("pdffonts").empty();
}

// Runs a tool of PATH with its arguments; its standard output.
inline std::string RunTool(const Scratch& scratch, const std::string& tool, std::vector<std::string> args) {
    args.insert(args.begin(), FindTool(tool));
    const RunResult r = RunProgram(args, Environment({}), scratch.Path());
    EXPECT_EQ(r.status, 0) << tool << ": " << r.err;
    return r.out;
}

// Paper and margins of the built-in PDF printer as the library prints on
// it without a settings file: A4, 2 cm left and right, 0.5 cm at the top,
// 0.3 cm at the bottom; in points.
constexpr double PointsPerCm = 72 / 2.54;
constexpr double ContentLeft = 2.0 * PointsPerCm;
constexpr double ContentTop = 0.5 * PointsPerCm;
constexpr double ContentRightMargin = 2.0 * PointsPerCm;
constexpr double ContentBottomMargin = 0.3 * PointsPerCm;

struct PdfWord {
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    std::string Text;
};

struct PdfPage {
    double Width = 0, Height = 0;
    std::vector<PdfWord> Words;
    double ContentRight() const { return Width - ContentRightMargin; }
    double ContentBottom() const { return Height - ContentBottomMargin; }
};

inline std::string UnescapeXml(std::string s) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::string(from).size(), to);
    return s;
}

inline double AttributeNumber(const std::string& tag, const std::string& name) {
    const size_t at = tag.find(name + "=\"");
    return at == std::string::npos ? 0 : std::atof(tag.c_str() + at + name.size() + 2);
}

// The pages of a PDF with their words (pdftotext -bbox).
inline std::vector<PdfPage> ReadPdfWords(const Scratch& scratch, const std::string& pdf) {
    const std::string xml = RunTool(scratch, "pdftotext", {"-bbox", pdf, "-"});
    std::vector<PdfPage> pages;
    size_t pos = 0;
    while ((pos = xml.find('<', pos)) != std::string::npos) {
        const size_t end = xml.find('>', pos);
        if (end == std::string::npos) break;
        const std::string tag = xml.substr(pos, end - pos + 1);
        if (tag.rfind("<page ", 0) == 0) {
            pages.push_back({AttributeNumber(tag, "width"), AttributeNumber(tag, "height"), {}});
        } else if (tag.rfind("<word ", 0) == 0 && !pages.empty()) {
            const size_t close = xml.find("</word>", end);
            PdfWord w{AttributeNumber(tag, "xMin"), AttributeNumber(tag, "yMin"),
                      AttributeNumber(tag, "xMax"), AttributeNumber(tag, "yMax"),
                      UnescapeXml(xml.substr(end + 1, close - end - 1))};
            pages.back().Words.push_back(w);
        }
        pos = end + 1;
    }
    return pages;
}

// The words of a page in reading order: lines from the top (words whose
// tops lie within 3 points of the line's first word), each from the left.
inline std::vector<PdfWord> InReadingOrder(std::vector<PdfWord> words) {
    std::stable_sort(words.begin(), words.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.YMin < b.YMin; });
    std::vector<PdfWord> out;
    for (size_t i = 0; i < words.size();) {
        size_t j = i + 1;
        while (j < words.size() && words[j].YMin - words[i].YMin < 3) ++j;
        std::stable_sort(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(j),
                         [](const PdfWord& a, const PdfWord& b) { return a.XMin < b.XMin; });
        out.insert(out.end(), words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(j));
        i = j;
    }
    return out;
}

// The text of the words in a source document: the body without its tags,
// the few entities the fixtures use decoded, split at white space.
inline std::vector<std::string> SourceWords(const std::string& html) {
    std::string text = html;
    const size_t headEnd = text.find("</head>");
    if (headEnd != std::string::npos) text.erase(0, headEnd + 7);
    std::string plain;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        if (!inTag) plain += c;
        if (c == '>') {
            inTag = false;
            plain += ' ';
        }
    }
    plain = UnescapeXml(plain);
    std::vector<std::string> words;
    std::stringstream in(plain);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Prints a file through the host program on the built-in PDF printer into
// a folder of the scratch folder of its own; the one PDF it wrote (""
// when it did not write exactly one).
inline std::string PrintWithHost(const Scratch& scratch, const std::string& file, const std::string& folder) {
    const std::string dir = scratch.Path() + "/" + folder;
    std::filesystem::create_directories(dir);
    const RunResult r = RunProgram({ORVANE_HOST_PROGRAM, "print", file},
                                   Environment({{"ORVANE_NO_CUPS", "1"},
                                                {"ORVANE_HEADLESS", "1"},
                                                {"ORVANE_PDF_DIR", dir},
                                                {"ORVANE_PDF_PAPER", ""},
                                                {"DISPLAY", ""}}),
                                   scratch.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> files = scratch.Files(folder);
    EXPECT_EQ(files.size(), 1u) << file;
    return files.size() == 1 ? dir + "/" + files[0] : "";
}

// One RGB picture of a page (pdftoppm, 72 pixels per inch: one pixel a
// point).
struct PagePixels {
    int Width = 0, Height = 0;
    std::string Rgb;
    // The colour at (x, y) as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * Width + x) * 3;
        return (uint32_t(uint8_t(Rgb[i])) << 16) | (uint32_t(uint8_t(Rgb[i + 1])) << 8) | uint8_t(Rgb[i + 2]);
    }
};

inline PagePixels RenderPage(const Scratch& scratch, const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    const std::string ppm = RunTool(scratch, "pdftoppm", {"-r", "72", "-f", n, "-l", n, pdf});
    PagePixels p;
    std::stringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> p.Width >> p.Height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) return {};
    p.Rgb = ppm.substr(static_cast<size_t>(in.tellg()));
    if (p.Rgb.size() < static_cast<size_t>(p.Width) * p.Height * 3) return {};
    return p;
}

} // namespace orvane::test
