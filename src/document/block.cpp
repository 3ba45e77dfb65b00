#include "document/block.h"

#include <algorithm>
#include <string_view>

#include "core/attributes.h"
#include "core/id_name_list.h"
#include "document/block_picture.h"
#include "document/image_obj.h"
#include "document/indent_manager.h"
#include "document/section.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

namespace {

bool IsTableRole(const TBlock& block) {
    return block.Role == TBlockRole::Table || block.Role == TBlockRole::TableAndCaption;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Two adjoining vertical margins as one: the larger of two positive ones, the
// more negative of two negative ones, and the sum when the signs differ.
int32_t CollapsedMargin(int32_t own, int32_t previous) {
    if (own >= 0 && previous >= 0) return std::max(own, previous);
    if (own < 0 && previous < 0) return std::min(own, previous);
    return SafeAdd(own, previous);
}

// Restores the float edges' owner and takes the two open edges of a block
// out again, also when the content's layout fails.
class OpenEdges {
public:
    explicit OpenEdges(IndentManager& indents, const void* owner)
        : indents_(indents), savedOwner_(indents.CurrentOwner) {
        indents_.CurrentOwner = owner;
    }
    ~OpenEdges() { Close(); }
    OpenEdges(const OpenEdges&) = delete;
    OpenEdges& operator=(const OpenEdges&) = delete;

    void Open(int32_t left, int32_t right, int32_t top) {
        left_ = indents_.AddLeftEdge(SafeSub(left, indents_.LeftOrigin), top);
        right_ = indents_.AddRightEdge(SafeSub(right, indents_.LeftOrigin), top);
    }
    void Close() {
        if (right_ >= 0) indents_.DeleteRightEdge(right_);
        if (left_ >= 0) indents_.DeleteLeftEdge(left_);
        left_ = right_ = -1;
        indents_.CurrentOwner = savedOwner_;
    }

private:
    IndentManager& indents_;
    const void* savedOwner_;
    int left_ = -1;
    int right_ = -1;
};

} // namespace

TBlock::TBlock(TSectionList* document) : TSectionBase(document) { InitEmpty(); }

TBlock::TBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
               TAttributeList* attributes)
    : TBlock(document, properties, ownerCell, attributes, TBlockRole::Plain) {}

TBlock::TBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
               TAttributeList* attributes, TBlockRole role)
    : TSectionBase(document), Role(role), OwnerCell(ownerCell) {
    InitEmpty();
    ContentCell->OwnerTag = properties.ElemTag;
    properties.GetBoxVariants(BoxVariants.Edit());

    TClearSide clear = clrNone;
    if (properties.ClearSide(clear)) ClearKind = clear;
    AlignCode side = acNone;
    if (properties.FloatSide(side)) FloatKind = side;
    BorderStyleCode = properties.BorderStyleKind();
    EmSize = properties.EmPixels;
    ExSize = properties.ExPixels;
    DisplayNone = properties.IsDisplayNone();
    Title = properties.ElemTitle;

    // BODY hands its background to the document, and the caption wrapper
    // leaves it to the table block inside it.
    if (role != TBlockRole::Body && role != TBlockRole::TableAndCaption) {
        std::string url;
        if (properties.BackgroundImageUrl(url) && !url.empty()) {
            TBlockBackground& background = EnsureBackground();
            if (TPictureAccess* access = PictureAccess())
                background.Image = access->CreateSimple(document, url);
            properties.BackgroundPlacement(EmSize, ExSize, background.Placement);
        }
    }

    PositionKind = properties.PositionKind();
    VisibilityKind = properties.VisibilityKind();
    properties.PageBreakFlags(BreakBefore, BreakAfter, AvoidBreakInside);

    // Absolute and floated blocks of z-index 0 paint after the flow content;
    // relative ones of z-index 0 paint with it.
    if (PositionKind == posAbsolute || PositionKind == posRelative) {
        const int64_t key = int64_t{properties.ZIndexValue()} * 10;
        ZOrderKey = ClampToInt32(key);
        if (PositionKind == posAbsolute && ZOrderKey == 0) ZOrderKey = 1;
    }
    if (IsFloated() && ZOrderKey == 0) ZOrderKey = 1;

    ElemKey = properties.ElemTag + "." + properties.ElemClass;

    if (!IsTableRole(*this)) CollapseTopMargin();

    if (attributes && document && document->IDMap) {
        const std::string id = attributes->IdValue();
        if (!id.empty()) document->IDMap->AddEntry(id, this);
    }
    // Shared from the start: a document is read whole before its first
    // layout, and most blocks have the box values of many others. A later
    // change (a table's attributes) takes a copy of its own.
    if (document) BoxVariants.PoolIn(document->BoxVariantsPool);
}

TBlock::TBlock(TSectionList* document, const TBlock& source)
    : TSectionBase(document, source), BoxValues(source.BoxValues), EmSize(source.EmSize),
      ExSize(source.ExSize), BorderStyleCode(source.BorderStyleCode), FloatKind(source.FloatKind),
      ClearKind(source.ClearKind), IsListBlock(source.IsListBlock), PositionKind(source.PositionKind),
      VisibilityKind(source.VisibilityKind), BottomMarginIsDefault(source.BottomMarginIsDefault),
      BreakBefore(source.BreakBefore), BreakAfter(source.BreakAfter),
      AvoidBreakInside(source.AvoidBreakInside), DisplayNone(source.DisplayNone), Role(source.Role),
      BoxVariants(source.BoxVariants), ElemKey(source.ElemKey) {
    // The copy's own content: the copy is laid out and painted on its own,
    // so it must never share a cell (or its elements) with the source.
    ContentCell = source.ContentCell ? std::make_unique<TBlockCell>(document, *source.ContentCell)
                                     : std::make_unique<TBlockCell>(document);
    ContentCell->OwnerBlock = this;
    // Only a copy that shows the picture needs the record.
    if (source.BackgroundImage() && document && document->PrintBackgrounds)
        if (TPictureAccess* access = PictureAccess()) {
            TBlockBackground& background = EnsureBackground();
            background.Placement[0] = source.Background->Placement[0];
            background.Placement[1] = source.Background->Placement[1];
            background.Image = access->Clone(document, *source.Background->Image);
        }
}

TBlock::~TBlock() = default;

TBlockBackground& TBlock::EnsureBackground() {
    if (!Background) Background = std::make_unique<TBlockBackground>();
    return *Background;
}

void TBlock::InitEmpty() {
    if (!ContentCell) ContentCell = std::make_unique<TBlockCell>(Document);
    ContentCell->OwnerBlock = this;
    BoxValues[bxBackgroundColor] = clNone;
    BoxValues[bxBorderColor] = clNone;
}

void TBlock::CollapseTopMargin() {
    bool topIsDefault = false;
    ComputeVerticalMargins(BoxVariants, 400, EmSize, ExSize, BoxValues, topIsDefault, BottomMarginIsDefault);
    int32_t& top = BoxValues[bxMarginTop];
    if (IsAbsolute()) {
        if (topIsDefault) top = 0;
        return;
    }
    // A float keeps its margins; a block that is not displayed has none to
    // meet its neighbours with.
    if (IsFloated() || DisplayNone) return;

    // The previous sibling: absolutely positioned blocks take no room, and a
    // block that is not displayed has no margins to meet.
    TSectionBase* previous = nullptr;
    if (OwnerCell) {
        for (int i = OwnerCell->Count() - 1; i >= 0; --i) {
            TSectionBase* element = OwnerCell->Items(i);
            if (!element) continue;
            const auto* block = dynamic_cast<const TBlock*>(element);
            if (block && (block->IsAbsolute() || block->DisplayNone)) continue;
            previous = element;
            break;
        }
    }

    const std::string ownerTag = OwnerCell ? OwnerCell->OwnerTag : std::string();
    if (previous) {
        auto* block = dynamic_cast<TBlock*>(previous);
        if (block && IsTableRole(*block) && block->IsFloated() && topIsDefault) {
            top = 0;
        } else if (block) {
            const int32_t previousBottom = block->BoxValues[bxMarginBottom];
            block->BoxValues[bxMarginBottom] = 0;
            top = CollapsedMargin(top, previousBottom);
        } else if (ownerTag == "li" && topIsDefault &&
                   (StartsWith(ElemKey, "ul.") || StartsWith(ElemKey, "ol."))) {
            // A nested list right after the text of a list item.
            top = 0;
        }
    } else if (topIsDefault) {
        top = 0;
    } else if ((ownerTag == "default" || ownerTag == "body") && OwnerCell->OwnerBlock) {
        // The first block of BODY: the body's own top margin is already
        // above it.
        top = std::max(0, SafeSub(top, OwnerCell->OwnerBlock->BoxValues[bxMarginTop]));
    }
}

std::unique_ptr<TSectionBase> TBlock::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TSectionBase>(new TBlock(document, *this));
}

void TBlock::GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
    minWidth = 0;
    maxWidth = 0;
    if (DisplayNone) return;
    int32_t contentMin = 0, contentMax = 0;
    ContentCell->GetMinMaxWidth(canvas, contentMin, contentMax);
    // Percentages of an unknown width count 0; the layout's own values are
    // left alone.
    TBoxValues v = BoxValues;
    int32_t autoCount = 0;
    ComputeBoxValues(BoxVariants, 0, 400, EmSize, ExSize, autoCount, v);
    const int32_t width = NotAuto(v[bxWidth]);
    const int32_t left = SafeSum({NotAuto(v[bxMarginLeft]), v[bxBorderLeftWidth], v[bxPaddingLeft]});
    const int32_t right = SafeSum({NotAuto(v[bxMarginRight]), v[bxBorderRightWidth], v[bxPaddingRight]});
    minWidth = SafeSum({left, std::max(contentMin, width), right});
    maxWidth = width > 0 ? minWidth : SafeSum({left, std::max(contentMax, width), right});
}

int32_t TBlock::ResolveWidth(TCanvas& canvas, int32_t availWidth, int32_t, int32_t autoCount) {
    const bool widthAuto = BoxValues[bxWidth] == AutoValue;
    // An auto width on paper is the room left (see autoWidth): the content's
    // widths, a walk over all of it with its text measured, are not needed.
    const bool printedAuto = widthAuto && Document && Document->Printing() && !IsAbsolute();
    int32_t contentMin = 0, contentMax = 0;
    if (!printedAuto) ContentCell->GetMinMaxWidth(canvas, contentMin, contentMax);
    int32_t& ml = BoxValues[bxMarginLeft];
    int32_t& mr = BoxValues[bxMarginRight];
    const int64_t borderPadding = int64_t{BoxValues[bxBorderLeftWidth]} + BoxValues[bxPaddingLeft] +
                                  BoxValues[bxPaddingRight] + BoxValues[bxBorderRightWidth];
    const int32_t given = BoxValues[bxWidth];
    auto autoWidth = [&]() -> int32_t {
        int64_t w = int64_t{availWidth} - borderPadding - NotAuto(ml) - NotAuto(mr);
        if (IsAbsolute()) w = std::min<int64_t>(contentMax, w - LeftPos);
        // Paper does not scroll: content wider than the page (a long PRE
        // line, a wide table) sticks out of its block and only it is cut at
        // the margin, instead of widening every block around it so that all
        // of their lines are cut.
        if (Document && Document->Printing()) return std::max<int32_t>(0, ClampToInt32(w));
        return std::max<int32_t>(contentMin, ClampToInt32(w));
    };
    auto rest = [&](int64_t less) { return std::max<int32_t>(0, ClampToInt32(int64_t{availWidth} - less)); };

    int32_t width = widthAuto ? 0 : given;
    switch (autoCount) {
    case 0: width = std::max(contentMin, width); break;
    case 1:
        if (widthAuto) {
            width = autoWidth();
        } else {
            width = std::max(width, contentMin);
            if (ml == AutoValue)
                ml = rest(borderPadding + NotAuto(mr) + width);
            else if (mr == AutoValue)
                mr = IsFloated() ? 0 : rest(borderPadding + ml + width);
        }
        break;
    case 2:
        if (widthAuto) {
            if (ml == AutoValue)
                ml = 0;
            else
                mr = 0;
            width = autoWidth();
        } else {
            // Centred; an odd pixel is lost on the right.
            width = std::max(width, contentMin);
            const int32_t d = rest(int64_t{width} + borderPadding);
            ml = d / 2;
            mr = d / 2;
        }
        break;
    default:
        ml = 0;
        mr = 0;
        width = autoWidth();
        break;
    }
    // Whatever auto is left is no length.
    ml = NotAuto(ml);
    mr = NotAuto(mr);
    return width;
}

int32_t TBlock::Clearance(const IndentManager& indents, int32_t y) const {
    if (ClearKind == clrNone) return 0;
    int32_t leftLevel = 0, rightLevel = 0;
    indents.ClearLevels(leftLevel, rightLevel);
    auto below = [y](int32_t level) { return std::max<int32_t>(0, ClampToInt32(int64_t{level} - y - 1)); };
    switch (ClearKind) {
    case clrLeft: return below(leftLevel);
    case clrRight: return below(rightLevel);
    default: return std::max(below(leftLevel), below(rightLevel));
    }
}

int32_t TBlock::Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                       int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                       IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) {
    if (DisplayNone) {
        LaidOutHeight = 0;
        HangingHeight = 0;
        ContentBottom = 0;
        PaintBottom = 0;
        neededWidth = 0;
        // Never painted: no page can concern it.
        ReachTop = INT32_MAX;
        ReachBottom = INT32_MIN;
        ReachBottomUpTo.clear();
        ReachTopFrom.clear();
        return 0;
    }
    // Built and adjusted by now: from here the values are only read.
    if (Document) BoxVariants.PoolIn(Document->BoxVariantsPool);
    PaintY = y;
    ClearanceAdded = Clearance(indents, y);
    FirstCharIndex = charIndex;
    neededWidth = availWidth;

    int32_t autoCount = 0;
    ComputeBoxValues(BoxVariants, availWidth, containerHeight, EmSize, ExSize, autoCount, BoxValues);
    TopPos = BoxValues[bxTop];
    LeftPos = BoxValues[bxLeft];
    if (IsAbsolute() || IsRelative()) {
        if (TopPos == AutoValue) TopPos = 0;
        if (LeftPos == AutoValue) LeftPos = 0;
    }
    if (IsAbsolute()) {
        x = LeftPos;
        y = SafeAdd(originY, TopPos);
    }

    ContentWidth = ResolveWidth(canvas, availWidth, containerHeight, autoCount);
    ContentCell->Indents = &indents;
    OpenEdges edges(indents, this);

    const int32_t mt = BoxValues[bxMarginTop], mb = BoxValues[bxMarginBottom];
    const int32_t ml = BoxValues[bxMarginLeft], mr = BoxValues[bxMarginRight];
    const int32_t bt = BoxValues[bxBorderTopWidth], bb = BoxValues[bxBorderBottomWidth];
    const int32_t bl = BoxValues[bxBorderLeftWidth], br = BoxValues[bxBorderRightWidth];
    const int32_t pt = BoxValues[bxPaddingTop], pb = BoxValues[bxPaddingBottom];
    const int32_t pl = BoxValues[bxPaddingLeft], pr = BoxValues[bxPaddingRight];
    const int32_t horzExtra = SafeSum({ml, mr, bl, br, pl, pr});

    const int32_t boxWidth = SafeSum({horzExtra, ContentWidth});
    const Variant& widthVariant = BoxVariants.Values()[bxWidth];
    if (widthVariant.VarType() == TVarType::varString &&
        widthVariant.AsString().find('%') != std::string::npos)
        ContentWidth = std::max(0, std::min(ContentWidth, SafeSub(availWidth, horzExtra)));

    const int32_t top = SafeAdd(y, ClearanceAdded);
    PaintTop = mt <= 0 ? SafeAdd(top, mt) : top;

    if (FloatKind == acLeft)
        ContentOffsetX = SafeSum({std::max(x, indents.LeftEdgeAt(top)), ml, pl, bl, -x});
    else if (FloatKind == acRight)
        ContentOffsetX = SafeSum(
            {std::min(availWidth, SafeSub(indents.RightEdgeAt(top), x)), -mr, -pr, -br, -ContentWidth});
    else
        ContentOffsetX = SafeSum({ml, pl, bl});
    int32_t contentX = SafeAdd(x, ContentOffsetX);

    if (IsListBlock) {
        // Room for the bullets and numbers beside a left float or the side of
        // the layout area.
        const int32_t wanted = SafeAdd(indents.LeftEdgeAt(top), 35);
        if (contentX < wanted) {
            const int32_t d = SafeSub(wanted, contentX);
            ContentOffsetX = SafeAdd(ContentOffsetX, d);
            ContentWidth = std::max(0, SafeSub(ContentWidth, d));
            contentX = wanted;
        }
    }

    LayoutTop = SafeSum({top, mt, bt, pt});
    edges.Open(contentX, SafeAdd(contentX, ContentWidth), LayoutTop);

    const int32_t height = BoxValues[bxHeight];
    const int32_t childViewport = height > 0            ? height
                                  : containerHeight > 0 ? containerHeight
                                                        : viewportHeight;
    int32_t childY = LayoutTop, childOriginX = originX, childOriginY = originY;
    if (IsRelative()) {
        childY = SafeAdd(LayoutTop, TopPos);
        childOriginY = childY;
    } else if (IsAbsolute()) {
        // The padding box is the origin of absolutely positioned descendants.
        childOriginX = SafeSum({originX, LeftPos, ml, bl});
        childOriginY = SafeSum({originY, TopPos, mt, bt});
    }
    int32_t contentNeeded = 0;
    ContentCell->LayoutWithExtents(canvas, contentX, childY, childOriginX, childOriginY, ContentWidth, height,
                                   childViewport, contentNeeded, charIndex);
    CharCount = SafeSub(charIndex, FirstCharIndex);
    neededWidth = SafeAdd(horzExtra, contentNeeded);
    if (IsAbsolute() || IsRelative()) neededWidth = SafeSum({neededWidth, -mr, LeftPos});

    int32_t contentBottom = ContentCell->ContentBottom;
    if (IsRelative()) contentBottom = SafeSub(contentBottom, TopPos);
    ContentBoxBottom = std::max(LayoutTop, contentBottom);
    // The height is a minimum: taller content makes the block taller.
    if (int64_t{ContentBoxBottom} - LayoutTop < height) ContentBoxBottom = SafeAdd(LayoutTop, height);

    ContentBottom = SafeSum({ContentBoxBottom, pb, bb, mb});
    PaintBottom = SafeSum({std::max(ContentBoxBottom, ContentCell->PaintBottom), pb, bb});
    int32_t result = SafeSub(ContentBottom, y);

    if (BackgroundImage() && Document && Document->ShowImages) Background->Fetch(Document, canvas);

    LaidOutHeight = result;
    edges.Close();

    if (IsFloated() || IsAbsolute()) {
        HangingHeight = IsAbsolute() ? 0 : LaidOutHeight;
        const int32_t floatHeight = SafeSub(PaintBottom, y);
        if (FloatKind == acLeft)
            indents.AddBlockFloat(y, SafeSum({contentX, ContentWidth, mr, pr, br}), acLeft, floatHeight);
        else if (FloatKind == acRight)
            indents.AddBlockFloat(y, boxWidth, acRight, floatHeight);
        LaidOutHeight = 0;
        result = 0;
    } else {
        HangingHeight = std::max(LaidOutHeight, SafeSub(indents.LowestFloatBottom(), y));
    }

    if (DrawOrder.empty()) BuildDrawList();
    NotePaintReach();
    return result;
}

namespace {

// Text runs paint lines up to 40 px beyond the clip; every reach is widened
// by more than that.
constexpr int64_t ReachSlack = 64;

int32_t ClampReach(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, int64_t{INT32_MIN} + 1, int64_t{INT32_MAX} - 1));
}

bool Unbounded(const TBlock& block) {
    return block.IsAbsolute() || block.IsRelative() || block.ReachTop == INT32_MIN ||
           block.ReachBottom == INT32_MAX;
}

// The element's own box and flow extent, without its content; for a block
// also the top margin's edge, where its page rules break (above the box
// when the margin is negative).
void OwnExtent(const TSectionBase& e, int64_t& top, int64_t& bottom) {
    top = std::min(e.PaintTop, e.PaintY);
    bottom = std::max({int64_t{e.PaintBottom}, int64_t{e.ContentBottom},
                       int64_t{e.PaintY} + std::max(e.LaidOutHeight, e.HangingHeight)});
    if (const auto* block = dynamic_cast<const TBlock*>(&e))
        top = std::min<int64_t>(top, int64_t{e.PaintY} + std::min(0, block->BoxValues[bxMarginTop]));
}

// Where painting an element of the content can have any effect.
void ReachOf(const TSectionBase& e, int32_t& top, int32_t& bottom) {
    if (const auto* block = dynamic_cast<const TBlock*>(&e)) {
        if (block->DisplayNone) {
            top = block->ReachTop;
            bottom = block->ReachBottom;
            return;
        }
        if (Unbounded(*block)) {
            top = INT32_MIN;
            bottom = INT32_MAX;
            return;
        }
        top = block->ReachTop;
        bottom = block->ReachBottom;
        return;
    }
    int64_t t = 0, b = 0;
    OwnExtent(e, t, b);
    top = ClampReach(t - ReachSlack);
    bottom = ClampReach(b + ReachSlack);
}

} // namespace

void TBlock::NotePaintReach() {
    const size_t n = DrawOrder.size();
    ReachBottomUpTo.resize(n);
    ReachTopFrom.resize(n);
    bool unbounded = IsAbsolute() || IsRelative();
    int64_t top = 0, bottom = 0;
    OwnExtent(*this, top, bottom);
    top -= ReachSlack;
    bottom += ReachSlack;
    int32_t runningBottom = INT32_MIN;
    for (size_t i = 0; i < n; ++i) {
        int32_t t = 0, b = 0;
        ReachOf(*DrawOrder[i], t, b);
        if (t == INT32_MIN || b == INT32_MAX) unbounded = true;
        ReachTopFrom[i] = t;
        runningBottom = std::max(runningBottom, b);
        ReachBottomUpTo[i] = runningBottom;
        top = std::min<int64_t>(top, t);
        bottom = std::max<int64_t>(bottom, b);
    }
    for (size_t i = n; i-- > 1;) ReachTopFrom[i - 1] = std::min(ReachTopFrom[i - 1], ReachTopFrom[i]);
    if (unbounded) {
        ReachTop = INT32_MIN;
        ReachBottom = INT32_MAX;
    } else {
        ReachTop = ClampReach(top);
        ReachBottom = ClampReach(bottom);
    }
}

void TBlock::BuildDrawList() {
    DrawOrder.clear();
    for (const auto& element : *ContentCell) {
        if (!element) continue;
        if (auto* run = dynamic_cast<TSection*>(element.get())) run->OwnerBlock = this;
        DrawOrder.push_back(element.get());
    }
    // Negative keys ascending, then 0 in document order, then positive keys
    // ascending; equal keys keep document order.
    std::stable_sort(DrawOrder.begin(), DrawOrder.end(), [](const TSectionBase* a, const TSectionBase* b) {
        return a->ZOrderKey < b->ZOrderKey;
    });
}

LinkHitSet TBlock::LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                               TImageFormControlObj*& formControl, std::string& title) {
    if (DisplayNone) return 0;
    if (!Title.empty() && Document) {
        const int64_t viewY = int64_t{y} - Document->ScrollTop;
        if (x >= BorderRect.Left && x < BorderRect.Right && viewY >= BorderRect.Top &&
            viewY < BorderRect.Bottom)
            title = Title;
    }
    return ContentCell->LinkAtPoint(canvas, x, y, target, formControl, title);
}

bool TBlock::ObjectAtPoint(int32_t x, int32_t y, TObject*& object, int32_t& xInObject, int32_t& yInObject) {
    if (DisplayNone) return false;
    for (auto it = DrawOrder.rbegin(); it != DrawOrder.rend(); ++it) {
        TSectionBase* element = *it;
        if (element->PaintTop <= y && y < element->PaintBottom &&
            element->ObjectAtPoint(x, y, object, xInObject, yInObject))
            return true;
    }
    return false;
}

int32_t TBlock::CaretIndexAtPoint(TCanvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                                  int32_t& caretHeight, bool& inText) {
    if (DisplayNone) return -1;
    for (auto it = DrawOrder.rbegin(); it != DrawOrder.rend(); ++it) {
        TSectionBase* element = *it;
        if (element->PaintTop > y || y >= element->PaintBottom) continue;
        const int32_t index = element->CaretIndexAtPoint(canvas, x, y, caretX, caretY, caretHeight, inText);
        if (index >= 0) return index;
    }
    return -1;
}

void TBlock::CopySelectedText() {
    if (!DisplayNone) ContentCell->CopySelectedText();
}

int32_t TBlock::FindTextForward(int32_t startIndex, std::u16string_view text, bool matchCase) {
    return DisplayNone ? -1 : ContentCell->FindTextForward(startIndex, text, matchCase);
}

int32_t TBlock::FindTextBackward(int32_t startIndex, std::u16string_view text, bool matchCase) {
    return DisplayNone ? -1 : ContentCell->FindTextBackward(startIndex, text, matchCase);
}

int32_t TBlock::DocToSourcePos(int32_t pos) { return DisplayNone ? -1 : ContentCell->DocToSourcePos(pos); }

int32_t TBlock::SourceToDocPos(int32_t sourcePos, bool searchBackward) {
    return DisplayNone ? -1 : ContentCell->SourceToDocPos(sourcePos, searchBackward);
}

bool TBlock::CaretPosToPoint(TCanvas* canvas, int32_t pos, int32_t& x, int32_t& y) {
    return !DisplayNone && ContentCell->CaretPosToPoint(canvas, pos, x, y);
}

bool TBlock::CharAtPos(int32_t pos, char16_t& ch, TObject*& object) {
    return !DisplayNone && ContentCell->CharAtPos(pos, ch, object);
}

void TBlock::AddToFlatList() { ContentCell->AddToFlatList(); }

} // namespace orvane
