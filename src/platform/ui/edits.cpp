/*
 * Edits text held as an array of code points, with a caret and an anchor whose span is the
 * selection. Keys and mouse either move these two or replace the span between them, and the result
 * is written back to the caption in UTF-8. A flag tells the change notification whether the array
 * or the caption was set first, so the two stay in step. The single-line edit scrolls by its first
 * visible character; the memo scrolls by line and pixel over a cached line layout, which is
 * dropped whenever text, size, font or wrapping changes. The spin edit puts a clamped number on
 * top of the single-line text.
 */
#include "platform/ui/edits.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace orvane {

// --- TCustomEdit ---

TCustomEdit::TCustomEdit(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetColor(clWindow);
    SetCursor(crIBeam);
    // A press here places the caret or starts a selection, so click events are switched off. The
    // double-click flag from the defaults stays, and MouseDown looks for ssDouble.
    SetControlStyle((ControlStyle() | csOpaque) & ~csClickEvents);
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle s) {
    // Styles meant for forms, such as bsDialog, turn into bsNone.
    borderStyle_ = s == bsSingle ? bsSingle : bsNone;
    SetBounds(Left(), Top(), Width(), Height()); // an auto-sized edit follows its border
    Invalidate();
}

// Stores the array first and then the caption, with settingText_ up so that TextChanged does not
// decode the caption again and move the caret the caller has just placed.
void TCustomEdit::SetChars(const std::u32string& chars) {
    settingText_ = true;
    chars_ = chars;
    try {
        SetCaption(CharsToUtf8(chars));
    } catch (...) {
        // Without this reset, a later SetText would find the flag still up and leave chars_
        // holding the old text.
        settingText_ = false;
        throw;
    }
    settingText_ = false;
}

void TCustomEdit::TextChanged() {
    // The text came from outside, so the array is rebuilt and the selection collapses at the
    // caret, pulled back if the text got shorter: a caret at 10 in a new text of 4 characters goes
    // to 4.
    if (!settingText_) {
        chars_ = Utf8ToChars(Caption());
        caret_ = anchor_ = std::min(caret_, chars_.size());
        anchor_ = caret_;
    }
    Invalidate();
    if (OnChange) OnChange(this);
}

void TCustomEdit::SetSelStart(int32_t pos) {
    size_t p = static_cast<size_t>(std::clamp<int64_t>(pos, 0, static_cast<int64_t>(chars_.size())));
    caret_ = anchor_ = p;
    Invalidate();
}

int32_t TCustomEdit::SelLength() const {
    return static_cast<int32_t>(caret_ > anchor_ ? caret_ - anchor_ : anchor_ - caret_);
}

// Keeps the start of the selection and puts the caret at its end. A negative length counts as 0
// and a long one stops at the end of the text: start 3, length 10 in 5 characters puts the caret
// at 5.
void TCustomEdit::SetSelLength(int32_t length) {
    size_t start = std::min(caret_, anchor_);
    anchor_ = start;
    caret_ = std::min(chars_.size(), start + static_cast<size_t>(std::max(0, length)));
    Invalidate();
}

std::string TCustomEdit::SelText() const {
    size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    return CharsToUtf8(chars_.substr(a, b - a));
}

void TCustomEdit::SetSelText(const std::string& text) { ReplaceSelection(Utf8ToChars(text)); }

void TCustomEdit::SelectAll() {
    anchor_ = 0;
    caret_ = chars_.size();
    Invalidate();
}

// The one place where edits change the text; an empty text deletes. With "abcd", a selection from
// 1 to 3 and "X", the result is "aXd" with the caret at 2. It checks neither ReadOnly nor the
// length limit, so callers handling user input must do so first.
void TCustomEdit::ReplaceSelection(const std::u32string& text) {
    size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    std::u32string next = chars_.substr(0, a) + text + chars_.substr(b);
    // Set before SetChars, since the change notification may already use the caret: the memo
    // scrolls to it there.
    caret_ = anchor_ = a + text.size();
    SetChars(next);
}

bool TCustomEdit::InsertTyped(const std::u32string& text) {
    if (ReadOnly) return false;
    size_t selected = static_cast<size_t>(SelLength());
    // The limit applies to the length after the selection is replaced. With a limit of 5 and 5
    // characters, 2 of them selected, 2 new ones fit and 3 are refused as a whole, not cut. A
    // limit of 0 means none, and a memo's line break counts as two.
    if (maxLength_ > 0 && chars_.size() - selected + text.size() > static_cast<size_t>(maxLength_))
        return false;
    ReplaceSelection(text);
    Modified = true;
    return true;
}

// With extend the anchor stays where it is, so the selection grows or shrinks from there;
// otherwise it follows the caret and the selection is gone.
void TCustomEdit::MoveCaret(size_t pos, bool extend) {
    caret_ = std::min(pos, chars_.size());
    if (!extend) anchor_ = caret_;
    Invalidate();
}

// A single line runs over the whole text; the memo replaces both with its laid-out lines.
size_t TCustomEdit::LineStartOf(size_t) const { return 0; }
size_t TCustomEdit::LineEndOf(size_t) const { return chars_.size(); }

void TCustomEdit::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    bool extend = (shift & ssShift) != 0;
    // A CR LF pair counts as one step for the arrows and Delete, so they do not stop between its
    // halves or remove just one. The length test comes first to keep the second index inside the
    // text.
    auto isBreakPair = [&](size_t at) {
        return at + 1 < chars_.size() && chars_[at] == U'\r' && chars_[at + 1] == U'\n';
    };
    // A handler that swallowed the key has set it to 0, which matches no case below.
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow first collapses a selection to its near end instead of moving
        // on. Otherwise it steps back over one character or a whole break: in "a\r\nb" the caret
        // goes from 3 to 1.
        if (!extend && caret_ != anchor_)
            MoveCaret(std::min(caret_, anchor_), false);
        else if (caret_ > 0)
            MoveCaret(caret_ >= 2 && isBreakPair(caret_ - 2) ? caret_ - 2 : caret_ - 1, extend);
        break;
    case VK_RIGHT:
        if (!extend && caret_ != anchor_)
            MoveCaret(std::max(caret_, anchor_), false);
        else if (caret_ < chars_.size())
            MoveCaret(isBreakPair(caret_) ? caret_ + 2 : caret_ + 1, extend);
        break;
    case VK_HOME: MoveCaret((shift & ssCtrl) ? 0 : LineStartOf(caret_), extend); break;
    case VK_END: MoveCaret((shift & ssCtrl) ? chars_.size() : LineEndOf(caret_), extend); break;
    case VK_UP: MoveCaret(VerticalMove(caret_, -1), extend); break;
    case VK_DOWN: MoveCaret(VerticalMove(caret_, 1), extend); break;
    case VK_DELETE:
        if (ReadOnly) break;
        // With nothing selected, the next character or break is selected first, so that both cases
        // end in the same replacement.
        if (caret_ == anchor_) {
            if (caret_ >= chars_.size()) break;
            anchor_ = isBreakPair(caret_) ? caret_ + 2 : caret_ + 1;
        }
        ReplaceSelection(U"");
        Modified = true;
        break;
    default: break;
    }
}

void TCustomEdit::KeyPress(char16_t& key) {
    TCustomControl::KeyPress(key);
    if (key == 0) return;
    if (key == 1) { // Ctrl+A
        SelectAll();
        return;
    }
    if (ReadOnly) return;
    // Backspace mirrors Delete: with no selection the anchor is put before the previous character
    // or line break, and the span between is removed.
    if (key == 8) {
        if (caret_ == anchor_) {
            if (caret_ == 0) return;
            anchor_ = (caret_ >= 2 && chars_[caret_ - 2] == U'\r' && chars_[caret_ - 1] == U'\n')
                          ? caret_ - 2
                          : caret_ - 1;
        }
        ReplaceSelection(U"");
        Modified = true;
        return;
    }
    // Control codes and DEL are not text. The memo takes Enter and Tab before they reach this
    // test.
    if (key < 32 || key == 127) return;
    if (key >= 0xD800 && key <= 0xDFFF) return; // halves of a pair are not typed alone
    // The hook through which a descendant limits what may be typed; the spin edit lets through
    // digits and signs.
    if (!IsValidChar(key)) return;
    InsertTyped(std::u32string(1, static_cast<char32_t>(key)));
}

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    if (shift & ssDouble) {
        SelectAll();
        return;
    }
    MoveCaret(CharAt(x, y), (shift & ssShift) != 0);
    selecting_ = true;
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    // A move that arrives without the left button ends the drag, so a release needs no handling of
    // its own.
    if (selecting_ && (shift & ssLeft))
        MoveCaret(CharAt(x, y), true);
    else
        selecting_ = false;
}

void TCustomEdit::FocusChanged(bool focused) {
    selecting_ = false;
    TCustomControl::FocusChanged(focused);
}

void TCustomEdit::PaintBorder(TUiCanvas& canvas) {
    if (borderStyle_ == bsSingle) canvas.SunkenEdge(ClientRect());
}

// --- TEdit ---

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {
    SetBounds(0, 0, 121, 21);
    AdjustHeight();
}

void TEdit::SetPasswordChar(char16_t c) {
    passwordChar_ = c;
    Invalidate();
}

void TEdit::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustHeight();
}

// The height rule sits in SetBounds, so passing the current bounds through it again is enough to
// apply it.
void TEdit::AdjustHeight() { SetBounds(Left(), Top(), Width(), Height()); }

// For an auto-sized edit with a border the height passed in is ignored, including one from
// SetHeight; a text height of 13 gives 21.
void TEdit::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    // The classic rule: a bordered edit is its font's cell height plus 8.
    if (autoSize_ && BorderStyle() == bsSingle) height = UiCanvas().TextHeight("Xg") + 8;
    TCustomEdit::SetBounds(left, top, width, height);
}

void TEdit::FontChanged() {
    AdjustHeight();
    TCustomEdit::FontChanged();
}

// One mask character stands for each real one, so caret and selection indexes fit both strings.
std::u32string TEdit::DisplayChars() const {
    if (passwordChar_ == 0) return chars_;
    return std::u32string(chars_.size(), static_cast<char32_t>(passwordChar_));
}

// Leaves one more pixel at the left and right inside the border: with an inset of 2, a width of
// 121 gives 3 to 118. The lower limits keep the rectangle from turning inside out in a tiny
// control.
TRect TEdit::TextRect() const {
    int32_t b = BorderInset();
    return TRect{b + 1, b, std::max(b + 1, Width() - b - 1), std::max(b, Height() - b)};
}

int32_t TEdit::XOfChar(size_t index) const {
    std::u32string shown = DisplayChars();
    index = std::min(index, shown.size());
    return const_cast<TEdit*>(this)->UiCanvas().TextWidth(CharsToUtf8(shown.substr(0, index)));
}

void TEdit::ScrollToCaret() const {
    TRect tr = TextRect();
    if (caret_ < firstVisible_) firstVisible_ = caret_;
    // The first character that keeps the caret in view. Prefix widths only
    // grow, so a binary search finds it in a few measures even for a long
    // text set from code with the caret at its end.
    const int64_t caretX = XOfChar(caret_);
    // The search starts at the current first character, so the view stays put while the caret is
    // still in it. With 10-pixel characters, a width of 100 and the caret at 30, index 20 leaves a
    // distance of 100, which is too far, and 21 leaves 90, so 21 is chosen.
    size_t lo = firstVisible_, hi = caret_;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (caretX - XOfChar(mid) > tr.Width() - 1)
            lo = mid + 1;
        else
            hi = mid;
    }
    firstVisible_ = lo;
    if (firstVisible_ > chars_.size()) firstVisible_ = chars_.size();
}

size_t TEdit::CharAt(int x, int) const {
    ScrollToCaret();
    TRect tr = TextRect();
    // The point is turned into a distance from the start of the whole text, including the part
    // scrolled off to the left.
    int64_t target = int64_t{x} - tr.Left + XOfChar(firstVisible_);
    std::u32string shown = DisplayChars();
    int64_t acc = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        int32_t w = const_cast<TEdit*>(this)->UiCanvas().TextWidth(CharToUtf8(shown[i]));
        // The nearer edge of a character wins: with 10-pixel characters, a target of 14 gives
        // index 1 and 16 gives index 2.
        if (target < acc + w / 2) return i;
        acc += w;
    }
    return shown.size();
}

void TEdit::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    bool enabled = EnabledChain();
    canvas.FillRect(r, enabled ? Color() : clBtnFace);
    PaintBorder(canvas);
    // Has to come before x0 is worked out, which depends on the first visible character.
    ScrollToCaret();
    TRect tr = TextRect();
    std::u32string shown = DisplayChars();
    int32_t th = canvas.TextHeight("Xg");
    int32_t y = tr.Top + (tr.Height() - th) / 2;
    // The whole string is drawn from here, so x0 lies left of the text area once scrolled: 210
    // pixels scrolled off and a left edge of 3 give -207.
    int32_t x0 = tr.Left - XOfChar(firstVisible_);
    bool focused = Focused();
    size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    std::string text = CharsToUtf8(shown);
    canvas.TextOut(x0, y, text, enabled ? Font().Color() : clGrayText);
    // The selected part is painted a second time over the plain text, at the position its prefix
    // width gives.
    if (focused && a != b) {
        int32_t xa = x0 + XOfChar(a), xb = x0 + XOfChar(b);
        canvas.FillRect(TRect{xa, y, xb, y + th}, clHighlight);
        canvas.TextOut(xa, y, CharsToUtf8(shown.substr(a, b - a)), clHighlightText);
    }
    if (focused) {
        int32_t xc = x0 + XOfChar(caret_);
        canvas.VLine(xc, y, y + th, clWindowText);
    }
}

// --- TMemo ---

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) { SetBounds(0, 0, 185, 89); }

void TMemo::TextChanged() {
    // The layout is dropped before the inherited call, because an OnChange handler may ask for the
    // lines; scrolling comes last, when the new text can be measured.
    layoutValid_ = false;
    TCustomEdit::TextChanged();
    ScrollToCaret();
}

void TMemo::Resize() {
    // The wrap width follows the control's width, so the line breaks may move.
    layoutValid_ = false;
    TCustomEdit::Resize();
}

void TMemo::FontChanged() {
    layoutValid_ = false;
    TCustomEdit::FontChanged();
}

void TMemo::SetWordWrap(bool v) {
    wordWrap_ = v;
    layoutValid_ = false;
    Invalidate();
}

void TMemo::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    layoutValid_ = false;
    Invalidate();
}

// Takes the bars off the right and bottom. Right stops one pixel short of the vertical bar, which
// is why hit-testing and painting put that bar at Right + 1.
TRect TMemo::TextRect() const {
    int32_t b = BorderInset();
    bool v = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    bool h = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    int32_t right = Width() - b - (v ? TScrollBox::BarSize : 0);
    int32_t bottom = Height() - b - (h ? TScrollBox::BarSize : 0);
    return TRect{b + 1, b, std::max(b + 1, right - 1), std::max(b, bottom)};
}

// Rebuilds the lines on first use after a change; the reference holds until the next rebuild.
// Callers index the result without a check, so even an empty text must produce one line. A width
// of 0 turns wrapping off, and just then is the widest line measured, since wrapped text does not
// scroll sideways.
const std::vector<TTextLine>& TMemo::Layout() const {
    if (!layoutValid_) {
        // A horizontal scroll bar turns wrapping off, as it does classically.
        bool wrap = wordWrap_ && scrollBars_ != ssHorizontal && scrollBars_ != ssBoth;
        layout_ = LayoutLines(const_cast<TMemo*>(this)->UiCanvas(), chars_,
                              wrap ? std::max(1, TextRect().Width()) : 0);
        widest_ = 0;
        if (!wrap) {
            for (const TTextLine& l : layout_) widest_ = std::max(widest_, LineWidth(l));
        }
        // Set last, so a failure while measuring leads to a fresh attempt. LineWidth runs while
        // this is still false and so must not call Layout itself.
        layoutValid_ = true;
    }
    return layout_;
}

std::vector<std::string> TMemo::Lines() const {
    std::vector<std::string> out;
    for (const TTextLine& l : Layout()) out.push_back(CharsToUtf8(chars_.substr(l.Start, l.Length)));
    return out;
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    SetText(text);
}

int32_t TMemo::LineWidth(const TTextLine& l) const {
    return const_cast<TMemo*>(this)->UiCanvas().TextWidth(CharsToUtf8(chars_.substr(l.Start, l.Length)));
}

// The range is in lines, not pixels: 100 lines give 0 to 99, and with 20 visible the top line goes
// up to 80.
TScrollRange TMemo::VRange() const {
    TScrollRange r;
    r.Min = 0;
    r.Max = std::max(0, LineCount() - 1);
    r.Page = VisibleLines();
    r.Position = topLine_;
    return r;
}

TScrollRange TMemo::HRange() const {
    // Called for its side effect: widest_ is out of date until the layout is.
    Layout();
    TScrollRange r;
    r.Min = 0;
    // One pixel beyond the widest line, where the caret stands after it.
    r.Max = std::max(0, widest_);
    r.Page = std::max(1, TextRect().Width());
    r.Position = scrollX_;
    return r;
}

void TMemo::SetScrollX(int32_t x) {
    Layout();
    // The extra pixel leaves room for the caret after the widest line: 300 wide in a view of 100
    // scrolls up to 201. Wrapped text has a widest_ of 0 and stays at 0.
    int32_t maxX = std::max(0, widest_ - TextRect().Width() + 1);
    int32_t v = std::clamp(x, 0, maxX);
    if (v == scrollX_) return;
    scrollX_ = v;
    Invalidate();
}

int32_t TMemo::LineHeight() const {
    // At least 1, as line counts are found by dividing by this height.
    return std::max(1, const_cast<TMemo*>(this)->UiCanvas().TextHeight("Xg"));
}

int32_t TMemo::VisibleLines() const { return std::max(1, TextRect().Height() / LineHeight()); }

int32_t TMemo::LineOf(size_t pos) const {
    const auto& lines = Layout();
    // The last line starting at or before pos (a position at a soft break
    // belongs to the line after it).
    auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                               [](size_t p, const TTextLine& l) { return p < l.Start; });
    if (it == lines.begin()) return 0;
    return static_cast<int32_t>(it - lines.begin() - 1);
}

size_t TMemo::LineStartOf(size_t pos) const { return Layout()[static_cast<size_t>(LineOf(pos))].Start; }

size_t TMemo::LineEndOf(size_t pos) const {
    const TTextLine& l = Layout()[static_cast<size_t>(LineOf(pos))];
    return l.Start + l.Length;
}

// Moves by lines, negative for up, to the character edge nearest the same x. At the first or last
// line the position is returned unchanged. x is measured anew on each call, so passing through a
// shorter line continues from that line's end.
size_t TMemo::VerticalMove(size_t pos, int lines) const {
    const auto& layout = Layout();
    int32_t line = LineOf(pos);
    int32_t target = std::clamp(line + lines, 0, static_cast<int32_t>(layout.size()) - 1);
    if (target == line) return pos;
    auto& canvas = const_cast<TMemo*>(this)->UiCanvas();
    const TTextLine& from = layout[static_cast<size_t>(line)];
    int32_t x = canvas.TextWidth(CharsToUtf8(chars_.substr(from.Start, pos - from.Start)));
    const TTextLine& to = layout[static_cast<size_t>(target)];
    int64_t acc = 0;
    for (size_t i = 0; i < to.Length; ++i) {
        int32_t w = canvas.TextWidth(CharToUtf8(chars_[to.Start + i]));
        if (x < acc + w / 2) return to.Start + i;
        acc += w;
    }
    return to.Start + to.Length;
}

size_t TMemo::CharAt(int x, int y) const {
    const auto& layout = Layout();
    TRect tr = TextRect();
    int64_t line = topLine_ + (int64_t{y} - tr.Top) / LineHeight();
    // Division rounds towards zero, so a point just above the text would otherwise count as the
    // top line; this picks the line above it.
    if (y < tr.Top) line = topLine_ - 1;
    line = std::clamp<int64_t>(line, 0, static_cast<int64_t>(layout.size()) - 1);
    const TTextLine& l = layout[static_cast<size_t>(line)];
    auto& canvas = const_cast<TMemo*>(this)->UiCanvas();
    int64_t acc = int64_t{tr.Left} - scrollX_;
    for (size_t i = 0; i < l.Length; ++i) {
        int32_t w = canvas.TextWidth(CharToUtf8(chars_[l.Start + i]));
        if (x < acc + w / 2) return l.Start + i;
        acc += w;
    }
    return l.Start + l.Length;
}

void TMemo::SetTopLine(int32_t line) {
    int32_t maxTop = std::max(0, LineCount() - VisibleLines());
    int32_t t = std::clamp(line, 0, maxTop);
    if (t == topLine_) return;
    topLine_ = t;
    Invalidate();
}

void TMemo::ScrollToCaret() {
    int32_t line = LineOf(caret_);
    if (line < topLine_)
        SetTopLine(line);
    else if (line >= topLine_ + VisibleLines())
        SetTopLine(line - VisibleLines() + 1);
    else
        SetTopLine(topLine_);
    // Sideways too, when lines are not wrapped.
    const TTextLine& l = Layout()[static_cast<size_t>(line)];
    int32_t x = UiCanvas().TextWidth(CharsToUtf8(chars_.substr(l.Start, caret_ - l.Start)));
    int32_t w = TextRect().Width();
    if (x < scrollX_)
        SetScrollX(x);
    else if (x >= scrollX_ + w)
        SetScrollX(x - w + 1);
    else
        SetScrollX(scrollX_);
}

// Asks for the arrows whatever WantsArrows says, since they move the caret here.
uint32_t TMemo::GetDialogCode() const {
    uint32_t code = DLGC_WANTCHARS | DLGC_WANTARROWS;
    if (WantReturns) code |= DLGC_WANTALLKEYS;
    if (WantTabs) code |= DLGC_WANTTAB;
    return code;
}

void TMemo::KeyDown(uint16_t& key, TShiftState shift) {
    if (key == VK_ESCAPE) {
        // The memo takes Enter, but Escape still cancels the dialog.
        TCustomControl::KeyDown(key, shift);
        TCustomForm* form = GetParentForm(this);
        // The form gets Escape if the memo's own handlers left it, and a key it used is set to 0
        // for the caller.
        if (key != 0 && form && form->DialogKey(VK_ESCAPE, shift)) key = 0;
        return;
    }
    if (key == VK_PRIOR || key == VK_NEXT) {
        TCustomControl::KeyDown(key, shift);
        if (key == 0) return;
        // A page is as many lines as fit; the view then follows the caret at the end of the
        // method.
        MoveCaret(VerticalMove(caret_, key == VK_PRIOR ? -VisibleLines() : VisibleLines()),
                  (shift & ssShift) != 0);
    } else {
        TCustomEdit::KeyDown(key, shift);
    }
    ScrollToCaret();
}

void TMemo::KeyPress(char16_t& key) {
    // Enter and Tab skip the inherited edit handling, which drops codes below 32, and go to the
    // base control so that its key handling still runs. Enter is stored as CR LF, the pair the
    // caret keys treat as one.
    if (key == u'\r') {
        TCustomControl::KeyPress(key);
        if (key != 0 && WantReturns && !ReadOnly) InsertTyped(U"\r\n");
    } else if (key == u'\t') {
        TCustomControl::KeyPress(key);
        if (key != 0 && WantTabs && !ReadOnly) InsertTyped(U"\t");
    } else {
        TCustomEdit::KeyPress(key);
    }
    ScrollToCaret();
}

void TMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TRect tr = TextRect();
    int32_t bi = BorderInset();
    // The two tests leave out the corner where the bars meet, so a press there belongs to neither.
    bool onV = HasVBar() && x >= tr.Right + 1 && x < Width() - bi && y < tr.Bottom;
    bool onH = HasHBar() && y >= tr.Bottom && y < Height() - bi && x < tr.Right + 1;
    if (button == mbLeft && (onV || onH)) {
        // Goes past the edit's own handling, so that using a bar does not move the caret.
        TCustomControl::MouseDown(button, shift, x, y);
        if (onV) {
            TScrollRange r = VRange();
            int32_t length = tr.Bottom - bi;
            // The bar is measured from the border inset. If no drag begins, the part that was hit
            // decides between one line and one page.
            if (vDrag_.Begin(r, y - bi, length, TScrollBox::BarSize)) return;
            switch (r.HitPart(y - bi, length, TScrollBox::BarSize)) {
            case TScrollRange::LineUp: SetTopLine(topLine_ - 1); break;
            case TScrollRange::LineDown: SetTopLine(topLine_ + 1); break;
            case TScrollRange::PageUp: SetTopLine(topLine_ - VisibleLines()); break;
            case TScrollRange::PageDown: SetTopLine(topLine_ + VisibleLines()); break;
            default: break;
            }
        } else {
            TScrollRange r = HRange();
            int32_t length = tr.Right + 1 - bi;
            if (hDrag_.Begin(r, x - bi, length, TScrollBox::BarSize)) return;
            int32_t step = std::max(1, UiCanvas().TextWidth("x"));
            switch (r.HitPart(x - bi, length, TScrollBox::BarSize)) {
            case TScrollRange::LineUp: SetScrollX(scrollX_ - step); break;
            case TScrollRange::LineDown: SetScrollX(scrollX_ + step); break;
            case TScrollRange::PageUp: SetScrollX(scrollX_ - tr.Width()); break;
            case TScrollRange::PageDown: SetScrollX(scrollX_ + tr.Width()); break;
            default: break;
            }
        }
        return;
    }
    TCustomEdit::MouseDown(button, shift, x, y);
}

void TMemo::MouseMove(TShiftState shift, int x, int y) {
    int32_t bi = BorderInset();
    TRect tr = TextRect();
    if (vDrag_.Active && (shift & ssLeft)) {
        TCustomControl::MouseMove(shift, x, y);
        // The range is read again on each move, so a text that changes during the drag is
        // followed. The offset and length must match those the drag began with.
        SetTopLine(vDrag_.PositionAt(VRange(), y - bi, tr.Bottom - bi, TScrollBox::BarSize));
        return;
    }
    if (hDrag_.Active && (shift & ssLeft)) {
        TCustomControl::MouseMove(shift, x, y);
        SetScrollX(hDrag_.PositionAt(HRange(), x - bi, tr.Right + 1 - bi, TScrollBox::BarSize));
        return;
    }
    TCustomEdit::MouseMove(shift, x, y);
}

void TMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) vDrag_.Active = hDrag_.Active = false;
    TCustomEdit::MouseUp(button, shift, x, y);
}

bool TMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    SetTopLine(topLine_ - wheelDelta / WHEEL_DELTA * WheelScrollLines());
    return true;
}

void TMemo::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    bool enabled = EnabledChain();
    canvas.FillRect(r, enabled ? Color() : clBtnFace);
    PaintBorder(canvas);
    TRect tr = TextRect();
    const auto& layout = Layout();
    int32_t lh = LineHeight();
    bool focused = Focused();
    size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
    int32_t caretLine = LineOf(caret_);
    // A second canvas on the same store, clipped to the text area as well, keeps half-visible
    // lines and sideways scrolled text off the border and bars. Its clip is shifted by the origin
    // into store coordinates.
    TUiCanvas inner(canvas.Store(), canvas.Origin(),
                    OffsetRectBy(IntersectRects(canvas.ClipRect(), tr), canvas.Origin().X, canvas.Origin().Y),
                    &Font());
    for (size_t i = static_cast<size_t>(topLine_); i < layout.size(); ++i) {
        int64_t y64 = tr.Top + (static_cast<int64_t>(i) - topLine_) * lh;
        if (y64 >= tr.Bottom) break;
        int32_t y = static_cast<int32_t>(y64);
        const TTextLine& l = layout[i];
        std::u32string line = chars_.substr(l.Start, l.Length);
        int32_t x0 = tr.Left - scrollX_;
        inner.TextOut(x0, y, CharsToUtf8(line), enabled ? Font().Color() : clGrayText);
        if (focused && a != b) {
            // Cuts the selection down to this line: with a start of 10 and a length of 5, a
            // selection from 3 to 12 becomes 10 to 12. A line outside it ends with s equal to e
            // and is skipped.
            size_t s = std::clamp(a, l.Start, l.Start + l.Length),
                   e = std::clamp(b, l.Start, l.Start + l.Length);
            if (s < e) {
                int32_t xs = x0 + inner.TextWidth(CharsToUtf8(chars_.substr(l.Start, s - l.Start)));
                std::string sel = CharsToUtf8(chars_.substr(s, e - s));
                inner.FillRect(TRect{xs, y, xs + inner.TextWidth(sel), y + lh}, clHighlight);
                inner.TextOut(xs, y, sel, clHighlightText);
            }
        }
        if (focused && static_cast<int32_t>(i) == caretLine) {
            int32_t xc = x0 + inner.TextWidth(CharsToUtf8(chars_.substr(l.Start, caret_ - l.Start)));
            inner.VLine(xc, y, y + lh, clWindowText);
        }
    }
    int32_t bi = BorderInset();
    if (HasVBar())
        PaintScrollBar(canvas, TRect{tr.Right + 1, bi, Width() - bi, tr.Bottom}, true, VRange(), enabled,
                       TScrollRange::None);
    if (HasHBar())
        PaintScrollBar(canvas, TRect{bi, tr.Bottom, tr.Right + 1, Height() - bi}, false, HRange(), enabled,
                       TScrollRange::None);
    // Neither bar covers the square where they meet.
    if (HasVBar() && HasHBar())
        canvas.FillRect(TRect{tr.Right + 1, tr.Bottom, Width() - bi, Height() - bi}, clBtnFace);
}

// --- TSpinEdit ---

TSpinEdit::TSpinEdit(TComponent* owner) : TEdit(owner) { SetText("0"); }

// Adds in 64 bits and then clamps, so INT32_MAX plus 1 stays INT32_MAX instead of wrapping round.
int32_t TSpinEdit::SaturatedAdd(int32_t v, int64_t d) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, INT32_MIN, INT32_MAX));
}

int32_t TSpinEdit::CheckValue(int64_t v) const {
    // Equal bounds mean no limits. A maximum below the minimum is treated as the minimum, because
    // std::clamp needs ordered bounds: 10 and 5 turn each value into 10.
    if (maxValue_ != minValue_) v = std::clamp<int64_t>(v, minValue_, std::max(minValue_, maxValue_));
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void TSpinEdit::SetMinValue(int32_t v) {
    minValue_ = v;
    SetValue(Value());
}

void TSpinEdit::SetMaxValue(int32_t v) {
    maxValue_ = v;
    SetValue(Value());
}

// Reads the text without changing it. Text that is no number counts as the minimum, and 50 in a
// range of 1 to 10 reads as 10 while 50 is still shown.
int32_t TSpinEdit::Value() const {
    int32_t v = 0;
    if (!TryStrToInt(Trim(Text()), v)) return minValue_;
    return CheckValue(v);
}

void TSpinEdit::SetValue(int32_t v) {
    std::string text = IntToStr(CheckValue(v));
    // Equal text is left alone, which spares a needless change event; "007" is rewritten as "7".
    if (text != Text()) SetText(text);
}

bool TSpinEdit::IsValidChar(char32_t c) const {
    // Judges single characters, not their order, so "1-2" can be typed; Value and DoExit deal with
    // the result.
    if (!EditorEnabled) return false;
    return (c >= U'0' && c <= U'9') || c == U'-' || c == U'+';
}

void TSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
    if (key == VK_UP || key == VK_DOWN) {
        // The arrows step the value here instead of moving the caret. The key is tested again
        // afterwards because a handler may have changed it.
        TCustomControl::KeyDown(key, shift);
        if (key == VK_UP)
            Up();
        else if (key == VK_DOWN)
            Down();
        return;
    }
    TEdit::KeyDown(key, shift);
}

TRect TSpinEdit::TextRect() const {
    TRect r = TEdit::TextRect();
    // Narrowing the text area here is enough to keep scrolling and hit-testing clear of the
    // buttons, since the inherited methods ask for this rectangle.
    r.Right = std::max(r.Left, r.Right - ButtonWidth);
    return r;
}

void TSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    int32_t b = BorderInset();
    // The same strip that Paint fills with the buttons, split at half the height.
    if (button == mbLeft && x >= Width() - b - ButtonWidth && x < Width() - b) {
        TCustomControl::MouseDown(button, shift, x, y);
        if (y < Height() / 2)
            Up();
        else
            Down();
        return;
    }
    TEdit::MouseDown(button, shift, x, y);
}

void TSpinEdit::DoExit() {
    // Text that is not a number, or out of range, is put right on leaving.
    SetValue(Value());
    TEdit::DoExit();
}

void TSpinEdit::Paint(TUiCanvas& canvas) {
    // The buttons come after the inherited painting, which covers the whole client area and may
    // draw long text beneath them.
    TEdit::Paint(canvas);
    int32_t b = BorderInset();
    int32_t x = Width() - b - ButtonWidth;
    int32_t mid = Height() / 2;
    TRect up{x, b, Width() - b, mid};
    TRect down{x, mid, Width() - b, Height() - b};
    for (const TRect& r : {up, down}) {
        canvas.FillRect(r, clBtnFace);
        canvas.RaisedEdge(r);
    }
    TColor color = EnabledChain() ? clBtnText : clGrayText;
    int32_t cx = x + ButtonWidth / 2;
    // Three rows make each arrow: the upper one widens from cx..cx + 1 to cx - 2..cx + 3, and the
    // lower one narrows the same way.
    for (int32_t i = 0; i < 3; ++i) {
        canvas.HLine(cx - i, cx + i + 1, (b + mid) / 2 - 1 + i, color);
        canvas.HLine(cx - 2 + i, cx + 3 - i, (mid + Height() - b) / 2 - 1 + i, color);
    }
}

} // namespace orvane
