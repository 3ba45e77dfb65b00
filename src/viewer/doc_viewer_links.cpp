// What a load records of links and pages: jumping to an anchor, the list of
// visited URLs with the visited state of the document's link runs, and the
// history of pages left.
#include <unordered_set>

#include "core/id_name_list.h"
#include "document/font_obj.h"
#include "document/section_list.h"
#include "platform/base/strings.h"
#include "viewer/doc_viewer.h"

namespace orvane {

namespace {

// Visited URLs compare without regard to (ASCII) case.
std::string VisitedKey(const std::string& url) { return LowerCase(url); }

// A link run's URL as visited URLs are kept: "#name" within the current
// file, anything else expanded like every name of the document.
std::string AbsoluteLinkURL(TDocViewer& viewer, const TFontObj& run) {
    const std::string url = run.GetLinkURL();
    if (!url.empty() && url[0] == '#') return viewer.CurrentFile + url;
    return viewer.ExpandLinkFileName(url);
}

} // namespace

bool TDocViewer::JumpToAnchor(const std::string& anchor) {
    if (anchor.empty() || !Document->IDMap) return false;
    const std::string name = anchor[0] == '#' ? anchor.substr(1) : anchor;
    TIDObject* object = Document->IDMap->Lookup(UpperCase(name));
    if (!object) return false;
    ScrollToY(object->AnchorY());
    HScrollBar->SetPosition(0);
    RememberVisited(CurrentFile + "#" + name);
    return true;
}

void TDocViewer::RememberVisited(const std::string& url) {
    if (visitedMaxCount_ <= 0) return;
    const int index = VisitedList.IndexOf(url);
    if (index == 0) return;
    if (index < 0) {
        if (Document->LinkFonts) {
            const std::string key = VisitedKey(url);
            for (TFontObj* run : *Document->LinkFonts)
                if (run && !run->GetLinkURL().empty() && VisitedKey(AbsoluteLinkURL(*this, *run)) == key)
                    run->SetVisited(true);
        }
    } else {
        VisitedList.Delete(index);
    }
    VisitedList.Insert(0, url);
    while (VisitedList.Count() > visitedMaxCount_) VisitedList.Delete(VisitedList.Count() - 1);
}

void TDocViewer::FlagVisitedLinks() {
    if (visitedMaxCount_ <= 0 || !Document->LinkFonts || VisitedList.Count() == 0) return;
    // Each run's URL is made absolute once: the work grows with the runs,
    // not with runs times visited URLs.
    std::unordered_set<std::string> visited;
    for (int i = 0; i < VisitedList.Count(); ++i) visited.insert(VisitedKey(VisitedList[i]));
    for (TFontObj* run : *Document->LinkFonts)
        if (run && !run->GetLinkURL().empty() && visited.count(VisitedKey(AbsoluteLinkURL(*this, *run))))
            run->SetVisited(true);
}

void TDocViewer::SetVisitedMaxCount(int32_t value) {
    if (value < 0) value = 0;
    if (value == visitedMaxCount_) return;
    visitedMaxCount_ = value;
    if (value > 0) {
        while (VisitedList.Count() > value) VisitedList.Delete(VisitedList.Count() - 1);
        return;
    }
    VisitedList.Clear();
    if (Document->LinkFonts)
        for (TFontObj* run : *Document->LinkFonts)
            if (run) run->SetVisited(false);
    Invalidate();
}

std::unique_ptr<TFreeList<TStringList>> TDocViewer::CollectFormState() { return Document->CollectFormData(); }

void TDocViewer::PushHistory(const std::string& oldName, const std::string& oldTitle, uint8_t oldDocType,
                             std::unique_ptr<TFreeList<TStringList>> formData, TScrollAnchor oldAnchor) {
    if (historyMaxCount_ < 1 || CurrentFile.empty()) return;
    if (oldName == CurrentFile && oldDocType == DocType && oldAnchor == GetScrollAnchor()) return;

    if (History.Count() > 0 && !oldName.empty() && HistoryIndex < History.Count()) {
        // The entry of the page being left.
        History.SetStrings(HistoryIndex, oldName);
        TitleHistory.SetStrings(HistoryIndex, oldTitle);
        PositionObj* position = PositionHistory[HistoryIndex];
        position->ScrollAnchor = oldAnchor;
        position->DocType = oldDocType;
        if (oldName != CurrentFile) position->SavedFormState = std::move(formData);
        for (int i = 0; i < HistoryIndex; ++i) {
            History.Delete(0);
            TitleHistory.Delete(0);
            PositionHistory.Delete(0);
        }
    }
    HistoryIndex = 0;
    History.Insert(0, CurrentFile);
    PositionHistory.Insert(0, std::make_unique<PositionObj>(GetScrollAnchor(), DocType));
    TitleHistory.Insert(0, DocumentTitle);
    if (History.Count() > historyMaxCount_) {
        History.Delete(historyMaxCount_);
        TitleHistory.Delete(historyMaxCount_);
        PositionHistory.Delete(historyMaxCount_);
    }
    if (OnHistoryChange) OnHistoryChange(this);
}

void TDocViewer::ClearHistory() {
    const bool hadEntries = History.Count() > 0;
    History.Clear();
    TitleHistory.Clear();
    PositionHistory.ClearAndFree();
    HistoryIndex = 0;
    if (hadEntries && OnHistoryChange) OnHistoryChange(this);
}

void TDocViewer::SetHistoryMaxCount(int32_t value) {
    if (value < 0 || value == historyMaxCount_) return;
    if (value < historyMaxCount_) ClearHistory();
    historyMaxCount_ = value;
}

} // namespace orvane
