// TDocViewer: the viewer control. It owns one document (TSectionList) and
// drives everything around it: loading a file through the HTML reader,
// laying the document out for its width while choosing its scroll bars,
// double-buffered painting on its paint panel, scrolling, the frame, and the
// services the document asks of its owner (TViewerAccess). Printing and the
// preview build (TPrintableViewer) and all interaction (mouse, keys, links,
// selection, history navigation, form submission) belong to the same class.
//
// The class is declared whole; its operations live in several files:
//   doc_viewer.cpp          construction, properties, loading, layout,
//                           scroll bars, processing and progress, the
//                           owner services and the expansion of link names
//   doc_viewer_paint.cpp    painting, scroll anchors, frame, palette
//   doc_viewer_links.cpp    anchors, the visited list and the history
//                           that a load records
//   doc_viewer_print.cpp    printing and the preview build (the two page
//                           loops, run under a TProcessingScope so that a
//                           message pumped between pages cannot reload or
//                           clear the document whose images the print copy
//                           shares), the page background, the header and
//                           footer viewers; print_page_geometry.cpp
//   doc_viewer_mouse.cpp    the mouse on the paint panel: hover, selection,
//                           pan mode, clicks on links and image inputs,
//                           right clicks, double clicks, the hover timer
//   doc_viewer_scrolling.cpp  wheel, keys and the auto-scroll steps
//   doc_viewer_follow.cpp   following links, keyboard follows and form
//                           submissions delivered through posted messages
//   paint_panel.cpp, scroll_bar_32.cpp, background_tiles.cpp,
//   print_settings.cpp      the panel, the vertical bar, background tiles,
//                           the settings file
// Not built:
//   - OnDragDrop and OnDragOver: the windows layer has no drag and drop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/free_list.h"
#include "document/document_events.h"
#include "document/section_base.h"
#include "document/viewer_access.h"
#include "platform/base/string_list.h"
#include "platform/graphics/color.h"
#include "platform/ui/control.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/std_controls.h"
#include "viewer/document_reader.h"
#include "viewer/meta_file_printer.h"
#include "viewer/paint_panel.h"
#include "viewer/position_obj.h"
#include "viewer/printable_viewer.h"
#include "viewer/scroll_bar_32.h"

namespace orvane {

class TFontObj;
class TImageFormControlObj;
class TImageObj;
class TSectionList;
class TStringBitmapList;
class TTimer;
class TUrlTarget;

enum THTMLBorderStyle : uint8_t { htFocused, htNone, htSingle };

enum htOptionEnum : uint8_t {
    htOverLinksActive,
    htNoLinkUnderline,
    htPrintTableBackground,
    htPrintBackground,
    htPrintMonochromeBlack,
    htShowDummyCaret,
    htShowVScroll,
    htNoWheelMouse
};

// A set of htOptionEnum.
class TDocViewerOptions {
public:
    constexpr TDocViewerOptions() = default;
    constexpr TDocViewerOptions(std::initializer_list<htOptionEnum> options) {
        for (htOptionEnum o : options) bits_ |= Bit(o);
    }
    constexpr bool Contains(htOptionEnum o) const { return (bits_ & Bit(o)) != 0; }
    constexpr TDocViewerOptions With(htOptionEnum o) const { return FromBits(bits_ | Bit(o)); }
    constexpr TDocViewerOptions Without(htOptionEnum o) const { return FromBits(bits_ & ~Bit(o)); }
    constexpr bool operator==(const TDocViewerOptions&) const = default;

private:
    static constexpr uint32_t Bit(htOptionEnum o) { return 1u << static_cast<unsigned>(o); }
    static constexpr TDocViewerOptions FromBits(uint32_t bits) {
        TDocViewerOptions s;
        s.bits_ = bits;
        return s;
    }
    uint32_t bits_ = 0;
};

enum TProgressStage : uint8_t { psStarting, psRunning, psEnding };

// What the host learns of a right click (one object per OnRightClick call).
class TRightClickParameters {
public:
    TImageObj* ClickedImage = nullptr;
    int32_t ImageOffsetX = 0;
    int32_t ImageOffsetY = 0;
    std::string LinkURL;
    std::string LinkTarget;
    std::u16string WordAtClick;
};

class TDocViewer;

// The host's events (sender: the viewer). The reader's own callbacks of
// include, sound, meta and link elements carry no sender; these do.
using THotSpotEvent = std::function<void(TObject* sender, const std::string& src)>;
using THotSpotClickEvent = std::function<void(TObject* sender, const std::string& src, bool& handled)>;
using TFormSubmitEvent = std::function<void(TObject* sender, const std::string& action,
                                            const std::string& target, const std::string& encType,
                                            const std::string& method, std::unique_ptr<TStringList> results)>;
using ThtProgressEvent = std::function<void(TObject* sender, TProgressStage stage, int32_t percentDone)>;
using TProcessingEvent = std::function<void(TObject* sender, bool processingOn)>;
using TPagePrinted = std::function<void(TObject* sender, TCanvas& canvas, int32_t numPage, int32_t w,
                                        int32_t h, bool& stopPrinting)>;
using ThtmlPagePrinted = std::function<void(TObject* sender, TDocViewer* hfViewer, int32_t numPage,
                                            bool lastPage, int32_t& xl, int32_t& xr, bool& stopPrinting)>;
using TIncludeEvent = std::function<void(TObject* sender, const std::string& command, TStringList& params,
                                         std::string& includeText)>;
using TSoundEvent =
    std::function<void(TObject* sender, const std::string& src, int32_t loop, bool terminate)>;
using TMetaEvent = std::function<void(TObject* sender, const std::string& httpEq, const std::string& name,
                                      const std::string& content)>;
using TLinkEvent = std::function<void(TObject* sender, const std::string& rel, const std::string& rev,
                                      const std::string& href)>;
using TMetaRefreshType = std::function<void(TObject* sender, int32_t delay, const std::string& url)>;
using TImageClickEvent = std::function<void(TObject* sender, TObject* obj, TMouseButton button,
                                            TShiftState shift, int32_t x, int32_t y)>;
using TImageOverEvent =
    std::function<void(TObject* sender, TObject* obj, TShiftState shift, int32_t x, int32_t y)>;
using TRightClickEvent = std::function<void(TObject* sender, TRightClickParameters& parameters)>;
using TGetStreamEvent = std::function<void(TObject* sender, const std::string& src, TStream*& stream)>;
using TParseEvent = std::function<void(TObject* sender, std::string& source)>;
using TUrlExpandEvent = std::function<void(TObject* sender, const std::string& url, std::string& expanded)>;

// The viewer's own posted messages.
constexpr UINT WM_FORM_SUBMIT = WM_USER + 100;
constexpr UINT WM_AUTO_SCROLL = WM_USER + 102;
constexpr UINT WM_FOLLOW_LINK = WM_USER + 103;

// A word character for double-click selection: digits, ASCII letters and
// every code of 192 or more.
bool IsWordCharacter(char16_t ch);

class TDocViewer : public TWinControl, public TViewerAccess, public TPrintableViewer {
public:
    // Load kinds.
    static constexpr uint8_t HTMLType = 0;
    static constexpr uint8_t TextType = 1;
    static constexpr uint8_t ImgType = 2;
    // Layout and the horizontal scroll range go no wider than this.
    static constexpr int32_t MaxDocWidth = 6000;
    // A source this long is laid out once, directly beside the vertical bar.
    static constexpr size_t LongSourceLength = 10000;
    static constexpr int32_t VLineStep = 16;
    static constexpr int32_t HLineStep = 15;
    // A middle-button pan scrolls once the pointer is more than this far
    // above or below where it started.
    static constexpr int32_t PanDeadZone = 20;

    explicit TDocViewer(TComponent* owner);
    ~TDocViewer() override;
    const char* ClassName() const override { return "TDocViewer"; }

    // --- loading (doc_viewer.cpp) ---

    // Loads a file as HTML ("name#anchor") and records the page left in the
    // history. Nothing for an empty name or while processing. A missing
    // file raises EInOutError "Can't locate file: " and the name.
    void OpenHTMLFile(const std::string& fileName);
    // The same for an image file, shown on a page of its own.
    void OpenImageFile(const std::string& fileName);
    // The load itself; kind HTMLType, TextType or ImgType. Nothing while
    // the reader reads DocumentSource (it reads the text where it stands).
    void LoadDocumentFile(const std::string& fileName, uint8_t kind);

    // Lays the document out for the current size and arranges the scroll
    // bars; Relayout does it keeping the view's place, with processing and
    // progress; ArrangeScrollBars sizes the panel and bars for DocWidth and
    // DocHeight without laying out.
    void LayoutDocument();
    void Relayout();
    void ArrangeScrollBars();

    // Scrolling: ScrollToY clamps to the document and moves there;
    // ScrollTo does it only when the clamped place differs.
    void ScrollToY(int32_t y);
    void ScrollTo(int32_t y);
    int32_t GetVScrollPos() const;
    int32_t GetHScrollPos() const;

    const std::string& GetDocumentTitle() const { return DocumentTitle; }

    // Processing and progress.
    void SetProcessing(bool on);
    void ProgressStart();
    void ProgressEnd();
    // Processing on for the life of the scope, and back off after; for the
    // page loops of printing and the preview (which start only when the
    // viewer is not processing already).
    class TProcessingScope {
    public:
        explicit TProcessingScope(TDocViewer& viewer) : viewer_(viewer) { viewer_.SetProcessing(true); }
        ~TProcessingScope() { viewer_.SetProcessing(false); }
        TProcessingScope(const TProcessingScope&) = delete;
        TProcessingScope& operator=(const TProcessingScope&) = delete;

    private:
        TDocViewer& viewer_;
    };

    // The reader a load uses (the library's, unless one was put in place).
    TDocumentReader* Reader() const { return reader_.get(); }
    void SetReader(std::unique_ptr<TDocumentReader> reader) { reader_ = std::move(reader); }

    // For every META element of an HTML load: OnMeta, and a refresh noted
    // for OnMetaRefresh after the load.
    void HandleMeta(TObject* sender, const std::string& httpEq, const std::string& name,
                    const std::string& content);

    // Called by the document when a form control or a link's tab stop gets
    // the focus: scrolls it into view.
    void BringIntoView(TObject* obj);
    // The document's background colour became the paint panel's.
    void DocumentBackgroundChanged(TSectionList* document);
    // The horizontal bar's scroll event.
    void HorzScrollChanged(TObject* sender, int scrollCode, int32_t& scrollPos);

    // --- the virtual operations the class adds, in slot order ---

    // Interaction: the selection reaches (X, Y) of the paint panel.
    virtual void ExtendSelectionTo(int32_t x, int32_t y);
    // The paint panel's callback: the document into the panel's buffer.
    virtual void PaintDocument();
    // Interaction: the paint panel's mouse events.
    virtual void PanelMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    virtual void PanelMouseMove(TObject* sender, TShiftState shift, int x, int y);
    virtual void PanelMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    // A full local path for a local name (file URLs and Windows names
    // included, never a network name), other URLs unchanged.
    std::string ExpandLinkFileName(const std::string& name) override;
    // Empties the viewer (nothing while processing).
    virtual void ClearDocument();
    // Interaction: OnHotSpotClick's answer for the current link.
    virtual bool LinkClickConsumed();

    // --- painting and scroll positions (doc_viewer_paint.cpp) ---

    // The encoded place of the view, and going back to one. An index
    // beyond the document leaves the view where it is.
    TScrollAnchor GetScrollAnchor();
    void RestoreScrollAnchor(TScrollAnchor anchor);
    // The frame: single while focused (htFocused), always (htSingle) or
    // never (htNone).
    void UpdateBorder();
    // The platform's palette request: the display palette on 8-bit
    // displays (nullptr otherwise); the view is invalidated.
    HPALETTE SupplyPalette();
    // Hides the document's window controls and the frame before the
    // platform's repaint (painting shows them again where they are).
    void Repaint() override;
    // Key down goes to the interaction handler.
    void KeyDown(uint16_t& key, TShiftState shift) override;
    // WM_GETDLGCODE: the viewer keeps the arrow keys.
    uint32_t GetDialogCode() const override { return DLGC_WANTARROWS; }

    // --- anchors, visited links, history (doc_viewer_links.cpp) ---

    // Scrolls to the element named anchor ("#" allowed in front, looked up
    // upper-cased); false when there is none.
    bool JumpToAnchor(const std::string& anchor);
    void RememberVisited(const std::string& url);
    void FlagVisitedLinks();
    // Records the page left (owning formData) after a new page or an
    // anchor jump.
    void PushHistory(const std::string& oldName, const std::string& oldTitle, uint8_t oldDocType,
                     std::unique_ptr<TFreeList<TStringList>> formData, TScrollAnchor oldAnchor);
    void ClearHistory();
    std::unique_ptr<TFreeList<TStringList>> CollectFormState();

    // --- interaction (doc_viewer_mouse.cpp, doc_viewer_scrolling.cpp,
    //     doc_viewer_follow.cpp) ---

    void PanelDoubleClick(TMessage& message);
    void HoverTimerTick();
    bool HandleWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    void WheelScroll(int wheelDelta);
    void ScrollByKey(uint16_t& key, TShiftState shift);
    LinkHitSet LinkAtPoint(int32_t x, int32_t y, std::string& title, TImageFormControlObj*& formControl,
                           std::unique_ptr<TUrlTarget>& urlTarget);
    bool WordAtPoint(int32_t x, int32_t y, std::u16string& word, int32_t& afterEnd, int32_t& beforeStart);
    void FollowLink();
    void DeferredFollowLink();
    void QueueFormSubmit(TObject* sender, const std::string& action, const std::string& target,
                         const std::string& encType, const std::string& method,
                         std::unique_ptr<TStringList> results);
    void DeliverFormSubmit();
    void AutoScrollLoop();

    // --- printing (doc_viewer_print.cpp) ---

    // The page loops (see TPrintableViewer). PageNumber counts the pages
    // while a loop runs and is the number of pages gone through after it.
    void PrintPages(int32_t fromPage, int32_t toPage) override;
    int32_t RenderPreviewPages(TMetaFilePrinter& recorder, bool noOutput) override;
    // Set before the load by a print that is the viewer's only use (it is
    // never shown, and freed after PrintPages): the load then leaves the
    // document without a screen layout, and PrintPages lays out and prints
    // the document itself instead of a print copy, which saves a second
    // document and a layout nobody sees. A document whose print owes
    // something to a screen layout or differs from its print copy (see
    // PrintableInPlace) is laid out and copied as usual. A document left
    // for its print in place keeps no copy of its source text: the text
    // would otherwise stay beside the document until the viewer is freed.
    bool PrintInPlace = false;
    // The last load left the document for a print in place: not laid out.
    bool AwaitingPrintInPlace() const { return awaitingPrintInPlace_; }
    // Fills (x, y, width, height) with color and tiles the document's
    // background image there as the screen does, placed from the
    // rectangle's corner, in the printer's manner.
    void PaintPageBackground(TCanvas& canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                             TColor color);
    // An invisible viewer without owner beside this one (same parent), with
    // its default background, font and character set and no top margin:
    // the host fills it in OnOrvaneHeader / OnOrvaneFooter.
    std::unique_ptr<TDocViewer> CreateHeaderFooterViewer();

    // --- TViewerAccess ---

    void NotifyProgress(int32_t percent) override;
    // ExpandLinkFileName against the BASE of the document being read.
    std::string ExpandLinkFileNameWithBase(const std::string& name, const std::string& base) override;
    // The host's stream for a linked style sheet (OnhtStreamRequest, after
    // UrlExpander when one is set).
    bool RequestLinkedSheet(const std::string& href, std::string& content) override;
    int32_t MarginWidth() const override { return marginWidth_; }
    int32_t MarginHeight() const override { return marginHeight_; }
    void PostFollowLink(const std::string& url, const std::string& target) override;
    void FormControlMouseMove(TFormControlObj* control, TShiftState shift, int32_t x, int32_t y) override;
    void ViewerKeyDown(uint16_t& key, TShiftState shift) override;
    bool ViewerAndParentsVisible() const override;
    TPaintPanel* PaintPanel() const override { return paintPanel_; }
    TComponent* TimerOwner() override { return this; }
    TObject* EventSender() override { return this; }

    // --- properties ---

    bool ViewImages() const;
    void SetViewImages(bool value);
    TColor DefBackground() const { return defBackground_; }
    void SetDefBackground(TColor value);
    THTMLBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(THTMLBorderStyle value);
    int32_t HistoryMaxCount() const { return historyMaxCount_; }
    void SetHistoryMaxCount(int32_t value);
    const std::string& DefFontName() const { return defFontName_; }
    void SetDefFontName(const std::string& value) { defFontName_ = value; }
    const std::string& DefPreFontName() const { return defPreFontName_; }
    void SetDefPreFontName(const std::string& value) { defPreFontName_ = value; }
    int32_t DefFontSize() const { return defFontSize_; }
    void SetDefFontSize(int32_t value) { defFontSize_ = value; }
    TColor DefFontColor() const { return defFontColor_; }
    void SetDefFontColor(TColor value) { defFontColor_ = value; }
    TColor DefHotSpotColor() const { return defHotSpotColor_; }
    void SetDefHotSpotColor(TColor value) { defHotSpotColor_ = value; }
    TColor DefVisitedLinkColor() const { return defVisitedLinkColor_; }
    void SetDefVisitedLinkColor(TColor value) { defVisitedLinkColor_ = value; }
    TColor DefOverLinkColor() const { return defOverLinkColor_; }
    void SetDefOverLinkColor(TColor value) { defOverLinkColor_ = value; }
    int32_t VisitedMaxCount() const { return visitedMaxCount_; }
    void SetVisitedMaxCount(int32_t value);
    int32_t ImageCacheCount() const { return imageCacheCount_; }
    void SetImageCacheCount(int32_t value);
    bool NoSelect() const { return noSelect_; }
    void SetNoSelect(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    uint8_t CharSet() const { return charSet_; }
    void SetCharSet(uint8_t value) { charSet_ = value; }
    void SetMarginHeight(int32_t value) { marginHeight_ = value; }
    void SetMarginWidth(int32_t value) { marginWidth_ = value; }
    const std::string& ServerRoot() const { return serverRoot_; }
    void SetServerRoot(const std::string& value);
    double PrintMarginLeft() const { return printMarginLeft_; }
    void SetPrintMarginLeft(double value) { printMarginLeft_ = value; }
    double PrintMarginRight() const { return printMarginRight_; }
    void SetPrintMarginRight(double value) { printMarginRight_ = value; }
    double PrintMarginTop() const { return printMarginTop_; }
    void SetPrintMarginTop(double value) { printMarginTop_ = value; }
    double PrintMarginBottom() const { return printMarginBottom_; }
    void SetPrintMarginBottom(double value) { printMarginBottom_ = value; }
    double PrintScale() const { return printScale_; }
    // Kept within 0.25 .. 4.0 (the settings file bypasses this).
    void SetPrintScale(double value);
    TDocViewerOptions htOptions() const { return htOptions_; }
    void SethtOptions(TDocViewerOptions value);

    // --- events ---

    THotSpotEvent OnHotSpotCovered;
    THotSpotClickEvent OnHotSpotClick;
    TNotifyEvent OnHistoryChange;
    ThtProgressEvent OnProgress;
    TProcessingEvent OnProcessing;
    TPagePrinted OnPrintHeader;
    TPagePrinted OnPrintFooter;
    ThtmlPagePrinted OnOrvaneHeader;
    ThtmlPagePrinted OnOrvaneFooter;
    TIncludeEvent OnInclude;
    TSoundEvent OnSoundRequest;
    TMetaEvent OnMeta;
    TLinkEvent OnLink;
    TMetaRefreshType OnMetaRefresh;
    TImageClickEvent OnImageClick;
    TImageOverEvent OnImageOver;
    TRightClickEvent OnRightClick;
    TMouseEvent OnMouseDouble;
    TGetStreamEvent OnhtStreamRequest;
    TParseEvent OnParseBegin;
    TNotifyEvent OnParseEnd;
    // Stored and copied into the document, which fires them with the
    // viewer as sender.
    const TGetBitmapEvent& OnBitmapRequest() const { return onBitmapRequest_; }
    void SetOnBitmapRequest(TGetBitmapEvent handler);
    const TGetImageEvent& OnImageRequest() const { return onImageRequest_; }
    void SetOnImageRequest(TGetImageEvent handler);
    const TScriptEvent& OnScript() const { return onScript_; }
    void SetOnScript(TScriptEvent handler);
    const TFileBrowseEvent& OnFileBrowse() const { return onFileBrowse_; }
    void SetOnFileBrowse(TFileBrowseEvent handler);
    const TObjectClickEvent& OnObjectClick() const { return onObjectClick_; }
    void SetOnObjectClick(TObjectClickEvent handler);
    const ThtObjectEvent& OnObjectFocus() const { return onObjectFocus_; }
    void SetOnObjectFocus(ThtObjectEvent handler);
    const ThtObjectEvent& OnObjectBlur() const { return onObjectBlur_; }
    void SetOnObjectBlur(ThtObjectEvent handler);
    const ThtObjectEvent& OnObjectChange() const { return onObjectChange_; }
    void SetOnObjectChange(ThtObjectEvent handler);
    const TPanelCreateEvent& OnPanelCreate() const { return onPanelCreate_; }
    void SetOnPanelCreate(TPanelCreateEvent handler);
    const TPanelDestroyEvent& OnPanelDestroy() const { return onPanelDestroy_; }
    void SetOnPanelDestroy(TPanelDestroyEvent handler);
    const TPanelPrintEvent& OnPanelPrint() const { return onPanelPrint_; }
    void SetOnPanelPrint(TPanelPrintEvent handler);
    // While assigned, the document's submissions are queued for it.
    const TFormSubmitEvent& OnFormSubmit() const { return onFormSubmit_; }
    void SetOnFormSubmit(TFormSubmitEvent handler);

    // --- fields ---

    std::unique_ptr<TSectionList> Document;
    TPanel* BorderPanel = nullptr;
    T32ScrollBar* VScrollBar = nullptr;
    TScrollBar* HScrollBar = nullptr;
    int32_t VScrollBarWidth = 16;
    TTimer* HoverTimer = nullptr;
    // Visited URLs, most recent first.
    TStringList VisitedList;
    // Three parallel lists, index 0 the current page.
    TStringList History;
    TStringList TitleHistory;
    TFreeList<PositionObj> PositionHistory;
    int32_t HistoryIndex = 0;
    // Expanded name of the loaded file ("" before the first load).
    std::string CurrentFile;
    uint8_t DocType = HTMLType;
    // The whole file as read, after OnParseBegin (empty again once a load
    // left the document for a print in place).
    std::string DocumentSource;
    std::string DocumentTitle;
    std::string Base;
    std::string BaseTarget;
    bool Processing = false;
    // Painting skips the document while it is filled or laid out.
    bool LayingOut = false;
    bool Creating = false;
    int32_t DocWidth = 0;
    int32_t DocHeight = 0;
    bool OwnsImageCache = false;
    int32_t RefreshDelay = 0;
    std::string RefreshURL;
    int32_t CaretPos = 0;
    int32_t SelectionAnchor = -1;
    int32_t PageNumber = 0;
    // The last screen paint of the background found it fixed.
    bool BackgroundFixed = false;
    // An optional expansion of linked style sheets' URLs before the host's
    // stream request; nothing in the library assigns it.
    TUrlExpandEvent UrlExpander;

    // Interaction state.
    std::string LinkURL;
    std::string LinkTarget;
    std::string HoverTitle;
    bool Panning = false;
    int32_t PanStartY = 0;
    bool AutoScrolling = false;
    bool LeftButtonDown = false;
    bool Selecting = false;
    bool LinkClicked = false;
    bool FocusingLink = false;
    // One queued form submission.
    struct TPendingSubmit {
        std::string Action;
        std::string Target;
        std::string EncType;
        std::string Method;
        std::unique_ptr<TStringList> Results;
    };
    // The submissions not yet delivered, oldest first: each posted message
    // delivers one, so a second submission before the first is delivered
    // neither replaces nor repeats it. What is left goes with the viewer.
    std::deque<TPendingSubmit> PendingSubmit;
    // The links chosen from the keyboard and not yet followed (URL and
    // target), oldest first: each posted message follows its own link, even
    // when the mouse has moved over another one meanwhile.
    std::deque<std::pair<std::string, std::string>> PendingFollow;
    // Steps the auto-scroll every 100 ms while it runs; made at its first
    // start, owned by the viewer (so it goes with it).
    TTimer* AutoScrollTimer = nullptr;

protected:
    // Focus enter and exit: the platform's handling, then the frame.
    void DoEnter() override;
    void DoExit() override;
    // The wheel goes to the interaction handler.
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    // The window paint: nothing of the viewer's own; its panels and bars
    // paint themselves.
    void Paint(TUiCanvas& canvas) override;

private:
    // ExpandLinkFileName with base in place of the document's BASE.
    std::string ExpandAgainst(const std::string& name, const std::string& base);
    // OpenHTMLFile and OpenImageFile.
    void OpenFile(const std::string& fileName, uint8_t kind);
    // WM_SIZE.
    void HandleResize(TMessage& message);
    void PrepareLoad();
    void FinishParse();
    void AgeImageCache();
    void ApplyDefaults();
    // Lays the document out at width w into DocWidth and DocHeight.
    void LayoutAtWidth(int32_t w);
    // Whether the document just read prints the same in place as through a
    // print copy (with PrintInPlace set).
    bool PrintableInPlace() const;
    // The part of it the viewer's settings decide (they may change between
    // the load and the print; the document cannot).
    bool SettingsPrintInPlace() const;
    bool NeedVScrollBar() const;
    // The frame width: 0 with htNone, else 2.
    int32_t FrameWidth() const { return borderStyle_ == htNone ? 0 : 2; }

    // Interaction (doc_viewer_mouse.cpp, doc_viewer_scrolling.cpp).
    // The document Y of a paint-panel Y.
    int32_t DocumentY(int32_t y) const;
    // The focus goes to the tab stop of the clicked link (serial number),
    // without moving the view.
    void FocusClickedLink(int64_t serialNumber);
    // One auto-scroll step; false, with the auto-scroll ended, when its
    // conditions no longer hold.
    bool AutoScrollStep();
    // The auto-scroll stops (AutoScrolling off, no more steps); ending it
    // also puts the pan cursor back while pan mode goes on.
    void StopAutoScroll();
    void EndAutoScroll();

    TPaintPanel* paintPanel_ = nullptr;
    std::unique_ptr<TStringBitmapList> imageCache_;
    // DocumentSource is being read: it must not be replaced.
    bool readingSource_ = false;
    // The load skipped the screen layout for a print in place; until a
    // layout, nothing may paint or measure the document.
    bool awaitingPrintInPlace_ = false;
    // The length of the source a print in place released (0 otherwise):
    // the layout still chooses its scroll bar by it.
    size_t releasedSourceLength_ = 0;
    std::unique_ptr<TDocumentReader> reader_;

    TColor defBackground_ = clBtnFace;
    THTMLBorderStyle borderStyle_ = htFocused;
    int32_t historyMaxCount_ = 0;
    std::string defFontName_ = "Times New Roman";
    std::string defPreFontName_ = "Courier New";
    int32_t defFontSize_ = 12;
    TColor defFontColor_ = clBtnText;
    TColor defHotSpotColor_ = clBlue;
    TColor defVisitedLinkColor_ = clPurple;
    TColor defOverLinkColor_ = clBlue;
    int32_t visitedMaxCount_ = 50;
    int32_t imageCacheCount_ = 5;
    bool noSelect_ = false;
    TScrollStyle scrollBars_ = ssBoth;
    uint8_t charSet_ = 1;
    int32_t marginHeight_ = 5;
    int32_t marginWidth_ = 10;
    std::string serverRoot_;
    double printMarginLeft_ = 2.0;
    double printMarginRight_ = 2.0;
    double printMarginTop_ = 2.0;
    double printMarginBottom_ = 2.0;
    double printScale_ = 1.0;
    TDocViewerOptions htOptions_;

    TGetBitmapEvent onBitmapRequest_;
    TGetImageEvent onImageRequest_;
    TScriptEvent onScript_;
    TFileBrowseEvent onFileBrowse_;
    TObjectClickEvent onObjectClick_;
    ThtObjectEvent onObjectFocus_;
    ThtObjectEvent onObjectBlur_;
    ThtObjectEvent onObjectChange_;
    TPanelCreateEvent onPanelCreate_;
    TPanelDestroyEvent onPanelDestroy_;
    TPanelPrintEvent onPanelPrint_;
    TFormSubmitEvent onFormSubmit_;
};

} // namespace orvane
