// TFontObj: one font run of a text run: where it starts, its font with the
// metrics the line breaker reads, the link it belongs to with the link's
// four state fonts, its title, and the keyboard tab stop of the link's first
// run. The link and title data stand in a record (TFontLink) that only runs
// inside a link or with a title have.
//
// The runs of one link share the link's serial number; the document keeps
// every link run in LinkFonts, in document order, and the hover and focus
// states spread over the neighbours that share the serial number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/font_info.h"
#include "core/url_target.h"
#include "document/tab_control.h"
#include "document/tab_order_list.h"
#include "platform/base/numeric.h"
#include "platform/base/object.h"
#include "platform/ui/control.h"

namespace orvane {

class TSection;
class TSectionList;

// The link and title data of a font run. Only runs inside a link or with a
// title have one: most runs of a long document have neither, and these
// fields would more than double their size.
struct TFontLink {
    // Only on the first run of a link. Made without an owner component:
    // the run frees it.
    std::unique_ptr<ThtTabcontrol> TabStop;
    // The four link-state fonts (normal, visited, hover, visited and
    // hover); only on runs inside a link. Shared by the document's runs of
    // the same link look: never changed in place.
    std::shared_ptr<const TFontInfoArray> LinkFonts;
    // TITLE of the element, shown as a hint.
    std::string Title;
    // An empty URL when the run is no link.
    TUrlTarget Link;
    // The run's entry in the document's tab order, when it has one.
    TTabOrderSlot TabOrderSlot;
    // Y of the link's first painted line (on the run with the tab stop).
    int32_t LinkY = 0;
    // Where the run was last seen in LinkFonts (a hint, checked before use).
    mutable int LinkIndexHint = -1;
    bool Visited = false;
    bool Hover = false;
    // The link has the keyboard focus.
    bool Focused = false;
};

class TFontObj : public TObject {
public:
    // A run of section from pos in font (taken over), without link; the
    // metrics are computed.
    TFontObj(TSection* section, int32_t pos, std::unique_ptr<TMyFont> font);
    // The same in the platform's default font (for runs built in code).
    TFontObj(TSection* section, int32_t pos);
    // The copy of source for section (a print copy's run): position,
    // vertical alignment, font and link; a link shows its normal font. No
    // title, no link-state fonts, no tab stop.
    TFontObj(TSection* section, const TFontObj& source);
    ~TFontObj() override;
    TFontObj(const TFontObj&) = delete;
    TFontObj& operator=(const TFontObj&) = delete;

    // Stores the font's realised metrics in the font (tmHeight and the
    // rest), which the metrics below read. A shared font has them already:
    // it got them while it was its first run's own.
    void UpdateMetrics();
    // tmHeight + tmExternalLeading.
    int32_t LineHeight() const { return SafeAdd(Font->tmHeight, Font->tmExternalLeading); }
    // tmHeight.
    int32_t Height() const { return Font->tmHeight; }
    int32_t MaxCharWidth() const { return Font->tmMaxCharWidth; }
    // tmHeight div 10 for an italic font, else 0.
    int32_t Overhang() const { return Font->Style().Contains(fsItalic) ? Font->tmHeight / 10 : 0; }
    int32_t Descent() const { return Font->tmDescent; }
    // LineHeight; descent := Descent.
    int32_t GetLineHeight(int32_t& descent) const {
        descent = Descent();
        return LineHeight();
    }
    // Frees the old font and takes font; the metrics follow.
    void AdoptFont(std::unique_ptr<TMyFont> font);
    // Name, size (at the screen's pixels per inch), style, background,
    // colour and character set of info; then the metrics.
    void ApplyFontInfo(const ThtFontInfo& info);
    // Takes fonts (shared, never changed) as the run's link-state fonts;
    // null takes them away.
    void SetLinkFonts(std::shared_ptr<const TFontInfoArray> fonts);
    // Nothing when the flag already has that value; else the link font of
    // the (visited, hover) pair is applied (a run without link-state fonts
    // only records the flag).
    void SetVisited(bool flag);
    void SetHover(bool flag);
    // SetHover on this run and on its neighbours in linkFonts (the
    // document's LinkFonts, in document order) after it and before it, in
    // both directions up to the first run of another link.
    void SetHoverForLink(const std::vector<TFontObj*>& linkFonts, bool flag);
    // Stores y as the link's Y on the run that carries the link's tab stop
    // (this one or the nearest earlier run of the same link). Nothing for a
    // run without URL.
    void SetLinkY(int32_t y);
    // The invisible tab-stop window of the link, unless the link already
    // has one (on this run or an earlier run of the link). A tabIndex of 1
    // or more also enters the run in the document's tab order.
    void CreateTabStop(int32_t tabIndex);
    // Takes the tab stop and its tab-order entry away and clears the focus.
    void DropTabStop();

    // Handlers of the tab stop.
    void FocusEnter(TObject* sender);
    void FocusExit(TObject* sender);
    // Sets Focused here and on the link's later runs; the document, or null.
    TSectionList* SetLinkFocus(bool focused);
    // Enter follows the link (later, through the viewer); every other key
    // goes to the viewer's own key handling.
    void TabStopKeyDown(TObject* sender, uint16_t& key, TShiftState shift);

    // The link's runs in the document's LinkFonts: this run's index there,
    // or -1 (also without a document or list).
    int IndexInLinkFonts() const;

    // --- the link and title data ---
    // A run without link or title has no record: it reads an empty link
    // (no URL, serial number 0), an empty title, no link-state fonts, no
    // tab stop and every flag false.
    const TFontLink* LinkRecord() const { return link_.get(); }
    // The record, made when the run has none.
    TFontLink& LinkData();
    const TUrlTarget& GetLink() const;
    // The link's URL; empty for a run without link.
    const std::string& GetLinkURL() const { return GetLink().Url; }
    const std::string& GetTitle() const;
    const TFontInfoArray* GetLinkFonts() const { return link_ ? link_->LinkFonts.get() : nullptr; }
    ThtTabcontrol* GetTabStop() const { return link_ ? link_->TabStop.get() : nullptr; }
    int32_t GetLinkY() const { return link_ ? link_->LinkY : 0; }
    bool IsVisited() const { return link_ && link_->Visited; }
    bool IsHover() const { return link_ && link_->Hover; }
    bool IsFocused() const { return link_ && link_->Focused; }
    // Copies link (a record is made only for a link that is not empty).
    void SetLink(const TUrlTarget& link);
    // A record is made only for a title that is not empty.
    void SetTitle(const std::string& title);

    // --- fields ---
    // Pointers first, then the numbers and flags: a long document has
    // hundreds of thousands of runs, and every byte here counts for each
    // (the metrics are the font's, which runs of one look share).

    TSection* Section;
    // Shared with the document's other runs of the same look (its font
    // pool) and with a print copy's run: never changed in place; the
    // operations here that change it take a private copy first.
    std::shared_ptr<TMyFont> Font;

private:
    // Null for a run without link and title.
    std::unique_ptr<TFontLink> link_;

public:
    // Character index in the run where this font starts.
    int32_t Pos;
    // 8 subscript, 9 superscript, 0 otherwise.
    uint8_t VAlign = 0;
    // The run stands in the document's LinkFonts (kept by the text run, so
    // that a run is entered once without searching the list).
    bool InLinkFonts = false;

private:
    void ApplyLinkState();
    // The font from the document's pool when there is one.
    void PoolFont();
    // Font, made private to this run when it is shared.
    TMyFont& OwnFont();
};

} // namespace orvane
