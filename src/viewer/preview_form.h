// TPreviewForm: the print preview window. It records every page of a
// viewer's document once, as one metafile per page, while a "Preview
// Status" window runs, and then shows one or two of those pages to scale:
// a zoom list, fit-to-page and fit-to-width buttons, a zoom tool and a hand
// tool on the page, an inch or centimetre grid over the paper, page
// navigation with a go-to-page dialog, and a Print button that prints a page
// range through the viewer (laying the document out again for the printer
// chosen in the print dialog).
//
// Turning pages, zooming, panning and the grid never lay the document out
// again: a paint replays at most one recorded metafile per page box, with
// the whole sheet mapped onto the box and logical (0, 0) at the corner of the
// printable area.
//
// A document that yields no page shows "Page 1 of 0" with every navigation
// button disabled, on a blank sheet of the selected printer's paper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/buttons.h"
#include "platform/ui/form.h"
#include "platform/ui/lists.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/std_controls.h"
#include "viewer/meta_file_printer.h"
#include "viewer/printable_viewer.h"

namespace orvane {

// The screen's cursor table slots of the two page tools.
constexpr TCursor crPreviewZoom = 40;
constexpr TCursor crPreviewHand = 41;

// "Print all" from the preview asks for pages 1 to this: the printer chosen
// in the print dialog may give the document more pages than the preview has.
constexpr int32_t PrintAllLastPage = LastPrintablePage;

// The zoom label's text for a factor: factor x 100 rounded to a whole
// number (halves away from zero), its thousands grouped with separator,
// then "%" (1.5 to the 8th power with "," gives "2,563%").
std::string FormatZoomPercent(double factor, const std::string& separator);
// The thousands separator of the user's regional settings: the host's
// locale when it chose one, else the one the environment names; "," when
// neither has one.
std::string UserThousandSeparator();

// Where the grid lines cross one side of the paper, in printer pixels from
// the paper's edge: one line per unit (an inch, or a centimetre with
// unitsPerInch 2.54) for as many units as the side measures, rounded to the
// nearest whole unit (halves to even), each at the nearest pixel. The last
// line may lie beyond the edge (21.59 cm of paper get 22 lines).
std::vector<int32_t> GridLinePositions(int32_t paperExtent, int32_t pixelsPerInch, double unitsPerInch);

class TPreviewForm : public TForm {
public:
    // Creates the window owned by owner and records every page of viewer's
    // document while the "Preview Status" window runs; abort tells whether
    // Cancel ended that build (the window is then not to be shown). A
    // failure of the build (such as "Printer not available") is raised and
    // no window is left behind. The caller frees the window; closing it only
    // queues a release, which a prompt free makes void.
    static TPreviewForm* CreateForViewer(TComponent* owner, bool& abort, TPrintableViewer& viewer);
    ~TPreviewForm() override;
    const char* ClassName() const override { return "TPreviewForm"; }

    // The paper the pages are shown on, in printer device pixels.
    struct TPaper {
        int32_t PixelsPerInchX = 0;
        int32_t PixelsPerInchY = 0;
        int32_t PaperWidth = 0;
        int32_t PaperHeight = 0;
        int32_t OffsetX = 0;
        int32_t OffsetY = 0;
    };
    const TPaper& Paper() const { return paper_; }

    // Handlers, as the window's controls call them.
    void FormShow(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void CloseButClick(TObject* sender);
    void ScrollBox1Resize(TObject* sender);
    void ZoomBoxChange(TObject* sender);
    void FitPageButClick(TObject* sender);
    void FitWidthButClick(TObject* sender);
    void OnePageButMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void TwoPageButClick(TObject* sender);
    void GridButClick(TObject* sender);
    void UnitsBoxChange(TObject* sender);
    void ZoomCursorButClick(TObject* sender);
    void HandCursorButClick(TObject* sender);
    void PBPaint(TObject* sender);
    void PB1MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void PB1MouseMove(TObject* sender, TShiftState shift, int x, int y);
    void PB1MouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void NextPageButClick(TObject* sender);
    void PrevPageButClick(TObject* sender);
    void FirstPageSpeedClick(TObject* sender);
    void LastPageSpeedClick(TObject* sender);
    void PageNumSpeedClick(TObject* sender);
    void PrintButClick(TObject* sender);

    void ShowPage(int32_t index);
    void UpdateNavButtons();
    void DrawPageGraphic(TPaintBox& paintBox, TGraphic& graphic);
    void ShowApplicationHint(TObject* sender);

    // The number of recorded pages (0 once the recorder is gone).
    int32_t PageCount() const;

    TPrintableViewer* Viewer = nullptr;
    // Owned by the window; freed when it closes (nullptr afterwards).
    TMetaFilePrinter* Recorder = nullptr;
    int32_t CurrentPage = 0;
    double ZoomFactor = 1.0;
    int32_t PanStartX = 0;
    int32_t PanStartY = 0;
    bool Panning = false;
    TNotifyEvent SavedOnHint;
    // Groups the thousands of the zoom label.
    std::string ThousandSeparator;

    // The controls.
    TPanel& ToolBarPanel() { return *toolBarPanel_; }
    TBitBtn& PrintBut() { return *printBut_; }
    TBitBtn& PrevPageBut() { return *prevPageBut_; }
    TBitBtn& NextPageBut() { return *nextPageBut_; }
    TComboBox& ZoomBox() { return *zoomBox_; }
    TSpeedButton& FitPageBut() { return *fitPageBut_; }
    TSpeedButton& FitWidthBut() { return *fitWidthBut_; }
    TSpeedButton& GridBut() { return *gridBut_; }
    TComboBox& UnitsBox() { return *unitsBox_; }
    TSpeedButton& ZoomCursorBut() { return *zoomCursorBut_; }
    TSpeedButton& HandCursorBut() { return *handCursorBut_; }
    TSpeedButton& OnePageBut() { return *onePageBut_; }
    TSpeedButton& TwoPageBut() { return *twoPageBut_; }
    TBitBtn& CloseBut() { return *closeBut_; }
    TPanel& StatBarPanel() { return *statBarPanel_; }
    TSpeedButton& FirstPageSpeed() { return *firstPageSpeed_; }
    TSpeedButton& PrevPageSpeed() { return *prevPageSpeed_; }
    TSpeedButton& NextPageSpeed() { return *nextPageSpeed_; }
    TSpeedButton& LastPageSpeed() { return *lastPageSpeed_; }
    TSpeedButton& PageNumSpeed() { return *pageNumSpeed_; }
    TPanel& CurPageLabel() { return *curPageLabel_; }
    TPanel& ZoomLabel() { return *zoomLabel_; }
    TLabel& HintLabel() { return *hintLabel_; }
    TScrollBox& ScrollBox1() { return *scrollBox1_; }
    TPanel& ContainPanel() { return *containPanel_; }
    TPanel& PagePanel() { return *pagePanel_; }
    TPanel& PagePanel2() { return *pagePanel2_; }
    TPaintBox& PB1() { return *pb1_; }
    TPaintBox& PB2() { return *pb2_; }
    TPrintDialog& PrintDialog1() { return *printDialog1_; }

private:
    TPreviewForm(TComponent* owner, TPrintableViewer& viewer);
    void BuildToolBar();
    void BuildStatusBar();
    void BuildPageArea();
    // Records the pages under the status window and settles the paper.
    void BuildPages(bool& abort);
    // The page layout of one pass of ScrollBox1Resize.
    void LayOutPages();
    // The zoom factor of a zoom list item.
    double ZoomOfItem(int index) const;

    TPaper paper_;
    // The paper is known: the page layout and painting may run.
    bool paperKnown_ = false;
    bool hintInstalled_ = false;
    // Nesting of ScrollBox1Resize (a pass that changes the scroll bars runs
    // the next from inside).
    int layoutDepth_ = 0;
    static constexpr int MaxLayoutDepth = 3;

    TPanel* toolBarPanel_ = nullptr;
    TBitBtn* printBut_ = nullptr;
    TBitBtn* prevPageBut_ = nullptr;
    TBitBtn* nextPageBut_ = nullptr;
    TComboBox* zoomBox_ = nullptr;
    TSpeedButton* fitPageBut_ = nullptr;
    TSpeedButton* fitWidthBut_ = nullptr;
    TSpeedButton* gridBut_ = nullptr;
    TComboBox* unitsBox_ = nullptr;
    TSpeedButton* zoomCursorBut_ = nullptr;
    TSpeedButton* handCursorBut_ = nullptr;
    TSpeedButton* onePageBut_ = nullptr;
    TSpeedButton* twoPageBut_ = nullptr;
    TBitBtn* closeBut_ = nullptr;
    TPanel* statBarPanel_ = nullptr;
    TPanel* moveButPanel_ = nullptr;
    TSpeedButton* firstPageSpeed_ = nullptr;
    TSpeedButton* prevPageSpeed_ = nullptr;
    TSpeedButton* nextPageSpeed_ = nullptr;
    TSpeedButton* lastPageSpeed_ = nullptr;
    TSpeedButton* pageNumSpeed_ = nullptr;
    TPanel* curPageLabel_ = nullptr;
    TPanel* zoomLabel_ = nullptr;
    TPanel* panel1_ = nullptr;
    TLabel* hintLabel_ = nullptr;
    TScrollBox* scrollBox1_ = nullptr;
    TPanel* containPanel_ = nullptr;
    TPanel* pagePanel_ = nullptr;
    TPanel* pagePanel2_ = nullptr;
    TPaintBox* pb1_ = nullptr;
    TPaintBox* pb2_ = nullptr;
    TPrintDialog* printDialog1_ = nullptr;
};

} // namespace orvane
