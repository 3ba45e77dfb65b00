// Test support for tables: attribute lists, tables built in code with cells
// of fixed elements, a picture of the normalized grid, a layout dump of
// rows and cells, and a one-line element that keeps the page-end rule of
// text lines. The block test support gives property sets written as CSS,
// stand-in pictures and the print loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "block_test_support.h"
#include "core/attributes.h"
#include "core/css_values.h"
#include "core/property_set.h"
#include "document/html_table.h"
#include "document_dump.h"
#include "document_test_support.h"

namespace orvane::test {

struct TAttr {
    Symb Sym;
    std::string Value;
};

// The attributes of a tag, with the reader's number of each value (its
// leading integer).
// The colour an HTML colour text names (a test's own texts always name one).
inline TColor Colour(const char* text) {
    TColor c = clNone;
    EXPECT_TRUE(ParseColorText(text, false, c)) << text;
    return c;
}

inline std::unique_ptr<TAttributeList> MakeAttrs(const std::vector<TAttr>& attrs) {
    auto list = std::make_unique<TAttributeList>();
    for (const TAttr& a : attrs)
        list->Add(std::make_unique<TAttribute>(
            a.Sym, static_cast<int32_t>(std::strtol(a.Value.c_str(), nullptr, 10)), "", a.Value));
    return list;
}

// One text line of a fixed height: it keeps the page-end rule of text lines
// (a line that would be cut moves the page end to its top unless it is a
// page or more tall or a table row has already moved the page end) and
// logs where it paints.
class FakeLine : public FixedElement {
public:
    FakeLine(TSectionList* document, int32_t height, std::string name, EventLog* log)
        : FixedElement(document, height, 0, "", nullptr), name_(std::move(name)), log_(log) {}
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<FakeLine>(document, LaidOutHeight, name_, log_);
    }
    int32_t Paint(TCanvas&, const TRect& clipRect, IndentManager&, int32_t, int32_t, int32_t) override {
        const int32_t bottom = PaintY + LaidOutHeight;
        if (Document->Printing()) {
            if (bottom > Document->PageBottom && LaidOutHeight < clipRect.Bottom - clipRect.Top &&
                !Document->PageShortened) {
                if (PaintY < Document->PageBottom) Document->PageBottom = PaintY;
                return bottom;
            }
            if (bottom <= clipRect.Top + Document->ScrollTop) return bottom;
        }
        if (log_) log_->push_back("line " + name_ + " " + std::to_string(PaintY));
        Document->AtPageTop = false;
        return bottom;
    }

private:
    std::string name_;
    EventLog* log_;
};

// The normalized grid as a picture, one line per row: each real cell by its
// letter, a filler to the right of a cell (it carries the cell's row span)
// as '-', a filler below one as '|'.
class GridPicture {
public:
    void Name(const TCellObj* cell, char letter) { names_[cell] = letter; }
    std::string Of(const ThtmlTable& table) const {
        std::string out;
        for (const auto& row : table.Rows) {
            for (const auto& cell : *row) {
                if (!cell)
                    out += '?';
                else if (!cell->IsFiller())
                    out += names_.count(cell.get()) ? names_.at(cell.get()) : '#';
                else
                    out += cell->RowSpan > 0 ? '-' : '|';
            }
            out += '\n';
        }
        return out;
    }

private:
    std::map<const TCellObj*, char> names_;
};

// The layout dump with the rows and cells of tables.
class TableDump : public TDocumentDump {
protected:
    void DumpOtherElement(const TSectionBase& element, int depth) override {
        const auto* table = dynamic_cast<const ThtmlTable*>(&element);
        if (!table) return;
        Line(depth,
             "width=" + std::to_string(table->TableWidth) + " columns=" + std::to_string(table->NumCols));
        for (int r = 0; r < table->Rows.Count(); ++r) {
            const TCellList& row = *table->Rows[r];
            Line(depth, "row " + std::to_string(r) + " height=" + std::to_string(row.RowHeight) +
                            " span=" + std::to_string(row.RowSpanHeight));
            for (int c = 0; c < row.Count(); ++c) {
                const TCellObj* cell = row[c];
                if (!cell || cell->IsFiller()) continue;
                Line(depth + 1, "cell " + std::to_string(c) + " width=" + std::to_string(cell->CellWidth) +
                                    " spanheight=" + std::to_string(cell->SpanHeight) +
                                    " content=" + std::to_string(cell->ContentHeight) +
                                    " offset=" + std::to_string(cell->VAlignOffset));
                DumpCell(*cell->Content, depth + 2);
            }
        }
    }
};

class TableTest : public BlockTest {
protected:
    // A table for the document, added to it when it is laid out (Adopt).
    ThtmlTable* NewTable(const std::vector<TAttr>& attrs = {}, const TProperties* props = nullptr) {
        auto list = MakeAttrs(attrs);
        pending_ = std::make_unique<ThtmlTable>(document.get(), props, list.get());
        return pending_.get();
    }
    ThtmlTable* Adopt() {
        ThtmlTable* table = pending_.get();
        document->Add(std::move(pending_));
        return table;
    }
    TCellList* AddRow(ThtmlTable& table, const std::vector<TAttr>& attrs = {},
                      const TProperties* props = nullptr) {
        auto list = MakeAttrs(attrs);
        auto row = std::make_unique<TCellList>(list.get(), props);
        TCellList* raw = row.get();
        table.Rows.Add(std::move(row));
        return raw;
    }
    // A cell holding one fixed element (height, minimum and maximum width);
    // height 0 leaves the cell empty.
    TCellObj* AddCell(TCellList& row, int32_t height = 0, int32_t minWidth = 0, int32_t maxWidth = 0,
                      const std::vector<TAttr>& attrs = {}, const TProperties* props = nullptr,
                      uint8_t valign = 2, const std::string& name = "") {
        auto list = MakeAttrs(attrs);
        auto cell = std::make_unique<TCellObj>(document.get(), props, list.get(), valign);
        if (height > 0) {
            FixedElement* content = AddFixed(*cell->Content, height, 0, name);
            content->minAnswer = minWidth;
            content->maxAnswer = maxWidth;
        }
        TCellObj* raw = cell.get();
        row.AppendCell(std::move(cell));
        return raw;
    }
    // Lays the document out for width with no height given to its
    // elements, as a table block's content gets it when the table has no
    // HEIGHT.
    int32_t LayoutDoc(int32_t width = 600, int32_t containerHeight = 0) {
        int32_t needed = 0;
        int32_t chars = 0;
        return document->LayoutItems(*canvas, 0, width, containerHeight, 0, needed, chars);
    }
    std::unique_ptr<ThtmlTable> pending_;
};

} // namespace orvane::test
