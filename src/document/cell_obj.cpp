/*
 * Builds table cells from attributes and style properties, makes the fillers for spanned grid
 * positions, and copies cells for printing. The constructor applies attributes first and then lets
 * properties override them, leaving unset paddings negative. ApplyTablePadding later resolves
 * those against the table and sums the extras, so it must run before HorzExtra and VertExtra are
 * used. The background record is created on demand, and picture objects come from PictureAccess,
 * which may be null; the URL is then kept without an image.
 */
#include "document/cell_obj.h"

#include <algorithm>

#include "core/attributes.h"
#include "document/block_picture.h"
#include "document/image_obj.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/graphics/bitmap.h"

namespace orvane {

namespace {

bool HasPercent(const std::string& text) { return text.find('%') != std::string::npos; }

// Box values of a cell without properties: no colours, no borders.
void ClearBoxValues(TBoxValues& values) {
    // Zero is not the mark for a missing colour, so the colour entries are reset to clNone
    // afterwards. The loop relies on the border colour indices being consecutive from top to left.
    values.fill(0);
    values[bxBackgroundColor] = clNone;
    values[bxBorderColor] = clNone;
    for (int e = bxBorderTopColor; e <= bxBorderLeftColor; ++e) values[static_cast<size_t>(e)] = clNone;
}

} // namespace

TCellObj::TCellObj(TSectionList* document, const TProperties* properties, const TAttributeList* attributes,
                   uint8_t defaultVAlign)
    : VAlign(defaultVAlign), Content(std::make_unique<TCell>(document)) {
    ClearBoxValues(BoxValues);
    if (attributes) {
        for (const auto& attribute : *attributes) {
            if (!attribute) continue;
            const TAttribute& a = *attribute;
            switch (a.Sym) {
            case symBgcolor:
                Content->HasBackground = ParseColorText(a.Value, false, Content->BackgroundColor);
                break;
            case symBackground:
                // An empty value creates no record, but it does clear the URL of a record that
                // already exists.
                if (!a.Value.empty() || Background) EnsureBackground().Url = a.Value;
                break;
            case symColspan:
                // Zero, negative values and 1 leave the default of 1, so a document cannot produce
                // a ColSpan of 0, which marks a filler. A value of 5000 becomes 1000.
                if (a.Number > 1) ColSpan = std::min(a.Number, MaxColSpan);
                break;
            case symRowspan:
                if (a.Number > 1) RowSpan = std::min(a.Number, MaxRowSpan);
                break;
            case symWidth:
                if (HasPercent(a.Value)) {
                    // Percentages are stored in tenths: 25% becomes 250. Values outside 1 to 100
                    // are ignored and leave the width as it was.
                    if (a.Number >= 1 && a.Number <= 100) {
                        SpecWidth = a.Number * 10;
                        WidthIsPercent = true;
                    }
                } else if (a.Number > 0) {
                    SpecWidth = a.Number;
                }
                break;
            case symHeight:
                if (HasPercent(a.Value))
                    SpecHeightPercent = std::clamp(a.Number, 0, 100);
                else
                    SpecHeight = a.Number;
                break;
            default: break;
            }
        }
    }
    if (!properties) {
        // Without properties the constructor returns here, so the attribute's picture has to be
        // created now; Background exists whenever the URL is not empty.
        if (!BgImageUrl().empty())
            if (TPictureAccess* access = PictureAccess())
                Background->Image = access->CreateSimple(document, Background->Url);
        return;
    }

    AlignCode code = acNone;
    // Other alignments keep the one already passed in as the default.
    if (properties->VerticalAlign(code) && (code == acTop || code == acMiddle || code == acBottom))
        VAlign = code;

    auto variants = std::make_shared<TVMarginArray>();
    properties->GetBoxVariants(*variants);
    // The pool can hand back an array shared with other cells. The local pointer is moved from, so
    // later code reads through BoxVariants.
    BoxVariants = document ? document->BoxVariantsPool.Share(std::move(variants)) : std::move(variants);
    EmSize = properties->EmPixels;
    ExSize = properties->ExPixels;
    // A percentage base of 100 makes a percentage width its number of
    // percent; heights get no base, so a percentage height counts 0.
    int32_t autoCount = 0;
    ComputeBoxValues(*BoxVariants, 100, 0, EmSize, ExSize, autoCount, BoxValues);

    const int32_t cssWidth = BoxValues[bxWidth];
    if (cssWidth > 0) {
        const Variant& written = (*BoxVariants)[bxWidth];
        // The computed number no longer shows its unit, so the written value is consulted: 40%
        // computes to 40 and is stored as 400 tenths, while 40 pixels stay 40.
        if (HasPercent(written.AsString())) {
            if (cssWidth < 100) {
                SpecWidth = cssWidth * 10;
                WidthIsPercent = true;
            }
        } else {
            SpecWidth = cssWidth;
            WidthIsPercent = false;
        }
    }
    // A percentage height has computed to 0 and so does not replace a height from the attributes.
    if (BoxValues[bxHeight] > 0) SpecHeight = BoxValues[bxHeight];

    const TColor cssBackground = properties->ExplicitBackgroundColor();
    if (cssBackground != clNone) {
        Content->BackgroundColor = cssBackground;
        Content->HasBackground = true;
    }
    std::string url;
    // An empty URL from the properties matters only when the attributes named a picture: it then
    // clears that URL, and no image is created below.
    if (properties->BackgroundImageUrl(url) && (!url.empty() || Background)) EnsureBackground().Url = url;
    if (!BgImageUrl().empty()) {
        TCellBackground& background = *Background;
        if (TPictureAccess* access = PictureAccess())
            background.Image = access->CreateSimple(document, background.Url);
        properties->BackgroundPlacement(EmSize, ExSize, background.Placement);
    }

    HasCssBorder = properties->BorderStyleKind() != 0;
    // Cell paddings are worked out in a copy, so BoxValues keeps what ComputeBoxValues produced.
    // Padding may receive negative values here, which ApplyTablePadding replaces.
    TBoxValues paddings = BoxValues;
    ComputeCellPaddings(*BoxVariants, EmSize, ExSize, paddings);
    Padding = {paddings[bxPaddingTop], paddings[bxPaddingRight], paddings[bxPaddingBottom],
               paddings[bxPaddingLeft]};
    // Without a border style the widths stay 0, whatever the properties say about them, until the
    // table's border is considered.
    if (HasCssBorder)
        Border = {BoxValues[bxBorderTopWidth], BoxValues[bxBorderRightWidth], BoxValues[bxBorderBottomWidth],
                  BoxValues[bxBorderLeftWidth]};
    properties->PageBreakFlags(BreakBefore, BreakAfter, KeepIntact);
}

// Paddings start at 0 instead of -1, so ApplyTablePadding does not give a filler the table's cell
// padding.
TCellObj::TCellObj(FillerTag, TSectionList* document, int32_t rowSpan)
    : ColSpan(0), RowSpan(rowSpan), VAlign(1), Padding{0, 0, 0, 0},
      Content(std::make_unique<TCell>(document)) {
    ClearBoxValues(BoxValues);
}

TCellObj::~TCellObj() = default;

const std::string& TCellObj::BgImageUrl() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string none;
    return Background ? Background->Url : none;
}

TCellBackground& TCellObj::EnsureBackground() {
    if (!Background) Background = std::make_unique<TCellBackground>();
    return *Background;
}

std::unique_ptr<TCellObj> MakeSpanFiller(TSectionList* document, int32_t rowSpan) {
    return std::unique_ptr<TCellObj>(new TCellObj(TCellObj::FillerTag{}, document, rowSpan));
}

std::unique_ptr<TCellObj> TCellObj::CloneFrom(TSectionList* document) const {
    // Starting from a filler avoids reading attributes and properties again. ColSpan is then
    // overwritten with the source's value, so a copied filler stays a filler and an ordinary cell
    // becomes one again.
    auto copy = MakeSpanFiller(document, RowSpan);
    copy->Content = std::make_unique<TCell>(document, *Content);
    copy->ColSpan = ColSpan;
    copy->CellWidth = CellWidth;
    copy->SpanHeight = SpanHeight;
    copy->ContentHeight = ContentHeight;
    copy->SpecHeight = SpecHeight;
    copy->SpecHeightPercent = SpecHeightPercent;
    copy->VAlignOffset = VAlignOffset;
    copy->VAlign = VAlign;
    copy->SpecWidth = SpecWidth;
    copy->WidthIsPercent = WidthIsPercent;
    copy->EmSize = EmSize;
    copy->ExSize = ExSize;
    copy->Padding = Padding;
    copy->Border = Border;
    copy->HorzExtra = HorzExtra;
    copy->VertExtra = VertExtra;
    copy->HasCssBorder = HasCssBorder;
    copy->BoxValues = BoxValues;
    // Only read after the cell is built, so the copy shares them.
    copy->BoxVariants = BoxVariants;
    if (document && document->PrintBackgrounds) {
        copy->Content->HasBackground = Content->HasBackground;
        copy->Content->BackgroundColor = Content->BackgroundColor;
        // The placement matters only with a picture, which a copy has only
        // when it prints backgrounds.
        if (Background) {
            TCellBackground& background = copy->EnsureBackground();
            background.Url = Background->Url;
            background.Placement[0] = Background->Placement[0];
            background.Placement[1] = Background->Placement[1];
            // The source may have a URL without an image, in which case the copy keeps the URL and
            // placement alone.
            if (Background->Image)
                if (TPictureAccess* access = PictureAccess())
                    background.Image = access->Clone(document, *Background->Image);
        }
    }
    return copy;
}

void TCellObj::ApplyTablePadding(int32_t cellPadding, const std::string& rowBgImageUrl,
                                 const BackgroundPosition (&rowBgPlacement)[2], bool tableHasBorder) {
    // Only negative sides are filled: with cellPadding 2, sides of -1, 5, 0 and -1 become 2, 5, 0
    // and 2. An explicit 0 is kept.
    for (int32_t* side : {&Padding.Top, &Padding.Right, &Padding.Bottom, &Padding.Left})
        if (*side < 0) *side = cellPadding;
    // A cell with a CSS border style keeps its widths, even 0, instead of getting the table's
    // one-pixel minimum.
    if (tableHasBorder && !HasCssBorder)
        for (int32_t* side : {&Border.Top, &Border.Right, &Border.Bottom, &Border.Left})
            *side = std::max(*side, 1);
    // CSS border widths and paddings are the document's: keep the sums
    // inside 32 bits.
    HorzExtra = ClampToInt32(int64_t{Padding.Left} + Border.Left + Border.Right + Padding.Right);
    // Both sums must follow the loops above, or unset sides would count as negative. Paddings of 2
    // and borders of 1 give 2 + 1 + 1 + 2 = 6.
    VertExtra = ClampToInt32(int64_t{Padding.Top} + Border.Top + Border.Bottom + Padding.Bottom);
    // The row's picture goes into a record of the cell's own, so each cell has its own image
    // object and placement. The URL and placement are set even when no image can be created.
    if (!rowBgImageUrl.empty() && BgImageUrl().empty() && !BgImage()) {
        TCellBackground& background = EnsureBackground();
        background.Url = rowBgImageUrl;
        if (TPictureAccess* access = PictureAccess())
            background.Image = access->CreateSimple(Content->Document, background.Url);
        background.Placement[0] = rowBgPlacement[0];
        background.Placement[1] = rowBgPlacement[1];
    }
}

} // namespace orvane
