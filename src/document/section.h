// TSection: a text run, one paragraph's worth of inline content: the UTF-16
// text with the images, panels and form controls that stand in it, the font
// runs with their links, a break permission per character, and where each
// character came from in the source.
//
// Placeholders. Three code units below 32 stand for what is not text:
//   2  a form control (FormControls holds it at that character index),
//   4  an image or a panel, inline or floating (Images holds it),
//   8  a forced line break (BR).
// Every other unit is text; 32 is the only breakable space; 160 counts as a
// space for justification but never breaks.
//
// Break permission. BreakFlags has one byte per character, 'y' where a line
// may break there and 'n' where it may not (while the reader's NoBreakMode
// is on, and in preformatted text), and one final 'y' once the text is
// finished.
//
// Source positions. While the run is read, SourcePositions holds the source
// byte offset of every character (placeholders take their tag's), as
// stretches of consecutive offsets. Finishing hands them to SourceMap: one
// entry for the first character and for every character whose offset is
// not its predecessor's plus one.
//
// A run is built by the reader (constructor, AppendToken/AppendChar, the
// object appends, SwitchFont, SwitchLinkFont), finished by its cell
// (TCellBasic::Add calls FinishText), laid out (section_layout.cpp), painted
// and asked (section_paint.cpp, section_query.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/free_list.h"
#include "core/symbols.h"
#include "document/font_list.h"
#include "document/form_control_obj.h"
#include "document/image_obj_list.h"
#include "document/line_rec.h"
#include "document/rare_string.h"
#include "document/section_base.h"
#include "document/source_position_list.h"

namespace orvane {

class TAttributeList;
class TCellBasic;
class TImageObj;
class TInlineObjectFactory;
class TPanelObj;
class TRunMeasure;
class TokenObj;
class TProperties;
class TUrlTarget;

// Placeholder characters.
constexpr char16_t FormControlChar = 2;
constexpr char16_t ImageChar = 4;
constexpr char16_t BreakChar = 8;

class TSection : public TSectionBase {
public:
    // A run of the reader: props is the current property set (its font
    // becomes the first font run), target the current link (an empty URL
    // for none, null likewise), attributes (may be null) give CLEAR and ID;
    // cell is not used. applyTextIndent for a block's first run.
    TSection(TSectionList* document, TAttributeList* attributes, TProperties& props, const TUrlTarget* target,
             TCellBasic* cell, bool applyTextIndent);
    // An empty run without font runs, for kinds built in code.
    explicit TSection(TSectionList* document);
    ~TSection() override;

    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override;

    // --- the element interface (layout: section_layout.cpp; painting:
    // section_paint.cpp; hit tests and positions: section_query.cpp) ---

    // Breaks the text into lines for the widths the float edges leave at
    // each Y, placing images, panels and controls and registering floats
    // with indents (each once per layout). originX and originY are not used.
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override;
    // The widest word (or character, with break-word) and the widest stretch
    // between forced breaks, floats added; cached while the run has no
    // images or panels.
    void GetMinMaxWidth(TCanvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;

    // Paints the lines that meet clipRect (while printing: the lines above
    // the page end, moving the page end up to a line that would be cut).
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override;
    // An image (its ALT text or title, its link or map area, an image
    // input) or a link's text under the point.
    LinkHitSet LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                           TImageFormControlObj*& formControl, std::string& title) override;
    bool ObjectAtPoint(int32_t x, int32_t y, TObject*& object, int32_t& xInObject,
                       int32_t& yInObject) override;
    // The document index of the character boundary nearest the point on
    // its line, with the caret's place; -1 off the run.
    int32_t CaretIndexAtPoint(TCanvas& canvas, int32_t x, int32_t y, int32_t& caretX, int32_t& caretY,
                              int32_t& caretHeight, bool& inText) override;
    int32_t FindTextForward(int32_t startIndex, std::u16string_view text, bool matchCase) override;
    int32_t FindTextBackward(int32_t startIndex, std::u16string_view text, bool matchCase) override;
    int32_t DocToSourcePos(int32_t pos) override;
    int32_t SourceToDocPos(int32_t sourcePos, bool searchBackward) override;
    bool CaretPosToPoint(TCanvas* canvas, int32_t pos, int32_t& x, int32_t& y) override;
    bool CharAtPos(int32_t pos, char16_t& ch, TObject*& object) override;

    // --- new slots after the element interface ---

    // One character or placeholder (through AppendToken).
    virtual void AppendChar(char16_t ch, int32_t sourcePos);
    // The token's characters with their source offsets, transformed by the
    // text-transform of the reader's top property set, in small capitals
    // when its font-variant is small-caps.
    virtual void AppendToken(const TokenObj& token);
    // White-space clean-up and sealing: CharCount becomes the text length,
    // the source offsets are compressed and released, BreakFlags gets its
    // final 'y', and a run with text takes the next
    // TSectionList.SectionCount as its SectionNumber. Called by
    // TCellBasic.Add for a run that still holds source offsets.
    virtual void FinishText();

    // --- building ---

    // A font change at the current end of the text.
    void SwitchFont(TProperties& props);
    // A font change at the start (starting) or the end of an A element;
    // target is the new link (empty at the end of a link).
    void SwitchLinkFont(bool starting, TSectionList* document, TProperties& props, TAttributeList* attributes,
                        const TUrlTarget& target);
    // An IMG at the current end (placeholder 4): a new image of the
    // document with cell as its cell, in Images.
    TImageObj* AppendImageObject(TAttributeList& attributes, TCellBasic* cell, int32_t sourcePos);
    // A PANEL at the current end (placeholder 4), in Images.
    TPanelObj* AppendPanelObject(TSectionList* document, TAttributeList& attributes, int32_t sourcePos,
                                 TCellBasic* cell);
    // An INPUT, SELECT or TEXTAREA (element) at the current end: the control
    // its kind gives (ChooseFormControl), one placeholder 2 and an entry in
    // FormControls; an image input is a placeholder 4 with its picture
    // instead, a file input two placeholders 2 (the edit and its browse
    // button) that never break, a hidden input nothing. A border style in
    // props opens an inline border range at sourcePos. The new control (the
    // edit of a file input); its form owns it.
    TFormControlObj* AppendFormControl(Symb element, TSectionList* document, TProperties& props,
                                       int32_t sourcePos, TCellBasic* cell, TAttributeList* attributes);
    // Takes the run's font runs out of the document's LinkFonts and the run
    // out of the ID map (before a refused run is freed). A run or document
    // without those lists does nothing.
    void Unregister();
    // Seals the text: CharCount, the final break byte, the source map (when
    // positions exist) and the run number (when there is text).
    void BuildSourceMap();
    // The i-th entry of the source map.
    const IndexObj& SourceRun(int i) const { return SourceMap.at(static_cast<size_t>(i)); }
    // The source offset of character i (-1 without a source map or outside
    // the text).
    int32_t SourceOffsetOf(int32_t i) const;

    // --- line breaking (section_layout.cpp) ---

    // How many characters fit on a line that starts at start at document Y
    // y (at most maxChars; a forced break within them ends the line and
    // belongs to it). Floats met at the line's start are registered at y
    // (floatHeight: the tallest, with its spacing), floats met later are
    // appended to deferredFloats for below the line. x is not used. 0 when
    // nothing fits and an earlier float beside the line ends lower.
    int32_t CountFitting(TCanvas& canvas, int32_t start, int32_t maxChars, int32_t x, int32_t y,
                         IndentManager& indents, int32_t& floatHeight,
                         std::vector<TFloatingObj*>& deferredFloats);
    // Width of count characters from start: text in its fonts (with the
    // italic overhang), inline objects and controls with their spacing,
    // floats nothing; stripTrailing leaves out trailing spaces and forced
    // breaks.
    int32_t RunWidth(TCanvas& canvas, int32_t start, bool stripTrailing, int32_t count);

    // --- painting and hit tests (section_paint.cpp, section_query.cpp) ---

    // Characters of a line from start that fit in width, under the
    // justification selected into the canvas: text, inline objects and
    // controls (floats take nothing); it stops at the first piece that does
    // not fit whole.
    int32_t CountFittingAt(TCanvas& canvas, int32_t width, int32_t maxChars, int32_t start);
    // RunWidth without the italic overhang (the caret stands inside it).
    int32_t RunWidthForCaret(TCanvas& canvas, int32_t start, int32_t count);
    // The pieces of the inline borders and backgrounds on line.
    void BuildLineBorders(LineRec& line);

    int32_t Length() const { return static_cast<int32_t>(Text.size()); }
    // Preformatted runs keep their spaces and never break.
    virtual bool IsPreformatted() const { return false; }

    // --- fields (ordered to leave no padding; a long document has many
    // thousand runs) ---

    // Running number among the document's finished runs with text, for
    // layout progress (TSectionList.ReportLayoutProgress).
    int32_t SectionNumber = 0;
    // The document's CycleNumber of the last layout that ran the progress
    // check.
    int32_t LastProgressCycle = 0;
    // word-wrap: break-word.
    bool BreakWord = false;
    // 1 left (and anything else), 2 center, 3 right, 4 justify.
    uint8_t Justify = 1;
    // 0 none, 1 left, 2 right, 3 both.
    uint8_t ClearSide = 0;
    // A named character position (A NAME) lies in the run.
    bool HasAnchor = false;
    // The CSS line-height in pixels for the first font; -1 for "normal".
    int32_t LineHeight = -1;
    std::u16string Text;
    // One byte per character plus the final 'y' (see above).
    std::string BreakFlags;
    // The source offset of every character while the run is read; empty
    // once the text is finished, and in copies.
    TSourcePositionList SourcePositions;
    TFontList Fonts;
    // The images and panels, in placeholder order; owned.
    TImageObjList Images;
    // The form controls, in placeholder order; their forms own them.
    TFormControlList FormControls;
    std::vector<IndexObj> SourceMap;
    // The lines of the last layout, in order.
    TFreeList<LineRec> Lines;
    // X of the last paint.
    int32_t PaintX = 0;
    // The last minimum and maximum widths, 0 until computed.
    int32_t MinWidthCache = 0;
    int32_t MaxWidthCache = 0;
    // First-line indent in pixels, and as a percentage (at most 90; 0 when
    // the indent is in pixels).
    int32_t TextIndent = 0;
    int32_t TextIndentPercent = 0;

private:
    // The text length the placeholder index was made for (-1: none yet);
    // here to fill the room before the pointers.
    int32_t indexedLength_ = -1;

public:
    // The ID the run is entered under in the ID map, empty when none; kept
    // so that unregistering finds the entry without a scan.
    TRareString IdName;

protected:
    // The copy's share of a run for another document (CloneFrom).
    TSection(TSectionList* document, const TSection& source);

    // A font change at pos (the current end, or inside the part just
    // appended for small capitals): the last run takes the font when no
    // character was appended since it started, else a new run starts at pos
    // with a copy of copyLink (or no link when null). Answers the run in
    // force.
    TFontObj& StartFontRun(int32_t pos, std::unique_ptr<TMyFont> font, const TUrlTarget* copyLink);
    // SwitchFont at pos.
    void SwitchFontAt(TProperties& props, int32_t pos);
    // Gives run the link-state fonts of props (its own font when props has
    // none), applies the normal one and enters it in LinkFonts.
    void TakeLinkFonts(TFontObj& run, TProperties& props);

    // Measuring with a measure that the caller keeps across calls.
    int32_t CountFittingWith(TRunMeasure& measure, int32_t start, int32_t maxChars, int32_t y,
                             IndentManager& indents, int32_t& floatHeight,
                             std::vector<TFloatingObj*>& deferredFloats);
    int64_t RunWidthWith(TRunMeasure& measure, int32_t start, bool stripTrailing, int32_t count);
    // The first forced break, and the first placeholder (2, 4 or 8), at or
    // after start; Length() when there is none.
    int32_t NextBreakAt(int32_t start);
    int32_t NextPlaceholderAt(int32_t start);
    // Placeholders in [start, start + count).
    int32_t PlaceholdersIn(int32_t start, int32_t count);
    // The object and the control at character pos (null when none stands
    // there: a placeholder character that came from the source text
    // counts as an empty character).
    TFloatingObj* ObjectAtChar(int32_t pos) const;
    TFormControlObj* ControlAtChar(int32_t pos) const;
    // The widths the lines have (MinMaxSegmentWidth): a stretch's RunWidth,
    // with the first-line indent for the stretch at the run's start.
    int64_t SegmentWidth(TRunMeasure& measure, int32_t start, int32_t count, bool stripTrailing);

    // Selection state of character i: selected, and for how many
    // characters from i the state lasts (at most 32000).
    bool SelectionRunAt(int32_t i, int32_t& length) const;

private:
    friend class TLineBreaker;
    friend class TLinePainter;
    TInlineObjectFactory& Factory() const;
    void AppendSmallCaps(const char16_t* text, int32_t count);
    // Applies the deletions of FinishText (keep[i] false: delete i) to the
    // text, the break bytes, the positions and every object.
    void Compact(const std::vector<uint8_t>& keep);
    // The image or panel at character pos is a left or right float.
    bool IsFloatAt(int32_t pos) const;
    // Moves every image, panel and control to newPos of its position.
    void RemapObjects(const int32_t* newPos, int32_t oldLength);

    // Where each line of the last layout starts below PaintY, with the
    // lowest top and bottom (top plus DrawHeight) of the lines up to it.
    struct LineIndexEntry {
        int64_t Top;
        int64_t MaxTop;
        int64_t MaxBottom;
    };
    // Working state of layout and painting that only some runs need, made
    // on the first need (most runs have no images, no placeholders and
    // fewer lines than are worth an index) and never copied. Each run has
    // its own: a layout of the run never lays out the run itself again.
    struct TScratch {
        // Line breaking state of the layout under way: which images are
        // placed as floats (each once per layout), and which of them the
        // line being tried placed (left out of the retry test, taken back
        // when the line moves lower). Empty without images.
        std::vector<uint8_t> FloatPlaced;
        std::vector<int> AttemptFloats;
        // Where the placeholders and the forced breaks stand, for the text
        // of indexedLength_ characters (made again when the text changed).
        std::vector<int32_t> Placeholders;
        std::vector<int32_t> Breaks;
        // Made at the first paint after a layout, for runs of many lines.
        std::vector<LineIndexEntry> LineIndex;
        bool LineIndexValid = false;
    };
    TScratch& Scratch();
    // The float state for the images: FloatPlaced sized to Images (all
    // clear when reset, or when its size was wrong).
    void PrepareFloatState(bool reset);
    // Forgets the floats the line being tried placed.
    void ClearAttemptFloats() {
        if (scratch_) scratch_->AttemptFloats.clear();
    }
    void IndexPlaceholders();
    void IndexLines();
    // The number of leading lines that a paint can pass over: each one's
    // bottom is above bottomLimit (or at it, when bottomMayReach) and its
    // top above topLimit (document coordinates).
    int FirstLineToPaint(int64_t bottomLimit, int64_t topLimit, bool bottomMayReach);
    std::unique_ptr<TScratch> scratch_;
};

} // namespace orvane
