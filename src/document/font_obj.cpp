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

} // namespace

TFontObj::TFontObj(TSection* section, int32_t pos, std::unique_ptr<TMyFont> font)
    : Section(section), Font(font ? std::move(font) : std::make_unique<TMyFont>()), Pos(pos) {
    UpdateMetrics();
    PoolFont();
}

TFontObj::TFontObj(TSection* section, int32_t pos) : TFontObj(section, pos, std::make_unique<TMyFont>()) {}

TFontObj::TFontObj(TSection* section, const TFontObj& source)
    : Section(section), Font(source.Font), Pos(source.Pos), VAlign(source.VAlign) {
    Link.CopyFrom(source.Link);
    if (source.LinkFonts) {
        // A copy never shows the visited or hover state.
        ApplyFontInfo(source.LinkFonts->Ar[lfLink]);
        return;
    }
    UpdateMetrics();
}

TFontObj::~TFontObj() {
    // A run freed outside its document's clearing (a refused or abandoned
    // text run) takes itself out of the link list that points at it.
    if (InLinkFonts && Section) LeaveLinkFonts(*this, Section->Document);
}

void TFontObj::UpdateMetrics() {
    const TTextMetric tm = Font->Realized()->Metrics();
    // A shared font has them already: they come from its description.
    if (Font.use_count() == 1) {
        Font->tmHeight = tm.tmHeight;
        Font->tmDescent = tm.tmDescent;
        Font->tmExternalLeading = tm.tmExternalLeading;
        Font->tmAveCharWidth = tm.tmAveCharWidth;
        Font->tmMaxCharWidth = tm.tmMaxCharWidth;
        Font->tmCharset = tm.tmCharSet;
    }
    LineHeight = SafeAdd(tm.tmHeight, tm.tmExternalLeading);
    Height = tm.tmHeight;
    MaxCharWidth = tm.tmMaxCharWidth;
    Overhang = Font->Style().Contains(fsItalic) ? tm.tmHeight / 10 : 0;
    Descent = tm.tmDescent;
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
    const int32_t height =
        -Round(static_cast<long double>(ppi) * static_cast<long double>(info.SizePoints) / 72.0L);
    font.SetHeight(std::clamp(height, -kMaxFontHeight, kMaxFontHeight));
    font.SetStyle(info.Style);
    font.BackgroundColor = info.Background;
    font.SetColor(info.Color);
    font.SetCharset(info.Charset);
    UpdateMetrics();
    PoolFont();
}

void TFontObj::PoolFont() {
    if (Section && Section->Document) Font = Section->Document->FontPool.Share(std::move(Font));
}

TMyFont& TFontObj::OwnFont() {
    if (Font.use_count() > 1) {
        auto own = std::make_shared<TMyFont>();
        own->SetPixelsPerInch(Font->PixelsPerInch());
        own->Assign(*Font);
        Font = std::move(own);
    }
    return *Font;
}

void TFontObj::EnsureFontInfoArray() {
    if (!LinkFonts) LinkFonts = std::make_unique<TFontInfoArray>();
}

void TFontObj::ApplyLinkState() {
    if (!LinkFonts) return;
    const int state = Visited ? (Hover ? lfVisitedHover : lfVisited) : (Hover ? lfHover : lfLink);
    ApplyFontInfo(LinkFonts->Ar[static_cast<size_t>(state)]);
}

void TFontObj::SetVisited(bool flag) {
    if (Visited == flag) return;
    Visited = flag;
    ApplyLinkState();
}

void TFontObj::SetHover(bool flag) {
    if (Hover == flag) return;
    Hover = flag;
    ApplyLinkState();
}

int TFontObj::IndexInLinkFonts() const {
    if (!Section || !Section->Document || !Section->Document->LinkFonts) return -1;
    const std::vector<TFontObj*>& links = *Section->Document->LinkFonts;
    // Entries are only appended, and the few removed (empty runs, refused
    // runs) go from the end, so the index the run had is almost always
    // right or a little too high. Layout asks for every link run on every
    // line: a search through all links each time would make a page of links
    // quadratic.
    const int64_t size = static_cast<int64_t>(links.size());
    for (int64_t i = std::min<int64_t>(LinkIndexHint, size - 1), stop = LinkIndexHint - 8; i >= 0 && i > stop;
         --i)
        if (links[static_cast<size_t>(i)] == this) return LinkIndexHint = static_cast<int>(i);
    for (size_t i = links.size(); i-- > 0;)
        if (links[i] == this) return LinkIndexHint = static_cast<int>(i);
    return -1;
}

void TFontObj::SetHoverForLink(const std::vector<TFontObj*>& linkFonts, bool flag) {
    SetHover(flag);
    const auto it = std::find(linkFonts.begin(), linkFonts.end(), this);
    if (it == linkFonts.end()) return;
    const size_t index = static_cast<size_t>(it - linkFonts.begin());
    const int64_t serial = Link.SerialNumber;
    for (size_t i = index + 1; i < linkFonts.size() && linkFonts[i]->Link.SerialNumber == serial; ++i)
        linkFonts[i]->SetHover(flag);
    for (size_t i = index; i-- > 0 && linkFonts[i]->Link.SerialNumber == serial;)
        linkFonts[i]->SetHover(flag);
}

void TFontObj::SetLinkY(int32_t y) {
    if (Link.Url.empty()) return;
    if (TabStop) {
        LinkY = y;
        return;
    }
    const int index = IndexInLinkFonts();
    if (index < 0) return;
    const std::vector<TFontObj*>& links = *Section->Document->LinkFonts;
    for (int i = index; i-- > 0 && links[static_cast<size_t>(i)]->Link.SerialNumber == Link.SerialNumber;) {
        if (links[static_cast<size_t>(i)]->TabStop) {
            links[static_cast<size_t>(i)]->LinkY = y;
            return;
        }
    }
}

void TFontObj::CreateTabStop(int32_t tabIndex) {
    if (TabStop) return;
    TSectionList* document = Section ? Section->Document : nullptr;
    if (document && document->LinkFonts) {
        const std::vector<TFontObj*>& links = *document->LinkFonts;
        const int index = IndexInLinkFonts();
        for (int i = index; i-- > 0 && links[static_cast<size_t>(i)]->Link.SerialNumber == Link.SerialNumber;)
            if (links[static_cast<size_t>(i)]->TabStop) return; // one tab stop per link
    }
    auto stop = std::make_unique<ThtTabcontrol>(nullptr);
    stop->SetBounds(-4000, 0, 1, 1);
    stop->SetTabStop(true);
    stop->OnEnter = [this](TObject* sender) { FocusEnter(sender); };
    stop->OnExit = [this](TObject* sender) { FocusExit(sender); };
    stop->OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) {
        TabStopKeyDown(sender, key, shift);
    };
    if (document && document->PaintPanel) stop->SetParent(document->PaintPanel);
    TabStop = std::move(stop);
    if (tabIndex > 0 && document && document->TabOrderList)
        document->TabOrderList->AddFontRun(tabIndex, *this);
}

TSectionList* TFontObj::SetLinkFocus(bool focused) {
    Focused = focused;
    TSectionList* document = Section ? Section->Document : nullptr;
    if (!document || !document->LinkFonts) return document;
    const std::vector<TFontObj*>& links = *document->LinkFonts;
    const int index = IndexInLinkFonts();
    if (index >= 0)
        for (size_t i = static_cast<size_t>(index) + 1;
             i < links.size() && links[i]->Link.SerialNumber == Link.SerialNumber; ++i)
            links[i]->Focused = focused;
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
        document->Viewer->PostFollowLink(Link.Url, Link.Target);
    else
        document->Viewer->ViewerKeyDown(key, shift);
}

} // namespace orvane
