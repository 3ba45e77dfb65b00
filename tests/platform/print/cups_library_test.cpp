// libcups opened on first use: a missing library, or one without the
// functions the printers call, leaves CUPS absent with a reason and the PDF
// printer as the only (and default) printer; the real one is found again.
#include <gtest/gtest.h>

#include "platform/print/cups_library.h"
#include "platform/print/cups_printer.h"
#include "platform/print/pdf_printer.h"
#include "platform/print/printer.h"
#include "print_test_support.h"

namespace orvane {
namespace {

using print_test::ScopedEnv;

class CupsLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { SetCupsLibraryName(DefaultCupsLibraryName); }
    // CUPS asked for as a host would: not switched off by the environment.
    ScopedEnv cupsOn_{"ORVANE_NO_CUPS", nullptr};
};

TEST_F(CupsLibraryTest, AMissingLibraryOrFunctionLeavesOnlyThePdfPrinter) {
    struct Case {
        const char* soname;
        const char* reason; // part of CupsAbsentReason
    };
    const Case cases[] = {
        {"libcups-orvane-missing.so.0", "libcups-orvane-missing.so.0 cannot be loaded"},
        // A library that is there but is no libcups.
        {"libz.so.1", "libz.so.1 has no function cupsServer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        SetCupsLibraryName(c.soname);
        EXPECT_EQ(Cups(), nullptr);
        const std::string reason = CupsAbsentReason();
        EXPECT_NE(reason.find("CUPS printing is not available"), std::string::npos) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_TRUE(CupsPrintDestinations().empty());
        // Asked again, the same answer, without opening anything anew.
        EXPECT_EQ(Cups(), nullptr);
        EXPECT_EQ(CupsAbsentReason(), reason);

        const auto list = SystemPrintDestinations();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->Name(), PdfPrinterName);
        EXPECT_TRUE(list[0]->IsDefault());
    }
}

TEST_F(CupsLibraryTest, TheInstalledLibraryIsFoundAndKeptAcrossNames) {
    // This program links libcups itself for its private server, so the
    // default name is there to be opened.
    const CupsLibrary* cups = Cups();
    ASSERT_NE(cups, nullptr) << CupsAbsentReason();
    EXPECT_EQ(CupsAbsentReason(), "");
    EXPECT_NE(cups->cupsCreateDestJob, nullptr);
    EXPECT_EQ(cups->ippPort(), ippPort());

    // A missing name in between neither unloads nor replaces it.
    EXPECT_EQ(SetCupsLibraryName("libcups-orvane-missing.so.0"), DefaultCupsLibraryName);
    EXPECT_EQ(Cups(), nullptr);
    EXPECT_EQ(SetCupsLibraryName(DefaultCupsLibraryName), "libcups-orvane-missing.so.0");
    EXPECT_EQ(Cups(), cups);
    EXPECT_EQ(cups->ippPort(), ippPort());
}

} // namespace
} // namespace orvane
