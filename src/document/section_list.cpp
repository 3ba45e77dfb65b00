/*
 * Holds one document's tables and drives its cell tree through clearing, layout, painting and hit
 * testing. ClearDocument empties it and SetDefaults prepares it. LayoutItems then sizes and places
 * the elements and builds what the later steps read: the animation timer and the flat list behind
 * SectionAtY. SetScrollTop only marks controls and panels as not shown; the next PaintItems draws
 * the elements and deals with whatever stayed unmarked. A print copy runs the same layout and
 * paint code, with IsCopy switching off timers, window controls and progress reports.
 */
#include "document/section_list.h"

#include <algorithm>

#include "core/display_palette.h"
#include "core/engine_basics.h"
#include "core/id_name_list.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"
#include "document/font_obj.h"
#include "document/form_control_obj.h"
#include "document/html_form.h"
#include "document/image_obj.h"
#include "document/image_picture_access.h"
#include "document/panel_obj.h"
#include "document/viewer_access.h"
#include "images/gif_image.h"
#include "images/image_cache.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/palette.h"
#include "platform/ui/application.h"
#include "platform/ui/timer.h"

namespace orvane {

namespace {

// The first tick comes after this, the later ones after AnimationStepMs.
constexpr uint32_t FirstAnimationTickMs = 50;
// AnimationTick sets this after each tick, so it takes over from the longer first interval as soon
// as one tick has run.
constexpr uint32_t AnimationStepMs = 40;
// Where window controls wait until painting places them.
constexpr int32_t ParkedLeft = -4000;
// A text run reports layout progress once every this many runs.
constexpr int32_t ProgressRunStep = 50;

// Passed by reference where LinkFonts is null, as it is in a copy, so the hover calls always get a
// list.
const std::vector<TFontObj*> NoLinkFonts;

} // namespace

// The cell base receives this before any member below it is constructed, so its constructor must
// not read the document's fields.
TSectionList::TSectionList(TViewerAccess* viewer)
    : TCell(this), Viewer(viewer), PaintPanel(viewer ? viewer->PaintPanel() : nullptr),
      FormControls(std::make_unique<std::vector<TFormControlObj*>>()),
      LinkFonts(std::make_unique<std::vector<TFontObj*>>()), StyleSheet(std::make_unique<TStyleList>(this)),
      IDMap(std::make_unique<TIDNameList>(this)), FlatList(std::make_unique<std::vector<TSectionBase*>>()),
      TabOrderList(std::make_unique<TTabOrderList>()), ownInlineList_(std::make_unique<TInlineList>(this)) {
    InlineList = ownInlineList_.get();
    // Blocks and list items reach their pictures through this.
    InstallImagePictureAccess();
}

// The copy borrows InlineList and ImageCache instead of owning them, so the source document must
// outlive the copy. IsCopy is what later stops ClearDocument from emptying the borrowed list.
TSectionList::TSectionList(CopyTag, const TSectionList& source) : TCell(this) {
    // Element copies consult these, so they come first.
    PrintBackgrounds = source.PrintBackgrounds;
    ImageCache = source.ImageCache;
    InlineList = source.InlineList;
    IsCopy = true;
    CloneFrom(source);
    // The block from ShowImages through BackgroundColor.
    ShowImages = source.ShowImages;
    printing_ = source.printing_;
    ScrollTop = source.ScrollTop;
    ScrollTopChanged = source.ScrollTopChanged;
    SelStart = source.SelStart;
    SelEnd = source.SelEnd;
    PrintBackgrounds = source.PrintBackgrounds;
    printMonochromeBlack_ = source.printMonochromeBlack_;
    Viewer = source.Viewer;
    PaintPanel = source.PaintPanel;
    OnBitmapRequest = source.OnBitmapRequest;
    OnImageRequest = source.OnImageRequest;
    OnObjectClick = source.OnObjectClick;
    OnObjectFocus = source.OnObjectFocus;
    OnObjectBlur = source.OnObjectBlur;
    OnObjectChange = source.OnObjectChange;
    OnFileBrowse = source.OnFileBrowse;
    BackgroundColor = source.BackgroundColor;
    // Everything else starts empty: no background image yet, new lists, no
    // timer, and none of FormControls, LinkFonts, StyleSheet, IDMap,
    // FlatList and TabOrderList.
}

std::unique_ptr<TSectionList> TSectionList::CloneForPrinting(const TSectionList& source) {
    // Plain new is needed because the constructor is private and make_unique could not reach it.
    return std::unique_ptr<TSectionList>(new TSectionList(CopyTag{}, source));
}

// Clearing here, while every member is still alive, fixes the order in which things go; implicit
// destruction would follow the reverse declaration order instead.
TSectionList::~TSectionList() { ClearDocument(); }

void TSectionList::ClearDocument() {
    if (!IsCopy) {
        if (IDMap) IDMap->ClearEntries();
        if (FlatList) FlatList->clear();
        if (InlineList) InlineList->ClearAll();
    }
    // These two may point into ownBackground_, so they are dropped before it is freed.
    BackgroundBitmap = nullptr;
    BackgroundMask = nullptr;
    ownBackground_.reset();
    // Gives back the one use of the cache entry that the loaded picture stands for. The key is
    // made from the name, so this must come before the name and the flag are reset.
    if (BackgroundImageLoaded && !BackgroundImageName.empty() && ImageCache)
        ImageCache->ReleaseImage(ImageCacheKey(BackgroundImageName));
    BackgroundImageName.clear();
    BackgroundImageLoaded = false;
    AnimatedImages.clear();
    // Without the timer no tick can arrive between two documents; the next layout makes a new one,
    // which begins again with the first interval.
    AnimationTimer.reset();
    SelStart = 0;
    SelEnd = 0;
    MapList.ClearAndFree();
    MissingImages.Clear();
    FailedImageFiles.clear();
    if (LinkFonts) LinkFonts->clear();
    HoverLinkFont = nullptr;
    ActiveImage = nullptr;
    Panels.clear();
    if (!IsCopy && StyleSheet) StyleSheet->Clear();
    if (TabOrderList) TabOrderList->Clear();
    // Emptied before the forms go, so that freed controls have nothing left
    // to leave.
    if (FormControls) FormControls->clear();
    // The elements go before the two pools, because runs and blocks use the fonts and box arrays
    // kept there.
    ClearAndFree();
    Forms.ClearAndFree();
    FontPool.Clear();
    BoxVariantsPool.Clear();
    SpanFillersMade = 0;
}

void TSectionList::ClearPanelsAndControls() {
    // Both lists hold plain pointers, so this forgets the panels and controls without freeing
    // them.
    Panels.clear();
    if (FormControls) FormControls->clear();
}

void TSectionList::SetDefaults(const std::string& fontName, const std::string& preFontName, int32_t fontSize,
                               TColor fontColor, TColor hotSpotColor, TColor visitedColor, TColor overColor,
                               TColor background, bool overLinksActive, bool linkUnderline, uint8_t charset,
                               int32_t marginHeight, int32_t marginWidth) {
    if (StyleSheet)
        StyleSheet->LoadDefaultSheet(fontName, preFontName, fontSize, fontColor, hotSpotColor, visitedColor,
                                     overColor, linkUnderline, charset, marginHeight, marginWidth);
    SetFontSizeTables(fontSize);
    linksActive_ = overLinksActive;
    // Comes last, so that a background handler finds the style sheet and the link setting already
    // in place.
    SetBackgroundColor(background);
}

void TSectionList::SetBackgroundColor(TColor color) {
    BackgroundColor = color;
    if (OnBackgroundChange) OnBackgroundChange(this);
}

void TSectionList::SetScrollTop(int32_t y) {
    ScrollTop = y;
    ScrollTopChanged = true;
    // Clears the marks even when y is unchanged; PaintItems then acts on every control and panel
    // that its paint did not mark again.
    ResetShownFlags();
}

void TSectionList::ResetShownFlags() {
    // Goes through the forms, which own the controls, so it works without the FormControls list
    // that a copy lacks.
    for (const auto& form : Forms) {
        if (!form) continue;
        for (const auto& control : form->Controls)
            if (control) control->Shown = false;
    }
    for (TPanelObj* panel : Panels)
        if (panel) panel->Shown = false;
}

void TSectionList::ShowPendingControls() {
    if (IsCopy || !FormControls || FormControls->empty()) return;
    if (!Viewer || !Viewer->ViewerAndParentsVisible()) return;
    for (TFormControlObj* control : *FormControls) {
        if (!control || control->Shown || !control->Control) continue;
        // Moved away before it is shown, otherwise the control would appear for a moment at its
        // old place.
        control->Control->SetLeft(ParkedLeft);
        control->Control->Show();
    }
}

int32_t TSectionList::LayoutItems(TCanvas& canvas, int32_t y, int32_t availWidth, int32_t containerHeight,
                                  int32_t viewportHeight, int32_t& neededWidth, int32_t& charIndex) {
    // A new number marks a new layout pass; ReportLayoutProgress compares it with the number each
    // run saw last.
    CycleNumber = SafeAdd(CycleNumber, 1);
    TableNestLevel = 0;
    TableSecondPass = false;
    // No tick may advance an image while the elements are being laid out; the timer is switched on
    // again further down if there is anything to animate.
    if (AnimationTimer) AnimationTimer->SetEnabled(false);
    for (const auto& form : Forms)
        if (form) form->SizeControls(canvas);
    // Justification is state kept in the device context, and extra space left over from a
    // justified line would widen every text measured here.
    if (canvas.HandleAllocated()) canvas.Handle().SetTextJustification(0, 0);

    // The tab order is handed out once per document: lower TABINDEX first,
    // then arrival order, ahead of every control without TABINDEX.
    if (TabOrderList && !TabOrderList->Empty()) {
        // Counts only entries that have a window to receive it: of three entries whose second has
        // none, the first gets 0 and the third gets 1.
        int n = 0;
        for (const TTabOrderList::Entry& entry : TabOrderList->InTabOrder()) {
            if (entry.Control) {
                if (entry.Control->Control) entry.Control->Control->SetTabOrder(n++);
            } else if (entry.FontRun && entry.FontRun->GetTabStop()) {
                entry.FontRun->GetTabStop()->SetTabOrder(n++);
            }
        }
        TabOrderList->Clear();
    }

    const int32_t height =
        TCell::LayoutItems(canvas, y, availWidth, containerHeight, viewportHeight, neededWidth, charIndex);

    for (TGIFImage* image : AnimatedImages) {
        if (!image) continue;
        // Switching off and on again restarts the animation; in a copy it stays off.
        image->SetAnimating(false);
        if (!IsCopy) image->SetAnimating(true);
    }
    if (!IsCopy && !AnimationTimer) {
        AnimationTimer = std::make_unique<TTimer>(Viewer ? Viewer->TimerOwner() : nullptr);
        AnimationTimer->SetInterval(FirstAnimationTickMs);
        AnimationTimer->OnTimer = [this](TObject*) { AnimationTick(); };
    }
    if (AnimationTimer) AnimationTimer->SetEnabled(!AnimatedImages.empty());
    ShowPendingControls();
    // The flat list is built once per document, at its first layout.
    if (!IsCopy && FlatList && FlatList->empty()) TCellBasic::AddToFlatList();
    return height;
}

int32_t TSectionList::PaintItems(TCanvas& canvas, const TRect& clipRect, int32_t clipWidth, int32_t x,
                                 int32_t y, int32_t originX, int32_t originY) {
    // With ScrollTop 1000 and a clip bottom of 600 the page ends at document Y 1600.
    PageBottom = SafeAdd(ScrollTop, clipRect.Bottom);
    PageShortened = false;
    AtPageTop = true;
    if (AnimationTimer) AnimationTimer->SetEnabled(false);
    for (TGIFImage* image : AnimatedImages)
        if (image) image->Painted = false;

    HPALETTE oldPalette = nullptr;
    // Palettes matter only up to 8 bits per pixel; at greater depths the palette is left alone and
    // the guard has nothing to restore.
    const bool usePalette = ColorDepthBits() <= 8 && DisplayPalette() && canvas.HandleAllocated();
    if (usePalette) {
        oldPalette = SelectPalette(canvas.Handle(), DisplayPalette(), true);
        RealizePalette(canvas.Handle());
    }
    // The old palette goes back and no queued image outlives the paint,
    // whatever an element's paint does.
    struct PaintGuard {
        TSectionList& document;
        TCanvas& canvas;
        bool restore;
        HPALETTE old;
        ~PaintGuard() {
            if (restore) SelectPalette(canvas.Handle(), old, true);
            document.DrawList.ClearAndFree();
        }
    };
    DrawList.ClearAndFree();
    int32_t result = 0;
    {
        // The inner block ends the guard before the controls and the timer are handled, so by then
        // the palette is back and the queue is empty.
        PaintGuard guard{*this, canvas, usePalette, oldPalette};
        result = TCell::PaintItems(canvas, clipRect, clipWidth, x, y, originX, originY);
        // Runs after all elements have painted, so the queued images lie on top of them.
        DrawList.PaintDeferred();
    }

    // Only a scroll clears the Shown marks, so only then can items be left behind: controls still
    // unmarked are parked off to the left and panels are hidden.
    if (ScrollTopChanged) {
        ShowPendingControls();
        for (TPanelObj* panel : Panels)
            if (panel && !panel->Shown && panel->Panel) panel->Panel->Hide();
        ScrollTopChanged = false;
    }
    if (AnimationTimer) AnimationTimer->SetEnabled(!AnimatedImages.empty());
    return result;
}

LinkHitSet TSectionList::LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y,
                                     std::unique_ptr<TUrlTarget>& target, TImageFormControlObj*& formControl,
                                     std::string& title) {
    TFontObj* oldFont = HoverLinkFont;
    TImageObj* oldImage = ActiveImage;
    // Both are emptied so that the cell's search can fill them afresh; the old values are kept for
    // the comparison below, and a point over nothing leaves them null.
    HoverLinkFont = nullptr;
    ActiveImage = nullptr;
    const LinkHitSet hit = TCellBasic::LinkAtPoint(canvas, x, y, target, formControl, title);

    // Moving within the same link run changes nothing here and so costs no repaint.
    if (linksActive_ && HoverLinkFont != oldFont) {
        const std::vector<TFontObj*>& links = LinkFonts ? *LinkFonts : NoLinkFonts;
        // The old link goes off before the new one goes on, so a run reached by both calls ends up
        // lit.
        if (oldFont) oldFont->SetHoverForLink(links, false);
        if (HoverLinkFont) HoverLinkFont->SetHoverForLink(links, true);
        if (PaintPanel) PaintPanel->Invalidate();
    }
    if (oldImage && oldImage != ActiveImage) oldImage->SetHoverState(0);
    if (ActiveImage) {
        const TApplication* app = Application();
        const bool leftDown = app && (app->ShiftState() & ssLeft);
        // State 2 is hovered with the left button held, 1 is hovered only, and 0 is not hovered.
        ActiveImage->SetHoverState(leftDown ? 2 : 1);
    }
    return hit;
}

void TSectionList::SetActiveImagePressed(bool pressed) {
    if (!ActiveImage) return;
    ActiveImage->SetHoverState(pressed ? 2 : 1);
    if (PaintPanel) PaintPanel->Invalidate();
}

void TSectionList::ClearHoverState() {
    // Asked first, because the condition reads the two pointers that are reset below.
    if ((HoverLinkFont || ActiveImage) && PaintPanel) PaintPanel->Invalidate();
    if (HoverLinkFont) HoverLinkFont->SetHoverForLink(LinkFonts ? *LinkFonts : NoLinkFonts, false);
    if (ActiveImage) ActiveImage->SetHoverState(0);
    HoverLinkFont = nullptr;
    ActiveImage = nullptr;
}

void TSectionList::AnimationTick() {
    if (IsCopy) return;
    for (TGIFImage* image : AnimatedImages)
        if (image && image->Painted) image->AdvanceAnimation(this);
    if (AnimationTimer) AnimationTimer->SetInterval(AnimationStepMs);
}

void TSectionList::RepaintRect(const TRect& rect) {
    if (PaintPanel) PaintPanel->InvalidateRect(rect);
}

TSectionBase* TSectionList::SectionAtY(int32_t y, int32_t& elementY, int32_t& index) {
    if (!FlatList) return nullptr;
    // Searches from the end, so the first hit is the last match in document order, even if anchors
    // do not rise steadily. With anchors 0, 120 and 300, y 150 gives index 1 and elementY 120. The
    // test comes before the decrement, so the unsigned index never wraps inside the loop and an
    // empty list is skipped.
    for (size_t i = FlatList->size(); i-- > 0;) {
        TSectionBase* element = (*FlatList)[i];
        if (!element) continue;
        const int32_t anchor = element->AnchorY();
        if (anchor <= y) {
            elementY = anchor;
            index = static_cast<int32_t>(i);
            return element;
        }
    }
    return nullptr;
}

int TSectionList::SourceToDocPosClamped(int sourcePos, bool searchBackward) {
    const int32_t pos = SourceToDocPos(sourcePos, searchBackward);
    // A negative position means not found and becomes the end of the document, which
    // CaretPosToPointClamped accepts.
    return pos < 0 ? CharCount : pos;
}

bool TSectionList::CaretPosToPointClamped(TCanvas* canvas, int pos, int& x, int& y) {
    // With 10 characters, positions 10 and 25 both give the point of character 9, moved 15 to the
    // right.
    const int32_t length = CharCount;
    if (pos < length) return CaretPosToPoint(canvas, pos, x, y);
    // At or past the end: the last character's point, a little to its right;
    // nothing moves when even that character has no point.
    const bool found = CaretPosToPoint(canvas, SafeSub(length, 1), x, y);
    if (found) x = SafeAdd(x, 15);
    return found;
}

std::unique_ptr<TFreeList<TStringList>> TSectionList::CollectFormData() {
    if (Forms.Empty()) return nullptr;
    auto data = std::make_unique<TFreeList<TStringList>>();
    // The lists follow the order of Forms.
    for (const auto& form : Forms)
        if (form) data->Add(form->GetFormData());
    return data;
}

void TSectionList::RegisterInlineBorder(int32_t sourcePos, const TProperties& props, bool starting) {
    if (!InlineList) return;
    if (starting) {
        auto rec = std::make_unique<InlineRec>();
        rec->StartPos = sourcePos;
        // Marks the range as open until the closing call with the same Serial puts in the real
        // end.
        rec->EndPos = OpenInlineEnd;
        rec->PropsID = props.Serial;
        TVMarginArray variants;
        props.GetBoxVariants(variants);
        int32_t autoCount = 0;
        ComputeBoxValues(variants, 200, 200, props.EmPixels, props.ExPixels, autoCount, rec->Box);
        InlineList->Add(std::move(rec));
        return;
    }
    // Searches backwards so that the closing call finds the latest range opened with this Serial;
    // with no match nothing changes.
    for (int i = InlineList->Count() - 1; i >= 0; --i) {
        InlineRec* rec = InlineList->Items(i);
        if (rec && rec->PropsID == props.Serial) {
            rec->EndPos = sourcePos;
            return;
        }
    }
}

void TSectionList::ReportLayoutProgress(int32_t sectionNumber, int32_t& lastProgressCycle) {
    // A run laid out again within the same cycle does not report twice, and the SectionCount test
    // also protects the division below.
    const bool due = !IsCopy && sectionNumber > 0 && sectionNumber % ProgressRunStep == 0 &&
                     lastProgressCycle != CycleNumber && SectionCount > 0;
    // Stored even when nothing is reported, so the caller's value always names the last cycle it
    // was laid out in.
    lastProgressCycle = CycleNumber;
    if (!due || !Viewer) return;
    // Spreads the runs over the percentage still left: with ProgressStart 75 and 200 sections, run
    // 100 gives 100 * 25 / 200 = 12 and reports 87. The product is taken in 64 bits because it
    // could exceed 32 for a large section number.
    const int64_t share = int64_t{sectionNumber} * (100 - int64_t{ProgressStart}) / SectionCount;
    Viewer->NotifyProgress(ClampToInt32(ProgressStart + share));
}

} // namespace orvane
