/*
 * Ties a form control in the text to its window and to the document's lists. The constructor that
 * reads attributes joins the current form and enters the control in the control list, the tab
 * order and the id map; the destructor takes these entries back before it frees the window.
 * ApplyStyle turns style values into bounded sizes and spacings, and SetUpWindow routes window
 * events to handlers that pass them on to the document's callbacks or its viewer. TFormControlList
 * answers questions about size and distance by text position.
 */
#include "document/form_control_obj.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/css_values.h"
#include "core/property_set.h"
#include "document/html_form.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "platform/base/code_page.h"
#include "platform/base/strings.h"

namespace orvane {

namespace {

// Both markers are ordinary int32_t values, so they have to be sorted out before a box value is
// used in arithmetic.
bool HasValue(int32_t v) { return v != UnsetValue && v != AutoValue; }

} // namespace

TFormControlObj::TFormControlObj(TSectionList* document, TAttributeList* attributes, int32_t textPos)
    : TextPos(textPos), Document(document) {
    // A form left current by another document's reading is not ours to
    // join: such a control would be freed with the other document.
    if (!CurrentForm || CurrentForm->Document != document) CurrentForm = ThtmlForm::Create(document, nullptr);
    Form = CurrentForm;
    if (document && document->FormControls) document->FormControls->push_back(this);

    if (attributes) {
        for (const auto& attribute : *attributes) {
            if (!attribute) continue;
            switch (attribute->Sym) {
            case symTitle: Title = attribute->Value; break;
            case symName: Name = attribute->Value; break;
            case symValue: Value = attribute->Value; break;
            case symOnclick: OnClickText = attribute->Value; break;
            case symId: IdText = attribute->Value; break;
            case symOnfocus: OnFocusText = attribute->Value; break;
            case symOnblur: OnBlurText = attribute->Value; break;
            case symOnchange: OnChangeText = attribute->Value; break;
            // The presence of the attribute is enough; its value is not read, so disabled="false"
            // disables too.
            case symDisabled: Disabled = true; break;
            case symTabindex:
                // A tab index of 0 or less makes no entry in the tab order.
                if (attribute->Number >= 1 && document && document->TabOrderList)
                    document->TabOrderList->AddControl(attribute->Number, *this);
                break;
            default: break;
            }
        }
        const std::string id = attributes->IdValue();
        if (!id.empty() && document && document->IDMap) {
            document->IDMap->AddEntry(id, this);
            // Set only once the map has the entry, so the destructor knows from it whether there
            // is anything to take out. IdText holds the attribute's text either way.
            IdName = id;
        }
    }
    VAlign = acBottom;
}

// Takes the form as given and enters the control in none of the document's lists; the destructor
// copes with a control that is not found there.
TFormControlObj::TFormControlObj(TSectionList* document, ThtmlForm* form) : Document(document), Form(form) {}

TFormControlObj::~TFormControlObj() {
    TabOrderSlot.Leave();
    if (Document && Document->FormControls) {
        auto& list = *Document->FormControls;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) list.erase(it);
    }
    // The map may already have been emptied, or the name given to another
    // element since: only our own entry goes.
    if (!IdName.empty() && Document && Document->IDMap && Document->IDMap->Lookup(IdName) == this)
        Document->IDMap->Remove(IdName);
    if (Control) {
        // A focused window that goes reports its exit: not to a control that
        // is half gone.
        Control->OnEnter = nullptr;
        Control->OnExit = nullptr;
        Control->OnClick = nullptr;
        Control->OnMouseMove = nullptr;
        Control->OnKeyDown = nullptr;
        Control->OnKeyPress = nullptr;
        Control->SetParent(nullptr);
        Control.reset();
    }
}

void TFormControlObj::ApplyStyle(const TProperties& properties) {
    TVMarginArray variants;
    properties.GetBoxVariants(variants);
    TBoxValues box;
    // Whatever the computation leaves unwritten stays recognisable as unset to HasValue.
    box.fill(UnsetValue);
    // With 100 as the base, a width of 50% comes out as 50, and WidthIsPercent records that the
    // number is a share and not pixels.
    ComputeInlineBoxValues(variants, 100, box, properties.EmPixels, properties.ExPixels);
    const Variant& widthValue = variants[bxWidth];
    WidthIsPercent = widthValue.VarType() == TVarType::varString && Contains(widthValue.AsString(), "%");

    // Kept within the window layer's reach, so that line layout's sums of
    // widths and spacings cannot overflow.
    if (HasValue(box[bxMarginLeft]))
        HSpaceLeft = std::clamp(box[bxMarginLeft], -MaxControlCoordinate, MaxControlCoordinate);
    if (HasValue(box[bxMarginRight]))
        HSpaceRight = std::clamp(box[bxMarginRight], -MaxControlCoordinate, MaxControlCoordinate);
    if (properties.BorderStyleKind() != 0) {
        // The border is added to the margin already stored, so a left margin of -5 and a border of
        // 2 give -3. The border is bounded before the addition and the sum once more after it.
        if (HasValue(box[bxBorderLeftWidth]) && box[bxBorderLeftWidth] > 0)
            HSpaceLeft = std::min(HSpaceLeft + std::min(box[bxBorderLeftWidth], MaxControlCoordinate),
                                  MaxControlCoordinate);
        if (HasValue(box[bxBorderRightWidth]) && box[bxBorderRightWidth] > 0)
            HSpaceRight = std::min(HSpaceRight + std::min(box[bxBorderRightWidth], MaxControlCoordinate),
                                   MaxControlCoordinate);
    }

    const int32_t width = box[bxWidth];
    if (HasValue(width) && width > 0) {
        // A width such as 150% is dropped altogether: the flag is cleared and SpecWidth keeps the
        // value it had.
        if (WidthIsPercent && width > 100)
            WidthIsPercent = false;
        else
            SpecWidth = std::min(width, MaxControlCoordinate);
    }
    const int32_t height = box[bxHeight];
    if (HasValue(height) && height > 0) SpecHeight = std::min(height, MaxControlCoordinate);

    AlignCode code = acNone;
    // Without a vertical alignment in the style, the one set at construction stays.
    if (properties.VerticalAlign(code)) VAlign = code;
}

void TFormControlObj::SetUpWindow(TWinControl& window, bool withClick, bool withMouseMove) {
    if (Document && Document->PaintPanel) window.SetParent(Document->PaintPanel);
    window.SetLeft(FormControlParkedLeft);
    window.SetEnabled(!Disabled);
    // These handlers capture this, so the destructor must clear them before the window goes.
    window.OnEnter = [this](TObject* sender) { FocusEnter(sender); };
    window.OnExit = [this](TObject* sender) { FocusExit(sender); };
    if (withClick) window.OnClick = [this](TObject* sender) { ControlClick(sender); };
    if (withMouseMove)
        window.OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
            ControlMouseMove(sender, shift, x, y);
        };
}

TObject* TFormControlObj::EventSender() const {
    return Document && Document->Viewer ? Document->Viewer->EventSender() : nullptr;
}

void TFormControlObj::FireChange() {
    if (Document && Document->OnObjectChange) Document->OnObjectChange(EventSender(), this, OnChangeText);
}

void TFormControlObj::FocusEnter(TObject*) {
    // Controls of a document copy neither become active nor report the focus.
    if (!Document || Document->IsCopy) return;
    Active = true;
    if (Document->PaintPanel) Document->PaintPanel->Invalidate();
    if (Document->OnControlEnter) Document->OnControlEnter(this);
    if (Document->OnObjectFocus && !OnFocusText.empty())
        Document->OnObjectFocus(EventSender(), this, OnFocusText);
    // Pairs with CheckChange in FocusExit under the same condition, so a control without change
    // text skips both steps.
    if (!OnChangeText.empty()) SaveForChange();
}

void TFormControlObj::FocusExit(TObject*) {
    // Cleared ahead of the document test, so the control stops being active even without a
    // document.
    Active = false;
    if (!Document) return;
    // The change is checked before the blur is reported, while OnObjectBlur has not yet had a
    // chance to act.
    if (!OnChangeText.empty()) CheckChange();
    if (Document->OnObjectBlur && !OnBlurText.empty())
        Document->OnObjectBlur(EventSender(), this, OnBlurText);
    if (Document->PaintPanel) Document->PaintPanel->Invalidate();
}

// The click is reported even with an empty OnClickText, unlike focus and blur, whose callbacks are
// called only with a text.
void TFormControlObj::ControlClick(TObject*) {
    if (Document && Document->OnObjectClick) Document->OnObjectClick(EventSender(), this, OnClickText);
}

void TFormControlObj::ControlMouseMove(TObject*, TShiftState shift, int x, int y) {
    if (Document && Document->Viewer) Document->Viewer->FormControlMouseMove(this, shift, x, y);
}

// Other code pages go through UTF-16: the byte E9 in Windows-1252 becomes C3 A9. FromWindowText
// takes the same way back.
std::string TFormControlObj::ToWindowText(const std::string& bytes) const {
    if (ResolveCodePage(CodePage) == CP_UTF8) return bytes;
    return WideToUtf8(MultiByteToWide(CodePage, bytes));
}

std::string TFormControlObj::FromWindowText(const std::string& text) const {
    if (ResolveCodePage(CodePage) == CP_UTF8) return text;
    return WideToMultiByte(CodePage, Utf8ToWide(text));
}

// --- TFormControlList ---

TFormControlObj* TFormControlList::ControlAt(int32_t pos) const {
    for (TFormControlObj* control : items_)
        if (control && control->TextPos == pos) return control;
    return nullptr;
}

// -1 means that no control stands at pos or that it has no window; vAlign is then left untouched,
// so the caller must test the result first.
int32_t TFormControlList::HeightAt(int32_t pos, uint8_t& vAlign) const {
    TFormControlObj* control = ControlAt(pos);
    if (!control) return -1;
    TWinControl* window = control->GetControl();
    if (!window) return -1;
    vAlign = control->VAlign;
    return window->Height();
}

// As with HeightAt, both spacings are written only when the result is not -1.
int32_t TFormControlList::WidthAt(int32_t pos, int32_t& spaceLeft, int32_t& spaceRight) const {
    TFormControlObj* control = ControlAt(pos);
    if (!control) return -1;
    TWinControl* window = control->GetControl();
    if (!window) return -1;
    spaceLeft = control->HSpaceLeft;
    spaceRight = control->HSpaceRight;
    return window->Width();
}

int32_t TFormControlList::CharsToNextControl(int32_t pos) const {
    // The first match is taken as the nearest, which needs items_ in text order. With controls at
    // 4 and 10, pos 5 gives 5, and pos 4 gives 0 because a control at pos itself counts.
    for (TFormControlObj* control : items_)
        if (control && control->TextPos >= pos) return control->TextPos - pos;
    return 9999;
}

void TFormControlList::RemoveCharAt(int32_t pos) {
    // A control at pos itself keeps its place: deleting character 6 leaves a control at 6 alone
    // and moves one at 10 to 9.
    for (TFormControlObj* control : items_)
        if (control && control->TextPos > pos) --control->TextPos;
}

} // namespace orvane
