// Panels through their events: creation with the host's OnPanelCreate,
// sizing against the natural size, print copies without a window, printing
// through OnPanelPrint or as a framed box, OnPanelDestroy.
#include <string>

#include "image_test_support.h"

namespace orvane::test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Takes a TPanelObj from attribute pairs through sizing to paper, with the host's side played by
// recording handlers. Constructing a panel fires OnPanelCreate at once, so handlers go into the
// document first. ComputeSize then fits the window to the available width. Print tests clone the
// document, clone the panel into that clone, and size the copy again before PaintForPrint. Results
// are read from the panel, from a real bitmap's pixels, or from the drawing calls recorded by the
// context.
class PanelTest : public ImageTest {
protected:
    // The attribute list lives only for this call while the panel is used long after it, so
    // whatever the panel needs later has to be taken over during construction.
    std::unique_ptr<TPanelObj> Panel(const Pairs& pairs, int32_t pos = 0) {
        auto attributes = Attributes(pairs);
        return std::make_unique<TPanelObj>(document.get(), nullptr, *attributes, pos);
    }
    // The host's panel events, recorded.
    struct Created {
        TObject* sender;
        std::string name, type, src;
        ThvPanel* panel;
    };
    // Call this before Panel(), because creation is reported from inside the constructor. The size
    // set by the handler becomes the panel's natural size, which percent widths and missing
    // dimensions are worked out from.
    void InstallHost(int32_t width = 200, int32_t height = 100) {
        document->OnPanelCreate = [this, width, height](TObject* sender, const std::string& name,
                                                        const std::string& type, const std::string& src,
                                                        ThvPanel* panel) {
            created.push_back({sender, name, type, src, panel});
            panel->SetWidth(width);
            panel->SetHeight(height);
            // Yellow differs from a white page and a black frame, so later tests can recognise the
            // panel's own colour.
            panel->SetColor(clYellow);
        };
        document->OnPanelDestroy = [this](TObject*, ThvPanel* panel) { destroyed.push_back(panel); };
    }
    std::vector<Created> created;
    std::vector<ThvPanel*> destroyed;
};

TEST_F(PanelTest, TheHostFillsThePanelAndGetsItBackWhenItGoes) {
    InstallHost();
    // Counted first because the viewer may already hold controls; only the difference made by this
    // panel matters.
    const int before = viewer->panel->ControlCount();
    auto panel = Panel({{"NAME", "chart"}, {"TYPE", "bar"}, {"SRC", "data.csv"}, {"ALT", "a chart"}}, 3);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].sender, viewer->EventSender());
    EXPECT_EQ(created[0].name, "chart");
    EXPECT_EQ(created[0].type, "bar");
    EXPECT_EQ(created[0].src, "data.csv");
    ASSERT_EQ(created[0].panel, panel->Panel.get());
    ThvPanel& window = *panel->Panel;
    EXPECT_EQ(window.Name(), "chart");
    EXPECT_EQ(window.Parent(), viewer->panel.get());
    EXPECT_EQ(window.Left(), -4000) << "parked until painted";
    EXPECT_EQ(window.Top(), -4000);
    EXPECT_TRUE(window.PanelVisible);
    EXPECT_EQ(viewer->panel->ControlCount(), before + 1);
    EXPECT_EQ(panel->NaturalWidth, 200);
    EXPECT_EQ(panel->NaturalHeight, 100);
    EXPECT_EQ(panel->Pos, 3);
    EXPECT_EQ(panel->AltText, "a chart");
    ASSERT_EQ(document->Panels.size(), 1u);
    EXPECT_EQ(document->Panels[0], panel.get());

    // The address is saved while the panel still owns the window. After the reset it is only
    // compared, never dereferenced.
    ThvPanel* handedOut = panel->Panel.get();
    panel.reset();
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0], handedOut);
    EXPECT_TRUE(document->Panels.empty());
    EXPECT_EQ(viewer->panel->ControlCount(), before);
}

TEST_F(PanelTest, AttributesSetTheWindowBeforeTheHostSeesIt) {
    // Both values are overwritten at each creation, so they describe the latest panel.
    int32_t widthSeen = 0, heightSeen = 0;
    document->OnPanelCreate = [&](TObject*, const std::string&, const std::string&, const std::string&,
                                  ThvPanel* panel) {
        widthSeen = panel->Width();
        heightSeen = panel->Height();
    };
    // Out-of-range values are clamped: the height of -5 becomes 1 and VSPACE 60 becomes 40 above
    // and below. HSPACE is not given, yet the left space is 3.
    auto sized = Panel({{"WIDTH", "80"}, {"HEIGHT", "-5"}, {"ALIGN", "left"}, {"VSPACE", "60"}});
    EXPECT_EQ(widthSeen, 80);
    EXPECT_EQ(heightSeen, 1) << "a height is at least 1";
    EXPECT_EQ(sized->Align, 5);
    EXPECT_EQ(sized->HSpaceLeft, 3);
    EXPECT_EQ(sized->VSpaceTop, 40);
    EXPECT_EQ(sized->VSpaceBottom, 40);

    // A percentage has nothing to refer to at creation, so the host still sees the default 30 by
    // 20 window.
    auto percent = Panel({{"WIDTH", "150%"}, {"NAME", "not a name!"}});
    EXPECT_TRUE(percent->PercentWidth);
    EXPECT_EQ(percent->SpecWidth, 100) << "clamped to 1..100";
    EXPECT_EQ(percent->Panel->Name(), "") << "a refused name is ignored";
    EXPECT_EQ(widthSeen, 30) << "the default width stays";
    EXPECT_EQ(heightSeen, 20);
}

TEST_F(PanelTest, SizesLikeAnImageAgainstItsNaturalSize) {
    InstallHost(200, 100);
    auto half = Panel({{"WIDTH", "50%"}});
    // Half of 600 is 300, and the natural 200 by 100 gives a height of 300 * 100 / 200 = 150.
    half->ComputeSize(document.get(), *canvas, nullptr, 600, 400);
    EXPECT_EQ(half->ObjWidth, 300);
    EXPECT_EQ(half->ObjHeight, 150) << "keeps the aspect of its natural size";
    EXPECT_EQ(half->Panel->Width(), 300);
    EXPECT_EQ(half->Panel->Height(), 150);
    EXPECT_EQ(half->Panel->Left(), -4000) << "the position stays";
    // A percent width depends on the width offered, so it stays unsettled and the next call, with
    // 200, has to give 100.
    EXPECT_FALSE(half->SizeSettled);
    half->ComputeSize(document.get(), *canvas, nullptr, 200, 400);
    EXPECT_EQ(half->ObjWidth, 100);

    // Without WIDTH or HEIGHT the natural size applies whatever the available width, so the size
    // is settled after one call.
    auto natural = Panel({});
    natural->ComputeSize(document.get(), *canvas, nullptr, 600, 400);
    EXPECT_EQ(natural->ObjWidth, 200);
    EXPECT_EQ(natural->ObjHeight, 100);
    EXPECT_TRUE(natural->SizeSettled);
}

TEST_F(PanelTest, APrintCopyMakesNoWindowAndFiresNoDestroy) {
    InstallHost();
    bool printed = false;
    // Set before the panel is cloned, since the copy carries the print event along with its
    // sender.
    document->OnPanelPrint = [&](TObject*, ThvPanel*, TBitmap*) { printed = true; };
    auto panel = Panel({{"ALT", "a chart"}, {"WIDTH", "50%"}});
    panel->ComputeSize(document.get(), *canvas, nullptr, 600, 400);
    panel->Panel->PanelVisible = false;
    const int before = viewer->panel->ControlCount();
    auto copyDocument = TSectionList::CloneForPrinting(*document);
    auto copy = panel->CloneFrom(copyDocument.get());
    EXPECT_EQ(viewer->panel->ControlCount(), before) << "no window for paper";
    EXPECT_EQ(copy->Panel, nullptr);
    EXPECT_TRUE(copy->IsPrintCopy);
    EXPECT_EQ(copy->SourcePanel, panel->Panel.get());
    EXPECT_EQ(copy->PrintSender, viewer->EventSender());
    EXPECT_TRUE(static_cast<bool>(copy->PrintEvent));
    EXPECT_FALSE(copy->IsPanelVisible()) << "the stand-in keeps the source's visibility";
    EXPECT_EQ(copy->PrintStandIn.Color, clYellow);
    EXPECT_EQ(copy->PrintStandIn.Bounds.Width(), 300);
    EXPECT_EQ(copy->AltText, "a chart");
    EXPECT_TRUE(copy->PercentWidth);
    EXPECT_EQ(copy->NaturalWidth, 200);
    // The copy is sized for the paper: half of 400 is 200, while the window on screen keeps 300.
    copy->ComputeSize(copyDocument.get(), *canvas, nullptr, 400, 400);
    EXPECT_EQ(copy->ObjWidth, 200);
    EXPECT_EQ(panel->Panel->Width(), 300) << "a copy's sizing leaves the window alone";

    copy->PaintForPrint(*canvas, 0, 0);
    EXPECT_FALSE(printed) << "an invisible panel prints nothing";
    copy.reset();
    EXPECT_TRUE(destroyed.empty());
    // The source is still the only registered panel; neither making nor freeing the copy changed
    // the document's list.
    EXPECT_EQ(document->Panels.size(), 1u);
}

TEST_F(PanelTest, WithoutThePrintEventAPanelPrintsAsAFramedBoxWithItsAltText) {
    InstallHost(100, 60);
    auto panel = Panel({{"ALT", "chart"}});
    panel->ComputeSize(document.get(), *canvas, nullptr, 600, 400);
    auto copyDocument = TSectionList::CloneForPrinting(*document);
    auto copy = panel->CloneFrom(copyDocument.get());
    copy->ComputeSize(copyDocument.get(), *canvas, nullptr, 600, 400);

    TBitmap page(200, 100, pf24bit);
    TCanvas& c = page.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(TRect{0, 0, 200, 100});
    // A red pen makes both effects visible: the frame must still come out black, and red must be
    // back afterwards.
    c.Pen().SetColor(clRed);
    copy->PaintForPrint(c, 10, 20);
    EXPECT_EQ(page.GetPixel(10, 20) & 0xFFFFFF, 0u) << "a black frame";
    // The last pixel inside the box: 10 + 100 - 1 = 109 and 20 + 60 - 1 = 79. Column 110 is
    // therefore the first one outside.
    EXPECT_EQ(page.GetPixel(109, 79) & 0xFFFFFF, 0u);
    EXPECT_EQ(page.GetPixel(12, 22) & 0xFFFFFF, ColorToRGB(clYellow)) << "filled with the panel's colour";
    EXPECT_EQ(page.GetPixel(110, 20) & 0xFFFFFF, ColorToRGB(clWhite));
    EXPECT_EQ(c.Pen().Color(), clRed) << "the pen is restored";

    // Drops the calls recorded so far, so that the text found below comes from this paint alone.
    context->Clear();
    copy->PaintForPrint(*canvas, 10, 20);
    const auto texts = context->Find("ExtTextOutW");
    ASSERT_EQ(texts.size(), 1u) << context->Dump();
    EXPECT_EQ(texts[0]->Text.substr(0, 5), u"chart");
    // The text starts at 10 + 15 = 25 and 20 + 15 = 35. Searching backwards from position 0 makes
    // this a prefix test.
    EXPECT_EQ(texts[0]->Args.rfind("25,35 ", 0), 0u) << "15 pixels inside the frame: " << texts[0]->Args;
}

TEST_F(PanelTest, ThePrintEventDrawsIntoABitmapOfThePanelsSize) {
    InstallHost(120, 50);
    TBitmap* received = nullptr;
    int32_t sourceWidthSeen = 0;
    document->OnPanelPrint = [&](TObject* sender, ThvPanel* panel, TBitmap* bitmap) {
        EXPECT_EQ(sender, viewer->EventSender());
        received = bitmap;
        sourceWidthSeen = panel->Width();
        EXPECT_EQ(bitmap->Width(), 120);
        EXPECT_EQ(bitmap->Height(), 50);
    };
    auto panel = Panel({});
    panel->ComputeSize(document.get(), *canvas, nullptr, 600, 400);
    // Makes the window differ from the computed 120, so that both the temporary resize and the
    // return to 77 can be seen.
    panel->Panel->SetWidth(77);
    auto copyDocument = TSectionList::CloneForPrinting(*document);
    auto copy = panel->CloneFrom(copyDocument.get());
    copy->ComputeSize(copyDocument.get(), *canvas, nullptr, 600, 400);
    context->Clear();
    copy->PaintForPrint(*canvas, 5, 6);
    EXPECT_NE(received, nullptr);
    EXPECT_EQ(sourceWidthSeen, 120) << "the source panel takes the picture's size while the host draws";
    EXPECT_EQ(panel->Panel->Width(), 77) << "and gets its own back";
    const auto draws = context->Find("StretchDIBits");
    ASSERT_EQ(draws.size(), 1u) << context->Dump();
    EXPECT_EQ(draws[0]->Args.rfind("5,6,120,50", 0), 0u) << draws[0]->Args;

    // A host that fails still gets its panel back.
    copy.reset();
    // The copy was made for this document, so it is released first.
    copyDocument.reset();
    copyDocument = TSectionList::CloneForPrinting(*document);
    // Swapped after the document is cloned but before the panel is; the expected throw shows that
    // the new handler is the one used.
    document->OnPanelPrint = [](TObject*, ThvPanel*, TBitmap*) { throw Exception("host failed"); };
    copy = panel->CloneFrom(copyDocument.get());
    copy->ComputeSize(copyDocument.get(), *canvas, nullptr, 600, 400);
    EXPECT_THROW(copy->PaintForPrint(*canvas, 0, 0), Exception);
    // The width has to be restored while the exception passes through, not just after a normal
    // return.
    EXPECT_EQ(panel->Panel->Width(), 77);
}

TEST_F(PanelTest, AHugePanelPrintsThroughABitmapWithinThePixelCap) {
    document->OnPanelPrint = [](TObject*, ThvPanel*, TBitmap* bitmap) {
        // The product is taken in 64 bits because two 32-bit sides could overflow before the
        // comparison.
        EXPECT_LE(int64_t{bitmap->Width()} * bitmap->Height(), MaxBitmapPixels());
        EXPECT_GT(bitmap->Width(), bitmap->Height()) << "the aspect is kept";
    };
    // The width still fits in 32 bits but is cut to MaxObjectExtent, while the height of 40000 is
    // kept. No create handler is installed, so the size comes from the attributes alone.
    auto panel = Panel({{"WIDTH", "2000000000"}, {"HEIGHT", "40000"}});
    panel->ComputeSize(document.get(), *canvas, nullptr, 600, 400);
    EXPECT_EQ(panel->ObjWidth, MaxObjectExtent);
    EXPECT_EQ(panel->ObjHeight, 40000);
    auto copyDocument = TSectionList::CloneForPrinting(*document);
    auto copy = panel->CloneFrom(copyDocument.get());
    copy->ComputeSize(copyDocument.get(), *canvas, nullptr, 600, 400);
    EXPECT_NO_THROW(copy->PaintForPrint(*canvas, 0, 0));
}

} // namespace
} // namespace orvane::test
