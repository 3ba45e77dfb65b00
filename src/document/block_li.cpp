/*
 * Builds a list item's marker, remembers where the item's first text line sits, and draws the
 * marker beside it. Construction settles the list kind, marker style, font and optional picture;
 * layout drops a picture that failed and lends the document a pointer through which the first
 * baseline comes back; painting runs the block first and then places the marker from that
 * baseline. A baseline of 0 means no line is known, and then no marker appears, so layout has to
 * come before painting.
 */
#include "document/block_li.h"

#include <algorithm>

#include "document/block_picture.h"
#include "document/image_obj.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"

namespace orvane {

namespace {

// Both tables are indexed by number minus 1, and MarkerText clamps to 1 to 20 before it reads
// them; a change of their length must change that clamp too.
constexpr const char16_t* LowerRoman[20] = {u"i",    u"ii",  u"iii",  u"iv",    u"v",   u"vi",   u"vii",
                                            u"viii", u"ix",  u"x",    u"xi",    u"xii", u"xiii", u"xiv",
                                            u"xv",   u"xvi", u"xvii", u"xviii", u"xix", u"xx"};
constexpr const char16_t* UpperRoman[20] = {u"I",    u"II",  u"III",  u"IV",    u"V",   u"VI",   u"VII",
                                            u"VIII", u"IX",  u"X",    u"XI",    u"XII", u"XIII", u"XIV",
                                            u"XV",   u"XVI", u"XVII", u"XVIII", u"XIX", u"XX"};

// The items of a list mostly draw their markers in one font: they share it
// through the document's pool (a font is never changed once pooled).
std::shared_ptr<TMyFont> ShareBulletFont(TSectionList* document, std::shared_ptr<TMyFont> font) {
    // Without a document there is no pool, and the item simply keeps a font of its own.
    return document ? document->FontPool.Share(std::move(font)) : font;
}

// A margin-left that nobody gave (no value, or 0).
bool MarginUnsetOrZero(const Variant& v) {
    switch (v.VarType()) {
    case TVarType::varEmpty:
    case TVarType::varNull: return true;
    case TVarType::varInteger: return v.AsInteger() == UnsetValue || v.AsInteger() == 0;
    case TVarType::varDouble: return v.AsDouble() == 0;
    // Only the exact text "0" counts as zero here; any other string, "0px" included, is taken as a
    // given margin and kept.
    case TVarType::varString: return v.AsString() == "0";
    }
    return false;
}

// Clears the document's first-baseline target when the layout ends, however
// it ends.
class BaselineTarget {
public:
    BaselineTarget(TSectionList* document, int32_t* target) : document_(document) {
        if (document_) document_->FirstBaselineTarget = target;
    }
    ~BaselineTarget() {
        if (document_) document_->FirstBaselineTarget = nullptr;
    }
    // Not copyable, since the destructor of a copy would clear the target while the layout is
    // still running.
    BaselineTarget(const BaselineTarget&) = delete;
    BaselineTarget& operator=(const BaselineTarget&) = delete;

private:
    TSectionList* document_;
};

} // namespace

TBlockLI::TBlockLI(TSectionList* document) : TBlock(document) {}

TBlockLI::TBlockLI(TSectionList* document, TProperties& properties, TCellBasic* ownerCell, Symb listSymbol,
                   const std::string& typeChar, bool plain, int32_t itemNumber, int32_t level,
                   TAttributeList* attributes)
    : TBlock(document, properties, ownerCell, attributes) {
    switch (listSymbol) {
    case symOl:
        ListType = 1;
        // The letter's case matters: "a" and "A" give different styles, and any value not listed
        // falls back to decimal.
        ListStyle = typeChar == "A"   ? lsUpperAlpha
                    : typeChar == "I" ? lsUpperRoman
                    : typeChar == "a" ? lsLowerAlpha
                    : typeChar == "i" ? lsLowerRoman
                                      : lsDecimal;
        break;
    case symUl:
    case symDir:
    case symMenu: {
        ListType = 2;
        // Nested unordered lists go disc, circle, square, disc, ...
        const int32_t r = ((level % 3) + 3) % 3;
        // Level 1 gives disc, 2 circle, 3 square, and 4 is disc again. The added 3 keeps the
        // remainder from going negative: level -1 gives 2, a circle.
        ListStyle = plain ? lsNone : r == 0 ? lsSquare : r == 1 ? lsDisc : lsCircle;
        break;
    }
    case symDl: ListType = 3; break;
    default:
        ListType = 4;
        ListStyle = lsDisc;
        // An item outside any list has no list block to keep room for its bullet, so 16 px of
        // margin make it, just enough for a disc that starts 15 px left of the content. Changing
        // the variants here still takes effect because each layout recomputes the horizontal
        // margins from them.
        if (MarginUnsetOrZero(BoxVariants.Values()[bxMarginLeft]))
            BoxVariants[bxMarginLeft] = Variant(int32_t{16});
        break;
    }
    ItemNumber = itemNumber;
    // A style from the properties wins over the one derived from the list; lsBlank means that none
    // was given. It runs after the switch for that reason.
    if (const TListStyle kind = properties.ListStyleKind(); kind != lsBlank) ListStyle = kind;
    auto bullet = std::make_shared<TMyFont>();
    if (auto font = properties.CreateFontCopy()) bullet->Assign(*font);
    // The font must be complete before it is pooled, because other items may share it from then
    // on.
    BulletFont = ShareBulletFont(document, std::move(bullet));
    std::string url;
    properties.ListStyleImageUrl(url);
    if (!url.empty())
        if (TPictureAccess* access = PictureAccess()) BulletImage = access->CreateSimple(document, url);
}

TBlockLI::TBlockLI(TSectionList* document, const TBlockLI& source)
    : TBlock(document, source), ListType(source.ListType), ItemNumber(source.ItemNumber),
      ListStyle(source.ListStyle) {
    // The copy takes its font from the new document's pool and clones the picture for that
    // document. FirstLineBaseline is not copied, so the copy shows no marker until it has been
    // laid out itself.
    auto bullet = std::make_shared<TMyFont>();
    if (source.BulletFont) bullet->Assign(*source.BulletFont);
    BulletFont = ShareBulletFont(document, std::move(bullet));
    if (source.BulletImage)
        if (TPictureAccess* access = PictureAccess())
            BulletImage = access->Clone(document, *source.BulletImage);
}

TBlockLI::~TBlockLI() = default;

std::unique_ptr<TSectionBase> TBlockLI::CloneFrom(TSectionList* document) const {
    return std::unique_ptr<TSectionBase>(new TBlockLI(document, *this));
}

int32_t TBlockLI::Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                         int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                         IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) {
    if (BulletImage) {
        // Width basis 0, height basis 100, no font run.
        BulletImage->ComputeSize(Document, canvas, nullptr, 0, 100);
        TPictureAccess* access = PictureAccess();
        if (!access || access->FetchState(*BulletImage) == TPictureAccess::TFetchState::Failed)
            BulletImage.reset(); // the bullet or number stands in
    }
    // Reset first, so that an item whose text has gone does not keep the baseline of an earlier
    // layout.
    FirstLineBaseline = 0;
    BaselineTarget target(Document, &FirstLineBaseline);
    return TBlock::Layout(canvas, x, y, originX, originY, availWidth, containerHeight, viewportHeight,
                          indents, neededWidth, charIndex);
}

int32_t TBlockLI::Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x,
                        int32_t originX, int32_t originY) {
    // The block goes first for two reasons: its background would otherwise cover the marker, and
    // its page rules may lower PageBottom, which the printing test below relies on.
    const int32_t result = TBlock::Paint(canvas, clipRect, indents, x, originX, originY);
    // A hidden item keeps its room and shows nothing, its marker neither.
    if (DisplayNone || VisibilityKind == visHidden || FirstLineBaseline <= 0) return result;
    const int64_t baseY = int64_t{FirstLineBaseline} - (Document ? Document->ScrollTop : 0);
    // The 50 px of slack keep a marker that reaches into the clip from a baseline just outside it.
    // With a clip from 0 to 600, a baseline at 640 is still drawn and one at 651 is not.
    if (baseY < int64_t{clipRect.Top} - 50 || baseY > int64_t{clipRect.Bottom} + 50) return result;
    // On paper the marker goes with the item's first line: not on a page
    // that line is not printed on (above the page's start, or moved on to
    // the next page).
    if (Document && Document->Printing() &&
        (FirstLineBaseline > Document->PageBottom || baseY <= clipRect.Top))
        return result;
    PaintMarker(canvas, SafeAdd(x, ContentOffsetX), static_cast<int32_t>(baseY));
    return result;
}

std::u16string TBlockLI::MarkerText(uint8_t listStyle, int32_t number) {
    std::u16string text;
    switch (listStyle) {
    case lsLowerAlpha:
    case lsUpperAlpha:
        // "a" to "z"; numbers beyond give "z", numbers below 1 "a".
        {
            const int32_t letter = number < 1 ? 1 : number > 26 ? 26 : number;
            text = char16_t((listStyle == lsLowerAlpha ? u'a' : u'A') + letter - 1);
        }
        break;
    case lsLowerRoman:
    case lsUpperRoman:
        // The tables hold 1 to 20; numbers beyond show 20, below 1 show 1.
        {
            const int32_t numeral = number < 1 ? 1 : number > 20 ? 20 : number;
            text = (listStyle == lsLowerRoman ? LowerRoman : UpperRoman)[numeral - 1];
        }
        break;
    case lsDecimal: {
        // Decimal numbers are not clamped, so 0 and negative numbers show as they are.
        const std::string digits = std::to_string(number);
        text.assign(digits.begin(), digits.end());
        break;
    }
    default: return text;
    }
    // Cutting before and after the point is added keeps the limit of 7: 123456 gives "123456.",
    // while 1234567 fills all 7 places and loses its point.
    text = text.substr(0, 7) + u".";
    return text.substr(0, 7);
}

void TBlockLI::PaintMarker(TCanvas& canvas, int32_t cx, int32_t baseY) {
    TPictureAccess* access = PictureAccess();
    // A picture that is not ready yet falls through to the ordinary marker. Since this comes
    // before the test of ListType, an item in a DL can still show a picture.
    if (BulletImage && access && Document && Document->ShowImages &&
        access->FetchState(*BulletImage) == TPictureAccess::TFetchState::Ready) {
        // The picture's left edge is 16 px left of the content and its bottom rests on the
        // baseline.
        access->PaintPicture(*BulletImage, canvas, SafeSub(cx, 16), SafeSub(baseY, BulletImage->ObjHeight));
        return;
    }
    if (ListType == 0 || ListType == 3) return;
    const TColor colour = BulletFont ? BulletFont->Color() : clBlack;
    switch (ListStyle) {
    case lsCircle:
    case lsDisc:
    case lsSquare: {
        TPen& pen = canvas.Pen();
        TBrush& brush = canvas.Brush();
        // The canvas is shared with whatever is painted next, so pen and brush are put back once
        // the bullet is drawn.
        const TColor penColour = pen.Color(), brushColour = brush.Color();
        const TPenStyle penStyle = pen.Style();
        const TBrushStyle brushStyle = brush.Style();
        pen.SetColor(colour);
        pen.SetStyle(TPenStyle::psSolid);
        if (ListStyle == lsCircle) {
            brush.SetStyle(TBrushStyle::bsClear);
            // With cx 40 and baseY 100 the circle's box runs from 24 to 31 across and 93 to 100
            // down. The filled disc and square use a smaller box, 25 to 30 and 94 to 99.
            canvas.Ellipse(cx - 16, baseY - 7, cx - 9, baseY);
        } else {
            brush.SetColor(colour);
            brush.SetStyle(TBrushStyle::bsSolid);
            if (ListStyle == lsDisc)
                canvas.Ellipse(cx - 15, baseY - 6, cx - 10, baseY - 1);
            else
                canvas.Rectangle(cx - 15, baseY - 6, cx - 10, baseY - 1);
        }
        pen.SetColor(penColour);
        pen.SetStyle(penStyle);
        brush.SetColor(brushColour);
        brush.SetStyle(brushStyle);
        return;
    }
    default: break;
    }
    // For lsNone the text is empty, which ends the painting before the canvas is touched.
    const std::u16string text = MarkerText(ListStyle, ItemNumber);
    if (text.empty()) return;
    if (BulletFont) canvas.SetFont(*BulletFont);
    TBrush& brush = canvas.Brush();
    const TBrushStyle brushStyle = brush.Style();
    const TColor brushColour = brush.Color();
    brush.SetStyle(TBrushStyle::bsClear); // a transparent background
    TDeviceContext& dc = canvas.Handle();
    const int oldMode = dc.GetBkMode();
    // With baseline alignment, baseY given to TextOut is the line the characters stand on, so the
    // marker lines up with the item's text whatever the two font sizes are.
    const uint32_t oldAlign = dc.SetTextAlign(TA_BASELINE);
    const int32_t width = canvas.TextWidth(std::u16string_view(text));
    // Markers are aligned on the right, ending 10 px before the content, so longer numbers grow to
    // the left. With cx 40 and a width of 12 the text starts at 18 and ends at 30.
    canvas.TextOut(ClampToInt32(int64_t{cx} - width - 10), baseY, std::u16string_view(text));
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    brush.SetColor(brushColour);
    brush.SetStyle(brushStyle);
}

} // namespace orvane
