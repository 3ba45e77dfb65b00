/*
 * Implements two controls over a list of strings: TListBox draws and scrolls its own rows, and
 * TComboBox shows one chosen item and opens a TComboPopup that holds a TListBox. In the list box,
 * items_ and selected_ run in parallel, itemIndex_ is the focused row, anchor_ the fixed end of a
 * Shift range and topIndex_ the first row drawn. Mouse and key handlers report through
 * UserSelected, while the setters report nothing. The combo box copies its items into a new popup
 * at each opening; the choice comes back through PopupChose, which closes the popup before
 * UserChoose stores the index and fires OnChange.
 */
#include "platform/ui/lists.h"

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/scroll_bar.h"

namespace orvane {

namespace {

constexpr size_t MaxItems = MaxListItems;

} // namespace

// --- TListBox ---

TListBox::TListBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    // OnClick follows a change of selection, not every release of the button.
    SetControlStyle((ControlStyle() | csOpaque) & ~csClickEvents);
}

void TListBox::SetItems(std::vector<std::string> items) {
    // The check comes before any change, so a refused list leaves the old items and selection
    // intact.
    if (items.size() > MaxItems) throw EOutOfResources("Too many items in a list");
    items_ = std::move(items);
    // selected_ must always have one flag per item, since the other methods index both vectors
    // with the same number. The index, anchor and scroll position would point into the old list,
    // so they are reset too.
    selected_.assign(items_.size(), false);
    itemIndex_ = -1;
    anchor_ = -1;
    topIndex_ = 0;
    Invalidate();
}

void TListBox::AddItem(const std::string& item) {
    if (items_.size() >= MaxItems) throw EOutOfResources("Too many items in a list");
    items_.push_back(item);
    // Appending moves no existing item, so the selection, anchor and scroll position stay valid.
    selected_.push_back(false);
    Invalidate();
}

void TListBox::Clear() { SetItems({}); }

void TListBox::SetItemIndex(int index) {
    // An index out of range means no item rather than an error, unlike Selected and SetSelected,
    // which throw.
    if (index < -1 || index >= Count()) index = -1;
    itemIndex_ = index;
    // In single selection the flags mirror itemIndex_. With multiple selection this moves just the
    // focused row and the anchor, and leaves the flags as they are.
    if (!multiSelect_) {
        std::fill(selected_.begin(), selected_.end(), false);
        if (index >= 0) selected_[static_cast<size_t>(index)] = true;
    }
    anchor_ = index;
    if (index >= 0) MakeVisible(index);
    Invalidate();
}

void TListBox::SetMultiSelect(bool v) {
    multiSelect_ = v;
    // Going back to single selection drops every flag except that of the focused row.
    if (!v) SetItemIndex(itemIndex_);
}

bool TListBox::Selected(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return selected_[static_cast<size_t>(index)];
}

void TListBox::SetSelected(int index, bool selected) {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    // With single selection the request becomes a change of itemIndex_. Deselecting an item that
    // is not the current one does nothing.
    if (!multiSelect_) {
        if (selected)
            SetItemIndex(index);
        else if (index == itemIndex_)
            SetItemIndex(-1);
        return;
    }
    selected_[static_cast<size_t>(index)] = selected;
    Invalidate();
}

int TListBox::SelCount() const {
    // -1 tells the caller that a count does not apply to single selection, as opposed to 0 for
    // nothing selected.
    if (!multiSelect_) return -1;
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

int32_t TListBox::ItemHeight() const {
    // The cast is needed because measuring text takes the non-const canvas. The minimum of 1 keeps
    // the divisions by the row height in VisibleItems and ItemAtPos valid.
    return std::max(1, const_cast<TListBox*>(this)->UiCanvas().TextHeight("Xg"));
}

// Counts whole rows, so a partly visible last row is left out. The result is at least 1 even when
// the control is lower than one row, so paging always moves.
int TListBox::VisibleItems() const { return std::max(1, (Height() - 2 * Inset()) / ItemHeight()); }

void TListBox::SetTopIndex(int index) {
    // The last page stays full: 100 items with 10 visible give a highest top index of 90. A list
    // that fits entirely stays at 0.
    int maxTop = std::max(0, Count() - VisibleItems());
    int t = std::clamp(index, 0, maxTop);
    if (t == topIndex_) return;
    topIndex_ = t;
    Invalidate();
}

void TListBox::SetBorderStyle(TFormBorderStyle s) {
    borderStyle_ = s == bsSingle ? bsSingle : bsNone;
    Invalidate();
}

void TListBox::MakeVisible(int index) {
    // Scrolls as little as possible. With rows 0 to 9 in view, asking for item 15 sets the top to
    // 15 - 10 + 1 = 6, which makes it the last whole row.
    if (index < topIndex_)
        SetTopIndex(index);
    else if (index >= topIndex_ + VisibleItems())
        SetTopIndex(index - VisibleItems() + 1);
}

bool TListBox::ScrollBarShown() const { return Count() > VisibleItems(); }

int TListBox::ItemAtPos(TPoint p) const {
    int32_t in = Inset();
    // The strip under the scroll bar belongs to no item, so the right edge moves in while the bar
    // is shown.
    int32_t right = Width() - in - (ScrollBarShown() ? TScrollBox::BarSize : 0);
    if (p.X < in || p.X >= right || p.Y < in || p.Y >= Height() - in) return -1;
    // With top index 5, an inset of 2 and rows 13 high, y = 30 gives 5 + 28 / 13 = 7. Empty space
    // below the last item gives -1.
    int64_t i = topIndex_ + (int64_t{p.Y} - in) / ItemHeight();
    return i < Count() ? static_cast<int>(i) : -1;
}

void TListBox::SelectRange(int from, int to) {
    std::fill(selected_.begin(), selected_.end(), false);
    // Without an anchor the range shrinks to the target alone. The caller must pass a valid index
    // as the other end, because the loop does not check it.
    if (from < 0) from = to;
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) selected_[static_cast<size_t>(i)] = true;
}

// csClickEvents is switched off in the constructor, so this call is how a selection made by the
// user is reported as a click.
void TListBox::UserSelected() { TCustomControl::Click(); }

TScrollRange TListBox::BarRange() const {
    TScrollRange r;
    r.Min = 0;
    // Positions are item indexes: 100 items with 10 visible give the range 0 to 99 with a page of
    // 10, and the position never passes 90 because SetTopIndex limits it.
    r.Max = std::max(0, Count() - 1);
    r.Page = VisibleItems();
    r.Position = topIndex_;
    return r;
}

void TListBox::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    // The bar's track starts below the inset, so y is shifted by it, just as in MouseDown where
    // the drag begins.
    if (drag_.Active && (shift & ssLeft))
        SetTopIndex(drag_.PositionAt(BarRange(), y - Inset(), Height() - 2 * Inset(), TScrollBox::BarSize));
}

void TListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (button == mbLeft) drag_.Active = false;
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    int32_t in = Inset();
    if (ScrollBarShown() && x >= Width() - in - TScrollBox::BarSize && x < Width() - in) {
        TScrollRange r = BarRange();
        // Begin gets the first look at the press; when it starts a drag, MouseMove does the
        // scrolling from then on. Otherwise the part that was hit decides on a step of a line or a
        // page.
        if (drag_.Begin(r, y - in, Height() - 2 * in, TScrollBox::BarSize)) return;
        switch (r.HitPart(y - in, Height() - 2 * in, TScrollBox::BarSize)) {
        case TScrollRange::LineUp: SetTopIndex(topIndex_ - 1); break;
        case TScrollRange::LineDown: SetTopIndex(topIndex_ + 1); break;
        case TScrollRange::PageUp: SetTopIndex(topIndex_ - VisibleItems()); break;
        case TScrollRange::PageDown: SetTopIndex(topIndex_ + VisibleItems()); break;
        default: break;
        }
        // A press on the bar ends here, so it does not alter the selection.
        return;
    }
    int i = ItemAtPos(TPoint{x, y});
    if (i < 0) return;
    if (!multiSelect_) {
        // Compared before SetItemIndex overwrites the old index. Pressing the current item again
        // reports nothing, whereas with multiple selection each press on an item is reported.
        bool changed = i != itemIndex_;
        SetItemIndex(i);
        if (changed) UserSelected();
        return;
    }
    // Without ExtendedSelect a plain press toggles its item and leaves the others alone.
    if (!ExtendedSelect) {
        selected_[static_cast<size_t>(i)] = !selected_[static_cast<size_t>(i)];
        anchor_ = i;
    } else if (shift & ssShift) {
        // The anchor stays where it is, so later Shift presses pivot on it: with anchor 3,
        // pressing 7 selects 3 to 7, and then pressing 1 selects 1 to 3.
        SelectRange(anchor_, i);
    } else if (shift & ssCtrl) {
        selected_[static_cast<size_t>(i)] = !selected_[static_cast<size_t>(i)];
        anchor_ = i;
    } else {
        SelectRange(i, i);
        anchor_ = i;
    }
    itemIndex_ = i;
    Invalidate();
    UserSelected();
}

void TListBox::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (Count() == 0) return;
    int cur = itemIndex_;
    int next = cur;
    switch (key) {
    case VK_UP: next = cur - 1; break;
    case VK_DOWN: next = cur + 1; break;
    case VK_PRIOR: next = cur - VisibleItems(); break;
    case VK_NEXT: next = cur + VisibleItems(); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = Count() - 1; break;
    case VK_SPACE:
        if (multiSelect_ && cur >= 0) {
            selected_[static_cast<size_t>(cur)] = !selected_[static_cast<size_t>(cur)];
            Invalidate();
            UserSelected();
        }
        // Space does not move the focused row, so it skips the movement code below.
        return;
    default: return;
    }
    // Starting with no focused row (-1), Down gives 0 and Up gives -2, which is raised to 0, so
    // either key lands on the first item.
    next = std::clamp(next, 0, Count() - 1);
    // At either end of the list the key changes nothing, so no click is reported.
    if (next == cur) return;
    if (!multiSelect_) {
        SetItemIndex(next);
    } else {
        if (ExtendedSelect) {
            if (shift & ssShift)
                SelectRange(anchor_, next);
            else {
                SelectRange(next, next);
                anchor_ = next;
            }
        }
        // Set directly rather than through SetItemIndex, which would move the anchor and break a
        // Shift range in progress. Without ExtendedSelect just the focused row moves, and Space
        // toggles it.
        itemIndex_ = next;
        MakeVisible(next);
        Invalidate();
    }
    UserSelected();
}

bool TListBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // A positive delta scrolls towards the first item. SetTopIndex limits the result, and the
    // wheel counts as used even when the list is already at its end.
    SetTopIndex(topIndex_ - wheelDelta / WHEEL_DELTA * WheelScrollLines());
    return true;
}

void TListBox::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    bool enabled = EnabledChain();
    canvas.FillRect(r, Color());
    if (borderStyle_ == bsSingle) canvas.SunkenEdge(r);
    int32_t in = Inset();
    bool bar = ScrollBarShown();
    int32_t right = Width() - in - (bar ? TScrollBox::BarSize : 0);
    int32_t ih = ItemHeight();
    bool focused = Focused();
    for (int i = topIndex_; i < Count(); ++i) {
        // The row offset is computed in 64 bits so that a long list cannot overflow before the
        // break below ends the loop.
        int64_t y64 = in + int64_t{i - topIndex_} * ih;
        if (y64 >= Height() - in) break;
        int32_t y = static_cast<int32_t>(y64);
        // The last row may be cut by the bottom edge; it is still painted, although VisibleItems
        // does not count it.
        TRect row{in, y, right, std::min(y + ih, Height() - in)};
        bool sel = selected_[static_cast<size_t>(i)];
        if (sel) canvas.FillRect(row, clHighlight);
        canvas.TextOut(in + 2, y, items_[static_cast<size_t>(i)],
                       !enabled ? clGrayText
                       : sel    ? clHighlightText
                                : Font().Color());
        if (focused && i == itemIndex_) canvas.DottedFocusRect(row);
    }
    if (bar)
        PaintScrollBar(canvas, TRect{right, in, Width() - in, Height() - in}, true, BarRange(), enabled,
                       TScrollRange::None);
}

// --- the popup of a combo box ---

class TComboPopup : public TCustomForm {
public:
    // The popup has no owner, so the combo box is responsible for it: SetDroppedDown releases it,
    // and the combo box's destructor deletes one that is still open.
    TComboPopup(TComboBox& combo) : TCustomForm(nullptr), combo_(combo) {
        Popup = true;
        SetBorderStyle(bsNone);
        list_ = new TListBox(this);
        list_->SetParent(this);
        list_->SetAlign(alClient);
        list_->SetTabStop(false);
        // The choice is made when the button is released over an item. A release on the scroll bar
        // or an empty area finds no item and leaves the popup open.
        list_->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
            if (b != mbLeft) return;
            int i = list_->ItemAtPos(TPoint{x, y});
            if (i >= 0) combo_.PopupChose(i);
        };
    }
    const char* ClassName() const override { return "TComboPopup"; }
    // The index -1 closes the popup without a choice, since UserChoose rejects it.
    void ClosePopup() override { combo_.PopupChose(-1); }
    TListBox& List() { return *list_; }

private:
    TComboBox& combo_;
    TListBox* list_ = nullptr;
};

// --- TComboBox ---

TComboBox::TComboBox(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetColor(clWindow);
    SetControlStyle((ControlStyle() | csOpaque) & ~csClickEvents);
    SetBounds(0, 0, 145, UiCanvas().TextHeight("Xg") + 8);
}

TComboBox::~TComboBox() {
    if (popup_) {
        TComboPopup* p = popup_;
        // Cleared before the delete, so that a call coming back during destruction finds the combo
        // box closed.
        popup_ = nullptr;
        delete p;
    }
}

void TComboBox::SetItems(std::vector<std::string> items) {
    if (items.size() > MaxItems) throw EOutOfResources("Too many items in a list");
    items_ = std::move(items);
    itemIndex_ = -1;
    Invalidate();
}

void TComboBox::AddItem(const std::string& item) {
    if (items_.size() >= MaxItems) throw EOutOfResources("Too many items in a list");
    // Nothing is repainted because the combo box shows the chosen item, which an addition at the
    // end does not change.
    items_.push_back(item);
}

void TComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    // Unlike UserChoose this does not fire OnChange, so code can set the index without triggering
    // its own handler.
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Invalidate();
}

std::string TComboBox::SelectedText() const {
    return itemIndex_ >= 0 ? items_[static_cast<size_t>(itemIndex_)] : std::string();
}

TListBox* TComboBox::PopupList() const { return popup_ ? &popup_->List() : nullptr; }
TCustomForm* TComboBox::PopupForm() const { return popup_; }

void TComboBox::UserChoose(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()) || index == itemIndex_) return;
    itemIndex_ = index;
    Invalidate();
    if (OnChange) OnChange(this);
}

void TComboBox::SetDroppedDown(bool v) {
    if (v == DroppedDown()) return;
    if (v) {
        // Fired before the items are copied, so the handler can still fill or change the list that
        // is about to open.
        if (OnDropDown) OnDropDown(this);
        auto* p = new TComboPopup(*this);
        popup_ = p;
        p->List().SetItems(items_);
        // With DropDownCount at 8, 20 items open 8 rows and 3 items open 3; an empty list still
        // gets one row. Raising DropDownCount to at least 1 keeps the limits of the clamp in
        // order.
        int shown = std::clamp(static_cast<int>(items_.size()), 1, std::max(1, DropDownCount));
        TPoint at = ClientToScreen(TPoint{0, Height()});
        p->SetBounds(at.X, at.Y, Width(), shown * p->List().ItemHeight() + 4);
        // Comes after SetBounds, because scrolling the current item into view depends on the
        // height of the list.
        p->List().SetItemIndex(itemIndex_);
        p->Show();
    } else {
        TComboPopup* p = popup_;
        // Cleared before Hide, so that a PopupChose arriving while the popup closes returns at
        // once instead of closing it twice.
        popup_ = nullptr;
        p->Hide();
        // Freed once its own handlers have returned.
        p->Release();
    }
    Invalidate();
}

void TComboBox::PopupChose(int index) {
    // Several events can end the same popup, such as a choice followed by a loss of focus; the
    // later ones stop here.
    if (!popup_) return;
    SetDroppedDown(false);
    UserChoose(index);
}

uint32_t TComboBox::GetDialogCode() const {
    // While dropped down Enter and Escape belong to the list.
    return DLGC_WANTARROWS | (DroppedDown() ? static_cast<uint32_t>(DLGC_WANTALLKEYS) : 0u);
}

void TComboBox::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    int count = static_cast<int>(items_.size());
    if ((key == VK_DOWN && (shift & ssAlt)) || key == VK_F4) {
        SetDroppedDown(!DroppedDown());
        return;
    }
    if (DroppedDown()) {
        TListBox& list = popup_->List();
        switch (key) {
        // Moving in the open list changes the list's own index; the combo box takes it over here,
        // so Escape keeps the earlier choice.
        case VK_RETURN: PopupChose(list.ItemIndex()); return;
        case VK_ESCAPE: PopupChose(-1); return;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END: {
            uint16_t k = key;
            // Works on a copy of the key, so whatever the list does to it does not reach the
            // caller.
            list.KeyDown(k, shift);
            return;
        }
        default: return;
        }
    }
    if (count == 0) return;
    int next = itemIndex_;
    switch (key) {
    case VK_UP:
    case VK_LEFT: next = std::max(0, itemIndex_ - 1); break;
    case VK_DOWN:
    case VK_RIGHT: next = std::min(count - 1, itemIndex_ + 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    case VK_PRIOR: next = std::max(0, itemIndex_ - DropDownCount); break;
    // From no selection the page counts from item 0: with DropDownCount at 8, a list of 20 items
    // goes to item 8.
    case VK_NEXT: next = std::min(count - 1, std::max(0, itemIndex_) + DropDownCount); break;
    default: return;
    }
    UserChoose(next);
}

void TComboBox::KeyPress(char16_t& key) {
    TCustomControl::KeyPress(key);
    // Control characters such as Enter, Escape and Backspace also arrive as characters and must
    // not start a search.
    if (key < 32) return;
    // A typed character picks the next item starting with it.
    char16_t lower = key >= 'A' && key <= 'Z' ? static_cast<char16_t>(key + 32) : key;
    int count = static_cast<int>(items_.size());
    for (int step = 1; step <= count; ++step) {
        // The search starts after the current item and wraps round, trying that item last. With 5
        // items and index 3 the order is 4, 0, 1, 2, 3; with no selection it starts at 0.
        int i = (std::max(itemIndex_, -1) + step + count) % count;
        const std::string& s = items_[static_cast<size_t>(i)];
        if (s.empty()) continue;
        // The cast through unsigned char keeps bytes above 127 from turning negative. The
        // comparison looks at the first byte alone and folds just A to Z.
        char16_t c = static_cast<unsigned char>(s[0]);
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
        if (c == lower) {
            if (DroppedDown())
                popup_->List().SetItemIndex(i);
            else
                UserChoose(i);
            return;
        }
    }
}

void TComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button == mbLeft) SetDroppedDown(!DroppedDown());
}

bool TComboBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // While the popup is open the wheel is used up without changing the choice behind it.
    if (items_.empty() || DroppedDown()) return true;
    int next = std::clamp(itemIndex_ - wheelDelta / WHEEL_DELTA, 0, static_cast<int>(items_.size()) - 1);
    UserChoose(next);
    return true;
}

void TComboBox::FocusChanged(bool focused) {
    // The popup is closed without a choice, so it does not stay open after its combo box has lost
    // the focus.
    if (!focused && popup_) PopupChose(-1);
    TCustomControl::FocusChanged(focused);
}

void TComboBox::Paint(TUiCanvas& canvas) {
    TRect r = ClientRect();
    bool enabled = EnabledChain();
    canvas.FillRect(r, enabled ? Color() : clBtnFace);
    canvas.SunkenEdge(r);
    int32_t bw = TScrollBox::BarSize;
    TRect button{r.Right - 2 - bw, 2, r.Right - 2, r.Bottom - 2};
    canvas.FillRect(button, clBtnFace);
    if (DroppedDown())
        canvas.FrameRect(button, clBtnShadow);
    else
        canvas.RaisedEdge(button);
    int32_t cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2 - 1;
    for (int32_t i = 0; i < 4; ++i)
        canvas.HLine(cx - 3 + i, cx + 4 - i, cy + i, enabled ? clBtnText : clGrayText);
    TRect text{4, 3, button.Left - 1, r.Bottom - 3};
    // While the list is open the highlight is left to the list's own row.
    bool focused = Focused() && !DroppedDown();
    if (focused) canvas.FillRect(text, clHighlight);
    int32_t th = canvas.TextHeight("Xg");
    canvas.TextOut(text.Left + 1, text.Top + (text.Height() - th) / 2, SelectedText(),
                   !enabled  ? clGrayText
                   : focused ? clHighlightText
                             : Font().Color());
    if (focused) canvas.DottedFocusRect(text);
}

} // namespace orvane
