// Item lists: TListBox (single, multiple or extended selection) and
// TComboBox (a drop-down list with a popup).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/scroll_bar.h"

namespace orvane {

// Lists refuse more items than anyone could scroll through (EOutOfResources
// "Too many items in a list").
constexpr size_t MaxListItems = 1u << 20;

class TListBox : public TCustomControl {
public:
    explicit TListBox(TComponent* owner);
    const char* ClassName() const override { return "TListBox"; }

    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);
    void AddItem(const std::string& item);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }

    // Single selection: the selected item (-1 none). Multiple selection:
    // the item with the focus caret. Set from code it fires nothing.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    // With ExtendedSelect a plain click selects one item, Ctrl toggles and
    // Shift selects a range; without it every click toggles.
    bool ExtendedSelect = true;
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;

    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int index);
    int32_t ItemHeight() const;
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s);
    // The item at a client point, or -1.
    int ItemAtPos(TPoint p) const;
    int VisibleItems() const;
    void KeyDown(uint16_t& key, TShiftState shift) override;

protected:
    void Paint(TUiCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    // The list of a popup leaves the focus with the control that opened it.
    bool TakesFocusOnClick() const override {
        const TCustomForm* f = GetParentForm(this);
        return !f || !f->Popup;
    }
    uint32_t GetDialogCode() const override { return DLGC_WANTARROWS; }
    // A user action changed the selection or caret.
    virtual void UserSelected();

private:
    friend class TComboBox;
    int32_t Inset() const { return borderStyle_ == bsSingle ? 2 : 0; }
    bool ScrollBarShown() const;
    TScrollRange BarRange() const;
    TThumbDrag drag_;
    void MakeVisible(int index);
    void SelectRange(int from, int to);
    std::vector<std::string> items_;
    std::vector<bool> selected_;
    int itemIndex_ = -1;
    int anchor_ = -1;
    int topIndex_ = 0;
    bool multiSelect_ = false;
    TFormBorderStyle borderStyle_ = bsSingle;
};

enum TComboBoxStyle { csDropDownList };

class TComboPopup;

class TComboBox : public TCustomControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;
    const char* ClassName() const override { return "TComboBox"; }

    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);
    void AddItem(const std::string& item);
    int ItemIndex() const { return itemIndex_; }
    // Set from code: OnChange does not fire.
    void SetItemIndex(int index);
    // The text of the chosen item.
    std::string SelectedText() const;
    int DropDownCount = 8;

    bool DroppedDown() const { return popup_ != nullptr; }
    void SetDroppedDown(bool v);
    // The popup's list while dropped down.
    TListBox* PopupList() const;
    TCustomForm* PopupForm() const;

    // Fires when the user picks another item, by mouse or by keys.
    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;

    // The popup list picked an item (or was dismissed with -1).
    void PopupChose(int index);

protected:
    void Paint(TUiCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void FocusChanged(bool focused) override;
    bool TakesFocusOnClick() const override { return true; }
    uint32_t GetDialogCode() const override;

private:
    void UserChoose(int index);
    std::vector<std::string> items_;
    int itemIndex_ = -1;
    TComboPopup* popup_ = nullptr;
};

} // namespace orvane
