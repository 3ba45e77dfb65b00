// Push buttons: TButton (modal result, default and cancel buttons, "&"
// accelerators), TBitBtn (a button with a glyph) and TSpeedButton (a flat
// tool button that never takes the focus and can stay down in a group).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_canvas.h"

namespace orvane {

// The caption without its "&" markers ("&&" is a literal "&"), and the
// accelerator character (lower case ASCII) or 0.
std::string StripAccelerator(const std::string& caption, char16_t* accelerator = nullptr);

class TButton : public TCustomControl {
public:
    explicit TButton(TComponent* owner);
    const char* ClassName() const override { return "TButton"; }

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    // True while drawn pushed in (mouse held inside, or space held).
    bool Pressed() const { return pressed_; }

    // Sets the form's modal result (when it is not mrNone), then OnClick.
    void Click() override;
    // The accelerator of the caption, or 0.
    char16_t Accelerator() const;

protected:
    void Paint(TUiCanvas& canvas) override;
    // Draws the glyph and caption inside the face (TBitBtn adds the glyph).
    virtual void PaintFace(TUiCanvas& canvas, const TRect& face, bool pressed);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyUp(uint16_t& key, TShiftState shift) override;
    void Dispatch(TMessage& message) override;
    bool TakesFocusOnClick() const override { return true; }
    void SetPressed(bool v);

private:
    TModalResult modalResult_ = mrNone;
    bool default_ = false;
    bool cancel_ = false;
    bool pressed_ = false;
    bool spaceDown_ = false;
};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

// A glyph: pixels of our own with the colour of its bottom-left pixel
// transparent, the classic rule for button glyphs.
struct TGlyph {
    TBackingStore Pixels;
    bool Empty() const { return Pixels.Width() == 0 || Pixels.Height() == 0; }
    // Copies the picture of any pixel store (a TBitmap too).
    void Assign(const RasterTarget& source);
    void Draw(TUiCanvas& canvas, int32_t x, int32_t y, bool disabled) const;
};

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner) : TButton(owner) {}
    const char* ClassName() const override { return "TBitBtn"; }

    TGlyph& Glyph() { return glyph_; }
    void SetGlyph(const RasterTarget& pixels);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    // Space between glyph and caption.
    int32_t Spacing = 4;
    TBitBtnKind Kind() const { return kind_; }
    // A kind other than bkCustom sets the caption and the modal result.
    void SetKind(TBitBtnKind kind);

    // Where the glyph and the caption go inside the face (client coordinates).
    void LayoutFace(const TRect& face, TRect& glyphRect, TPoint& textPos) const;

protected:
    void PaintFace(TUiCanvas& canvas, const TRect& face, bool pressed) override;

private:
    TGlyph glyph_;
    TButtonLayout layout_ = blGlyphLeft;
    TBitBtnKind kind_ = bkCustom;
};

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);
    const char* ClassName() const override { return "TSpeedButton"; }

    // Buttons of one parent with the same non-zero group index act as radio
    // buttons: one is down at a time (none, with AllowAllUp).
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g) { groupIndex_ = g; }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v) { allowAllUp_ = v; }
    bool Down() const { return down_; }
    void SetDown(bool down);
    bool Flat = false;

    TGlyph& Glyph() { return glyph_; }
    void SetGlyph(const RasterTarget& pixels);

protected:
    void Paint(TUiCanvas& canvas) override;
    void Dispatch(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
    bool down_ = false;
    bool pressed_ = false;
    TGlyph glyph_;
};

} // namespace orvane
