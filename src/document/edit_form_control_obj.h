// TEditFormControlObj: INPUT TYPE=text, password, file (the edit part) and
// any type the engine does not know: a one-line edit.
//
// A password edit shows and prints one "*" per character, never its text.
#pragma once

#include <cstdint>
#include <string>

#include "document/form_control_obj.h"

namespace orvane {

class TAttributeList;
class TEdit;
class TProperties;

class TEditFormControlObj : public TFormControlObj {
public:
    // typeText is the TYPE as the text run read it (lower-cased).
    TEditFormControlObj(TSectionList* document, TProperties& properties, const std::string& typeText,
                        TAttributeList* attributes, int32_t textPos);

    void CheckChange() override;
    void SaveForChange() override;
    void PaintForPrint(TCanvas& canvas, int32_t x, int32_t y) override;
    void ResetToInitial() override;
    bool GetNameValue(int index, std::string& s) override;
    void RestoreValue(int index, const std::string& s) override;
    void SetSize(TCanvas& canvas) override;

    // The window, a TEdit.
    TEdit& Edit() const;
    // The edit's text in the document's code page.
    std::string Text() const;
    void SetText(const std::string& bytes);

    // Text saved at focus for change detection.
    std::string SavedText;
    // Average character width of the element's font.
    int32_t CharWidth = 0;
    // SIZE in characters, default 15.
    int32_t Size = 15;
};

// The SIZE of an edit in characters: its number when that is 1 or more;
// else the number before a comma or space (20 when that part is no number,
// 15 when it is empty); else 15. Kept within 1 and the window layer's limit.
int32_t EditSizeFromAttribute(int32_t number, const std::string& text);

} // namespace orvane
