// The viewer's construction defaults and property setters, and the print
// settings file: missing, with values, with values that cannot make a page.
#include <gtest/gtest.h>

#include <cmath>

#include "images/image_cache.h"
#include "platform/base/paths.h"
#include "platform/ui/timer.h"
#include "viewer_test_support.h"

namespace orvane::test {
namespace {

class SettingsFileTest : public ViewerTest {};

TEST_F(SettingsFileTest, MissingFileGivesTheDefaults) {
    const TPrintSettings s = ReadPrintSettings(dir + "/none.ini");
    EXPECT_DOUBLE_EQ(s.MarginTop, 0.5);
    EXPECT_DOUBLE_EQ(s.MarginBottom, 0.3);
    EXPECT_DOUBLE_EQ(s.Scale, 1.0);
}

TEST_F(SettingsFileTest, ValuesAreTakenAsWritten) {
    // The scale of 3 stands under another section and must be skipped, while section and key names
    // match whatever their case and the spaces around the equals sign are dropped. A bottom margin
    // of 0 is a real value and must not turn into the default.
    const TPrintSettings s = ReadPrintSettings(
        WriteFile("a.ini", "[Other]\nPrintScale=3\n[print]\nprintmargintop = 1.25\nPrintMarginBottom=0\n"
                           "PrintScale=5\n"));
    EXPECT_DOUBLE_EQ(s.MarginTop, 1.25);
    EXPECT_DOUBLE_EQ(s.MarginBottom, 0.0);
    // No clamping of the scale from the file: larger values print smaller.
    EXPECT_DOUBLE_EQ(s.Scale, 5.0);
}

// A row holds the lines below the section header and the three values expected back. The name
// becomes the suffix of the test's name, so it must be unique and keep to letters, digits and
// underscores.
struct BadSettings {
    const char* name;
    const char* text;
    double top, bottom, scale;
};

class BadSettingsTest : public SettingsFileTest, public ::testing::WithParamInterface<BadSettings> {};

TEST_P(BadSettingsTest, FallsBackToTheDefaults) {
    const BadSettings& c = GetParam();
    const TPrintSettings s = ReadPrintSettings(WriteFile("bad.ini", std::string("[PRINT]\n") + c.text));
    EXPECT_DOUBLE_EQ(s.MarginTop, c.top) << c.text;
    EXPECT_DOUBLE_EQ(s.MarginBottom, c.bottom) << c.text;
    EXPECT_DOUBLE_EQ(s.Scale, c.scale) << c.text;
}

// Values fall back one by one, but the two margins are also judged as a pair. In no_content_left
// 20 + 10 = 30 is more than the 27.94 cm of a Letter page, so both margins revert while the scale
// of 2 stays; 27.94 + 0 leaves exactly nothing and reverts too.
INSTANTIATE_TEST_SUITE_P(
    Values, BadSettingsTest,
    ::testing::Values(
        BadSettings{"no_numbers", "PrintScale=abc\nPrintMarginTop=1x\nPrintMarginBottom=\n", 0.5, 0.3, 1.0},
        BadSettings{"zero_scale", "PrintScale=0\n", 0.5, 0.3, 1.0},
        BadSettings{"negative_scale", "PrintScale=-2\n", 0.5, 0.3, 1.0},
        BadSettings{"scale_beyond_double", "PrintScale=1e400\n", 0.5, 0.3, 1.0},
        BadSettings{"not_finite", "PrintScale=nan\nPrintMarginTop=inf\n", 0.5, 0.3, 1.0},
        // A negative margin takes its own default only.
        BadSettings{"negative_margin", "PrintMarginTop=-1\nPrintMarginBottom=2\n", 0.5, 2.0, 1.0},
        // Together they leave nothing of a Letter page: both go.
        BadSettings{"no_content_left", "PrintMarginTop=20\nPrintMarginBottom=10\nPrintScale=2\n", 0.5, 0.3,
                    2.0},
        BadSettings{"exactly_a_page", "PrintMarginTop=27.94\nPrintMarginBottom=0\n", 0.5, 0.3, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The comparison is strict: 4.9 + 5 leaves 0.1 of 10 and passes, 5 + 5 leaves zero and fails. A
// negative margin fails although -0.1 + 1 would fit. NAN needs care because every ordered
// comparison with it is false, so a check that merely looks for a sum that is too large would let
// it through.
TEST(PrintMargins, LeaveContentOnlyWithRoomToSpare) {
    EXPECT_TRUE(PrintMarginsLeaveContent(0, 0, 10));
    EXPECT_TRUE(PrintMarginsLeaveContent(4.9, 5, 10));
    EXPECT_FALSE(PrintMarginsLeaveContent(5, 5, 10));
    EXPECT_FALSE(PrintMarginsLeaveContent(-0.1, 1, 10));
    EXPECT_FALSE(PrintMarginsLeaveContent(NAN, 1, 10));
}

TEST_F(SettingsFileTest, TheFileIsInTheExecutablesFolder) {
    // Replaces the name that SetUp had pointed into the temporary folder. The test compares names
    // and opens nothing, so no file has to exist beside the executable.
    SetPrintSettingsFileName("");
    const std::string name = PrintSettingsFileName();
    EXPECT_EQ(name, ExtractFileDir(Application()->ExeName()) + "/OrvaneX.ini");
}

class ConstructionTest : public ViewerTest {};

TEST_F(ConstructionTest, Defaults) {
    TDocViewer v(nullptr);
    EXPECT_EQ(v.Width(), 150);
    EXPECT_EQ(v.Height(), 150);
    EXPECT_FALSE(v.Creating);
    EXPECT_FALSE(v.Processing);
    EXPECT_EQ(v.DefFontName(), "Times New Roman");
    EXPECT_EQ(v.DefPreFontName(), "Courier New");
    EXPECT_EQ(v.DefFontSize(), 12);
    EXPECT_EQ(v.DefFontColor(), clBtnText);
    EXPECT_EQ(v.DefHotSpotColor(), clBlue);
    EXPECT_EQ(v.DefVisitedLinkColor(), clPurple);
    EXPECT_EQ(v.DefOverLinkColor(), clBlue);
    EXPECT_EQ(v.DefBackground(), clBtnFace);
    EXPECT_EQ(v.MarginWidth(), 10);
    EXPECT_EQ(v.MarginHeight(), 5);
    EXPECT_EQ(v.CharSet(), 1);
    EXPECT_EQ(v.ImageCacheCount(), 5);
    EXPECT_EQ(v.VisitedMaxCount(), 50);
    EXPECT_EQ(v.HistoryMaxCount(), 0);
    EXPECT_EQ(v.BorderStyle(), htFocused);
    EXPECT_EQ(v.ScrollBars(), ssBoth);
    EXPECT_TRUE(v.ViewImages());
    EXPECT_EQ(v.htOptions(), (TDocViewerOptions{htPrintTableBackground, htPrintMonochromeBlack}));
    // Left and right are not in the settings file; without one, top and
    // bottom are 0.5 and 0.3.
    EXPECT_DOUBLE_EQ(v.PrintMarginLeft(), 2.0);
    EXPECT_DOUBLE_EQ(v.PrintMarginRight(), 2.0);
    EXPECT_DOUBLE_EQ(v.PrintMarginTop(), 0.5);
    EXPECT_DOUBLE_EQ(v.PrintMarginBottom(), 0.3);
    EXPECT_DOUBLE_EQ(v.PrintScale(), 1.0);

    // The document and its options.
    ASSERT_TRUE(v.Document);
    EXPECT_TRUE(v.Document->ShowImages);
    EXPECT_EQ(v.Document->BackgroundColor, clBtnFace);
    // The default options hold htPrintTableBackground but not htPrintBackground, and the flag is
    // on. SettersKeepTheirRanges gets the same flag from htPrintBackground alone, so either option
    // is enough.
    EXPECT_TRUE(v.Document->PrintBackgrounds);
    EXPECT_TRUE(v.Document->PrintMonochromeBlack());
    EXPECT_FALSE(v.Document->LinksActive());
    EXPECT_EQ(v.Document->Viewer, &v);
    EXPECT_EQ(v.Document->PaintPanel, v.PaintPanel());
    // The image cache comes with the first load.
    EXPECT_EQ(v.Document->ImageCache, nullptr);
    EXPECT_FALSE(v.OwnsImageCache);

    // Sub-controls.
    EXPECT_EQ(v.PaintPanel()->Left(), 1);
    EXPECT_EQ(v.PaintPanel()->Top(), 1);
    // The panel takes the colour with PaletteRelative or-ed in, the document takes it plain, so
    // the two must be compared against different values.
    EXPECT_EQ(v.PaintPanel()->Color(), clBtnFace | PaletteRelative);
    EXPECT_FALSE(v.VScrollBar->Visible());
    EXPECT_FALSE(v.HScrollBar->Visible());
    EXPECT_FALSE(v.VScrollBar->TabStop());
    EXPECT_EQ(v.VScrollBar->SmallChange, 16);
    EXPECT_EQ(v.HScrollBar->SmallChange, 15);
    EXPECT_EQ(v.VScrollBarWidth, v.VScrollBar->Width());
    EXPECT_GT(v.VScrollBarWidth, 0);
    EXPECT_EQ(v.BorderPanel->Align(), alClient);
    EXPECT_EQ(v.BorderPanel->BorderStyle(), bsNone);
    EXPECT_FALSE(v.HoverTimer->Enabled());
    EXPECT_EQ(v.HoverTimer->Interval(), 200u);
    // Masked, because the control may ask for other kinds of keys in the same answer.
    EXPECT_EQ(v.GetDialogCode() & DLGC_WANTARROWS, static_cast<uint32_t>(DLGC_WANTARROWS));
    EXPECT_TRUE(v.CurrentFile.empty());
}

TEST_F(ConstructionTest, ReadsTheSettingsFileEveryTime) {
    WriteFile("OrvaneX.ini", "[PRINT]\nPrintMarginTop=1\nPrintMarginBottom=1.5\nPrintScale=5\n");
    TDocViewer v(nullptr);
    EXPECT_DOUBLE_EQ(v.PrintMarginTop(), 1.0);
    EXPECT_DOUBLE_EQ(v.PrintMarginBottom(), 1.5);
    // The file bypasses the property's range; the setter keeps it.
    EXPECT_DOUBLE_EQ(v.PrintScale(), 5.0);
    EXPECT_DOUBLE_EQ(v.PrintMarginLeft(), 2.0);

    WriteFile("OrvaneX.ini", "[PRINT]\nPrintScale=0.5\n");
    // Nothing carries over from the first viewer: the scale is the rewritten 0.5, and the top
    // margin, now absent from the file, is the default 0.5 again and not the earlier 1.
    TDocViewer second(nullptr);
    EXPECT_DOUBLE_EQ(second.PrintScale(), 0.5);
    EXPECT_DOUBLE_EQ(second.PrintMarginTop(), 0.5);
}

TEST_F(ConstructionTest, SettersKeepTheirRanges) {
    TDocViewer v(nullptr);
    v.SetPrintScale(5);
    EXPECT_DOUBLE_EQ(v.PrintScale(), 4.0);
    v.SetPrintScale(0.1);
    EXPECT_DOUBLE_EQ(v.PrintScale(), 0.25);
    v.SetImageCacheCount(25);
    EXPECT_EQ(v.ImageCacheCount(), 20);
    v.SetImageCacheCount(-3);
    EXPECT_EQ(v.ImageCacheCount(), 0);
    // A space follows the backslash, so the blanks have to be trimmed before the trailing
    // separator is looked for; in the other order the backslash would stay.
    v.SetServerRoot("  /srv/www\\ ");
    EXPECT_EQ(v.ServerRoot(), "/srv/www");
    v.SetHistoryMaxCount(-1);
    EXPECT_EQ(v.HistoryMaxCount(), 0);
    v.SetVisitedMaxCount(-4);
    EXPECT_EQ(v.VisitedMaxCount(), 0);

    // The set replaces the earlier options and does not add to them: htPrintMonochromeBlack was on
    // by default, is absent here, and its document flag goes off.
    v.SethtOptions({htOverLinksActive, htPrintBackground, htShowDummyCaret});
    EXPECT_TRUE(v.Document->LinksActive());
    EXPECT_TRUE(v.Document->PrintBackgrounds);
    EXPECT_FALSE(v.Document->PrintMonochromeBlack());
    EXPECT_TRUE(v.Document->ShowDummyCaret);

    v.Document->SelStart = 3;
    v.Document->SelEnd = 7;
    // Forbidding selection also drops the one that exists; -1 at both ends stands for no
    // selection.
    v.SetNoSelect(true);
    EXPECT_EQ(v.Document->SelStart, -1);
    EXPECT_EQ(v.Document->SelEnd, -1);
}

TEST_F(ConstructionTest, DefBackgroundColoursDocumentAndPanelButNotWhileProcessing) {
    TDocViewer v(nullptr);
    v.SetDefBackground(clYellow);
    EXPECT_EQ(v.Document->BackgroundColor, clYellow);
    EXPECT_EQ(v.PaintPanel()->Color(), clYellow | PaletteRelative);
    {
        // The checks come after this scope has ended, so they show that the refused colour is
        // discarded and not held back to be applied later.
        TDocViewer::TProcessingScope busy(v);
        v.SetDefBackground(clRed);
    }
    EXPECT_EQ(v.DefBackground(), clYellow);
    EXPECT_EQ(v.Document->BackgroundColor, clYellow);
}

TEST_F(ConstructionTest, HostEventsAreCopiedIntoTheDocument) {
    TDocViewer v(nullptr);
    TObject* sender = nullptr;
    v.SetOnBitmapRequest([&](TObject* s, const std::string&, TBitmap*&, TColor&) { sender = s; });
    ASSERT_TRUE(v.Document->OnBitmapRequest);
    TBitmap* bitmap = nullptr;
    TColor color = clNone;
    // Called the way the document would do it, with the viewer's EventSender, so that the host's
    // handler sees the viewer as sender and not the document.
    v.Document->OnBitmapRequest(v.EventSender(), "a.gif", bitmap, color);
    EXPECT_EQ(sender, &v);
    // The document holds a handler of its own, so clearing the viewer's must be passed on;
    // otherwise the document would go on calling a handler the host has withdrawn.
    v.SetOnBitmapRequest(nullptr);
    EXPECT_FALSE(v.Document->OnBitmapRequest);

    EXPECT_FALSE(v.Document->OnSubmitForm);
    v.SetOnFormSubmit([](TObject*, const std::string&, const std::string&, const std::string&,
                         const std::string&, std::unique_ptr<TStringList>) {});
    EXPECT_TRUE(v.Document->OnSubmitForm);
    v.SetOnFormSubmit(nullptr);
    EXPECT_FALSE(v.Document->OnSubmitForm);
}

TEST(ScrollAnchorEncoding, KeepsThirtyTwoBitsEachWay) {
    // The upper half is stored plus one, 70000 as 70001, which leaves 0 there for plain anchors.
    // Both inputs are above 65535, so packing them into 16-bit halves would lose bits and fail
    // here.
    const TScrollAnchor a = EncodeScrollAnchor(70000, 100000);
    EXPECT_EQ(ScrollAnchorUpper(a), 70001u);
    EXPECT_EQ(ScrollAnchorLower(a), 100000);
    const TScrollAnchor plain = PlainScrollAnchor(123456);
    EXPECT_EQ(ScrollAnchorUpper(plain), 0u);
    EXPECT_EQ(ScrollAnchorLower(plain), 123456);
}

} // namespace
} // namespace orvane::test
