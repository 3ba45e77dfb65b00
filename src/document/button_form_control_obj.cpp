/*
 * Wraps a push button window as a form control, with its behaviour fixed by the Kind chosen at
 * construction. The constructor settles Value and the names, creates the window and routes its
 * OnClick to ButtonClick, which resets or submits the form or runs the host's file dialog. A
 * browse button does its work on another control, so LinkTo has to give it an edit before a click
 * has any effect beyond the click event. SetSize measures the caption for missing dimensions, and
 * PaintForPrint uses the window's resulting size on paper.
 */
#include "document/button_form_control_obj.h"

#include <algorithm>

#include "core/font_info.h"
#include "core/id_name_list.h"
#include "core/property_set.h"
#include "document/edit_form_control_obj.h"
#include "document/form_control_paint.h"
#include "document/html_form.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "images/masked_print.h"
#include "platform/base/code_page.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/buttons.h"
#include "platform/ui/edits.h"

namespace orvane {

namespace {

constexpr const char* BrowseCaption = "Browse...";

} // namespace

TButtonFormControlObj::TButtonFormControlObj(TSectionList* document, TProperties& properties,
                                             const std::string& typeText, TAttributeList* attributes,
                                             int32_t textPos)
    : TFormControlObj(document, attributes, textPos) {
    CodePage = properties.CodePage;
    if (typeText == "submit") {
        Kind = KindSubmit;
        if (Value.empty()) Value = "Submit";
    } else if (typeText == "reset") {
        Kind = KindReset;
        if (Value.empty()) Value = "Reset";
    } else if (typeText == "file") {
        Kind = KindBrowse;
        Value.clear();
        Name.clear();
        // The entry goes only if it points to this button, so another element registered under the
        // same ID keeps its place. IdName is cleared last because the lookup needs it.
        IdText.clear();
        // The element's ID names its edit (LinkTo), not the browse button.
        if (!IdName.empty() && document && document->IDMap && document->IDMap->Lookup(IdName) == this)
            document->IDMap->Remove(IdName);
        IdName.clear();
    } else {
        Kind = KindButton;
        if (Value.empty()) Value = "Button";
    }
    auto button = std::make_unique<TButton>(nullptr);
    SetUpWindow(*button, false, true);
    button->Font().Assign(*properties.CreateFontCopy());
    button->SetCaption(Kind == KindBrowse ? std::string(BrowseCaption) : ToWindowText(Value));
    button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
    Control = std::move(button);
}

void TButtonFormControlObj::LinkTo(TEditFormControlObj* edit) {
    LinkedEdit = edit;
    if (edit && !edit->IdName.empty() && Document && Document->IDMap)
        Document->IDMap->AddEntry(edit->IdName, edit);
}

// The unchecked cast holds because the constructor always stores a TButton in Control.
TButton& TButtonFormControlObj::Button() const { return static_cast<TButton&>(*Control); }

void TButtonFormControlObj::ButtonClick(TObject* sender) {
    ControlClick(sender);
    switch (Kind) {
    case KindReset:
        if (Form) Form->ResetAllControls();
        break;
    case KindSubmit:
        // An unnamed button still submits, but adds no pair of its own; one named "go" with value
        // "Submit" passes "go=Submit".
        if (Form) Form->Submit(Name.empty() ? std::string() : Name + "=" + Value);
        break;
    case KindBrowse: {
        auto* edit = dynamic_cast<TEditFormControlObj*>(LinkedEdit);
        if (!Document || !Document->OnFileBrowse || !edit || !dynamic_cast<TEdit*>(edit->Control.get()))
            break;
        // The handler starts from the edit's present text, so one that leaves s alone keeps that
        // text.
        std::string s = edit->Text();
        TObject* viewer = Document->Viewer ? Document->Viewer->EventSender() : nullptr;
        Document->OnFileBrowse(viewer, edit, s);
        edit->SetText(s);
        break;
    }
    default: break;
    }
}

void TButtonFormControlObj::SetSize(TCanvas& canvas) {
    TButton& button = Button();
    // The button's font must be on the canvas before anything is measured, or the sizes would
    // belong to another font.
    canvas.Font().Assign(button.Font());
    const int32_t heightOfA = canvas.TextHeight(std::u16string(u"A"));
    // A height too small for one line, including an unset 0, is replaced: with a text height of
    // 16, 10 becomes 24, but 16 is taken as it stands.
    if (SpecHeight < heightOfA)
        button.SetHeight(heightOfA + 8);
    else
        button.SetHeight(SpecHeight);
    // Percentages and widths below 10 fall back to the caption plus 20, so a caption of 60 gives
    // 80. The sum is made in 64 bits and capped before narrowing.
    if (SpecWidth < 10 || WidthIsPercent) {
        const int64_t width = int64_t{canvas.TextWidth(Utf8ToWide(button.Caption()))} + 20;
        button.SetWidth(static_cast<int32_t>(std::min<int64_t>(width, MaxControlCoordinate)));
    } else {
        button.SetWidth(SpecWidth);
    }
}

void TButtonFormControlObj::PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) {
    TButton& button = Button();
    const int32_t w = button.Width();
    const int32_t h = button.Height();
    if (Document && Document->PrintMonochromeBlack() && IsMonochromeCanvas(canvas)) {
        // Drawn, not photographed: a picture of the window would print grey.
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.Font().Assign(button.Font());
        DrawFormControlFrame(canvas, x, y, x + w, y + h, true, true, false);
        const int32_t heightOfA = canvas.TextHeight(std::u16string(u"A"));
        canvas.Handle().SetTextAlign(TA_CENTER | TA_TOP);
        // The caption, so that a browse button prints "Browse..." too.
        canvas.TextRect(TRect{x, y, x + w, y + h}, x + w / 2, y + (h - heightOfA) / 2,
                        Utf8ToWide(button.Caption()));
        // Centred alignment made x + w / 2 the middle of the caption; it is put back so that later
        // text on this canvas starts at its left again.
        canvas.Handle().SetTextAlign(TA_LEFT | TA_TOP);
        return;
    }
    try {
        if (!PrintPicture) {
            // Made once and stored only after PaintTo succeeds, so a failed attempt is retried at
            // the next print. A zero width or height still gets a bitmap of one pixel.
            auto picture = std::make_unique<TBitmap>(std::max(w, 1), std::max(h, 1));
            button.PaintTo(*picture, 0, 0);
            PrintPicture = std::move(picture);
        }
        StretchDibWithPalette(canvas, x, y, w, h, PrintPicture->Handle());
    } catch (const std::exception&) {
        // The page then lacks the button; printing goes on.
    }
}

} // namespace orvane
