// Controls: the visual component tree.
//
// Every control is virtual: only a top-level form has a window on a display,
// and its controls are laid out, clipped, hit-tested and painted by us inside
// that window. A windowed control (TWinControl) still has a handle, so that
// messages can be posted to it and so that it can take the keyboard focus.
// Coordinates are 32-bit all the way: a control may sit at -4000 or be 35,000
// pixels wide.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/cursors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/types.h"
#include "platform/ui/child_list.h"
#include "platform/ui/component.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_canvas.h"

namespace orvane {

class TWinControl;
class TCustomForm;

using TShiftState = uint32_t;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;
constexpr TShiftState ssDouble = 0x40;

// Positions and sizes of controls are kept within this either way, so that
// sums over a deep tree of controls cannot overflow; SetBounds clamps to it.
constexpr int32_t MaxControlCoordinate = 1 << 24;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// Controls use bsNone and bsSingle; forms use the whole set.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char16_t& key)>;
using TMessageHandler = std::function<void(TMessage& message)>;

// Control style flags.
enum : uint32_t {
    csAcceptsControls = 0x01,
    csCaptureMouse = 0x02,
    csClickEvents = 0x04,
    csDoubleClicks = 0x08,
    csOpaque = 0x10,
};

// Messages of the library's own between controls.
enum : UINT {
    CM_BASE = 0xB000,
    CM_ENTER = CM_BASE + 1,
    CM_EXIT = CM_BASE + 2,
    CM_RELEASE = CM_BASE + 3,
    CM_MOUSEENTER = CM_BASE + 4,
    CM_MOUSELEAVE = CM_BASE + 5,
    // A timer tick, posted to the application's own window; WParam names
    // the timer.
    CM_TIMERTICK = CM_BASE + 6,
};

// Mouse messages carry the classic MK_ key state in the low word of the
// WPARAM (MK_ALT added for the Alt key; the wheel delta in the high word of
// WM_MOUSEWHEEL) and the point as two 32-bit halves of the LPARAM (our
// controls can be wider than 16-bit coordinates allow).
constexpr uint32_t MK_ALT = 0x1000;
uint32_t ShiftToKeys(TShiftState shift);
TShiftState KeysToShift(uint32_t keys);
constexpr LPARAM PointToLParam(int32_t x, int32_t y) {
    return static_cast<LPARAM>(static_cast<uint64_t>(static_cast<uint32_t>(x)) |
                               (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32));
}
constexpr TPoint LParamToPoint(LPARAM l) {
    return TPoint{static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(l) & 0xFFFFFFFFu)),
                  static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(l) >> 32))};
}

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    const char* ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetLeft(int32_t v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int32_t v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int32_t v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int32_t v) { SetBounds(left_, top_, width_, v); }
    // Negative sizes become 0.
    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    TRect BoundsRect() const { return TRect{left_, top_, left_ + width_, top_ + height_}; }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }

    // The client area in the control's own coordinates; a border or a
    // scroll bar makes it smaller than the control.
    virtual TRect ClientRect() const;
    // Where the client (0, 0) lies inside the control's bounds (a border or a
    // frame puts it at (2, 2)).
    virtual TPoint ClientOffset() const { return TPoint{}; }
    int32_t ClientWidth() const { return ClientRect().Width(); }
    int32_t ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int32_t w);
    void SetClientHeight(int32_t h);

    // Where this control's client (0, 0) lies inside its top-level window,
    // and on the screen.
    TPoint WindowOrigin() const;
    TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so are all its parents up to a form that is on the screen.
    virtual bool Showing() const;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    // Enabled, and so are all its parents.
    bool EnabledChain() const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);

    TFont& Font() { return *font_; }
    const TFont& Font() const { return *font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    const std::string& Text() const { return caption_; }
    void SetText(const std::string& text) { SetCaption(text); }

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint) { hint_ = hint; }
    bool ShowHint() const;
    void SetShowHint(bool v) {
        showHint_ = v;
        parentShowHint_ = false;
    }
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v) { parentShowHint_ = v; }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    uint32_t ControlStyle() const { return controlStyle_; }
    void SetControlStyle(uint32_t style) { controlStyle_ = style; }

    // In place of the dialog-code query: a control that wants the arrow keys
    // keeps them instead of letting them move the focus.
    bool WantsArrows() const { return wantsArrows_; }
    void SetWantsArrows(bool v) { wantsArrows_ = v; }
    virtual uint32_t GetDialogCode() const {
        return wantsArrows_ ? static_cast<uint32_t>(DLGC_WANTARROWS) : 0u;
    }

    // Repaints are queued (Invalidate), done now for what is queued (Update)
    // or both (Repaint); the control's children are included. A control may
    // put its own Repaint in place (one that hides or rearranges children
    // before painting); Refresh goes through it.
    virtual void Invalidate();
    void InvalidateRect(const TRect& clientRect);
    void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }

    // The control's drawing canvas: while the control paints it draws into
    // the window's backing store with (0, 0) at the control's client origin,
    // clipped to what is being painted; outside painting it draws nowhere
    // but still measures text. Its font starts as the control's font.
    TCanvas& Canvas();
    // The library's own painter for the controls' 3-D look, with the same
    // origin and clip (measuring only outside painting).
    TUiCanvas& UiCanvas();

    // Sends a message straight to the control's window procedure.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual void WndProc(TMessage& message);
    // Installs a handler for one message (custom ids such as WM_USER + n
    // included); the handler may call DefaultHandler for the normal action.
    void SetMessageHandler(UINT msg, TMessageHandler handler);
    void DefaultHandler(TMessage& message) { Dispatch(message); }

    // Fires OnClick (buttons also set their form's modal result first).
    virtual void Click();
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnResize;

    // Painting into the window's backing store. canvas has its origin at the
    // control's client (0, 0) and is clipped to the visible part of it.
    virtual void Paint(TUiCanvas& canvas);

    // Called by the containing form when the area has to be painted; the
    // default paints the control and then its children.
    virtual void PaintControl(TUiCanvas& canvas);
    // Paints the control and its children into store with the control's
    // top-left at (x, y), whether or not it is showing (a hidden button
    // painted into a bitmap for printing).
    // Any pixel store will do (a TBitmap too).
    void PaintTo(RasterTarget& store, int32_t x, int32_t y);

    // The control's bounds in the client coordinates of its form's window.
    TRect WindowRect() const;

    // Capture: every mouse message goes to this control until released.
    bool MouseCapture() const;
    void SetMouseCapture(bool capture);

protected:
    // The built-in handling of a message; WndProc runs it when no handler
    // was installed.
    virtual void Dispatch(TMessage& message);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // Answers true when the wheel was handled.
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual void Resize();
    virtual void TextChanged() { Invalidate(); }
    virtual void EnabledChanged() { Invalidate(); }
    virtual void VisibleChanged();
    virtual void FontChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    // A press on the control; focusable standard controls take the focus.
    virtual bool TakesFocusOnClick() const { return false; }

    // Applies a parent's font or colour to a child that follows it.
    void ParentFontChanged();
    void ParentColorChanged();

    // Paints the children with the given canvas's store and clip.
    void PaintChildren(TUiCanvas& canvas);
    bool clicked_ = false;

private:
    friend class TWinControl;
    friend class TApplication;
    friend class TCustomForm;
    TWinControl* parent_ = nullptr;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TAlign align_ = alNone;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool updatingFont_ = false;
    std::string caption_;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TCursor cursor_ = crDefault;
    uint32_t controlStyle_ = csCaptureMouse | csClickEvents | csDoubleClicks;
    bool wantsArrows_ = false;
    std::vector<std::pair<UINT, TMessageHandler>> handlers_;
    std::unique_ptr<TUiCanvas> measureCanvas_;
    TUiCanvas* paintCanvas_ = nullptr;
    std::unique_ptr<TCanvas> canvas_;
    TDeviceContext* canvasContext_ = nullptr; // owned by canvas_
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    const char* ClassName() const override { return "TWinControl"; }

    HWND Handle() const { return handle_; }
    bool HandleAllocated() const { return handle_ != nullptr; }

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    // Puts a child on top of (last) or below (first) its siblings.
    void BringToFront(TControl* child);
    void SendToBack(TControl* child);

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    int TabOrder() const;
    // Moves the control to slot n of its parent's tab list (clamped).
    void SetTabOrder(int n);
    // The windowed children in tab order.
    std::vector<TWinControl*> TabList() const { return tabList_.ToVector(); }

    // Visible and enabled up to a form on the screen.
    virtual bool CanFocus() const;
    // Refused quietly when the control cannot take the focus.
    virtual void SetFocus();
    bool Focused() const;

    // The next control after current (or the first, for nullptr) in the tab
    // order of this control's descendants that can take the focus; with
    // checkTabStop only controls with TabStop count.
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    // The child at a client point, topmost first; nullptr when none.
    TControl* ControlAtPos(TPoint clientPoint, bool allowDisabled) const;

    // Moves the control's pixels and its children by (dx, dy) and
    // invalidates the strip left uncovered.
    void ScrollBy(int32_t dx, int32_t dy);

    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();
    void Realign() { AlignControls(); }

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    void PaintControl(TUiCanvas& canvas) override;

    // Key handling entry points used by the form: fire the events, then the
    // control's own action; a key set to 0 is swallowed.
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyUp(uint16_t& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);

protected:
    void Dispatch(TMessage& message) override;
    virtual void DoEnter();
    virtual void DoExit();
    // Focus gained or lost (repaints a focus rectangle, shows a caret).
    virtual void FocusChanged(bool /*focused*/) { Invalidate(); }
    virtual void AlignControls();
    // Called when a child is added or removed.
    virtual void ControlsChanged() {}
    // The area children are aligned in (client area less inner borders).
    virtual TRect AlignRect() const { return ClientRect(); }
    void Resize() override;
    void VisibleChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    bool TakesFocusOnClick() const override { return false; }

private:
    friend class TControl;
    friend class TCustomForm;
    void InsertControl(TControl* child);
    void RemoveControl(TControl* child);
    void CollectTabOrder(std::vector<TWinControl*>& list) const;

    HWND handle_ = nullptr;
    TChildList<TControl> controls_;
    TChildList<TWinControl> tabList_;
    bool tabStop_ = false;
    int alignDisabled_ = 0;
    bool aligning_ = false;
    // Set while ScrollBy moves the children, whose pixels move with the
    // store instead of being repainted.
    bool scrolling_ = false;
};

// A windowed control that paints itself.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
    const char* ClassName() const override { return "TCustomControl"; }
};

// A control without a window: it cannot take the focus and cannot be posted
// to; its parent paints it and hands it the mouse.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
    const char* ClassName() const override { return "TGraphicControl"; }
};

// The form a control sits on, or nullptr.
TCustomForm* GetParentForm(const TControl* control);
// The windowed control of a handle, or nullptr when it has been destroyed.
TWinControl* FindControl(HWND handle);

// The classic scroll-window call: scrolls a windowed control's pixels and
// children; the rectangles are ignored (the whole client area scrolls).
bool ScrollWindow(HWND handle, int32_t dx, int32_t dy, const TRect* rect = nullptr,
                  const TRect* clip = nullptr);

} // namespace orvane
