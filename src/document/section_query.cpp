// Hit tests and positions of text runs: the link, image or title under a
// point, the character and caret place under a point, the point of a
// character, the character at an index, source and document positions, and
// finding text.
//
// Hit tests measure one line at a time and keep nothing between calls, so
// two runs (or two layouts) never answer from each other's measurements.
#include <algorithm>
#include <string>

#include "core/map_item.h"
#include "core/url_target.h"
#include "core/wide_strings.h"
#include "document/font_obj.h"
#include "document/image_form_control_obj.h"
#include "document/image_obj.h"
#include "document/run_measure.h"
#include "document/section.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_context.h"
#include "platform/ui/control.h"

namespace orvane {

namespace {

bool IsFloat(const TFloatingObj& f) { return f.Align == acLeft || f.Align == acRight; }

// The line's justification selected into the canvas while a hit test
// measures, and taken away again.
class TJustified {
public:
    // A line without spaces gets no justification. The destructor still resets it on each way out
    // of the scope, so one line's extra width never reaches the measuring of the next.
    TJustified(TDeviceContext& dc, const LineRec& line) : dc_(dc) {
        if (line.Spaces > 0) dc_.SetTextJustification(line.Extra, line.Spaces);
    }
    ~TJustified() { dc_.SetTextJustification(0, 0); }

private:
    TDeviceContext& dc_;
};

} // namespace

// Returns how many characters from start lie wholly within width, stopping at the first that does
// not. It walks the text in pieces that share one font and hold no placeholder, adding up their
// widths in used. A start outside the text, or a maxChars or width of 0 or less, gives 0. Callers
// that hit-test a justified line must have TJustified in place first.
int32_t TSection::CountFittingAt(TCanvas& canvas, int32_t width, int32_t maxChars, int32_t start) {
    const int32_t len = Length();
    if (start < 0 || start >= len || maxChars <= 0 || width <= 0) return 0;
    IndexPlaceholders();
    maxChars = std::min(maxChars, len - start);
    TRunMeasure measure(canvas);
    int64_t used = 0;
    int32_t count = 0;
    int fontIndex = 0;
    Fonts.RunAt(start, fontIndex);
    while (count < maxChars) {
        const int32_t p = start + count;
        const char16_t c = Text[static_cast<size_t>(p)];
        // Placeholders are weighed here instead of being measured as text. A break, a floating
        // image, or a placeholder whose object is not found keeps w at 0, so it is always counted
        // and the walk goes on behind it.
        if (c == ImageChar || c == FormControlChar || c == BreakChar) {
            int64_t w = 0;
            if (c == ImageChar) {
                if (const TFloatingObj* obj = ObjectAtChar(p); obj && !IsFloat(*obj))
                    w = int64_t{obj->ObjWidth} + obj->HSpaceLeft + obj->HSpaceRight;
            } else if (c == FormControlChar) {
                if (const TFormControlObj* control = ControlAtChar(p); control && control->Control)
                    w = int64_t{control->Control->Width()} + control->HSpaceLeft + control->HSpaceRight;
            }
            // An object the point does not pass is not counted.
            if (used + w > width) break;
            used += w;
            ++count;
            continue;
        }
        while (fontIndex + 1 < Fonts.Count() && Fonts[fontIndex + 1]->Pos <= p) ++fontIndex;
        if (fontIndex < 0 || fontIndex >= Fonts.Count()) break;
        const TFontObj& run = *Fonts[fontIndex];
        const int32_t fontEnd = fontIndex + 1 < Fonts.Count() ? Fonts[fontIndex + 1]->Pos : len;
        // The piece ends at whichever comes first: the character limit, the next font or the next
        // placeholder. With start 10, maxChars 20, the next font at 18 and a placeholder at 25,
        // the first piece is 10 to 17, so n is 8.
        const int32_t stop = std::min({start + maxChars, fontEnd, NextPlaceholderAt(p)});
        const int32_t n = stop - p;
        // An empty piece would leave count unchanged and the loop would never end.
        if (n <= 0) break;
        measure.Select(run);
        int fit = 0;
        TSize size{};
        // One call over the piece: the justification's remainder is counted
        // per call, as it is when the piece is drawn.
        const int room = ClampToInt32(int64_t{width} - used);
        if (!measure.DC().GetTextExtentExPointW(Text.data() + p, n, room, &fit, nullptr, &size)) break;
        count += std::min(fit, n);
        // The width ran out inside this piece, so nothing after it can fit. Only when the whole
        // piece fits is size.cx, the extent of all n characters, the right amount to add.
        if (fit < n) break;
        used += size.cx;
    }
    return count;
}

// The width of count characters less the overhang of the font at start. CaretIndexAtPoint uses it
// for the single character under the point, to find that character's middle.
int32_t TSection::RunWidthForCaret(TCanvas& canvas, int32_t start, int32_t count) {
    TRunMeasure measure(canvas);
    int64_t w = RunWidthWith(measure, start, false, count);
    if (const TFontObj* run = Fonts.RunAt(start)) w -= run->Overhang();
    return ClampToInt32(w);
}

// Images are asked first, and an image under the point ends the search even when it yields no
// link. Otherwise the line under the point is found and CountFittingAt names the character. target
// is filled only together with HitLink and formControl only together with HitFormControl, so
// callers should go by the returned flags.
LinkHitSet TSection::LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                                 TImageFormControlObj*& formControl, std::string& title) {
    LinkHitSet result = 0;
    TImageHit hit;
    if (!Images.Empty() && Images.ImageAtPoint(x, y, hit)) {
        TImageObj* image = hit.Image;
        // The alternative text wins over the title. The assignment happens even when both are
        // empty; only the missing HitTitle flag tells the caller that there is none.
        title = !image->AltText.empty() ? image->AltText : image->Title;
        if (!title.empty()) result |= HitTitle;
        if (Document) Document->ActiveImage = image;
        // An image that acts as a form control remembers where it was hit and returns at once, so
        // a link around it is not reported.
        if (auto* input = dynamic_cast<TImageFormControlObj*>(image->FormControl)) {
            input->ClickX = hit.X;
            input->ClickY = hit.Y;
            formControl = input;
            return result | HitFormControl;
        }
        TFontObj* run = Fonts.RunAt(image->Pos);
        // Without a usable map the link comes from the font run at the image's own character. With
        // a map only its areas count: a point outside them does not fall back to the run's link.
        if (!image->UseMap || !hit.Map) {
            if (run && !run->GetLinkURL().empty()) {
                target = std::make_unique<TUrlTarget>();
                target->CopyFrom(run->GetLink());
                // A server-side image map gets the point appended to the address: a hit at 12, 7
                // adds "?12,7". target is a copy, so the run's own link stays unchanged.
                if (image->IsMap) target->Url += "?" + std::to_string(hit.X) + "," + std::to_string(hit.Y);
                if (Document) Document->HoverLinkFont = run;
                result |= HitLink;
            }
        } else {
            std::string areaTitle;
            std::unique_ptr<TUrlTarget> area;
            if (hit.Map->HitTest(hit.X, hit.Y, areaTitle, area) && area) {
                target = std::move(area);
                result |= HitLink;
                // An area's title replaces the one taken from the image, but an area without a
                // title leaves that one standing.
                if (!areaTitle.empty()) {
                    title = areaTitle;
                    result |= HitTitle;
                }
            }
        }
        return result;
    }

    for (const auto& owned : Lines) {
        const LineRec& line = *owned;
        if (line.Count == 0) continue;
        // The top edge is outside and the bottom edge inside: with DrawY 100 and LineHeight 20, y
        // from 101 to 120 hits. Two lines that touch therefore never both claim a point.
        if (!(line.DrawY < y && int64_t{y} <= int64_t{line.DrawY} + line.LineHeight)) continue;
        if (x < line.DrawX) return result;
        int32_t fitted = 0;
        {
            // The inner scope drops the justification as soon as the measuring is done.
            TJustified justified(canvas.Handle(), line);
            fitted = CountFittingAt(canvas, SafeSub(x, line.DrawX), line.Count, line.Start);
        }
        // Every character fitted, so the point is to the right of the line's text.
        if (fitted >= line.Count) return result;
        // The fitted characters all end at or before the point, so the next one is the character
        // under it. With Start 40 and 3 fitted, that is index 43.
        const int32_t i = line.Start + fitted;
        if (Text[static_cast<size_t>(i)] == ImageChar) return result;
        TFontObj* run = Fonts.RunAt(i);
        if (!run) return result;
        if (!run->GetLinkURL().empty()) {
            target = std::make_unique<TUrlTarget>();
            target->CopyFrom(run->GetLink());
            if (Document) Document->HoverLinkFont = run;
            result |= HitLink;
        }
        if (!run->GetTitle().empty()) {
            title = run->GetTitle();
            result |= HitTitle;
        }
        return result;
    }
    return result;
}

bool TSection::ObjectAtPoint(int32_t x, int32_t y, TObject*& object, int32_t& xInObject, int32_t& yInObject) {
    if (Images.Empty()) return false;
    return Images.ObjectAtPoint(x, y, object, xInObject, yInObject);
}

// Returns the document position for a caret at the point, or -1 when the point is left of PaintX,
// below the last line or right of the line's width. The output arguments are written only after
// those checks, so -1 leaves them untouched. inText turns false when the point is left of the
// line's text or the caret lands behind its last character.
int32_t TSection::CaretIndexAtPoint(TCanvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                                    int32_t& caretHeight, bool& inText) {
    if (x < PaintX) return -1;
    int64_t top = LayoutTop;
    const LineRec* found = nullptr;
    int64_t foundTop = 0;
    for (const auto& owned : Lines) {
        const LineRec& line = *owned;
        // Lines are stacked from LayoutTop with their spacing included, so a point in the space
        // around a line belongs to that line, and a point above the section's top falls to the
        // first line.
        const int64_t bottom = top + line.SpaceBefore + line.LineHeight + line.SpaceAfter;
        if (bottom > y) {
            found = &line;
            foundTop = top;
            break;
        }
        top = bottom;
    }
    if (!found) return -1;
    const LineRec& line = *found;
    if (int64_t{x} > int64_t{line.DrawX} + line.LineWidth) return -1;
    inText = true;
    caretHeight = line.LineHeight;
    caretY = ClampToInt32(foundTop + line.SpaceBefore);
    const int64_t base = int64_t{FirstCharIndex} + line.Start;
    if (x < line.DrawX) {
        inText = false;
        caretX = line.DrawX;
        return ClampToInt32(base);
    }
    // This stays in place to the end of the function, because the fit and both widths below must
    // be measured with the same word spacing.
    TJustified justified(canvas.Handle(), line);
    int32_t fitted = CountFittingAt(canvas, SafeSub(x, line.DrawX), line.Count, line.Start);
    int64_t cx = int64_t{line.DrawX} + (fitted > 0 ? RunWidth(canvas, line.Start, false, fitted) : 0);
    if (fitted < line.Count) {
        const int32_t next = RunWidthForCaret(canvas, line.Start + fitted, 1);
        // Past the middle of the character the caret goes behind it. With cx 50 and next 9, the
        // half is 4, so x 54 stays in front and x 55 moves the caret to 59.
        if (int64_t{x} > cx + next / 2) {
            cx += next;
            ++fitted;
        }
    }
    if (fitted >= line.Count) inText = false;
    caretX = ClampToInt32(cx);
    return ClampToInt32(base + fitted);
}

// Gives the left edge of the character at pos and the top of its line, counted before the line's
// SpaceBefore. Without a canvas nothing can be measured, and x is the start of the line. It
// returns false, with x and y unchanged, when no line holds the position.
bool TSection::CaretPosToPoint(TCanvas* canvas, int32_t pos, int32_t& x, int32_t& y) {
    const int64_t rel = int64_t{pos} - FirstCharIndex;
    if (Length() == 0 || rel < 0 || rel >= CharCount) return false;
    int64_t top = LayoutTop;
    for (const auto& owned : Lines) {
        const LineRec& line = *owned;
        if (line.Count > 0 && rel >= line.Start && rel < int64_t{line.Start} + line.Count) {
            int64_t px = line.DrawX;
            if (canvas && rel > line.Start) {
                TJustified justified(canvas->Handle(), line);
                px += RunWidth(*canvas, line.Start, false, static_cast<int32_t>(rel - line.Start));
            }
            x = ClampToInt32(px);
            y = ClampToInt32(top);
            return true;
        }
        top += int64_t{line.SpaceBefore} + line.LineHeight + line.SpaceAfter;
    }
    return false;
}

bool TSection::CharAtPos(int32_t pos, char16_t& ch, TObject*& object) {
    const int64_t rel = int64_t{pos} - FirstCharIndex;
    if (rel < 0 || rel >= CharCount || rel >= Length()) return false;
    ch = Text[static_cast<size_t>(rel)];
    object = this;
    return true;
}

int32_t TSection::DocToSourcePos(int32_t pos) {
    const int64_t rel = int64_t{pos} - FirstCharIndex;
    if (rel < 0 || rel >= Length()) return -1;
    return SourceOffsetOf(static_cast<int32_t>(rel));
}

// Finds the character read from sourcePos. An offset that produced no character goes to the
// nearest one in the search direction: the next character forward, the previous one backward. With
// entries (0, 100) and (5, 120) and 8 characters, offset 102 gives character 2, while 110 gives 5
// forward and 4 backward.
int32_t TSection::SourceToDocPos(int32_t sourcePos, bool searchBackward) {
    const int32_t len = Length();
    if (len == 0 || SourceMap.empty()) return -1;
    const auto doc = [this](int64_t i) { return ClampToInt32(int64_t{FirstCharIndex} + i); };
    const size_t n = SourceMap.size();
    // Entry k covers characters [CharPos, next CharPos) from source offsets
    // [SourcePos, SourcePos + that many).
    const auto stretchEnd = [&](size_t k) {
        // The last entry has no successor, so it runs to the end of the text. In the example above
        // the second stretch ends at 120 + 3 - 1 = 122.
        const int64_t chars = (k + 1 < n ? SourceMap[k + 1].CharPos : len) - SourceMap[k].CharPos;
        return int64_t{SourceMap[k].SourcePos} + chars - 1;
    };
    const int64_t first = SourceMap.front().SourcePos;
    const int64_t last = stretchEnd(n - 1);
    // Beyond the mapped range, a search heading away from the text fails with -1, and one heading
    // towards it gets the nearest end.
    if (searchBackward) {
        if (sourcePos < first) return -1;
        if (sourcePos > last) return doc(len - 1);
    } else {
        if (sourcePos > last) return -1;
        if (sourcePos <= first) return doc(0);
    }
    // The first stretch that holds the offset wins if several do.
    for (size_t k = 0; k < n; ++k) {
        const int64_t from = SourceMap[k].SourcePos;
        const int64_t to = stretchEnd(k);
        if (sourcePos >= from && sourcePos <= to) return doc(SourceMap[k].CharPos + (sourcePos - from));
        if (k + 1 < n && sourcePos > to && sourcePos < SourceMap[k + 1].SourcePos)
            return doc(searchBackward ? SourceMap[k + 1].CharPos - 1 : SourceMap[k + 1].CharPos);
    }
    return -1;
}

int32_t TSection::FindTextForward(int32_t startIndex, std::u16string_view text, bool matchCase) {
    if (text.empty() || Length() == 0) return -1;
    // A start before this section searches it from its first character.
    const int64_t from = std::max<int64_t>(0, int64_t{startIndex} - FirstCharIndex);
    if (from >= Length()) return -1;
    // The lowered strings are named locals because hay and needle only view them and must not
    // outlive them. The index found in the lowered text is used as an index into Text, so
    // WideLower has to keep the length.
    const std::u16string lowerHay = matchCase ? std::u16string() : WideLower(Text);
    const std::u16string lowerNeedle = matchCase ? std::u16string() : WideLower(text);
    const std::u16string_view hay = matchCase ? std::u16string_view(Text) : std::u16string_view(lowerHay);
    const std::u16string_view needle = matchCase ? text : std::u16string_view(lowerNeedle);
    const size_t at = hay.find(needle, static_cast<size_t>(from));
    return at == std::u16string_view::npos ? -1
                                           : ClampToInt32(int64_t{FirstCharIndex} + static_cast<int64_t>(at));
}

int32_t TSection::FindTextBackward(int32_t startIndex, std::u16string_view text, bool matchCase) {
    if (text.empty() || Length() == 0) return -1;
    const int64_t before = int64_t{startIndex} - FirstCharIndex;
    if (before <= 0) return -1;
    const std::u16string lowerHay = matchCase ? std::u16string() : WideLower(Text);
    const std::u16string lowerNeedle = matchCase ? std::u16string() : WideLower(text);
    const std::u16string_view hay = matchCase ? std::u16string_view(Text) : std::u16string_view(lowerHay);
    const std::u16string_view needle = matchCase ? text : std::u16string_view(lowerNeedle);
    if (needle.size() > static_cast<size_t>(std::min<int64_t>(before, Length()))) return -1;
    // The last match that starts before startIndex.
    const size_t limit = static_cast<size_t>(std::min<int64_t>(before, Length())) - 1;
    const size_t at = hay.rfind(needle, limit);
    return at == std::u16string_view::npos ? -1
                                           : ClampToInt32(int64_t{FirstCharIndex} + static_cast<int64_t>(at));
}

} // namespace orvane
