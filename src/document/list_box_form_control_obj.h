// TListBoxFormControlObj: SELECT with MULTIPLE or a SIZE above 1, a list
// box; with the option objects (TOptionObj) and their list
// (ThtOptionStringList), which the drop-down list shares.
//
// The reader adds the OPTION items (AddOption) and then calls
// ResetToInitial, which fills the window. A select holds at most as many
// options as the window layer's lists (MaxListItems); later ones are
// dropped.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "document/form_control_obj.h"
#include "platform/base/object.h"
#include "platform/base/string_list.h"

namespace orvane {

class TAttributeList;
class TFont;
class TListBox;
class TProperties;

class TOptionObj : public TObject {
public:
    // VALUE, or the caption when the option has none.
    std::string Value;
    // The option had SELECTED.
    bool Selected = false;
    // The option's attributes as Name=Value lines (or none).
    std::unique_ptr<TStringList> Attributes;
};

// Option captions in document order (byte strings in the element's code
// page), each with its TOptionObj, which the list owns.
class ThtOptionStringList : public TStringList {
public:
    ThtOptionStringList() : TStringList(true) {}
    ThtOptionStringList(const ThtOptionStringList&) = delete;
    ThtOptionStringList& operator=(const ThtOptionStringList&) = delete;

    TOptionObj* Option(int index) const;
    // The option's Value; "" out of range.
    std::string GetValue(int index) const;
    // Its Selected flag; false out of range.
    bool GetSelected(int index) const;
};

class TListBoxFormControlObj : public TFormControlObj {
public:
    TListBoxFormControlObj(TSectionList* document, TProperties& properties, TAttributeList* attributes,
                           int32_t textPos);

    // caption is the option's text, codePage the element's; attributes the
    // option's Name=Value lines (or none), taken over by the option.
    void AddOption(const std::u16string& caption, bool selected, int32_t codePage,
                   std::unique_ptr<TStringList> attributes);

    void CheckChange() override;
    void SaveForChange() override;
    void PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) override;
    void ResetToInitial() override;
    bool GetNameValue(int index, std::string& s) override;
    void RestoreValue(int index, const std::string& s) override;
    void SetSize(TCanvas& canvas) override;

    // SIZE; -1 when absent, then set at the first sizing and kept.
    int32_t Rows = -1;
    // Width in pixels of the widest caption so far.
    int32_t WidestOption = 3;
    // The window's font (not owned), to measure captions with.
    TFont* ListFont = nullptr;
    // Item count and the selection of the first 51 items saved at focus.
    int32_t SavedCount = 0;
    std::array<bool, 51> SavedSelection{};
    ThtOptionStringList Options;

    // The window of a list box (not of a drop-down list).
    TListBox& ListBox() const;
};

} // namespace orvane
