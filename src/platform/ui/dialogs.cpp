/*
 * Puts up a modal box sized to its message, with one or two buttons whose modal results are the
 * answer. The constructor splits and measures the text, fixes the form's size from that and places
 * the buttons along the bottom edge. Painting splits the same text again and repeats the same
 * margins and icon offset, so a change to a number in one place has to be made in the other.
 */
#include "platform/ui/dialogs.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/application.h"

namespace orvane {

namespace {

// Drops carriage returns, so "a\r\nb" gives "a" and "b". The last piece is kept even when empty,
// so an empty text still yields one line and takes up one line of height.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    lines.push_back(cur);
    // A message longer than a screen is cut, never laid out line by line.
    if (lines.size() > 60) lines.resize(60);
    return lines;
}

} // namespace

TMessageForm::TMessageForm(TComponent* owner, const std::string& text, const std::string& caption, UINT flags)
    : TForm(owner), text_(text), flags_(flags) {
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    int32_t w = 0;
    std::vector<std::string> lines = SplitLines(text);
    for (const auto& l : lines) w = std::max(w, UiCanvas().TextWidth(l));
    int32_t lineHeight = UiCanvas().TextHeight("Xg");
    int32_t textHeight = lineHeight * static_cast<int32_t>(lines.size());
    bool okCancel = (flags & 0x0F) == MB_OKCANCEL;
    int32_t buttons = okCancel ? 2 * 75 + 8 : 75;
    // Text or buttons, whichever is wider, plus two margins of 16 and 40 for the icon. A 100-pixel
    // text with the error icon and OK gives 100 + 32 + 40 = 172; without the icon, 132 is raised
    // to 160.
    int32_t clientW =
        std::clamp(std::max(w, buttons) + 2 * 16 + ((flags & MB_ICONERROR) ? 40 : 0), 160, 1000);
    int32_t clientH = std::min(textHeight, 700) + 16 + 12 + 25 + 12;
    SetBounds(0, 0, clientW, clientH);
    ok_ = new TButton(this);
    ok_->SetParent(this);
    ok_->SetCaption("OK");
    ok_->SetModalResult(mrOk);
    ok_->SetDefault(true);
    int32_t y = clientH - 12 - 25;
    if (okCancel) {
        cancel_ = new TButton(this);
        cancel_->SetParent(this);
        cancel_->SetCaption("Cancel");
        cancel_->SetModalResult(mrCancel);
        cancel_->SetCancel(true);
        int32_t x = (clientW - buttons) / 2;
        ok_->SetBounds(x, y, 75, 25);
        cancel_->SetBounds(x + 83, y, 75, 25);
    } else {
        ok_->SetCancel(true);
        ok_->SetBounds((clientW - 75) / 2, y, 75, 25);
    }
    SetActiveControl(ok_);
}

TModalResult TMessageForm::HeadlessDefaultAnswer() {
    std::fprintf(stderr, "%s\n", text_.c_str());
    std::fflush(stderr);
    return mrOk;
}

void TMessageForm::Paint(TUiCanvas& canvas) {
    TForm::Paint(canvas);
    int32_t x = 16;
    if (flags_ & MB_ICONERROR) {
        // The classic error sign: a red disc with a white cross.
        for (int32_t dy = -14; dy <= 14; ++dy) {
            for (int32_t dx = -14; dx <= 14; ++dx) {
                // 196 is 14 squared; the disc spans 16 to 44 both ways, which leaves a gap before
                // the text at 56.
                if (dx * dx + dy * dy <= 196) canvas.Pixel(30 + dx, 30 + dy, clRed);
            }
        }
        for (int32_t d = -6; d <= 6; ++d) {
            canvas.FillRect(TRect{30 + d - 1, 30 + d - 1, 30 + d + 2, 30 + d + 2}, clWhite);
            canvas.FillRect(TRect{30 + d - 1, 30 - d - 1, 30 + d + 2, 30 - d + 2}, clWhite);
        }
        x += 40;
    }
    int32_t lineHeight = canvas.TextHeight("Xg");
    int32_t y = 16;
    for (const auto& l : SplitLines(text_)) {
        canvas.TextOut(x, y, l, clBtnText);
        y += lineHeight;
    }
}

void ShowMessage(const std::string& text) {
    TApplication* app = Application();
    app->MessageBox(text, app->Title.empty() ? "Error" : app->Title, MB_OK | MB_ICONERROR);
}

} // namespace orvane
