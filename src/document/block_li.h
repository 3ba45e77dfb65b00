// TBlockLI: a list item, the block of an LI, with its marker: a bullet
// (circle, disc, square), a number or letter, or a list-style-image picture,
// drawn left of the content at the baseline of the item's first text line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/font_info.h"
#include "core/symbols.h"
#include "document/block.h"

namespace orvane {

class TBlockLI : public TBlock {
public:
    // listSymbol names the list around the item (symOl, symUl, symDir,
    // symMenu, symDl; anything else: none), typeChar the OL's TYPE ("1"
    // when absent), plain a UL with PLAIN or TYPE none or plain, level the
    // depth of unordered lists.
    TBlockLI(TSectionList* document, TProperties& properties, TCellBasic* ownerCell, Symb listSymbol,
             const std::string& typeChar, bool plain, int32_t itemNumber, int32_t level,
             TAttributeList* attributes);
    ~TBlockLI() override;

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;
    // Fetches the bullet picture, then lays the block out noting the
    // baseline of its first text line.
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override;
    // The block, then its marker.
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override;

    // The marker text of a number or letter style for number, with its "."
    // and at most 7 characters; empty for the bullets and for none.
    static std::u16string MarkerText(uint8_t listStyle, int32_t number);

    // 1 ordered, 2 unordered, 3 in a DL (no marker), 4 outside any list.
    uint8_t ListType = 4;
    int32_t ItemNumber = 0;
    // TListStyle.
    uint8_t ListStyle = lsDisc;
    // Numbers and letters are drawn with it, bullets in its colour. Shared
    // with the items of the same look (the document's font pool): never
    // changed.
    std::shared_ptr<TMyFont> BulletFont;
    std::unique_ptr<TImageObj> BulletImage;
    // Document Y of the baseline of the first text line; 0 while unknown.
    int32_t FirstLineBaseline = 0;

protected:
    // An item with no properties, for stand-ins in tests.
    explicit TBlockLI(TSectionList* document);
    TBlockLI(TSectionList* document, const TBlockLI& source);

private:
    void PaintMarker(TCanvas& canvas, int32_t cx, int32_t baseY);
};

} // namespace orvane
