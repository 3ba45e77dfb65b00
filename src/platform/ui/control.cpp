/*
 * Gives controls their place, looks, input and painting, and lets windowed ones hold children.
 * Messages enter at Perform and pass through WndProc, where a handler set for the message comes
 * first, to Dispatch, which calls the methods that raise the events. Changes mark areas on the
 * form through Invalidate; painting then runs down the tree from PaintControl to PaintChildren.
 * The order of a parent's child list is shared by painting, hit testing and scrolling: later
 * children lie on top. Colours and fonts flow from parent to child until a control sets its own.
 */
#include "platform/ui/control.h"

#include <algorithm>
#include <unordered_map>

#include "platform/base/numeric.h"
#include "platform/graphics/raster_context.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/screen.h"

namespace orvane {

namespace {

constexpr int32_t MaxCoordinate = MaxControlCoordinate;

// Takes 64 bits so that callers can add and subtract 32-bit sizes without overflow; a negative
// result becomes 0.
int32_t ClampSize(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, MaxCoordinate)); }

// Handles are running numbers, not addresses. A number is not given out again when its control
// dies, so an old handle finds nothing instead of some newer control, and counting from 1 keeps
// the null handle free.
struct HandleTable {
    std::unordered_map<uintptr_t, TWinControl*> controls;
    uintptr_t next = 1;
};

HandleTable& Handles() {
    // Built on first use, so a control made during static initialisation already finds the table.
    static HandleTable table;
    return table;
}

} // namespace

// Mirrors KeysToShift for the six flags both know. ssDouble has no key flag and is dropped here;
// Dispatch adds it from the message instead.
uint32_t ShiftToKeys(TShiftState shift) {
    uint32_t k = 0;
    if (shift & ssLeft) k |= MK_LBUTTON;
    if (shift & ssRight) k |= MK_RBUTTON;
    if (shift & ssMiddle) k |= MK_MBUTTON;
    if (shift & ssShift) k |= MK_SHIFT;
    if (shift & ssCtrl) k |= MK_CONTROL;
    if (shift & ssAlt) k |= MK_ALT;
    return k;
}

TShiftState KeysToShift(uint32_t keys) {
    TShiftState s = 0;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_ALT) s |= ssAlt;
    return s;
}

// Climbs to the topmost parent and returns it only when that is a form. A form gives itself; a
// null control, or a tree not yet placed on a form, gives nullptr, so callers test the result.
TCustomForm* GetParentForm(const TControl* control) {
    const TControl* c = control;
    while (c && c->Parent()) c = c->Parent();
    return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

TWinControl* FindControl(HWND handle) {
    auto& table = Handles();
    auto it = table.controls.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.controls.end() ? nullptr : it->second;
}

// --- TControl ---

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
    font_->OnChange = [this](TFont&) {
        // A change made straight to the font ends following the parent. ParentFontChanged raises
        // updatingFont_ around its own copy, so an inherited change does not.
        if (!updatingFont_) parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl() {
    BeginDestroy();
    if (TApplication* app = Application()) app->ControlDestroyed(this);
    if (parent_) {
        if (!parent_->Destroying()) Invalidate();
        parent_->RemoveControl(this);
        parent_ = nullptr;
    }
    // The handler holds a bare this, so it is cut off before the members are torn down.
    font_->OnChange = nullptr;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    // Meeting this control above the new parent would close a ring, and the loops that climb the
    // parents would not end. Both checks come before any change, so a throw leaves the control
    // where it was.
    for (TControl* p = parent; p; p = p->Parent()) {
        if (p == this) throw EInvalidOperation("A control cannot be its own parent");
    }
    if (dynamic_cast<TCustomForm*>(this) && parent)
        throw EInvalidOperation("A form cannot be placed on another control");
    if (parent_) {
        // Done while parent_ is still set: Invalidate and GetParentForm climb through it to reach
        // the form that shows the old area.
        Invalidate();
        if (TCustomForm* form = GetParentForm(this)) form->ControlLeaving(this);
        TWinControl* old = parent_;
        parent_ = nullptr;
        old->RemoveControl(this);
    }
    if (parent) {
        // Set before InsertControl, which may align the new child at once; SetBounds then needs
        // the parent to find the form and the scrolling state.
        parent_ = parent;
        parent->InsertControl(this);
        if (parentFont_) ParentFontChanged();
        if (parentColor_) ParentColorChanged();
        Invalidate();
    }
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    left = ClampCoord(left, MaxCoordinate);
    top = ClampCoord(top, MaxCoordinate);
    width = ClampSize(width);
    height = ClampSize(height);
    // Unchanged bounds end here, so an alignment pass sends no size message to a control that
    // already fits.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    bool sized = width != width_ || height != height_;
    // While ScrollBy moves the children, it shifts the painted pixels itself and marks what they
    // uncover. Marking, aligning and ControlsChanged are therefore left out for each child.
    bool scrolled = parent_ && parent_->scrolling_;
    // Marked once before the fields change and once after, as both the area left behind and the
    // one now covered need paint.
    if (!scrolled) Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (!scrolled) Invalidate();
    if (sized) {
        // A windowed control hears of its new size as WM_SIZE, so that a
        // handler of its own can take it; the default handling is Resize.
        if (auto* w = dynamic_cast<TWinControl*>(this)) {
            TRect cr = ClientRect();
            // Each half of the LParam has 16 bits, so a larger size is reported as 65535 rather
            // than cut to its low bits.
            w->Perform(WM_SIZE, 0, MakeLParam(std::min(cr.Width(), 0xFFFF), std::min(cr.Height(), 0xFFFF)));
        } else {
            Resize();
        }
    }
    if (parent_ && align_ != alNone && !scrolled) parent_->AlignControls();
    if (parent_ && !scrolled) parent_->ControlsChanged();
}

TRect TControl::ClientRect() const { return TRect{0, 0, width_, height_}; }

// The frame is the outer width less the client width. With an outer width of 104 and a client
// width of 100, asking for 200 sets 204.
void TControl::SetClientWidth(int32_t w) { SetWidth(ClampSize(int64_t{w} + width_ - ClientWidth())); }

void TControl::SetClientHeight(int32_t h) { SetHeight(ClampSize(int64_t{h} + height_ - ClientHeight())); }

// Recursive through the parent's WindowOrigin, up to the topmost control, whose rectangle starts
// at (0, 0). Its own Left and Top are not counted here; ClientOrigin adds them for a form.
TRect TControl::WindowRect() const {
    if (!parent_) return TRect{0, 0, width_, height_};
    TPoint o = parent_->WindowOrigin();
    int32_t x = ClampCoord(int64_t{o.X} + left_, MaxCoordinate);
    int32_t y = ClampCoord(int64_t{o.Y} + top_, MaxCoordinate);
    return TRect{x, y, ClampCoord(int64_t{x} + width_, MaxCoordinate),
                 ClampCoord(int64_t{y} + height_, MaxCoordinate)};
}

TPoint TControl::WindowOrigin() const {
    TRect r = WindowRect();
    TPoint off = ClientOffset();
    return TPoint{ClampCoord(int64_t{r.Left} + off.X, MaxCoordinate),
                  ClampCoord(int64_t{r.Top} + off.Y, MaxCoordinate)};
}

TPoint TControl::ClientOrigin() const {
    TPoint o = WindowOrigin();
    const TCustomForm* form = GetParentForm(this);
    // Turns a position within the form into one on the screen. Without a form the result stays
    // relative to the topmost control.
    if (form)
        return TPoint{ClampCoord(int64_t{o.X} + form->Left(), MaxCoordinate),
                      ClampCoord(int64_t{o.Y} + form->Top(), MaxCoordinate)};
    return o;
}

TPoint TControl::ClientToScreen(TPoint p) const {
    TPoint o = ClientOrigin();
    return TPoint{ClampCoord(int64_t{p.X} + o.X, MaxCoordinate),
                  ClampCoord(int64_t{p.Y} + o.Y, MaxCoordinate)};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint o = ClientOrigin();
    return TPoint{ClampCoord(int64_t{p.X} - o.X, MaxCoordinate),
                  ClampCoord(int64_t{p.Y} - o.Y, MaxCoordinate)};
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    // Invalidate does nothing for a control that is not showing, so it runs before hiding and, in
    // the other case, after showing.
    if (!visible) Invalidate();
    visible_ = visible;
    VisibleChanged();
    if (visible) Invalidate();
}

void TControl::VisibleChanged() {
    if (!visible_) {
        if (TCustomForm* form = GetParentForm(this)) form->ControlLeaving(this);
    }
    // AlignControls passes over hidden children: hiding an aligned control frees its band for the
    // others, and showing it takes the band back.
    if (parent_ && align_ != alNone) parent_->AlignControls();
    if (parent_) parent_->ControlsChanged();
}

// A control without a parent is not showing here, whatever visible_ says.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) {
        if (TCustomForm* form = GetParentForm(this)) form->ControlLeaving(this);
    }
    EnabledChanged();
}

bool TControl::EnabledChain() const {
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Enabled()) return false;
    }
    return true;
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    if (parent_) parent_->AlignControls();
}

void TControl::SetColor(TColor color) {
    // Cleared even when the colour stays the same: setting a colour means that later changes of
    // the parent's colour no longer arrive.
    parentColor_ = false;
    if (color == color_) return;
    color_ = color;
    ColorChanged();
}

void TControl::SetParentColor(bool v) {
    parentColor_ = v;
    if (v) ParentColorChanged();
}

// Carries a colour down the tree: ColorChanged of a windowed control calls this for its children.
// A child with a colour of its own stops it there. The field is set directly because SetColor
// would clear parentColor_.
void TControl::ParentColorChanged() {
    if (!parentColor_ || !parent_) return;
    if (color_ != parent_->Color()) {
        color_ = parent_->Color();
        ColorChanged();
    }
}

void TControl::SetParentFont(bool v) {
    parentFont_ = v;
    if (v) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || !parent_) return;
    updatingFont_ = true;
    try {
        font_->Assign(parent_->Font());
    } catch (...) {
        // Lowered on a throw as well; left up, a later change made straight to the font would
        // still count as inherited.
        updatingFont_ = false;
        throw;
    }
    updatingFont_ = false;
}

void TControl::SetCaption(const std::string& text) {
    if (text == caption_) return;
    caption_ = text;
    TextChanged();
}

bool TControl::ShowHint() const {
    if (parentShowHint_) return parent_ ? parent_->ShowHint() : false;
    return showHint_;
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (TApplication* app = Application()) app->UpdateCursor();
}

void TControl::Invalidate() {
    if (Destroying()) return;
    TCustomForm* form = GetParentForm(this);
    if (!form || !Showing()) return;
    form->InvalidateArea(WindowRect());
}

void TControl::InvalidateRect(const TRect& clientRect) {
    TCustomForm* form = GetParentForm(this);
    if (!form || !Showing()) return;
    TPoint o = WindowOrigin();
    // Cut to the control's own rectangle, so a caller's rectangle that reaches past the edge marks
    // nothing of its neighbours.
    form->InvalidateArea(IntersectRects(OffsetRectBy(clientRect, o.X, o.Y), WindowRect()));
}

// Has the form paint what is waiting, which may include areas of other controls; with nothing
// waiting it does nothing.
void TControl::Update() {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Visible() && !form->InvalidArea().IsEmpty()) form->PaintWindow();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

TCanvas& TControl::Canvas() {
    if (!canvas_) {
        auto context = std::make_unique<RasterContext>(nullptr);
        // A bare pointer to the context that canvas_ takes over in the next lines. PaintControl
        // uses it to lend the context a store; outside a paint it has no target.
        canvasContext_ = context.get();
        canvas_ = std::make_unique<TCanvas>();
        canvas_->Adopt(std::move(context));
        canvas_->Font().Assign(*font_);
    }
    return *canvas_;
}

TUiCanvas& TControl::UiCanvas() {
    // During a paint this is the canvas being painted on. At other times a lasting one made from
    // the font alone stands in, so text can be measured without a store.
    if (paintCanvas_) return *paintCanvas_;
    if (!measureCanvas_) measureCanvas_ = std::make_unique<TUiCanvas>(font_.get());
    return *measureCanvas_;
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message) {
    for (auto& h : handlers_) {
        if (h.first == message.Msg && h.second) {
            // A copy: the handler may replace itself.
            TMessageHandler handler = h.second;
            handler(message);
            // The handler may have changed handlers_ and upset the iterator, so the loop must not
            // go on. Dispatch is skipped too: a handler for WM_SIZE, for example, keeps Resize
            // from running unless it sees to that itself.
            return;
        }
    }
    Dispatch(message);
}

// One handler for each message: a second one takes the place of the first, and an empty one
// removes the entry, so that Dispatch gets the message again.
void TControl::SetMessageHandler(UINT msg, TMessageHandler handler) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if (it->first == msg) {
            if (handler)
                it->second = std::move(handler);
            else
                handlers_.erase(it);
            return;
        }
    }
    if (handler) handlers_.emplace_back(msg, std::move(handler));
}

namespace {

TMouseButton ButtonOf(UINT msg) {
    switch (msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return mbMiddle;
    default: return mbLeft;
    }
}

} // namespace

void TControl::Dispatch(TMessage& message) {
    TShiftState shift = KeysToShift(LoWord(message.WParam));
    TPoint p = LParamToPoint(message.LParam);
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        TMouseButton button = ButtonOf(message.Msg);
        bool dbl = message.Msg == WM_LBUTTONDBLCLK || message.Msg == WM_RBUTTONDBLCLK ||
                   message.Msg == WM_MBUTTONDBLCLK;
        // A click is a left press followed by a release inside the client area. The press is
        // remembered in clicked_, and WM_CAPTURECHANGED drops it, so losing the capture in between
        // cancels the click.
        if (button == mbLeft && (controlStyle_ & csClickEvents)) clicked_ = true;
        if (controlStyle_ & csCaptureMouse) SetMouseCapture(true);
        if (dbl && button == mbLeft) DblClick();
        MouseDown(button, dbl ? (shift | ssDouble) : shift, p.X, p.Y);
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        TMouseButton button = ButtonOf(message.Msg);
        if (button == mbLeft && clicked_) {
            // Cleared before Click, since a handler may send further messages to this control and
            // must not set off a second click. Click comes before MouseUp.
            clicked_ = false;
            if (PtInRect(ClientRect(), p)) Click();
        }
        MouseUp(button, shift, p.X, p.Y);
        break;
    }
    case WM_MOUSEMOVE: MouseMove(shift, p.X, p.Y); break;
    case WM_MOUSEWHEEL: {
        // The wheel amount is signed: a high word of 0xFF88 is 65416 without the sign and -120
        // after the cast.
        int16_t delta = static_cast<int16_t>(HiWord(message.WParam));
        message.Result = DoMouseWheel(shift, delta, p) ? 1 : 0;
        break;
    }
    case WM_CAPTURECHANGED: clicked_ = false; break;
    default: break;
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

bool TControl::MouseCapture() const {
    TApplication* app = Application();
    return app && app->CaptureControl() == this;
}

void TControl::SetMouseCapture(bool capture) {
    TApplication* app = Application();
    if (!app) return;
    // Letting go works only for the holder, so a control cannot end a capture that another one has
    // taken since.
    if (capture)
        app->SetCaptureControl(this);
    else if (app->CaptureControl() == this)
        app->SetCaptureControl(nullptr);
}

void TControl::Paint(TUiCanvas& canvas) {
    if (color_ != clNone && (controlStyle_ & csOpaque)) canvas.FillRect(ClientRect(), color_);
}

void TControl::PaintControl(TUiCanvas& canvas) {
    if (!canvas.CanDraw()) return;
    paintCanvas_ = &canvas;
    // The drawing canvas gets the store for the time of the paint: origin at
    // the client (0, 0), clipped to the area being painted.
    TCanvas& gdi = Canvas();
    // Canvas() has to run first: it creates the context this pointer refers to.
    auto* context = static_cast<RasterContext*>(canvasContext_);
    context->SetTarget(canvas.Store());
    int saved = context->SaveDC();
    context->SetViewportOrgEx(canvas.Origin().X, canvas.Origin().Y);
    TRect clip = canvas.ClipRect();
    context->IntersectClipRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
    gdi.Refresh();
    // Runs on both ways out. The store and the canvas belong to the caller, so neither may still
    // be referred to after the paint, even when Paint throws.
    auto done = [&] {
        context->RestoreDC(saved);
        context->SetTarget(nullptr);
        gdi.Refresh();
        paintCanvas_ = nullptr;
    };
    try {
        Paint(canvas);
    } catch (...) {
        done();
        throw;
    }
    done();
}

void TControl::PaintChildren(TUiCanvas& canvas) {
    auto* self = dynamic_cast<TWinControl*>(this);
    if (!self || !canvas.Store()) return;
    // Children never draw over their parent's border or scroll bars.
    TRect clip = IntersectRects(canvas.ClipRect(), ClientRect()); // in this control's client coordinates
    TPoint origin = canvas.Origin();
    // First to last, so later children are painted over earlier ones. Bounds and clip are both in
    // this control's client coordinates; a child outside the clip is skipped together with its own
    // children.
    for (TControl* child : self->controls_) {
        if (!child->Visible()) continue;
        TRect bounds = child->BoundsRect();
        TRect visible = IntersectRects(bounds, clip);
        if (visible.IsEmpty()) continue;
        TPoint off = child->ClientOffset();
        // With this control's origin at 50, a child at Left 10 and a client offset of 2, the
        // child's client area starts at 62.
        TPoint childOrigin{ClampCoord(int64_t{origin.X} + bounds.Left + off.X, MaxCoordinate),
                           ClampCoord(int64_t{origin.Y} + bounds.Top + off.Y, MaxCoordinate)};
        TUiCanvas c(canvas.Store(), childOrigin, OffsetRectBy(visible, origin.X, origin.Y), &child->Font());
        child->PaintControl(c);
    }
}

// The point given is the outer corner. The origin moves in by the client offset while the clip
// keeps the full outer size, so a frame around the client area can be drawn too.
void TControl::PaintTo(RasterTarget& store, int32_t x, int32_t y) {
    TPoint off = ClientOffset();
    TUiCanvas c(
        &store,
        TPoint{ClampCoord(int64_t{x} + off.X, MaxCoordinate), ClampCoord(int64_t{y} + off.Y, MaxCoordinate)},
        TRect{x, y, ClampCoord(int64_t{x} + width_, MaxCoordinate),
              ClampCoord(int64_t{y} + height_, MaxCoordinate)},
        font_.get());
    PaintControl(c);
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
    auto& table = Handles();
    uintptr_t id = table.next++;
    handle_ = reinterpret_cast<HWND>(id);
    table.controls[id] = this;
}

TWinControl::~TWinControl() {
    BeginDestroy();
    Handles().controls.erase(reinterpret_cast<uintptr_t>(handle_));
    // Children belong to their owners, not to their parent: they are only
    // let go here.
    for (TControl* child : controls_) child->parent_ = nullptr;
    // The base destructor frees the components still owned only after this one. Their parent_ is
    // null by then, so they do not reach back into these lists.
    controls_.clear();
    tabList_.clear();
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return controls_[static_cast<size_t>(index)];
}

void TWinControl::InsertControl(TControl* child) {
    controls_.push_back(child);
    // The tab list holds windowed children only and is kept apart from controls_, so BringToFront
    // and SendToBack leave the tab order alone.
    if (auto* win = dynamic_cast<TWinControl*>(child)) tabList_.push_back(win);
    if (child->Align() != alNone) AlignControls();
    ControlsChanged();
}

void TWinControl::RemoveControl(TControl* child) {
    controls_.Remove(child);
    tabList_.Remove(child);
    // During teardown the entries still leave both lists, but the remaining children are no longer
    // moved.
    if (Destroying()) return;
    if (child->Align() != alNone) AlignControls();
    ControlsChanged();
}

void TWinControl::BringToFront(TControl* child) {
    if (!controls_.Remove(child)) return;
    // The last entry is painted last and found first by ControlAtPos; SendToBack uses index 0 for
    // the opposite.
    controls_.push_back(child);
    child->Invalidate();
}

void TWinControl::SendToBack(TControl* child) {
    if (!controls_.Remove(child)) return;
    controls_.insert(0, child);
    child->Invalidate();
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int n) {
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    if (!list.Remove(this)) return;
    // The size is taken after the removal. Among four windowed children a wish for 9 becomes 3,
    // the last place, and a negative one becomes 0.
    const int slot = std::clamp(n, 0, static_cast<int>(list.size()));
    list.insert(static_cast<size_t>(slot), this);
}

bool TWinControl::CanFocus() const {
    const TControl* c = this;
    for (; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
        // Leaves c on the topmost control instead of null, so that the cast below can tell whether
        // it is a form.
        if (!c->Parent()) break;
    }
    return dynamic_cast<const TCustomForm*>(c) != nullptr;
}

void TWinControl::SetFocus() {
    if (!CanFocus()) return;
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    if (form != this) form->SetFocusedControl(this);
    if (Screen()->ActiveForm() != form) form->Activate();
}

bool TWinControl::Focused() const {
    const TCustomForm* form = GetParentForm(this);
    if (!form || Screen()->ActiveForm() != form) return false;
    // The form itself has the focus only while none of its controls is the active one.
    if (form == this) return form->ActiveControl() == nullptr;
    return form->ActiveControl() == this;
}

// Depth first: each control is followed by all its descendants before its next sibling. A with
// children A1 and A2, then B, gives A, A1, A2, B.
void TWinControl::CollectTabOrder(std::vector<TWinControl*>& list) const {
    for (TWinControl* c : tabList_) {
        list.push_back(c);
        c->CollectTabOrder(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    CollectTabOrder(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    int start = -1;
    if (current) {
        auto it = std::find(list.begin(), list.end(), current);
        if (it != list.end()) start = static_cast<int>(it - list.begin());
    }
    // Without a usable current control the search starts one step outside: forward from n - 1, so
    // the first step wraps to 0, and backward from 0, so it wraps to n - 1.
    if (start < 0) start = goForward ? n - 1 : 0;
    int i = start;
    // After n steps the search is back at its start, so the current control is tried last and is
    // returned when no other one fits.
    for (int step = 0; step < n; ++step) {
        i = goForward ? (i + 1) % n : (i + n - 1) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        if (!c->CanFocus()) continue;
        if (checkTabStop && !c->TabStop()) continue;
        if (checkParent && c->Parent() != this) continue;
        return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // With checkTabStop the whole subtree is searched for tab stops. Without it TabStop is
    // ignored, but only direct children count.
    TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop);
    if (!next) return;
    if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(next, true);
}

TControl* TWinControl::ControlAtPos(TPoint clientPoint, bool allowDisabled) const {
    // Runs against the painting order, so where children overlap the topmost one is found. Only
    // direct children are tested; a caller who wants the innermost control has to go on from the
    // result.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
        if (PtInRect(c->BoundsRect(), clientPoint)) return c;
    }
    return nullptr;
}

void TWinControl::ScrollBy(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    scrolling_ = true;
    try {
        for (TControl* c : controls_)
            c->SetBounds(ClampCoord(int64_t{c->Left()} + dx, MaxCoordinate),
                         ClampCoord(int64_t{c->Top()} + dy, MaxCoordinate), c->Width(), c->Height());
    } catch (...) {
        scrolling_ = false;
        throw;
    }
    scrolling_ = false;
    TCustomForm* form = GetParentForm(this);
    // The children have their new positions by now; a control that is not showing has no pixels to
    // move.
    if (!form || !Showing()) return;
    TPoint o = WindowOrigin();
    TRect client = OffsetRectBy(ClientRect(), o.X, o.Y);
    TRect visible = IntersectRects(client, TRect{0, 0, form->ClientWidth(), form->ClientHeight()});
    // Pixels already painted move with their content; what they uncover,
    // and whatever still waits for paint inside the area, is painted anew.
    TRect pendingInside = IntersectRects(form->InvalidArea(), visible);
    // Measured on the visible part. If that is 200 wide, a dx of 500 is cut to 200, which uncovers
    // all of it.
    int32_t w = visible.Width(), h = visible.Height();
    // Beyond the area's size a move only uncovers: keep the offsets small.
    int32_t mx = std::clamp(dx, -w, w), my = std::clamp(dy, -h, h);
    form->ScrollStore(visible, mx, my);
    // The uncovered strip lies on the side the content moves away from. With an area from 0 to 200
    // and mx of -30, the strip from 170 to 200 is marked.
    if (mx > 0) form->InvalidateArea(TRect{visible.Left, visible.Top, visible.Left + mx, visible.Bottom});
    if (mx < 0) form->InvalidateArea(TRect{visible.Right + mx, visible.Top, visible.Right, visible.Bottom});
    if (my > 0) form->InvalidateArea(TRect{visible.Left, visible.Top, visible.Right, visible.Top + my});
    if (my < 0) form->InvalidateArea(TRect{visible.Left, visible.Bottom + my, visible.Right, visible.Bottom});
    // Stale pixels moved along with the good ones, so the waiting area is marked at its new place
    // too. It was read before the strips above were added, which would otherwise be shifted as
    // well.
    if (!pendingInside.IsEmpty()) {
        form->InvalidateArea(IntersectRects(OffsetRectBy(pendingInside, mx, my), visible));
    }
    // Controls lying on top of the scrolled area had their pixels moved
    // with it: they are painted again where they are.
    for (const TControl* c = this; c->Parent(); c = c->Parent()) {
        const auto& siblings = c->Parent()->controls_;
        auto it = std::find(siblings.begin(), siblings.end(), c);
        if (it == siblings.end()) continue;
        // Siblings after c lie above it. The climb repeats this at each level, since a control
        // beside any ancestor can cover the scrolled area.
        for (++it; it != siblings.end(); ++it) {
            if (!(*it)->Visible()) continue;
            TRect r = IntersectRects((*it)->WindowRect(), visible);
            if (!r.IsEmpty()) form->InvalidateArea(r);
        }
    }
}

// Takes back one level of holding off. Alignment runs once the count is 0, in a single pass for
// all the changes made meanwhile.
void TWinControl::EnableAlign() {
    if (alignDisabled_ > 0) --alignDisabled_;
    if (alignDisabled_ == 0) AlignControls();
}

void TWinControl::AlignControls() {
    // SetBounds on an aligned child calls this method of its parent again; aligning_ stops that
    // call while a pass is running.
    if (alignDisabled_ > 0 || aligning_) return;
    aligning_ = true;
    try {
        TRect r = AlignRect();
        // Each kind takes its band from what the earlier ones left. In a 100 by 100 area, a top
        // control 20 high and a left one 30 wide leave the client control 70 by 80 at (30, 20).
        for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
            // Walks a copy, because SetBounds runs resize handlers that may add or reorder
            // children and so upset iterators into the list.
            for (TControl* c : controls_.ToVector()) {
                if (c->Align() != kind || !c->Visible()) continue;
                // Bands larger than the area turn r inside out; the size then becomes 0 instead of
                // negative.
                int32_t w = std::max(0, r.Width()), h = std::max(0, r.Height());
                switch (kind) {
                case alTop:
                    c->SetBounds(r.Left, r.Top, w, c->Height());
                    // Read again after SetBounds, so the band matches the height the control
                    // really ended up with.
                    r.Top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(r.Left, r.Bottom - c->Height(), w, c->Height());
                    r.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(r.Left, r.Top, c->Width(), h);
                    r.Left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), h);
                    r.Right -= c->Width();
                    break;
                // r is not reduced here, so several client controls get the same rectangle and lie
                // on top of each other.
                case alClient: c->SetBounds(r.Left, r.Top, w, h); break;
                default: break;
                }
            }
        }
    } catch (...) {
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

void TWinControl::Resize() {
    // Aligned before the event, so an OnResize handler finds the children in their new places.
    AlignControls();
    TControl::Resize();
}

void TWinControl::VisibleChanged() { TControl::VisibleChanged(); }

void TWinControl::FontChanged() {
    TControl::FontChanged();
    // Told to all children; ParentFontChanged itself turns away those with a font of their own.
    for (TControl* c : controls_) c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
    TControl::ColorChanged();
    for (TControl* c : controls_) c->ParentColorChanged();
}

void TWinControl::PaintControl(TUiCanvas& canvas) {
    // The control's own surface comes first and the children go over it.
    TControl::PaintControl(canvas);
    PaintChildren(canvas);
}

void TWinControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The focus moves before the press is handled, so a mouse handler already finds this
        // control focused. A control that has the focus is not given it again.
        if (TakesFocusOnClick() && CanFocus() && !Focused()) SetFocus();
        TControl::Dispatch(message);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        uint16_t key = static_cast<uint16_t>(message.WParam);
        // For key messages the LParam carries the shift state, not the repeat count and scan code
        // that Windows puts there.
        TShiftState shift = static_cast<TShiftState>(message.LParam);
        if (message.Msg == WM_KEYDOWN)
            KeyDown(key, shift);
        else
            KeyUp(key, shift);
        // Key handlers get the key by reference. Setting it to 0 uses it up, and the result 1
        // tells the sender so; WM_CHAR works the same way.
        message.Result = key == 0 ? 1 : 0;
        break;
    }
    case WM_CHAR: {
        char16_t ch = static_cast<char16_t>(message.WParam);
        KeyPress(ch);
        message.Result = ch == 0 ? 1 : 0;
        break;
    }
    case CM_ENTER: DoEnter(); break;
    case CM_EXIT: DoExit(); break;
    case WM_SETFOCUS: FocusChanged(true); break;
    case WM_KILLFOCUS: FocusChanged(false); break;
    case WM_SIZE: Resize(); break;
    case WM_GETDLGCODE: message.Result = static_cast<LRESULT>(GetDialogCode()); break;
    default: TControl::Dispatch(message); break;
    }
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// Both rectangles are ignored: the children and the visible client area always move as a whole.
// The result is false only when the handle belongs to no living control.
bool ScrollWindow(HWND handle, int32_t dx, int32_t dy, const TRect*, const TRect*) {
    TWinControl* c = FindControl(handle);
    if (!c) return false;
    c->ScrollBy(dx, dy);
    return true;
}

} // namespace orvane
