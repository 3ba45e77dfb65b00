// The viewer: construction, properties, loading, layout with scroll-bar
// fitting, processing and progress, and the services its document asks of
// it.
#include "viewer/doc_viewer.h"

#include <algorithm>

#include "core/engine_basics.h"
#include "core/property_stack.h"
#include "core/url_helpers.h"
#include "document/font_obj.h"
#include "document/form_control_obj.h"
#include "document/section_list.h"
#include "images/image_cache.h"
#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"
#include "platform/base/paths.h"
#include "platform/base/streams.h"
#include "platform/base/strings.h"
#include "platform/ui/screen.h"
#include "platform/ui/timer.h"
#include "reader/html_reader.h"
#include "viewer/print_settings.h"

namespace orvane {

namespace {

constexpr uint32_t HoverTimerInterval = 200;
constexpr double MinPrintScale = 0.25;
constexpr double MaxPrintScale = 4.0;
constexpr int32_t MaxImageCacheCount = 20;

// The screen cursor while loading, put back whatever happens.
class HourGlass {
public:
    // The old cursor is read before the new one is set. A nested instance saves the hourglass
    // itself, so only the outermost one brings the normal cursor back.
    HourGlass() : old_(Screen()->Cursor()) { Screen()->SetCursor(crHourGlass); }
    ~HourGlass() { Screen()->SetCursor(old_); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    TCursor old_;
};

// A flag set for the life of the scope and cleared after it.
class FlagOn {
public:
    // The destructor sets false and does not restore an earlier value. When scopes on the same
    // flag nest, as LayingOut does through LoadDocumentFile, FinishParse and LayoutDocument, the
    // end of the innermost one already clears it.
    explicit FlagOn(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagOn() { flag_ = false; }
    FlagOn(const FlagOn&) = delete;
    FlagOn& operator=(const FlagOn&) = delete;

private:
    bool& flag_;
};

// HTML text for a file name inside a double-quoted attribute value.
std::string EscapeAttribute(const std::string& text) {
    // One pass over the input, so the "&" of an inserted reference is not escaped again: a"b&c
    // becomes a&quot;b&amp;c.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// A file URL that names a rooted path without a drive ("file:///tmp/a.gif"):
// the Windows reading of file URLs drops its root along with the scheme.
bool IsRootedFileUrl(std::string_view url) {
    if (url.size() < 8 || !SameText(url.substr(0, 8), "file:///")) return false;
    const bool drive = url.size() >= 10 && IsAsciiLetter(url[8]) && (url[9] == ':' || url[9] == '|');
    return !drive;
}

// FileUrlToLocalPath, keeping the root of a rooted file URL.
std::string FileUrlToPath(std::string_view url) {
    std::string path = FileUrlToLocalPath(url);
    // The slash is added only when the path has no leading separator, so a path that kept its root
    // is not given a second one.
    if (IsRootedFileUrl(url) && !path.empty() && path[0] != '\\' && path[0] != '/') path.insert(0, 1, '/');
    return path;
}

} // namespace

// --- construction ---

TDocViewer::TDocViewer(TComponent* owner) : TWinControl(owner) {
    // Set before the resize handler is installed and the first SetBounds runs. HandleResize
    // returns while it is on, since the panels, bars and document it works with don't exist yet.
    Creating = true;
    SetControlStyle(ControlStyle() | csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks);
    SetMessageHandler(WM_SIZE, [this](TMessage& message) { HandleResize(message); });
    SetBounds(Left(), Top(), 150, 150);

    printMarginLeft_ = printMarginRight_ = printMarginTop_ = printMarginBottom_ = 2.0;
    printScale_ = 1.0;
    charSet_ = 1; // DEFAULT_CHARSET
    marginHeight_ = 5;
    marginWidth_ = 10;

    // Stored as read: the scale bypasses the property's range.
    const TPrintSettings settings = ReadPrintSettings(PrintSettingsFileName());
    printMarginTop_ = settings.MarginTop;
    printMarginBottom_ = settings.MarginBottom;
    printScale_ = settings.Scale;

    BorderPanel = new TPanel(this);
    BorderPanel->SetBevelOuter(bvNone);
    BorderPanel->SetBevelInner(bvNone);
    BorderPanel->SetBorderStyle(bsNone);
    BorderPanel->SetParent(this);
    BorderPanel->SetAlign(alClient);

    paintPanel_ = new TPaintPanel(this, this);
    paintPanel_->SetBevelOuter(bvNone);
    paintPanel_->SetBevelInner(bvNone);
    paintPanel_->SetParentFont(false);
    paintPanel_->SetParent(this);
    // The panel leaves one pixel free on each side for the border. ArrangeScrollBars sets the
    // final place and size once there is a layout.
    paintPanel_->SetBounds(1, 1, Width() - 2, Height() - 2);
    paintPanel_->OnPaintDocument = [this] { PaintDocument(); };
    paintPanel_->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        PanelMouseDown(sender, button, shift, x, y);
    };
    paintPanel_->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
        PanelMouseMove(sender, shift, x, y);
    };
    paintPanel_->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        PanelMouseUp(sender, button, shift, x, y);
    };

    VScrollBar = new T32ScrollBar(this, this);
    VScrollBar->SetKind(sbVertical);
    VScrollBar->SmallChange = VLineStep;
    VScrollBar->SetTabStop(false);
    VScrollBar->Hide();
    VScrollBar->SetParent(this);
    // The width of the real bar becomes the measure for both bars: it is the height of the
    // horizontal one below, and the layout code subtracts it wherever a bar takes room.
    VScrollBarWidth = VScrollBar->Width();

    HScrollBar = new TScrollBar(this);
    HScrollBar->SetKind(sbHorizontal);
    HScrollBar->SmallChange = HLineStep;
    HScrollBar->SetTabStop(false);
    HScrollBar->Hide();
    HScrollBar->SetHeight(VScrollBarWidth);
    HScrollBar->OnScroll = [this](TObject* sender, int scrollCode, int32_t& scrollPos) {
        HorzScrollChanged(sender, scrollCode, scrollPos);
    };
    HScrollBar->SetParent(this);
    scrollBars_ = ssBoth;

    // The document has to exist before the property setters below, because several of them write
    // straight through to it. The paint panel must be there too, as SetDefBackground invalidates
    // it.
    Document = std::make_unique<TSectionList>(this);
    Document->OnControlEnter = [this](TObject* obj) { BringIntoView(obj); };
    Document->OnBackgroundChange = [this](TSectionList* document) { DocumentBackgroundChanged(document); };
    Document->ShowImages = true;

    SetDefBackground(clBtnFace);
    SetDefFontColor(clBtnText);
    SetDefHotSpotColor(clBlue);
    SetDefOverLinkColor(clBlue);
    SetDefVisitedLinkColor(clPurple);
    visitedMaxCount_ = 50;
    SetDefFontSize(12);
    SetDefFontName("Times New Roman");
    SetDefPreFontName("Courier New");
    SetImageCacheCount(5);
    SethtOptions({htPrintTableBackground, htPrintMonochromeBlack});

    VisitedList.SetCaseSensitive(false);

    HoverTimer = new TTimer(this);
    HoverTimer->SetEnabled(false);
    HoverTimer->SetInterval(HoverTimerInterval);
    HoverTimer->OnTimer = [this](TObject*) { HoverTimerTick(); };

    SetMessageHandler(WM_FORM_SUBMIT, [this](TMessage&) { DeliverFormSubmit(); });
    SetMessageHandler(WM_AUTO_SCROLL, [this](TMessage&) { AutoScrollLoop(); });
    SetMessageHandler(WM_FOLLOW_LINK, [this](TMessage&) { DeferredFollowLink(); });

    reader_ = CreateHtmlDocumentReader();
    UpdateBorder();
    Creating = false;
}

TDocViewer::~TDocViewer() {
    BeginDestroy();
    // An owned cache must outlive the document's use of it. The document is emptied first, then
    // loses its pointer, and only then is the cache freed. A cache the viewer does not own is left
    // alone.
    if (OwnsImageCache && Document) {
        Document->ClearDocument();
        Document->ImageCache = nullptr;
        imageCache_.reset();
    }
    Document.reset();
    PositionHistory.ClearAndFree();
    // The panels, bars and the hover timer go while the viewer is whole.
    DestroyComponents();
}

// --- properties ---

bool TDocViewer::ViewImages() const { return Document->ShowImages; }

void TDocViewer::SetViewImages(bool value) {
    // Ignored during processing, since the change needs a layout of its own and one may be
    // running.
    if (Processing || value == Document->ShowImages) return;
    HourGlass hourGlass;
    TProcessingScope processing(*this);
    Document->ShowImages = value;
    if (Document->Count() > 0) {
        Document->EnsureBackgroundImage();
        // The anchor has to be taken before the layout, because showing or hiding images moves the
        // content that the old scroll position referred to.
        const TScrollAnchor anchor = GetScrollAnchor();
        LayoutDocument();
        RestoreScrollAnchor(anchor);
        paintPanel_->Invalidate();
    }
}

void TDocViewer::SetDefBackground(TColor value) {
    if (Processing) return;
    defBackground_ = value;
    Document->SetBackgroundColor(value);
    paintPanel_->Invalidate();
}

void TDocViewer::SetBorderStyle(THTMLBorderStyle value) {
    borderStyle_ = value;
    UpdateBorder();
}

void TDocViewer::SetImageCacheCount(int32_t value) {
    // Out-of-range values are pulled in, so 50 becomes 20 and -3 becomes 0. There may be no cache
    // yet; the count is kept, and PrepareLoad passes it on when it creates one.
    imageCacheCount_ = std::clamp(value, 0, MaxImageCacheCount);
    if (Document->ImageCache) Document->ImageCache->SetCacheLimit(imageCacheCount_);
}

void TDocViewer::SetNoSelect(bool value) {
    noSelect_ = value;
    // Switching selection back on changes only the flag. Switching it off also drops the present
    // selection, for which -1 at both ends stands.
    if (!value) return;
    Document->SelStart = -1;
    Document->SelEnd = -1;
    paintPanel_->Invalidate();
}

void TDocViewer::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars_) return;
    scrollBars_ = value;
    // During processing or construction the value is only stored, and the next LayoutDocument
    // reads it.
    if (!Processing && !Creating) {
        TProcessingScope processing(*this);
        LayoutDocument();
    }
    paintPanel_->Invalidate();
}

void TDocViewer::SetServerRoot(const std::string& value) {
    serverRoot_ = Trim(value);
    // At most one trailing separator goes, so that a path can be joined to the root: "/srv/web/"
    // becomes "/srv/web", and "/" alone becomes empty.
    if (!serverRoot_.empty() && (serverRoot_.back() == '\\' || serverRoot_.back() == '/'))
        serverRoot_.pop_back();
}

void TDocViewer::SetPrintScale(double value) {
    // Values outside the range move to its nearer end: 0.1 becomes 0.25 and 9 becomes 4.
    printScale_ = std::clamp(value, MinPrintScale, MaxPrintScale);
    // A NaN passes clamp untouched; it can make no page.
    if (printScale_ != printScale_) printScale_ = 1.0;
}

void TDocViewer::SethtOptions(TDocViewerOptions value) {
    // Nothing is laid out here. htShowVScroll counts from the next LayoutDocument on, and
    // htNoLinkUnderline reaches the document through ApplyDefaults.
    htOptions_ = value;
    Document->SetLinksActive(value.Contains(htOverLinksActive));
    Document->PrintBackgrounds = value.Contains(htPrintTableBackground) || value.Contains(htPrintBackground);
    Document->SetPrintMonochromeBlack(value.Contains(htPrintMonochromeBlack));
    Document->ShowDummyCaret = value.Contains(htShowDummyCaret);
}

void TDocViewer::SetOnBitmapRequest(TGetBitmapEvent handler) {
    onBitmapRequest_ = std::move(handler);
    // The copy comes from the member, because the parameter has been moved from. The setters below
    // that forward a handler follow the same order.
    Document->OnBitmapRequest = onBitmapRequest_;
}
void TDocViewer::SetOnImageRequest(TGetImageEvent handler) {
    onImageRequest_ = std::move(handler);
    Document->OnImageRequest = onImageRequest_;
}
void TDocViewer::SetOnScript(TScriptEvent handler) {
    onScript_ = std::move(handler);
    Document->OnScript = onScript_;
}
void TDocViewer::SetOnFileBrowse(TFileBrowseEvent handler) {
    onFileBrowse_ = std::move(handler);
    Document->OnFileBrowse = onFileBrowse_;
}
void TDocViewer::SetOnObjectClick(TObjectClickEvent handler) {
    onObjectClick_ = std::move(handler);
    Document->OnObjectClick = onObjectClick_;
}
void TDocViewer::SetOnObjectFocus(ThtObjectEvent handler) {
    onObjectFocus_ = std::move(handler);
    Document->OnObjectFocus = onObjectFocus_;
}
void TDocViewer::SetOnObjectBlur(ThtObjectEvent handler) {
    onObjectBlur_ = std::move(handler);
    Document->OnObjectBlur = onObjectBlur_;
}
void TDocViewer::SetOnObjectChange(ThtObjectEvent handler) {
    onObjectChange_ = std::move(handler);
    Document->OnObjectChange = onObjectChange_;
}
void TDocViewer::SetOnPanelCreate(TPanelCreateEvent handler) {
    onPanelCreate_ = std::move(handler);
    Document->OnPanelCreate = onPanelCreate_;
}
void TDocViewer::SetOnPanelDestroy(TPanelDestroyEvent handler) {
    onPanelDestroy_ = std::move(handler);
    Document->OnPanelDestroy = onPanelDestroy_;
}
void TDocViewer::SetOnPanelPrint(TPanelPrintEvent handler) {
    onPanelPrint_ = std::move(handler);
    Document->OnPanelPrint = onPanelPrint_;
}
void TDocViewer::SetOnFormSubmit(TFormSubmitEvent handler) {
    onFormSubmit_ = std::move(handler);
    // The document gets a lambda that queues the submission, not the host's handler itself.
    // Without a handler its event is emptied as well, so the document can see that nobody takes
    // submissions. The results move along, so they have one owner at a time.
    if (onFormSubmit_)
        Document->OnSubmitForm = [this](TObject* sender, const std::string& action, const std::string& target,
                                        const std::string& encType, const std::string& method,
                                        std::unique_ptr<TStringList> results) {
            QueueFormSubmit(sender, action, target, encType, method, std::move(results));
        };
    else
        Document->OnSubmitForm = nullptr;
}

// --- loading ---

void TDocViewer::OpenHTMLFile(const std::string& fileName) { OpenFile(fileName, HTMLType); }

void TDocViewer::OpenImageFile(const std::string& fileName) { OpenFile(fileName, ImgType); }

void TDocViewer::OpenFile(const std::string& fileName, uint8_t kind) {
    if (Processing || fileName.empty()) return;
    // All of this is read before the load, which overwrites the file name, title and type and
    // empties the document with its form controls.
    const std::string oldFile = CurrentFile;
    const std::string oldTitle = DocumentTitle;
    const TScrollAnchor oldAnchor = GetScrollAnchor();
    const uint8_t oldType = DocType;
    // Freed with the scope when the load fails.
    std::unique_ptr<TFreeList<TStringList>> formData = CollectFormState();
    LoadDocumentFile(fileName, kind);
    // History grows only when the file or its type changed. With /d/a.html shown, opening
    // /d/a.html#part moves the view but adds no entry here. A load that throws never gets this
    // far.
    if (CurrentFile != oldFile || DocType != oldType)
        PushHistory(oldFile, oldTitle, oldType, std::move(formData), oldAnchor);
}

void TDocViewer::LoadDocumentFile(const std::string& fileName, uint8_t kind) {
    // The reader calls host events, and such a handler may ask for another load. It is ignored,
    // because the reader is still working on DocumentSource and Document.
    if (readingSource_) return;
    // The first "#" ends the file name: "a.html#top" gives the name "a.html" and the anchor "top".
    // Without one, substr takes the whole text and the anchor is empty.
    const size_t hash = fileName.find('#');
    const std::string name = fileName.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : fileName.substr(hash + 1);
    // Cleared first because HandleMeta sets it during the reading; a delay left from the document
    // before would otherwise start a refresh at the end.
    RefreshDelay = 0;
    {
        HourGlass hourGlass;
        // Its destructor covers each way out of the block, exceptions included: progress ends
        // first, then processing goes off. It stands after the hourglass, so the cursor is put
        // back last.
        struct Finish {
            TDocViewer& viewer;
            ~Finish() {
                viewer.ProgressEnd();
                viewer.SetProcessing(false);
            }
        } finish{*this};
        SetProcessing(true);
        // Checked before PrepareLoad, so a missing file raises while the document on display and
        // CurrentFile are still untouched.
        if (!FileExists(name)) throw EInOutError("Can't locate file: " + name);

        Document->ProgressStart = 75;
        ProgressStart();
        // No paint of the document from here until it is laid out, and the
        // flag cleared again whatever fails.
        FlagOn layingOut(LayingOut);
        PrepareLoad();
        CaretPos = 0;
        SelectionAnchor = -1;

        const std::string previousFile = CurrentFile;
        // A failure while reading is kept and not passed on at once. What was read up to then is
        // still laid out and shown, and the exception is raised again at the end of the block.
        std::exception_ptr readFailure;
        try {
            CurrentFile = ExpandFileName(name);
            DocType = kind;
            // Only FinishParse sets this, when it gives the source up. A length from the document
            // before would make LayoutDocument take a short text for a long one.
            releasedSourceLength_ = 0;
            if (kind == ImgType)
                DocumentSource.clear();
            else
                DocumentSource = ReadFileToString(name);
            if (OnParseBegin) OnParseBegin(this, DocumentSource);
            // A reading that ends early leaves no title of the document
            // before.
            ReaderTitle.clear();
            ReaderBase.clear();
            ReaderBaseTarget.clear();
            if (!reader_) throw EInvalidOperation("No HTML reader");
            // Lives until the try block ends, so it is off again when FinishParse calls
            // OnParseEnd.
            FlagOn reading(readingSource_);
            switch (kind) {
            case HTMLType:
                if (OnSoundRequest) OnSoundRequest(this, "", 0, true);
                reader_->ReadHtml(DocumentSource, *Document, *this, true);
                break;
            case TextType: reader_->ReadText(DocumentSource, *Document); break;
            default:
                // The name goes into an attribute value: its quotes, "&" and
                // "<" must not end or change it.
                reader_->ReadHtml("<img src=\"" + EscapeAttribute(name) + "\">", *Document, *this, false);
                break;
            }
        } catch (...) {
            readFailure = std::current_exception();
        }

        // Must come before any scrolling: the layout in it sets DocHeight, which ScrollToY uses as
        // its limit, and the anchor jump needs places laid out.
        FinishParse();
        FlagVisitedLinks();
        // A document left for its print has no places to scroll to yet; the
        // print starts at its top.
        if (!awaitingPrintInPlace_ && (anchor.empty() || !JumpToAnchor(anchor))) {
            if (CurrentFile != previousFile) {
                ScrollToY(0);
                HScrollBar->SetPosition(0);
            } else {
                // The same file keeps its place, held to what the file is
                // now: a file that became shorter would otherwise be shown
                // from below its end, with the bar and the view apart.
                ScrollToY(GetVScrollPos());
            }
        }
        // Cleared by hand before the repaint is requested, without waiting for the end of the
        // block.
        LayingOut = false;
        paintPanel_->Invalidate();
        // Leaving by exception also skips the refresh below and the history entry in OpenFile.
        if (readFailure) std::rethrow_exception(readFailure);
    }
    // Stands outside the block so that processing is already off. A handler that opens the next
    // page from here would otherwise be turned away by OpenFile.
    if (RefreshDelay > 0 && OnMetaRefresh) OnMetaRefresh(this, RefreshDelay, RefreshURL);
}

void TDocViewer::PrepareLoad() {
    // A cache the document already has is used as it is. Only one created here is marked as owned,
    // and the destructor and ClearDocument rely on that mark before they free or empty it.
    if (!Document->ImageCache) {
        imageCache_ = std::make_unique<TStringBitmapList>();
        imageCache_->SetCacheLimit(imageCacheCount_);
        Document->ImageCache = imageCache_.get();
        OwnsImageCache = true;
    }
    Document->ClearDocument();
    awaitingPrintInPlace_ = false;
    // Runs are numbered anew for each document, so that layout progress
    // runs from 75 to 100 for every load, not only the first.
    Document->SectionCount = 0;
    AgeImageCache();
    ApplyDefaults();
}

void TDocViewer::AgeImageCache() {
    if (Document->ImageCache) Document->ImageCache->AgeAndPurge();
}

void TDocViewer::ApplyDefaults() {
    // The underline argument is the reverse of its option: htNoLinkUnderline set passes false.
    Document->SetDefaults(defFontName_, defPreFontName_, defFontSize_, defFontColor_, defHotSpotColor_,
                          defVisitedLinkColor_, defOverLinkColor_, defBackground_,
                          htOptions_.Contains(htOverLinksActive), !htOptions_.Contains(htNoLinkUnderline),
                          charSet_, marginHeight_, marginWidth_);
}

void TDocViewer::FinishParse() {
    // The reader's values are taken over before OnParseEnd, so the handler finds the new title and
    // base. After a reading that failed early they may be empty.
    DocumentTitle = ReaderTitle;
    Base = ReaderBase;
    BaseTarget = ReaderBaseTarget;
    if (OnParseEnd) OnParseEnd(this);
    FlagOn layingOut(LayingOut);
    Document->EnsureBackgroundImage();
    // A document that can be printed in place is not laid out here; the flag records that until
    // LayoutDocument or a clear resets it. Its source is given up, but the length is kept for the
    // long-source test in LayoutDocument.
    if (PrintableInPlace()) {
        awaitingPrintInPlace_ = true;
        releasedSourceLength_ = DocumentSource.size();
        // The swap with a temporary frees the memory, where clear() could keep the capacity.
        std::string().swap(DocumentSource);
    } else {
        LayoutDocument();
    }
}

void TDocViewer::ClearDocument() {
    if (Processing) return;
    // Stopped before the document is emptied, so that no tick works on objects that are gone.
    HoverTimer->SetEnabled(false);
    Document->ClearDocument();
    awaitingPrintInPlace_ = false;
    // Only an owned cache is emptied; another one may hold images that others use.
    if (OwnsImageCache && imageCache_) imageCache_->ClearEntries();
    ApplyDefaults();
    Base.clear();
    BaseTarget.clear();
    DocumentTitle.clear();
    VScrollBar->SetMax32(0);
    VScrollBar->Hide();
    VScrollBar->SetHeight(paintPanel_->Height());
    HScrollBar->Hide();
    CaretPos = 0;
    SelectionAnchor = -1;
    if (OnSoundRequest) OnSoundRequest(this, "", 0, true);
    Invalidate();
}

void TDocViewer::HandleMeta(TObject*, const std::string& httpEq, const std::string& name,
                            const std::string& content) {
    if (OnMeta) OnMeta(this, httpEq, name, content);
    if (!OnMetaRefresh || !SameText(httpEq, "refresh")) return;
    // For "5; URL=next.html" the text before the semicolon gives a delay of 5, and the text after
    // "url=" gives "next.html". Without a semicolon the whole content is read as the number, and
    // the address stays empty.
    const size_t semicolon = content.find(';');
    int32_t delay = -1;
    if (!TryStrToInt(std::string_view(content).substr(0, semicolon), delay)) delay = -1;
    if (delay < 0) return;
    // A delay of 0 asks for an immediate refresh, but LoadDocumentFile takes 0 to mean none, so it
    // becomes 1.
    if (delay == 0) delay = 1;
    // Only the search uses the lower-case copy; the address is cut from the original, because its
    // case can matter.
    const size_t url = LowerCase(content).find("url=");
    RefreshURL = url == std::string::npos ? std::string() : content.substr(url + 4);
    RefreshDelay = delay;
}

// --- layout ---

void TDocViewer::LayoutAtWidth(int32_t w) {
    // LayoutItems reports through DocWidth, so a width from an earlier layout must not remain in
    // it. Sizes below zero, from a window smaller than its frame or bar, are raised to 0.
    DocWidth = 0;
    int32_t charIndex = 0;
    DocHeight = Document->LayoutItems(paintPanel_->Canvas(), 0, std::max(0, w),
                                      std::max(0, ClientHeight() - FrameWidth()), 0, DocWidth, charIndex);
}

bool TDocViewer::NeedVScrollBar() const {
    const int32_t b = FrameWidth();
    const int32_t h = Height() - b;
    if (DocHeight > h) return true;
    // A horizontal bar takes height too. With h 298 and a bar width of 17, a DocHeight of 290 fits
    // by itself. If the document is also wider than the space beside a vertical bar, only 281 are
    // counted on, and a vertical bar is needed.
    return (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) && DocHeight >= h - VScrollBarWidth &&
           DocWidth > Width() - VScrollBarWidth - b;
}

void TDocViewer::LayoutDocument() {
    FlagOn layingOut(LayingOut);
    awaitingPrintInPlace_ = false;
    const int32_t w = Width() - FrameWidth();
    if (scrollBars_ == ssNone || scrollBars_ == ssHorizontal) {
        LayoutAtWidth(w);
    } else if (htOptions_.Contains(htShowVScroll) ||
               std::max(DocumentSource.size(), releasedSourceLength_) >= LongSourceLength) {
        // A long source is taken to need the bar without trying.
        LayoutAtWidth(w - VScrollBarWidth);
    } else {
        // Up to three layouts: the full width first, then the width beside a bar if one is needed.
        // If the narrower result needs none, the full width is laid out again, so the items don't
        // stay wrapped for a bar that isn't wanted.
        LayoutAtWidth(w);
        if (NeedVScrollBar()) {
            LayoutAtWidth(w - VScrollBarWidth);
            if (!NeedVScrollBar()) LayoutAtWidth(w);
        }
    }
    ArrangeScrollBars();
    if (Cursor() == crIBeam) SetCursor(ThickIBeamCursor);
}

void TDocViewer::ArrangeScrollBars() {
    // One side of the border only, hence the 2 * b wherever both sides count.
    const int32_t b = borderStyle_ == htNone ? 0 : 1;
    const int32_t bw = VScrollBarWidth;
    const int32_t ht = Height(), wd = Width();
    DocWidth = std::min(DocWidth, MaxDocWidth);
    const int32_t dh = DocHeight, dw = DocWidth;
    const bool showV = htOptions_.Contains(htShowVScroll);
    const bool vertical = scrollBars_ == ssVertical || scrollBars_ == ssBoth;

    if (borderStyle_ == htNone) {
        // Only the position changes here; the size waits until the bars are decided below.
        paintPanel_->SetBounds(0, 0, paintPanel_->Width(), paintPanel_->Height());
        BorderPanel->Hide();
    } else {
        paintPanel_->SetBounds(1, 1, paintPanel_->Width(), paintPanel_->Height());
        // Hidden and shown again, so that its frame is drawn anew.
        BorderPanel->Hide();
        BorderPanel->Show();
    }

    bool vBar = false, vEnabled = false, hBar = false;
    if ((!showV && ht - 2 * b >= dh && wd - 2 * b >= dw) || scrollBars_ == ssNone) {
        // No bars.
    } else if (vertical) {
        // Each bar can force the other. Take a window of 400 by 300, b 1 and bw 17. A document 390
        // wide and 310 high needs the vertical bar, which leaves 381, so the horizontal one comes
        // too. One 410 wide and 290 high needs the horizontal bar, which leaves a height of 281,
        // so the vertical one comes too.
        vEnabled =
            dh >= ht - 2 * b || (scrollBars_ == ssBoth && dh >= ht - 2 * b - bw && dw > wd - bw - 2 * b);
        hBar = scrollBars_ == ssBoth && (dw > wd - 2 * b || ((vEnabled || showV) && dw > wd - bw - 2 * b));
        vBar = vEnabled || showV;
    } else {
        hBar = dw > wd - 2 * b;
    }

    // The panel gives up room only for bars that show. With both bars in that window vw is 383 and
    // vh 281, and the panel becomes 381 wide.
    const int32_t vw = vBar || (showV && vertical) ? wd - bw : wd;
    const int32_t vh = hBar ? ht - 2 * b - bw : ht - 2 * b;
    paintPanel_->SetBounds(paintPanel_->Left(), paintPanel_->Top(), vw - 2 * b, vh);

    HScrollBar->SetVisible(hBar);
    // A page step keeps 20 pixels of the old view in sight, and is at least 1 in a very narrow
    // window.
    HScrollBar->LargeChange = std::max(1, vw - 20);
    HScrollBar->SetBounds(b, ht - bw - b, vw - b, bw);

    VScrollBar->SetBounds(wd - bw - b, b, bw, vh);
    // At least one pixel: a view no taller than a line would page by 0 or
    // backwards.
    VScrollBar->LargeChange = std::max(1, paintPanel_->Height() - VLineStep);
    // With htShowVScroll the bar stays in place and is only disabled when the document fits, so
    // its width is reserved all the time.
    if (showV) {
        VScrollBar->SetVisible(vertical);
        VScrollBar->SetEnabled(vEnabled);
    } else {
        VScrollBar->SetVisible(vBar);
    }

    // The maximum is the document's full width, but never less than the panel's. HorzScrollChanged
    // and HandleResize take the panel's width off to get the furthest position, which is then 0
    // for a document that fits.
    HScrollBar->SetMax(std::max(0, std::max(dw, vw - 2 * b)));
    SCROLLINFO page;
    page.fMask = SIF_PAGE;
    page.nPage = static_cast<UINT>(std::max(0, vw));
    HScrollBar->SetScrollInfo(page, true);

    VScrollBar->SetScrollParams(VScrollBar->Position32(), SafeAdd(paintPanel_->Height(), 1), 0, dh);
}

void TDocViewer::Relayout() {
    if (Processing) return;
    TProcessingScope processing(*this);
    struct End {
        TDocViewer& viewer;
        ~End() { viewer.ProgressEnd(); }
    } end{*this};
    // Taken before the layout at the new width, which changes where the lines stand.
    const TScrollAnchor anchor = GetScrollAnchor();
    // There is no reading here, so the layout's progress covers the whole range, where a load
    // starts it at 75.
    Document->ProgressStart = 0;
    ProgressStart();
    LayoutDocument();
    RestoreScrollAnchor(anchor);
}

void TDocViewer::HandleResize(TMessage& message) {
    DefaultHandler(message);
    if (Creating || Destroying() || !paintPanel_) return;
    // While a load or layout is under way only the bars and panel are fitted. A second layout from
    // inside the first would disturb it.
    if (Processing)
        ArrangeScrollBars();
    else
        Relayout();
    if (paintPanel_->Height() > DocHeight)
        RestoreScrollAnchor(0);
    else
        ScrollToY(VScrollBar->Position32());
    HScrollBar->SetPosition(
        std::min(HScrollBar->Position(), SafeSub(HScrollBar->Max(), paintPanel_->Width())));
}

void TDocViewer::HorzScrollChanged(TObject*, int, int32_t& scrollPos) {
    // The position is changed through the reference, so the bar takes the held value: with a
    // maximum of 800 and a panel 381 wide it stops at 419.
    scrollPos = std::min(scrollPos, SafeSub(HScrollBar->Max(), paintPanel_->Width()));
    paintPanel_->Invalidate();
}

// --- scrolling ---

void TDocViewer::ScrollToY(int32_t y) {
    // The lower limit has to come last. A document of 200 in a panel of 300 gives -100 here, and
    // the next line makes that 0.
    y = std::min(y, SafeSub(DocHeight, paintPanel_->Height()));
    y = std::max(y, 0);
    // The bar and the document's scroll top are set together; scrolling that changes only one of
    // them would show a place the bar doesn't point to.
    VScrollBar->SetPosition32(y);
    Document->SetScrollTop(y);
    paintPanel_->Invalidate();
}

void TDocViewer::ScrollTo(int32_t y) {
    y = std::max(y, 0);
    y = std::min(y, SafeSub(DocHeight, paintPanel_->Height()));
    // Nothing is set or repainted when the view is already there. For a document shorter than the
    // panel y can be negative here, and ScrollToY raises it to 0.
    if (y != GetVScrollPos()) ScrollToY(y);
}

int32_t TDocViewer::GetVScrollPos() const { return VScrollBar->Position32(); }

int32_t TDocViewer::GetHScrollPos() const { return HScrollBar->Position(); }

// --- processing and progress ---

void TDocViewer::SetProcessing(bool on) {
    // Handlers hear about changes only, so switching off twice, as a guard may do, sends one
    // event. The flag is set first, so a handler sees the new state.
    if (on == Processing) return;
    Processing = on;
    if (OnProcessing) OnProcessing(this, on);
}

void TDocViewer::ProgressStart() {
    if (OnProgress) OnProgress(this, psStarting, 0);
}

void TDocViewer::NotifyProgress(int32_t percent) {
    if (OnProgress) OnProgress(this, psRunning, percent);
}

void TDocViewer::ProgressEnd() {
    if (OnProgress) OnProgress(this, psEnding, 100);
}

// --- services for the document ---

void TDocViewer::BringIntoView(TObject* obj) {
    const int32_t cur = GetVScrollPos();
    const int32_t ch = ClientHeight();
    if (auto* control = dynamic_cast<TFormControlObj*>(obj)) {
        const int32_t y = control->YValue;
        // A control within 20 pixels of the lower edge counts as out of view and is brought to the
        // middle: with cur 100 and ch 400, a y of 490 is past 480 and scrolls to 290.
        if (y < cur || y > SafeSub(SafeAdd(cur, ch), 20)) {
            ScrollTo(SafeSub(y, ch / 2));
            Invalidate();
        }
    } else if (auto* link = dynamic_cast<TFontObj*>(obj)) {
        // A click that focuses the link's window must not move the view.
        if (FocusingLink) return;
        const int32_t y = link->LinkY;
        // A link above the view goes to its top edge, while one too low goes to the middle.
        // SafeAdd and SafeSub keep positions near the 32-bit limits from wrapping.
        if (y < cur) {
            ScrollToY(y);
            Invalidate();
        } else if (y > SafeSub(SafeAdd(cur, ch), 30)) {
            ScrollTo(SafeSub(y, ch / 2));
            Invalidate();
        }
    }
}

void TDocViewer::DocumentBackgroundChanged(TSectionList* document) {
    if (document && paintPanel_) paintPanel_->SetColor(document->BackgroundColor | PaletteRelative);
}

bool TDocViewer::ViewerAndParentsVisible() const {
    // The walk starts at the viewer itself. One hidden parent is enough for false, even if the
    // viewer's own flag says visible.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible()) return false;
    return true;
}

std::string TDocViewer::ExpandLinkFileName(const std::string& name) { return ExpandAgainst(name, Base); }

std::string TDocViewer::ExpandLinkFileNameWithBase(const std::string& name, const std::string& base) {
    return ExpandAgainst(name, base);
}

std::string TDocViewer::ExpandAgainst(const std::string& name, const std::string& base) {
    const size_t scheme = name.find("://");
    if (scheme != std::string::npos && scheme > 0 && !Contains(LowerCase(name), "file://")) return name;
    // Names from a document are local paths: "\" separates and a drive
    // letter is dropped as the base layer reads them, so a UNC name
    // ("\\server\share\...") is a rooted local path, never a network share.
    // A file URL names a rooted path on this system ("file:///tmp/a.gif"
    // is /tmp/a.gif), which the server root does not apply to.
    const std::string trimmed = Trim(name);
    const std::string path = NormalizeFileName(
        IsRootedFileUrl(trimmed) ? FileUrlToPath(trimmed) : LocalPathWithDrive(trimmed, serverRoot_));
    // A rooted path needs no base, so it is settled before the base is looked at.
    if (!path.empty() && path[0] == '/') return ExpandFileName(path);
    // This base is a marker, not a folder: the name is returned without being made absolute.
    if (SameText(base, "DosPath")) return path;
    if (!base.empty()) return ExpandFileName(ExtractFilePath(FileUrlToPath(base)) + path);
    return ExpandFileName(ExtractFilePath(CurrentFile) + path);
}

bool TDocViewer::RequestLinkedSheet(const std::string& href, std::string& content) {
    // False tells the caller that the request was not answered here. True means it was, even when
    // content comes back empty.
    if (!OnhtStreamRequest) return false;
    // Starts as the plain href, so the stream handler gets a usable name when there is no
    // expander.
    std::string name = href;
    if (UrlExpander) UrlExpander(this, href, name);
    TStream* stream = nullptr;
    OnhtStreamRequest(this, name, stream);
    if (!stream) {
        // With the expander the name is a URL: there is no file to fall
        // back to.
        content.clear();
        return static_cast<bool>(UrlExpander);
    }
    content.clear();
    const int64_t size = stream->Size();
    // The host's stream stays the host's; a sheet beyond the reader's cap is
    // not read.
    if (size <= 0 || size > MaxLinkedSheetBytes) return true;
    content.resize(static_cast<size_t>(size));
    // The host may hand over a stream it has just written, whose position is at the end.
    stream->SetPosition(0);
    const int64_t got = stream->Read(content.data(), size);
    // Cuts off what a short read left unfilled: 600 bytes read of 1000 leave 600. A negative
    // result counts as 0.
    content.resize(static_cast<size_t>(std::max<int64_t>(0, got)));
    return true;
}

} // namespace orvane
