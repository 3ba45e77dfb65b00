/*
 * Runs the user interface's message loop: posted messages, input events and timer ticks share one
 * queue and are handled in order. Pump fills it from the backend and the due timers, Dispatch
 * hands each item to its window or timer, and PaintPending then repaints the forms marked dirty.
 * Queue items name their targets by handle or id, so a target destroyed while its item waits is
 * simply not found. Mouse and key state is kept here and changes as input is dispatched, not as it
 * arrives. Exceptions from hooks, handlers and painting end in HandleException, so the loop goes
 * on.
 */
#include "platform/ui/application.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/ui/backend.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/screen.h"
#include "platform/ui/timer.h"
#include "platform/ui/x11_backend.h"

namespace orvane {

namespace {

TApplication* g_application = nullptr;
// Tells "already destroyed" from "not yet built"; without it a late call to Application() would
// touch the dead static instance.
bool g_applicationGone = false;
int g_wheelLines = 3;

// How far a second press may lie from the first and still make a double
// click (half the classic 4-pixel box each way).
constexpr int32_t DoubleClickSlop = 2;

TShiftState ButtonBit(TMouseButton b) {
    switch (b) {
    case mbRight: return ssRight;
    case mbMiddle: return ssMiddle;
    default: return ssLeft;
    }
}

UINT DownMessage(TMouseButton b, bool dbl) {
    switch (b) {
    case mbRight: return dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
    case mbMiddle: return dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
    default: return dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    }
}

UINT UpMessage(TMouseButton b) {
    switch (b) {
    case mbRight: return WM_RBUTTONUP;
    case mbMiddle: return WM_MBUTTONUP;
    default: return WM_LBUTTONUP;
    }
}

// The hint of a control, or of the nearest parent that has one.
std::string HintOf(const TControl* c) {
    for (; c; c = c->Parent()) {
        if (!c->Hint().empty()) return c->Hint();
    }
    return std::string();
}

} // namespace

// Built on first use. Answers nullptr once the application was destroyed, so code that may run at
// exit must check the result.
TApplication* Application() {
    if (g_applicationGone) return nullptr;
    if (!g_application) {
        // Built before the application so that they outlive it when the
        // library unloads and the application frees its forms.
        Screen();
        FindControl(nullptr);
        UiTextRenderer();
        static TApplication instance;
        g_application = &instance;
    }
    return g_application;
}

namespace {

// The hint window: a borderless popup in the info colours.
class THintWindow : public TCustomForm {
public:
    THintWindow() : TCustomForm(nullptr) {
        Popup = true;
        SetBorderStyle(bsNone);
        SetColor(clInfoBk);
    }
    const char* ClassName() const override { return "THintWindow"; }
    void ActivateHint(TPoint at, const std::string& text) {
        SetCaption(text);
        TSize s = UiCanvas().TextExtent(text);
        // The text is painted at (3, 2), so this leaves 3 pixels on either side and 2 above and
        // below: a 100 x 14 text gets a 106 x 18 window.
        SetBounds(at.X, at.Y, s.cx + 6, s.cy + 4);
        Show();
        Invalidate();
    }

protected:
    void Paint(TUiCanvas& canvas) override {
        canvas.FillRect(ClientRect(), Color());
        canvas.FrameRect(ClientRect(), clWindowFrame);
        canvas.TextOut(3, 2, Caption(), clInfoText);
    }
};

} // namespace

TApplication::TApplication() : TComponent(nullptr) {}

// A hint window that exists but is hidden counts as none; the object is kept for the next hint.
TCustomForm* TApplication::HintWindow() const {
    return hintWindow_ && hintWindow_->Visible() ? hintWindow_.get() : nullptr;
}

// Clearing the control also disarms a hint that is still waiting for its time, not just one on the
// screen.
void TApplication::CancelHint() {
    hintControl_ = nullptr;
    if (hintWindow_ && hintWindow_->Visible()) hintWindow_->Hide();
}

// Called on each pump and works as a small state machine: no hintControl_ means nothing to do, a
// control without a visible window waits for hintDue_, and a visible window waits for hintHideAt_.
void TApplication::UpdateHintWindow() {
    if (!hintControl_) return;
    uint32_t now = GetTickCount();
    if (!HintWindow()) {
        // The signed difference stays right when the 32-bit tick count wraps: with hintDue_ =
        // 0xFFFFFFF0 and now = 5 it is 21, so the hint is due.
        if (static_cast<int32_t>(now - hintDue_) < 0) return;
        // Looked up again at show time, since the hint may have changed during the wait. An empty
        // text leaves the control armed, and the next pump tries again.
        std::string text = HintOf(hintControl_);
        if (text.empty()) return;
        if (!hintWindow_) hintWindow_ = std::make_unique<THintWindow>();
        static_cast<THintWindow*>(hintWindow_.get())
            ->ActivateHint(TPoint{cursorPos_.X, cursorPos_.Y + 20}, text);
        hintHideAt_ = now + HintHidePause;
    } else if (static_cast<int32_t>(now - hintHideAt_) >= 0) {
        hintWindow_->Hide();
        // Forgetting the control keeps the hint from coming straight back; SetMouseControl arms it
        // again when the mouse enters another control.
        hintControl_ = nullptr;
    }
}

// The order matters: the hint window and the owned forms go first, because UnregisterForm still
// uses backend_ and the form lists. The globals change last, so Application() keeps answering
// while components are being destroyed.
TApplication::~TApplication() {
    BeginDestroy();
    hintControl_ = nullptr;
    hintWindow_.reset();
    DestroyComponents();
    queue_.clear();
    backend_.reset();
    g_applicationGone = true;
    g_application = nullptr;
}

std::string TApplication::ExeName() const {
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure gives an empty name.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

void TApplication::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    if (OnHint) OnHint(this);
}

// Creates the default backend on first need and gives its size to the screen object. Code that
// must not bring a backend to life tests backend_ directly, as UnregisterForm does.
TUiBackend& TApplication::Backend() {
    if (!backend_) {
        backend_ = CreateDefaultBackend();
        TSize s = backend_->ScreenSize();
        Screen()->SetSize(s.cx, s.cy);
    }
    return *backend_;
}

void TApplication::SetBackend(std::unique_ptr<TUiBackend> backend) {
    // Windows of the old backend go away; forms that are showing get new ones.
    std::unique_ptr<TUiBackend> old = std::move(backend_);
    if (old) {
        for (TCustomForm* f : forms_) old->DestroyWindow(*f);
    }
    // backend may be null; the first visible form below then makes Backend() create the default
    // one.
    backend_ = std::move(backend);
    if (backend_) {
        // A display's screen is the screen; a headless backend follows the
        // screen object instead.
        TSize s = backend_->ScreenSize();
        Screen()->SetSize(s.cx, s.cy);
    }
    // Cleared for every form, hidden ones too, since the old windows are gone; the next loop sets
    // it again just for the forms that are showing.
    for (TCustomForm* f : forms_) f->windowCreated_ = false;
    for (TCustomForm* f : forms_) {
        if (f->Visible()) {
            Backend().CreateWindow(*f);
            f->windowCreated_ = true;
            Backend().ShowWindow(*f, true);
        }
    }
}

// --- the queue ---

bool TApplication::PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Checked here so the caller learns of a dead window at once; Dispatch looks the handle up
    // again because the window may go away before its turn.
    if (!FindControl(window)) return false;
    QueueItem item;
    item.kind = QueueItem::Kind::Post;
    item.window = window;
    item.message.Msg = msg;
    item.message.WParam = wParam;
    item.message.LParam = lParam;
    queue_.push_back(item);
    return true;
}

void TApplication::QueueInput(TCustomForm* form, const TInputEvent& event) {
    if (!form) return;
    QueueItem item;
    item.kind = QueueItem::Kind::Input;
    // The handle is stored instead of the pointer, so a form destroyed before dispatch is noticed
    // rather than used.
    item.window = form->Handle();
    item.input = event;
    queue_.push_back(item);
}

// Runs hook once, in the count-th pump from now. A count of 0 is treated as 1: after 7 pumps both
// give 8, the next pump.
void TApplication::AtPump(uint64_t count, std::function<void()> hook) {
    pumpHooks_.push_back(PumpHook{pumps_ + std::max<uint64_t>(count, 1), std::move(hook)});
}

void TApplication::Pump() {
    // Counted before the hooks are compared, so a hook added by another hook is due in a later
    // pump at the earliest.
    ++pumps_;
    // Hooks may add hooks or pump again: take the due ones out first.
    std::vector<PumpHook> due;
    for (auto it = pumpHooks_.begin(); it != pumpHooks_.end();) {
        if (it->at <= pumps_) {
            due.push_back(std::move(*it));
            it = pumpHooks_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& h : due) {
        // Caught one by one, so a failing hook does not keep the others, the backend or the timers
        // from running.
        try {
            h.fn();
        } catch (...) {
            HandleException(this);
        }
    }
    Backend().Poll();
    GenerateTimerTicks();
    UpdateHintWindow();
}

// Bounded, so a handler that keeps posting messages cannot hold the caller forever; what is left
// stays queued for the next call. Painting comes after the drain, so many invalidations of a form
// cost one paint.
void TApplication::ProcessMessages() {
    Pump();
    for (size_t n = 0; n < MaxMessagesPerDrain && !queue_.empty(); ++n) DispatchOne();
    PaintPending();
}

// Handles at most one message, waiting for it if the queue is empty.
void TApplication::HandleMessage() {
    Pump();
    if (queue_.empty()) {
        // Painted before the wait, or the changes would stay off the screen until something else
        // happened.
        PaintPending();
        Idle();
        // Collects what arrived or fell due during the wait, so it can be dispatched in this same
        // call.
        Backend().Poll();
        GenerateTimerTicks();
    }
    if (!queue_.empty()) DispatchOne();
    PaintPending();
}

void TApplication::Idle() { Backend().Idle(ModalForm(), NextTimerTimeout()); }

// Milliseconds until the next timer is due, or UINT32_MAX when no timer is waiting. A timer whose
// tick is already queued is left out.
uint32_t TApplication::NextTimerTimeout() const {
    uint32_t now = GetTickCount();
    uint32_t best = UINT32_MAX;
    for (const TTimer* t : timers_) {
        if (!t->Enabled() || t->Interval() == 0 || t->TickPending()) continue;
        // Signed, so an overdue timer gives a negative number instead of a huge wait: due 1000 at
        // now 1016 is -16 and becomes 0, while at now 940 it is 60.
        int32_t left = static_cast<int32_t>(t->DueTime() - now);
        best = std::min<uint32_t>(best, left < 0 ? 0u : static_cast<uint32_t>(left));
    }
    return best;
}

bool TApplication::DispatchOne() {
    if (queue_.empty()) return false;
    QueueItem item = std::move(queue_.front());
    // Taken off the queue before dispatch, because the handler may run a loop of its own (a modal
    // form) that must not meet this item again.
    queue_.pop_front();
    Dispatch(item);
    return true;
}

void TApplication::Dispatch(QueueItem& item) {
    try {
        switch (item.kind) {
        case QueueItem::Kind::Post: {
            TWinControl* target = FindControl(item.window);
            if (!target) return; // the window was destroyed after the post
            target->WndProc(item.message);
            break;
        }
        case QueueItem::Kind::Input: {
            auto* form = dynamic_cast<TCustomForm*>(FindControl(item.window));
            if (!form) {
                // The window went away (a modal form closed by the key
                // going down): the keyboard and the buttons still change.
                KeepInputState(item.input);
                return;
            }
            DispatchInput(form, item.input);
            break;
        }
        case QueueItem::Kind::Timer: {
            // Looked up by id, because the timer may have been unregistered while its tick was
            // queued.
            auto it = std::find_if(timers_.begin(), timers_.end(),
                                   [&](TTimer* t) { return t->Id() == item.timerId; });
            if (it == timers_.end()) return;
            TTimer* timer = *it;
            // Cleared before Fire, so a loop run inside the handler can queue this timer's next
            // tick.
            timer->SetTickPending(false);
            timer->Fire();
            break;
        }
        }
    } catch (...) {
        HandleException(this);
    }
}

// --- timers ---

void TApplication::RegisterTimer(TTimer* timer) { timers_.push_back(timer); }

void TApplication::UnregisterTimer(TTimer* timer) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

// Nothing to update: no due times are cached, as NextTimerTimeout and GenerateTimerTicks read them
// from the timers each time.
void TApplication::TimerChanged(TTimer*) {}

// A timer has at most one tick in the queue, so a slow handler does not leave a pile of ticks
// behind it. A timer exactly at its due time counts as due.
void TApplication::GenerateTimerTicks() {
    uint32_t now = GetTickCount();
    for (TTimer* t : timers_) {
        if (!t->Enabled() || t->Interval() == 0 || t->TickPending()) continue;
        if (static_cast<int32_t>(now - t->DueTime()) < 0) continue;
        QueueItem item;
        item.kind = QueueItem::Kind::Timer;
        item.timerId = t->Id();
        queue_.push_back(item);
        t->SetTickPending(true);
        t->Restart();
    }
}

// --- forms and painting ---

void TApplication::RegisterForm(TCustomForm* form) { forms_.push_back(form); }

// Takes the form out of every list that holds it by pointer. The remembered press is dropped too,
// or a new form at the same address could complete a double click begun on this one.
void TApplication::UnregisterForm(TCustomForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    dirtyForms_.erase(std::remove(dirtyForms_.begin(), dirtyForms_.end(), form), dirtyForms_.end());
    modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), form), modalStack_.end());
    if (lastPress_.form == form) lastPress_.valid = false;
    if (backend_) backend_->DestroyWindow(*form);
}

void TApplication::PopModal(TCustomForm* form) {
    auto it = std::find(modalStack_.rbegin(), modalStack_.rend(), form);
    // Removes the topmost entry of form. base() of a reverse iterator points one element further
    // on, hence the next(): in [A, B, A] popping A removes index 2 and leaves [A, B].
    if (it != modalStack_.rend()) modalStack_.erase(std::next(it).base());
}

void TApplication::InvalidateForm(TCustomForm* form) {
    if (std::find(dirtyForms_.begin(), dirtyForms_.end(), form) == dirtyForms_.end())
        dirtyForms_.push_back(form);
}

void TApplication::PaintPending() {
    // A loop started from within a paint handler gets here again and must not begin a second pass.
    if (painting_) return;
    painting_ = true;
    std::vector<TCustomForm*> dirty;
    // Swapped out first, so a form invalidated while painting waits for the next pass instead of
    // extending this one.
    dirty.swap(dirtyForms_);
    for (TCustomForm* f : dirty) {
        // Painting an earlier form may have destroyed this one; the pointer is only compared, not
        // followed, until it is found among the living.
        if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) continue;
        try {
            f->PaintWindow();
        } catch (...) {
            // HandleException may open a message box, and its loop could not paint while the flag
            // is set.
            painting_ = false;
            HandleException(this);
            painting_ = true;
        }
    }
    painting_ = false;
}

// Drops the pointers held to a control that is going away.
void TApplication::ControlDestroyed(TControl* control) {
    // Cleared directly: SetCaptureControl would send WM_CAPTURECHANGED to the control being
    // destroyed.
    if (capture_ == control) capture_ = nullptr;
    if (mouseControl_ == control) mouseControl_ = nullptr;
    if (hintControl_ == control) CancelHint();
    if (TCustomForm* form = GetParentForm(control)) {
        if (form != control) form->ControlLeaving(control);
    }
}

// --- input ---

void TApplication::SetCaptureControl(TControl* control) {
    if (capture_ == control) return;
    TControl* old = capture_;
    // Set before the old holder is told, so its WM_CAPTURECHANGED handler already sees the new
    // state.
    capture_ = control;
    if (old) old->Perform(WM_CAPTURECHANGED);
}

TShiftState TApplication::ShiftState() const {
    TShiftState s = buttons_;
    if (keys_[VK_SHIFT]) s |= ssShift;
    if (keys_[VK_CONTROL]) s |= ssCtrl;
    if (keys_[VK_MENU]) s |= ssAlt;
    return s;
}

// The mouse buttons are answered from buttons_, not from the key table. Codes outside 0 to 255
// count as not pressed.
bool TApplication::KeyDown(int virtualKey) const {
    if (virtualKey == VK_LBUTTON) return (buttons_ & ssLeft) != 0;
    if (virtualKey == VK_RBUTTON) return (buttons_ & ssRight) != 0;
    if (virtualKey == VK_MBUTTON) return (buttons_ & ssMiddle) != 0;
    if (virtualKey < 0 || virtualKey > 255) return false;
    return keys_[virtualKey];
}

void TApplication::SetKeyState(int vk, bool down) {
    if (vk >= 0 && vk < 256) keys_[vk] = down;
}

// Walks down from the form to the innermost control at p, given in the form's client coordinates.
// A point outside a control's client area ends the walk at that control.
TControl* TApplication::HitTest(TCustomForm* form, TPoint p) const {
    TControl* c = form;
    for (int depth = 0; depth < 4096; ++depth) {
        auto* w = dynamic_cast<TWinControl*>(c);
        if (!w || !PtInRect(w->ClientRect(), p)) break;
        TControl* child = w->ControlAtPos(p, true);
        if (!child) break;
        TPoint off = child->ClientOffset();
        // Moves p into the child's client coordinates: (50, 40) in a child at (10, 20) with an
        // offset of (2, 2) becomes (38, 18).
        p = TPoint{p.X - child->Left() - off.X, p.Y - child->Top() - off.Y};
        c = child;
    }
    return c;
}

void TApplication::SetMouseControl(TControl* control) {
    if (control == mouseControl_) return;
    TControl* old = mouseControl_;
    // Updated before the messages go out, so their handlers already see the new control. The leave
    // is sent before the enter.
    mouseControl_ = control;
    if (old) old->Perform(CM_MOUSELEAVE);
    if (control) control->Perform(CM_MOUSEENTER);
    SetHint(HintOf(control));
    UpdateCursor();
    // Ends the previous control's hint before the new one is armed; called later, it would disarm
    // the new one.
    CancelHint();
    if (control && control->ShowHint() && !HintOf(control).empty()) {
        hintControl_ = control;
        hintDue_ = GetTickCount() + HintPause;
    }
}

void TApplication::UpdateCursor() { Backend().SetCursorShape(Screen()->EffectiveCursor(mouseControl_)); }

// Keeps the key, button and capture state in step for an event whose window is gone. Without it a
// key released after its form closed would stay down in keys_.
void TApplication::KeepInputState(const TInputEvent& event) {
    using K = TInputEvent::Kind;
    switch (event.kind) {
    case K::KeyDown:
        SetKeyState(event.key, true);
        suppressChar_ = false;
        break;
    case K::KeyUp:
        SetKeyState(event.key, false);
        suppressChar_ = false;
        break;
    case K::Char: suppressChar_ = false; break;
    case K::MouseDown: buttons_ |= ButtonBit(event.button); break;
    case K::MouseUp:
        buttons_ &= ~ButtonBit(event.button);
        // Capture ends with the last button: with left and right held, releasing left leaves
        // ssRight set and the capture stays.
        if (buttons_ == 0 && capture_) SetCaptureControl(nullptr);
        break;
    default: break;
    }
}

void TApplication::DispatchInput(TCustomForm* form, const TInputEvent& event) {
    using K = TInputEvent::Kind;
    switch (event.kind) {
    case K::MouseDown:
    case K::MouseUp:
    case K::MouseMove:
    case K::MouseWheel: DispatchMouse(form, event); break;
    case K::KeyDown:
    case K::KeyUp:
    case K::Char: DispatchKey(form, event); break;
    case K::CloseRequest:
        if (form->Enabled()) form->CloseRequest();
        break;
    case K::Resized: form->SetBounds(form->Left(), form->Top(), event.size.cx, event.size.cy); break;
    case K::Exposed: form->InvalidateArea(TRect{0, 0, form->ClientWidth(), form->ClientHeight()}); break;
    case K::Activated:
        // While a modal form runs only it may become active.
        if (form->Visible() && form->Enabled() && !form->Popup && (!ModalForm() || ModalForm() == form))
            form->Activate();
        break;
    }
}

void TApplication::DispatchMouse(TCustomForm* form, const TInputEvent& event) {
    using K = TInputEvent::Kind;
    if (form == hintWindow_.get()) return; // the hint window takes no input
    // The event's point is relative to the form; adding the form's position gives the screen
    // position that hints, double clicks and ScreenToClient work from.
    cursorPos_ = TPoint{form->Left() + event.point.X, form->Top() + event.point.Y};
    if (event.kind == K::MouseDown || event.kind == K::MouseWheel) CancelHint();
    // The classic rule: a press includes the button going down, a release
    // no longer has the button coming up.
    TShiftState bit = ButtonBit(event.button);
    if (event.kind == K::MouseDown) buttons_ |= bit;
    if (event.kind == K::MouseUp) buttons_ &= ~bit;
    // The buttons come from the state kept here, and just the keyboard modifiers from the event.
    TShiftState shift = buttons_ | (event.modifiers & (ssShift | ssCtrl | ssAlt));

    if (event.kind == K::MouseDown) {
        // A press outside an open popup closes it first.
        std::vector<TCustomForm*> popups;
        // Collected first, because closing a popup may change forms_ during the walk. For the same
        // reason each one is looked up again before it is closed.
        for (TCustomForm* f : forms_) {
            if (f->Popup && f->Visible() && f != form) popups.push_back(f);
        }
        for (TCustomForm* p : popups) {
            if (std::find(forms_.begin(), forms_.end(), p) != forms_.end() && p->Visible()) p->ClosePopup();
        }
    }
    TControl* hit = form->Visible() ? HitTest(form, event.point) : nullptr;
    if (event.kind == K::MouseMove) SetMouseControl(hit);
    // A control holding the capture gets the mouse wherever it is, so p below may lie outside its
    // client area.
    TControl* target = capture_ ? capture_ : hit;
    // Used on the early exits as well, so a disabled or blocked target cannot keep the capture
    // after the last button is up.
    auto releaseIfDone = [&] {
        if (event.kind == K::MouseUp && buttons_ == 0 && capture_) SetCaptureControl(nullptr);
    };
    if (!target || !target->EnabledChain() || (!capture_ && !form->Visible())) {
        releaseIfDone();
        return;
    }
    // While a modal form runs, the other forms get no mouse input, except for a captured control
    // and for popups, which may belong to the modal form.
    if (ModalForm() && GetParentForm(target) != ModalForm() && !capture_ && !form->Popup) {
        releaseIfDone();
        return;
    }
    TPoint p = target->ScreenToClient(cursorPos_);
    LPARAM lp = PointToLParam(p.X, p.Y);

    switch (event.kind) {
    case K::MouseDown: {
        uint32_t now = GetTickCount();
        // Both presses must agree in button and form and lie close in time and place. After a
        // press at (100, 100) at tick 1000, one at (102, 99) at tick 1400 is a double click; x =
        // 103 or tick 1501 is not. The int64_t keeps the subtraction from overflowing.
        bool dbl = lastPress_.valid && lastPress_.button == event.button && lastPress_.form == form &&
                   now - lastPress_.time <= GetDoubleClickTime() &&
                   std::abs(int64_t{cursorPos_.X} - lastPress_.screen.X) <= DoubleClickSlop &&
                   std::abs(int64_t{cursorPos_.Y} - lastPress_.screen.Y) <= DoubleClickSlop &&
                   (target->ControlStyle() & csDoubleClicks);
        if (dbl) {
            lastPress_.valid = false; // a third press starts over
        } else {
            lastPress_ = LastPress{true, event.button, cursorPos_, now, form};
        }
        target->Perform(DownMessage(event.button, dbl), ShiftToKeys(shift), lp);
        break;
    }
    case K::MouseUp:
        target->Perform(UpMessage(event.button), ShiftToKeys(shift), lp);
        // After the message, so the control still holds the capture while it handles the release.
        releaseIfDone();
        break;
    case K::MouseMove: target->Perform(WM_MOUSEMOVE, ShiftToKeys(shift), lp); break;
    case K::MouseWheel: {
        // The wheel goes to the focused control and up its parents until
        // one handles it.
        TControl* c = form->ActiveControl() ? static_cast<TControl*>(form->ActiveControl()) : form;
        // The delta travels in a 16-bit half of wParam, so larger values are cut to the limit
        // rather than wrapping to the other direction.
        int32_t delta = std::clamp<int32_t>(event.wheelDelta, INT16_MIN, INT16_MAX);
        WPARAM wp = MakeWParam(static_cast<int32_t>(ShiftToKeys(shift)), delta);
        // Unlike the other mouse messages, the wheel carries screen coordinates, so the point
        // stays valid as it passes from parent to parent.
        LPARAM screen = PointToLParam(cursorPos_.X, cursorPos_.Y);
        for (; c; c = c->Parent()) {
            if (!c->EnabledChain()) continue;
            if (c->Perform(WM_MOUSEWHEEL, wp, screen) != 0) break;
        }
        break;
    }
    default: break;
    }
}

void TApplication::DispatchKey(TCustomForm* form, const TInputEvent& event) {
    using K = TInputEvent::Kind;
    if (event.kind == K::KeyDown) {
        // Recorded before the checks below, so keys pressed or released over a disabled or blocked
        // form do not leave the table wrong.
        SetKeyState(event.key, true);
        suppressChar_ = false;
        CancelHint();
    }
    if (event.kind == K::KeyUp) {
        SetKeyState(event.key, false);
        suppressChar_ = false;
    }
    if (!form->Visible() || !form->Enabled()) return;
    if (ModalForm() && form != ModalForm()) return;
    TShiftState shift = ShiftState() | (event.modifiers & (ssShift | ssCtrl | ssAlt));
    TWinControl* target = form->ActiveControl() ? form->ActiveControl() : form;

    switch (event.kind) {
    case K::KeyDown: {
        // Names the answer by which a control claims a key that dialogs use themselves. Zero means
        // an ordinary key, which is never offered to DialogKey.
        uint32_t mask = 0;
        switch (event.key) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN:
        case VK_ESCAPE: mask = DLGC_WANTALLKEYS; break;
        default: break;
        }
        // The form gets the key when the control does not claim it: Tab goes to DialogKey unless
        // the control answers DLGC_WANTTAB. If DialogKey declines, the key goes on to the control
        // as usual.
        if (mask != 0 && (static_cast<uint32_t>(target->Perform(WM_GETDLGCODE)) & mask) == 0 &&
            form->DialogKey(event.key, shift)) {
            // The character belonging to this key press must not reach whichever control has the
            // focus by then.
            suppressChar_ = true;
            return;
        }
        // A copy, because the event is const and the form's preview can set the key to 0 to
        // swallow it.
        uint16_t key = event.key;
        if (form != target && form->KeyPreview) {
            form->KeyDown(key, shift);
            if (key == 0) return;
        }
        target->Perform(WM_KEYDOWN, key, static_cast<LPARAM>(shift));
        break;
    }
    case K::KeyUp: {
        uint16_t key = event.key;
        if (form != target && form->KeyPreview) {
            form->KeyUp(key, shift);
            if (key == 0) return;
        }
        target->Perform(WM_KEYUP, key, static_cast<LPARAM>(shift));
        break;
    }
    case K::Char: {
        // Swallows a single character; a new key down or key up also clears the flag, so a key
        // that makes no character cannot eat a later one.
        if (suppressChar_) {
            suppressChar_ = false;
            return;
        }
        char16_t ch = event.ch;
        if (form != target && form->KeyPreview) {
            form->KeyPress(ch);
            if (ch == 0) return;
        }
        // With Alt held, or when the control does not ask for characters, the form may take the
        // character first. If it declines, the control still gets WM_CHAR.
        if (((shift & ssAlt) ||
             (static_cast<uint32_t>(target->Perform(WM_GETDLGCODE)) & DLGC_WANTCHARS) == 0) &&
            form->DialogChar(ch))
            return;
        target->Perform(WM_CHAR, ch);
        break;
    }
    default: break;
    }
}

// --- errors and message boxes ---

void TApplication::HandleException(TObject* sender) {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (OnException)
            OnException(sender, e);
        else
            ShowException(e);
    } catch (...) {
        Exception e("An unknown exception occurred");
        if (OnException)
            OnException(sender, e);
        else
            ShowException(e);
    }
}

void TApplication::ShowException(const std::exception& e) {
    std::string text = e.what();
    // The classic rule: a period only after a character that sorts above
    // it (a letter, a digit, "?"), so "!", "(x)" or a trailing blank stay.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    MessageBox(text, Title.empty() ? "Error" : Title, MB_OK | MB_ICONERROR);
}

// Blocks until the box is closed. A result other than mrOk is reported as IDCANCEL.
int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    Backend().MessageBoxShown(text);
    TMessageForm box(nullptr, text, caption, flags);
    TModalResult r = box.ShowModal();
    return r == mrOk ? IDOK : IDCANCEL;
}

// --- free functions ---

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TApplication* app = Application();
    return app && app->PostMessage(window, msg, wParam, lParam);
}

// Runs the handler at once, past the queue and outside Dispatch, so its exceptions reach the
// caller. An unknown window answers 0, which a handler may answer too.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* c = FindControl(window);
    return c ? c->Perform(msg, wParam, lParam) : 0;
}

uint32_t GetDoubleClickTime() { return 500; }
int WheelScrollLines() { return g_wheelLines; }
void SetWheelScrollLines(int lines) { g_wheelLines = std::clamp(lines, 0, 100); }

TPoint GetCursorPos() {
    TApplication* app = Application();
    return app ? app->CursorPos() : TPoint{};
}

int16_t GetKeyState(int virtualKey) {
    TApplication* app = Application();
    // -32768 sets just the top bit of the 16-bit result, so callers can test for a negative value.
    // The low toggle bit is not reported.
    return app && app->KeyDown(virtualKey) ? static_cast<int16_t>(-32768) : 0;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return Screen()->Width();
    case SM_CYSCREEN: return Screen()->Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    // The full width of the box, twice the DoubleClickSlop that DispatchMouse allows each way;
    // change them together.
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

} // namespace orvane
