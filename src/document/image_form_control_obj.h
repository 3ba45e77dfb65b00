// TImageFormControlObj: INPUT TYPE=image. Its picture is a TImageObj in the
// text run (tied to it by the run); its window is a 1 x 1 button that stays
// parked off view and only carries the keyboard focus.
//
// A click on the picture submits NAME.x and NAME.y, the click's offsets
// inside it, with exactly one submission. Activating the button from the
// keyboard submits the coordinates 0 and 0, never those of an earlier
// pointer hit test.
//
// The CSS size and vertical alignment (ApplyStyle) go to the picture, which
// is what takes room in the line.
#pragma once

#include <cstdint>
#include <string>

#include "document/form_control_obj.h"

namespace orvane {

class TImageObj;

class TImageFormControlObj : public TFormControlObj {
public:
    TImageFormControlObj(TSectionList* document, TAttributeList* attributes, int32_t textPos);

    // Ties the picture and the control both ways (the text run calls it
    // when it appends the picture).
    void TieImage(TImageObj* image);

    void ApplyStyle(const TProperties& properties) override;
    bool GetNameValue(int index, std::string& s) override;

    // A click at (ClickX, ClickY) in the picture (the viewer calls it after
    // the hit test that stored them): focus, the host's click event, and
    // unless disabled a submission carrying the click's offsets.
    void ImageClick(TObject* sender);
    // The focus button pressed from the keyboard: ImageClick at (0, 0).
    void KeyboardClick(TObject* sender);

    // The picture (not owned; set by the text run).
    TImageObj* Image = nullptr;
    // Offsets of the click to submit; XPos -1 when none.
    int32_t XPos = -1;
    int32_t YPos = 0;
    // Offsets inside the picture of the last hit test (the text run writes
    // them).
    int32_t ClickX = 0;
    int32_t ClickY = 0;
};

} // namespace orvane
