// TFormControlObj: one form control of a document (INPUT, SELECT,
// TEXTAREA), owned by its form; and TFormControlList, the controls of one
// text run.
//
// Every control but a hidden input wraps a window control parented to the
// viewer's paint panel and parked at left -4000 until painting places it; a
// print copy of the document never touches the windows and asks the
// controls for printed pictures instead (PaintForPrint).
//
// The constructor from the tag's attributes attaches the control to the
// current form (CurrentForm, html_form.h; an implicit form is made when
// none is open), enters it in the document's FormControls, in the tab order
// (TABINDEX 1 or more) and in the ID map. It does not hand the control to
// its form: whoever makes a control passes it on with
// ThtmlForm::AddControl (CreateFormControl in html_form.h does both).
//
// A freed control leaves the document's FormControls, tab order and ID map.
//
// The concrete controls have a file pair each, named after the class:
// edit_form_control_obj.h, button_form_control_obj.h,
// check_box_form_control_obj.h, radio_button_form_control_obj.h,
// hidden_form_control_obj.h, image_form_control_obj.h,
// list_box_form_control_obj.h, combo_form_control_obj.h and
// text_area_form_control_obj.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/id_name_list.h"
#include "document/tab_order_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/control.h"

namespace orvane {

class TAttributeList;
class TCanvas;
class ThtmlForm;
class TProperties;
class TSectionList;

// Where window controls wait until painting places them.
constexpr int32_t FormControlParkedLeft = -4000;

class TFormControlObj : public TIDObject {
public:
    // The base construction from the tag's attributes (which may be null):
    // form, FormControls, attributes, tab order, ID map, VAlign 4. document
    // must not be null.
    TFormControlObj(TSectionList* document, TAttributeList* attributes, int32_t textPos);
    // A bare control of a given form, registered nowhere (controls made in
    // code, test fakes).
    TFormControlObj(TSectionList* document, ThtmlForm* form);
    // Detaches the window from its parent and frees it; frees PrintPicture.
    ~TFormControlObj() override;
    TFormControlObj(const TFormControlObj&) = delete;
    TFormControlObj& operator=(const TFormControlObj&) = delete;

    // --- the form-control interface, in slot order ---

    // 1. YValue.
    int AnchorY() override { return YValue; }
    // 2. Control.
    virtual TWinControl* GetControl() { return Control.get(); }
    // 3. Compares the value with the one SaveForChange kept and fires
    //    OnObjectChange; nothing here.
    virtual void CheckChange() {}
    // 4. Keeps the current value; nothing here.
    virtual void SaveForChange() {}
    // 5. Margins, borders, width, height and vertical alignment from the
    //    element's CSS.
    virtual void ApplyStyle(const TProperties& properties);
    // 6. A picture of the control at (x, y), its top-left corner; nothing
    //    here.
    virtual void PaintForPrint(TCanvas& /*canvas*/, int32_t /*x*/, int32_t /*y*/) {}
    // 7. Puts back the initial value; nothing here.
    virtual void ResetToInitial() {}
    // 8. The index-th submission string; false when there is none.
    virtual bool GetNameValue(int /*index*/, std::string& /*s*/) { return false; }
    // 9. Takes s as the value; nothing here.
    virtual void RestoreValue(int /*index*/, const std::string& /*s*/) {}
    // 10. Check boxes uncheck; nothing here.
    virtual void ClearChecked() {}
    // 11. Sizes the window control for canvas; nothing here.
    virtual void SetSize(TCanvas& /*canvas*/) {}

    // --- handlers given to the window controls ---

    void FocusEnter(TObject* sender);
    void FocusExit(TObject* sender);
    void ControlClick(TObject* sender);
    void ControlMouseMove(TObject* sender, TShiftState shift, int x, int y);

    // --- fields, in the design's order ---

    // Document Y of the line that holds the control (written by line
    // layout).
    int32_t YValue = 0;
    // The window control has the keyboard focus.
    bool Active = false;
    // Picture of the control kept for printing (buttons).
    std::unique_ptr<TBitmap> PrintPicture;
    // TITLE: the hint over the control.
    std::string Title;
    // Character index of the control's placeholder in its text run.
    int32_t TextPos = 0;
    TSectionList* Document = nullptr;
    ThtmlForm* Form = nullptr;
    // VALUE, NAME and ID as written.
    std::string Value;
    std::string Name;
    std::string IdText;
    // Vertical alignment in the line (AlignCode: 1 top, 2 middle,
    // 3 baseline, 4 bottom, 8 sub, 9 super).
    uint8_t VAlign = 4;
    // Space left and right of the control (margins, plus borders when the
    // CSS gives a border style).
    int32_t HSpaceLeft = 0;
    int32_t HSpaceRight = 0;
    // CSS height in pixels, 0 when none.
    int32_t SpecHeight = 0;
    // CSS width: pixels, or a percentage of the line's width when
    // WidthIsPercent; 0 when none.
    int32_t SpecWidth = 0;
    bool WidthIsPercent = false;
    // DISABLED present.
    bool Disabled = false;
    // The control's window (none for a hidden input). Made without an owner
    // component: the control object frees it.
    std::unique_ptr<TWinControl> Control;
    // Painted since the document last reset the flags.
    bool Shown = false;
    // ONCLICK, ONFOCUS, ONBLUR, ONCHANGE.
    std::string OnClickText;
    std::string OnFocusText;
    std::string OnBlurText;
    std::string OnChangeText;

    // The control's entry in the document's tab order (TABINDEX 1 or more).
    TTabOrderSlot TabOrderSlot;
    // The lower-cased ID the control is entered under in the ID map, empty
    // when none; kept so that a freed control takes its entry out.
    std::string IdName;
    // Code page of the element's text (Value, captions, typed text); the
    // window controls hold UTF-8.
    int32_t CodePage = 0;

protected:
    // The window settings every control makes: parent the paint panel, left
    // -4000, Enabled := not Disabled, OnEnter and OnExit the focus handlers,
    // and (withClick, withMouseMove) OnClick and OnMouseMove.
    void SetUpWindow(TWinControl& window, bool withClick, bool withMouseMove);
    // The document's viewer as the sender of the host's events (null
    // without a viewer).
    TObject* EventSender() const;
    // OnObjectChange(viewer, this, OnChangeText) when assigned.
    void FireChange();
    // Document text (in CodePage) as a window control's text, and back.
    std::string ToWindowText(const std::string& bytes) const;
    std::string FromWindowText(const std::string& text) const;
};

// The form controls of one text run, in character order; not owned.
class TFormControlList {
public:
    void Add(TFormControlObj* control) { items_.push_back(control); }
    int Count() const { return static_cast<int>(items_.size()); }
    TFormControlObj* Items(int index) const { return items_[static_cast<size_t>(index)]; }
    bool Empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // The first control whose TextPos is pos, or null.
    TFormControlObj* ControlAt(int32_t pos) const;
    // The window's height and the control's VAlign; -1 when no control (or
    // no window) stands at pos.
    int32_t HeightAt(int32_t pos, uint8_t& vAlign) const;
    // The window's width with HSpaceLeft and HSpaceRight; -1 when no control
    // (or no window) stands at pos.
    int32_t WidthAt(int32_t pos, int32_t& spaceLeft, int32_t& spaceRight) const;
    // TextPos - pos of the first control (in list order) at or after pos;
    // 9999 when there is none.
    int32_t CharsToNextControl(int32_t pos) const;
    // A character before them was deleted: every control after pos moves
    // back by one.
    void RemoveCharAt(int32_t pos);

private:
    std::vector<TFormControlObj*> items_;
};

} // namespace orvane
