// TTextAreaFormControlObj: TEXTAREA, a multi-line edit. The reader appends
// the element's content (AppendText) and then calls ResetToInitial, which
// fills the window.
#pragma once

#include <cstdint>
#include <string>

#include "document/form_control_obj.h"

namespace orvane {

class TAttributeList;
class TMemo;
class TProperties;

class TTextAreaFormControlObj : public TFormControlObj {
public:
    enum : uint8_t { WrapOff = 0, WrapSoft = 1, WrapHard = 2 };

    TTextAreaFormControlObj(TSectionList* document, TProperties& properties, TAttributeList* attributes,
                            int32_t textPos);

    // InitialText += text.
    void AppendText(const std::string& text);

    void CheckChange() override;
    void SaveForChange() override;
    void PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) override;
    void ResetToInitial() override;
    bool GetNameValue(int index, std::string& s) override;
    void RestoreValue(int index, const std::string& s) override;
    void SetSize(TCanvas& canvas) override;

    TMemo& Memo() const;
    // The window's text in the document's code page.
    std::string Text() const;

    std::string SavedText;
    // 0 off, 1 soft, 2 hard (the displayed lines are submitted).
    uint8_t WrapMode = WrapSoft;
    int32_t Rows = 5;
    int32_t Cols = 30;
    // The element's content.
    std::string InitialText;
};

} // namespace orvane
