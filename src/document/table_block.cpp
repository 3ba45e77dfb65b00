/*
 * Settles a table's box from its HTML attributes and CSS, then works out how wide the table may
 * be, where it sits beside floats and how its frame is drawn. The constructor reduces the width
 * sources to SpecWidth and WidthIsPercent, which the later width methods read. Without a caption,
 * ResolveWidth does the whole width calculation. With one, TableWidth has to run first, because it
 * leaves the content width in Table->SpecWidth, where ResolveWidth picks it up. Layout records the
 * sideways shift past floats in TableOffsetX, and Paint adds the same shift again.
 */
#include "document/table_block.h"

#include <algorithm>
#include <cstdlib>

#include "core/attributes.h"
#include "core/border_painter.h"
#include "document/block_picture.h"
#include "document/image_obj.h"
#include "document/indent_manager.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"

namespace orvane {

namespace {

constexpr int32_t MaxHSpace = 40;
constexpr int32_t MaxVSpace = 200;

// Only a string variant can hold a percentage; a numeric one is taken as pixels or a marker value.
bool HasPercent(const Variant& value) {
    return value.VarType() == TVarType::varString && value.AsString().find('%') != std::string::npos;
}

// The height variant of a property set without a height.
bool HoldsNoValue(const Variant& value) {
    return value.VarType() == TVarType::varInteger && value.AsInteger() == UnsetValue;
}

// Widened to 64 bits before the sign is dropped, since the absolute value of the lowest int32_t
// does not fit in 32 bits. With a limit of 40, -60 gives 40 and -15 gives 15.
int32_t AbsoluteAtMost(int32_t value, int32_t limit) {
    return static_cast<int32_t>(std::min<int64_t>(limit, std::llabs(int64_t{value})));
}

} // namespace

// The order of the steps matters: attributes fill gaps in BoxVariants, the HTML border is added,
// and only then are the box values computed, so that they include both.
TTableBlock::TTableBlock(TSectionList* document, const TProperties& properties, TCellBasic* ownerCell,
                         std::unique_ptr<ThtmlTable> table, TAttributeList* attributes, int32_t nestingLevel)
    : TBlock(document, properties, ownerCell, attributes, TBlockRole::Table), Table(table.get()) {
    // Table was set from the pointer in the initializer list, before this move empties it. From
    // here on the content cell owns the table and Table merely refers to it.
    ContentCell->Add(std::move(table));

    if (attributes) {
        for (const auto& attribute : *attributes) {
            if (!attribute) continue;
            const TAttribute& a = *attribute;
            switch (a.Sym) {
            // LEFT and RIGHT apply only while the box does not float yet, so a float that is
            // already set keeps its side. CENTER only sets Justify.
            case symAlign: {
                const std::string align = LowerAsciiLetters(a.Value);
                if (align == "center")
                    Justify = JustifyCenter;
                else if (align == "left" && !IsFloated())
                    FloatKind = acLeft;
                else if (align == "right" && !IsFloated())
                    FloatKind = acRight;
                break;
            }
            case symBgcolor: HasAttrBgColor = ParseColorText(a.Value, false, AttrBgColor); break;
            case symBackground:
                // A CSS background-image wins.
                if (!BackgroundImage() && !a.Value.empty()) {
                    if (TPictureAccess* access = PictureAccess()) {
                        TBlockBackground& background = EnsureBackground();
                        background.Image = access->CreateSimple(document, a.Value);
                        // The attribute's picture starts from the default placement on each axis,
                        // whatever placement the background held before.
                        for (BackgroundPosition& axis : background.Placement) axis = BackgroundPosition();
                    }
                }
                break;
            case symWidth:
                // Percentages are stored in tenths, so "60%" becomes 600. One outside 1 to 100
                // leaves SpecWidth alone, and while that is 0 the table gets its natural width.
                if (a.Value.find('%') != std::string::npos) {
                    WidthIsPercent = true;
                    if (a.Number >= 1 && a.Number <= 100) SpecWidth = a.Number * 10;
                } else {
                    SpecWidth = a.Number;
                }
                break;
            case symHeight:
                // The text is stored as it stands, so a percent sign survives for the nesting test
                // after the loop. A height that is already set is kept.
                if (HoldsNoValue(BoxVariants.Values()[bxHeight])) BoxVariants[bxHeight] = Variant(a.Value);
                break;
            case symHspace: HSpace = AbsoluteAtMost(a.Number, MaxHSpace); break;
            case symVspace: VSpace = AbsoluteAtMost(a.Number, MaxVSpace); break;
            default: break;
            }
        }
    }
    // A percentage height counts only for an outermost table; in a nested one it becomes 0,
    // whether it came from CSS or from HEIGHT.
    if (nestingLevel > 1 && HasPercent(BoxVariants.Values()[bxHeight]))
        BoxVariants[bxHeight] = Variant(int32_t{0});

    // The HTML border, when no CSS border style is given.
    bool cssStyle = false;
    // A style on one side is enough to turn off the HTML border on all four. The loop relies on
    // the four side indexes following one another from top to left.
    for (int e = bxBorderTopStyle; e <= bxBorderLeftStyle; ++e)
        if (BoxVariants.Values()[static_cast<size_t>(e)].AsInteger() != 0) cssStyle = true;
    UsesHtmlBorder = Table && Table->BorderWidth > 0 && !cssStyle;
    if (UsesHtmlBorder) {
        // The border goes into the box variants too, so that it takes up room in the width sums: a
        // BORDER of 5 uses 10 pixels across.
        for (int e = bxBorderTopWidth; e <= bxBorderLeftWidth; ++e)
            BoxVariants[static_cast<size_t>(e)] = Variant(Table->BorderWidth);
        for (int e = bxBorderTopStyle; e <= bxBorderLeftStyle; ++e)
            BoxVariants[static_cast<size_t>(e)] = Variant(int32_t{bssOutset});
    }

    // A CSS width replaces WIDTH: a percentage as tenths, pixels as the
    // width of the border box.
    int32_t autoCount = 0;
    // With a base of 100 a percentage comes out as its own number: 45% gives 45, stored below as
    // 450 tenths.
    ComputeBoxValues(BoxVariants, 100, 0, EmSize, ExSize, autoCount, BoxValues);
    const int32_t cssWidth = BoxValues[bxWidth];
    if (cssWidth > 0) {
        if (HasPercent(BoxVariants.Values()[bxWidth])) {
            WidthIsPercent = true;
            SpecWidth = static_cast<int32_t>(std::min<int64_t>(1000, int64_t{cssWidth} * 10));
        } else {
            // SpecWidth keeps the border box while bxWidth gets the content width. A CSS width of
            // 300 with borders of 2 and paddings of 5 leaves SpecWidth at 300 and bxWidth at 286.
            SpecWidth = cssWidth;
            const int32_t content =
                SafeSum({cssWidth, -BoxValues[bxBorderLeftWidth], -BoxValues[bxBorderRightWidth],
                         -BoxValues[bxPaddingLeft], -BoxValues[bxPaddingRight]});
            BoxValues[bxWidth] = content;
            BoxVariants[bxWidth] = Variant(content);
            WidthIsPercent = false;
        }
    }

    CollapseTopMargin();
    // Tested after the attributes, because ALIGN may have made the box float.
    if (IsFloated() && ZOrderKey == 0) ZOrderKey = 1;
}

TTableBlock::TTableBlock(TSectionList* document, const TTableBlock& source)
    : TBlock(document, source), SpecWidth(source.SpecWidth), WidthIsPercent(source.WidthIsPercent),
      AttrBgColor(source.AttrBgColor), HasAttrBgColor(source.HasAttrBgColor), HSpace(source.HSpace),
      VSpace(source.VSpace), HasCaption(source.HasCaption), UsesHtmlBorder(source.UsesHtmlBorder),
      Justify(source.Justify) {
    // The clone must refer to the table in its own content cell, never to the source's, which has
    // another owner and lifetime.
    if (ContentCell->Count() > 0) Table = dynamic_cast<ThtmlTable*>(ContentCell->First());
}

TTableBlock::~TTableBlock() = default;

std::unique_ptr<TSectionBase> TTableBlock::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TSectionBase>(new TTableBlock(document, *this));
}

void TTableBlock::GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
    // A percentage counts as 0 here because no available width is known to take it from.
    const int32_t spec =
        WidthIsPercent
            ? 0
            : std::max(0, SafeSum({SpecWidth, -BoxValues[bxBorderLeftWidth], -BoxValues[bxBorderRightWidth],
                                   -BoxValues[bxPaddingLeft], -BoxValues[bxPaddingRight]}));
    // Written even when it is 0, which clears a width left by an earlier layout.
    if (Table) Table->SpecWidth = spec;
    TBlock::GetMinMaxWidth(canvas, minWidth, maxWidth);
    // A pixel width leaves no range: with 290 specified, a minimum of 120 gives 290 for both, and
    // a minimum of 400 gives 400 for both.
    if (spec > 0) minWidth = maxWidth = std::max(minWidth, spec);
}

int32_t TTableBlock::ResolveWidth(TCanvas& canvas, int32_t availWidth, int32_t, int32_t) {
    int32_t& ml = BoxValues[bxMarginLeft];
    int32_t& mr = BoxValues[bxMarginRight];
    if (HasCaption) {
        ml = mr = 0;
    } else {
        if (ml == AutoValue) ml = 0;
        if (mr == AutoValue) mr = 0;
        if (IsFloated()) {
            // HSPACE and VSPACE fill only margins that are 0. An automatic side margin has just
            // become 0, so it is filled as well.
            if (ml == 0) ml = HSpace;
            if (mr == 0) mr = HSpace;
            if (BoxValues[bxMarginTop] == 0) BoxValues[bxMarginTop] = VSpace;
            if (BoxValues[bxMarginBottom] == 0) BoxValues[bxMarginBottom] = VSpace;
        }
    }

    PassBackgroundToTable();

    const int32_t pl = BoxValues[bxPaddingLeft], pr = BoxValues[bxPaddingRight];
    const int32_t bl = BoxValues[bxBorderLeftWidth], br = BoxValues[bxBorderRightWidth];
    const int32_t leftExtra = SafeSum({ml, pl, bl});
    const int32_t rightExtra = SafeSum({mr, pr, br});
    if (!Table) return 0;
    // Clears what GetMinMaxWidth or an earlier layout left, which would distort the measuring.
    // With a caption the value is TableWidth's result and must stay, since it is read below.
    if (!HasCaption) Table->SpecWidth = 0;

    int32_t tableMin = 0, tableMax = 0;
    int32_t width = 0;
    if (SpecWidth <= 0) {
        Table->GetMinMaxWidth(canvas, tableMin, tableMax);
        const int32_t room = SafeSum({availWidth, -leftExtra, -rightExtra});
        // With a minimum of 100 and a maximum of 400, a room of 500 gives 400, 250 gives 250 and
        // 60 gives 100.
        width = room >= tableMax ? tableMax : std::max(tableMin, room);
    } else if (HasCaption) {
        width = Table->SpecWidth;
    } else {
        // A percentage is a share of availWidth that also has to hold the margins. A pixel width
        // is that of the border box, so only paddings and borders come off.
        const int32_t wanted = WidthIsPercent
                                   ? SafeSum({MulDiv(availWidth, SpecWidth, 1000), -leftExtra, -rightExtra})
                                   : SafeSum({SpecWidth, -pl, -bl, -pr, -br});
        Table->SpecWidth = wanted;
        Table->GetMinMaxWidth(canvas, tableMin, tableMax);
        width = std::max(tableMin, wanted);
        // The table keeps the widened width, so that it agrees with bxWidth: 50 wanted with a
        // minimum of 120 leaves 120.
        Table->SpecWidth = width;
    }
    BoxValues[bxWidth] = width;

    const int64_t rest = int64_t{availWidth} - width - leftExtra - rightExtra;
    // Any side margin, HSPACE included, switches the alignment off. With 800 available and a table
    // of 400 without extras, centring gives a left margin of 200 and right alignment 400.
    if (ml == 0 && mr == 0 && rest > 0) {
        if (Justify == JustifyCenter)
            ml = static_cast<int32_t>(rest / 2);
        else if (Justify == JustifyRight)
            ml = static_cast<int32_t>(rest);
    }
    return width;
}

void TTableBlock::PassBackgroundToTable() {
    // A CSS background-color wins over BGCOLOR; the table's cells take the
    // colour unless the box has a picture.
    if (HasAttrBgColor && BoxValues[bxBackgroundColor] == clNone) BoxValues[bxBackgroundColor] = AttrBgColor;
    if (!Table) return;
    Table->HasBgColor = BoxValues[bxBackgroundColor] != clNone && !BackgroundImage();
    Table->BgColor = BoxValues[bxBackgroundColor];
}

int32_t TTableBlock::TableWidth(TCanvas& canvas, int32_t availWidth, int32_t marginSum) {
    // The wrapper asks before this block's own layout: the table is
    // normalized here, and its cells must find the colour already.
    PassBackgroundToTable();
    BoxValues[bxMarginLeft] = BoxValues[bxMarginRight] = 0;
    BoxValues[bxMarginTop] = BoxValues[bxMarginBottom] = 0;
    const int32_t extra = SafeSum({BoxValues[bxPaddingLeft], BoxValues[bxBorderLeftWidth],
                                   BoxValues[bxPaddingRight], BoxValues[bxBorderRightWidth]});
    if (!Table) return extra;
    Table->SpecWidth = 0;
    int32_t tableMin = 0, tableMax = 0;
    int32_t result = 0;
    if (SpecWidth <= 0) {
        Table->GetMinMaxWidth(canvas, tableMin, tableMax);
        const int32_t room = SafeSub(availWidth, extra);
        result = room < tableMax ? std::max(tableMin, room) : tableMax;
    } else {
        int32_t wanted = SpecWidth;
        // The share may not exceed what the wrapper's margins leave: 100% of 800 with margins of
        // 40 gives 760, not 800.
        if (WidthIsPercent)
            wanted = std::min(MulDiv(availWidth, SpecWidth, 1000), SafeSub(availWidth, marginSum));
        wanted = SafeSub(wanted, extra);
        Table->SpecWidth = wanted;
        Table->GetMinMaxWidth(canvas, tableMin, tableMax);
        result = std::max(tableMin, wanted);
        // ResolveWidth later takes this content width as it is, while the caller gets it with
        // paddings and borders added.
        Table->SpecWidth = result;
    }
    return SafeAdd(result, extra);
}

int32_t TTableBlock::Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                            int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                            IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) {
    TableOffsetX = 0;
    if (!IsFloated()) {
        // With x 0, a width of 600 and floats leaving 150 to 500 free, the offset becomes 150 and
        // the available width 350.
        const int32_t left = std::max(x, indents.LeftEdgeAt(y));
        TableOffsetX = SafeSub(left, x);
        availWidth = SafeSub(std::min(SafeAdd(x, availWidth), indents.RightEdgeAt(y)), left);
        x = left;
    }
    return TBlock::Layout(canvas, x, y, originX, originY, availWidth, containerHeight, viewportHeight,
                          indents, neededWidth, charIndex);
}

int32_t TTableBlock::Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x,
                           int32_t originX, int32_t originY) {
    // The caller passes the x from before the shift, so without the offset the box would be
    // painted over the left float.
    return TBlock::Paint(canvas, clipRect, indents, SafeAdd(x, TableOffsetX), originX, originY);
}

void TTableBlock::PaintBorder(TCanvas& canvas, const TRect& borderBox, const TRect& paddingBox) {
    if (!UsesHtmlBorder || !Table || !Document) {
        TBlock::PaintBorder(canvas, borderBox, paddingBox);
        return;
    }
    const int32_t left = SafeSub(paddingBox.Left, 1);
    const int32_t top = SafeSub(paddingBox.Top, 1);
    // The frame takes its colours from the document only while both border colours are the
    // defaults; changing either one makes both explicit.
    if (Table->BorderColorLight == clBtnHighlight && Table->BorderColorDark == clBtnShadow)
        DrawRaisedSunkenBorder(*Document, canvas, left, top, paddingBox.Right, paddingBox.Bottom, true,
                               Table->BorderWidth);
    else
        DrawRaisedSunkenRect(canvas, left, top, paddingBox.Right, paddingBox.Bottom, Table->BorderColorLight,
                             Table->BorderColorDark, true, Table->BorderWidth);
}

void TTableBlock::AddToFlatList() {
    if (Table) Table->AddToFlatList();
}

} // namespace orvane
