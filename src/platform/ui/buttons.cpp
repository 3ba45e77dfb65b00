/*
 * Draws push buttons and turns mouse and keyboard messages into a pressed state and a click. Input
 * handlers change the pressed flag and invalidate the control; a later paint reads that flag and
 * draws the frame, then the face, which TBitBtn overrides to place a glyph beside the caption.
 * TButton hands its modal result to the parent form before the click event runs. TSpeedButton
 * handles the left button's release itself and keeps a down state shared out among its siblings of
 * the same group. Captions pass through StripAccelerator before they are measured or drawn.
 */
#include "platform/ui/buttons.h"

#include <algorithm>

namespace orvane {

// One pass over the bytes. "Save && E&xit" gives "Save & Exit" and 'x': the pair becomes one
// literal "&" and is skipped whole, while the single "&" is dropped and the x after it is copied
// on the next turn. A lone "&" at the end is dropped too.
std::string StripAccelerator(const std::string& caption, char16_t* accelerator) {
    std::string out;
    if (accelerator) *accelerator = 0;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out += caption[i];
            continue;
        }
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            out += '&';
            ++i;
            continue;
        }
        // The first usable marker wins. A UTF-8 byte of 0x80 or above leaves the accelerator at 0,
        // so a later marker can still supply it.
        if (i + 1 < caption.size() && accelerator && *accelerator == 0) {
            unsigned char c = static_cast<unsigned char>(caption[i + 1]);
            if (c < 0x80) *accelerator = static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
    }
    return out;
}

namespace {

// Centres the text, then moves it by shift for the pushed-in look. With Left 2, width 71 and text
// 30 wide, x is 2 + 41 / 2 = 22, or 23 when pressed.
void DrawCaption(TUiCanvas& canvas, const TRect& r, const std::string& caption, bool enabled, int32_t shift) {
    std::string text = StripAccelerator(caption);
    TSize s = canvas.TextExtent(text);
    int32_t x = r.Left + (r.Width() - s.cx) / 2 + shift;
    int32_t y = r.Top + (r.Height() - s.cy) / 2 + shift;
    // The light copy goes first, one pixel down and right, so that the grey text lands on top and
    // looks engraved.
    if (!enabled) canvas.TextOut(x + 1, y + 1, text, clBtnHighlight);
    canvas.TextOut(x, y, text, enabled ? clBtnText : clGrayText);
}

} // namespace

// --- TButton ---

TButton::TButton(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    // csOpaque fits Paint, which fills the whole client area; the other inherited style bits stay
    // as they are.
    SetControlStyle((ControlStyle() | csOpaque) & ~csDoubleClicks);
}

void TButton::SetDefault(bool v) {
    if (v == default_) return;
    default_ = v;
    Invalidate();
}

char16_t TButton::Accelerator() const {
    char16_t a = 0;
    StripAccelerator(Caption(), &a);
    return a;
}

void TButton::Click() {
    // The result is set before the inherited Click, so a click handler already finds it on the
    // form and can still change it. With mrNone the form's result is left alone.
    if (TCustomForm* form = GetParentForm(this)) {
        if (modalResult_ != mrNone) form->SetModalResult(modalResult_);
    }
    TCustomControl::Click();
}

void TButton::SetPressed(bool v) {
    if (v == pressed_) return;
    pressed_ = v;
    Invalidate();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) SetPressed(true);
    TCustomControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
    // While the left button is held with the capture, the button pops up when the pointer leaves
    // it and goes in again when it returns.
    if (MouseCapture() && (shift & ssLeft)) SetPressed(PtInRect(ClientRect(), TPoint{x, y}));
    TCustomControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) SetPressed(false);
    TCustomControl::MouseUp(button, shift, x, y);
}

void TButton::KeyDown(uint16_t& key, TShiftState shift) {
    // The inherited handler runs first because it gets the key by reference: if it changes the
    // key, the space test below no longer matches.
    TCustomControl::KeyDown(key, shift);
    if (key == VK_SPACE) {
        spaceDown_ = true;
        SetPressed(true);
    }
}

void TButton::KeyUp(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyUp(key, shift);
    // A release counts only if this button also saw the press, so a space pressed elsewhere does
    // not click it. Both flags are reset before Click, so the handler runs with the button already
    // up.
    if (key == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        SetPressed(false);
        Click();
    }
}

void TButton::Dispatch(TMessage& message) {
    // Losing the capture ends the pressed look even when no button release arrives.
    if (message.Msg == WM_CAPTURECHANGED) SetPressed(false);
    TCustomControl::Dispatch(message);
}

void TButton::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    canvas.FillRect(r, Color());
    bool focused = Focused();
    // A focused button gets the default frame as well. The frame takes one pixel on each side, so
    // the face of a 75 x 25 button shrinks from 71 x 21 to 69 x 19.
    bool isDefault = default_ || focused;
    if (isDefault) {
        canvas.FrameRect(r, clWindowFrame);
        r = InflateRectBy(r, -1, -1);
    }
    if (pressed_) {
        canvas.FrameRect(r, clBtnShadow);
    } else {
        canvas.RaisedEdge(r);
    }
    TRect face = InflateRectBy(r, -2, -2);
    PaintFace(canvas, face, pressed_);
    if (focused) canvas.DottedFocusRect(InflateRectBy(face, -1, -1));
}

void TButton::PaintFace(TUiCanvas& canvas, const TRect& face, bool pressed) {
    DrawCaption(canvas, face, Caption(), EnabledChain(), pressed ? 1 : 0);
}

// --- glyphs ---

void TGlyph::Draw(TUiCanvas& canvas, int32_t x, int32_t y, bool disabled) const {
    // Must come before the lookup of the transparent colour, which would otherwise read row -1 of
    // an empty glyph.
    if (Empty()) return;
    COLORREF transparent = Pixels.GetPixel(0, Pixels.Height() - 1);
    for (int32_t gy = 0; gy < Pixels.Height(); ++gy) {
        for (int32_t gx = 0; gx < Pixels.Width(); ++gx) {
            COLORREF c = Pixels.GetPixel(gx, gy);
            if (c == transparent) continue;
            // A disabled glyph becomes a one-colour silhouette of its opaque pixels.
            canvas.Pixel(x + gx, y + gy, disabled ? clBtnShadow : static_cast<TColor>(c));
        }
    }
}

// --- TBitBtn ---

void TGlyph::Assign(const RasterTarget& source) {
    // Resizing comes first because the loops below run over the new size.
    Pixels.Resize(source.TargetWidth(), source.TargetHeight());
    for (int32_t y = 0; y < Pixels.Height(); ++y) {
        for (int32_t x = 0; x < Pixels.Width(); ++x) Pixels.SetPixel(x, y, source.GetPixel(x, y));
    }
}

void TBitBtn::SetGlyph(const RasterTarget& pixels) {
    glyph_.Assign(pixels);
    Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout l) {
    layout_ = l;
    Invalidate();
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    // Guards the table lookup below, which uses the kind as its index.
    if (kind < bkCustom || kind > bkAll) throw EInvalidOperation("Invalid button kind");
    kind_ = kind;
    struct KindInfo {
        const char* caption;
        TModalResult result;
    };
    // Rows must stay in the order of TBitBtnKind. Kinds with mrNone, such as bkHelp, leave the
    // form's modal result untouched when clicked.
    static const KindInfo infos[] = {{"", mrNone},          {"OK", mrOk},       {"Cancel", mrCancel},
                                     {"&Help", mrNone},     {"&Yes", mrYes},    {"&No", mrNo},
                                     {"&Close", mrNone},    {"Abort", mrAbort}, {"&Retry", mrRetry},
                                     {"&Ignore", mrIgnore}, {"&All", mrNone}};
    if (kind == bkCustom) return;
    SetCaption(infos[kind].caption);
    SetModalResult(infos[kind].result);
    if (kind == bkOK || kind == bkYes) SetDefault(true);
    if (kind == bkCancel || kind == bkNo) SetCancel(true);
}

void TBitBtn::LayoutFace(const TRect& face, TRect& glyphRect, TPoint& textPos) const {
    TSize text = const_cast<TBitBtn*>(this)->UiCanvas().TextExtent(StripAccelerator(Caption()));
    int32_t gw = glyph_.Pixels.Width(), gh = glyph_.Pixels.Height();
    // The gap counts only when both parts exist, so a lone glyph or caption is centred exactly.
    int32_t gap = (gw > 0 && text.cx > 0) ? Spacing : 0;
    int32_t total = gw + gap + text.cx;
    // Glyph and caption are centred as one block. With Left 2, width 71, glyph 16, gap 4 and text
    // 30, the total is 50 and x is 12: the glyph spans 12 to 28 and the text starts at 32. With
    // blGlyphRight the text starts at 12 and the glyph at 46.
    int32_t x = face.Left + (face.Width() - total) / 2;
    int32_t gy = face.Top + (face.Height() - gh) / 2;
    int32_t ty = face.Top + (face.Height() - text.cy) / 2;
    if (layout_ == blGlyphRight) {
        textPos = TPoint{x, ty};
        glyphRect = TRect{x + text.cx + gap, gy, x + text.cx + gap + gw, gy + gh};
    } else {
        glyphRect = TRect{x, gy, x + gw, gy + gh};
        textPos = TPoint{x + gw + gap, ty};
    }
}

void TBitBtn::PaintFace(TUiCanvas& canvas, const TRect& face, bool pressed) {
    TRect g;
    TPoint t;
    // The layout ignores the pressed state; d then moves glyph and caption together.
    LayoutFace(face, g, t);
    int32_t d = pressed ? 1 : 0;
    bool enabled = EnabledChain();
    glyph_.Draw(canvas, g.Left + d, g.Top + d, !enabled);
    std::string text = StripAccelerator(Caption());
    if (!enabled) canvas.TextOut(t.X + d + 1, t.Y + d + 1, text, clBtnHighlight);
    canvas.TextOut(t.X + d, t.Y + d, text, enabled ? clBtnText : clGrayText);
}

// --- TSpeedButton ---

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 23, 22);
    SetControlStyle(csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque);
}

void TSpeedButton::SetDown(bool down) {
    // A button outside any group cannot stay down.
    if (groupIndex_ == 0) down = false;
    if (down == down_) return;
    if (!down && !allowAllUp_) {
        // The last one down of a group without AllowAllUp stays down.
        return;
    }
    down_ = down;
    if (down && Parent()) {
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            if (other && other != this && other->groupIndex_ == groupIndex_ && other->down_) {
                // Siblings are cleared directly, since SetDown(false) would refuse without
                // AllowAllUp.
                other->down_ = false;
                other->Invalidate();
            }
        }
    }
    Invalidate();
}

void TSpeedButton::SetGlyph(const RasterTarget& pixels) {
    glyph_.Assign(pixels);
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::Dispatch(TMessage& message) {
    if (message.Msg != WM_LBUTTONUP) {
        if (message.Msg == WM_CAPTURECHANGED && pressed_) {
            pressed_ = false;
            Invalidate();
        }
        TGraphicControl::Dispatch(message);
        return;
    }
    // The mouse-up event comes before the click on a speed button.
    bool wasClicked = clicked_;
    // Reset before MouseUp runs, with the old value kept in a local, so each press yields at most
    // one click.
    clicked_ = false;
    pressed_ = false;
    TPoint p = LParamToPoint(message.LParam);
    MouseUp(mbLeft, KeysToShift(LoWord(message.WParam)), p.X, p.Y);
    if (wasClicked && PtInRect(ClientRect(), p)) {
        // The down state changes before Click, so the handler sees the new one. A button that is
        // already down without AllowAllUp stays down, yet still fires Click.
        if (groupIndex_ != 0) {
            if (!down_)
                SetDown(true);
            else if (allowAllUp_)
                SetDown(false);
        }
        Invalidate();
        Click();
    } else {
        Invalidate();
    }
}

void TSpeedButton::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    canvas.FillRect(r, Color());
    bool in = pressed_ || down_;
    if (in)
        canvas.Frame3D(r, clBtnShadow, clBtnHighlight);
    else if (!Flat)
        canvas.RaisedEdge(r);
    int32_t d = in ? 1 : 0;
    // A glyph replaces the caption altogether. A 16 x 16 glyph on the default 23 x 22 button is
    // drawn at 3, 3, or at 4, 4 when in.
    if (!glyph_.Empty()) {
        glyph_.Draw(canvas, (r.Width() - glyph_.Pixels.Width()) / 2 + d,
                    (r.Height() - glyph_.Pixels.Height()) / 2 + d, !EnabledChain());
    } else {
        DrawCaption(canvas, InflateRectBy(r, -2, -2), Caption(), EnabledChain(), d);
    }
}

} // namespace orvane
