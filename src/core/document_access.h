// What the shared basics and the style side ask of the document: two
// position lookups, the links-active and printing flags, the print options and
// the background colour. The document implements it; tests stub it.
#pragma once

#include "platform/graphics/color.h"

namespace orvane {

class TCanvas;

class TDocumentAccess {
public:
    virtual ~TDocumentAccess() = default;

    // The document index of a source byte position; the document's length
    // when no element knows the position.
    virtual int SourceToDocPosClamped(int sourcePos, bool searchBackward) = 0;
    // The point of a document index (canvas may be null); false when the
    // document cannot place it.
    virtual bool CaretPosToPointClamped(TCanvas* canvas, int pos, int& x, int& y) = 0;

    // Links take their hover font under the mouse.
    virtual bool LinksActive() const = 0;
    virtual void SetLinksActive(bool value) = 0;
    // True for a copy made for printing or the preview.
    virtual bool Printing() const = 0;
    // Print options.
    virtual bool PrintMonochromeBlack() const = 0;
    virtual bool PrintTableBackground() const = 0;
    virtual TColor Background() const = 0;
};

} // namespace orvane
