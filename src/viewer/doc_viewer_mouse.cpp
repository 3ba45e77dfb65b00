// The mouse on the viewer's paint panel: hover feedback over links, images
// and text, selection by dragging, shift-click and double click, the
// middle-button pan mode, clicks on links and image inputs, right-click
// information, and the hover timer that notices the mouse leaving.
#include <algorithm>
#include <cstdlib>

#include "core/engine_basics.h"
#include "core/url_target.h"
#include "document/font_obj.h"
#include "document/form_control_obj.h"
#include "document/image_form_control_obj.h"
#include "document/image_obj.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/timer.h"
#include "viewer/doc_viewer.h"

namespace orvane {

// Turns mouse events on the paint panel into selection ranges, hover state and followed links. A
// left press fixes SelectionAnchor, moves stretch the range from it to the pointer, and the
// release follows a link only if the range is still empty. Panning takes precedence: while it is
// set, presses, moves and releases serve the pan alone. LinkURL and LinkTarget carry the link
// under the pointer between the handlers, and CaretPos carries the last caret index for the next
// shift-click. Hit tests take panel coordinates, with y shifted by the scroll position on the way
// to the document.
bool IsWordCharacter(char16_t ch) {
    return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') ||
           ch >= 192;
}

// Only y is shifted, as x is passed to the document unchanged: with ScrollTop at 1000, panel row
// 40 is document row 1040.
int32_t TDocViewer::DocumentY(int32_t y) const { return SafeAdd(y, Document->ScrollTop); }

// The result is a set, so one point can report a link, a form control and a title together;
// callers test each flag and also check the matching pointer before using it.
LinkHitSet TDocViewer::LinkAtPoint(int32_t x, int32_t y, std::string& title,
                                   TImageFormControlObj*& formControl,
                                   std::unique_ptr<TUrlTarget>& urlTarget) {
    return Document->LinkAtPoint(paintPanel_->Canvas(), x, DocumentY(y), urlTarget, formControl, title);
}

void TDocViewer::PanelMouseDown(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    TWinControl::MouseDown(button, shift, x, y);
    // The second press of a double click is the double click's own
    // (PanelDoubleClick follows it): it starts no new selection and keeps
    // LinkClicked, so that a double click on a link neither selects a word
    // nor follows the link a second time.
    if (button == mbLeft && (shift & ssDouble)) return;
    // A hidden or disabled viewer cannot take the focus; the click still
    // counts.
    if (CanFocus()) SetFocus();
    // Set again only by a release that follows a link, so PanelDoubleClick can tell whether the
    // click before it did so.
    LinkClicked = false;

    // Any button's press ends the pan and is used up by it: returning before LeftButtonDown is set
    // keeps its release from counting as a click.
    if (Panning) {
        Panning = false;
        paintPanel_->SetCursor(Cursor());
        StopAutoScroll();
        return;
    }
    if (button == mbMiddle && !htOptions_.Contains(htNoWheelMouse)) {
        Panning = true;
        // Kept in panel coordinates: it is the centre of the dead zone for moves, and tells
        // PanelMouseUp whether the pointer has left the starting row.
        PanStartY = y;
        paintPanel_->SetCursor(UpDownCursor);
        return;
    }
    if (button != mbLeft) return;

    LeftButtonDown = true;
    Selecting = true;
    int32_t caretX = 0, caretY = 0, caretHeight = 0;
    bool inText = false;
    const int32_t index = Document->CaretIndexAtPoint(paintPanel_->Canvas(), x, DocumentY(y), caretX, caretY,
                                                      caretHeight, inText);
    // -1 means no caret position was found; the existing selection then stays and
    // ExtendSelectionTo ignores the drag.
    SelectionAnchor = index >= 0 ? index : -1;
    if (SelectionAnchor >= 0) {
        const bool withShift = (shift & ssShift) != 0;
        if (Document->SelStart != Document->SelEnd || withShift) paintPanel_->Invalidate();
        if (withShift) {
            // CaretPos is left alone here, as the fixed end of the range. With the caret at 10, a
            // shift-click at 4 selects 4 to 10, and a following one at 15 selects 10 to 15.
            Document->SelStart = std::min(CaretPos, SelectionAnchor);
            Document->SelEnd = std::max(CaretPos, SelectionAnchor);
        } else {
            Document->SelStart = Document->SelEnd = SelectionAnchor;
            CaretPos = SelectionAnchor;
        }
    }
    Document->SetActiveImagePressed(true);
}

void TDocViewer::PanelMouseMove(TObject*, TShiftState shift, int x, int y) {
    TWinControl::MouseMove(shift, x, y);

    if (Panning) {
        // The subtraction is done in 64 bits so that extreme coordinates cannot overflow. Testing
        // AutoScrolling first keeps further moves from posting the message again while scrolling
        // runs.
        if (!AutoScrolling && std::abs(int64_t{y} - PanStartY) > PanDeadZone) {
            AutoScrolling = true;
            PostMessage(Handle(), WM_AUTO_SCROLL);
        }
        return;
    }

    TCursor cursor = crArrow;
    HoverTitle.clear();
    std::string title;
    TImageFormControlObj* formControl = nullptr;
    std::unique_ptr<TUrlTarget> target;
    const LinkHitSet hit = LinkAtPoint(x, y, title, formControl, target);
    std::string url, urlTarget;
    // Without a link both strings stay empty, which the comparison with LinkURL below treats as
    // leaving the link.
    if ((hit & HitLink) && target) {
        cursor = HandCursor;
        url = target->Url;
        urlTarget = target->Target;
    }
    if (hit & HitFormControl) cursor = HandCursor;
    if (hit & HitTitle) HoverTitle = title;
    target.reset();

    TObject* obj = nullptr;
    int32_t insideX = 0, insideY = 0;
    // The object lookup is skipped unless the host handles one of the image events. When an object
    // is found, the text test is skipped too, so the text cursor does not appear over it.
    if ((OnImageClick || OnImageOver) && Document->ObjectAtPoint(x, DocumentY(y), obj, insideX, insideY)) {
        if (cursor != HandCursor) cursor = crArrow;
        if (OnImageOver) OnImageOver(this, obj, shift, insideX, insideY);
    } else {
        int32_t caretX = 0, caretY = 0, caretHeight = 0;
        bool inText = false;
        // A caret index alone does not prove that the pointer is over text, so inText must hold as
        // well.
        if (Document->CaretIndexAtPoint(paintPanel_->Canvas(), x, DocumentY(y), caretX, caretY, caretHeight,
                                        inText) >= 0 &&
            inText && cursor != HandCursor)
            cursor = Cursor();
    }

    paintPanel_->SetCursor(cursor);
    // Once the pointer has left the panel, no further move arrives here to end the hover; the
    // timer's tick does it instead.
    HoverTimer->SetEnabled(cursor == HandCursor || Document->ActiveImage != nullptr);

    // The host is told only when the link changes, not for each move within it; an empty URL
    // reports that the link was left.
    if (url != LinkURL || urlTarget != LinkTarget) {
        LinkURL = url;
        LinkTarget = urlTarget;
        if (OnHotSpotCovered) OnHotSpotCovered(this, url);
    }

    if (shift & ssLeft) {
        // Dragging to or past the top or bottom edge starts scrolling. The message is posted, so
        // the loop begins after this handler has finished.
        if (!AutoScrolling && (y <= 0 || y >= Height())) {
            AutoScrolling = true;
            PostMessage(Handle(), WM_AUTO_SCROLL);
        }
        if (!noSelect_) ExtendSelectionTo(x, y);
    }
}

// The anchor stays put while the other end follows the pointer: from anchor 20, dragging to 12
// selects 12 to 20, and on to 27 selects 20 to 27. With noSelect_ set, only CaretPos moves.
void TDocViewer::ExtendSelectionTo(int32_t x, int32_t y) {
    if (!Selecting || SelectionAnchor < 0) return;
    // A pointer outside the viewer counts as being at its nearest edge. The inner max keeps the
    // bounds in order, which std::clamp requires.
    y = std::clamp(y, 0, std::max(0, Height()));
    int32_t caretX = 0, caretY = 0, caretHeight = 0;
    bool inText = false;
    const int32_t index = Document->CaretIndexAtPoint(paintPanel_->Canvas(), x, DocumentY(y), caretX, caretY,
                                                      caretHeight, inText);
    if (index < 0) return;
    if (!noSelect_) {
        Document->SelStart = std::min(SelectionAnchor, index);
        Document->SelEnd = std::max(SelectionAnchor, index);
        paintPanel_->Invalidate();
    }
    CaretPos = index;
}

void TDocViewer::PanelMouseUp(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    if (Panning) {
        // The release of the press that started the pan keeps it.
        if (!(button == mbMiddle && y == PanStartY)) {
            // Reached when the middle button is released on another row, so press, drag and
            // release work as one gesture; any other button's release ends the pan too.
            Panning = false;
            paintPanel_->SetCursor(Cursor());
        }
        return;
    }
    TWinControl::MouseUp(button, shift, x, y);

    TObject* obj = nullptr;
    int32_t insideX = 0, insideY = 0;
    bool found = false;
    if (OnImageClick || OnRightClick) found = Document->ObjectAtPoint(x, DocumentY(y), obj, insideX, insideY);
    if (OnImageClick && found) OnImageClick(this, obj, button, shift, insideX, insideY);

    if (button == mbRight && OnRightClick) {
        TRightClickParameters parameters;
        // Asked again: the image click's handler may have loaded another
        // document meanwhile.
        if (OnImageClick && found) found = Document->ObjectAtPoint(x, DocumentY(y), obj, insideX, insideY);
        if (auto* image = found ? dynamic_cast<TImageObj*>(obj) : nullptr) {
            parameters.ClickedImage = image;
            parameters.ImageOffsetX = insideX;
            parameters.ImageOffsetY = insideY;
        }
        std::string title;
        TImageFormControlObj* formControl = nullptr;
        std::unique_ptr<TUrlTarget> target;
        if ((LinkAtPoint(x, y, title, formControl, target) & HitLink) && target) {
            parameters.LinkURL = target->Url;
            parameters.LinkTarget = target->Target;
        }
        std::u16string word;
        int32_t afterEnd = 0, beforeStart = 0;
        if (WordAtPoint(x, y, word, afterEnd, beforeStart)) parameters.WordAtClick = word;
        // A tick while the host's handler runs, for instance in a menu's message loop, could
        // otherwise clear the hover state and LinkURL.
        HoverTimer->SetEnabled(false);
        // Whatever the host's handler does, the hover timer runs again.
        struct Reenable {
            TTimer* timer;
            // Being a destructor, this also runs when the handler throws.
            ~Reenable() { timer->SetEnabled(true); }
        } reenable{HoverTimer};
        OnRightClick(this, parameters);
    }

    // A shift-click's range was made by the press. Extending here would measure from
    // SelectionAnchor, the clicked point itself, and collapse a range such as 4 to 10 into 4 to 4.
    if (button != mbLeft || (shift & ssShift)) return;
    StopAutoScroll();
    ExtendSelectionTo(x, y);
    Selecting = false;
    Document->SetActiveImagePressed(false);
    const bool wasDown = LeftButtonDown;
    LeftButtonDown = false;
    // A non-empty range means a drag, not a click. The release after a double click's second press
    // stops here too, since that press never set LeftButtonDown.
    if (!wasDown || Document->SelStart < Document->SelEnd) return;

    std::string title;
    TImageFormControlObj* formControl = nullptr;
    std::unique_ptr<TUrlTarget> target;
    const LinkHitSet hit = LinkAtPoint(x, y, title, formControl, target);
    // A form control wins over a link at the same point.
    if ((hit & HitFormControl) && formControl) {
        formControl->ImageClick(this);
    } else if ((hit & HitLink) && target) {
        LinkURL = target->Url;
        LinkTarget = target->Target;
        // Focus moves before the link is followed, because following may load another document and
        // replace the runs searched here.
        FocusClickedLink(target->SerialNumber);
        target.reset();
        LinkClicked = true;
        FollowLink();
    }
}

// Finds the link's run by serial number, passing over runs without a tab stop. The first match
// ends the search even if it cannot take the focus.
void TDocViewer::FocusClickedLink(int64_t serialNumber) {
    if (!Document->LinkFonts) return;
    for (TFontObj* run : *Document->LinkFonts) {
        if (!run || run->GetLink().SerialNumber != serialNumber || !run->GetTabStop()) continue;
        TWinControl* stop = run->GetTabStop();
        TCustomForm* form = GetParentForm(stop);
        if (form && stop->CanFocus()) {
            // BringIntoView leaves the view where the click was.
            struct Focusing {
                bool& flag;
                ~Focusing() { flag = false; }
            } focusing{FocusingLink};
            FocusingLink = true;
            form->SetActiveControl(stop);
        }
        return;
    }
}

void TDocViewer::PanelDoubleClick(TMessage& message) {
    Document->SetActiveImagePressed(true);
    const TPoint p = LParamToPoint(message.LParam);
    if (!Processing && !LinkClicked) {
        std::u16string word;
        int32_t afterEnd = 0, beforeStart = 0;
        if (!noSelect_ && WordAtPoint(p.X, p.Y, word, afterEnd, beforeStart)) {
            // Both bounds from WordAtPoint lie just outside the word: for characters 5 to 9 they
            // are 4 and 10, giving SelStart 5 and an exclusive SelEnd of 10.
            Document->SelStart = beforeStart + 1;
            Document->SelEnd = afterEnd;
            CaretPos = Document->SelStart;
        }
        paintPanel_->Invalidate();
    }
    if (OnMouseDouble) OnMouseDouble(this, mbLeft, KeysToShift(LoWord(message.WParam)), p.X, p.Y);
}

bool TDocViewer::WordAtPoint(int32_t x, int32_t y, std::u16string& word, int32_t& afterEnd,
                             int32_t& beforeStart) {
    word.clear();
    int32_t caretX = 0, caretY = 0, caretHeight = 0;
    bool inText = false;
    const int32_t index = Document->CaretIndexAtPoint(paintPanel_->Canvas(), x, DocumentY(y), caretX, caretY,
                                                      caretHeight, inText);
    // A side effect callers must expect: CaretPos moves to the point even when no word is found
    // there.
    if (index >= 0) CaretPos = index;
    if (!inText || index < 0) return false;

    afterEnd = CaretPos;
    beforeStart = CaretPos - 1;
    char16_t ch = 0;
    TObject* first = nullptr;
    // The character at the caret must itself belong to a word; from code 192 upwards every
    // character counts as one.
    if (!Document->CharAtPos(afterEnd, ch, first) || !IsWordCharacter(ch)) return false;
    // The rest of the word is asked of the element that holds its first
    // character: a character of another element counts as a space, and a
    // long word costs no walk over the document per character.
    auto* element = dynamic_cast<TSectionBase*>(first);
    const auto charOfFirst = [&](int32_t pos, char16_t& c) {
        TObject* obj = nullptr;
        const bool found = element ? element->CharAtPos(pos, c, obj) : Document->CharAtPos(pos, c, obj);
        return found && obj == first;
    };
    std::u16string after(1, ch);
    for (++afterEnd; charOfFirst(afterEnd, ch) && IsWordCharacter(ch); ++afterEnd) after += ch;
    std::u16string before;
    for (; beforeStart >= 0 && charOfFirst(beforeStart, ch) && IsWordCharacter(ch); --beforeStart)
        before += ch;
    // The part before the caret was gathered backwards, nearest character first.
    std::reverse(before.begin(), before.end());
    word = before + after;
    return true;
}

void TDocViewer::HoverTimerTick() {
    const TApplication* app = Application();
    // While the pointer is still over the panel the timer keeps running; after it has left, one
    // tick clears the hover and stops the timer.
    if (!app || app->MouseControl() == paintPanel_) return;
    Document->ClearHoverState();
    HoverTimer->SetEnabled(false);
    if (!LinkURL.empty()) {
        LinkURL.clear();
        LinkTarget.clear();
        if (OnHotSpotCovered) OnHotSpotCovered(this, "");
    }
}

void TDocViewer::FormControlMouseMove(TFormControlObj* control, TShiftState shift, int32_t x, int32_t y) {
    if (!control) return;
    HoverTitle = control->Title;
    if (HoverTitle.empty()) {
        if (const TWinControl* window = control->GetControl()) {
            std::string title;
            TImageFormControlObj* formControl = nullptr;
            std::unique_ptr<TUrlTarget> target;
            // The control's position is added because x and y are relative to it: 5 inside a
            // control at Left 100 is tested at 105.
            if (LinkAtPoint(SafeAdd(window->Left(), x), SafeAdd(window->Top(), y), title, formControl,
                            target) &
                HitTitle)
                HoverTitle = title;
        }
    }
    TWinControl::MouseMove(shift, x, y);
}

} // namespace orvane
