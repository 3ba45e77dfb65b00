/*
 * Keeps a top-level window running: it holds the focused control, shows and hides the backend
 * window, runs modal loops, turns dialog keys into focus moves or clicks, and repaints what has
 * been invalidated. Focus changes go through SetFocusedControl, which sends the exit and enter
 * events; on an inactive form SetActiveControl may only note the choice, and Activate delivers the
 * events later. Which form is active is kept by Screen(), while the form list and the modal stack
 * belong to Application(). Invalid areas gather in one rectangle until PaintWindow draws and
 * presents it. Release posts a message instead of deleting, so a form can ask for its own end from
 * inside an event.
 */
#include "platform/ui/form.h"

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/buttons.h"
#include "platform/ui/screen.h"
#include "platform/ui/std_controls.h"

namespace orvane {

namespace {

// A control counts as inside itself, and a null control is inside nothing.
bool IsInside(const TControl* c, const TControl* ancestor) {
    for (; c; c = c->Parent()) {
        if (c == ancestor) return true;
    }
    return false;
}

// The chain from a control up to (not including) its form.
std::vector<TWinControl*> ChainOf(TWinControl* c, const TCustomForm* form) {
    // The innermost control comes first, and a null control gives an empty chain.
    // SetFocusedControl depends on this order for its exit events and reverses it for the enter
    // events.
    std::vector<TWinControl*> chain;
    for (; c && c != form; c = c->Parent()) chain.push_back(c);
    return chain;
}

// Depth-first search in child order. The result also stops the search, so it must be null on
// entry. A hidden container is skipped with all it holds; a disabled one is still searched, and
// EnabledChain rejects the buttons there.
void FindButtons(const TWinControl* w, bool cancel, TButton*& found) {
    for (int i = 0; i < w->ControlCount() && !found; ++i) {
        TControl* c = w->Controls(i);
        if (auto* b = dynamic_cast<TButton*>(c)) {
            if ((cancel ? b->Cancel() : b->Default()) && b->Visible() && b->EnabledChain()) {
                found = b;
                return;
            }
        }
        if (auto* cw = dynamic_cast<TWinControl*>(c)) {
            if (cw->Visible()) FindButtons(cw, cancel, found);
        }
    }
}

} // namespace

TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner) {
    // The base versions are named so that the form's own overrides, with their window and event
    // work, stay out of construction.
    TControl::SetVisible(false);
    SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
    TControl::SetBounds(0, 0, 320, 240);
    normalBounds_ = BoundsRect();
    Application()->RegisterForm(this);
}

TCustomForm::~TCustomForm() {
    // Must come before the children go: ControlLeaving and InvalidateArea do nothing while
    // Destroying() holds.
    BeginDestroy();
    // Owned controls go first, while the form is still a form for them.
    DestroyComponents();
    activeControl_ = nullptr;
    if (Screen()->ActiveForm() == this) Screen()->SetActiveForm(nullptr);
    if (TApplication* app = Application()) app->UnregisterForm(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) { borderStyle_ = style; }
void TCustomForm::SetBorderIcons(TBorderIcons icons) { borderIcons_ = icons; }

void TCustomForm::SetWindowState(TWindowState state) {
    if (state == windowState_) return;
    // Saved only when leaving the normal state. Going from maximized through another state back to
    // normal thus restores the bounds from before maximizing, not the full screen.
    if (windowState_ == wsNormal) normalBounds_ = BoundsRect();
    windowState_ = state;
    if (state == wsMaximized) {
        TSize s = Application()->Backend().ScreenSize();
        SetBounds(0, 0, s.cx, s.cy);
    } else if (state == wsNormal) {
        SetBoundsRect(normalBounds_);
    }
}

void TCustomForm::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Compared before the base call overwrites the old size. A pure move leaves the contents
    // valid, so only a new size invalidates them.
    bool sized = width != Width() || height != Height();
    TCustomControl::SetBounds(left, top, width, height);
    if (windowCreated_) Application()->Backend().SetWindowBounds(*this, BoundsRect());
    if (sized) InvalidateArea(TRect{0, 0, ClientWidth(), ClientHeight()});
}

void TCustomForm::Resize() { TCustomControl::Resize(); }

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == activeControl_) return;
    if (control && GetParentForm(control) != this) throw EInvalidOperation("The control is not on this form");
    // Checked only while the form is visible, so a control can be chosen before the form is first
    // shown.
    if (control && Visible() && !control->CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (Active() || !control) {
        SetFocusedControl(control);
    } else {
        if (!enterPending_ && activeControl_) {
            // Leaving a control that did get its enter events.
            SetFocusedControl(control);
            enterPending_ = false;
            return;
        }
        activeControl_ = control;
        enterPending_ = true;
    }
}

bool TCustomForm::Active() const { return Screen()->ActiveForm() == this; }

// Exit events run from the inside out, then WM_KILLFOCUS, then enter events from the outside in,
// then WM_SETFOCUS. Containers common to both chains get neither: moving between two edits on one
// panel sends CM_EXIT and CM_ENTER to the edits but nothing to the panel.
void TCustomForm::SetFocusedControl(TWinControl* control, bool byKeyboard) {
    if (control == this) control = nullptr;
    if (control == activeControl_ && !enterPending_) return;
    // A control chosen while the form was inactive never got its enter
    // events, so it gets no exit events either.
    TWinControl* old = enterPending_ ? nullptr : activeControl_;
    enterPending_ = false;
    std::vector<TWinControl*> oldChain = ChainOf(old, this);
    std::vector<TWinControl*> newChain = ChainOf(control, this);
    // Set before any event is sent, so handlers see the new control. Comparing it with the
    // argument later shows whether a handler moved the focus again; the remaining enter and focus
    // messages are then dropped, since the nested call has sent its own.
    activeControl_ = control;
    focusByKeyboard_ = byKeyboard;
    auto contains = [](const std::vector<TWinControl*>& v, TWinControl* c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // focusByKeyboard_ describes only the change in progress, so it is reset on the exception path
    // too.
    try {
        for (TWinControl* c : oldChain) {
            if (!contains(newChain, c)) c->Perform(CM_EXIT);
        }
        if (old && activeControl_ == control) old->Perform(WM_KILLFOCUS);
        for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
            if (activeControl_ != control) break; // an event moved the focus on
            if (!contains(oldChain, *it)) (*it)->Perform(CM_ENTER);
        }
        if (control && activeControl_ == control) control->Perform(WM_SETFOCUS);
    } catch (...) {
        focusByKeyboard_ = false;
        throw;
    }
    focusByKeyboard_ = false;
}

// Takes the mouse capture and the focus away from a control that can no longer hold them. The
// control may be a container, so anything inside it counts as well.
void TCustomForm::ControlLeaving(TControl* control) {
    if (Destroying()) return;
    TApplication* app = Application();
    if (app && app->CaptureControl() && IsInside(app->CaptureControl(), control))
        app->SetCaptureControl(nullptr);
    if (activeControl_ && IsInside(activeControl_, control)) {
        // A control being freed gets no more events; one that is hidden or
        // disabled gives the focus up the normal way.
        if (control->Destroying())
            activeControl_ = nullptr;
        else
            SetFocusedControl(nullptr);
    }
}

void TCustomForm::Activate() {
    if (Popup) return;
    TCustomForm* old = Screen()->ActiveForm();
    if (old == this) return;
    if (old) old->Deactivate();
    // The old form has been deactivated by now, and Active() must be true before the focus events
    // below run.
    Screen()->SetActiveForm(this);
    if (windowCreated_) Application()->Backend().ActivateWindow(*this);
    if (!activeControl_) {
        if (TWinControl* first = FindNextControl(nullptr, true, true, false)) SetFocusedControl(first);
    } else if (!activeControl_->CanFocus()) {
        SetFocusedControl(FindNextControl(nullptr, true, true, false));
    } else if (enterPending_) {
        // The control is unchanged, but enterPending_ gets it past the early return in
        // SetFocusedControl, so it receives the enter events it missed.
        SetFocusedControl(activeControl_);
    } else {
        activeControl_->Perform(WM_SETFOCUS);
    }
    if (OnActivate) OnActivate(this);
}

// activeControl_ is kept and gets WM_KILLFOCUS but no CM_EXIT. Activate can therefore hand the
// focus back with WM_SETFOCUS alone.
void TCustomForm::Deactivate() {
    if (Screen()->ActiveForm() != this) return;
    Screen()->SetActiveForm(nullptr);
    if (activeControl_ && !enterPending_) activeControl_->Perform(WM_KILLFOCUS);
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::SetVisible(bool visible) {
    if (visible == Visible()) return;
    TApplication* app = Application();
    if (visible) {
        // Placement happens on the first show only; later shows keep the place the form has. A 320
        // by 240 form centered on a 1024 by 768 screen lands at 352, 264.
        if (!positioned_) {
            positioned_ = true;
            TSize s = app->Backend().ScreenSize();
            switch (position_) {
            case poScreenCenter:
            case poDesktopCenter:
            case poMainFormCenter:
            case poOwnerFormCenter:
                TCustomControl::SetBounds((s.cx - Width()) / 2, (s.cy - Height()) / 2, Width(), Height());
                break;
            default: break;
            }
            if (windowState_ == wsMaximized) TCustomControl::SetBounds(0, 0, s.cx, s.cy);
        }
        // The window is created once and survives hiding. SetBounds and TextChanged skip the
        // backend until it exists, so the title and bounds set so far are passed on here.
        if (!windowCreated_) {
            app->Backend().CreateWindow(*this);
            windowCreated_ = true;
            app->Backend().SetWindowTitle(*this, Caption());
            app->Backend().SetWindowBounds(*this, BoundsRect());
        }
        // OnShow runs while Visible() is still false, so its handler can resize the form or choose
        // an active control before anything is invalidated.
        DoShow();
        TControl::SetVisible(true);
        store_.Resize(ClientWidth(), ClientHeight());
        // Has to follow the change of visibility, because InvalidateArea ignores a hidden form.
        InvalidateArea(TRect{0, 0, ClientWidth(), ClientHeight()});
        app->Backend().ShowWindow(*this, true);
        if (!Popup) Activate();
    } else {
        TControl::SetVisible(false);
        invalid_ = TRect{};
        if (windowCreated_) app->Backend().ShowWindow(*this, false);
        DoHide();
        if (Active()) {
            Deactivate();
            // The topmost other visible form takes over.
            const auto& forms = app->Forms();
            for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
                // Forms disabled by a running ShowModal are passed over here; ShowModal
                // reactivates the previous form itself once they are enabled again.
                if (*it != this && (*it)->Visible() && (*it)->Enabled()) {
                    (*it)->Activate();
                    break;
                }
            }
        }
    }
}

// SetVisible returns at once for a form already visible, so the second call is what brings such a
// form forward. After a first show it finds the form active and does nothing.
void TCustomForm::Show() {
    SetVisible(true);
    if (!Popup) Activate();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

// A modal form only records Cancel here. The loop in ShowModal then calls CloseQuery and OnClose,
// so they are not run twice for one close.
void TCustomForm::Close() {
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    switch (action) {
    case caNone: break;
    case caHide:
    case caMinimize: Hide(); break;
    case caFree:
        Hide();
        Release();
        break;
    }
}

void TCustomForm::CloseRequest() {
    // Without a close box a close request can only mean Cancel: it ends a
    // modal run and leaves any other form where it is.
    if (!HasCloseBox()) {
        if (modal_) modalResult_ = mrCancel;
        return;
    }
    Close();
}

void TCustomForm::Release() { Application()->PostMessage(Handle(), CM_RELEASE, 0, 0); }

TModalResult TCustomForm::ShowModal() {
    if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
    TApplication* app = Application();
    TCustomForm* previous = Screen()->ActiveForm();
    // A form opened from a click still has the mouse captured by the control
    // clicked: the capture goes, or every press in this form would be sent
    // to that control on a disabled form.
    app->SetCaptureControl(nullptr);
    // Every other form is disabled while this one runs.
    std::vector<TCustomForm*> disabled;
    // Only forms enabled at this moment are recorded, which makes nested runs work. If A opens B
    // and B opens C, the end of C enables B but leaves A disabled until B ends.
    for (TCustomForm* f : app->Forms()) {
        if (f != this && f->Enabled()) {
            disabled.push_back(f);
            f->enabled_ = false;
            f->Invalidate();
        }
    }
    modal_ = true;
    modalResult_ = mrNone;
    app->PushModal(this);
    app->Backend().ModalStarted(*this);
    TCloseAction action = caHide;
    // Runs on both the normal and the exception path. A recorded form may have been freed during
    // the run, so its pointer is looked up in the form list before it is used.
    auto finish = [&] {
        modal_ = false;
        app->PopModal(this);
        app->Backend().ModalEnded(*this);
        for (TCustomForm* f : disabled) {
            const auto& forms = app->Forms();
            if (std::find(forms.begin(), forms.end(), f) != forms.end()) {
                f->enabled_ = true;
                f->Invalidate();
            }
        }
    };
    try {
        Show();
        for (;;) {
            app->HandleMessage();
            // Termination counts as Cancel, but a result already set is kept.
            if (app->Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
            if (modalResult_ == mrNone) continue;
            // A refusal here, or caNone from OnClose below, clears the result so that the loop
            // waits for a new one.
            if (!CloseQuery()) {
                modalResult_ = mrNone;
                continue;
            }
            action = caHide;
            if (OnClose) OnClose(this, action);
            if (action == caNone) {
                modalResult_ = mrNone;
                continue;
            }
            break;
        }
        Hide();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    const auto& forms = app->Forms();
    if (previous && previous != this && std::find(forms.begin(), forms.end(), previous) != forms.end() &&
        previous->Visible())
        previous->Activate();
    TModalResult result = modalResult_;
    // releasePending_ means a CM_RELEASE arrived during the run and was put off by Dispatch. With
    // modal_ now false the message posted here does delete the form, after this call has returned.
    if (action == caFree || releasePending_) {
        releasePending_ = false;
        Release();
    }
    return result;
}

bool TCustomForm::DialogKey(uint16_t key, TShiftState shift) {
    switch (key) {
    case VK_TAB:
        if (shift & (ssCtrl | ssAlt)) return false;
        SelectNext(activeControl_, (shift & ssShift) == 0, true);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // Arrow keys move among the children of the focused control's parent, while Tab above
        // starts from the whole form.
        if (!activeControl_ || !activeControl_->Parent()) return false;
        activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
        return true;
    case VK_RETURN: {
        // A focused button is the default button while it has the focus.
        TButton* b = dynamic_cast<TButton*>(activeControl_);
        if (!b) b = FindDefaultButton(false);
        if (!b) return false;
        b->Click();
        return true;
    }
    case VK_ESCAPE: {
        TButton* b = FindDefaultButton(true);
        if (!b) return false;
        b->Click();
        return true;
    }
    default: return false;
    }
}

namespace {

// The first visible, enabled control whose caption has the accelerator:
// a button, or a label with a control to focus.
TControl* FindAccelerated(const TWinControl* w, char16_t ch) {
    // A hidden or disabled container rules out everything inside it, as the test comes before the
    // descent.
    for (int i = 0; i < w->ControlCount(); ++i) {
        TControl* c = w->Controls(i);
        if (!c->Visible() || !c->Enabled()) continue;
        if (auto* b = dynamic_cast<TButton*>(c)) {
            if (b->Accelerator() == ch) return b;
        }
        if (auto* l = dynamic_cast<TLabel*>(c)) {
            char16_t a = 0;
            StripAccelerator(l->Caption(), &a);
            if (l->ShowAccelChar && l->FocusControl && a == ch) return l;
        }
        if (auto* cw = dynamic_cast<TWinControl*>(c)) {
            if (TControl* found = FindAccelerated(cw, ch)) return found;
        }
    }
    return nullptr;
}

} // namespace

bool TCustomForm::DialogChar(char16_t ch) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char16_t>(ch + 32);
    // Zero has to be refused: a label without an accelerator leaves its character at 0 in
    // FindAccelerated and would match.
    if (ch == 0 || ch == '&') return false;
    TControl* found = FindAccelerated(this, ch);
    if (auto* l = dynamic_cast<TLabel*>(found)) {
        // The search is not resumed when the label's target cannot take the focus; the key counts
        // as unhandled.
        if (!l->FocusControl->CanFocus()) return false;
        SetFocusedControl(l->FocusControl, true);
        return true;
    }
    auto* b = dynamic_cast<TButton*>(found);
    if (!b) return false;
    // The focus moves before the click, and a button that cannot take it is clicked all the same.
    if (b->CanFocus()) b->SetFocus();
    b->Click();
    return true;
}

TButton* TCustomForm::FindDefaultButton(bool cancel) const {
    TButton* found = nullptr;
    FindButtons(this, cancel, found);
    return found;
}

// Areas merge into their bounding rectangle: 10 by 10 squares at 0, 0 and 100, 100 become one area
// of 110 by 110.
void TCustomForm::InvalidateArea(const TRect& r) {
    if (!Visible() || Destroying()) return;
    TRect clipped = IntersectRects(r, TRect{0, 0, ClientWidth(), ClientHeight()});
    if (clipped.IsEmpty()) return;
    invalid_ = UnionRects(invalid_, clipped);
    Application()->InvalidateForm(this);
}

void TCustomForm::PaintWindow() {
    // painting_ stops a paint handler from starting a second paint of the same form.
    if (painting_ || !Visible()) return;
    store_.Resize(ClientWidth(), ClientHeight());
    // Clipped again because the form may have shrunk since the area was recorded.
    TRect area = IntersectRects(invalid_, TRect{0, 0, store_.Width(), store_.Height()});
    // Cleared before painting, so an area invalidated by a paint handler stays recorded for the
    // next paint.
    invalid_ = TRect{};
    if (area.IsEmpty()) return;
    painting_ = true;
    try {
        TUiCanvas canvas(&store_, TPoint{}, area, &Font());
        PaintControl(canvas);
    } catch (...) {
        painting_ = false;
        throw;
    }
    painting_ = false;
    ++paintCount_;
    Application()->Backend().PresentWindow(*this, area);
}

void TCustomForm::Paint(TUiCanvas& canvas) {
    canvas.FillRect(ClientRect(), Color());
    if (OnPaint) OnPaint(this);
}

void TCustomForm::TextChanged() {
    if (windowCreated_) Application()->Backend().SetWindowTitle(*this, Caption());
}

void TCustomForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_CLOSE: Close(); break;
    case CM_RELEASE:
        if (modal_) {
            // Not while its own modal run is on the stack: end the run and
            // come back once it has returned.
            if (modalResult_ == mrNone) modalResult_ = mrCancel;
            releasePending_ = true;
            return;
        }
        delete this; // the last thing this call does
        return;
    default: TCustomControl::Dispatch(message); break;
    }
}

} // namespace orvane
