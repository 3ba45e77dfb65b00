/*
 * Gives a font run its font, metrics and link state. To change its look, a run takes a private
 * copy of a shared font, alters and measures it, then trades it for the pooled font of the same
 * look. Visited and hover changes record a flag and apply one of the four link fonts. Actions on a
 * whole link find this run in the document's LinkFonts and walk to the neighbours with the same
 * serial number, so they rely on the runs of a link standing side by side there.
 */
#include "document/font_obj.h"

#include <algorithm>

#include "core/css_values.h"
#include "document/font_list.h"
#include "document/section.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "platform/base/numeric.h"
#include "platform/ui/messages.h"

namespace orvane {

namespace {

// Link-state sizes come from documents; they are bounded before they reach
// the font mapper, as element fonts are.
constexpr int32_t kMaxFontHeight = 8192;

// GetLink and GetTitle return references, so a run without a record needs objects that outlive the
// call.
const TUrlTarget kNoLink;
const std::string kNoTitle;

// The serial number and tab index count too: a link without URL that carries either one still gets
// a record.
bool IsEmptyLink(const TUrlTarget& link) {
    return link.Url.empty() && link.Target.empty() && link.SerialNumber == 0 && link.TabIndex == 0;
}

} // namespace

TFontObj::TFontObj(TSection* section, int32_t pos, std::unique_ptr<TMyFont> font)
    : Section(section), Font(font ? std::move(font) : std::make_unique<TMyFont>()), Pos(pos) {
    // Must come before PoolFont: the pool's key includes the metrics, and once the pool holds the
    // font it counts as shared and is no longer measured.
    UpdateMetrics();
    PoolFont();
}

TFontObj::TFontObj(TSection* section, int32_t pos) : TFontObj(section, pos, std::make_unique<TMyFont>()) {}

TFontObj::TFontObj(TSection* section, const TFontObj& source)
    : Section(section), Font(source.Font), Pos(source.Pos), VAlign(source.VAlign) {
    SetLink(source.GetLink());
    // The font is still shared with source at this point, so ApplyFontInfo works on a private copy
    // and source keeps the look it has.
    if (const TFontInfoArray* fonts = source.GetLinkFonts()) {
        // A copy never shows the visited or hover state.
        ApplyFontInfo(fonts->Ar[lfLink]);
        return;
    }
    UpdateMetrics();
}

TFontObj::~TFontObj() {
    // A run freed outside its document's clearing (a refused or abandoned
    // text run) takes itself out of the link list that points at it.
    if (InLinkFonts && Section) LeaveLinkFonts(*this, Section->Document);
    // The tab stop goes while the run is whole: its window may still call
    // the run's handlers as it goes.
    if (link_) link_->TabStop.reset();
}

void TFontObj::UpdateMetrics() {
    // A shared font has them already: they come from its description.
    if (Font.use_count() != 1) return;
    Font->StoreMetrics(Font->Realized()->Metrics());
}

void TFontObj::AdoptFont(std::unique_ptr<TMyFont> font) {
    if (!font) return;
    Font = std::move(font);
    UpdateMetrics();
    PoolFont();
}

void TFontObj::ApplyFontInfo(const ThtFontInfo& info) {
    const int ppi = ScreenPixelsPerInch();
    TMyFont& font = OwnFont();
    font.SetPixelsPerInch(ppi);
    font.SetName(info.FontName);
    // 12 points at 96 pixels per inch give 96 * 12 / 72 = 16, stored as -16. A negative height
    // asks for the character height, not the cell height.
    const int32_t height =
        -Round(static_cast<long double>(ppi) * static_cast<long double>(info.SizePoints) / 72.0L);
    font.SetHeight(std::clamp(height, -kMaxFontHeight, kMaxFontHeight));
    font.SetStyle(info.Style);
    font.BackgroundColor = info.Background;
    font.SetColor(info.Color);
    font.SetCharset(info.Charset);
    UpdateMetrics();
    // The pool may hand back another, equal font and let this one go, so the reference font must
    // not be used after this call.
    PoolFont();
}

void TFontObj::PoolFont() {
    if (Section && Section->Document) Font = Section->Document->FontPool.Share(std::move(Font));
}

// The pool holds a reference of its own, so a pooled font is copied even when a single run uses
// it. Altering it in place would change the other runs and leave the pool's entry under the wrong
// key.
TMyFont& TFontObj::OwnFont() {
    if (Font.use_count() > 1) {
        auto own = std::make_shared<TMyFont>();
        own->SetPixelsPerInch(Font->PixelsPerInch());
        own->Assign(*Font);
        Font = std::move(own);
    }
    return *Font;
}

TFontLink& TFontObj::LinkData() {
    if (!link_) link_ = std::make_unique<TFontLink>();
    return *link_;
}

const TUrlTarget& TFontObj::GetLink() const { return link_ ? link_->Link : kNoLink; }

const std::string& TFontObj::GetTitle() const { return link_ ? link_->Title : kNoTitle; }

// An existing record is overwritten even by an empty link, which is how a link is cleared; the
// record itself stays.
void TFontObj::SetLink(const TUrlTarget& link) {
    if (link_)
        link_->Link.CopyFrom(link);
    else if (!IsEmptyLink(link))
        LinkData().Link.CopyFrom(link);
}

void TFontObj::SetTitle(const std::string& title) {
    if (link_)
        link_->Title = title;
    else if (!title.empty())
        LinkData().Title = title;
}

void TFontObj::SetLinkFonts(std::shared_ptr<const TFontInfoArray> fonts) {
    if (link_)
        link_->LinkFonts = std::move(fonts);
    else if (fonts)
        LinkData().LinkFonts = std::move(fonts);
}

void TFontObj::ApplyLinkState() {
    const TFontInfoArray* fonts = GetLinkFonts();
    if (!fonts) return;
    // The fonts come out of the record, so link_ is known to be set here.
    const int state =
        link_->Visited ? (link_->Hover ? lfVisitedHover : lfVisited) : (link_->Hover ? lfHover : lfLink);
    ApplyFontInfo(fonts->Ar[static_cast<size_t>(state)]);
}

void TFontObj::SetVisited(bool flag) {
    // Besides saving a font change, this keeps a run without a record from getting one just to
    // store false.
    if (IsVisited() == flag) return;
    LinkData().Visited = flag;
    ApplyLinkState();
}

void TFontObj::SetHover(bool flag) {
    if (IsHover() == flag) return;
    LinkData().Hover = flag;
    ApplyLinkState();
}

int TFontObj::IndexInLinkFonts() const {
    if (!Section || !Section->Document || !Section->Document->LinkFonts) return -1;
    const std::vector<TFontObj*>& links = *Section->Document->LinkFonts;
    // Entries are only appended, and the few removed (empty runs, refused
    // runs) go from the end, so the index the run had is almost always
    // right or a little too high. Layout asks for every link run on every
    // line: a search through all links each time would make a page of links
    // quadratic. A run without record (entered in code) has no hint.
    const int64_t hint = link_ ? link_->LinkIndexHint : -1;
    const auto found = [this](size_t i) {
        if (link_) link_->LinkIndexHint = static_cast<int>(i);
        return static_cast<int>(i);
    };
    const int64_t size = static_cast<int64_t>(links.size());
    // Looks at no more than eight entries downwards: a hint of 10 checks 10 to 3. If the list has
    // shrunk to 5 entries, the start drops to 4 and only 4 and 3 are checked. A hint of -1 skips
    // the loop.
    for (int64_t i = std::min<int64_t>(hint, size - 1), stop = hint - 8; i >= 0 && i > stop; --i)
        if (links[static_cast<size_t>(i)] == this) return found(static_cast<size_t>(i));
    // The fallback covers the whole list and stores what it finds as the new hint, so the next
    // call is short again.
    for (size_t i = links.size(); i-- > 0;)
        if (links[i] == this) return found(i);
    return -1;
}

void TFontObj::SetHoverForLink(const std::vector<TFontObj*>& linkFonts, bool flag) {
    // Done before the search, so a run that is not in the list still changes its own state.
    SetHover(flag);
    const auto it = std::find(linkFonts.begin(), linkFonts.end(), this);
    if (it == linkFonts.end()) return;
    const size_t index = static_cast<size_t>(it - linkFonts.begin());
    const int64_t serial = GetLink().SerialNumber;
    // With serial numbers 4, 7, 7, 7, 9 and this run at index 2, this loop reaches index 3 and the
    // next one index 1; both stop at the first different number.
    for (size_t i = index + 1; i < linkFonts.size() && linkFonts[i]->GetLink().SerialNumber == serial; ++i)
        linkFonts[i]->SetHover(flag);
    for (size_t i = index; i-- > 0 && linkFonts[i]->GetLink().SerialNumber == serial;)
        linkFonts[i]->SetHover(flag);
}

void TFontObj::SetLinkY(int32_t y) {
    if (!link_ || link_->Link.Url.empty()) return;
    if (link_->TabStop) {
        link_->LinkY = y;
        return;
    }
    const int index = IndexInLinkFonts();
    if (index < 0) return;
    const std::vector<TFontObj*>& links = *Section->Document->LinkFonts;
    const int64_t serial = link_->Link.SerialNumber;
    // The tab stop stands on an earlier run when this one has none, so the search only goes
    // backwards, and it ends where the serial number changes.
    for (int i = index; i-- > 0 && links[static_cast<size_t>(i)]->GetLink().SerialNumber == serial;) {
        TFontObj& earlier = *links[static_cast<size_t>(i)];
        if (earlier.GetTabStop()) {
            earlier.link_->LinkY = y;
            return;
        }
    }
}

void TFontObj::CreateTabStop(int32_t tabIndex) {
    if (GetTabStop()) return;
    TSectionList* document = Section ? Section->Document : nullptr;
    if (document && document->LinkFonts) {
        const std::vector<TFontObj*>& links = *document->LinkFonts;
        const int index = IndexInLinkFonts();
        const int64_t serial = GetLink().SerialNumber;
        // An index of -1 ends the loop before any entry is read, so a run outside the list gets a
        // tab stop of its own.
        for (int i = index; i-- > 0 && links[static_cast<size_t>(i)]->GetLink().SerialNumber == serial;)
            if (links[static_cast<size_t>(i)]->GetTabStop()) return; // one tab stop per link
    }
    auto stop = std::make_unique<ThtTabcontrol>(nullptr);
    stop->SetBounds(-4000, 0, 1, 1);
    stop->SetTabStop(true);
    // The handlers capture this, which holds because the run owns the window and frees it in its
    // destructor while its members are still whole.
    stop->OnEnter = [this](TObject* sender) { FocusEnter(sender); };
    stop->OnExit = [this](TObject* sender) { FocusExit(sender); };
    stop->OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) {
        TabStopKeyDown(sender, key, shift);
    };
    if (document && document->PaintPanel) stop->SetParent(document->PaintPanel);
    LinkData().TabStop = std::move(stop);
    if (tabIndex > 0 && document && document->TabOrderList)
        document->TabOrderList->AddFontRun(tabIndex, *this);
}

void TFontObj::DropTabStop() {
    if (!link_) return;
    link_->TabOrderSlot.Leave();
    link_->TabStop.reset();
    // Cleared here directly, so the flag does not depend on the window reporting its exit as it
    // goes.
    link_->Focused = false;
}

TSectionList* TFontObj::SetLinkFocus(bool focused) {
    // Taking the focus away never makes a record: a run without one already reads as not focused.
    if (link_ || focused) LinkData().Focused = focused;
    TSectionList* document = Section ? Section->Document : nullptr;
    if (!document || !document->LinkFonts) return document;
    const std::vector<TFontObj*>& links = *document->LinkFonts;
    const int index = IndexInLinkFonts();
    const int64_t serial = GetLink().SerialNumber;
    // Only later runs are visited, as the focus arrives through the tab stop on the link's first
    // run.
    if (index >= 0)
        for (size_t i = static_cast<size_t>(index) + 1;
             i < links.size() && links[i]->GetLink().SerialNumber == serial; ++i)
            if (links[i]->link_ || focused) links[i]->LinkData().Focused = focused;
    return document;
}

void TFontObj::FocusEnter(TObject*) {
    TSectionList* document = SetLinkFocus(true);
    if (document && document->OnControlEnter) document->OnControlEnter(this);
}

void TFontObj::FocusExit(TObject*) {
    TSectionList* document = SetLinkFocus(false);
    if (document && document->PaintPanel) document->PaintPanel->Invalidate();
}

void TFontObj::TabStopKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    TSectionList* document = Section ? Section->Document : nullptr;
    if (!document || !document->Viewer) return;
    if (key == VK_RETURN)
        document->Viewer->PostFollowLink(GetLink().Url, GetLink().Target);
    else
        document->Viewer->ViewerKeyDown(key, shift);
}

} // namespace orvane
