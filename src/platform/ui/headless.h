// The headless backend: windows without a display.
//
// It is the default when no display can be opened, and the backend of the
// UI tests. Windows exist as records (title, bounds, shown or not) over the
// forms' backing stores. Test hooks inject input at controls or points,
// answer modal windows by kind, run code at the n-th message pump and keep
// the texts of message boxes.
//
// A modal run that has nothing left to do takes its scripted answer, or else
// the form's default answer (a message box OK after writing its text to
// standard error, the print dialog OK with the current printer, any other
// form Cancel), so a headless run never waits for a user.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/backend.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_canvas.h"

namespace orvane {

class THeadlessBackend : public TUiBackend {
public:
    const char* Name() const override { return "headless"; }
    void CreateWindow(TCustomForm& form) override;
    void DestroyWindow(TCustomForm& form) override;
    void ShowWindow(TCustomForm& form, bool show) override;
    void SetWindowTitle(TCustomForm& form, const std::string& utf8) override;
    void SetWindowBounds(TCustomForm& form, const TRect& screenRect) override;
    void ActivateWindow(TCustomForm& form) override;
    void PresentWindow(TCustomForm& form, const TRect& area) override;
    void SetCursorShape(TCursor id) override { cursor_ = id; }
    // The screen object's size (1024 x 768 unless a test sets another).
    TSize ScreenSize() const override;
    void Poll() override {}
    void Idle(TCustomForm* modalForm, uint32_t timeoutMs) override;
    void ModalStarted(TCustomForm& form) override;
    void ModalEnded(TCustomForm& form) override;
    void MessageBoxShown(const std::string& text) override { MessageBoxTexts.push_back(text); }

    // --- test hooks ---

    // The answer of the next modal run of a form of that kind (its class
    // name, "TMessageForm" for message boxes, "TPrintDialogForm" for the
    // print dialog). The handler runs once the run is idle; it may change
    // the form and answers the modal result (mrNone: keep running, the
    // default answer follows when the run is idle again). Each script
    // answers one run.
    using ModalScript = std::function<TModalResult(TCustomForm& form)>;
    void ScriptModal(const std::string& kind, ModalScript handler);
    template <class FormClass> void ScriptModalOf(ModalScript handler) {
        scripts_.push_back(
            {[](TCustomForm& f) { return dynamic_cast<FormClass*>(&f) != nullptr; }, std::move(handler)});
    }
    void ScriptModalAnswer(const std::string& kind, TModalResult answer) {
        ScriptModal(kind, [answer](TCustomForm&) { return answer; });
    }
    size_t PendingScripts() const { return scripts_.size(); }

    // Input at a control, in its client coordinates; queued, handled by the
    // next message pump. modifiers: ssShift, ssCtrl, ssAlt.
    void MouseDown(TControl& control, TMouseButton button, TPoint p, TShiftState modifiers = 0);
    void MouseUp(TControl& control, TMouseButton button, TPoint p, TShiftState modifiers = 0);
    void MouseMove(TControl& control, TPoint p, TShiftState modifiers = 0);
    void Click(TControl& control, TPoint p = TPoint{2, 2}, TMouseButton button = mbLeft);
    void Wheel(TControl& control, TPoint p, int32_t delta, TShiftState modifiers = 0);
    // Input at a point of a form's client area.
    void MouseAt(TCustomForm& form, TInputEvent::Kind kind, TMouseButton button, TPoint p,
                 TShiftState modifiers = 0);
    // A key pressed and released on the active form: key down, the
    // character (when ch is not 0), key up.
    void Key(uint16_t vk, TShiftState modifiers = 0, char16_t ch = 0);
    void KeyDown(uint16_t vk, TShiftState modifiers = 0);
    void KeyUp(uint16_t vk, TShiftState modifiers = 0);
    void Char(char16_t ch);
    // Types text as characters.
    void Type(const std::u16string& text);
    // The close box of a form's window.
    void CloseBox(TCustomForm& form);

    // A picture of the form as it would be painted now, whole.
    TBackingStore Snapshot(TCustomForm& form);
    // The same as a 32-bit bitmap.
    std::unique_ptr<TBitmap> SnapshotBitmap(TCustomForm& form);
    // Runs hook at the n-th message pump from now (1: the next one). A modal
    // run takes no default answer while a hook is waiting.
    void AtPump(uint64_t n, std::function<void()> hook);
    // With the virtual clock on, an idle pump outside modal runs moves the
    // clock to the next timer tick (so a message loop waiting for a timer
    // gets it at once); on by default.
    bool AdvanceClockWhenIdle = true;

    // Texts of every message box shown, oldest first.
    std::vector<std::string> MessageBoxTexts;
    // The pointer shape last set.
    TCursor CursorShape() const { return cursor_; }
    // Titles of the windows that exist, and whether a form's window is shown.
    bool WindowShown(const TCustomForm& form) const;
    std::string WindowTitle(const TCustomForm& form) const;
    uint32_t PresentCount() const { return presents_; }

    // Forgets scripts, recorded texts and windows' statistics.
    void Reset();

private:
    struct Script {
        std::function<bool(TCustomForm&)> matches;
        ModalScript handler;
    };
    struct Window {
        const TCustomForm* form = nullptr;
        bool shown = false;
        std::string title;
        TRect bounds;
    };
    Window* Find(const TCustomForm& form);
    const Window* Find(const TCustomForm& form) const;
    TCustomForm* KeyTarget() const;

    std::vector<Script> scripts_;
    std::vector<Window> windows_;
    // Modal runs that already had their script, so that an idle run does not
    // take a second one.
    std::vector<const TCustomForm*> answered_;
    TCursor cursor_ = crArrow;
    uint32_t presents_ = 0;
};

// The headless backend in use; installs one when the application has
// another backend or none yet.
THeadlessBackend& Headless();

} // namespace orvane
