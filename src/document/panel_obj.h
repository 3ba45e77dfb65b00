// TPanelObj: a PANEL element in a text run: a window (ThvPanel) that the
// host fills through OnPanelCreate, sized like an image from WIDTH and
// HEIGHT against its natural size, placed by the text painter, printed
// through OnPanelPrint (or as a framed box with its ALT text), and handed
// back through OnPanelDestroy when the element goes.
//
// A print copy creates no window: Panel is null there and PrintStandIn
// holds the source panel's bounds, visibility and colour; SourcePanel,
// PrintSender and PrintEvent are what printing calls the host with.
#pragma once

#include <cstdint>
#include <memory>

#include "document/document_events.h"
#include "document/floating_obj.h"
#include "document/hv_panel.h"

namespace orvane {

class TAttributeList;
class TCanvas;
class TCellBasic;
class TFontObj;
class TObject;
class TSectionList;

class TPanelObj : public TFloatingObj {
public:
    // A PANEL at character pos of its run: the window parented to the
    // document's paint panel and parked off-screen, the attributes, then
    // OnPanelCreate; the object joins the document's Panels.
    TPanelObj(TSectionList* document, TCellBasic* cell, TAttributeList& attributes, int32_t pos);
    // A print copy for document (window-less).
    virtual std::unique_ptr<TPanelObj> CloneFrom(TSectionList* document) const;
    // OnPanelDestroy (never from a print copy), then the window goes; the
    // object leaves the document's Panels.
    ~TPanelObj() override;

    // The image sizing rules against the natural size; outside a print copy
    // the window takes the size (its position unchanged).
    void ComputeSize(TSectionList* document, TCanvas& canvas, TFontObj* fontRun, int32_t widthBasis,
                     int32_t heightBasis) override;
    // Prints the panel at (x, y), the page's coordinates: the host's picture
    // through OnPanelPrint, else a framed box with the ALT text. Nothing for
    // a panel that is not PanelVisible.
    void PaintForPrint(TCanvas& canvas, int32_t x, int32_t y);

    // PanelVisible of the window, or of the stand-in in a print copy.
    bool IsPanelVisible() const;

    // --- fields ---

    TSectionList* Document = nullptr;
    // The window's size after OnPanelCreate.
    int32_t NaturalWidth = 0;
    int32_t NaturalHeight = 0;
    // The window handed to the host; made without an owner component, freed
    // here. Null in a print copy.
    std::unique_ptr<ThvPanel> Panel;
    // In a print copy: the panel of the document the copy was made from.
    ThvPanel* SourcePanel = nullptr;
    // In a print copy: the viewer, sender of OnPanelPrint.
    TObject* PrintSender = nullptr;
    // In a print copy: the OnPanelPrint of the source document.
    TPanelPrintEvent PrintEvent;
    bool IsPrintCopy = false;
    // In a print copy: what stands in for the window.
    TPanelStandIn PrintStandIn;
    // Placed by the paint since the document last reset the flags.
    bool Shown = false;

protected:
    // A bare panel, for stand-ins in tests.
    TPanelObj() = default;
};

} // namespace orvane
