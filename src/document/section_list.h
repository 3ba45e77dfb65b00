// TSectionList: the document. It is the top-level cell of elements (a TCell)
// together with every table that belongs to the document as a whole: forms
// and form controls, panels, link font runs, image maps, animated images,
// the style sheet, the ID map, the flat list of elements for Y lookups, the
// tab order, the inline-border ranges, the background, the selection, the
// scroll position and the page-end fields of printing.
//
// The viewer creates one document and keeps it; before each load it clears
// it (ClearDocument) and gives it its defaults (SetDefaults); the reader
// fills it; the viewer lays it out and paints it through the three cell
// operations overridden here. Printing and the preview work on a print copy
// (CloneForPrinting): it shares the image cache and the inline-border list
// with its document, never animates, shows no window controls and registers
// no tab stops.
//
// The document answers the shared basics and the style side through
// TDocumentAccess; its flags Printing, PrintMonochromeBlack and LinksActive
// are therefore accessors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/document_access.h"
#include "core/free_list.h"
#include "core/map_item.h"
#include "core/property_set.h"
#include "document/cell.h"
#include "document/document_events.h"
#include "document/draw_list.h"
#include "document/font_pool.h"
#include "document/inline_list.h"
#include "document/shared_box_variants.h"
#include "document/tab_order_list.h"
#include "images/gif_image.h"
#include "images/image_cache.h"
#include "platform/base/string_list.h"
#include "platform/graphics/color.h"
#include "platform/ui/component.h"

namespace orvane {

class TBitmap;
class TFontObj;
class TFormControlObj;
class TGIFImage;
class ThtmlForm;
class TIDNameList;
class TImageObj;
class TInlineObjectFactory;
class TPanelObj;
class TSection;
class TStringBitmapList;
class TStyleList;
class TTimer;
struct TOwnedPicture;
class TViewerAccess;
class TWinControl;

class TSectionList : public TCell, public TDocumentAccess, public TRepaintTarget {
public:
    // A new empty document of a viewer (which may be null in tests: then
    // nothing is reported and no timer is made).
    explicit TSectionList(TViewerAccess* viewer);
    // A print copy of source.
    static std::unique_ptr<TSectionList> CloneForPrinting(const TSectionList& source);
    ~TSectionList() override;

    // Empties the document for the next load. BackgroundColor and ScrollTop
    // stay.
    void ClearDocument();
    // Empties Panels and FormControls (a BODY opening on an empty body).
    void ClearPanelsAndControls();

    // --- set-up by the viewer ---

    // The built-in style sheet, the reader's FONT size tables, LinksActive
    // and the background colour.
    void SetDefaults(const std::string& fontName, const std::string& preFontName, int32_t fontSize,
                     TColor fontColor, TColor hotSpotColor, TColor visitedColor, TColor overColor,
                     TColor background, bool overLinksActive, bool linkUnderline, uint8_t charset,
                     int32_t marginHeight, int32_t marginWidth);
    // Then OnBackgroundChange(this) when assigned.
    void SetBackgroundColor(TColor color);
    // ScrollTopChanged := true and every control and panel flagged as not
    // shown.
    void SetScrollTop(int32_t y);

    // --- cell operations ---

    // Lays the document out: sizes the form controls, hands out the tab
    // order (once), lays out the elements, restarts the animations, makes
    // the animation timer (not for a copy), shows the controls not yet
    // shown and builds the flat list (once). The document's height.
    int32_t LayoutItems(TCanvas& canvas, int32_t y, int32_t availWidth, int32_t containerHeight,
                        int32_t viewportHeight, int32_t& neededWidth, int32_t& charIndex) override;
    // Paints the elements and then the deferred images, with the page end
    // starting at ScrollTop + clipRect.Bottom, and the display palette
    // selected on palette displays (and selected back whatever happens).
    int32_t PaintItems(TCanvas& canvas, const TRect& clipRect, int32_t clipWidth, int32_t x, int32_t y,
                       int32_t originX, int32_t originY) override;
    // The cell's answer, keeping the hovered link run and image up to date.
    LinkHitSet LinkAtPoint(TCanvas& canvas, int32_t x, int32_t y, std::unique_ptr<TUrlTarget>& target,
                           TImageFormControlObj*& formControl, std::string& title) override;

    // --- queries and helpers ---

    // The last element of FlatList whose AnchorY <= y, with its AnchorY and
    // index; null (outputs untouched) when none lies that high.
    TSectionBase* SectionAtY(int32_t y, int32_t& elementY, int32_t& index);
    // The document index of a source offset; the document's length when no
    // element knows it.
    int SourceToDocPosClamped(int sourcePos, bool searchBackward) override;
    // The point of pos; at or beyond the document's end the point of the
    // last character, 15 pixels further right.
    bool CaretPosToPointClamped(TCanvas* canvas, int pos, int& x, int& y) override;
    // One list of strings per form; null without forms.
    std::unique_ptr<TFreeList<TStringList>> CollectFormData();
    // An inline element with a border or background opens (starting) or
    // closes at sourcePos.
    void RegisterInlineBorder(int32_t sourcePos, const TProperties& props, bool starting);
    // Called by a text run at the end of its layout: reports progress every
    // 50 runs, once per layout cycle, never for a copy.
    void ReportLayoutProgress(int32_t sectionNumber, int32_t& lastProgressCycle);

    // --- image fetching (section_list_images.cpp) ---

    // The picture for source (already expanded), transparency coming in as
    // the element's code: from the image cache, else from the host
    // (OnBitmapRequest, then OnImageRequest) or the file. A new picture goes
    // into the cache (whose entry then counts the caller as its user); one
    // the cache cannot take is handed to the caller in owned. missing: the
    // host will deliver the picture later. An empty answer when nothing
    // came.
    TCachedPicture LoadImage(const std::string& source, TransparencyCode& transparency, bool& missing,
                             bool& fromCache, TBitmap*& mask, TOwnedPicture& owned);
    // The background picture's name and placement; fetched later.
    void SetBackgroundImage(const std::string& name, const orvane::BackgroundPosition (&placement)[2]);
    // Fetches the background picture once (when images are shown and a
    // name is set); answers BackgroundBitmap.
    TBitmap* EnsureBackgroundImage();

    // --- hover and animation ---

    void SetActiveImagePressed(bool pressed);
    void ClearHoverState();
    // The animation timer's handler.
    void AnimationTick();
    // An animated image repaints the rectangle it was drawn at on the paint
    // panel.
    void RepaintRect(const TRect& rect) override;
    void ResetShownFlags();
    void ShowPendingControls();

    // --- TDocumentAccess ---

    bool LinksActive() const override { return linksActive_; }
    void SetLinksActive(bool value) override { linksActive_ = value; }
    bool Printing() const override { return printing_; }
    void SetPrinting(bool value) { printing_ = value; }
    bool PrintMonochromeBlack() const override { return printMonochromeBlack_; }
    void SetPrintMonochromeBlack(bool value) { printMonochromeBlack_ = value; }
    bool PrintTableBackground() const override { return PrintBackgrounds; }
    TColor Background() const override { return BackgroundColor; }

    // --- fields, in declaration order ---
    // (A print copy copies ShowImages through BackgroundColor, including
    // the three flags held behind accessors; see CloneForPrinting.)

    bool ShowImages = false;
    int32_t ScrollTop = 0;
    bool ScrollTopChanged = false;
    int32_t SelStart = 0;
    int32_t SelEnd = 0;
    bool PrintBackgrounds = false;
    TViewerAccess* Viewer = nullptr;
    TWinControl* PaintPanel = nullptr;
    TGetBitmapEvent OnBitmapRequest;
    TGetImageEvent OnImageRequest;
    TObjectClickEvent OnObjectClick;
    ThtObjectEvent OnObjectFocus;
    ThtObjectEvent OnObjectBlur;
    ThtObjectEvent OnObjectChange;
    TFileBrowseEvent OnFileBrowse;
    TColor BackgroundColor = clNone;
    TBackgroundChangeEvent OnBackgroundChange;
    // The loaded background image and its mask; not owned.
    TBitmap* BackgroundBitmap = nullptr;
    TBitmap* BackgroundMask = nullptr;
    orvane::BackgroundPosition BackgroundPosition[2];
    std::string BackgroundImageName;
    bool BackgroundImageLoaded = false;
    TFreeList<ThtmlForm> Forms;
    // Every animated image shown by the document; not owned.
    std::vector<TGIFImage*> AnimatedImages;
    TSubmitFormEvent OnSubmitForm;
    TScriptEvent OnScript;
    TPanelCreateEvent OnPanelCreate;
    TPanelDestroyEvent OnPanelDestroy;
    TPanelPrintEvent OnPanelPrint;
    // Document Y where the page being printed ends.
    int32_t PageBottom = 0;
    bool PageShortened = false;
    TFreeList<TMapItem> MapList;
    std::unique_ptr<TTimer> AnimationTimer;
    // Every form control (their forms own them); none in a copy.
    std::unique_ptr<std::vector<TFormControlObj*>> FormControls;
    // Every panel (their text runs own them).
    std::vector<TPanelObj*> Panels;
    // Names of images that come later, each with what waits for it.
    TStringList MissingImages;
    // Cache keys of picture files found missing or unreadable since the
    // document was cleared: a page may name one such file thousands of
    // times, and each look would scan its folder again.
    std::unordered_set<std::string> FailedImageFiles;
    // A link's tab stop or a form control got the focus (sender: the font
    // run or the control).
    TNotifyEvent OnControlEnter;
    // The font runs that carry links, in document order; none in a copy.
    std::unique_ptr<std::vector<TFontObj*>> LinkFonts;
    TFontObj* HoverLinkFont = nullptr;
    // The fonts of the runs, one per look (a copy has its own pool; its
    // runs share their document's fonts as well).
    TFontPool FontPool;
    // The box properties of its blocks and cells, one array per value.
    TBoxVariantsPool BoxVariantsPool;
    TImageObj* ActiveImage = nullptr;
    bool ShowDummyCaret = false;
    std::unique_ptr<TStyleList> StyleSheet;
    TDrawList DrawList;
    // While set, the first text line laid out stores its baseline there.
    int32_t* FirstBaselineTarget = nullptr;
    std::unique_ptr<TIDNameList> IDMap;
    // Every leaf element in document order; built at the first layout.
    std::unique_ptr<std::vector<TSectionBase*>> FlatList;
    // The viewer's; shared with print copies.
    TStringBitmapList* ImageCache = nullptr;
    int32_t SectionCount = 0;
    int32_t CycleNumber = 0;
    // Percent where layout progress starts (75 after a load, 0 for a
    // re-layout).
    int32_t ProgressStart = 0;
    bool IsCopy = false;
    // Paint without text output (page counting).
    bool NoTextOutput = false;
    std::unique_ptr<TTabOrderList> TabOrderList;
    bool AtPageTop = false;
    bool NoLinkTabStops = false;
    // Owned by the document that made it; a print copy points to its
    // source's.
    TInlineList* InlineList = nullptr;
    int32_t TableNestLevel = 0;
    bool TableSecondPass = false;
    // What text runs make their images, panels and controls with while the
    // document is read; null: the standard factory (the real classes).
    // Not owned.
    TInlineObjectFactory* ObjectFactory = nullptr;
    // Span fillers the document's tables have made (their number is
    // bounded per document); back to 0 when the document is cleared.
    int32_t SpanFillersMade = 0;

private:
    struct CopyTag {};
    TSectionList(CopyTag, const TSectionList& source);

    bool printing_ = false;
    bool printMonochromeBlack_ = false;
    bool linksActive_ = false;
    std::unique_ptr<TInlineList> ownInlineList_;
    // The background picture when the image cache could not take it.
    std::unique_ptr<TOwnedPicture> ownBackground_;
};

} // namespace orvane
