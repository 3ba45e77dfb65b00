// The application object and the one message queue of the UI thread.
//
// Everything that happens to windows goes through one queue: messages posted
// to windows, input from the display, timer ticks (at most one pending per
// timer) and, when nothing else is waiting, paints. Dispatch catches what a
// handler throws and shows it in an error box, so one failing handler does
// not end a modal run or the program. Modal loops nest: a modal form may
// open a dialog whose own loop pumps the same queue.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/control.h"
#include "platform/ui/messages.h"

namespace orvane {

class TCustomForm;
class TTimer;
class TUiBackend;

// One input event as a backend reports it, in the client coordinates of the
// form's window.
struct TInputEvent {
    enum class Kind {
        MouseDown,
        MouseUp,
        MouseMove,
        MouseWheel,
        KeyDown,
        KeyUp,
        Char,
        CloseRequest,
        Resized,
        Exposed,
        // The window system gave the form's window the keyboard.
        Activated
    };
    Kind kind = Kind::MouseMove;
    TMouseButton button = mbLeft;
    TPoint point;
    int32_t wheelDelta = 0;
    uint16_t key = 0;
    char16_t ch = 0;
    // ssShift, ssCtrl and ssAlt held with the event.
    TShiftState modifiers = 0;
    TSize size;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    // The path of the running program's executable.
    std::string ExeName() const;
    std::string Title;

    // Handles every waiting message, also those posted meanwhile, and then
    // the paints, without waiting for anything; handlers may call it again.
    // A handler that keeps posting to itself is cut off after
    // MaxMessagesPerDrain messages, so the call always returns.
    void ProcessMessages();
    static constexpr size_t MaxMessagesPerDrain = 10000;
    // Handles one message, or waits for one when none is waiting (a headless
    // backend never waits: an idle modal run takes its scripted or default
    // answer instead).
    void HandleMessage();

    bool Terminated() const { return terminated_; }
    void Terminate() { terminated_ = true; }

    // The hint of the control under the mouse; setting it fires OnHint.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    TNotifyEvent OnHint;
    // With ShowHint on the control, its hint appears in a small window once
    // the mouse has rested on it for HintPause ms and goes after
    // HintHidePause ms, a press, a key or a move to another control.
    uint32_t HintPause = 500;
    uint32_t HintHidePause = 2500;
    // The hint window while it is shown, else nullptr.
    TCustomForm* HintWindow() const;
    void CancelHint();

    // Call inside a catch block: shows the exception in an error box (EAbort
    // is silent), or hands it to OnException when that is set.
    void HandleException(TObject* sender);
    void ShowException(const std::exception& e);
    std::function<void(TObject* sender, const std::exception& e)> OnException;

    // The classic message box: an error box with OK unless flags say more.
    int MessageBox(const std::string& text, const std::string& caption, UINT flags = MB_OK);

    // Queues a message for a window; false when the window does not exist.
    bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    // Queues input a backend received for a form's window.
    void QueueInput(TCustomForm* form, const TInputEvent& event);

    // The mouse capture: every mouse message goes to this control until the
    // buttons are released.
    TControl* CaptureControl() const { return capture_; }
    void SetCaptureControl(TControl* control);

    // The buttons held now (ssLeft, ssRight, ssMiddle) and the modifier keys.
    TShiftState ShiftState() const;
    bool KeyDown(int virtualKey) const;
    // The pointer position on the screen.
    TPoint CursorPos() const { return cursorPos_; }
    // The control the pointer is over, or nullptr.
    TControl* MouseControl() const { return mouseControl_; }

    // The innermost form running modally, or nullptr.
    TCustomForm* ModalForm() const { return modalStack_.empty() ? nullptr : modalStack_.back(); }
    int ModalLevel() const { return static_cast<int>(modalStack_.size()); }

    // Counts HandleMessage and ProcessMessages calls (test hooks run at a
    // given count).
    uint64_t PumpCount() const { return pumps_; }

    TUiBackend& Backend();
    // Replaces the backend; the previous one is freed after its windows.
    void SetBackend(std::unique_ptr<TUiBackend> backend);

    // Drops every queued message and input (tests start from a clean queue).
    void ClearQueue() { queue_.clear(); }
    size_t QueuedCount() const { return queue_.size(); }

    // Library-internal bookkeeping.
    void RegisterTimer(TTimer* timer);
    void UnregisterTimer(TTimer* timer);
    void TimerChanged(TTimer* timer);
    void RegisterForm(TCustomForm* form);
    void UnregisterForm(TCustomForm* form);
    const std::vector<TCustomForm*>& Forms() const { return forms_; }
    void PushModal(TCustomForm* form) { modalStack_.push_back(form); }
    void PopModal(TCustomForm* form);
    void ControlDestroyed(TControl* control);
    void InvalidateForm(TCustomForm* form);
    void UpdateCursor();
    // Runs a function at the pump that is count pumps from now (1: the next).
    void AtPump(uint64_t count, std::function<void()> hook);
    bool PumpHooksPending() const { return !pumpHooks_.empty(); }
    // Paints every form with invalid areas now.
    void PaintPending();

private:
    struct QueueItem {
        enum class Kind { Post, Input, Timer } kind = Kind::Post;
        HWND window = nullptr;
        TMessage message;
        TInputEvent input;
        uint32_t timerId = 0;
    };

    void Pump();
    bool DispatchOne();
    void Dispatch(QueueItem& item);
    void GenerateTimerTicks();
    void Idle();
    void DispatchInput(TCustomForm* form, const TInputEvent& event);
    // Input for a window that no longer exists still moves the key and
    // button state.
    void KeepInputState(const TInputEvent& event);
    void DispatchMouse(TCustomForm* form, const TInputEvent& event);
    void DispatchKey(TCustomForm* form, const TInputEvent& event);
    void SetMouseControl(TControl* control);
    void SetKeyState(int vk, bool down);
    void UpdateHintWindow();
    TControl* HitTest(TCustomForm* form, TPoint clientPoint) const;
    uint32_t NextTimerTimeout() const;

    std::deque<QueueItem> queue_;
    std::unique_ptr<TUiBackend> backend_;
    std::vector<TTimer*> timers_;
    std::vector<TCustomForm*> forms_;
    std::vector<TCustomForm*> modalStack_;
    std::vector<TCustomForm*> dirtyForms_;
    struct PumpHook {
        uint64_t at;
        std::function<void()> fn;
    };
    std::vector<PumpHook> pumpHooks_;
    uint64_t pumps_ = 0;
    bool terminated_ = false;
    std::string hint_;
    TControl* capture_ = nullptr;
    TControl* mouseControl_ = nullptr;
    TPoint cursorPos_;
    bool keys_[256] = {};
    TShiftState buttons_ = 0;
    // A key used as a dialog key does not type its character as well.
    bool suppressChar_ = false;
    // The last press, for double-click detection.
    struct LastPress {
        bool valid = false;
        TMouseButton button = mbLeft;
        TPoint screen;
        uint32_t time = 0;
        TCustomForm* form = nullptr;
    } lastPress_;
    bool painting_ = false;
    TControl* hintControl_ = nullptr;
    uint32_t hintDue_ = 0;
    uint32_t hintHideAt_ = 0;
    std::unique_ptr<TCustomForm> hintWindow_;
};

// The application object; it lives until the library is unloaded and owns
// the forms created with it as their owner.
TApplication* Application();

// The queue's entry points by handle.
bool PostMessage(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Double-click time in milliseconds and the wheel scroll lines (3 unless a
// test sets another value).
uint32_t GetDoubleClickTime();
int WheelScrollLines();
void SetWheelScrollLines(int lines);
constexpr int WHEEL_DELTA = 120;

TPoint GetCursorPos();

} // namespace orvane
