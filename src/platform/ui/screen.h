// The screen: its size and resolution, the forms on it, the active form,
// the global cursor table and the global cursor override.
//
// Cursor ids are integers (platform/graphics/cursors.h): the stock cursors
// are negative (crArrow, crIBeam, crHourGlass, ...) and the slots the engine
// fills with its own cursors are positive (1-5, 40, 41); the engine hands
// its pictures over through cursors.h and the table takes them in before it
// answers or changes. The override (Screen()->SetCursor(crHourGlass) while
// loading) wins over every control's own cursor until it is set back to
// crDefault.
//
// The resolution is kept in platform/graphics/display.h, where the layers
// under this one read it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/cursors.h"
#include "platform/graphics/display.h"
#include "platform/graphics/types.h"
#include "platform/ui/control.h"

namespace orvane {

class TCustomForm;

// A cursor shape: a stock shape (Stock names the crXXX id) or an image of
// our own, 32-bit ARGB pixels with a hot spot. Pixels with alpha 0 are
// transparent.
struct TCursorImage {
    TCursor Stock = crArrow;
    int32_t Width = 0;
    int32_t Height = 0;
    TPoint HotSpot;
    std::vector<uint32_t> Pixels;
};
using HCURSOR = std::shared_ptr<const TCursorImage>;

HCURSOR StockCursor(TCursor id);
// A cursor made from our own pixels (Width x Height ARGB values).
HCURSOR CreateCursorImage(int32_t width, int32_t height, TPoint hotSpot, std::vector<uint32_t> pixels);

class TScreen {
public:
    TScreen();

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetSize(int32_t width, int32_t height);
    int PixelsPerInch() const { return DisplayPixelsPerInch(); }
    // A value that is not positive sets 96.
    void SetPixelsPerInch(int ppi) { SetDisplayPixelsPerInch(ppi); }

    // The cursor table. An id without an entry answers the arrow. Pictures
    // handed over (cursors.h) become entries first.
    HCURSOR Cursors(TCursor id) const;
    void SetCursors(TCursor id, HCURSOR cursor);

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // The cursor to show over a control: the override, else the first
    // cursor other than crDefault from the control up through its parents,
    // else the arrow.
    TCursor EffectiveCursor(const TControl* control) const;

    TCustomForm* ActiveForm() const { return activeForm_; }
    void SetActiveForm(TCustomForm* form);
    // The focused control of the active form.
    TWinControl* ActiveControl() const;

    int FormCount() const;
    TCustomForm* Forms(int index) const;

    // Installed font families, from the font engine at start (tests may set
    // the list).
    std::vector<std::string> Fonts;

private:
    int32_t width_ = 1024;
    int32_t height_ = 768;
    // Takes the pictures handed over into cursors_.
    void TakeCursorPictures() const;

    mutable std::map<TCursor, HCURSOR> cursors_;
    TCursor cursor_ = crDefault;
    TCustomForm* activeForm_ = nullptr;
};

TScreen* Screen();

} // namespace orvane
