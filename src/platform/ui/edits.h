// Text fields: TEdit (one line), TMemo (several lines, soft wrapping) and
// TSpinEdit (a number with up and down buttons).
//
// Text is kept as characters; positions (SelStart, SelLength) count
// characters. Typing respects MaxLength; text set from code does not.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/scroll_bar.h"

namespace orvane {

class TCustomEdit : public TCustomControl {
public:
    explicit TCustomEdit(TComponent* owner);
    const char* ClassName() const override { return "TCustomEdit"; }

    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t n) { maxLength_ = n < 0 ? 0 : n; }
    bool ReadOnly = false;
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s);
    bool Modified = false;

    int32_t SelStart() const { return static_cast<int32_t>(std::min(caret_, anchor_)); }
    void SetSelStart(int32_t pos);
    int32_t SelLength() const;
    void SetSelLength(int32_t length);
    std::string SelText() const;
    // Replaces the selection as typing would (MaxLength not applied).
    void SetSelText(const std::string& text);
    void SelectAll();
    void ClearSelection() { SetSelText(""); }
    int32_t TextLength() const { return static_cast<int32_t>(chars_.size()); }
    const std::u32string& Chars() const { return chars_; }

    TNotifyEvent OnChange;

protected:
    void TextChanged() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    bool TakesFocusOnClick() const override { return true; }
    uint32_t GetDialogCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS; }
    void FocusChanged(bool focused) override;

    // Inserts typed characters (MaxLength applies); false when refused.
    bool InsertTyped(const std::u32string& text);
    void ReplaceSelection(const std::u32string& text);
    void MoveCaret(size_t pos, bool extend);
    // The character index nearest to a client point.
    virtual size_t CharAt(int x, int y) const = 0;
    // Caret movements that depend on the layout (lines).
    virtual size_t LineStartOf(size_t pos) const;
    virtual size_t LineEndOf(size_t pos) const;
    virtual size_t VerticalMove(size_t pos, int lines) const {
        (void)lines;
        return pos;
    }
    virtual bool IsValidChar(char32_t) const { return true; }
    int32_t BorderInset() const { return borderStyle_ == bsSingle ? 2 : 0; }
    void PaintBorder(TUiCanvas& canvas);

    std::u32string chars_;
    size_t caret_ = 0;
    size_t anchor_ = 0;

private:
    void SetChars(const std::u32string& chars);
    int32_t maxLength_ = 0;
    TFormBorderStyle borderStyle_ = bsSingle;
    bool settingText_ = false;
    bool selecting_ = false;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* owner);
    const char* ClassName() const override { return "TEdit"; }

    char16_t PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char16_t c);
    // A bordered edit with AutoSize takes the height of its font.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    // The characters as drawn (the password character for each).
    std::u32string DisplayChars() const;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;

protected:
    void Paint(TUiCanvas& canvas) override;
    void FontChanged() override;
    size_t CharAt(int x, int y) const override;
    void AdjustHeight();
    // The text area inside the border.
    virtual TRect TextRect() const;

private:
    int32_t XOfChar(size_t index) const;
    void ScrollToCaret() const;
    char16_t passwordChar_ = 0;
    bool autoSize_ = true;
    mutable size_t firstVisible_ = 0;
};

class TMemo : public TCustomEdit {
public:
    explicit TMemo(TComponent* owner);
    const char* ClassName() const override { return "TMemo"; }

    // The lines as displayed: hard lines broken at the control's width when
    // WordWrap is on.
    std::vector<std::string> Lines() const;
    int32_t LineCount() const { return static_cast<int32_t>(Layout().size()); }
    // Replaces the text with the lines joined by CR LF.
    void SetLines(const std::vector<std::string>& lines);

    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    bool WantReturns = true;
    bool WantTabs = false;
    int32_t TopLine() const { return topLine_; }
    void SetTopLine(int32_t line);
    // How far the text is scrolled to the left, in pixels (only without
    // wrapping).
    int32_t ScrollX() const { return scrollX_; }
    void SetScrollX(int32_t x);
    // The line that holds a character position.
    int32_t LineOf(size_t pos) const;

protected:
    void Paint(TUiCanvas& canvas) override;
    void KeyPress(char16_t& key) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    uint32_t GetDialogCode() const override;
    size_t CharAt(int x, int y) const override;
    size_t LineStartOf(size_t pos) const override;
    size_t LineEndOf(size_t pos) const override;
    size_t VerticalMove(size_t pos, int lines) const override;
    void TextChanged() override;
    void Resize() override;
    void FontChanged() override;

private:
    const std::vector<TTextLine>& Layout() const;
    TRect TextRect() const;
    int32_t LineHeight() const;
    int32_t VisibleLines() const;
    void ScrollToCaret();
    bool HasVBar() const { return scrollBars_ == ssVertical || scrollBars_ == ssBoth; }
    bool HasHBar() const { return scrollBars_ == ssHorizontal || scrollBars_ == ssBoth; }
    TScrollRange VRange() const;
    TScrollRange HRange() const;
    int32_t LineWidth(const TTextLine& line) const;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
    int32_t topLine_ = 0;
    int32_t scrollX_ = 0;
    mutable std::vector<TTextLine> layout_;
    mutable int32_t widest_ = 0;
    mutable bool layoutValid_ = false;
    TThumbDrag vDrag_;
    TThumbDrag hDrag_;
};

class TSpinEdit : public TEdit {
public:
    static constexpr int32_t ButtonWidth = 15;
    explicit TSpinEdit(TComponent* owner);
    const char* ClassName() const override { return "TSpinEdit"; }

    int32_t MinValue() const { return minValue_; }
    void SetMinValue(int32_t v);
    int32_t MaxValue() const { return maxValue_; }
    void SetMaxValue(int32_t v);
    // The number in the text (MinValue when it is not a number), kept within
    // MinValue .. MaxValue unless the two are equal.
    int32_t Value() const;
    void SetValue(int32_t v);
    int32_t Increment = 1;
    bool EditorEnabled = true;

    void Up() { SetValue(SaturatedAdd(Value(), Increment)); }
    void Down() { SetValue(SaturatedAdd(Value(), -int64_t{Increment})); }

protected:
    void Paint(TUiCanvas& canvas) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoExit() override;
    bool IsValidChar(char32_t c) const override;
    TRect TextRect() const override;

private:
    static int32_t SaturatedAdd(int32_t v, int64_t d);
    int32_t CheckValue(int64_t v) const;
    int32_t minValue_ = 0;
    int32_t maxValue_ = 0;
};

} // namespace orvane
