// A document for the tests of the shared basics: its flags and background
// are fields the test sets, a source position is its own document index and
// no index has a point unless a test overrides CaretPosToPointClamped.
#pragma once

#include "core/document_access.h"

namespace orvane {

class TStubDocument : public TDocumentAccess {
public:
    int SourceToDocPosClamped(int sourcePos, bool) override { return sourcePos; }
    bool CaretPosToPointClamped(TCanvas*, int, int&, int&) override { return false; }
    bool LinksActive() const override { return linksActive; }
    void SetLinksActive(bool value) override { linksActive = value; }
    bool Printing() const override { return printing; }
    bool PrintMonochromeBlack() const override { return mono; }
    bool PrintTableBackground() const override { return tableBackground; }
    TColor Background() const override { return background; }

    bool linksActive = false;
    bool printing = false;
    bool mono = false; // print monochrome black
    bool tableBackground = false;
    TColor background = clWhite;
};

} // namespace orvane
