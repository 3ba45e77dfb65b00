/*
 * Runs a multi-line text control on top of a TMemo window. The constructor turns the attributes
 * into row, column and wrap settings and builds the memo, while the element's content gathers in
 * InitialText and reaches the window only through ResetToInitial. After that the memo holds the
 * current value: submission and change detection read it back from the window. Sizing and printing
 * both measure with the memo's own font, so the canvas they are given has its font replaced.
 */
#include "document/text_area_form_control_obj.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/font_info.h"
#include "core/property_set.h"
#include "document/form_control_paint.h"
#include "document/html_form.h"
#include "document/section_list.h"
#include "platform/base/code_page.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/edits.h"

namespace orvane {

namespace {

// Negative counts become 0 and large ones stop at MaxControlCoordinate, so the narrowing cast
// cannot lose bits.
int32_t ClampCount(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, MaxControlCoordinate));
}

} // namespace

TTextAreaFormControlObj::TTextAreaFormControlObj(TSectionList* document, TProperties& properties,
                                                 TAttributeList* attributes, int32_t textPos)
    : TFormControlObj(document, attributes, textPos) {
    CodePage = properties.CodePage;
    TScrollStyle scrollBars = ssVertical;
    if (attributes) {
        for (const auto& attribute : *attributes) {
            if (!attribute) continue;
            switch (attribute->Sym) {
            case symCols: Cols = ClampCount(attribute->Number); break;
            case symRows: Rows = ClampCount(attribute->Number); break;
            case symWrap: {
                const std::string wrap = LowerAsciiLetters(attribute->Value);
                if (wrap == "off") {
                    WrapMode = WrapOff;
                    scrollBars = ssBoth;
                } else if (wrap == "hard") {
                    WrapMode = WrapHard;
                } else {
                    // Any value other than off and hard, an empty one included, gives soft
                    // wrapping.
                    WrapMode = WrapSoft;
                }
                break;
            }
            default: break;
            }
        }
    }
    auto memo = std::make_unique<TMemo>(nullptr);
    SetUpWindow(*memo, true, true);
    memo->Font().Assign(*properties.CreateFontCopy());
    if (properties.BorderStyleKind() != 0) memo->SetBorderStyle(bsNone);
    memo->SetScrollBars(scrollBars);
    memo->SetWordWrap(WrapMode != WrapOff);
    // A memo is not an edit: the form's handler lets Enter make a line.
    memo->OnKeyPress = [this](TObject* sender, char16_t& key) {
        // Form is looked up at each key press; a control without a form leaves the key as it is.
        if (Form) Form->EditKeyPress(sender, key);
    };
    Control = std::move(memo);
}

// The downcast is unchecked, so Control must hold the TMemo that the constructor stored.
TMemo& TTextAreaFormControlObj::Memo() const { return static_cast<TMemo&>(*Control); }

std::string TTextAreaFormControlObj::Text() const { return FromWindowText(Memo().Text()); }

void TTextAreaFormControlObj::AppendText(const std::string& text) { InitialText += text; }

// InitialText is only read, so a reset can be repeated. The selection is cleared after the text is
// set, which leaves the caret at the start.
void TTextAreaFormControlObj::ResetToInitial() {
    TMemo& memo = Memo();
    memo.SetText(ToWindowText(InitialText));
    memo.SetSelStart(0);
    memo.SetSelLength(0);
}

void TTextAreaFormControlObj::RestoreValue(int, const std::string& s) { Memo().SetText(ToWindowText(s)); }

// There is one pair, at index 0; for other indexes s stays untouched. With hard wrapping,
// displayed lines "ab" and "cd" are joined as "ab", CR LF, "cd", even if the user typed no break
// between them.
bool TTextAreaFormControlObj::GetNameValue(int index, std::string& s) {
    if (index != 0) return false;
    if (WrapMode == WrapHard) {
        // The lines as the user saw them, soft breaks included.
        std::string joined;
        const std::vector<std::string> lines = Memo().Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) joined += "\r\n";
            joined += lines[i];
        }
        s = Name + "=" + FromWindowText(joined);
    } else {
        s = Name + "=" + Text();
    }
    return true;
}

void TTextAreaFormControlObj::SaveForChange() { SavedText = Text(); }

// Compares with the text kept by SaveForChange, which must have run before. SavedText is not
// updated here.
void TTextAreaFormControlObj::CheckChange() {
    if (Text() != SavedText) FireChange();
}

void TTextAreaFormControlObj::SetSize(TCanvas& canvas) {
    TMemo& memo = Memo();
    canvas.Font().Assign(memo.Font());
    // A specified height below 10 counts as none, and the rows decide: 5 rows of 16 pixels give a
    // client height of 85.
    if (SpecHeight < 10) {
        const int64_t height = int64_t{canvas.TextHeight(std::u16string(u"A"))} * Rows + 5;
        memo.SetClientHeight(static_cast<int32_t>(std::min<int64_t>(height, MaxControlCoordinate)));
    } else {
        memo.SetHeight(SpecHeight);
    }
    if (WidthIsPercent) {
        // A percentage width gets a fixed 50 pixels at the parked position. The height is passed
        // through, so it must already be set above.
        memo.SetBounds(FormControlParkedLeft, memo.Top(), 50, memo.Height());
    } else if (SpecWidth >= 10) {
        memo.SetWidth(SpecWidth);
    } else {
        // The letter "s" stands for the average character: 30 columns of 7 pixels give a client
        // width of 215.
        const int64_t width = int64_t{canvas.TextWidth(std::u16string(u"s"))} * Cols + 5;
        memo.SetClientWidth(static_cast<int32_t>(std::min<int64_t>(width, MaxControlCoordinate)));
    }
}

void TTextAreaFormControlObj::PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) {
    TMemo& memo = Memo();
    const int32_t w = memo.Width();
    const int32_t h = memo.Height();
    const int32_t inset = PrintTextControlBox(canvas, x, y, w, h, memo.BorderStyle() == bsSingle,
                                              Document && Document->PrintMonochromeBlack());
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().Assign(memo.Font());
    canvas.Handle().SetTextAlign(TA_LEFT | TA_TOP);
    const int32_t lineHeight = canvas.TextHeight(std::u16string(u"A"));
    const std::vector<std::string> lines = memo.Lines();
    // At most Rows lines are printed, counted from the memo's first line, however many it holds.
    const size_t count = std::min(lines.size(), static_cast<size_t>(std::max(Rows, 0)));
    const TRect clip{x + inset, y + inset, x + w - 2 * inset, y + h - 2 * inset};
    for (size_t i = 0; i < count; ++i) {
        // Computed in 64 bits so that many lines cannot overflow; the narrowing below happens only
        // after the test against the box's bottom.
        const int64_t lineY = int64_t{y} + inset + static_cast<int64_t>(i) * lineHeight;
        if (lineY > y + h) break; // rows below the box are clipped away anyway
        canvas.TextRect(clip, x + inset, static_cast<int32_t>(lineY), Utf8ToWide(lines[i]));
    }
}

} // namespace orvane
