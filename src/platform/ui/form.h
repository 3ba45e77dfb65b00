// Forms: the top-level windows.
//
// A form is the only kind of control with a window on the display; its
// controls are drawn into the form's backing store. ShowModal runs a nested
// message loop until ModalResult becomes non-zero (a button with a modal
// result, Close, or the headless backend's scripted or default answer) and
// disables the other forms meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/ui_canvas.h"

namespace orvane {

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

using TBorderIcons = uint32_t;
constexpr TBorderIcons biSystemMenu = 0x01;
constexpr TBorderIcons biMinimize = 0x02;
constexpr TBorderIcons biMaximize = 0x04;
constexpr TBorderIcons biHelp = 0x08;

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TButton;

class TCustomForm : public TCustomControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;
    const char* ClassName() const override { return "TCustomForm"; }

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    // A close box is offered only with the system menu.
    bool HasCloseBox() const { return (borderIcons_ & biSystemMenu) != 0 && borderStyle_ != bsNone; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition p) { position_ = p; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);

    bool KeyPreview = false;
    // A popup window (a drop-down list): shown without taking the
    // activation, it takes the mouse while a modal form runs, and a press
    // anywhere else closes it (ClosePopup).
    bool Popup = false;
    virtual void ClosePopup() { Hide(); }

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }
    bool Modal() const { return modal_; }

    // The control that has (or gets, when the form becomes active) the focus.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // True while this is the screen's active form.
    bool Active() const;

    void Show();
    void Hide();
    // A modal form ends its run with mrCancel; otherwise OnCloseQuery and
    // OnClose decide (hide by default, free with caFree).
    void Close();
    TModalResult ShowModal();
    // Frees the form once the messages queued before are handled.
    void Release();
    virtual bool CloseQuery();

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    bool Showing() const override { return Visible(); }
    void SetVisible(bool visible) override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

    // The answer a headless run gives this form when it runs modally with
    // nothing scripted and nothing left to do: Cancel.
    virtual TModalResult HeadlessDefaultAnswer() { return mrCancel; }
    // The kind scripts name this form by (its class name by default).
    virtual std::string ModalKind() const { return ClassName(); }

    // Focus bookkeeping: moves the focus to control (nullptr: the form
    // itself), firing exit and enter events along the way. byKeyboard is
    // set for Tab and arrow moves.
    void SetFocusedControl(TWinControl* control, bool byKeyboard = false);
    bool FocusByKeyboard() const { return focusByKeyboard_; }
    // Tab, arrows, Enter and Escape once the focused control let them pass;
    // true when the key was used.
    virtual bool DialogKey(uint16_t key, TShiftState shift);
    // A character typed with Alt, or that the focused control does not
    // take: presses the button whose "&" accelerator it is.
    virtual bool DialogChar(char16_t ch);
    // A close request from the window system (the close box). Without a
    // close box it ends a modal run with Cancel; a form whose Cancel means
    // more than ending its run (one that stops work first) puts its own
    // handling in place.
    virtual void CloseRequest();

    // Invalid area of the window (client coordinates) waiting for a paint.
    const TRect& InvalidArea() const { return invalid_; }
    void InvalidateArea(const TRect& r);
    // Paints the invalid area now into the backing store.
    void PaintWindow();
    uint32_t PaintCount() const { return paintCount_; }

    // The default and cancel buttons the keyboard presses.
    TButton* FindDefaultButton(bool cancel) const;

    // Makes this the active form (focus goes to ActiveControl or to the
    // first control in tab order) or gives the activation up.
    void Activate();
    void Deactivate();

    // A control is hidden, disabled, moved away or destroyed: the focus and
    // the mouse capture leave it and its children.
    void ControlLeaving(TControl* control);

    // The window's pixels (client area).
    const TBackingStore& BackingStore() const { return store_; }
    void ScrollStore(const TRect& area, int32_t dx, int32_t dy) { store_.Scroll(area, dx, dy); }

    TNotifyEvent OnPaint;

protected:
    void Dispatch(TMessage& message) override;
    void Paint(TUiCanvas& canvas) override;
    virtual void DoShow();
    virtual void DoHide();
    void TextChanged() override;
    void Resize() override;

private:
    friend class TApplication;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool showing_ = false;
    TWinControl* activeControl_ = nullptr;
    bool focusByKeyboard_ = false;
    TRect invalid_;
    uint32_t paintCount_ = 0;
    bool windowCreated_ = false;
    bool positioned_ = false;
    bool releasePending_ = false;
    // ActiveControl was chosen while the form was not active: its enter
    // events are still due.
    bool enterPending_ = false;
    bool painting_ = false;
    TRect normalBounds_;
    TBackingStore store_;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
    const char* ClassName() const override { return "TForm"; }
};

} // namespace orvane
