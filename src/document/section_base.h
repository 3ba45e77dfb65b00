// TSectionBase: the base of every element of a document (text runs, blocks,
// tables, rules, page breaks), and the element interface: the virtual
// operations that every element answers, in their fixed order, each with the
// body an element gets when it does not override it.
//
// Layout rules every element keeps (the default Layout does exactly this):
// FirstCharIndex := charIndex, and charIndex grows by the positions the
// element spans; LayoutTop, PaintTop and PaintY := y; HangingHeight is at
// least LaidOutHeight; ContentBottom := y + LaidOutHeight and PaintBottom :=
// y + HangingHeight; neededWidth := the width the element needs; the result
// is the height taken in the flow (0 for floats, which register with the
// cell's IndentManager instead, and for absolutely positioned blocks).
//
// Y values given to Layout and kept in elements are document Y (pixels from
// the document's top). Paint works in window or page coordinates: an element
// at document Y paints at Y - the document's ScrollTop; X comes already
// converted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/id_name_list.h"
#include "platform/graphics/types.h"

namespace orvane {

class IndentManager;
class TBlock;
class TCanvas;
class TImageFormControlObj;
class TSectionList;
class TUrlTarget;

// The answer of every link hit test.
using LinkHitSet = uint8_t;
enum : LinkHitSet {
    // On a link: the target comes back as a new TUrlTarget the caller owns.
    HitLink = 1,
    // On an image form control, which comes back with the click position
    // stored in it.
    HitFormControl = 2,
    // A title or ALT text came back for a hint.
    HitTitle = 4,
};

// LayoutTop of an element never laid out: below everything.
constexpr int32_t NotLaidOutTop = 999999999;

class TSectionBase : public TIDObject {
public:
    explicit TSectionBase(TSectionList* document);
    ~TSectionBase() override;
    TSectionBase(const TSectionBase&) = delete;
    TSectionBase& operator=(const TSectionBase&) = delete;

    // Used when the element is added to a cell.
    void SetDocument(TSectionList* document) { Document = document; }

    // --- the element interface, in slot order ---

    // The document Y an ID or NAME scrolls to: LayoutTop.
    int AnchorY() override;
    // The copy of this element for another document (a print copy), of this
    // element's own class. C++ has no virtual constructors, so every element
    // class answers it, usually in one line through its copying constructor;
    // the base's share is TSectionBase(document, source), which takes
    // LaidOutHeight and ZOrderKey and leaves every other field empty.
    virtual std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const = 0;
    // Nothing.
    virtual void CopySelectedText();
    // See the rules above; the default keeps LaidOutHeight.
    virtual int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                           int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                           IndentManager& indents, int32_t& neededWidth, int32_t& charIndex);
    // The Y below the element: PaintY + LaidOutHeight.
    virtual int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x,
                          int32_t originX, int32_t originY);
    // The empty set.
    virtual LinkHitSet LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                                   TImageFormControlObj*& formControl, std::string& title);
    // False.
    virtual bool ObjectAtPoint(int32_t x, int32_t y, TObject*& object, int32_t& xInObject,
                               int32_t& yInObject);
    // -1.
    virtual int32_t CaretIndexAtPoint(TCanvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                                      int32_t& caretHeight, bool& inText);
    // -1.
    virtual int32_t FindTextForward(int32_t startIndex, std::u16string_view text, bool matchCase);
    // -1.
    virtual int32_t FindTextBackward(int32_t startIndex, std::u16string_view text, bool matchCase);
    // -1.
    virtual int32_t DocToSourcePos(int32_t pos);
    // -1.
    virtual int32_t SourceToDocPos(int32_t sourcePos, bool searchBackward);
    // False. canvas may be null: then X is the line's left.
    virtual bool CaretPosToPoint(TCanvas* canvas, int32_t pos, int32_t& x, int32_t& y);
    // False.
    virtual bool CharAtPos(int32_t pos, char16_t& ch, TObject*& object);
    // Both 0.
    virtual void GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth);
    // Appends the element to the document's FlatList (when the document has
    // one).
    virtual void AddToFlatList();

    // --- fields, in declaration order ---

    // The block whose content holds a text run; set by that block when it
    // orders its content for painting. Null for every other element.
    TBlock* OwnerBlock = nullptr;
    TSectionList* Document = nullptr;
    int32_t LaidOutHeight = 0;
    // Including floats that hang below the element; never less than
    // LaidOutHeight after a layout.
    int32_t HangingHeight = 0;
    int32_t FirstCharIndex = 0;
    int32_t CharCount = 0;
    // Paint order inside a block: negative before the flow content, 0 in
    // document order, positive after it.
    int32_t ZOrderKey = 0;
    int32_t LayoutTop = NotLaidOutTop;
    int32_t ContentBottom = 0;
    // A point hits the element when PaintTop <= Y < PaintBottom.
    int32_t PaintTop = 0;
    int32_t PaintBottom = 0;
    int32_t PaintY = 0;

protected:
    // The base's part of a copy: LaidOutHeight and ZOrderKey.
    TSectionBase(TSectionList* document, const TSectionBase& source);
};

} // namespace orvane
