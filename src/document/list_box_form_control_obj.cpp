/*
 * Keeps a SELECT's options in Options and mirrors them in a list box window, the same index
 * meaning the same option in both. AddOption changes Options alone; ResetToInitial then fills the
 * window and applies the initial selection. From then on the window holds the current selection,
 * which GetNameValue reads for submission and RestoreValue sets again. SaveForChange and
 * CheckChange compare two states of the window to decide on a change event. SetSize settles Rows,
 * on which PaintForPrint relies for the number of lines to print.
 */
#include "document/list_box_form_control_obj.h"

#include <algorithm>
#include <cstdlib>

#include "core/attributes.h"
#include "core/font_info.h"
#include "core/property_set.h"
#include "document/form_control_paint.h"
#include "document/section_list.h"
#include "platform/base/code_page.h"
#include "platform/base/strings.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/lists.h"
#include "platform/ui/messages.h"

namespace orvane {

namespace {

// Must not exceed the length of the SavedSelection array in the header, which both loops index up
// to this bound.
constexpr int SavedSelectionCount = 51;

} // namespace

// The cast relies on each entry having been added with a TOptionObj as its object. GetValue and
// GetSelected leave their range check to the null returned here.
TOptionObj* ThtOptionStringList::Option(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return static_cast<TOptionObj*>(Objects(index));
}

std::string ThtOptionStringList::GetValue(int index) const {
    const TOptionObj* option = Option(index);
    return option ? option->Value : std::string();
}

bool ThtOptionStringList::GetSelected(int index) const {
    const TOptionObj* option = Option(index);
    return option && option->Selected;
}

TListBoxFormControlObj::TListBoxFormControlObj(TSectionList* document, TProperties& properties,
                                               TAttributeList* attributes, int32_t textPos)
    : TFormControlObj(document, attributes, textPos) {
    CodePage = properties.CodePage;
    bool multiple = false;
    if (attributes) {
        for (const auto& attribute : *attributes) {
            if (!attribute) continue;
            // A SIZE that is given ends up at 0 or more, which keeps -1 free to mean that there
            // was none.
            if (attribute->Sym == symSize)
                Rows = std::clamp(attribute->Number, 0, MaxControlCoordinate);
            else if (attribute->Sym == symMultiple)
                multiple = true;
        }
    }
    auto list = std::make_unique<TListBox>(nullptr);
    SetUpWindow(*list, true, true);
    list->Font().Assign(*properties.CreateFontCopy());
    list->SetMultiSelect(multiple);
    list->ExtendedSelect = multiple;
    if (properties.BorderStyleKind() != 0) list->SetBorderStyle(bsNone);
    // The pointer stays good after the move below, because moving the unique_ptr leaves the list
    // box where it is. It must not be used once Control is replaced.
    ListFont = &list->Font();
    Control = std::move(list);
}

// Valid as long as Control holds the TListBox that the constructor put there.
TListBox& TListBoxFormControlObj::ListBox() const { return static_cast<TListBox&>(*Control); }

void TListBoxFormControlObj::AddOption(const std::u16string& caption, bool selected, int32_t codePage,
                                       std::unique_ptr<TStringList> attributes) {
    if (static_cast<size_t>(Options.Count()) >= MaxListItems) return;
    // An empty caption becomes one space, for the stored text and the measured width alike.
    const std::u16string shown = caption.empty() ? std::u16string(u" ") : caption;
    std::string bytes = WideToMultiByte(codePage, shown);
    auto option = std::make_unique<TOptionObj>();
    // Has to be read before attributes is moved into the option further down.
    const std::string value = attributes ? attributes->Values("Value") : std::string();
    option->Value = value.empty() ? bytes : value;
    option->Selected = selected;
    option->Attributes = std::move(attributes);
    // Options was constructed as the owner of its objects, so the released pointer is freed with
    // the list.
    Options.AddObject(bytes, option.release());
    if (ListFont && Control) {
        TCanvas& measure = Control->Canvas();
        measure.Font().Assign(*ListFont);
        WidestOption = std::max(WidestOption, std::min(measure.TextWidth(shown), MaxControlCoordinate));
    }
}

// Rebuilds the window from Options, discarding what the user selected. The items go in first,
// since a selection needs its item to exist.
void TListBoxFormControlObj::ResetToInitial() {
    TListBox& list = ListBox();
    std::vector<std::string> items;
    items.reserve(static_cast<size_t>(Options.Count()));
    for (int i = 0; i < Options.Count(); ++i) items.push_back(ToWindowText(Options[i]));
    list.SetItems(std::move(items));
    if (list.MultiSelect()) {
        for (int i = 0; i < Options.Count(); ++i) list.SetSelected(i, Options.GetSelected(i));
    } else {
        // When several options are marked in a single list, each call replaces the one before and
        // the last marked option wins.
        for (int i = 0; i < Options.Count(); ++i)
            if (Options.GetSelected(i)) list.SetItemIndex(i);
    }
    // A single list always shows a choice; a multiple one only moves its
    // focus caret.
    if (list.ItemIndex() < 0 && list.Count() > 0) list.SetItemIndex(0);
    // Comes after the selection, because selecting an item can scroll the list to it.
    list.SetTopIndex(0);
}

// The result tells whether index exists, not whether it is selected: an unselected item returns
// true with s empty, so a caller can count up until false. With Name "c" and a selected value
// "red", s becomes "c=red". Out of range, s is left as it was.
bool TListBoxFormControlObj::GetNameValue(int index, std::string& s) {
    TListBox& list = ListBox();
    if (index < 0 || index >= list.Count()) return false;
    s.clear();
    const bool selected = list.MultiSelect() ? list.Selected(index) : list.ItemIndex() == index;
    if (selected) s = Name + "=" + Options.GetValue(index);
    return true;
}

void TListBoxFormControlObj::RestoreValue(int index, const std::string& s) {
    TListBox& list = ListBox();
    // Index 0 starts a new restore by dropping the old selection, so it has to come first; later
    // indices add to a multiple selection. In a single list item 0 stays chosen if no value
    // matches.
    if (index == 0) {
        list.SetItemIndex(0);
        if (list.MultiSelect())
            for (int i = 0; i < list.Count(); ++i) list.SetSelected(i, false);
    }
    // The search goes on after a match: with duplicate values a multiple list selects them all, a
    // single list ends on the last.
    for (int i = 0; i < Options.Count() && i < list.Count(); ++i) {
        if (!SameText(Options.GetValue(i), s)) continue;
        if (list.MultiSelect())
            list.SetSelected(i, true);
        else
            list.SetItemIndex(i);
    }
    list.SetTopIndex(0);
}

void TListBoxFormControlObj::SaveForChange() {
    TListBox& list = ListBox();
    SavedCount = list.Count();
    for (int i = 0; i < std::min(SavedCount, SavedSelectionCount); ++i)
        SavedSelection[static_cast<size_t>(i)] = list.Selected(i);
}

void TListBoxFormControlObj::CheckChange() {
    TListBox& list = ListBox();
    // A different item count settles the matter at once, and the loop then compares nothing.
    bool changed = list.Count() != SavedCount;
    for (int i = 0; !changed && i < std::min(list.Count(), SavedSelectionCount); ++i)
        changed = list.Selected(i) != SavedSelection[static_cast<size_t>(i)];
    if (changed) FireChange();
}

void TListBoxFormControlObj::SetSize(TCanvas& canvas) {
    TListBox& list = ListBox();
    canvas.Font().Assign(list.Font());
    // Runs once, as Rows is no longer -1 afterwards: 3 options give 3 rows, 20 give 8, none gives
    // 1.
    if (Rows == -1) Rows = std::max(1, std::min(8, Options.Count()));
    if (SpecHeight >= 10) {
        list.SetClientHeight(SpecHeight);
    } else {
        // Multiplied in 64 bits, as a large SIZE times the text height could overflow 32 before
        // the cap applies. A text height of 16 with 4 rows gives 64.
        const int64_t height = int64_t{canvas.TextHeight(std::u16string(u"A"))} * Rows;
        list.SetClientHeight(static_cast<int32_t>(std::min<int64_t>(height, MaxControlCoordinate)));
    }
    if (WidthIsPercent) {
        // A percentage cannot be resolved here, where no available width is known, so the window
        // gets a width of 10 and is parked.
        list.SetBounds(FormControlParkedLeft, list.Top(), 10, list.Height());
    } else if (SpecWidth >= 10) {
        list.SetWidth(SpecWidth);
    } else {
        // Room for the scroll bar beside the widest caption: 17 + 120 + 10 gives 147. A specified
        // width below 10 also ends up here.
        const int64_t width = int64_t{GetSystemMetrics(SM_CXVSCROLL)} + WidestOption + 10;
        list.SetWidth(static_cast<int32_t>(std::min<int64_t>(width, MaxControlCoordinate)));
    }
}

void TListBoxFormControlObj::PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) {
    TListBox& list = ListBox();
    const int32_t w = list.Width();
    const int32_t h = list.Height();
    const int32_t inset = PrintTextControlBox(canvas, x, y, w, h, list.BorderStyle() == bsSingle,
                                              Document && Document->PrintMonochromeBlack());
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().Assign(ListFont ? *ListFont : list.Font());
    canvas.Handle().SetTextAlign(TA_LEFT | TA_TOP);
    // A font height can be negative, which in Windows means character height without internal
    // leading.
    const int32_t lineHeight = std::abs(canvas.Font().Height());
    const int top = std::max(list.TopIndex(), 0);
    // Prints from the row the window is scrolled to. With top 2, Rows 4 and 5 items, last is
    // min(5, 4) = 4, so items 2 to 4 appear; with Rows 0, last lies before top and the loop does
    // not run.
    const int64_t last = std::min<int64_t>(int64_t{top} + std::max(Rows, 0) - 1, list.Count() - 1);
    const TRect clip{x + inset, y + inset, x + w - 2 * inset, y + h - 2 * inset};
    for (int64_t i = top; i <= last; ++i) {
        const int64_t lineY = int64_t{y} + inset + (i - top) * lineHeight;
        if (lineY > y + h) break; // rows below the box are clipped away anyway
        canvas.TextRect(clip, x + inset, static_cast<int32_t>(lineY),
                        Utf8ToWide(list.Items()[static_cast<size_t>(i)]));
    }
}

} // namespace orvane
