/*
 * Keeps a record for each window in place of a real display and turns test calls into queued
 * input. The mouse, key and close-box hooks build a TInputEvent and hand it to
 * Application()->QueueInput, so nothing is handled until the next message pump. Idle is where a
 * modal run gets its answer: first from a matching script in scripts_, otherwise from the form's
 * default. answered_ remembers which running modal forms have already had their turn at the
 * scripts; ModalStarted, ModalEnded and DestroyWindow clear that mark.
 */
#include "platform/ui/headless.h"

#include <algorithm>

#include "platform/base/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"

namespace orvane {

namespace {

// A key event for the form that has the keyboard (none: dropped).
void QueueKey(TCustomForm* form, TInputEvent::Kind kind, uint16_t vk, TShiftState modifiers) {
    if (!form) return;
    TInputEvent e;
    e.kind = kind;
    e.key = vk;
    e.modifiers = modifiers;
    Application()->QueueInput(form, e);
}

} // namespace

THeadlessBackend::Window* THeadlessBackend::Find(const TCustomForm& form) {
    for (auto& w : windows_) {
        if (w.form == &form) return &w;
    }
    return nullptr;
}

const THeadlessBackend::Window* THeadlessBackend::Find(const TCustomForm& form) const {
    for (const auto& w : windows_) {
        if (w.form == &form) return &w;
    }
    return nullptr;
}

void THeadlessBackend::CreateWindow(TCustomForm& form) {
    // A repeated call leaves the existing record alone, including its title and shown flag.
    if (!Find(form)) windows_.push_back(Window{&form, false, form.Caption(), form.BoundsRect()});
}

void THeadlessBackend::DestroyWindow(TCustomForm& form) {
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.form == &form; }),
        windows_.end());
    // The marks are plain addresses, so a form created later at the same address would otherwise
    // count as already answered.
    answered_.erase(std::remove(answered_.begin(), answered_.end(), &form), answered_.end());
}

void THeadlessBackend::ShowWindow(TCustomForm& form, bool show) {
    // A form without a record is ignored here, as in the title and bounds setters below.
    if (Window* w = Find(form)) w->shown = show;
}

void THeadlessBackend::SetWindowTitle(TCustomForm& form, const std::string& utf8) {
    if (Window* w = Find(form)) w->title = utf8;
}

void THeadlessBackend::SetWindowBounds(TCustomForm& form, const TRect& screenRect) {
    if (Window* w = Find(form)) w->bounds = screenRect;
}

// There is no window system to tell; KeyTarget asks the application and the screen where keys go.
void THeadlessBackend::ActivateWindow(TCustomForm&) {}

TSize THeadlessBackend::ScreenSize() const { return TSize{Screen()->Width(), Screen()->Height()}; }

void THeadlessBackend::PresentWindow(TCustomForm&, const TRect&) { ++presents_; }

void THeadlessBackend::ModalStarted(TCustomForm& form) {
    // Clearing the mark lets a form that runs modally a second time take another script.
    answered_.erase(std::remove(answered_.begin(), answered_.end(), &form), answered_.end());
}

void THeadlessBackend::ModalEnded(TCustomForm& form) {
    answered_.erase(std::remove(answered_.begin(), answered_.end(), &form), answered_.end());
}

void THeadlessBackend::Idle(TCustomForm* modalForm, uint32_t timeoutMs) {
    if (!modalForm) {
        if (VirtualClockOn()) {
            // UINT32_MAX is no real waiting time, so the clock stays put for it. With the virtual
            // clock on, this path never sleeps.
            if (AdvanceClockWhenIdle && timeoutMs != UINT32_MAX) AdvanceVirtualClock(timeoutMs);
        } else if (timeoutMs > 0) {
            // A message loop outside modal runs would spin: wait a little,
            // never past the next timer.
            Sleep(std::min<uint32_t>(timeoutMs, 10));
        }
        return;
    }
    if (std::find(answered_.begin(), answered_.end(), modalForm) == answered_.end()) {
        // The mark is set before the handler runs, so an idle call for the same form from inside
        // the handler cannot take a second script. It is set even when no script matches, so a
        // script added later in this run waits for another run.
        answered_.push_back(modalForm);
        for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
            // The oldest matching script wins; those for other kinds of form stay queued in their
            // order.
            if (!it->matches(*modalForm)) continue;
            // The handler is moved out and its entry erased before the call, because the handler
            // may add scripts or call Reset, either of which would invalidate the iterator.
            ModalScript handler = std::move(it->handler);
            scripts_.erase(it);
            TModalResult r = handler(*modalForm);
            // With mrNone the run goes on. The next idle call finds the form marked and goes
            // straight to the hook check and the default answer.
            if (r != mrNone) modalForm->SetModalResult(r);
            return;
        }
    }
    // A hook still waiting for its pump keeps the run going until it ran.
    if (Application()->PumpHooksPending()) return;
    // Nothing (more) scripted: the form's own default answer.
    if (modalForm->ModalResult() == mrNone) modalForm->SetModalResult(modalForm->HeadlessDefaultAnswer());
}

void THeadlessBackend::ScriptModal(const std::string& kind, ModalScript handler) {
    // The kind is captured by value because the script outlives this call.
    scripts_.push_back({[kind](TCustomForm& f) { return f.ModalKind() == kind; }, std::move(handler)});
}

TCustomForm* THeadlessBackend::KeyTarget() const {
    TApplication* app = Application();
    // A modal form comes before the active form, so keys sent during a modal run reach the form
    // that is waiting for an answer.
    if (app->ModalForm()) return app->ModalForm();
    if (TCustomForm* f = Screen()->ActiveForm()) return f;
    return nullptr;
}

namespace {

void QueueMouse(TControl& control, TInputEvent::Kind kind, TMouseButton button, TPoint p, TShiftState mods,
                int32_t wheel = 0) {
    TCustomForm* form = GetParentForm(&control);
    if (!form) throw EInvalidOperation("The control is not on a form");
    // Events carry form coordinates: for a control whose origin is (40, 60), the point (2, 2) is
    // queued as (42, 62).
    TPoint o = control.WindowOrigin();
    TInputEvent e;
    e.kind = kind;
    e.button = button;
    e.point = TPoint{o.X + p.X, o.Y + p.Y};
    e.modifiers = mods;
    e.wheelDelta = wheel;
    Application()->QueueInput(form, e);
}

} // namespace

void THeadlessBackend::MouseDown(TControl& control, TMouseButton button, TPoint p, TShiftState modifiers) {
    QueueMouse(control, TInputEvent::Kind::MouseDown, button, p, modifiers);
}

void THeadlessBackend::MouseUp(TControl& control, TMouseButton button, TPoint p, TShiftState modifiers) {
    QueueMouse(control, TInputEvent::Kind::MouseUp, button, p, modifiers);
}

void THeadlessBackend::MouseMove(TControl& control, TPoint p, TShiftState modifiers) {
    QueueMouse(control, TInputEvent::Kind::MouseMove, mbLeft, p, modifiers);
}

void THeadlessBackend::Click(TControl& control, TPoint p, TMouseButton button) {
    // The move comes first so that the pointer is already over the control when the button goes
    // down.
    MouseMove(control, p);
    MouseDown(control, button, p);
    MouseUp(control, button, p);
}

void THeadlessBackend::Wheel(TControl& control, TPoint p, int32_t delta, TShiftState modifiers) {
    QueueMouse(control, TInputEvent::Kind::MouseWheel, mbLeft, p, modifiers, delta);
}

void THeadlessBackend::MouseAt(TCustomForm& form, TInputEvent::Kind kind, TMouseButton button, TPoint p,
                               TShiftState modifiers) {
    TInputEvent e;
    e.kind = kind;
    e.button = button;
    // The point is already in the form's client area, so no control origin is added.
    e.point = p;
    e.modifiers = modifiers;
    Application()->QueueInput(&form, e);
}

void THeadlessBackend::KeyDown(uint16_t vk, TShiftState modifiers) {
    QueueKey(KeyTarget(), TInputEvent::Kind::KeyDown, vk, modifiers);
}

void THeadlessBackend::KeyUp(uint16_t vk, TShiftState modifiers) {
    QueueKey(KeyTarget(), TInputEvent::Kind::KeyUp, vk, modifiers);
}

void THeadlessBackend::Char(char16_t ch) {
    TCustomForm* f = KeyTarget();
    if (!f) return;
    TInputEvent e;
    e.kind = TInputEvent::Kind::Char;
    e.ch = ch;
    Application()->QueueInput(f, e);
}

void THeadlessBackend::Key(uint16_t vk, TShiftState modifiers, char16_t ch) {
    // Modifier keys go down first, as on a keyboard, so that GetKeyState
    // sees them while the key is handled.
    if (modifiers & ssShift) KeyDown(VK_SHIFT);
    if (modifiers & ssCtrl) KeyDown(VK_CONTROL);
    if (modifiers & ssAlt) KeyDown(VK_MENU);
    // The whole sequence is queued before a pump handles any of it, so a key down that closes the
    // form does not redirect the key up to another one.
    KeyDown(vk, modifiers);
    if (ch != 0) Char(ch);
    KeyUp(vk, modifiers);
    // The modifiers are released after the key, in the reverse of the order they were pressed.
    if (modifiers & ssAlt) KeyUp(VK_MENU);
    if (modifiers & ssCtrl) KeyUp(VK_CONTROL);
    if (modifiers & ssShift) KeyUp(VK_SHIFT);
}

void THeadlessBackend::Type(const std::u16string& text) {
    for (char16_t c : text) Char(c);
}

void THeadlessBackend::CloseBox(TCustomForm& form) {
    TInputEvent e;
    e.kind = TInputEvent::Kind::CloseRequest;
    Application()->QueueInput(&form, e);
}

bool THeadlessBackend::WindowShown(const TCustomForm& form) const {
    const Window* w = Find(form);
    return w && w->shown;
}

std::string THeadlessBackend::WindowTitle(const TCustomForm& form) const {
    const Window* w = Find(form);
    return w ? w->title : std::string();
}

TBackingStore THeadlessBackend::Snapshot(TCustomForm& form) {
    TBackingStore store(form.ClientWidth(), form.ClientHeight());
    form.PaintTo(store, 0, 0);
    return store;
}

std::unique_ptr<TBitmap> THeadlessBackend::SnapshotBitmap(TCustomForm& form) {
    // A negative client size becomes 0 and an oversized one is cut to MaxBackingStoreSide.
    auto bitmap = std::make_unique<TBitmap>(std::clamp(form.ClientWidth(), 0, MaxBackingStoreSide),
                                            std::clamp(form.ClientHeight(), 0, MaxBackingStoreSide), pf32bit);
    form.PaintTo(*bitmap, 0, 0);
    return bitmap;
}

void THeadlessBackend::AtPump(uint64_t n, std::function<void()> hook) {
    Application()->AtPump(n, std::move(hook));
}

void THeadlessBackend::Reset() {
    // Window records, the cursor shape and AdvanceClockWhenIdle are kept, so open forms still have
    // their windows afterwards. Hooks given to AtPump are held by the application and are not
    // cleared here.
    scripts_.clear();
    answered_.clear();
    MessageBoxTexts.clear();
    presents_ = 0;
}

THeadlessBackend& Headless() {
    TApplication* app = Application();
    // An installed headless backend is reused, so its scripts and recorded texts survive repeated
    // calls.
    if (auto* h = dynamic_cast<THeadlessBackend*>(&app->Backend())) return *h;
    app->SetBackend(std::make_unique<THeadlessBackend>());
    return static_cast<THeadlessBackend&>(app->Backend());
}

} // namespace orvane
