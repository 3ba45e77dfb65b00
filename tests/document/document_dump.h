// A plain-text dump of a laid-out document (or any cell) for layout tests:
// one line per element, indented by nesting, with its kind and box, and
// "page end" lines between the elements where pages end. Tests compare it
// with an expected text.
//
//   FixedElement top=0 height=20 bottom=20
//   FakeBlock top=20 height=30 bottom=50
//     FixedElement top=20 height=30 bottom=50 chars=0+4
//   page end 50
//
// Each element kind has its own virtual hook, so the kinds built later add
// their own lines (text lines, table rows, rules) in a subclass or here:
// DumpSectionLines for text runs, DumpBlockContent for blocks (the content
// cell by default), DumpOtherElement for every other kind; ExtraWords adds
// words to an element's line.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "document/block.h"
#include "document/cell_basic.h"
#include "document/section.h"
#include "document/section_base.h"
#include "platform/graphics/canvas.h"

namespace orvane::test {

// Text of a run with spaces and placeholders visible: '_' a space, '|' a
// forced break, '#' an image or panel, '@' a control, '?' anything else
// outside printable ASCII.
inline std::string VisibleRunText(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        switch (c) {
        case u' ': out += '_'; break;
        case 8: out += '|'; break;
        case 4: out += '#'; break;
        case 2: out += '@'; break;
        default: out += c < 128 && c >= 32 ? static_cast<char>(c) : '?';
        }
    }
    return out;
}

class TDocumentDump {
public:
    virtual ~TDocumentDump() = default;

    // The elements of cell, in order; page ends (document Y, ascending) go
    // before the first element at or below them, the rest at the end.
    std::string Dump(const TCellBasic& cell) {
        out_.clear();
        nextPageEnd_ = 0;
        DumpCell(cell, 0);
        while (nextPageEnd_ < PageEnds.size())
            Line(0, "page end " + std::to_string(PageEnds[nextPageEnd_++]));
        return out_;
    }

    std::vector<int32_t> PageEnds;
    // When set, text lines show the width of their text.
    TCanvas* Canvas = nullptr;

protected:
    void DumpCell(const TCellBasic& cell, int depth) {
        for (const auto& element : cell)
            if (element) DumpElement(*element, depth);
    }

    virtual void DumpElement(const TSectionBase& element, int depth) {
        while (nextPageEnd_ < PageEnds.size() && PageEnds[nextPageEnd_] <= element.LayoutTop)
            Line(depth, "page end " + std::to_string(PageEnds[nextPageEnd_++]));
        std::string text = KindOf(element) + " top=" + std::to_string(element.LayoutTop) +
                           " height=" + std::to_string(element.LaidOutHeight) +
                           " bottom=" + std::to_string(element.PaintBottom);
        const std::string extra = ExtraWords(element);
        if (!extra.empty()) text += " " + extra;
        Line(depth, text);
        if (const auto* run = dynamic_cast<const TSection*>(&element))
            DumpSectionLines(*run, depth + 1);
        else if (const auto* block = dynamic_cast<const TBlock*>(&element))
            DumpBlockContent(*block, depth + 1);
        else
            DumpOtherElement(element, depth + 1);
    }

    // The class name without its namespaces.
    virtual std::string KindOf(const TSectionBase& element) const {
        const char* mangled = typeid(element).name();
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
        std::string kind = status == 0 && name ? name.get() : mangled;
        const size_t template_start = kind.find('<');
        const size_t cut = kind.rfind("::", template_start);
        return cut == std::string::npos ? kind : kind.substr(cut + 2);
    }

    // Words after the box: the positions spanned, when there are any.
    virtual std::string ExtraWords(const TSectionBase& element) const {
        if (element.CharCount == 0) return "";
        return "chars=" + std::to_string(element.FirstCharIndex) + "+" + std::to_string(element.CharCount);
    }

    // Text runs: one line per laid-out line: its first character and
    // length, the document Y of its baseline, its height (leading
    // included), its indent from the run's X, with Canvas set the width of
    // its text (trailing spaces left out), and the text ('_' a space, '|' a
    // forced break, '#' an image or panel, '@' a control). A blank line
    // shows as "blank" with the height it skips.
    virtual void DumpSectionLines(const TSection& run, int depth) {
        int64_t top = run.PaintY;
        for (const auto& line : run.Lines) {
            const int64_t height = int64_t{line->SpaceBefore} + line->LineHeight + line->SpaceAfter;
            if (line->Count == 0) {
                Line(depth, "blank " + std::to_string(top) + "+" + std::to_string(height));
                top += height;
                continue;
            }
            std::string text =
                "line " + std::to_string(line->Start) + "+" + std::to_string(line->Count) +
                " base=" + std::to_string(top + line->SpaceBefore + line->LineHeight - line->Descent) +
                " height=" + std::to_string(height) + " x=" + std::to_string(line->LineIndent);
            if (Canvas)
                text += " width=" + std::to_string(const_cast<TSection&>(run).RunWidth(*Canvas, line->Start,
                                                                                       true, line->Count));
            if (line->Spaces > 0)
                text += " justify=" + std::to_string(line->Extra) + "/" + std::to_string(line->Spaces);
            text += " \"" +
                    VisibleRunText(
                        run.Text.substr(static_cast<size_t>(line->Start), static_cast<size_t>(line->Count))) +
                    "\"";
            Line(depth, text);
            top += height;
        }
    }
    // Blocks: the content cell.
    virtual void DumpBlockContent(const TBlock& block, int depth) {
        if (block.ContentCell) DumpCell(*block.ContentCell, depth);
    }
    // Every other kind (tables, rules, page breaks).
    virtual void DumpOtherElement(const TSectionBase&, int) {}

    void Line(int depth, const std::string& text) {
        out_.append(static_cast<size_t>(depth) * 2, ' ');
        out_ += text;
        out_ += '\n';
    }

private:
    std::string out_;
    size_t nextPageEnd_ = 0;
};

} // namespace orvane::test
