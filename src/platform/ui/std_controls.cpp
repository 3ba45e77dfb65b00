/*
 * Gives the simple controls their behaviour: default bounds, property setters, click logic and
 * painting. A setter stores its value and then asks for what depends on it: AdjustBounds where the
 * text size matters, Realign where the inner area moves, Invalidate where only the look changes.
 * Paint methods draw on the canvas they are given in client coordinates and read the stored
 * fields. Check boxes and radio buttons share the helpers at the top for mark placement, caption
 * and re-entry guarding, and send OnClick through the base class Click once their new state is
 * stored.
 */
#include "platform/ui/std_controls.h"

#include <algorithm>

#include "platform/ui/buttons.h"
#include "platform/ui/form.h"

namespace orvane {

namespace {

// Seven columns, each three pixels tall: dy runs 0, 1, 2, 1, 0, -1, -2, so the stroke falls for
// three columns and then rises for four. It covers columns 3 to 9 and rows 3 to 9 of the box,
// which keeps it clear of the two-pixel edge of a 13-pixel box.
void DrawCheckMark(TUiCanvas& c, const TRect& box, TColor color) {
    // A 7 x 7 tick inside the box.
    int32_t x = box.Left + 3, y = box.Top + 5;
    for (int i = 0; i < 7; ++i) {
        int32_t dy = i < 3 ? i : 4 - i;
        c.VLine(x + i, y + dy, y + dy + 3, color);
    }
}

// Raises a flag for a scope, lowered again however the scope ends (an
// OnClick handler may throw).
class ReentryGuard {
public:
    // The flag drops to false at the end, not to its earlier value, so two nested guards on one
    // flag would lower it too soon. Callers test the flag before they make a guard.
    explicit ReentryGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~ReentryGuard() { flag_ = false; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

private:
    bool& flag_;
};

// The square a check box or radio button draws its mark in: centred on the
// height, on the right when the caption is left of it.
TRect MarkBoxRect(int32_t width, int32_t height, TAlignment alignment, int32_t size) {
    // With a 97 x 17 control and size 13, y is 2, and x is 84 for taLeftJustify and 0 otherwise.
    int32_t y = (height - size) / 2;
    int32_t x = alignment == taLeftJustify ? width - size : 0;
    return TRect{x, y, x + size, y + size};
}

// The caption beside a mark box (grey when disabled), with the dotted focus
// rectangle around it when the control has the focus.
void PaintMarkCaption(TUiCanvas& canvas, const TRect& client, const TRect& box, TAlignment alignment,
                      const std::string& caption, bool enabled, bool focused, TColor fontColor) {
    std::string text = StripAccelerator(caption);
    TSize s = canvas.TextExtent(text);
    // A gap of 4 pixels separates caption and box. Left of the box the caption is set back by its
    // own width: box.Left 84 and a 40-pixel text give x = 40.
    int32_t x = alignment == taLeftJustify ? box.Left - 4 - s.cx : box.Right + 4;
    int32_t y = (client.Height() - s.cy) / 2;
    canvas.TextOut(x, y, text, enabled ? fontColor : clGrayText);
    if (focused && !text.empty()) canvas.DottedFocusRect(TRect{x - 1, y, x + s.cx + 1, y + s.cy});
}

} // namespace

// --- TLabel ---

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 17);
    SetControlStyle(ControlStyle() | csOpaque);
    SetParentColor(true);
}

std::string TLabel::DisplayText() const { return ShowAccelChar ? StripAccelerator(Caption()) : Caption(); }

void TLabel::AdjustBounds() {
    // A wrapped label keeps its size, because its width is what the wrapping works from. Otherwise
    // the top left corner stays and only width and height follow the text.
    if (!autoSize_ || wordWrap_) return;
    TSize s = UiCanvas().TextExtent(DisplayText());
    SetBounds(Left(), Top(), s.cx, s.cy);
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment a) {
    alignment_ = a;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout l) {
    layout_ = l;
    Invalidate();
}

void TLabel::SetTransparent(bool v) {
    transparent_ = v;
    // The style bit has to agree with the fill in Paint: only a label that fills its whole
    // background may call itself opaque.
    SetControlStyle(v ? (ControlStyle() & ~csOpaque) : (ControlStyle() | csOpaque));
    Invalidate();
}

void TLabel::SetWordWrap(bool v) {
    wordWrap_ = v;
    // AdjustBounds reads wordWrap_, so the flag is stored first. Switching wrapping off lets an
    // auto-sized label fit its text again.
    AdjustBounds();
    Invalidate();
}

void TLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    if (!transparent_) canvas.FillRect(r, Color());
    // Width 0 tells WrapText to split at line breaks only.
    std::vector<std::string> lines = WrapText(canvas, DisplayText(), wordWrap_ ? r.Width() : 0);
    // One sample with a tall and a descending letter sets the height for all lines, so the spacing
    // does not depend on what a line contains.
    int32_t lh = canvas.TextHeight("Xg");
    int64_t total = int64_t{lh} * static_cast<int64_t>(lines.size());
    // Text taller than the label gets a negative start and loses its top lines to the clip. Three
    // lines of 17 in a height of 40 start at -5 when centred and at -11 when at the bottom.
    int32_t y = layout_ == tlTop      ? 0
                : layout_ == tlCenter ? static_cast<int32_t>((r.Height() - total) / 2)
                                      : static_cast<int32_t>(r.Height() - total);
    TColor color = EnabledChain() ? Font().Color() : clGrayText;
    for (const auto& l : lines) {
        // y only grows, so once a line starts below the label the remaining ones do too.
        if (y > r.Bottom) break;
        int32_t w = canvas.TextWidth(l);
        int32_t x = alignment_ == taLeftJustify ? 0
                    : alignment_ == taCenter    ? (r.Width() - w) / 2
                                                : r.Width() - w;
        canvas.TextOut(x, y, l, color);
        y += lh;
    }
}

// --- TPanel ---

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 41);
    SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque);
}

void TCustomPanel::SetBevelOuter(TBevelCut b) {
    bevelOuter_ = b;
    // Bevels and borders decide InnerRect, which AlignRect returns as the area for aligned
    // children, so a change needs a realign as well as a repaint.
    Realign();
    Invalidate();
}
void TCustomPanel::SetBevelInner(TBevelCut b) {
    bevelInner_ = b;
    Realign();
    Invalidate();
}
void TCustomPanel::SetBevelWidth(int32_t w) {
    // The width never reaches 0; a bevel is switched off with bvNone.
    bevelWidth_ = std::clamp(w, 1, 100);
    Realign();
    Invalidate();
}
void TCustomPanel::SetBorderWidth(int32_t w) {
    borderWidth_ = std::clamp(w, 0, 100);
    Realign();
    Invalidate();
}
void TCustomPanel::SetBorderStyle(TFormBorderStyle s) {
    // Styles other than bsSingle are stored as bsNone, so the rest of the class has just two
    // cases.
    borderStyle_ = s == bsSingle ? bsSingle : bsNone;
    Realign();
    Invalidate();
}
void TCustomPanel::SetAlignment(TAlignment a) {
    alignment_ = a;
    Invalidate();
}

TRect TCustomPanel::InnerRect() const {
    // This sum must match the steps Paint takes inward. Border 3, two bevels of width 2 and a
    // single frame give 3 + 2 + 2 + 1 = 8. bvSpace counts as a bevel although nothing is drawn for
    // it.
    int32_t inset = borderWidth_;
    if (bevelOuter_ != bvNone) inset += bevelWidth_;
    if (bevelInner_ != bvNone) inset += bevelWidth_;
    if (borderStyle_ == bsSingle) inset += 1;
    TRect r = InflateRectBy(ClientRect(), -inset, -inset);
    // An inset larger than the panel would turn the rectangle inside out; it collapses to zero
    // size instead.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

void TCustomPanel::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    canvas.FillRect(r, Color());
    if (borderStyle_ == bsSingle) {
        canvas.FrameRect(r, clWindowFrame);
        r = InflateRectBy(r, -1, -1);
    }
    // The lambda shrinks the shared r one ring at a time, so each later step draws inside the
    // earlier ones. bvSpace takes its rings without drawing, leaving the panel colour.
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        for (int32_t i = 0; i < bevelWidth_; ++i) {
            if (cut == bvRaised)
                canvas.Frame3D(r, clBtnHighlight, clBtnShadow);
            else if (cut == bvLowered)
                canvas.Frame3D(r, clBtnShadow, clBtnHighlight);
            r = InflateRectBy(r, -1, -1);
        }
    };
    bevel(bevelOuter_);
    r = InflateRectBy(r, -borderWidth_, -borderWidth_);
    bevel(bevelInner_);
    std::string text = StripAccelerator(Caption());
    if (text.empty()) return;
    TSize s = canvas.TextExtent(text);
    int32_t x = alignment_ == taLeftJustify ? r.Left
                : alignment_ == taCenter    ? r.Left + (r.Width() - s.cx) / 2
                                            : r.Right - s.cx;
    canvas.TextOut(x, r.Top + (r.Height() - s.cy) / 2, text, EnabledChain() ? Font().Color() : clGrayText);
}

// --- TBevel ---

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape s) {
    shape_ = s;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle s) {
    style_ = s;
    Invalidate();
}

void TBevel::Paint(TUiCanvas& canvas) {
    TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    TRect r = ClientRect();
    int32_t w = r.Width(), h = r.Height();
    switch (shape_) {
    case bsBox: canvas.Frame3D(r, first, second); break;
    case bsFrame:
        // Two frames shifted by one pixel, one in each colour, look like a groove or a ridge. Both
        // are one pixel smaller than the control so that the pair just fits.
        canvas.FrameRect(TRect{0, 0, w - 1, h - 1}, first);
        canvas.FrameRect(TRect{1, 1, w, h}, second);
        break;
    case bsTopLine:
        canvas.HLine(0, w, 0, first);
        canvas.HLine(0, w, 1, second);
        break;
    case bsBottomLine:
        canvas.HLine(0, w, h - 2, first);
        canvas.HLine(0, w, h - 1, second);
        break;
    case bsLeftLine:
        canvas.VLine(0, 0, h, first);
        canvas.VLine(1, 0, h, second);
        break;
    case bsRightLine:
        canvas.VLine(w - 2, 0, h, first);
        canvas.VLine(w - 1, 0, h, second);
        break;
    case bsSpacer: break;
    }
}

// --- TPaintBox ---

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint(TUiCanvas&) {
    // The handler gets the control and not the canvas passed here. Without a handler nothing is
    // painted.
    if (OnPaint) OnPaint(this);
}

// --- TCheckBox ---

TCheckBox::TCheckBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    SetControlStyle((ControlStyle() | csOpaque) & ~csDoubleClicks);
}

TRect TCheckBox::BoxRect() const { return MarkBoxRect(Width(), Height(), Alignment, BoxSize); }

void TCheckBox::SetState(TCheckBoxState s) {
    // Setting the same state again fires nothing. The new state is stored before the event, so a
    // handler reads the new value. The base Click is named explicitly, since the override here
    // would toggle once more.
    if (s == state_) return;
    state_ = s;
    Invalidate();
    TCustomControl::Click();
}

void TCheckBox::Toggle() {
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it a box set to
    // grayed by code still leaves that state, to checked.
    switch (state_) {
    case cbUnchecked: SetState(AllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TCheckBox::Click() {
    // A click (by mouse, key or code) moves to the next state; the state
    // change fires OnClick once.
    if (inToggle_) return;
    // While OnClick runs, a nested Click does nothing. SetState is not held back, so a handler can
    // still set a state directly.
    ReentryGuard guard(inToggle_);
    Toggle();
}

void TCheckBox::KeyUp(uint16_t& key, TShiftState shift) { TCustomControl::KeyUp(key, shift); }

void TCheckBox::KeyPress(char16_t& key) {
    // The base class goes first and gets the key by reference; if it changes the key, the test
    // below sees the changed value.
    TCustomControl::KeyPress(key);
    if (key == u' ') Click();
}

void TCheckBox::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    canvas.FillRect(r, Color());
    TRect box = BoxRect();
    bool enabled = EnabledChain();
    canvas.FillRect(InflateRectBy(box, -2, -2), enabled && state_ != cbGrayed ? clWindow : clBtnFace);
    canvas.SunkenEdge(box);
    if (state_ != cbUnchecked)
        DrawCheckMark(canvas, box, enabled && state_ == cbChecked ? clWindowText : clBtnShadow);
    PaintMarkCaption(canvas, r, box, Alignment, Caption(), enabled, Focused(), Font().Color());
}

// --- TRadioButton ---

TRadioButton::TRadioButton(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 113, 17);
    SetTabStop(true);
    SetControlStyle((ControlStyle() | csOpaque) & ~csDoubleClicks);
}

TRect TRadioButton::BoxRect() const { return MarkBoxRect(Width(), Height(), Alignment, BoxSize); }

void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    Invalidate();
    // Unchecking is silent. While a handler runs, unchecking and checking again changes the state
    // without a second event.
    if (v && !ClicksDisabled && !inSetChecked_) {
        ReentryGuard guard(inSetChecked_);
        TCustomControl::Click();
    }
}

void TRadioButton::Click() {
    // The user's click checks the radio; a checked radio stays as it is.
    SetChecked(true);
}

void TRadioButton::DoEnter() {
    TCustomControl::DoEnter();
    TCustomForm* form = GetParentForm(this);
    // Focus gained by other means than the keyboard leaves the radio as it is.
    if (form && form->FocusByKeyboard() && !checked_) Click();
}

void TRadioButton::KeyPress(char16_t& key) {
    TCustomControl::KeyPress(key);
    if (key == u' ') Click();
}

void TRadioButton::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    canvas.FillRect(r, Color());
    TRect box = BoxRect();
    bool enabled = EnabledChain();
    // A round box drawn pixel by pixel: shadow on the upper left half,
    // highlight on the lower right, white inside.
    int32_t cx2 = box.Left * 2 + BoxSize - 1, cy2 = box.Top * 2 + BoxSize - 1; // doubled centre
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
        for (int32_t x = box.Left; x < box.Right; ++x) {
            // Doubling keeps the centre a whole number for any box size. With box.Left 0 and size
            // 13, cx2 is 12, so column 0 has dx = -12 and column 6 has dx = 0.
            int32_t dx = 2 * x - cx2, dy = 2 * y - cy2;
            int32_t d = dx * dx + dy * dy;
            // Squared distances are compared, so no root is needed. Along the middle row, column 0
            // gives 144 (outer ring), column 1 gives 100 (inner ring) and column 2 gives 64
            // (inside).
            if (d > 13 * 13) continue;
            if (d > 11 * 11)
                canvas.Pixel(x, y, dx + dy < 0 ? clBtnShadow : clBtnHighlight);
            else if (d > 9 * 9)
                canvas.Pixel(x, y, dx + dy < 0 ? cl3DDkShadow : cl3DLight);
            else
                canvas.Pixel(x, y, enabled ? clWindow : clBtnFace);
            // The dot is painted over the inside already drawn; it spans five pixels across the
            // middle row, dx from -4 to 4.
            if (checked_ && d <= 4 * 4) canvas.Pixel(x, y, enabled ? clWindowText : clBtnShadow);
        }
    }
    PaintMarkCaption(canvas, r, box, Alignment, Caption(), enabled, Focused(), Font().Color());
}

// --- TFocusWindow ---

TFocusWindow::TFocusWindow(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 1, 1);
    SetTabStop(true);
    // Paint draws nothing here, so the control must not claim to cover its area.
    SetControlStyle(ControlStyle() & ~csOpaque);
}

} // namespace orvane
