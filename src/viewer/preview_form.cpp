/*
 * Builds and runs the print preview window. CreateForViewer makes the controls first, then has the
 * viewer record its pages into Recorder and takes the paper's size and resolution into paper_;
 * until paperKnown_ is set, layout and painting do nothing. After that, zoom and size changes lead
 * to ScrollBox1Resize and LayOutPages, which size the page boxes, while PBPaint replays the
 * recorded page for CurrentPage scaled to its box. Navigation goes through ShowPage followed by
 * UpdateNavButtons. Printing runs the viewer again as a print job and does not use the recorded
 * pages.
 */
#include "viewer/preview_form.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>

#include "platform/base/exceptions.h"
#include "platform/base/numeric.h"
#include "platform/base/strings.h"
#include "platform/graphics/device_context.h"
#include "platform/print/printer.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen.h"
#include "viewer/go_page_form.h"
#include "viewer/preview_images.h"
#include "viewer/prn_status_form.h"

namespace orvane {

namespace {

// Page boxes are sized from doubles; anything beyond this (or not a number)
// is held here before it becomes a control size.
constexpr double MaxPanelSide = 1 << 24;

// The negated test also sends a NaN to 0, which a plain v <= 0 would let through to the
// conversion.
int32_t TruncPixels(double v) {
    if (!(v > 0)) return 0;
    return static_cast<int32_t>(std::min(v, MaxPanelSide));
}

// A scroll position from a double: truncated, held within 32 bits (the
// scroll bar clamps it into its range).
int32_t TruncPosition(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -MaxPanelSide, MaxPanelSide));
}

constexpr const char* PageViewHint =
    "Page View.  With Zoom Tool, left or right click to zoom in/out.  Click && drag with Hand Tool to pan.";

// The order must match the entries of zoomBox_ from the fourth on, since ZoomOfItem subtracts 3
// from the item index to get here: item 5, "75%", reads entry 2, 0.75.
const double ZoomItemFactors[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// The grey ground around the pages: each page box casts a shadow on it.
class TPreviewGround : public TPanel {
public:
    explicit TPreviewGround(TComponent* owner) : TPanel(owner) {}
    const char* ClassName() const override { return "TPreviewGround"; }

protected:
    // The ground paints the shadows itself, as the page boxes are its children and cover what lies
    // beneath them. A box from 10 to 60 gets a rectangle from 14 to 64, of which a 4 pixel strip
    // stays visible at the right and the bottom.
    void Paint(TUiCanvas& canvas) override {
        TPanel::Paint(canvas);
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* page = Controls(i);
            // A hidden second page, or a box laid out with no size, must not leave a shadow on the
            // ground.
            if (!page->Visible() || page->Width() == 0 || page->Height() == 0) continue;
            canvas.FillRect(OffsetRectBy(page->BoundsRect(), ShadowDepth, ShadowDepth), ShadowColor);
        }
    }

private:
    static constexpr int32_t ShadowDepth = 4;
    static constexpr TColor ShadowColor = static_cast<TColor>(RGB(64, 64, 64));
};

// The helpers from here to AddPanel return plain pointers: the control belongs to the owner
// component passed in, so callers must not delete it.
TBevel* AddSeparator(TComponent* owner, TWinControl* parent, int32_t left) {
    auto* bevel = new TBevel(owner);
    bevel->SetParent(parent);
    bevel->SetShape(bsLeftLine);
    bevel->SetBounds(left, 5, 2, 25);
    return bevel;
}

TBitBtn* AddBitBtn(TComponent* owner, TWinControl* parent, int32_t left, int32_t width, const char* caption,
                   const char* hint, TPreviewGlyph glyph) {
    auto* b = new TBitBtn(owner);
    b->SetParent(parent);
    b->SetBounds(left, 5, width, 25);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetGlyph(MakePreviewGlyph(glyph));
    return b;
}

// Buttons with the same non-zero group release one another when pressed. With allowAllUp the
// pressed button can also be released, so a group of one acts as a toggle; group 0 is an ordinary
// push button.
TSpeedButton* AddSpeedButton(TComponent* owner, TWinControl* parent, int32_t left, int32_t top, int32_t size,
                             const char* hint, int group, bool allowAllUp) {
    auto* b = new TSpeedButton(owner);
    b->SetParent(parent);
    b->SetBounds(left, top, size, size);
    b->SetHint(hint);
    b->SetGroupIndex(group);
    b->SetAllowAllUp(allowAllUp);
    return b;
}

TComboBox* AddList(TComponent* owner, TWinControl* parent, int32_t left, int32_t width,
                   std::vector<std::string> items) {
    auto* box = new TComboBox(owner);
    box->SetParent(parent);
    box->SetBounds(left, 7, width, 21);
    box->SetItems(std::move(items));
    box->DropDownCount = 12;
    return box;
}

TPanel* AddPanel(TComponent* owner, TWinControl* parent, TAlign align, TBevelCut bevel) {
    auto* p = new TPanel(owner);
    p->SetParent(parent);
    p->SetAlign(align);
    p->SetBevelOuter(bevel);
    p->SetCaption("");
    return p;
}

} // namespace

// Gives a zoom factor as a whole percentage with grouped digits. A factor of 12.5 becomes 1250;
// the separator goes in where the digits left are a multiple of three, here before "250", which
// gives "1,250%" with a comma. NaN shows as 0%.
std::string FormatZoomPercent(double factor, const std::string& separator) {
    const double percent = factor * 100.0;
    // Far beyond any zoom the window reaches; held so the conversion is
    // defined whatever the factor.
    const double held = std::isnan(percent) ? 0.0 : std::clamp(percent, -1e15, 1e15);
    // The sign is split off so that the grouping below counts digits alone; the limit of 1e15 also
    // keeps the negation from overflowing.
    long long value = std::llround(held);
    std::string sign;
    if (value < 0) {
        sign = "-";
        value = -value;
    }
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
        grouped += digits[i];
    }
    return sign + grouped + "%";
}

std::string UserThousandSeparator() {
    // A library never switches the process locale; a host that did not
    // choose one still runs in "C", so the environment's locale is asked.
    const lconv* conv = std::localeconv();
    // A separator from a locale the host has set wins, and the environment is not asked.
    if (conv && conv->thousands_sep && conv->thousands_sep[0]) return conv->thousands_sep;
    std::string separator;
    // The locale object is separate from the process locale. LC_CTYPE is included because CODESET
    // is read from it, and that decides whether the separator's bytes can be used.
    if (const locale_t user =
            ::newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        const char* sep = ::nl_langinfo_l(THOUSEP, user);
        const char* codeset = ::nl_langinfo_l(CODESET, user);
        // Our captions are UTF-8: a separator in another encoding is only
        // taken when it is plain ASCII.
        const bool utf8 =
            codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
        // Four bytes is the longest single UTF-8 character. The text is copied into separator here
        // because sep points into data of the locale, which is freed right after.
        if (sep && sep[0] && (utf8 || static_cast<unsigned char>(sep[0]) < 0x80) && std::strlen(sep) <= 4)
            separator = sep;
        ::freelocale(user);
    }
    return separator.empty() ? std::string(",") : separator;
}

// Returns where the grid lines fall, in the printer's pixels from the paper's edge, with no line
// at 0. A paper of 6600 pixels at 600 per inch gives 11 lines in inches, from 600 to 6600.
std::vector<int32_t> GridLinePositions(int32_t paperExtent, int32_t pixelsPerInch, double unitsPerInch) {
    std::vector<int32_t> positions;
    // A resolution or unit that is zero, negative or NaN gives no lines instead of a division by
    // zero.
    if (pixelsPerInch <= 0 || !(unitsPerInch > 0)) return positions;
    const int32_t count = Round(static_cast<double>(paperExtent) / pixelsPerInch * unitsPerInch);
    positions.reserve(static_cast<size_t>(std::max(0, count)));
    // Each line is worked out from its own number, so rounding does not add up. At 600 pixels per
    // inch and 2.54 units the lines fall at 236, 472 and 709; adding 236 each time would put the
    // third at 708.
    for (int32_t i = 1; i <= count; ++i)
        positions.push_back(Round(i * static_cast<double>(pixelsPerInch) / unitsPerInch));
    return positions;
}

// --- construction ---

TPreviewForm::TPreviewForm(TComponent* owner, TPrintableViewer& viewer) : TForm(owner) {
    SetCaption("Preview Form");
    SetColor(clBtnFace);
    Font().SetName("Tahoma");
    Font().SetSize(8);
    ThousandSeparator = UserThousandSeparator();
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };

    // The three build steps come before the settings below, which reach into the controls they
    // create. No page exists yet at this point; BuildPages records them after the constructor has
    // returned.
    BuildToolBar();
    BuildStatusBar();
    BuildPageArea();
    printDialog1_ = new TPrintDialog(this);
    printDialog1_->FromPage = 1;
    printDialog1_->MinPage = 1;

    // Item 1 is Fit To Width, the zoom the window opens with.
    zoomBox_->SetItemIndex(1);
    unitsBox_->SetItemIndex(0);
    Screen()->SetCursors(crPreviewZoom, MakeZoomCursor());
    Screen()->SetCursors(crPreviewHand, MakePanHandCursor());
    zoomCursorBut_->SetDown(true);
    // Called directly so that both page boxes start with the cursor of the tool that is down.
    ZoomCursorButClick(zoomCursorBut_);
    Viewer = &viewer;
    SetWindowState(wsMaximized);
}

// Places the tool bar's controls by fixed pixel positions, so widening one means moving those to
// its right. The handlers capture this, which is why the destructor takes the controls down while
// the form is still whole.
void TPreviewForm::BuildToolBar() {
    toolBarPanel_ = AddPanel(this, this, alTop, bvNone);
    toolBarPanel_->SetHeight(35);
    toolBarPanel_->SetShowHint(true);
    auto* line = new TBevel(this);
    line->SetParent(toolBarPanel_);
    line->SetShape(bsBottomLine);
    line->SetAlign(alBottom);
    line->SetHeight(2);

    printBut_ = AddBitBtn(this, toolBarPanel_, 4, 80, "&Print...", "Print the Current Document",
                          TPreviewGlyph::Print);
    printBut_->OnClick = [this](TObject* s) { PrintButClick(s); };
    prevPageBut_ = AddBitBtn(this, toolBarPanel_, 88, 64, "Pre&v", "Move to Previous Page in Document",
                             TPreviewGlyph::PrevPage);
    // There is no page before the first; UpdateNavButtons takes over the state once the form is
    // shown.
    prevPageBut_->SetEnabled(false);
    prevPageBut_->OnClick = [this](TObject* s) { PrevPageButClick(s); };
    nextPageBut_ = AddBitBtn(this, toolBarPanel_, 156, 64, "&Next", "Advance to Next Page in Document",
                             TPreviewGlyph::NextPage);
    nextPageBut_->SetLayout(blGlyphRight);
    nextPageBut_->OnClick = [this](TObject* s) { NextPageButClick(s); };
    AddSeparator(this, toolBarPanel_, 224);

    // The item numbers are used as constants elsewhere: 0 fits the page, 1 fits the width, 2 keeps
    // ZoomFactor, and from 3 on they pick from ZoomItemFactors. Inserting an entry means changing
    // all of these places.
    zoomBox_ = AddList(this, toolBarPanel_, 230, 104,
                       {"Fit To Page", "Fit To Width", "Custom", "25%", "50%", "75%", "100%", "125%", "150%",
                        "200%", "300%", "400%"});
    zoomBox_->OnChange = [this](TObject* s) { ZoomBoxChange(s); };
    AddSeparator(this, toolBarPanel_, 338);

    // The two fit buttons may both be up, as they are at a custom or fixed zoom. LayOutPages sets
    // their state from the zoom list at each layout.
    fitPageBut_ = AddSpeedButton(this, toolBarPanel_, 344, 5, 25, "Fit to Page", 4, true);
    fitPageBut_->SetGlyph(MakePreviewGlyph(TPreviewGlyph::FitPage));
    fitPageBut_->OnClick = [this](TObject* s) { FitPageButClick(s); };
    fitWidthBut_ = AddSpeedButton(this, toolBarPanel_, 370, 5, 25, "Fit to Width", 4, true);
    fitWidthBut_->SetGlyph(MakePreviewGlyph(TPreviewGlyph::FitWidth));
    fitWidthBut_->OnClick = [this](TObject* s) { FitWidthButClick(s); };
    // Alone in its group and allowed to go up, this button is the grid's on/off switch; PBPaint
    // reads its Down state.
    gridBut_ = AddSpeedButton(this, toolBarPanel_, 396, 5, 25, "Show/Hide Grid", 1, true);
    gridBut_->SetGlyph(MakePreviewGlyph(TPreviewGlyph::Grid));
    gridBut_->OnClick = [this](TObject* s) { GridButClick(s); };
    AddSeparator(this, toolBarPanel_, 425);

    // PBPaint takes item 1 as centimetres and any other as inches.
    unitsBox_ = AddList(this, toolBarPanel_, 431, 94, {"Inches", "Centimeters"});
    unitsBox_->OnChange = [this](TObject* s) { UnitsBoxChange(s); };
    AddSeparator(this, toolBarPanel_, 529);

    // The zoom and hand tools exclude each other and cannot both be released, so one of them stays
    // chosen once the constructor has pressed the first.
    zoomCursorBut_ =
        AddSpeedButton(this, toolBarPanel_, 535, 5, 25, "Selects the Zoom Tool to zoom in or out", 2, false);
    zoomCursorBut_->SetGlyph(MakePreviewGlyph(TPreviewGlyph::ZoomTool));
    zoomCursorBut_->OnClick = [this](TObject* s) { ZoomCursorButClick(s); };
    handCursorBut_ = AddSpeedButton(this, toolBarPanel_, 561, 5, 25,
                                    "Selects the Hand Tool to pan across the Page", 2, false);
    handCursorBut_->SetGlyph(MakePreviewGlyph(TPreviewGlyph::HandTool));
    handCursorBut_->OnClick = [this](TObject* s) { HandCursorButClick(s); };
    AddSeparator(this, toolBarPanel_, 590);

    onePageBut_ = AddSpeedButton(this, toolBarPanel_, 596, 5, 25, "Display One page at a time", 3, false);
    onePageBut_->SetCaption("&1");
    onePageBut_->SetDown(true);
    onePageBut_->OnClick = [this](TObject* s) { ScrollBox1Resize(s); };
    // Releasing the mouse on this button also goes back to Fit To Page, whereas the click handler
    // alone lays out again at the zoom already chosen.
    onePageBut_->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        OnePageButMouseUp(s, b, sh, x, y);
    };
    twoPageBut_ = AddSpeedButton(this, toolBarPanel_, 622, 5, 25, "Display Two pages side by side", 3, false);
    twoPageBut_->SetCaption("&2");
    twoPageBut_->OnClick = [this](TObject* s) { TwoPageButClick(s); };
    AddSeparator(this, toolBarPanel_, 651);

    closeBut_ = AddBitBtn(this, toolBarPanel_, 657, 72, "&Close", "Close the Print Preview window",
                          TPreviewGlyph::Close);
    // Makes the Escape key act as this button.
    closeBut_->SetCancel(true);
    closeBut_->OnClick = [this](TObject* s) { CloseButClick(s); };
}

void TPreviewForm::BuildStatusBar() {
    statBarPanel_ = AddPanel(this, this, alBottom, bvNone);
    statBarPanel_->SetHeight(27);
    statBarPanel_->SetParentFont(false);
    statBarPanel_->Font().SetName("Arial");
    statBarPanel_->Font().SetSize(8);

    moveButPanel_ = AddPanel(this, statBarPanel_, alLeft, bvNone);
    // Five buttons of 25 pixels plus 2 pixels of space on either side: 129 in all, matching the
    // start at left = 2 below.
    moveButPanel_->SetWidth(5 * 25 + 4);
    struct Speed {
        TSpeedButton** button;
        const char* hint;
        TPreviewGlyph glyph;
    };
    // The table holds the addresses of the member pointers, so the loop below both creates a
    // button and stores it in its member. The handlers are attached afterwards, when the members
    // are set.
    const Speed speeds[] = {
        {&firstPageSpeed_, "Go to First Page in Document", TPreviewGlyph::FirstPage},
        {&prevPageSpeed_, "Move to Previous Page in Document", TPreviewGlyph::PrevSpeed},
        {&nextPageSpeed_, "Advance to Next Page in Document", TPreviewGlyph::NextSpeed},
        {&lastPageSpeed_, "Go to Last Page in Document", TPreviewGlyph::LastPage},
        {&pageNumSpeed_, "Go to Page by Page Number", TPreviewGlyph::PageNumber},
    };
    int32_t left = 2;
    for (const Speed& s : speeds) {
        *s.button = AddSpeedButton(this, moveButPanel_, left, 1, 25, s.hint, 0, false);
        (*s.button)->SetGlyph(MakePreviewGlyph(s.glyph));
        left += 25;
    }
    firstPageSpeed_->OnClick = [this](TObject* s) { FirstPageSpeedClick(s); };
    // Previous and next share their handlers with the tool bar buttons, and UpdateNavButtons keeps
    // both pairs enabled alike.
    prevPageSpeed_->OnClick = [this](TObject* s) { PrevPageButClick(s); };
    nextPageSpeed_->OnClick = [this](TObject* s) { NextPageButClick(s); };
    lastPageSpeed_->OnClick = [this](TObject* s) { LastPageSpeedClick(s); };
    pageNumSpeed_->OnClick = [this](TObject* s) { PageNumSpeedClick(s); };

    curPageLabel_ = AddPanel(this, statBarPanel_, alLeft, bvLowered);
    curPageLabel_->SetWidth(120);
    curPageLabel_->SetHint("Displays the Current Page of the Document");
    zoomLabel_ = AddPanel(this, statBarPanel_, alLeft, bvLowered);
    zoomLabel_->SetWidth(90);
    zoomLabel_->SetHint("Displays the Current Zoom Level (100% = normal)");
    panel1_ = AddPanel(this, statBarPanel_, alClient, bvLowered);
    panel1_->SetAlignment(taLeftJustify);
    hintLabel_ = new TLabel(this);
    hintLabel_->SetParent(panel1_);
    hintLabel_->SetBounds(6, 6, 10, 14);
    hintLabel_->SetCaption("");
    hintLabel_->SetHint("Displays Help for the object beneath the mouse");
}

// Nests the page area as scroll box, ground, page panel and paint box. The sizes given here are
// placeholders that the first LayOutPages replaces.
void TPreviewForm::BuildPageArea() {
    scrollBox1_ = new TScrollBox(this);
    scrollBox1_->SetParent(this);
    scrollBox1_->SetAlign(alClient);
    scrollBox1_->SetBorderStyle(bsNone);
    scrollBox1_->SetColor(clBtnFace);
    scrollBox1_->HorzScrollBar().Tracking = true;
    scrollBox1_->VertScrollBar().Tracking = true;

    containPanel_ = new TPreviewGround(this);
    containPanel_->SetParent(scrollBox1_);
    containPanel_->SetBevelOuter(bvNone);
    containPanel_->SetCaption("");
    containPanel_->SetColor(clBtnShadow);
    containPanel_->SetBounds(0, 0, 100, 100);

    // Takes the two member pointers by reference and fills them in, so both pages are built alike.
    // They share PBPaint, which tells them apart by the sender.
    const auto page = [this](TPanel*& panel, TPaintBox*& box) {
        panel = AddPanel(this, containPanel_, alNone, bvNone);
        panel->SetColor(clWindow);
        panel->SetBounds(10, 10, 50, 50);
        box = new TPaintBox(this);
        box->SetParent(panel);
        box->SetAlign(alClient);
        box->SetHint(PageViewHint);
        box->OnPaint = [this](TObject* s) { PBPaint(s); };
    };
    page(pagePanel_, pb1_);
    page(pagePanel2_, pb2_);
    pagePanel2_->SetVisible(false);
    // The mouse tools are attached to the first page box alone, and PB1MouseDown measures clicks
    // against pagePanel_ accordingly.
    pb1_->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        PB1MouseDown(s, b, sh, x, y);
    };
    pb1_->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { PB1MouseMove(s, sh, x, y); };
    pb1_->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        PB1MouseUp(s, b, sh, x, y);
    };
    scrollBox1_->OnResize = [this](TObject* s) { ScrollBox1Resize(s); };
}

// The form is held by a unique_ptr while its pages are recorded, so an exception from BuildPages
// frees it. When the recording is aborted the form still comes back, but without known paper, so
// the caller has to look at abort before showing it.
TPreviewForm* TPreviewForm::CreateForViewer(TComponent* owner, bool& abort, TPrintableViewer& viewer) {
    std::unique_ptr<TPreviewForm> form(new TPreviewForm(owner, viewer));
    form->BuildPages(abort);
    return form.release();
}

void TPreviewForm::BuildPages(bool& abort) {
    // Made with the form as its owner, so it is freed with the form's components unless FormClose
    // has deleted it first.
    Recorder = new TMetaFilePrinter(this);
    {
        // The inner scope frees the status window as soon as recording ends, before the paper is
        // looked at and also if recording throws.
        std::unique_ptr<TPrnStatusForm> status(new TPrnStatusForm(this));
        status->RunPreviewBuild(*Viewer, *Recorder, abort);
    }
    // Leaves paperKnown_ false, which keeps ScrollBox1Resize and PBPaint from working with an
    // unset paper_.
    if (abort) return;
    if (Recorder->PaperWidth() > 0) {
        paper_ = TPaper{Recorder->PixelsPerInchX(), Recorder->PixelsPerInchY(), Recorder->PaperWidth(),
                        Recorder->PaperHeight(),    Recorder->OffsetX(),        Recorder->OffsetY()};
    } else {
        // Nothing was recorded (a document without content): the pages
        // are shown on the paper a recording would have had, and fail as
        // a recording would without a printer.
        TPrinter& printer = Printer();
        if (printer.Count() == 0) throw Exception("Printer not available");
        TDeviceContext& ic = printer.Handle();
        // Resolution and paper size are held at 1 or more because ZoomOfItem and LayOutPages
        // divide by them or by their ratio; offsets may be 0 but not negative.
        paper_ = TPaper{
            std::max(1, ic.GetDeviceCaps(LOGPIXELSX)),      std::max(1, ic.GetDeviceCaps(LOGPIXELSY)),
            std::max(1, ic.GetDeviceCaps(PHYSICALWIDTH)),   std::max(1, ic.GetDeviceCaps(PHYSICALHEIGHT)),
            std::max(0, ic.GetDeviceCaps(PHYSICALOFFSETX)), std::max(0, ic.GetDeviceCaps(PHYSICALOFFSETY))};
    }
    paperKnown_ = true;
}

TPreviewForm::~TPreviewForm() {
    BeginDestroy();
    // A window freed while shown must not leave the application's hint
    // handler pointing at it.
    if (hintInstalled_) {
        if (TApplication* app = Application()) app->OnHint = SavedOnHint;
        hintInstalled_ = false;
    }
    // The controls go while the handlers they call can still run safely.
    DestroyComponents();
    // Cleared last; the object itself has gone with the form's components or in FormClose.
    Recorder = nullptr;
}

// Without a recorder the count is 0, which the painting and navigation code treats as a document
// without pages.
int32_t TPreviewForm::PageCount() const { return Recorder ? Recorder->GetRecordedPageCount() : 0; }

// --- showing and closing ---

void TPreviewForm::FormShow(TObject*) {
    ShowPage(0);
    // The handler is swapped once. Showing the form a second time would otherwise save the form's
    // own handler as the one to restore, and it would then outlive the window.
    if (!hintInstalled_) {
        SavedOnHint = Application()->OnHint;
        Application()->OnHint = [this](TObject* sender) { ShowApplicationHint(sender); };
        hintInstalled_ = true;
    }
    UpdateNavButtons();
    // Lays the pages out for the size the window has now that it is shown.
    ScrollBox1Resize(this);
}

void TPreviewForm::ShowApplicationHint(TObject*) { hintLabel_->SetCaption(Application()->Hint()); }

void TPreviewForm::FormClose(TObject*, TCloseAction& action) {
    // The form is freed as part of closing, so whoever showed it must not delete it afterwards.
    action = caFree;
    // The flag is shared with the destructor, so the saved handler is put back once, whichever of
    // the two runs first.
    if (hintInstalled_) {
        Application()->OnHint = SavedOnHint;
        hintInstalled_ = false;
    }
    // The recorded pages go at once. A paint that still arrives finds a PageCount of 0 and draws
    // no page.
    delete Recorder;
    Recorder = nullptr;
}

void TPreviewForm::CloseButClick(TObject*) { Close(); }

// --- page layout ---

double TPreviewForm::ZoomOfItem(int index) const {
    const double ppi = Screen()->PixelsPerInch();
    switch (index) {
    // Fits the height alone, leaving 10 pixels above and below. With 1076 pixels of client height
    // at 96 per inch, 1056 / 96 is 11 inches; on paper 11 inches tall the zoom is 1.0. A view of
    // 20 pixels or less gives 0, not a negative zoom.
    case 0:
        return std::max(0, scrollBox1_->ClientHeight() - 20) / ppi /
               (static_cast<double>(paper_.PaperHeight) / paper_.PixelsPerInchY);
    case 1:
        return std::max(0, scrollBox1_->ClientWidth() - 20) / ppi /
               (static_cast<double>(paper_.PaperWidth) / paper_.PixelsPerInchX);
    default:
        // Items 3 to 11 are the fixed percentages. Item 2, Custom, and a list with nothing
        // selected (-1) fall through to the zoom already in use.
        if (index >= 3 && index < 3 + static_cast<int>(std::size(ZoomItemFactors)))
            return ZoomItemFactors[index - 3];
        return ZoomFactor;
    }
}

void TPreviewForm::ScrollBox1Resize(TObject* sender) {
    // Before the pages are known (while the window is being made) there is
    // no paper to lay out.
    if (!paperKnown_ || Destroying() || layoutDepth_ >= MaxLayoutDepth) return;
    // The depth counts nested calls of both kinds: the one made at the end of this method and
    // those the scroll box makes through OnResize while LayOutPages changes it. The guard object
    // lowers it again even if the layout throws.
    ++layoutDepth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{layoutDepth_};
    // Taken before the layout, to be compared with the client area the layout leaves behind.
    const TRect client = scrollBox1_->ClientRect();
    LayOutPages();
    // A scroll bar that came or went changed the box's client area: that is
    // a resize of the box, as a window system reports it, and the layout
    // follows it (a few times at most, so bars that come and go cannot
    // keep it busy).
    if (scrollBox1_->ClientRect() != client) ScrollBox1Resize(sender);
}

void TPreviewForm::LayOutPages() {
    const int index = zoomBox_->ItemIndex();
    fitPageBut_->SetDown(index == 0);
    fitWidthBut_->SetDown(index == 1);
    const double z = ZoomOfItem(index);
    // Two pages are shown at Fit To Page alone. Pressing the one-page button releases its partner
    // in the group, so this has to come before twoPageBut_ is read below.
    if (index != 0) onePageBut_->SetDown(true);

    const double ppi = Screen()->PixelsPerInch();
    // Screen pixels for the paper at this zoom: 6600 printer pixels at 600 per inch are 11 inches,
    // which at 96 screen pixels per inch and zoom 0.5 make 528.
    const int32_t pageH = TruncPixels(ppi * z * paper_.PaperHeight / paper_.PixelsPerInchY);
    const int32_t pageW = TruncPixels(ppi * z * paper_.PaperWidth / paper_.PixelsPerInchX);
    pagePanel_->SetBounds(pagePanel_->Left(), pagePanel_->Top(), pageW, pageH);
    const bool two = twoPageBut_->Down();
    pagePanel2_->SetVisible(two);
    if (two) pagePanel2_->SetBounds(pagePanel2_->Left(), pagePanel2_->Top(), pageW, pageH);

    // The space needed, with 10 pixels around a single page and 20 between two. The sums are
    // 64-bit because two pages at the size limit plus margins are added before any clamping.
    const int64_t e = int64_t{pageW} + 20 + (two ? int64_t{pageW} + 20 : 0);
    const int64_t f = int64_t{pageH} + 20;
    const int32_t clientW = scrollBox1_->ClientWidth();
    const int32_t clientH = scrollBox1_->ClientHeight();
    // When the pages fit, the ground fills the view but stays one pixel short of it, so it does
    // not itself call for a scroll bar.
    const int32_t containH = f < clientH ? clientH - 1 : ClampToInt32(f);
    const int32_t containW = e < clientW ? clientW - 1 : ClampToInt32(e);
    containPanel_->SetBounds(containPanel_->Left(), containPanel_->Top(), containW, containH);
    const int32_t top =
        containPanel_->Height() > int64_t{pageH} + 20 ? containPanel_->Height() / 2 - pageH / 2 : 10;
    // Centres the pages, or starts at the 10 pixel margin when there is no room to spare. Two
    // pages of 300 give e = 640 and a block of 620; on a ground 999 wide the first starts at 499 -
    // 310 = 189 and the second at 189 + 300 + 20 = 509.
    const int32_t left =
        e < containPanel_->Width() ? containPanel_->Width() / 2 - static_cast<int32_t>((e - 20) / 2) : 10;
    pagePanel_->SetBounds(left, top, pageW, pageH);
    pagePanel2_->SetBounds(ClampToInt32(int64_t{left} + pageW + 20), top, pageW, pageH);

    // Both bars are switched together, whichever direction overflows. The outer size of the box is
    // compared, not its client area, so the space the bars take does not change the answer.
    const bool bars =
        scrollBox1_->Width() < int64_t{pageW} + 20 || scrollBox1_->Height() < int64_t{pageH} + 20;
    scrollBox1_->HorzScrollBar().SetVisible(bars);
    scrollBox1_->VertScrollBar().SetVisible(bars);

    // A fitted or fixed zoom becomes the custom one too, so the zoom tool and the Custom item
    // carry on from what is on the screen.
    ZoomFactor = z;
    zoomLabel_->SetCaption(FormatZoomPercent(z, ThousandSeparator));
}

void TPreviewForm::ZoomBoxChange(TObject* sender) {
    // The second pass works with the scroll bars the first one left.
    ScrollBox1Resize(sender);
    ScrollBox1Resize(sender);
}

void TPreviewForm::FitPageButClick(TObject* sender) {
    // The zoom list holds the choice; the layout reads it back and sets the fit buttons to match.
    zoomBox_->SetItemIndex(0);
    ZoomBoxChange(sender);
}

void TPreviewForm::FitWidthButClick(TObject* sender) {
    zoomBox_->SetItemIndex(1);
    ZoomBoxChange(sender);
}

void TPreviewForm::OnePageButMouseUp(TObject* sender, TMouseButton, TShiftState, int, int) {
    zoomBox_->SetItemIndex(0);
    ScrollBox1Resize(sender);
}

void TPreviewForm::TwoPageButClick(TObject* sender) {
    // Item 0 has to be chosen before the layout, because LayOutPages goes back to one page at any
    // other item.
    zoomBox_->SetItemIndex(0);
    ScrollBox1Resize(sender);
}

// --- painting ---

void TPreviewForm::GridButClick(TObject*) {
    pb1_->Invalidate();
    pb2_->Invalidate();
}

void TPreviewForm::UnitsBoxChange(TObject*) {
    // The unit affects nothing but the grid, so without a grid there is nothing to repaint.
    if (!gridBut_->Down()) return;
    pb1_->Invalidate();
    pb2_->Invalidate();
}

void TPreviewForm::ZoomCursorButClick(TObject*) {
    pb1_->SetCursor(crPreviewZoom);
    pb2_->SetCursor(crPreviewZoom);
}

void TPreviewForm::HandCursorButClick(TObject*) {
    pb1_->SetCursor(crPreviewHand);
    pb2_->SetCursor(crPreviewHand);
}

// Draws at logical (0, 0) and relies on PBPaint having set the mapping that scales the page into
// the box.
void TPreviewForm::DrawPageGraphic(TPaintBox& paintBox, TGraphic& graphic) {
    paintBox.Canvas().Draw(0, 0, graphic);
}

void TPreviewForm::PBPaint(TObject* sender) {
    // Anything other than the second box counts as the first.
    auto* box = sender == pb2_ ? pb2_ : pb1_;
    if (!paperKnown_ || box->Width() <= 0 || box->Height() <= 0) return;
    const int32_t index = box == pb1_ ? CurrentPage : CurrentPage + 1;
    // The second box shows the page after CurrentPage, so behind the last page it stays an empty
    // sheet. A true result also means Recorder is set, since PageCount is 0 without it.
    const bool drawPage = index >= 0 && index < PageCount() && (box == pb1_ || twoPageBut_->Down());

    TCanvas& canvas = box->Canvas();
    TDeviceContext& dc = canvas.Handle();
    // The whole sheet fills the box; logical (0, 0) is the corner of the
    // printable area, where the recording's device (0, 0) lies.
    dc.SetMapMode(MM_ANISOTROPIC);
    // The window is the paper in printer pixels and the viewport is the box: 5100 across in a box
    // of 510 draws ten printer pixels to one on the screen.
    dc.SetWindowExtEx(paper_.PaperWidth, paper_.PaperHeight);
    dc.SetViewportExtEx(box->Width(), box->Height());
    // The negative origin moves the drawing in by the unprintable margin. With an offset of 100
    // and the ten-to-one scale above, logical 0 lands 10 pixels inside the sheet.
    dc.SetWindowOrgEx(-paper_.OffsetX, -paper_.OffsetY);
    if (drawPage) DrawPageGraphic(*box, Recorder->GetPageMetafile(index));

    if (gridBut_->Down()) {
        // From the paper's corner, not the printable area's.
        dc.SetWindowOrgEx(0, 0);
        canvas.Pen().SetColor(static_cast<TColor>(0xC0C0C0));
        canvas.Pen().SetStyle(TPenStyle::psSolid);
        canvas.Pen().SetWidth(1);
        // Grid lines per inch: 2.54 puts one at each centimetre, 1.0 one at each inch.
        const double f = unitsBox_->ItemIndex() == 1 ? 2.54 : 1.0;
        for (int32_t x : GridLinePositions(paper_.PaperWidth, paper_.PixelsPerInchX, f)) {
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, paper_.PaperHeight);
        }
        for (int32_t y : GridLinePositions(paper_.PaperHeight, paper_.PixelsPerInchY, f)) {
            canvas.MoveTo(0, y);
            canvas.LineTo(paper_.PaperWidth, y);
        }
    }
}

// --- the page tools ---

void TPreviewForm::PB1MouseDown(TObject*, TMouseButton, TShiftState shift, int x, int y) {
    if (zoomCursorBut_->Down()) {
        // Where the click fell on the page, as a share of the page box.
        const float rx = pagePanel_->Width() > 0 ? static_cast<float>(x) / pagePanel_->Width() : 0.0f;
        const float ry = pagePanel_->Height() > 0 ? static_cast<float>(y) / pagePanel_->Height() : 0.0f;
        // The limits are tested before the step.
        if ((shift & ssLeft) && ZoomFactor < 20) ZoomFactor *= 1.5;
        if ((shift & ssRight) && ZoomFactor > 0.1) ZoomFactor /= 1.5;
        // Custom has to be chosen before the layout, or ZoomOfItem would return the listed zoom
        // and the new ZoomFactor would be overwritten.
        zoomBox_->SetItemIndex(2);
        ScrollBox1Resize(this);
        // Brings the clicked spot towards the middle of the box. A click halfway across a page
        // that grows from 600 to 900 pixels aims at 450; with a box 400 wide the position becomes
        // 450 - 200 = 250.
        scrollBox1_->HorzScrollBar().SetPosition(
            TruncPosition(static_cast<double>(pagePanel_->Width()) * rx - scrollBox1_->Width() / 2));
        scrollBox1_->VertScrollBar().SetPosition(
            TruncPosition(static_cast<double>(pagePanel_->Height()) * ry - scrollBox1_->Height() / 2));
    }
    if (handCursorBut_->Down()) {
        // The starting point is kept in the page box's own coordinates, which PB1MouseMove depends
        // on.
        PanStartX = x;
        PanStartY = y;
        Panning = true;
    }
}

void TPreviewForm::PB1MouseMove(TObject*, TShiftState, int x, int y) {
    if (!Panning) return;
    TControlScrollBar& horz = scrollBox1_->HorzScrollBar();
    TControlScrollBar& vert = scrollBox1_->VertScrollBar();
    // The start point is not updated, because the page box moves with the scrolling. Dragging from
    // 100 to 80 adds 20 to the position; the box then shifts 20 to the left and the pointer is
    // over 100 again. The sum is 64-bit so that it cannot overflow before it is clamped.
    horz.SetPosition(ClampToInt32(int64_t{horz.Position()} + PanStartX - x));
    vert.SetPosition(ClampToInt32(int64_t{vert.Position()} + PanStartY - y));
}

// Releasing any button ends the drag, just as pressing any button with the hand tool starts it.
void TPreviewForm::PB1MouseUp(TObject*, TMouseButton, TShiftState, int, int) { Panning = false; }

// --- navigation ---

void TPreviewForm::ShowPage(int32_t index) {
    // The index counts from 0 and is not checked here: callers keep it in range, and PBPaint draws
    // no page for one outside it. Callers follow up with UpdateNavButtons, as the buttons' state
    // depends on CurrentPage.
    CurrentPage = index;
    curPageLabel_->SetCaption(Format("Page %d of %d", index + 1, PageCount()));
    pb1_->Invalidate();
    pb2_->Invalidate();
}

void TPreviewForm::UpdateNavButtons() {
    const int32_t n = PageCount();
    // This state is what keeps the next and previous handlers in range, since they step
    // CurrentPage without a test of their own.
    nextPageBut_->SetEnabled(CurrentPage + 1 < n);
    prevPageBut_->SetEnabled(CurrentPage > 0);
    nextPageSpeed_->SetEnabled(nextPageBut_->Enabled());
    lastPageSpeed_->SetEnabled(nextPageBut_->Enabled());
    prevPageSpeed_->SetEnabled(prevPageBut_->Enabled());
    firstPageSpeed_->SetEnabled(prevPageBut_->Enabled());
    pageNumSpeed_->SetEnabled(n > 1);
}

void TPreviewForm::NextPageButClick(TObject*) {
    ShowPage(CurrentPage + 1);
    UpdateNavButtons();
}

void TPreviewForm::PrevPageButClick(TObject*) {
    ShowPage(CurrentPage - 1);
    UpdateNavButtons();
}

void TPreviewForm::FirstPageSpeedClick(TObject*) {
    ShowPage(0);
    UpdateNavButtons();
}

void TPreviewForm::LastPageSpeedClick(TObject*) {
    // With no pages this stays at index 0 instead of -1.
    ShowPage(std::max(0, PageCount() - 1));
    UpdateNavButtons();
}

void TPreviewForm::PageNumSpeedClick(TObject*) {
    const int32_t n = PageCount();
    std::unique_ptr<TGoPageForm> dialog(new TGoPageForm(this));
    // A range of one page when there is at most one.
    dialog->PageNum().SetMaxValue(std::max(1, n));
    // The dialog counts pages from 1, CurrentPage from 0; the way back subtracts 1 again.
    dialog->PageNum().SetValue(CurrentPage + 1);
    if (dialog->ShowModal() == mrOk) {
        // Not a number reads as 1; the number is brought into the pages.
        const int32_t page = std::clamp(dialog->PageNum().Value(), 1, std::max(1, n));
        ShowPage(page - 1);
        UpdateNavButtons();
    }
}

// --- printing ---

void TPreviewForm::PrintButClick(TObject*) {
    const int32_t n = PageCount();
    // The page range is set anew at each print, so the dialog offers the pages up to the last
    // recorded one.
    printDialog1_->MaxPage = n;
    printDialog1_->ToPage = n;
    printDialog1_->Options = poPageNums;
    std::unique_ptr<TPrnStatusForm> status(new TPrnStatusForm(this));
    try {
        if (printDialog1_->Execute() && Viewer) {
            int32_t first = 1;
            // Unless the user picks a page range, the job runs from page 1 with the constant that
            // stands for no upper limit, not with the preview's page count.
            int32_t last = PrintAllLastPage;
            if (printDialog1_->PrintRange == prPageNums) {
                first = printDialog1_->FromPage;
                last = printDialog1_->ToPage;
            }
            bool aborted = false;
            // Works from the viewer, not from Recorder, so the document is paged again for the
            // printer. The aborted flag needs no handling here: the preview stays open either way.
            status->RunPrintJob(*Viewer, first, last, aborted);
        }
    } catch (const std::exception& e) {
        // The status window has closed; the preview stays with its pages.
        status.reset();
        ShowMessage(e.what());
    }
}

} // namespace orvane
