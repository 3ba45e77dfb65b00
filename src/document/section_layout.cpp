// Line breaking and layout of text runs: how much fits on a line, where the
// line breaks, line metrics with leading and objects, alignment and
// justification, floats (each placed once per layout), clearance, and the
// run's minimum and maximum widths. Preformatted runs lay out here too.
//
// Everything here is linear in the run's length: placeholders are found by
// binary search in an index made when the text is sealed, font runs and
// objects by binary search in their ordered lists, and a line measures only
// about what fits on it (TRunMeasure::Fit).
#include <algorithm>
#include <vector>

#include "core/css_values.h"
#include "document/font_obj.h"
#include "document/image_obj.h"
#include "document/indent_manager.h"
#include "document/panel_obj.h"
#include "document/preformatted.h"
#include "document/run_measure.h"
#include "document/section.h"
#include "document/section_list.h"
#include "platform/base/numeric.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/control.h"

namespace orvane {

namespace {

// A single threshold decides: any unit above U+2FFF counts, so kana and Hangul syllables are taken
// for ideographs too.
bool IsIdeograph(char16_t c) { return c > 0x2FFF; }
bool IsObjectChar(char16_t c) { return c == FormControlChar || c == ImageChar; }
// These three stand in the text for something that is not a glyph, so measuring stops at them
// instead of passing them to a font.
bool IsPlaceholder(char16_t c) { return c == FormControlChar || c == ImageChar || c == BreakChar; }
bool IsFloat(const TFloatingObj& f) { return f.Align == acLeft || f.Align == acRight; }

// The sum is made in 64 bits and then clamped, so a huge width plus its spaces cannot wrap round
// to a negative number.
int32_t FullWidth(const TFloatingObj& f) {
    return ClampToInt32(int64_t{f.ObjWidth} + f.HSpaceLeft + f.HSpaceRight);
}
int32_t FullHeight(const TFloatingObj& f) {
    return ClampToInt32(int64_t{f.ObjHeight} + f.VSpaceTop + f.VSpaceBottom);
}
// A record without a Control still takes its side spaces.
int32_t ControlWidth(const TFormControlObj& c) {
    const int64_t w = c.Control ? c.Control->Width() : 0;
    return ClampToInt32(w + c.HSpaceLeft + c.HSpaceRight);
}
int32_t ControlHeight(const TFormControlObj& c) { return c.Control ? c.Control->Height() : 0; }

// The index of the first object, or control, at or after pos (both lists
// stand in character order).
int FirstObjectFrom(const TImageObjList& images, int32_t pos) {
    // A null entry compares as not before pos, so the search can land on one; callers test the
    // entries they walk from here.
    auto it = std::lower_bound(
        images.begin(), images.end(), pos,
        [](const std::unique_ptr<TFloatingObj>& obj, int32_t p) { return obj && obj->Pos < p; });
    return static_cast<int>(it - images.begin());
}
int FirstControlFrom(const TFormControlList& controls, int32_t pos) {
    auto it = std::lower_bound(controls.begin(), controls.end(), pos,
                               [](const TFormControlObj* c, int32_t p) { return c && c->TextPos < p; });
    return static_cast<int>(it - controls.begin());
}

// The distance from y down to the bottom of the cleared floats.
int32_t ClearanceHeight(const IndentManager& indents, uint8_t side, int32_t y) {
    if (side == clrNone) return 0;
    int32_t cl = 0, cr = 0;
    indents.ClearLevels(cl, cr);
    // A level of 121 with y at 100 gives 20. A level above y gives a negative number, which the
    // max with 0 drops.
    const int64_t left = int64_t{cl} - y - 1;
    const int64_t right = int64_t{cr} - y - 1;
    int64_t h = 0;
    if (side == clrLeft || side == clrBoth) h = std::max(h, left);
    if (side == clrRight || side == clrBoth) h = std::max(h, right);
    return ClampToInt32(h);
}

} // namespace

// ---------------------------------------------------------------------------
// Indexes of the text

TSection::TScratch& TSection::Scratch() {
    // Made on first use, so a run with neither placeholders nor images can do without it. That is
    // why the readers below test scratch_ for null.
    if (!scratch_) scratch_ = std::make_unique<TScratch>();
    return *scratch_;
}

// With reset, every float counts as not yet placed, as a new layout needs. Without it the flags
// survive from line to line, so that a float placed by an earlier line is not placed again.
void TSection::PrepareFloatState(bool reset) {
    if (Images.Empty()) {
        // Nothing to place: no record is made for it.
        if (scratch_) {
            scratch_->FloatPlaced.clear();
            scratch_->AttemptFloats.clear();
        }
        return;
    }
    TScratch& scratch = Scratch();
    // The flags run parallel to Images, one for each entry, and are indexed by the object's place
    // in that list. A changed number of objects makes the old flags meaningless, so they start
    // again at 0.
    if (reset || scratch.FloatPlaced.size() != static_cast<size_t>(Images.Count()))
        scratch.FloatPlaced.assign(static_cast<size_t>(Images.Count()), 0);
    if (reset) scratch.AttemptFloats.clear();
}

// The indexed length is the one sign that the index is current. A change to the text that keeps
// its length must therefore invalidate indexedLength_ itself, or the old positions stay in use.
void TSection::IndexPlaceholders() {
    if (indexedLength_ == Length()) return;
    if (scratch_) {
        scratch_->Placeholders.clear();
        scratch_->Breaks.clear();
    }
    // Walking forwards leaves both lists in ascending order, which the binary searches below
    // depend on.
    for (int32_t i = 0; i < Length(); ++i) {
        const char16_t c = Text[static_cast<size_t>(i)];
        if (!IsPlaceholder(c)) continue;
        TScratch& scratch = Scratch();
        scratch.Placeholders.push_back(i);
        if (c == BreakChar) scratch.Breaks.push_back(i);
    }
    indexedLength_ = Length();
}

// A break standing at start itself is returned, and Length() means there is none, so callers can
// use the result as an end position without a special case.
int32_t TSection::NextBreakAt(int32_t start) {
    IndexPlaceholders();
    // After indexing, a missing record means that no placeholder was found, since the first one
    // found creates it.
    if (!scratch_) return Length();
    const std::vector<int32_t>& breaks = scratch_->Breaks;
    auto it = std::lower_bound(breaks.begin(), breaks.end(), start);
    return it == breaks.end() ? Length() : *it;
}

int32_t TSection::NextPlaceholderAt(int32_t start) {
    IndexPlaceholders();
    if (!scratch_) return Length();
    const std::vector<int32_t>& placeholders = scratch_->Placeholders;
    auto it = std::lower_bound(placeholders.begin(), placeholders.end(), start);
    return it == placeholders.end() ? Length() : *it;
}

// Counts over the half-open range from start to start + count. With placeholders at 3, 7 and 12, a
// start of 3 and a count of 5 search for 3 and 8 and give 2.
int32_t TSection::PlaceholdersIn(int32_t start, int32_t count) {
    IndexPlaceholders();
    if (!scratch_) return 0;
    const std::vector<int32_t>& placeholders = scratch_->Placeholders;
    auto from = std::lower_bound(placeholders.begin(), placeholders.end(), start);
    auto to = std::lower_bound(from, placeholders.end(), SafeAdd(start, count));
    return static_cast<int32_t>(to - from);
}

TFloatingObj* TSection::ObjectAtChar(int32_t pos) const { return Images.ObjectAt(pos); }

TFormControlObj* TSection::ControlAtChar(int32_t pos) const {
    auto it = std::lower_bound(FormControls.begin(), FormControls.end(), pos,
                               [](const TFormControlObj* c, int32_t p) { return c->TextPos < p; });
    // The search gives the first control at or after pos, so the position is compared again: a
    // control further on must not answer for this character.
    return it != FormControls.end() && (*it)->TextPos == pos ? *it : nullptr;
}

// ---------------------------------------------------------------------------
// Measuring

int64_t TSection::RunWidthWith(TRunMeasure& measure, int32_t start, bool stripTrailing, int32_t count) {
    // The width is summed in stretches that end at a font change, a placeholder or the end of the
    // range. Inline objects and controls add their full widths between the stretches. A start
    // outside the text gives 0.
    const int32_t len = Length();
    if (start < 0 || start >= len) return 0;
    count = std::min(count, len - start);
    if (stripTrailing)
        while (count > 0) {
            // Trailing spaces and forced breaks go, but a no-break space or an object ends the
            // stripping. Two letters, two spaces and a break, a count of 5, are measured as 2.
            const char16_t c = Text[static_cast<size_t>(start + count - 1)];
            if (c != u' ' && c != BreakChar) break;
            --count;
        }
    int64_t width = 0;
    int32_t p = start;
    const int32_t end = start + count;
    int fontIndex = 0;
    Fonts.RunAt(p, fontIndex);
    while (p < end) {
        const char16_t c = Text[static_cast<size_t>(p)];
        if (IsObjectChar(c)) {
            if (c == ImageChar) {
                // A float adds nothing here: it stands at the edge of the line and takes its room
                // through the indents, not among the characters.
                if (const TFloatingObj* obj = ObjectAtChar(p); obj && !IsFloat(*obj))
                    width += FullWidth(*obj);
            } else if (const TFormControlObj* control = ControlAtChar(p)) {
                width += ControlWidth(*control);
            }
            ++p;
            continue;
        }
        while (fontIndex + 1 < Fonts.Count() && Fonts[fontIndex + 1]->Pos <= p) ++fontIndex;
        // The font index moves forwards with p, so the whole walk passes over the font list once.
        // Where no font run applies, measuring ends with the width summed so far.
        if (fontIndex < 0 || fontIndex >= Fonts.Count()) break;
        const TFontObj& run = *Fonts[fontIndex];
        const int32_t fontEnd = fontIndex + 1 < Fonts.Count() ? Fonts[fontIndex + 1]->Pos : len;
        int32_t stop = std::min({end, fontEnd, NextPlaceholderAt(p)});
        // At a forced break NextPlaceholderAt returns p itself, so without this step the next test
        // would end the measuring there and lose what follows.
        if (c == BreakChar) stop = p + 1; // a forced break measures as an empty character
        if (stop <= p) break;
        if (c != BreakChar) {
            measure.Select(run);
            // The overhang is added for each stretch measured, so text split by a font change or
            // an object counts it more than once.
            width += measure.Width(Text.data() + p, stop - p) + run.Overhang();
        }
        p = stop;
    }
    return width;
}

int32_t TSection::RunWidth(TCanvas& canvas, int32_t start, bool stripTrailing, int32_t count) {
    TRunMeasure measure(canvas);
    return ClampToInt32(RunWidthWith(measure, start, stripTrailing, count));
}

// Alternates between stretches of text, which measure.Fit cuts to the room left, and single
// objects. It also has a lasting effect: leading floats are entered in indents and marked as
// placed. A caller that gives up the line must undo that, as TakeBackAttempt does. A result of 0
// means that nothing fitted.
int32_t TSection::CountFittingWith(TRunMeasure& measure, int32_t start, int32_t maxChars, int32_t y,
                                   IndentManager& indents, int32_t& floatHeight,
                                   std::vector<TFloatingObj*>& deferredFloats) {
    floatHeight = 0;
    const int32_t len = Length();
    if (start < 0 || start >= len || maxChars <= 0) return 0;
    maxChars = std::min(maxChars, len - start);

    bool breakFound = false;
    const int32_t nextBreak = NextBreakAt(start);
    // The forced break bounds the search. With start 10 and a break at 14, at most 4 characters
    // are tried, and the answer is 5 when those 4 fit.
    if (nextBreak < start + maxChars) {
        if (nextBreak == start) return 1; // the forced break alone is the line
        maxChars = nextBreak - start;
        breakFound = true;
    }
    // The break character joins the line only when everything before it fits; otherwise it waits
    // for a later line.
    const auto answer = [&](int32_t count) { return count + (breakFound && count == maxChars ? 1 : 0); };

    // The edges are read once, before any float is placed. Floats placed in the loop are charged
    // to used instead; reading the edges again would subtract their width twice.
    const int64_t left = int64_t{indents.LeftEdgeAt(y)} + (start == 0 ? TextIndent : 0);
    const int64_t avail = int64_t{indents.RightEdgeAt(y)} - left;

    // Quick answer for a short first line: even its widest character,
    // letter spacing included, repeated fits.
    if (start == 0 && Images.Empty() && FormControls.Empty()) {
        int64_t widest = 0;
        for (const auto& run : Fonts) {
            // start is 0 here, so font positions compare directly with maxChars, and fonts that
            // begin past the limit have no say. With a widest character of 12, 20 characters and
            // 300 of room, 240 fits and no text is measured.
            if (run->Pos >= maxChars) break;
            widest = std::max<int64_t>(widest, int64_t{run->MaxCharWidth()} + run->Font->CharExtra);
        }
        if (widest * maxChars <= avail) return answer(maxChars);
    }

    // No reset, because the marks of floats placed by earlier lines must hold. The call still
    // makes the flags when none of the right size exist.
    PrepareFloatState(false);
    int32_t count = 0;
    int64_t used = 0;
    // Stays true while only floats have been met, so several leading floats can be placed side by
    // side. Text, or an inline object or control, ends it.
    bool atLineStart = true;
    int fontIndex = 0;
    Fonts.RunAt(start, fontIndex);
    while (count < maxChars) {
        const int32_t p = start + count;
        const char16_t c = Text[static_cast<size_t>(p)];
        if (c == ImageChar || c == FormControlChar) {
            // An inline object or control that would overflow the line is
            // left for the next line (the break then falls before it),
            // unless nothing else could go there first.
            if (c == FormControlChar) {
                if (const TFormControlObj* control = ControlAtChar(p)) {
                    // A control wider than an empty line leaves count at 0. TLineBreaker::Run then
                    // moves the line below an earlier float or, failing that, forces one character
                    // onto it.
                    if (used + ControlWidth(*control) > avail) break;
                    used += ControlWidth(*control);
                    atLineStart = false;
                }
            } else if (const int index = Images.IndexAt(p); index >= 0) {
                TFloatingObj* obj = Images[index];
                if (!IsFloat(*obj)) {
                    // The same rule as for controls: the object stays whole and goes to the next
                    // line if it does not fit after what is already there.
                    if (used + FullWidth(*obj) > avail) break;
                    used += FullWidth(*obj);
                    atLineStart = false;
                } else if (!scratch_->FloatPlaced[static_cast<size_t>(index)]) {
                    // A float placed earlier in this layout takes no room
                    // here; one not placed yet is placed now or below the
                    // line.
                    obj->ObjTop = y;
                    if (!atLineStart) {
                        // Content already stands on this line and must not be pushed aside, so the
                        // float takes none of its room and FinishLine places it below.
                        deferredFloats.push_back(obj);
                    } else {
                        used += FullWidth(*obj);
                        // Something already precedes this float, so the line ends before it. The
                        // float remains unplaced and is met again at the start of the next line.
                        if (used > avail && count > 0) break;
                        if (used > avail) {
                            // Too wide for the line: below an earlier float
                            // that ends lower, else alone on this line.
                            if (indents.NextEdgeChangeBelow(y) > y) return 0;
                            // Placing it although it overflows is what lets the layout go on: the
                            // float is marked, its character fills the line, and the text
                            // continues after it.
                            indents.AddImageFloat(y, obj);
                            scratch_->FloatPlaced[static_cast<size_t>(index)] = 1;
                            scratch_->AttemptFloats.push_back(index);
                            floatHeight = std::max(floatHeight, FullHeight(*obj));
                            return 1;
                        }
                        indents.AddImageFloat(y, obj);
                        // The two records serve different ends. FloatPlaced keeps later lines from
                        // placing the float again, while AttemptFloats tells TakeBackAttempt which
                        // marks to clear if this line is moved.
                        scratch_->FloatPlaced[static_cast<size_t>(index)] = 1;
                        scratch_->AttemptFloats.push_back(index);
                        // The tallest float counts, since floats placed by the same line share its
                        // top. The height goes into the line's DrawHeight, not into the distance
                        // to the next line.
                        floatHeight = std::max(floatHeight, FullHeight(*obj));
                    }
                }
            }
            ++count;
        } else {
            while (fontIndex + 1 < Fonts.Count() && Fonts[fontIndex + 1]->Pos <= p) ++fontIndex;
            if (fontIndex < 0 || fontIndex >= Fonts.Count()) break;
            const TFontObj& run = *Fonts[fontIndex];
            const int32_t fontEnd = fontIndex + 1 < Fonts.Count() ? Fonts[fontIndex + 1]->Pos : len;
            // One call to Fit covers one font and no placeholder, so each stretch is measured with
            // a single selected font.
            const int32_t stop = std::min({start + maxChars, fontEnd, NextPlaceholderAt(p)});
            const int32_t n = stop - p;
            if (n <= 0) break;
            measure.Select(run);
            const TFit fit = measure.Fit(Text.data() + p, n, avail - used, run.Font->tmAveCharWidth);
            count += fit.Count;
            // A stretch that fits only in part fills the line. Its count is already added, and
            // BreakLine later decides where the line really breaks.
            if (fit.Count < n) break;
            used += fit.Width;
            atLineStart = false;
        }
        if (used > avail) break;
    }
    return answer(std::min(count, maxChars));
}

int32_t TSection::CountFitting(TCanvas& canvas, int32_t start, int32_t maxChars, int32_t, int32_t y,
                               IndentManager& indents, int32_t& floatHeight,
                               std::vector<TFloatingObj*>& deferredFloats) {
    TRunMeasure measure(canvas);
    return CountFittingWith(measure, start, maxChars, y, indents, floatHeight, deferredFloats);
}

int64_t TSection::SegmentWidth(TRunMeasure& measure, int32_t start, int32_t count, bool stripTrailing) {
    int64_t width = RunWidthWith(measure, start, stripTrailing, count);
    if (start == 0) {
        // A percentage indent depends on a width not yet known, so the total is solved for
        // instead: with 10 percent, text of 180 gives 180 * 100 / 90 = 200, of which 20 is the
        // indent. Other percentages, including 0, use the indent in TextIndent.
        if (TextIndentPercent > 0 && TextIndentPercent < 100)
            width = width * 100 / (100 - TextIndentPercent);
        else
            width += TextIndent;
    }
    return width;
}

// ---------------------------------------------------------------------------
// The line loop

// One layout of a run: the state the line loop and FinishLine share.
class TLineBreaker {
public:
    // The run, the indents and neededWidth are held by reference and changed in place, so they
    // must outlive the breaker.
    TLineBreaker(TSection& run, TCanvas& canvas, int32_t x, int32_t y, IndentManager& indents,
                 int32_t& neededWidth)
        : run_(run), measure_(canvas), x_(x), y_(y), indents_(indents), neededWidth_(neededWidth) {}

    void Run();
    // The lowest point reached by a float or by the top of a line. Text height is not in it, so
    // Layout also compares with LaidOutHeight.
    int32_t MaxBottom() const { return maxBottom_; }

private:
    bool Preformatted() const { return run_.IsPreformatted(); }
    TFontList& Fonts() { return run_.Fonts; }
    char16_t At(int32_t i) const { return run_.Text[static_cast<size_t>(i)]; }
    // A flag of 'n' forbids a break at that character. Characters beyond the end of the flags may
    // break.
    bool MayBreak(int32_t i) const {
        return static_cast<size_t>(i) < run_.BreakFlags.size()
                   ? run_.BreakFlags[static_cast<size_t>(i)] != 'n'
                   : true;
    }
    // Counts plain spaces alone; a no-break space stops it, and so does the end of the text.
    int32_t SpacesFrom(int32_t from) const {
        int32_t n = 0;
        while (from + n < run_.Length() && At(from + n) == u' ') ++n;
        return n;
    }
    // A line of height h that holds nothing, at p_.
    void BlankLine(int32_t h);
    // The floats the line being tried placed go back; they will be placed
    // where the line finally stands.
    void TakeBackAttempt();
    void FinishLine(int32_t n, int32_t floatHeight);
    // Chooses the break of a line where n < left characters fit; false
    // when the line was moved lower instead (try again).
    bool BreakLine(int32_t n, int32_t floatHeight);
    // The next Y below y_ at which an earlier float (not one this line
    // placed) ends, less y_.
    int32_t RoomBelow() const {
        // Only edges that stood before this try are considered, hence the two counts. With y_ at
        // 100 and an earlier float ending at 160 the result is 60, the height of the blank line to
        // insert; 0 or less means there is nowhere lower to go.
        return ClampToInt32(int64_t{indents_.NextFloatEndAmong(y_, attemptLeft_, attemptRight_)} - y_);
    }

    TSection& run_;
    TRunMeasure measure_;
    // The origin that LineIndent is measured from.
    int32_t x_;
    int32_t y_;
    IndentManager& indents_;
    // Belongs to the caller of Layout. The breaker only raises it, when an unbreakable word
    // overflows.
    int32_t& neededWidth_;
    // The first character not yet on a line. It moves in FinishLine alone, so a try that moves the
    // line down starts again from the same character.
    int32_t p_ = 0;
    int32_t maxBottom_ = 0;
    bool done_ = false;
    // Floats met after other content on the line being tried. The pointers are borrowed from the
    // run's Images.
    std::vector<TFloatingObj*> deferred_;
    // The numbers of left and right edges before the current try: TakeBackAttempt cuts back to
    // them, and RoomBelow ignores the edges past them.
    int attemptLeft_ = 0;
    int attemptRight_ = 0;
};

void TLineBreaker::BlankLine(int32_t h) {
    auto line = std::make_unique<LineRec>(run_.Document);
    // p_ does not move, so a blank line has the same Start as the line that follows it.
    line->Start = p_;
    line->LineHeight = h;
    line->DrawHeight = h;
    run_.Lines.Add(std::move(line));
    y_ = SafeAdd(y_, h);
    // y_ and LaidOutHeight grow by the same amount here and in FinishLine, which keeps the height
    // in step with the place of the next line.
    run_.LaidOutHeight = SafeAdd(run_.LaidOutHeight, h);
}

void TLineBreaker::TakeBackAttempt() {
    // The records this line added are the last ones: nothing else adds
    // edges while a line is laid out.
    while (indents_.L.Count() > attemptLeft_) indents_.L.Delete(indents_.L.Count() - 1);
    while (indents_.R.Count() > attemptRight_) indents_.R.Delete(indents_.R.Count() - 1);
    // Edges and marks must go back together. A float whose edge was deleted while its mark stayed
    // would count as placed and never get an edge again.
    if (TSection::TScratch* scratch = run_.scratch_.get()) {
        for (int index : scratch->AttemptFloats) scratch->FloatPlaced[static_cast<size_t>(index)] = 0;
        scratch->AttemptFloats.clear();
    }
    deferred_.clear();
}

void TLineBreaker::Run() {
    const int32_t len = run_.Length();
    bool first = true;
    // Each try either places characters or moves the line down to where a
    // float ends; floats are finite and each is placed once, so the loop
    // ends.
    while (!done_ && p_ < len) {
        const int32_t left = len - p_;
        // Clearance applies once, above the run's first line, and has to come before the edge
        // counts are taken and the text is fitted.
        if (first) {
            first = false;
            const int32_t h = ClearanceHeight(indents_, run_.ClearSide, y_);
            if (h > 0) BlankLine(h);
        }
        // Taken before fitting, because CountFittingWith adds edges of its own.
        attemptLeft_ = indents_.L.Count();
        attemptRight_ = indents_.R.Count();
        run_.ClearAttemptFloats();
        deferred_.clear();

        int32_t floatHeight = 0;
        int32_t n = 0;
        bool nothingFitted = false;
        if (Preformatted()) {
            n = left;
            // The line takes the rest of the run, yet counts as not fitting. This sends it through
            // the search for room below, so it moves down until no earlier float ends beneath its
            // top.
            nothingFitted = true;
            // Floats of a preformatted line go below it.
            for (int i = FirstObjectFrom(run_.Images, p_); i < run_.Images.Count(); ++i) {
                TFloatingObj* obj = run_.Images[i];
                if (obj && obj->Pos >= p_ + n) break;
                if (obj && IsFloat(*obj)) deferred_.push_back(obj);
            }
        } else {
            n = run_.CountFittingWith(measure_, p_, left, y_, indents_, floatHeight, deferred_);
            nothingFitted = n == 0;
        }
        maxBottom_ = std::max(maxBottom_, SafeAdd(y_, floatHeight));
        if (nothingFitted) {
            // With u above 0 the line is tried again where an earlier float ends and more room may
            // open up. The attempt is taken back first, since its floats would otherwise keep
            // their place at the old height.
            const int32_t u = RoomBelow();
            if (u > 0) {
                TakeBackAttempt();
                BlankLine(u);
                continue;
            }
        }
        // Nothing fitted and there is no room lower down, so one character goes on the line even
        // if it overflows. Without this the loop would never advance.
        n = std::max(n, 1);
        // The whole rest fits, so no break has to be looked for.
        if (n >= left) {
            FinishLine(left, floatHeight);
            done_ = true;
        } else if (!BreakLine(n, floatHeight)) {
            // The line was moved down and p_ is unchanged; the next pass fits the same text again.
            continue;
        }
    }
}

// The rules are tried in order and the first that applies decides. For "one two" with 5 characters
// fitting, the last is 't' and the next 'w', so rules 1 to 3 fail. Rule 4 walks back to the space
// and ends the line after 4 characters, where the flags allow it.
bool TLineBreaker::BreakLine(int32_t n, int32_t floatHeight) {
    const int32_t len = run_.Length();
    const int32_t q = p_ + n - 1; // the last character that fits
    // Within the text, because Run calls this only when n is less than what is left.
    const int32_t r = q + 1;      // the first that does not
    // Spaces after the break stay on the line that ends, so the next one does not open with them.
    // They may run past the edge, which does no harm to alignment because FinishLine measures
    // without trailing spaces. If they reach the end of the text, the layout is done.
    const auto finishWithSpaces = [&](int32_t count) {
        count += SpacesFrom(p_ + count);
        if (p_ + count >= len) {
            count = len - p_;
            done_ = true;
        }
        FinishLine(count, floatHeight);
        return true;
    };
    const char16_t cq = At(q);
    const char16_t cr = At(r);
    // 1. After an object, a space or an ideograph that may break, or a
    // forced break.
    if (((IsObjectChar(cq) || cq == u' ') && MayBreak(q)) || cq == BreakChar || IsIdeograph(cq))
        return finishWithSpaces(n);
    // 2. Before spaces.
    if (cr == u' ' && MayBreak(q)) return finishWithSpaces(n);
    // 3. Before an object.
    if (IsObjectChar(cr) && MayBreak(q)) {
        // The next character is an object, so there are no spaces to take along.
        FinishLine(n, floatHeight);
        return true;
    }
    // 4. The last break point on the line.
    for (int32_t b = q; b > p_; --b) {
        if (!MayBreak(b)) continue;
        const char16_t cb = At(b);
        // A hyphen or question mark stays on the upper line, while an ideograph allows a break
        // after itself or before itself. The walk stops short of p_, so an object there is left to
        // rule 5.
        if (IsObjectChar(cb) || cb == u' ' || cb == u'-' || cb == u'?' || IsIdeograph(cb) ||
            (b + 1 < len && IsIdeograph(At(b + 1))))
            return finishWithSpaces(b - p_ + 1);
    }
    // 5. An object at the line's start.
    if (IsObjectChar(At(p_)) && MayBreak(p_)) return finishWithSpaces(1);
    // 6. A word longer than the line.
    if (run_.BreakWord) {
        // The word is cut after the last character that fits, and its rest opens the next line.
        FinishLine(n, floatHeight);
        return true;
    }
    // No break lies within the room, so the search goes forward to the end of the word. For
    // "unbreakable" followed by a space and more text, with 4 characters fitting, end stops at
    // index 10 and the count becomes 11, then 12 with the space.
    int32_t end = q;
    for (; end < len - 1; ++end) {
        const char16_t c = At(end);
        const char16_t next = At(end + 1);
        const bool wordEnd =
            c == u'-' || c == u'?' || IsPlaceholder(next) || next == u' ' || IsIdeograph(next);
        if (wordEnd && MayBreak(end + 1)) break;
    }
    int32_t count = end - p_ + 1;
    count += SpacesFrom(p_ + count);
    // A forced break right after the word belongs to this line. Left behind, it would make an
    // empty line of its own.
    if (p_ + count < len && At(p_ + count) == BreakChar) ++count;
    // Before the word is allowed to overflow, the line is tried lower, where an earlier float no
    // longer narrows it.
    const int32_t u = RoomBelow();
    if (u > 0) {
        TakeBackAttempt();
        BlankLine(u);
        return false;
    }
    // The overflow is reported to the caller as needed width, without the trailing spaces.
    neededWidth_ =
        std::max<int32_t>(neededWidth_, ClampToInt32(run_.RunWidthWith(measure_, p_, true, count)));
    if (p_ + count >= len) {
        count = len - p_;
        done_ = true;
    }
    FinishLine(count, floatHeight);
    return true;
}

// Turns n characters from p_ into a line. The steps depend on their order: metrics, leading and
// objects settle the height, alignment reads the edges at the old y_, and only then do p_ and y_
// advance, so that deferred floats land below the line.
void TLineBreaker::FinishLine(int32_t n, int32_t floatHeight) {
    TSection& run = run_;
    const int32_t len = run.Length();
    n = std::clamp(n, 1, len - p_);
    auto owned = std::make_unique<LineRec>(run.Document);
    LineRec& line = *owned;

    // 1. Text metrics: the tallest font on the line, unless it holds only
    // placeholders and the run's final space.
    const int32_t lastChar = p_ + n - 1;
    // An image followed by the run's final space has n = 2 and one placeholder, so others ends at
    // 0. The line then takes no height from the font, and the final space does not make it taller.
    int32_t others = n - run.PlaceholdersIn(p_, n);
    if (lastChar == len - 1 && At(lastChar) == u' ') --others;
    // A forced break alone counts as text, which gives an empty line the height of its font.
    const bool holdsText = others > 0 || (n == 1 && At(p_) == BreakChar);
    int fontIndex = 0;
    Fonts().RunAt(p_, fontIndex);
    if (holdsText) {
        // Covers the font in force at p_ and those starting before the line ends. The max with 0
        // handles a start for which no font was found.
        for (int i = std::max(fontIndex, 0); i < Fonts().Count() && Fonts()[i]->Pos < p_ + n; ++i) {
            line.LineHeight = std::max(line.LineHeight, Fonts()[i]->LineHeight());
            line.Descent = std::max(line.Descent, Fonts()[i]->Descent());
        }
    }
    // 2. Leading.
    if (run.LineHeight >= 0) {
        // A height of 25 over text of 16 leaves 9: 4 above and 5 below. A height smaller than the
        // text gives negative leading, which draws the lines closer together.
        const int32_t leading = SafeSub(run.LineHeight, line.LineHeight);
        line.SpaceBefore = leading / 2;
        line.SpaceAfter = leading - line.SpaceBefore;
    }
    // The fields only grow, so leading and objects do not add up: the largest demand on each side
    // wins.
    const auto atLeast = [](int32_t& field, int64_t value) {
        field = ClampToInt32(std::max<int64_t>(field, value));
    };
    const bool copy = run.Document && run.Document->IsCopy;

    // 3. Images and panels.
    for (int i = FirstObjectFrom(run.Images, p_); i < run.Images.Count(); ++i) {
        TFloatingObj* obj = run.Images[i];
        if (!obj || obj->Pos < p_) continue;
        if (obj->Pos >= p_ + n) break;
        obj->ObjTop = y_;
        if (auto* image = dynamic_cast<TImageObj*>(obj); image && image->FormControl)
            image->FormControl->YValue = y_;
        // The cases below share one example: an object 50 high on a line of 16 with a descent of
        // 4.
        const int64_t h = FullHeight(*obj);
        switch (obj->Align) {
        // The object's top meets the text's top, so the excess falls below: 34.
        case acTop: atLeast(line.SpaceAfter, h - line.LineHeight); break;
        case acMiddle: {
            // Without text there is no height to centre on, so the line borrows that of the font
            // at its start.
            if (!holdsText && fontIndex >= 0) {
                line.LineHeight = Fonts()[fontIndex]->LineHeight();
                line.Descent = Fonts()[fontIndex]->Descent();
            }
            // The excess of 34 is split into 17 and 17. When it is odd, the extra unit goes above,
            // because m is rounded down.
            const int64_t m = (h - line.LineHeight) / 2;
            atLeast(line.SpaceAfter, m);
            atLeast(line.SpaceBefore, h - line.LineHeight - m);
            break;
        }
        // A float does not stretch the line; its height is handled through floatHeight or in step
        // 8.
        case acLeft:
        case acRight: break;
        default: // baseline, bottom, and sub and super placed like baseline
            // The object stands on the baseline, so the descent remains free below it: 50 - 16 + 4
            // = 38 above the text.
            atLeast(line.SpaceBefore, h - line.LineHeight + line.Descent);
        }
    }
    // 4. Form controls.
    for (int i = FirstControlFrom(run.FormControls, p_); i < run.FormControls.Count(); ++i) {
        TFormControlObj* control = run.FormControls.Items(i);
        if (!control || control->TextPos < p_) continue;
        if (control->TextPos >= p_ + n) break;
        // Unlike the height of an image, this one includes no vertical spacing.
        const int64_t h = ControlHeight(*control);
        switch (control->VAlign) {
        case acTop: atLeast(line.SpaceAfter, h - line.LineHeight); break;
        case acMiddle: {
            const int64_t m = (h - line.LineHeight) / 2;
            atLeast(line.SpaceAfter, m);
            atLeast(line.SpaceBefore, h - line.LineHeight - m);
            break;
        }
        // Aligned with the bottom of the text instead of its baseline, so the descent is not
        // added: 34 above where the default case gives 38.
        case acBottom: atLeast(line.SpaceBefore, h - line.LineHeight); break;
        default: atLeast(line.SpaceBefore, h - line.LineHeight + line.Descent);
        }
        if (!copy) control->YValue = y_;
    }
    // 5. The links' Y.
    if (!copy)
        for (int i = std::max(fontIndex, 0); i < Fonts().Count() && Fonts()[i]->Pos < p_ + n; ++i)
            Fonts()[i]->SetLinkY(y_);

    // 6. Place and alignment.
    line.Start = p_;
    line.Count = n;
    // Read while y_ is still this line's top and after its leading floats were entered, so the
    // line stands beside them. The text indent applies to the first character of the run alone.
    const int64_t lx = int64_t{indents_.LeftEdgeAt(y_)} + (p_ == 0 ? run.TextIndent : 0);
    const int64_t rx = indents_.RightEdgeAt(y_);
    const bool lastLine = p_ + n >= len;
    int64_t indent = lx - x_;
    // A value of 1 keeps the left edge and saves the measuring. With edges at 10 and 210, x_ at 0
    // and text of 100, a value of 2 gives an indent of 60 and 3 gives 110. Other values justify,
    // except on the last line.
    if (run.Justify != 1) {
        const int64_t wd = run.RunWidthWith(measure_, p_, true, n);
        if (run.Justify == 2)
            indent = (lx + rx - wd) / 2 - x_;
        else if (run.Justify == 3)
            indent = rx - x_ - wd;
        else if (!lastLine) {
            // The line's last character is left out, as a space there would not separate words.
            // No-break spaces do count. "aa bb cc " has 2.
            int32_t spaces = 0;
            for (int32_t i = p_; i < p_ + n - 1; ++i)
                if (At(i) == u' ' || At(i) == 0xA0) ++spaces;
            // A line wider than its room (an unbreakable word) is left as it
            // is: squeezing its spaces would draw words over each other.
            line.Extra = ClampToInt32(std::max<int64_t>(0, rx - lx - wd));
            line.Spaces = spaces;
        }
    }
    line.LineIndent = ClampToInt32(indent);
    line.LineWidth = ClampToInt32(rx - lx);

    // 7. Append and advance.
    const int32_t amount = ClampToInt32(int64_t{line.LineHeight} + line.SpaceBefore + line.SpaceAfter);
    line.DrawHeight = std::max(amount, floatHeight);
    // Ownership passes to the list, but the record itself does not move, so the reference line
    // stays valid for step 8.
    run.Lines.Add(std::move(owned));
    p_ += n;
    run.LaidOutHeight = SafeAdd(run.LaidOutHeight, amount);
    y_ = SafeAdd(y_, amount);

    // 8. Floats met inside the line go below it: those that stayed on it,
    // each once.
    for (TFloatingObj* obj : deferred_) {
        if (obj->Pos >= p_) continue; // the line broke before it: it is met again
        const int index = run.Images.IndexAt(obj->Pos);
        if (index < 0 || run.scratch_->FloatPlaced[static_cast<size_t>(index)]) continue;
        // y_ is already the bottom of this line, which puts the float directly beneath it.
        indents_.AddImageFloat(y_, obj);
        run.scratch_->FloatPlaced[static_cast<size_t>(index)] = 1;
        const int32_t fh = FullHeight(*obj);
        // With a line of 20 and a float of 80, DrawHeight becomes 100 while the next line still
        // starts 20 further down.
        line.DrawHeight = std::max(line.DrawHeight, SafeAdd(amount, fh));
        maxBottom_ = std::max(maxBottom_, SafeAdd(y_, fh));
    }
    deferred_.clear();
    // Floats of a finished line are final: emptying the list keeps a later TakeBackAttempt from
    // clearing their marks.
    run.ClearAttemptFloats();
}

int32_t TSection::Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t, int32_t, int32_t availWidth,
                         int32_t containerHeight, int32_t viewportHeight, IndentManager& indents,
                         int32_t& neededWidth, int32_t& charIndex) {
    // Kept for the totals at the end, which are distances from the run's top.
    const int32_t y0 = y;
    PaintY = LayoutTop = PaintTop = y;
    FirstCharIndex = charIndex;
    LaidOutHeight = 0;
    Lines.ClearAndFree();
    // The old lines have just been freed, so an index over them must not be used.
    if (scratch_) scratch_->LineIndexValid = false;
    IndexPlaceholders();

    // An empty run makes no lines but still honours its clearance, and that is its whole height.
    if (Length() == 0) {
        const int32_t h = ClearanceHeight(indents, ClearSide, y);
        LaidOutHeight = HangingHeight = h;
        ContentBottom = PaintBottom = SafeAdd(y, h);
        neededWidth = 0;
        return h;
    }
    // Worked out afresh for each layout: 10 percent of an available width of 500 gives 50.
    if (TextIndentPercent != 0) TextIndent = ClampToInt32(int64_t{TextIndentPercent} * availWidth / 100);

    // The room beside the floats at the run's top, or the available width if that is smaller.
    const int32_t w = std::min(SafeSub(indents.RightEdgeAt(y), indents.LeftEdgeAt(y)), availWidth);
    neededWidth = w;
    // A container height of 0 means that none is given, and the viewport's stands in for it.
    const int32_t heightBasis = containerHeight != 0 ? containerHeight : viewportHeight;
    // A line may break at a floating object of fixed width: its minimum
    // width marks that. On paper an auto-width block does not ask for its
    // minimum width, so the mark is made here.
    const bool floatsBreak = Document && Document->Printing() && !IsPreformatted();
    for (const auto& obj : Images) {
        if (!obj) continue;
        // Sizes must be settled before the line loop, which reads the objects' widths and heights
        // but does not compute them.
        obj->ComputeSize(Document, canvas, Fonts.RunAt(obj->Pos), w, heightBasis);
        neededWidth = std::max(neededWidth, obj->ObjWidth);
        if (floatsBreak && !obj->PercentWidth && IsFloat(*obj) && obj->Pos >= 0 && obj->Pos < Length())
            BreakFlags[static_cast<size_t>(obj->Pos)] = 'y';
    }
    for (TFormControlObj* control : FormControls) {
        if (!control || !control->Control) continue;
        if (control->WidthIsPercent) {
            // With w at 400 and 5 of space on each side, 50 percent gives 200, while 100 percent
            // is held to the room of 390. The width never falls below 10.
            const int64_t share = int64_t{control->SpecWidth} * w / 100;
            const int64_t room = int64_t{w} - control->HSpaceLeft - control->HSpaceRight;
            control->Control->SetWidth(ClampToInt32(std::max<int64_t>(10, std::min(share, room))));
        }
        neededWidth = std::max(neededWidth, control->Control->Width());
    }

    // A full reset: marks left from an earlier layout would make the floats count as placed, and
    // they would get no edges in this one.
    PrepareFloatState(true);
    int32_t maxBottom = 0;
    {
        // The breaker fills Lines and LaidOutHeight directly and may raise neededWidth through its
        // reference; MaxBottom is the one result to fetch.
        TLineBreaker breaker(*this, canvas, x, y, indents, neededWidth);
        breaker.Run();
        maxBottom = breaker.MaxBottom();
    }

    charIndex = SafeAdd(FirstCharIndex, CharCount);
    // A target of 0 means not yet set, so the first run to produce a line fills it and later ones
    // leave it alone. A top of 100 with 4 before, a height of 16 and a descent of 4 gives 116.
    if (Document && Document->FirstBaselineTarget && !Lines.Empty() && *Document->FirstBaselineTarget == 0) {
        const LineRec& firstLine = *Lines.First();
        *Document->FirstBaselineTarget =
            ClampToInt32(int64_t{PaintY} + firstLine.SpaceBefore + firstLine.LineHeight - firstLine.Descent);
    }
    // Floats may reach below the last line. With the top at 100, lines of 40 and a float ending at
    // 220, this is 120, while the function still returns 40 so that later content can stand beside
    // the float.
    HangingHeight = std::max(ClampToInt32(int64_t{maxBottom} - y0), LaidOutHeight);
    ContentBottom = SafeAdd(y0, LaidOutHeight);
    PaintBottom = SafeAdd(y0, HangingHeight);
    if (Document) Document->ReportLayoutProgress(SectionNumber, LastProgressCycle);
    return LaidOutHeight;
}

// ---------------------------------------------------------------------------
// Minimum and maximum widths

void TSection::GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
    // A cached minimum below 1 counts as not computed. Runs with images pass the cache by, so
    // their objects are sized again and the break flags set again.
    if (MinWidthCache >= 1 && Images.Empty()) {
        minWidth = MinWidthCache;
        maxWidth = MaxWidthCache;
        return;
    }
    minWidth = maxWidth = 0;
    const int32_t len = Length();
    if (len == 0) return;
    IndexPlaceholders();

    int64_t floats = 0;
    int64_t minW = 0;
    for (const auto& obj : Images) {
        if (!obj) continue;
        // Sized against 0, as no container width is known at this point. Objects with a percentage
        // width have no meaningful size then and are skipped.
        obj->ComputeSize(Document, canvas, Fonts.RunAt(obj->Pos), 0, 0);
        if (obj->PercentWidth) continue;
        if (IsFloat(*obj)) {
            floats += FullWidth(*obj);
            // Lets the text break at the float, so the words on either side count separately for
            // the minimum.
            if (obj->Pos >= 0 && obj->Pos < len) BreakFlags[static_cast<size_t>(obj->Pos)] = 'y';
        } else {
            minW = std::max<int64_t>(minW, obj->ObjWidth);
        }
    }
    for (TFormControlObj* control : FormControls)
        if (control && control->Control && !control->WidthIsPercent)
            minW = std::max<int64_t>(minW, ControlWidth(*control));

    TRunMeasure measure(canvas);
    // Max: the widest stretch between forced breaks.
    int64_t widest = 0;
    // A break at 4 in a text of 10 gives the stretches 0 to 3 and 5 to 9. The break itself is in
    // neither, and only the last stretch loses its trailing spaces.
    for (int32_t from = 0; from < len;) {
        const int32_t br = NextBreakAt(from);
        const bool last = br >= len;
        widest = std::max(widest, SegmentWidth(measure, from, (last ? len : br) - from, last));
        from = last ? len : br + 1;
    }

    // Min: the widest word, or character with break-word.
    const auto mayBreak = [this](int32_t i) { return BreakFlags[static_cast<size_t>(i)] != 'n'; };
    if (BreakWord) {
        for (int32_t i = 0; i < len; ++i) {
            const char16_t c = Text[static_cast<size_t>(i)];
            if (IsPlaceholder(c) || c == u' ') continue;
            // Here any single character may stand on a line of its own, so the widest one sets the
            // minimum.
            minW = std::max(minW, RunWidthWith(measure, i, false, 1));
        }
    } else {
        int32_t i = 0;
        while (i < len && Text[static_cast<size_t>(i)] == u' ') ++i;
        while (i < len) {
            const char16_t c = Text[static_cast<size_t>(i)];
            if (IsPlaceholder(c) || c == u' ') {
                ++i;
                continue;
            }
            int32_t end = i + 1;
            // An ideograph that may break is a word by itself. Other words run on to the next
            // space, placeholder, ideograph, hyphen or question mark whose flag allows a break.
            if (!(IsIdeograph(c) && mayBreak(i))) {
                while (end < len) {
                    const char16_t e = Text[static_cast<size_t>(end)];
                    if ((IsPlaceholder(e) || e == u' ' || e == u'-' || e == u'?' || IsIdeograph(e)) &&
                        mayBreak(end))
                        break;
                    ++end;
                }
                // The hyphen or question mark stays with the word before it: "well-known" is
                // measured as "well-" and "known".
                if (end < len &&
                    (Text[static_cast<size_t>(end)] == u'-' || Text[static_cast<size_t>(end)] == u'?'))
                    ++end;
            }
            // The word that starts the text also carries the first-line indent, which SegmentWidth
            // adds.
            minW = std::max(minW, SegmentWidth(measure, i, end - i, true));
            i = end;
        }
    }
    // Floats are summed as if side by side. With floats of 120, a widest word of 80 and a widest
    // stretch of 500, the minimum is 120 and the maximum 620.
    minWidth = ClampToInt32(std::max(minW, floats));
    maxWidth = ClampToInt32(floats + widest);
    MinWidthCache = minWidth;
    MaxWidthCache = maxWidth;
}

int32_t TPreFormated::Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                             int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                             IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) {
    // Unlike an ordinary run, an empty preformatted one keeps the height of a line in its first
    // font.
    if (Length() == 0) {
        FirstCharIndex = charIndex;
        Lines.ClearAndFree();
        const int32_t h = Fonts.Empty() ? 0 : Fonts.First()->LineHeight();
        LaidOutHeight = HangingHeight = h;
        LayoutTop = PaintTop = PaintY = y;
        ContentBottom = PaintBottom = SafeAdd(y, h);
        neededWidth = 0;
        return h;
    }
    // The indents are shared with the caller, so the widened value must be put back on both ways
    // out, the exception included.
    const int32_t savedWidth = indents.Width;
    indents.Width = 32000;
    int32_t h = 0;
    try {
        h = TSection::Layout(canvas, x, y, originX, originY, availWidth, containerHeight, viewportHeight,
                             indents, neededWidth, charIndex);
    } catch (...) {
        indents.Width = savedWidth;
        throw;
    }
    indents.Width = savedWidth;
    int32_t minWidth = 0, maxWidth = 0;
    GetMinMaxWidth(canvas, minWidth, maxWidth);
    // Replaces what the general layout reported: preformatted text is not wrapped, so it needs its
    // full width.
    neededWidth = maxWidth;
    return h;
}

void TPreFormated::GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
    if (Length() == 0) {
        minWidth = maxWidth = 0;
        return;
    }
    if (MaxWidthCache <= 0) {
        TRunMeasure measure(canvas);
        // The run is measured as one unbroken stretch, trailing spaces included. A width of 0 is
        // not kept as a result and is measured again next time.
        MaxWidthCache = ClampToInt32(RunWidthWith(measure, 0, false, Length()));
    }
    maxWidth = MaxWidthCache;
    // The minimum is capped: text 3500 wide reports 2000 and 3500, while text of 600 reports 600
    // for both.
    minWidth = std::min(2000, maxWidth);
}

} // namespace orvane
