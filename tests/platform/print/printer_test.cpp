// The printer object: list, index, default, settings and page metrics.
#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
#include "platform/graphics/device_context.h"
#include "platform/print/pdf_printer.h"
#include "platform/print/printer_context.h"
#include "print_test_support.h"

namespace orvane {
namespace {

using print_test::TestPrinterFixture;

// Runs f and hands back the text of the EPrinter it throws, or a fixed marker when f returns
// normally. One string comparison thus catches both a missing exception and a wrong text.
// Exceptions of other types are not caught here and go on to the test.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EPrinter& e) {
        return e.Message();
    }
    return "(no EPrinter)";
}

// Adds nothing to its base; it gives the tests below their suite name. Test printers are removed
// after each test, so a test that needs some installs its own.
class PrinterListTest : public TestPrinterFixture {};

TEST_F(PrinterListTest, NamesKeepTheInstalledOrder) {
    Install({MakeTestPrinter("Zeta", 300, 2480, 3508), MakeTestPrinter("Alpha", 600, 4961, 7016),
             MakeTestPrinter("Mid", 150, 1240, 1754)});
    const TStringList& names = Printer().Printers();
    ASSERT_EQ(names.Count(), 3);
    // Zeta, Alpha, Mid is sorted in neither direction, so a list that put its names in order would
    // fail here.
    EXPECT_EQ(names[0], "Zeta");
    EXPECT_EQ(names[1], "Alpha");
    EXPECT_EQ(names[2], "Mid");
    // Reading again (and after a refresh) gives the same order.
    Printer().Refresh();
    // Asks for the list anew instead of using names, a reference taken before the refresh.
    EXPECT_EQ(Printer().Printers()[1], "Alpha");
}

TEST_F(PrinterListTest, MinusOneSelectsTheDefaultAndReadsBackItsIndex) {
    TTestPrinter b = MakeTestPrinter("B", 600, 4961, 7016);
    // The default sits at index 1, so taking it cannot be mistaken for simply falling back to the
    // first printer.
    b.IsDefault = true;
    Install({MakeTestPrinter("A", 300, 2480, 3508), b});
    Printer().SetPrinterIndex(0);
    EXPECT_EQ(Printer().PrinterIndex(), 0);
    Printer().SetPrinterIndex(-1);
    // -1 is a request and not a stored value: reading the index gives the place of the printer
    // that was chosen.
    EXPECT_EQ(Printer().PrinterIndex(), 1);
    // Without any selection the default is taken on first use.
    Printer().Refresh();
    EXPECT_EQ(Printer().PrinterIndex(), 1);
}

TEST_F(PrinterListTest, IndexOutsideTheListIsRefusedAndKeepsTheSelection) {
    TTestPrinter a = MakeTestPrinter("A", 300, 2480, 3508);
    a.IsDefault = true;
    Install({a, MakeTestPrinter("B", 600, 4961, 7016)});
    // The selection differs from the default at index 0, so a refused index that fell back to the
    // default would show as 0 below.
    Printer().SetPrinterIndex(1);
    // With two printers, 0 and 1 are valid and -1 asks for the default. So 2 is the first value
    // past the end, and -2 the first one below the special value.
    for (int bad : {2, 3, -2, 1000000, INT32_MIN}) {
        EXPECT_EQ(MessageOf([&] { Printer().SetPrinterIndex(bad); }), "Printer index out of range") << bad;
        EXPECT_EQ(Printer().PrinterIndex(), 1) << bad;
    }
}

TEST_F(PrinterListTest, NoDefaultPrinterIsReportedForMinusOne) {
    // No printer is marked as the default here, so neither -1 nor a first read of the index has
    // anything to fall back on.
    Install({MakeTestPrinter("A", 300, 2480, 3508)});
    EXPECT_EQ(MessageOf([] { Printer().SetPrinterIndex(-1); }),
              "There is no default printer currently selected");
    // Reading the index with nothing selected looks for the default too, so even this getter can
    // throw.
    EXPECT_EQ(MessageOf([] { Printer().PrinterIndex(); }), "There is no default printer currently selected");
    Printer().SetPrinterIndex(0); // an explicit choice still works
    EXPECT_EQ(Printer().PrinterIndex(), 0);
}

TEST_F(PrinterListTest, TheListCanBeEmptied) {
    Install({});
    EXPECT_EQ(Printer().Count(), 0);
    // In an empty list 0 is already out of range, while -1 fails in the search for a default and
    // so gives the other message.
    EXPECT_EQ(MessageOf([] { Printer().SetPrinterIndex(0); }), "Printer index out of range");
    EXPECT_EQ(MessageOf([] { Printer().SetPrinterIndex(-1); }),
              "There is no default printer currently selected");
    EXPECT_EQ(Printer().FindDestination("PDF file"), nullptr); // the PDF printer went too
    // Creating a context for an unknown printer answers null; it does not throw as the printer
    // object does.
    EXPECT_EQ(CreateDCA("", "PDF file", "", nullptr), nullptr);
}

TEST_F(PrinterListTest, WithoutTestPrintersThePdfPrinterIsThereAndIsTheDefault) {
    // ORVANE_NO_CUPS keeps CUPS out of this program; the PDF printer stays.
    RemoveTestPrinters();
    const TStringList& names = Printer().Printers();
    // Must stop the test when it fails: with an empty list the next line would read index -1.
    ASSERT_GE(names.Count(), 1);
    EXPECT_EQ(names[names.Count() - 1], "PDF file");
    Printer().SetPrinterIndex(-1);
    EXPECT_EQ(Printer().PrinterIndex(), names.Count() - 1);
    std::string device, driver, port;
    TPrinterSettings s;
    Printer().GetPrinter(device, driver, port, s);
    EXPECT_EQ(device, "PDF file");
    EXPECT_EQ(driver, "PDF");
    EXPECT_EQ(s.ResolutionX, 600);
    EXPECT_EQ(Printer().PageWidth(), 4961); // A4 at 600 dpi, no margins
    EXPECT_EQ(Printer().PageHeight(), 7016);
}

TEST_F(PrinterListTest, PdfPaperFollowsTheEnvironment) {
    // The old value comes back when this object goes out of scope, even if the test leaves early,
    // so later tests do not inherit the Letter paper.
    print_test::ScopedEnv paper("ORVANE_PDF_PAPER", "letter");
    RemoveTestPrinters();
    // Looked up by name, because the printer's place depends on how many others the list holds.
    Printer().SetPrinterIndex(Printer().Printers().IndexOf("PDF file"));
    EXPECT_EQ(Printer().Settings().PaperName, "Letter");
    EXPECT_EQ(Printer().PageWidth(), 5100); // 8.5 x 11 inches
    EXPECT_EQ(Printer().PageHeight(), 6600);
}

TEST_F(PrinterListTest, InformationContextAnswersTheSelectedPage) {
    // All four margins differ (left 50, top 60, right 70, bottom 80), so a mixed-up edge gives a
    // wrong number. The false makes the printer monochrome, hence 1 bit per pixel and 2 colours
    // below.
    Install({MakeTestPrinter("Mono", 300, 2550, 3300, false, 50, 60, 70, 80)});
    Printer().SetPrinterIndex(0);
    TDeviceContext& ic = Printer().Handle();
    struct Cap {
        int index;
        int value;
    };
    // The printable area is the sheet less both opposite margins: 2550 - (50 + 70) = 2430 across
    // and 3300 - (60 + 80) = 3160 down. The offsets are the left and top margins alone.
    const Cap caps[] = {
        {LOGPIXELSX, 300},     {LOGPIXELSY, 300},     {PHYSICALWIDTH, 2550}, {PHYSICALHEIGHT, 3300},
        {PHYSICALOFFSETX, 50}, {PHYSICALOFFSETY, 60}, {HORZRES, 2550 - 120}, {VERTRES, 3300 - 140},
        {BITSPIXEL, 1},        {PLANES, 1},           {NUMCOLORS, 2},        {TECHNOLOGY, DT_RASPRINTER},
    };
    for (const Cap& c : caps) EXPECT_EQ(ic.GetDeviceCaps(c.index), c.value) << "cap " << c.index;
    EXPECT_EQ(Printer().PageWidth(), 2430);
    EXPECT_EQ(Printer().PageHeight(), 3160);
    // An information context runs no job.
    DOCINFOA di;
    di.lpszDocName = "x";
    EXPECT_EQ(StartDocA(&ic, &di), SP_ERROR);
}

TEST_F(PrinterListTest, LandscapeTurnsThePage) {
    // Upright margins are left 10, top 20, right 30, bottom 40. Turned, they become left 20, top
    // 30, right 40, bottom 10, so the printable area is 6600 - (20 + 40) = 6540 by 5100 - (30 +
    // 10) = 5060.
    Install({MakeTestPrinter("P", 600, 5100, 6600, true, 10, 20, 30, 40)});
    Printer().SetPrinterIndex(0);
    Printer().SetOrientation(TPrinterOrientation::poLandscape);
    TDeviceContext& ic = Printer().Handle();
    EXPECT_EQ(ic.GetDeviceCaps(PHYSICALWIDTH), 6600);
    EXPECT_EQ(ic.GetDeviceCaps(PHYSICALHEIGHT), 5100);
    EXPECT_EQ(ic.GetDeviceCaps(HORZRES), 6600 - 60);
    EXPECT_EQ(ic.GetDeviceCaps(VERTRES), 5100 - 40);
    EXPECT_EQ(ic.GetDeviceCaps(PHYSICALOFFSETX), 20); // the upright top edge is on the left
    EXPECT_EQ(ic.GetDeviceCaps(PHYSICALOFFSETY), 30); // the upright right edge on top
    EXPECT_EQ(Printer().PageWidth(), 6540);
}

TEST_F(PrinterListTest, SettingsChangesReplaceTheInformationContext) {
    Install({MakeTestPrinter("P", 600, 4961, 7016)});
    Printer().SetPrinterIndex(0);
    EXPECT_EQ(Printer().Handle().GetDeviceCaps(LOGPIXELSX), 600);
    // This is a copy; the printer sees the changes only once SetSettings is called.
    TPrinterSettings s = Printer().Settings();
    s.ResolutionX = s.ResolutionY = 300;
    // Paper is measured in device pixels, so it has to change with the resolution. 2480 x 3508 at
    // 300 dpi is the same A4 sheet as 4961 x 7016 at 600.
    s.PaperWidth = 2480;
    s.PaperHeight = 3508;
    Printer().SetSettings(s);
    // Fetches the handle again, since a reference from before SetSettings may belong to the
    // replaced context.
    EXPECT_EQ(Printer().Handle().GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(Printer().Handle().GetDeviceCaps(HORZRES), 2480);
}

TEST_F(PrinterListTest, SetPrinterSelectsByNameWithItsSettings) {
    Install({MakeTestPrinter("A", 600, 4961, 7016), MakeTestPrinter("B", 300, 2480, 3508)});
    // Letter at 300 dpi is 2550 wide and B's own sheet 2480, so the page width below tells whose
    // settings were taken.
    TPrinterSettings s = PaperSettings("Letter", 300);
    s.Copies = 3;
    Printer().SetPrinter("B", "Test", "", s);
    EXPECT_EQ(Printer().PrinterIndex(), 1);
    EXPECT_EQ(Printer().Copies(), 3);
    EXPECT_EQ(Printer().PageWidth(), 2550);
    // An unknown name is refused with the same message as a bad index.
    EXPECT_EQ(MessageOf([&] { Printer().SetPrinter("Nope", "", "", s); }), "Printer index out of range");
}

// Needs no fixture: PageGeometry and BoundedSettings work on the settings alone, without an
// installed printer.
TEST(PrinterSettingsTest, OutsideValuesAreBroughtIntoRange) {
    struct Case {
        const char* name;
        TPrinterSettings in;
        TPageGeometry want;
    };
    auto make = [](int32_t dpi, int32_t w, int32_t h, int32_t ml, int32_t mt, int32_t mr, int32_t mb) {
        return print_test::SheetSettings(dpi, dpi, w, h, ml, mt, mr, mb);
    };
    // The wanted values are dpi x and y, sheet width and height, offset x and y, then printable
    // width and height. Resolutions are held to 36..4800, paper to 1..200000, and negative margins
    // count as 0. When margins exceed the sheet, as in 100 - 90 - 90 = -80, the printable size is
    // raised to 1, so it never reaches zero or less.
    const Case cases[] = {
        {"plain", make(600, 1000, 2000, 10, 20, 30, 40), {600, 600, 1000, 2000, 10, 20, 960, 1940}},
        {"zero dpi", make(0, 100, 100, 0, 0, 0, 0), {36, 36, 100, 100, 0, 0, 100, 100}},
        {"huge dpi", make(INT32_MAX, 100, 100, 0, 0, 0, 0), {4800, 4800, 100, 100, 0, 0, 100, 100}},
        {"negative paper", make(600, -5, INT32_MIN, 0, 0, 0, 0), {600, 600, 1, 1, 0, 0, 1, 1}},
        {"huge paper",
         make(600, INT32_MAX, INT32_MAX, 0, 0, 0, 0),
         {600, 600, 200000, 200000, 0, 0, 200000, 200000}},
        {"margins eat the page", make(600, 100, 100, 90, 90, 90, 90), {600, 600, 100, 100, 90, 90, 1, 1}},
        {"negative margins",
         make(600, 100, 100, -5, -5, INT32_MIN, -1),
         {600, 600, 100, 100, 0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        const TPageGeometry g = PageGeometry(c.in);
        EXPECT_EQ(g.DpiX, c.want.DpiX) << c.name;
        EXPECT_EQ(g.PhysicalWidth, c.want.PhysicalWidth) << c.name;
        EXPECT_EQ(g.PhysicalHeight, c.want.PhysicalHeight) << c.name;
        EXPECT_EQ(g.OffsetX, c.want.OffsetX) << c.name;
        EXPECT_EQ(g.OffsetY, c.want.OffsetY) << c.name;
        EXPECT_EQ(g.PrintableWidth, c.want.PrintableWidth) << c.name;
        EXPECT_EQ(g.PrintableHeight, c.want.PrintableHeight) << c.name;
        EXPECT_GE(g.PrintableWidth, 1) << c.name;
    }
    TPrinterSettings copies;
    // Copies are held to 1..999, so -4 becomes 1 and 1 << 30 becomes 999.
    copies.Copies = -4;
    EXPECT_EQ(BoundedSettings(copies).Copies, 1);
    copies.Copies = 1 << 30;
    EXPECT_EQ(BoundedSettings(copies).Copies, 999);
}

TEST_F(PrinterListTest, LandscapeTurnsResolutionsAndMarginsToo) {
    // The two resolutions differ on purpose: after the turn the x axis runs along the upright
    // height, so it must take the 600 dpi that belonged to y.
    TPrinterSettings s = print_test::SheetSettings(300, 600, 1000, 2000, 10, 20, 30, 40);
    s.Orientation = TPrinterOrientation::poLandscape;
    const TPageGeometry g = PageGeometry(s);
    EXPECT_EQ(g.DpiX, 600);
    EXPECT_EQ(g.DpiY, 300);
    EXPECT_EQ(g.PhysicalWidth, 2000);
    EXPECT_EQ(g.PhysicalHeight, 1000);
    EXPECT_EQ(g.OffsetX, 20); // the upright top margin
    EXPECT_EQ(g.OffsetY, 30); // the upright right margin
    EXPECT_EQ(g.PrintableWidth, 2000 - 20 - 40);
    EXPECT_EQ(g.PrintableHeight, 1000 - 10 - 30);
    // The printer's context answers the same page.
    Install({MakeTestPrinter("Turned", 300, 1000, 2000)});
    Printer().SetPrinterIndex(0);
    // The printer was installed upright with 300 dpi both ways, so the numbers below can only come
    // from these settings.
    Printer().SetSettings(s);
    TDeviceContext& dc = Printer().Handle();
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 300);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 20);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 30);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 1940);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 960);
    // A test printer made without the colour argument answers 24 bits, against 1 for the
    // monochrome one above.
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 24);
}

TEST(PrinterSettingsTest, PaperSizes) {
    const TPrinterSettings a4 = PaperSettings("A4", 600);
    EXPECT_EQ(a4.PaperWidth, 4961);
    EXPECT_EQ(a4.PaperHeight, 7016);
    // The paper name is matched whatever its case, and the settings carry the table's own
    // spelling, "Letter".
    const TPrinterSettings letter = PaperSettings("LETTER", 300);
    EXPECT_EQ(letter.PaperName, "Letter");
    EXPECT_EQ(letter.PaperWidth, 2550);
    EXPECT_EQ(letter.PaperHeight, 3300);
}

} // namespace
} // namespace orvane
