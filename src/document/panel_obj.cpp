/*
 * Places a host-supplied panel in the text, in one of two states. A live object owns a window,
 * which the constructor creates, sizes from the attributes and offers to the host. A print copy
 * made by CloneFrom owns none: it keeps the window's bounds, colour and visibility, and a pointer
 * to the source's window for the host to draw from. ComputeSize sets ObjWidth and ObjHeight, which
 * PaintForPrint needs, so it must run first. The document's Panels list holds plain pointers to
 * live objects, which the destructor takes out again.
 */
#include "document/panel_obj.h"

#include <algorithm>
#include <cmath>

#include "core/attributes.h"
#include "core/border_painter.h"
#include "core/css_values.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "images/masked_print.h"
#include "platform/base/code_page.h"
#include "platform/base/numeric.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace orvane {

namespace {

// Where the window waits until the text painter places it.
constexpr int32_t ParkedPosition = -4000;
// These become the natural size when neither the attributes nor the host's creation event sets
// another.
constexpr int32_t InitialWidth = 30;
constexpr int32_t InitialHeight = 20;
// The ALT text of a panel printed without the host's picture keeps this far
// from the frame.
constexpr int32_t PrintTextMargin = 15;

TObject* SenderOf(const TSectionList* document) {
    return document && document->Viewer ? document->Viewer->EventSender() : nullptr;
}

} // namespace

TPanelObj::TPanelObj(TSectionList* document, TCellBasic* /*cell*/, TAttributeList& attributes, int32_t pos)
    : Document(document) {
    Pos = pos;
    Panel = std::make_unique<ThvPanel>(nullptr);
    if (document && document->PaintPanel) Panel->SetParent(document->PaintPanel);
    Panel->SetBounds(ParkedPosition, ParkedPosition, InitialWidth, InitialHeight);
    Panel->SetBevelOuter(bvNone);
    Panel->SetBorderStyle(bsSingle);
    Panel->SetColor(clWhite);
    Panel->PanelVisible = true;
    Panel->SetParentFont(false);
    Align = acBottom;

    std::string name, type, source;
    int32_t hSpace = 0;
    bool hSpaceGiven = false;
    for (const auto& attribute : attributes) {
        if (!attribute) continue;
        const TAttribute& a = *attribute;
        switch (a.Sym) {
        case symName:
            // The host receives this text even when the window refuses it as a name.
            name = a.Value;
            try {
                Panel->SetName(a.Value);
            } catch (const EComponentError&) {
                // Not an identifier: the panel stays unnamed.
            }
            break;
        case symSrc: source = a.Value; break;
        case symType: type = a.Value; break;
        case symAlt: AltText = a.Value; break;
        case symAlign: ApplyAlignAttribute(a.Value); break;
        case symWidth:
            ApplyWidthAttribute(a.Value, a.Number, true);
            // A percentage waits for ComputeSize, which is given the width it refers to; the
            // window keeps its present width until then.
            if (!PercentWidth) Panel->SetWidth(SpecWidth);
            break;
        case symHeight:
            ApplyHeightAttribute(a.Value, a.Number);
            if (!PercentHeight) Panel->SetHeight(SpecHeight);
            break;
        case symHspace: ApplyHSpaceAttribute(a.Number, hSpace, hSpaceGiven); break;
        case symVspace: ApplyVSpaceAttribute(a.Number); break;
        default: break;
        }
    }
    // Runs after the loop because attributes come in any order, and HSPACE may follow the others.
    FinishSpacings(hSpace, hSpaceGiven);
    Panel->SetCaption(std::string());
    // The caption is cleared before this event, so one that the host sets here survives.
    if (document && document->OnPanelCreate)
        document->OnPanelCreate(SenderOf(document), name, type, source, Panel.get());
    // Read after the event so that the host's resizing counts: a panel it sets to 200 by 50 gets
    // that as its natural size, within the clamp.
    NaturalWidth = ClampObjectExtent(Panel->Width());
    NaturalHeight = ClampObjectExtent(Panel->Height());
    if (document) document->Panels.push_back(this);
}

// The copy goes through the private default constructor, so no window is created, no creation
// event fires and this function does not enter it in Panels.
std::unique_ptr<TPanelObj> TPanelObj::CloneFrom(TSectionList* document) const {
    auto copy = std::unique_ptr<TPanelObj>(new TPanelObj());
    copy->Document = document;
    copy->TFloatingObj::CloneFrom(*this);
    copy->AltText = AltText;
    // No window for the copy: it keeps what printing reads of the source's.
    if (Panel) {
        copy->PrintStandIn.Bounds = Panel->BoundsRect();
        copy->PrintStandIn.PanelVisible = Panel->PanelVisible;
        copy->PrintStandIn.Color = Panel->Color();
    } else {
        // The source is itself a copy without a window, so its saved state is handed on.
        copy->PrintStandIn = PrintStandIn;
    }
    copy->SpecWidth = SpecWidth;
    copy->SpecHeight = SpecHeight;
    copy->PercentWidth = PercentWidth;
    copy->PercentHeight = PercentHeight;
    copy->NaturalWidth = NaturalWidth;
    copy->NaturalHeight = NaturalHeight;
    // A copy of a copy keeps pointing at the first source. SourcePanel is not owned, so that
    // source has to outlive the printing of its copies.
    if (IsPrintCopy) {
        copy->SourcePanel = SourcePanel;
        copy->PrintSender = PrintSender;
        copy->PrintEvent = PrintEvent;
    } else {
        copy->SourcePanel = Panel.get();
        copy->PrintSender = SenderOf(Document);
        if (Document) copy->PrintEvent = Document->OnPanelPrint;
    }
    copy->IsPrintCopy = true;
    return copy;
}

TPanelObj::~TPanelObj() {
    if (Document) {
        auto& panels = Document->Panels;
        // Done before the host is told, so a host that walks Panels in its event no longer meets
        // this object. The window still exists during the event and goes last. For a print copy
        // the removal finds nothing, and no event fires.
        panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
        if (!IsPrintCopy && Document->OnPanelDestroy && Panel) {
            try {
                Document->OnPanelDestroy(SenderOf(Document), Panel.get());
            } catch (...) {
                // A destructor cannot pass the host's failure on; the window
                // goes all the same.
            }
        }
    }
    Panel.reset();
}

bool TPanelObj::IsPanelVisible() const { return Panel ? Panel->PanelVisible : PrintStandIn.PanelVisible; }

void TPanelObj::ComputeSize(TSectionList*, TCanvas&, TFontObj*, int32_t widthBasis, int32_t heightBasis) {
    // A settled size is kept between layouts unless a percentage makes it depend on the current
    // basis.
    if (!SizeSettled || PercentWidth || PercentHeight) {
        int32_t width = 0, height = 0;
        SizeSettled = SizeFromSpec(NaturalWidth, NaturalHeight, widthBasis, heightBasis, width, height);
        ObjWidth = width;
        ObjHeight = height;
    }
    // The window keeps its position; just its size follows the layout.
    if (!IsPrintCopy && Panel) Panel->SetBounds(Panel->Left(), Panel->Top(), ObjWidth, ObjHeight);
}

namespace {

// The size of the host's picture: the panel's, scaled down (aspect kept)
// to the bitmap pixel cap.
void PictureSize(int32_t width, int32_t height, int32_t& w, int32_t& h) {
    w = std::max(width, 1);
    h = std::max(height, 1);
    const int64_t cap = MaxBitmapPixels();
    if (int64_t{w} * h <= cap) return;
    // The square root spreads the reduction over both sides. With a cap of 1,000,000, a 2000 by
    // 1000 panel is scaled by about 0.707 to 1414 by 707, which is 999,698 pixels.
    const double scale = std::sqrt(static_cast<double>(cap) / (static_cast<double>(w) * h));
    w = std::max(1, static_cast<int32_t>(w * scale));
    h = std::max(1, static_cast<int32_t>(h * scale));
    // Needed when the minimum of 1 pushes the product back over the cap: with the same cap,
    // 4,000,000 by 1 scales to 2,000,000 by 1, and the longer side then shrinks to 1,000,000.
    while (int64_t{w} * h > cap) {
        if (w >= h)
            --w;
        else
            --h;
    }
}

} // namespace

// With a print event the host draws the picture; without one a frame with the ALT text stands in
// for it.
void TPanelObj::PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) {
    if (!IsPanelVisible()) return;
    if (PrintEvent) {
        int32_t w = 0, h = 0;
        PictureSize(ObjWidth, ObjHeight, w, h);
        auto bitmap = std::make_unique<TBitmap>(w, h);
        // The source panel takes the picture's size while the host draws
        // it, and gets its own back whatever the host does.
        struct SizeGuard {
            ThvPanel* panel;
            int32_t width, height;
            ~SizeGuard() {
                if (panel) panel->SetBounds(panel->Left(), panel->Top(), width, height);
            }
        } guard{SourcePanel, SourcePanel ? SourcePanel->Width() : 0, SourcePanel ? SourcePanel->Height() : 0};
        // The guard has to be built before this line, as it reads the size to restore. Its
        // destructor also runs when the event throws.
        if (SourcePanel) SourcePanel->SetBounds(SourcePanel->Left(), SourcePanel->Top(), w, h);
        PrintEvent(PrintSender, SourcePanel, bitmap.get());
        // Stretching to the object's size undoes any reduction made for the pixel cap.
        StretchDibWithPalette(canvas, x, y, ObjWidth, ObjHeight, bitmap->Handle());
        return;
    }
    const TColor oldPen = canvas.Pen().Color();
    const TColor oldBrush = canvas.Brush().Color();
    const TBrushStyle oldBrushStyle = canvas.Brush().Style();
    canvas.Pen().SetColor(clBlack);
    // A print copy has no window and takes the colour saved when it was cloned.
    canvas.Brush().SetColor(Panel ? Panel->Color() : PrintStandIn.Color);
    const int32_t right = SafeAdd(x, ObjWidth), bottom = SafeAdd(y, ObjHeight);
    canvas.Rectangle(x, y, right, bottom);
    // The margin applies on all four sides: a box 100 wide leaves 70 for the text.
    DrawWrappedText(canvas, SafeAdd(x, PrintTextMargin), SafeAdd(y, PrintTextMargin),
                    SafeSub(right, PrintTextMargin), SafeSub(bottom, PrintTextMargin),
                    MultiByteToWide(CP_ACP, AltText));
    canvas.Pen().SetColor(oldPen);
    canvas.Brush().SetColor(oldBrush);
    canvas.Brush().SetStyle(oldBrushStyle);
}

} // namespace orvane
