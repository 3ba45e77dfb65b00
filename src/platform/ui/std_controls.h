// The simple controls: labels, panels, bevels, paint boxes, check boxes,
// radio buttons and the invisible focus window that link tab stops use.
#pragma once

#include <string>

#include "platform/ui/control.h"

namespace orvane {

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);
    const char* ClassName() const override { return "TLabel"; }

    // With AutoSize the label takes the size of its text.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    // "&" marks an accelerator unless ShowAccelChar is off.
    bool ShowAccelChar = true;
    // The control a label's accelerator focuses.
    TWinControl* FocusControl = nullptr;

    // The text as shown (accelerator markers removed).
    std::string DisplayText() const;

protected:
    void Paint(TUiCanvas& canvas) override;
    void TextChanged() override;
    void FontChanged() override;

private:
    void AdjustBounds();
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool transparent_ = false;
    bool wordWrap_ = false;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// The panel with bevels, border and a caption; TPanel is it under its
// usual name, TCustomPanel the class to derive from.
class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* owner);
    const char* ClassName() const override { return "TCustomPanel"; }

    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut b);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut b);
    int32_t BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int32_t w);
    int32_t BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int32_t w);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

    // The inside of the bevels and borders.
    TRect InnerRect() const;

protected:
    void Paint(TUiCanvas& canvas) override;
    TRect AlignRect() const override { return InnerRect(); }

private:
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int32_t bevelWidth_ = 1;
    int32_t borderWidth_ = 0;
    TFormBorderStyle borderStyle_ = bsNone;
    TAlignment alignment_ = taCenter;
};

class TPanel : public TCustomPanel {
public:
    explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
    const char* ClassName() const override { return "TPanel"; }
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* owner);
    const char* ClassName() const override { return "TBevel"; }
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape s);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle s);

protected:
    void Paint(TUiCanvas& canvas) override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// A control whose painting is all OnPaint (drawing with Canvas()).
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* owner);
    const char* ClassName() const override { return "TPaintBox"; }
    TNotifyEvent OnPaint;

protected:
    void Paint(TUiCanvas& canvas) override;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The classic check box: a 13 x 13 box and a caption to its right (or left
// with taLeftJustify). A change of Checked from code fires OnClick, as a
// click by the user does.
class TCheckBox : public TCustomControl {
public:
    static constexpr int32_t BoxSize = 13;
    explicit TCheckBox(TComponent* owner);
    const char* ClassName() const override { return "TCheckBox"; }

    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState s);
    bool AllowGrayed = false;
    // taRightJustify (default): box on the left, caption right of it.
    TAlignment Alignment = taRightJustify;
    // The box inside the control (client coordinates).
    TRect BoxRect() const;

    void Click() override;

protected:
    void Paint(TUiCanvas& canvas) override;
    void KeyUp(uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    bool TakesFocusOnClick() const override { return true; }
    // A click by mouse or key: moves to the next state.
    virtual void Toggle();

private:
    TCheckBoxState state_ = cbUnchecked;
    bool inToggle_ = false;
};

// The radio button. It never unchecks its siblings: the code using it groups
// radios itself. Becoming checked fires OnClick unless clicks are disabled;
// getting the focus by the keyboard checks an unchecked radio.
class TRadioButton : public TCustomControl {
public:
    static constexpr int32_t BoxSize = 13;
    explicit TRadioButton(TComponent* owner);
    const char* ClassName() const override { return "TRadioButton"; }

    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool ClicksDisabled = false;
    TAlignment Alignment = taRightJustify;
    TRect BoxRect() const;

    void Click() override;

protected:
    void Paint(TUiCanvas& canvas) override;
    void DoEnter() override;
    void KeyPress(char16_t& key) override;
    bool TakesFocusOnClick() const override { return true; }

private:
    bool checked_ = false;
    bool inSetChecked_ = false;
};

// A 1 x 1 windowed control that only takes the focus: a tab stop for
// something drawn elsewhere (a link in a document).
class TFocusWindow : public TCustomControl {
public:
    explicit TFocusWindow(TComponent* owner);
    const char* ClassName() const override { return "TFocusWindow"; }

protected:
    void Paint(TUiCanvas&) override {}
    void FocusChanged(bool) override {}
};

} // namespace orvane
