/*
 * Turns the list box control into a drop-down by replacing the window its base constructor made
 * with a combo box. The constructor adds no items; ResetToInitial fills the combo from Options and
 * picks the initial entry. After that a combo index is used directly as an index into Options, for
 * submission and for restoring, so both must keep the same order.
 */
#include "document/combo_form_control_obj.h"

#include <algorithm>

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

TComboFormControlObj::TComboFormControlObj(TSectionList* document, TProperties& properties,
                                           TAttributeList* attributes, int32_t textPos)
    : TListBoxFormControlObj(document, properties, attributes, textPos) {
    // The list box window made for a list goes before the combo comes, and
    // with it the font the list measured with.
    Control->SetParent(nullptr);
    Control.reset();
    auto combo = std::make_unique<TComboBox>(nullptr);
    SetUpWindow(*combo, true, false);
    combo->Font().Assign(*properties.CreateFontCopy());
    // ListFont points into the window itself, so it has to be set again whenever Control is
    // replaced. Moving the unique_ptr below does not move the combo, so the address stays good.
    ListFont = &combo->Font();
    Control = std::move(combo);
}

TComboBox& TComboFormControlObj::ComboBox() const { return static_cast<TComboBox&>(*Control); }

void TComboFormControlObj::ResetToInitial() {
    TComboBox& combo = ComboBox();
    std::vector<std::string> items;
    items.reserve(static_cast<size_t>(Options.Count()));
    for (int i = 0; i < Options.Count(); ++i) items.push_back(ToWindowText(Options[i]));
    combo.SetItems(std::move(items));
    // The last selected option wins, and the first one stands when none is selected: with the
    // second and third of three selected, index ends as 2. An empty combo gets -1, no selection.
    int index = 0;
    for (int i = 0; i < Options.Count(); ++i)
        if (Options.GetSelected(i)) index = i;
    combo.SetItemIndex(combo.Items().empty() ? -1 : index);
}

bool TComboFormControlObj::GetNameValue(int index, std::string& s) {
    if (index != 0) return false;
    const int selected = ComboBox().ItemIndex();
    // With nothing selected the result is still true but s is empty, so true alone does not
    // promise a name and value.
    s = selected >= 0 ? Name + "=" + Options.GetValue(selected) : std::string();
    return true;
}

void TComboFormControlObj::RestoreValue(int, const std::string& s) {
    TComboBox& combo = ComboBox();
    // The combo may hold fewer items than Options, as before the first ResetToInitial, so the
    // shorter count bounds the loop.
    const int count = std::min<int>(Options.Count(), static_cast<int>(combo.Items().size()));
    // The loop runs on after a match, so the last option with this value is selected; without a
    // match the selection stays.
    for (int i = 0; i < count; ++i)
        if (SameText(Options.GetValue(i), s)) combo.SetItemIndex(i);
}

void TComboFormControlObj::SaveForChange() { SavedIndex = ComboBox().ItemIndex(); }

void TComboFormControlObj::CheckChange() {
    // Indexes are compared, not values, so a move between two options of equal value counts as a
    // change.
    if (ComboBox().ItemIndex() != SavedIndex) FireChange();
}

void TComboFormControlObj::SetSize(TCanvas&) {
    TComboBox& combo = ComboBox();
    if (SpecHeight > 9) combo.SetHeight(SpecHeight);
    if (WidthIsPercent) {
        combo.SetBounds(FormControlParkedLeft, combo.Top(), 10, combo.Height());
    } else if (SpecWidth >= 10) {
        combo.SetWidth(SpecWidth);
    } else {
        // Room for the widest option and the drop-down button: a scroll bar width of 17 and a
        // widest option of 100 give 127. The sum is taken in 64 bits so that it cannot overflow
        // before it is limited.
        const int64_t width = int64_t{GetSystemMetrics(SM_CXVSCROLL)} + WidestOption + 10;
        combo.SetClientWidth(static_cast<int32_t>(std::min<int64_t>(width, MaxControlCoordinate)));
    }
}

void TComboFormControlObj::PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) {
    TComboBox& combo = ComboBox();
    const int32_t w = combo.Width();
    const int32_t h = combo.Height();
    DrawFormControlFrame(canvas, x, y, x + w, y + h, false, Document && Document->PrintMonochromeBlack(),
                         false);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().Assign(combo.Font());
    canvas.Handle().SetTextAlign(TA_LEFT | TA_TOP);
    // The rectangle cuts off text too long for the box: a combo of 100 by 22 at 0,0 leaves 4,4 to
    // 92,19.
    canvas.TextRect(TRect{x + 4, y + 4, x + w - 8, y + h - 3}, x + 4, y + 4,
                    Utf8ToWide(combo.SelectedText()));
}

} // namespace orvane
