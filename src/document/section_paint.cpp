// Painting text runs line by line: text in its fonts and colours (selection,
// sub- and superscripts, print colour rules), the caret and focus
// rectangles, inline images and panels, floating images through the draw
// list, form controls, and the backgrounds and borders of inline elements.
// While printing, a line that would be cut at the page end moves the page
// end up to its top instead of being painted.
#include <algorithm>
#include <limits>
#include <vector>

#include "core/css_values.h"
#include "core/engine_basics.h"
#include "document/block.h"
#include "document/check_box_form_control_obj.h"
#include "document/font_obj.h"
#include "document/image_obj.h"
#include "document/indent_manager.h"
#include "document/inline_list.h"
#include "document/panel_obj.h"
#include "document/radio_button_form_control_obj.h"
#include "document/run_measure.h"
#include "document/section.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_context.h"
#include "platform/ui/control.h"

namespace orvane {

namespace {

// Left and right aligned objects are placed from indents_.LeftOrigin plus their FloatX and leave
// the pen x of the line unchanged; other alignments take room in the line.
bool IsFloat(const TFloatingObj& f) { return f.Align == acLeft || f.Align == acRight; }

constexpr COLORREF kWhite = 0xFFFFFF;
// Stands in for text whose red and green are both at least 0xE0 when backgrounds are not printed,
// since such text would hardly show on white paper. Blue is not looked at, so pure yellow (255,
// 255, 0) becomes this grey too.
constexpr COLORREF kPrintedLightText = 0xA0A0A0; // RGB(160, 160, 160)

COLORREF Inverse(COLORREF c) {
    return RGB(static_cast<uint8_t>(255 - GetRValue(c)), static_cast<uint8_t>(255 - GetGValue(c)),
               static_cast<uint8_t>(255 - GetBValue(c)));
}

// Positions are computed in 64 bits and saturate here, so an extreme coordinate ends at the int32
// limit instead of wrapping to the other side.
int32_t Clamp(int64_t v) { return ClampToInt32(v); }

} // namespace

// Tells whether the character at run offset i is selected and how far that state lasts. With
// FirstCharIndex 1000, a selection of 1010 to 1020 and a run of 100 characters, offset 0 gives
// false for 10, offset 10 gives true for 10, and offset 20 gives false for 80.
bool TSection::SelectionRunAt(int32_t i, int32_t& length) const {
    // A longer stretch comes back in parts of at most this length; PaintLineText simply asks again
    // at the next offset.
    constexpr int32_t kCap = 32000;
    const int32_t len = Length();
    const int32_t rest = std::min(len - i, kCap);
    if (!Document || Document->IsCopy) {
        length = rest;
        return false;
    }
    const int64_t start = int64_t{Document->SelStart} - FirstCharIndex;
    const int64_t end = int64_t{Document->SelEnd} - FirstCharIndex;
    // An empty selection with a visible caret goes on to the tests below: the stretch before the
    // caret then ends exactly at it. PaintLineText depends on that, because it draws the caret
    // where a piece begins.
    if (start >= end && !Document->ShowDummyCaret) {
        length = rest;
        return false;
    }
    if (i < start) {
        length = static_cast<int32_t>(std::min<int64_t>(start - i, rest));
        return false;
    }
    if (i >= end) {
        length = rest;
        return false;
    }
    length = static_cast<int32_t>(std::min<int64_t>(end - i, rest));
    return true;
}

// Cuts the inline elements' document ranges down to this line and stores them as run offsets. For
// a line covering 100 to 120, an element of 90 to 110 gets OpenStart and begins at line.Start,
// while its end stays at 110 less FirstCharIndex. The rectangles are filled in later by
// PaintLineText.
void TSection::BuildLineBorders(LineRec& line) {
    line.BorderSegments.ClearAndFree();
    TInlineList* list = Document ? Document->InlineList : nullptr;
    if (!list || list->Empty()) return;
    const int64_t c = int64_t{FirstCharIndex} + line.Start;
    const int64_t lineEnd = c + line.Count;
    for (int i = 0; i < list->Count(); ++i) {
        const int64_t a = list->StartOf(i);
        const int64_t b = list->EndOf(i);
        // Both ranges are half open, so an element that ends just where the line starts, or starts
        // just where it ends, gets no segment here.
        if (!(a < lineEnd && c < b)) continue;
        auto segment = std::make_unique<BorderRec>();
        segment->Box = list->Items(i)->Box;
        if (a < c) {
            segment->OpenStart = true;
            segment->StartChar = line.Start;
        } else {
            segment->StartChar = Clamp(a - FirstCharIndex);
        }
        if (lineEnd < b) {
            segment->OpenEnd = true;
            segment->EndChar = line.Start + line.Count;
        } else {
            segment->EndChar = Clamp(b - FirstCharIndex);
        }
        line.BorderSegments.Add(std::move(segment));
    }
}

// One paint of a run: the state PaintLine and PaintLineText share.
class TLinePainter {
public:
    // The run must have a document, which Paint checks before it makes a painter. Scroll position
    // and printing state are read once and hold for the whole paint.
    TLinePainter(TSection& run, TCanvas& canvas, IndentManager& indents)
        : run_(run), document_(*run.Document), measure_(canvas), dc_(measure_.DC()), indents_(indents),
          scroll_(run.Document->ScrollTop), printing_(run.Document->Printing()) {
        monochrome_ = document_.PrintMonochromeBlack() && dc_.GetDeviceCaps(NUMCOLORS) < 3;
        const int64_t caret = int64_t{document_.SelStart} - run.FirstCharIndex;
        caretInRun_ = !document_.IsCopy && document_.ShowDummyCaret && document_.SelStart >= document_.SelEnd;
        caret_ = caret;
    }

    // The line whose text bottom is at document Y y after its leading.
    void PaintLine(LineRec& line, int64_t& y);

private:
    char16_t At(int32_t i) const { return run_.Text[static_cast<size_t>(i)]; }
    // Turns a document Y into a window Y. X values have no such step, and segment rectangles keep
    // document Y, with the scroll handed to their Paint instead.
    int32_t Win(int64_t y) const { return Clamp(y - scroll_); }
    // measureOnly: only the X of every piece and the border rectangles are
    // computed; nothing is drawn, queued or moved.
    void PaintLineText(LineRec& line, int64_t y, bool measureOnly);
    void SetColors(const TFontObj& run, bool selected);
    void UpdateSegments(LineRec& line, int32_t from, int32_t to, int64_t x, int64_t top, int64_t bottom,
                        TColor fontBackground, int64_t lineX);
    void DrawCaret(const TFontObj& run, int64_t x, int64_t baseline);

    TSection& run_;
    TSectionList& document_;
    // Must stay declared before dc_, which is bound to this object's device context during
    // construction.
    TRunMeasure measure_;
    TDeviceContext& dc_;
    IndentManager& indents_;
    int64_t scroll_;
    bool printing_;
    bool monochrome_ = false;
    // Says that a caret is to be shown, not that it lies in this run. That is settled by comparing
    // caret_ with offsets; for a caret in another run caret_ may be negative or past the end.
    bool caretInRun_ = false;
    int64_t caret_ = -1;
};

// A selected piece swaps its colours: the text colour fills the background, and the font's
// background, or the inverse of the text colour when there is none, becomes the text. Black text
// without a background therefore shows white on black. The print rules are applied before the
// swap.
void TLinePainter::SetColors(const TFontObj& run, bool selected) {
    COLORREF text = ColorToRGB(run.Font->Color()) & 0xFFFFFF;
    const TColor background = run.Font->BackgroundColor;
    if (printing_) {
        // The order matters. On a monochrome print light yellow turns black here and so escapes
        // the next rule, while white is left alone and becomes grey there if backgrounds are not
        // printed.
        if (monochrome_ && text != kWhite) text = 0;
        if (!document_.PrintBackgrounds && GetRValue(text) >= 0xE0 && GetGValue(text) >= 0xE0)
            text = kPrintedLightText;
    }
    if (!selected) {
        if (background != clNone) {
            dc_.SetBkMode(OPAQUE);
            dc_.SetBkColor(ColorToRGB(background) & 0xFFFFFF);
        } else {
            dc_.SetBkMode(TRANSPARENT);
        }
        dc_.SetTextColor(text);
        return;
    }
    dc_.SetBkMode(OPAQUE);
    dc_.SetBkColor(text);
    dc_.SetTextColor(background != clNone ? ColorToRGB(background) & 0xFFFFFF : Inverse(text));
}

// Draws a bar one pixel wide over the font's height. With baseline 100, descent 4 and height 16 it
// runs from 88 to 104 in document Y, before scrolling.
void TLinePainter::DrawCaret(const TFontObj& run, int64_t x, int64_t baseline) {
    const COLORREF saved = dc_.GetTextColor();
    const TRect r{Clamp(x), Win(baseline + run.Descent() - run.Height()), Clamp(x + 1),
                  Win(baseline + run.Descent())};
    HBRUSH brush = CreateSolidBrush(ColorToRGB(run.Font->Color()) & 0xFFFFFF);
    dc_.FillRect(r, brush);
    // The brush is a GDI object owned by this call; without the deletion each caret drawn would
    // leak one.
    DeleteObject(brush);
    dc_.SetTextColor(saved);
}

// Grows the border rectangles by one piece covering offsets from up to, but not including, to. The
// piece holding StartChar sets the left edge and the first height; later ones stretch the height
// until the segment is closed. Left is kept relative to lineX, while top and bottom are document
// Y.
void TLinePainter::UpdateSegments(LineRec& line, int32_t from, int32_t to, int64_t x, int64_t top,
                                  int64_t bottom, TColor fontBackground, int64_t lineX) {
    for (const auto& seg : line.BorderSegments) {
        if (!seg) continue;
        if (!seg->HasLeft && from <= seg->StartChar && seg->StartChar < to) {
            seg->HasLeft = true;
            seg->Rect.Left = Clamp(x - lineX);
            seg->Rect.Top = Clamp(top);
            seg->Rect.Bottom = Clamp(bottom);
            // A box without its own background takes that of the font it starts in. Images, panels
            // and controls pass clNone, which leaves it unset.
            if (seg->Box[bxBackgroundColor] == clNone) seg->Box[bxBackgroundColor] = fontBackground;
        } else if (seg->HasLeft && !seg->HasRight && from < seg->EndChar) {
            // Pieces inside the element widen its box up and down; the right
            // edge is set where a piece reaches the element's end.
            seg->Rect.Top = std::min(seg->Rect.Top, Clamp(top));
            seg->Rect.Bottom = std::max(seg->Rect.Bottom, Clamp(bottom));
        }
    }
}

// The borders need the positions of the text, yet must lie beneath it. So the line is first walked
// without drawing to measure the segments, then the segments are painted, then the line is walked
// again to draw.
void TLinePainter::PaintLine(LineRec& line, int64_t& y) {
    // With y 100, space before 2, line height 20 and space after 3, the text bottom is 122 and y
    // leaves as 125. Paint adds the same 25 for a line it skips, so both ways keep the following
    // lines in place.
    y += int64_t{line.SpaceBefore} + line.LineHeight;
    if (line.HasInlineBorders) {
        run_.BuildLineBorders(line);
        if (!line.BorderSegments.Empty()) PaintLineText(line, y, true);
        // The measured segments stay with the line and are reused by later paints. Their X
        // survives a changed PaintX because it is relative, but their Y is absolute, so a line
        // that moves vertically has to be measured again.
        line.HasInlineBorders = false;
    }
    const int64_t lineX = int64_t{run_.PaintX} + line.LineIndent;
    for (const auto& seg : line.BorderSegments)
        if (seg) seg->Paint(measure_.Canvas(), Clamp(lineX), Clamp(scroll_), printing_);
    PaintLineText(line, y, false);
    y += line.SpaceAfter;
    document_.AtPageTop = false;
}

// Walks the line piece by piece, with p as the offset and x as the pen. A piece is one object, one
// control, one break, or text of a single font and selection state. Both passes take the same
// steps, so the measured boxes line up with what is drawn.
void TLinePainter::PaintLineText(LineRec& line, int64_t y, bool measureOnly) {
    TSection& run = run_;
    const int64_t descent = line.Descent;
    const int64_t baseline = y - descent;
    const int64_t lineX = int64_t{run.PaintX} + line.LineIndent;
    int64_t x = lineX;
    const int64_t lineTop = y - line.LineHeight - line.SpaceBefore;
    if (!measureOnly) {
        line.DrawY = Clamp(y - line.LineHeight);
        line.DrawX = Clamp(x);
    }
    // Set when the device context's current position no longer matches x, as after an object, a
    // measured piece or a shifted one. The next text drawn then moves there first.
    bool needMove = true;
    // Holds until the first piece is done. A float met while it holds starts at the line's top,
    // including the space before; a later one starts at the line's bottom.
    bool atLineStart = true;
    const bool pre = run.IsPreformatted();
    const bool noText = document_.NoTextOutput;
    const int32_t end = line.Start + line.Count;
    const bool lastLineOfRun = end >= run.Length();
    if (measureOnly)
        for (const auto& seg : line.BorderSegments) seg->HasLeft = seg->HasRight = false;

    // Has to run after x was advanced past the piece, because the right edge is taken from x. An
    // element covering offsets 3 to 7 closes once the piece that reaches 7 is finished.
    const auto closeSegments = [&](int32_t reached) {
        for (const auto& seg : line.BorderSegments)
            if (seg && seg->HasLeft && !seg->HasRight && reached >= seg->EndChar) {
                seg->HasRight = true;
                seg->Rect.Right = Clamp(x - lineX);
            }
    };

    // With TA_UPDATECP, GDI draws text at the current position, ignoring the coordinates passed to
    // it, and advances that position by the text's width. The MoveToEx calls and the reading back
    // of x below rest on this.
    dc_.SetTextAlign(TA_BASELINE | TA_UPDATECP);
    int fontIndex = 0;
    run.Fonts.RunAt(line.Start, fontIndex);
    int32_t p = line.Start;
    while (p < end) {
        const char16_t c = At(p);
        while (fontIndex + 1 < run.Fonts.Count() && run.Fonts[fontIndex + 1]->Pos <= p) ++fontIndex;
        TFontObj* font = fontIndex >= 0 && fontIndex < run.Fonts.Count() ? run.Fonts[fontIndex] : nullptr;

        if (c == ImageChar) {
            TFloatingObj* obj = run.ObjectAtChar(p);
            auto* image = dynamic_cast<TImageObj*>(obj);
            auto* panel = dynamic_cast<TPanelObj*>(obj);
            if (image && IsFloat(*image)) {
                if (!measureOnly)
                    document_.DrawList.QueueImage(image, &measure_.Canvas(),
                                                  Clamp(int64_t{indents_.LeftOrigin} + image->FloatX),
                                                  Clamp(atLineStart ? lineTop : y), Clamp(baseline), font);
                // A float is no part of the line's inline box.
                for (int i = line.BorderSegments.Count() - 1; i >= 0; --i) {
                    // Walking backwards keeps the remaining indexes valid while deleting. An
                    // element holding nothing but the float loses its box; one with more content
                    // keeps it.
                    const BorderRec* seg = line.BorderSegments[i];
                    if (seg && seg->StartChar == p && seg->EndChar == p + 1) line.BorderSegments.Delete(i);
                }
            } else if (image) {
                dc_.SetTextJustification(0, 0);
                if (!measureOnly) {
                    image->Paint(measure_.Canvas(), Clamp(x + image->HSpaceLeft), Clamp(y - line.LineHeight),
                                 Clamp(baseline), font);
                    // The image drew on the same canvas, so the font and alignment in the device
                    // context can't be relied on; the text pieces that follow need TA_UPDATECP
                    // back.
                    measure_.Forget();
                    dc_.SetTextAlign(TA_BASELINE | TA_UPDATECP);
                }
                const int64_t left = x + image->HSpaceLeft;
                UpdateSegments(line, p, p + 1, left, y - line.LineHeight, y, clNone, lineX);
                x += int64_t{image->ObjWidth} + image->HSpaceLeft + image->HSpaceRight;
            } else if (panel) {
                panel->Shown = true;
                int64_t px = 0, py = 0;
                if (IsFloat(*panel)) {
                    px = int64_t{indents_.LeftOrigin} + panel->FloatX;
                    py = (atLineStart ? lineTop : y) + panel->VSpaceTop;
                } else {
                    px = x + panel->HSpaceLeft;
                    // By default the panel's bottom rests on the baseline: with y 120, descent 4
                    // and height 30 it spans 86 to 116. For acMiddle, its centre lies half the
                    // font height above the line's bottom, or at that bottom when there is no
                    // font.
                    switch (panel->Align) {
                    case acTop: py = y - line.LineHeight; break;
                    case acMiddle: py = y - (font ? font->Height() / 2 : 0) - panel->ObjHeight / 2; break;
                    default: py = y - panel->ObjHeight - descent;
                    }
                    UpdateSegments(line, p, p + 1, px, py, py + panel->ObjHeight, clNone, lineX);
                    x += int64_t{panel->ObjWidth} + panel->HSpaceLeft + panel->HSpaceRight;
                }
                if (!measureOnly) {
                    // A copy is drawn into the canvas, while a live panel is a window that is
                    // merely moved to its place in window coordinates and keeps its size.
                    if (panel->IsPrintCopy || document_.IsCopy) {
                        panel->PaintForPrint(measure_.Canvas(), Clamp(px), Win(py));
                        measure_.Forget();
                    } else if (panel->Panel) {
                        panel->Panel->SetBounds(Clamp(px), Win(py), panel->Panel->Width(),
                                                panel->Panel->Height());
                        panel->Panel->SetVisible(panel->IsPanelVisible());
                    }
                }
            }
            needMove = true;
            atLineStart = false;
            ++p;
            closeSegments(p);
            continue;
        }
        if (c == FormControlChar) {
            TFormControlObj* control = run.ControlAtChar(p);
            if (control && control->Control) {
                TWinControl& window = *control->Control;
                const int64_t h = window.Height();
                int64_t top = 0;
                // For acMiddle with y 100, line height 20 and control height 12, the top is 84 and
                // the control spans 84 to 96 around the line's middle at 90. The default sets the
                // bottom on the baseline.
                switch (control->VAlign) {
                case acTop: top = y - line.LineHeight; break;
                case acMiddle: top = y - (int64_t{line.LineHeight} + h) / 2; break;
                case acBottom: top = y - h; break;
                default: top = y - h - descent;
                }
                const bool radio = dynamic_cast<TRadioButtonFormControlObj*>(control) != nullptr;
                const bool checkBox = dynamic_cast<TCheckBoxFormControlObj*>(control) != nullptr;
                // Radio buttons sit two pixels lower and check boxes one. Since this comes before
                // the box is measured, border, window and focus rectangle all follow.
                if (radio)
                    top += 2;
                else if (checkBox)
                    top += 1;
                const int64_t left = x + control->HSpaceLeft;
                UpdateSegments(line, p, p + 1, left, top, top + h, clNone, lineX);
                if (!measureOnly) {
                    if (document_.IsCopy) {
                        control->PaintForPrint(measure_.Canvas(), Clamp(left), Win(top));
                        measure_.Forget();
                        // The picture draws its text aligned to its own top.
                        dc_.SetTextAlign(TA_BASELINE | TA_UPDATECP);
                    } else {
                        control->Shown = true;
                        window.SetBounds(Clamp(left), Win(top), window.Width(), window.Height());
                        window.Show();
                        if ((radio || checkBox) && window.Focused()) {
                            const int32_t side = ScreenPixelsPerInch() > 100 ? 18 : 16;
                            // Fixed colours keep the focus pattern independent of those left by
                            // the last text piece; the next drawn piece sets its own in SetColors.
                            dc_.SetTextColor(0);
                            dc_.SetBkColor(kWhite);
                            dc_.DrawFocusRect(
                                TRect{Clamp(left), Win(top), Clamp(left + side), Win(top + side)});
                        }
                    }
                }
                x += int64_t{window.Width()} + control->HSpaceLeft + control->HSpaceRight;
            }
            needMove = true;
            atLineStart = false;
            ++p;
            closeSegments(p);
            continue;
        }
        // Text can't be measured or drawn without a font, so the walk ends here; segments still
        // unfinished are closed after the loop.
        if (!font) break;

        // A text piece: one font, one selection state, up to the next object.
        int32_t selLength = 0;
        const bool selected = run.SelectionRunAt(p, selLength);
        const int32_t fontEnd =
            fontIndex + 1 < run.Fonts.Count() ? run.Fonts[fontIndex + 1]->Pos : run.Length();
        // The nearest of line end, font change and selection change ends the piece. Taking at
        // least 1 makes p advance even if the selection stretch were empty, which would otherwise
        // loop forever.
        int32_t stop = std::min({end, fontEnd, p + std::max(selLength, 1)});
        const int32_t nextObject = run.NextPlaceholderAt(p);
        if (c == BreakChar)
            stop = p + 1;
        else
            stop = std::min(stop, nextObject);
        int32_t drawn = stop - p;
        // The trailing space or forced break of a line is not drawn.
        if (!pre && stop == end && drawn > 0 && (At(stop - 1) == u' ' || At(stop - 1) == BreakChar)) --drawn;
        // Covers the breaks the trimming above leaves alone, such as those in preformatted text.
        // Such a piece still counts for the borders and the caret, though no glyph is drawn.
        if (c == BreakChar) drawn = 0;

        measure_.Select(*font);
        // Each piece is given the totals of the whole line, not a share, because GDI widens a
        // space by Extra / Spaces: 12 pixels over 4 spaces add 3 to each, whichever piece it lies
        // in. It is set while measuring too, so that widths agree.
        if (line.Spaces > 0)
            dc_.SetTextJustification(line.Extra, line.Spaces);
        else
            dc_.SetTextJustification(0, 0);
        // Computed without the shift below, so sub- and superscripts keep the box and focus
        // rectangle of the normal baseline. Baseline 100, descent 4 and line height 18 give 87 to
        // 104.
        const int64_t fontTop = baseline + font->Descent() - font->LineHeight() + 1;
        const int64_t fontBottom = baseline + font->Descent();
        UpdateSegments(line, p, stop, x, fontTop, fontBottom, font->Font->BackgroundColor, lineX);

        int64_t shift = 0;
        if (font->VAlign == acSuper)
            shift = -(font->LineHeight() / 3);
        else if (font->VAlign == acSub)
            shift = font->Descent() / 2 + 1;
        const int64_t startX = x;
        if (measureOnly || noText) {
            x += measure_.Width(run.Text.data() + p, drawn);
            needMove = true;
        } else if (drawn > 0) {
            SetColors(*font, selected);
            if (needMove || shift != 0) dc_.MoveToEx(Clamp(x), Win(baseline + shift));
            // After a shifted piece the current position lies on the raised or lowered baseline,
            // so the next piece has to move back.
            needMove = shift != 0;
            // Preformatted text is cut at the right edge of the clip width, but x still advances
            // by its full width.
            if (pre) {
                const TRect clip{Clamp(x), Win(lineTop),
                                 Clamp(int64_t{indents_.LeftOrigin} + indents_.ClipWidth), Win(y + 1)};
                dc_.ExtTextOutW(Clamp(x), Win(baseline + shift), ETO_CLIPPED, &clip, run.Text.data() + p,
                                drawn);
            } else {
                dc_.TextOutW(Clamp(x), Win(baseline + shift), run.Text.data() + p, drawn);
            }
            TPoint pos{};
            dc_.GetCurrentPositionEx(&pos);
            x = pos.X;
        }
        // Works because SelectionRunAt ends a piece at the caret, which makes the caret's offset
        // the start of the next one.
        if (!measureOnly && caretInRun_ && !selected && caret_ == p) DrawCaret(*font, startX, baseline);
        if (!measureOnly && drawn > 0 && font->IsFocused() && !printing_) {
            dc_.SetTextColor(0);
            dc_.SetBkColor(kWhite);
            dc_.DrawFocusRect(TRect{Clamp(startX), Win(fontTop - 1), Clamp(x + 1), Win(fontBottom)});
        }
        // No piece starts at the run's length, so a caret there needs this extra case after the
        // last piece. It applies only at the end of the document.
        if (!measureOnly && caretInRun_ && lastLineOfRun && stop == end && caret_ == run.Length() &&
            document_.SelStart >= document_.CharCount)
            DrawCaret(*font, x, baseline);
        atLineStart = false;
        p = stop;
        closeSegments(p);
    }
    dc_.SetTextJustification(0, 0);
    // An element that goes on past this line, or that the walk did not reach the end of, gets the
    // line's last x as its right edge.
    for (const auto& seg : line.BorderSegments)
        if (seg && (seg->OpenEnd || !seg->HasRight)) {
            seg->HasRight = true;
            seg->Rect.Right = Clamp(x - lineX);
        }
}

void TSection::IndexLines() {
    TScratch& scratch = Scratch();
    std::vector<LineIndexEntry>& index = scratch.LineIndex;
    if (scratch.LineIndexValid && index.size() == static_cast<size_t>(Lines.Count())) return;
    index.clear();
    index.reserve(static_cast<size_t>(Lines.Count()));
    int64_t top = 0;
    int64_t maxTop = std::numeric_limits<int64_t>::min(), maxBottom = std::numeric_limits<int64_t>::min();
    for (const auto& line : Lines) {
        maxTop = std::max(maxTop, top);
        maxBottom = std::max(maxBottom, top + line->DrawHeight);
        index.push_back(LineIndexEntry{top, maxTop, maxBottom});
        top += int64_t{line->SpaceBefore} + line->LineHeight + line->SpaceAfter;
    }
    scratch.LineIndexValid = true;
}

int TSection::FirstLineToPaint(int64_t bottomLimit, int64_t topLimit, bool bottomMayReach) {
    // Few lines are walked as they are.
    if (Lines.Count() < 64) return 0;
    IndexLines();
    // Relative to PaintY. A line is passed over when its bottom is above
    // bottomLimit (or at it, when bottomMayReach) and its top above
    // topLimit; the running maxima make that hold for every line before
    // the answer.
    const int64_t bottom = bottomLimit - PaintY, top = topLimit - PaintY;
    auto passed = [&](const LineIndexEntry& e) {
        // The test on the top keeps a line at or below the clip's bottom from being passed over,
        // because Paint stops its walk at the first such line.
        return (bottomMayReach ? e.MaxBottom <= bottom : e.MaxBottom < bottom) && e.MaxTop < top;
    };
    const std::vector<LineIndexEntry>& index = scratch_->LineIndex;
    return static_cast<int>(std::partition_point(index.begin(), index.end(), passed) - index.begin());
}

// Returns the Y below the run's laid out height, whether or not anything was painted. PaintX is
// stored before the early returns, so it is current even for a run out of view.
int32_t TSection::Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t,
                        int32_t) {
    PaintX = x;
    const int32_t result = SafeAdd(PaintY, LaidOutHeight);
    if (!Document || Length() == 0) return result;
    const int64_t s = Document->ScrollTop;
    // The clip is in window coordinates, hence the subtraction of the scroll. The 40 pixels on
    // both sides match the margin used for single lines on screen.
    if (int64_t{PaintY} - s + HangingHeight + 40 < clipRect.Top ||
        int64_t{PaintY} - s - 40 >= clipRect.Bottom)
        return result;
    IndexPlaceholders();
    TLinePainter painter(*this, canvas, indents);
    const bool printing = Document->Printing();
    // A line at least this high fits on no page, so it is painted cut rather than moved on.
    const int64_t pageHeight = int64_t{clipRect.Bottom} - clipRect.Top;
    const bool absolute = OwnerBlock && OwnerBlock->IsAbsolute();
    // The lines that end above the clip (and above the page end) are passed
    // over without a look: a run of many pages would otherwise walk its lines
    // from the first for every page.
    int64_t y = PaintY;
    // These limits repeat the loop's own tests for a line that ends too high and for the stop at
    // the bottom. Change them together, or lines that should be painted would be skipped.
    const int first =
        printing ? FirstLineToPaint(std::min(int64_t{clipRect.Top} + s, int64_t{Document->PageBottom}),
                                    int64_t{clipRect.Bottom} + s, true)
                 : FirstLineToPaint(int64_t{clipRect.Top} + s - 40, int64_t{clipRect.Bottom} + s + 40, false);
    // A first line past the start comes from the index (made by now).
    if (first > 0 && first < Lines.Count()) y += scratch_->LineIndex[static_cast<size_t>(first)].Top;
    for (auto it = Lines.begin() + first; it != Lines.end(); ++it) {
        LineRec& line = **it;
        const int64_t height = int64_t{line.SpaceBefore} + line.LineHeight + line.SpaceAfter;
        // Lines below the page (or the view) can change nothing any more:
        // the page end never lies below the page's bottom.
        if (y - s - (printing ? 0 : 40) >= clipRect.Bottom) break;
        bool paint = false;
        if (printing) {
            const int64_t bottom = y + line.DrawHeight;
            // With the page end at 1000, a line at 990 drawing 20 high reaches 1010, so the end
            // moves up to 990 and the line waits for the next page. Once a page is shortened, or
            // in an absolute block, a cut line is painted as it is. A line starting at or below
            // the end is neither painted nor moves it.
            if (bottom > Document->PageBottom) {
                if (line.DrawHeight >= pageHeight || Document->PageShortened || absolute) {
                    paint = true;
                } else if (y - s <= clipRect.Top) {
                    // It starts at or above this page's start (a row's break
                    // left it painted across the last page's end): ending
                    // the page at its top would not advance the page.
                    paint = true;
                } else if (y < Document->PageBottom) {
                    // Cut: the page ends above the line, which starts the next one.
                    Document->PageBottom = ClampToInt32(y);
                }
            } else {
                // A line ending at or above the page's start belongs to an earlier page; painting
                // it again would print it twice.
                paint = bottom > int64_t{clipRect.Top} + s;
            }
        } else {
            paint = !(y - s + line.DrawHeight + 40 < clipRect.Top || y - s - 40 >= clipRect.Bottom);
        }
        if (paint)
            painter.PaintLine(line, y);
        else
            y += height;
    }
    return result;
}

} // namespace orvane
