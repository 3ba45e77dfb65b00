/*
 * Builds a table row from its attributes and style properties and merges row-wide settings with
 * its cells. The constructor reads attributes first, so the properties override them where they
 * give a value. The row's heights must be known before AppendCell, which pushes them down into
 * each cell while collecting page-break flags upwards. ApplyRowBackground works on the cells
 * already appended, so it has to follow them.
 */
#include "document/cell_list.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/css_values.h"

namespace orvane {

TCellList::TCellList(const TAttributeList* attributes, const TProperties* properties) {
    if (attributes) {
        for (const auto& attribute : *attributes) {
            if (!attribute) continue;
            const TAttribute& a = *attribute;
            switch (a.Sym) {
            case symBgcolor: HasBgColor = ParseColorText(a.Value, false, BgColor); break;
            case symBackground: BgImageUrl = a.Value; break;
            case symHeight:
                if (a.Value.find('%') != std::string::npos)
                    SpecHeightPercent = std::clamp(a.Number, 0, 100);
                else
                    SpecHeight = a.Number;
                break;
            default: break;
            }
        }
    }
    if (!properties) return;
    const TColor cssBackground = properties->ExplicitBackgroundColor();
    // An unset colour is clNone and leaves the attribute's colour in force.
    if (cssBackground != clNone) {
        BgColor = cssBackground;
        HasBgColor = true;
    }
    std::string url;
    if (properties->BackgroundImageUrl(url)) BgImageUrl = url;
    // Placement is read for a picture from either source, so the properties can position one named
    // by the attribute.
    if (!BgImageUrl.empty())
        properties->BackgroundPlacement(properties->EmPixels, properties->ExPixels, BgPlacement);
    properties->PageBreakFlags(BreakBefore, BreakAfter, KeepIntact);
}

std::unique_ptr<TCellList> TCellList::CloneFrom(TSectionList* document) const {
    std::unique_ptr<TCellList> copy(new TCellList());
    copy->BreakBefore = BreakBefore;
    copy->BreakAfter = BreakAfter;
    copy->KeepIntact = KeepIntact;
    // The copy's height fields are still 0 here, so AppendCell leaves the cloned heights alone.
    // Cloned cells carry no break flags, which is why the row's were copied above.
    for (const auto& cell : *this) copy->AppendCell(cell ? cell->CloneFrom(document) : nullptr);
    return copy;
}

void TCellList::AppendCell(std::unique_ptr<TCellObj> cell) {
    if (cell) {
        BreakBefore = BreakBefore || cell->BreakBefore;
        BreakAfter = BreakAfter || cell->BreakAfter;
        KeepIntact = KeepIntact || cell->KeepIntact;
        // A row height of 40 raises a cell of 25 to 40 and leaves one of 60 as it is. The
        // percentage is considered only when the row has no positive pixel height.
        if (SpecHeight > 0)
            cell->SpecHeight = std::max(SpecHeight, cell->SpecHeight);
        else if (SpecHeightPercent > 0)
            cell->SpecHeightPercent = std::max(SpecHeightPercent, cell->SpecHeightPercent);
    }
    Add(std::move(cell));
}

void TCellList::ApplyRowBackground() {
    if (!HasBgColor) return;
    for (const auto& cell : *this) {
        // A cell's own colour wins; setting the flag also makes a repeated call harmless to cells
        // already coloured.
        if (!cell || cell->Content->HasBackground) continue;
        cell->Content->HasBackground = true;
        cell->Content->BackgroundColor = BgColor;
    }
}

} // namespace orvane
