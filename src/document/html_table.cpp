/*
 * Builds a table from its tag, copies it for another document, and answers questions about text
 * positions. The table holds no text itself, so a position question goes through AnyCell, which
 * visits the cells in reading order, or in reverse for backward searches, and stops at the first
 * cell that answers. Character positions are passed to the cells unchanged, so cells and table
 * count on the same document-wide scale. A copy takes over the rows and the attributes but starts
 * with zeroed column figures, which its own layout has to fill.
 */
#include "document/html_table.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/css_values.h"
#include "document/section_list.h"

namespace orvane {

namespace {

// Asks every cell's content, rows and cells forward (or backward), until
// ask answers true.
template <class F> bool AnyCell(const TFreeList<TCellList>& rows, bool backward, F&& ask) {
    // Backward mirrors both indexes: with 3 rows the order is 2, 1, 0, and the cells of each row
    // run from last to first. Null rows and cells are skipped.
    const int rowCount = rows.Count();
    for (int r = 0; r < rowCount; ++r) {
        const TCellList* row = rows[backward ? rowCount - 1 - r : r];
        if (!row) continue;
        const int cellCount = row->Count();
        for (int i = 0; i < cellCount; ++i) {
            TCellObj* cell = (*row)[backward ? cellCount - 1 - i : i];
            if (cell && ask(*cell->Content)) return true;
        }
    }
    return false;
}

} // namespace

ThtmlTable::ThtmlTable(TSectionList* document, const TProperties* properties,
                       const TAttributeList* attributes)
    : TSectionBase(document) {
    if (attributes) {
        for (const auto& attribute : *attributes) {
            if (!attribute) continue;
            const TAttribute& a = *attribute;
            switch (a.Sym) {
            // BORDER without a value means 1; a number is held to 0..100, so BORDER=500 gives 100.
            case symBorder: BorderWidth = a.Value.empty() ? 1 : std::clamp(a.Number, 0, 100); break;
            case symCellpadding:
                if (a.Number >= 0) CellPadding = std::min(a.Number, 50);
                break;
            case symCellspacing:
                // -1 is accepted here because it is also the spacing that collapsed borders set
                // below; anything lower leaves the default in place.
                if (a.Number >= -1) CellSpacing = std::min(a.Number, 40);
                break;
            case symBordercolor: {
                TColor colour = clNone;
                if (ParseColorText(a.Value, false, colour)) BorderColorLight = BorderColorDark = colour;
                break;
            }
            case symBordercolorlight: ParseColorText(a.Value, false, BorderColorLight); break;
            case symBordercolordark: ParseColorText(a.Value, false, BorderColorDark); break;
            default: break;
            }
        }
    }
    // Done after the attributes, so collapsed borders win over any CELLSPACING.
    if (properties && properties->IsCollapsedBorders()) CellSpacing = -1;
}

ThtmlTable::ThtmlTable(TSectionList* document, const ThtmlTable& source)
    : TSectionBase(document, source), Normalized(source.Normalized), BorderWidth(source.BorderWidth),
      NumCols(source.NumCols), TableWidth(source.TableWidth), SpecWidth(source.SpecWidth),
      HasPixelWidthCell(source.HasPixelWidthCell), CellPadding(source.CellPadding),
      CellSpacing(source.CellSpacing), BorderColorLight(source.BorderColorLight),
      BorderColorDark(source.BorderColorDark) {
    // A null row is copied as null, so row indexes stay the same in the copy.
    for (const auto& row : source.Rows) Rows.Add(row ? row->CloneFrom(document) : nullptr);
    // A table copied before its first layout still needs its specifications.
    if (source.ColSpecs) ColSpecs = std::make_unique<std::vector<TColObj>>(*source.ColSpecs);
    // A negative count cast to size_t would ask for an enormous vector.
    const auto columns = static_cast<size_t>(std::max(0, NumCols));
    Widths.assign(columns, 0);
    MaxWidths.assign(columns, 0);
    MinWidths.assign(columns, 0);
    Percents.assign(columns, 0);
    // The background goes along only when the receiving document prints backgrounds; otherwise the
    // copy keeps "no colour".
    if (document && document->PrintBackgrounds) {
        HasBgColor = source.HasBgColor;
        BgColor = source.BgColor;
    }
}

ThtmlTable::~ThtmlTable() = default;

std::unique_ptr<TSectionBase> ThtmlTable::CloneFrom(TSectionList* document) const {
    // The copying constructor is protected, so std::make_unique could not reach it.
    return std::unique_ptr<ThtmlTable>(new ThtmlTable(document, *this));
}

void ThtmlTable::AddColumnSpec(int32_t width, bool widthIsPercent, const std::string& alignText,
                               uint8_t vAlign) {
    if (!ColSpecs) ColSpecs = std::make_unique<std::vector<TColObj>>();
    TColObj spec;
    spec.ColumnWidth = width;
    spec.ColumnWidthIsPercent = widthIsPercent;
    spec.ColumnAlign = alignText;
    spec.ColumnVAlign = vAlign;
    ColSpecs->push_back(std::move(spec));
}

void ThtmlTable::CopySelectedText() {
    AnyCell(Rows, false, [](TCell& content) {
        content.CopySelectedText();
        // Answering false keeps the walk going, so every cell adds its selected text.
        return false;
    });
}

int32_t ThtmlTable::FindTextForward(int32_t startIndex, std::u16string_view text, bool matchCase) {
    int32_t found = -1;
    AnyCell(Rows, false, [&](TCell& content) {
        found = content.FindTextForward(startIndex, text, matchCase);
        return found >= 0;
    });
    // Any negative answer of the last cell asked becomes plain -1.
    return found >= 0 ? found : -1;
}

int32_t ThtmlTable::FindTextBackward(int32_t startIndex, std::u16string_view text, bool matchCase) {
    int32_t found = -1;
    AnyCell(Rows, true, [&](TCell& content) {
        found = content.FindTextBackward(startIndex, text, matchCase);
        return found >= 0;
    });
    return found >= 0 ? found : -1;
}

int32_t ThtmlTable::DocToSourcePos(int32_t pos) {
    int32_t found = -1;
    AnyCell(Rows, false, [&](TCell& content) {
        found = content.DocToSourcePos(pos);
        return found >= 0;
    });
    return found >= 0 ? found : -1;
}

int32_t ThtmlTable::SourceToDocPos(int32_t sourcePos, bool searchBackward) {
    int32_t found = -1;
    // The direction sets the order of the cells as well as the search inside each one.
    AnyCell(Rows, searchBackward, [&](TCell& content) {
        found = content.SourceToDocPos(sourcePos, searchBackward);
        return found >= 0;
    });
    return found >= 0 ? found : -1;
}

bool ThtmlTable::CaretPosToPoint(TCanvas* canvas, int32_t pos, int32_t& x, int32_t& y) {
    // The position just behind the last character still counts: with FirstCharIndex 10 and
    // CharCount 5, 15 is passed to the cells and 16 is refused.
    if (CharCount == 0 || pos > FirstCharIndex + CharCount) return false;
    return AnyCell(Rows, false, [&](TCell& content) { return content.CaretPosToPoint(canvas, pos, x, y); });
}

bool ThtmlTable::CharAtPos(int32_t pos, char16_t& ch, TObject*& object) {
    if (CharCount == 0 || pos < FirstCharIndex || pos > FirstCharIndex + CharCount) return false;
    return AnyCell(Rows, false, [&](TCell& content) { return content.CharAtPos(pos, ch, object); });
}

} // namespace orvane
