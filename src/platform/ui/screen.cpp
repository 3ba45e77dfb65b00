/*
 * Keeps the screen-wide state of the user interface: the cursor table, the cursor override, the
 * font list, the size and the active form. Cursor pictures handed over elsewhere are moved into
 * the table lazily, before each lookup or change. The form list belongs to the application and is
 * only read through here.
 */
#include "platform/ui/screen.h"

#include <algorithm>

#include "platform/graphics/font_engine.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace orvane {

HCURSOR StockCursor(TCursor id) {
    auto c = std::make_shared<TCursorImage>();
    c->Stock = id;
    return c;
}

HCURSOR CreateCursorImage(int32_t width, int32_t height, TPoint hotSpot, std::vector<uint32_t> pixels) {
    CheckCursorPicture(width, height, pixels.size());
    auto c = std::make_shared<TCursorImage>();
    c->Stock = crNone;
    c->Width = width;
    c->Height = height;
    // The hot spot is pulled inside the picture: X 40 in a picture 32 wide becomes 31. std::clamp
    // needs a width and height of at least 1.
    c->HotSpot = TPoint{std::clamp(hotSpot.X, 0, width - 1), std::clamp(hotSpot.Y, 0, height - 1)};
    c->Pixels = std::move(pixels);
    return c;
}

TScreen::TScreen() {
    for (TCursor id : {crArrow, crCross, crIBeam, crSizeNS, crSizeWE, crHourGlass, crNo, crHandPoint})
        cursors_[id] = StockCursor(id);
    // The families the font engine can use (with the classic names that map
    // to one); a machine without fonts leaves the list empty.
    try {
        Fonts = InstalledFontFamilies();
    } catch (const std::exception&) {
        Fonts.clear();
    }
}

void TScreen::SetSize(int32_t width, int32_t height) {
    width_ = std::clamp(width, 1, 1 << 16);
    height_ = std::clamp(height, 1, 1 << 16);
}

// A picture replaces whatever the table holds under the same id, stock cursors included.
void TScreen::TakeCursorPictures() const {
    if (!HasHandedOverCursorPictures()) return;
    for (auto& [id, picture] : TakeHandedOverCursorPictures())
        cursors_[id] =
            CreateCursorImage(picture.Width, picture.Height, picture.HotSpot, std::move(picture.Pixels));
}

HCURSOR TScreen::Cursors(TCursor id) const {
    TakeCursorPictures();
    auto it = cursors_.find(id);
    if (it != cursors_.end() && it->second) return it->second;
    // An unknown id falls back to the arrow. The constructor enters it and SetCursors never erases
    // it, so at() finds it.
    return cursors_.at(crArrow);
}

void TScreen::SetCursors(TCursor id, HCURSOR cursor) {
    // A picture handed over earlier must not overwrite this later entry.
    TakeCursorPictures();
    // A null cursor removes the entry, after which the id shows the arrow; for crArrow itself it
    // changes nothing.
    if (!cursor) {
        if (id != crArrow) cursors_.erase(id);
        return;
    }
    cursors_[id] = std::move(cursor);
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (TApplication* app = Application()) app->UpdateCursor();
}

// The screen's cursor wins over every control. Otherwise the nearest control up the parent chain
// with its own cursor decides, so crDefault on a control means inherit.
TCursor TScreen::EffectiveCursor(const TControl* control) const {
    if (cursor_ != crDefault) return cursor_;
    for (const TControl* c = control; c; c = c->Parent()) {
        if (c->Cursor() != crDefault) return c->Cursor();
    }
    return crArrow;
}

void TScreen::SetActiveForm(TCustomForm* form) { activeForm_ = form; }

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

int TScreen::FormCount() const {
    TApplication* app = Application();
    return app ? static_cast<int>(app->Forms().size()) : 0;
}

TCustomForm* TScreen::Forms(int index) const {
    TApplication* app = Application();
    // Without an application FormCount is 0 and every index raises.
    if (!app || index < 0 || index >= FormCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return app->Forms()[static_cast<size_t>(index)];
}

TScreen* Screen() {
    // Built on the first call, which is also when the fonts are listed.
    static TScreen screen;
    return &screen;
}

} // namespace orvane
