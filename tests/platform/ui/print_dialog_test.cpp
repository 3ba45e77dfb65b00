/*
 * Drives the print dialog without a screen, against made-up printers, and checks both the fields
 * it hands back and the selection in the shared printer object. A test may queue a modal script
 * that plays the user on the dialog's form; it has to do so before Execute, the call that brings
 * the form up. With no script queued the form is answered with OK. Printer list and selection are
 * global, so the fixture sets them up again before every test.
 */
#include "platform/print/printer.h"
#include "platform/print/test_printers.h"
#include "platform/ui/print_dialog.h"
#include "ui_test_support.h"

namespace orvane::test {

struct PrintDialogTest : UiTest {
    void SetUp() override {
        UiTest::SetUp();
        TTestPrinter a = MakeTestPrinter("Alpha", 300, 2480, 3508);
        a.IsDefault = true;
        TTestPrinter b = MakeTestPrinter("Beta", 600, 4961, 7016);
        InstallTestPrinters({a, b});
        // Clears the selection so that the dialog falls back to the default printer; the checks
        // for index 0 depend on it.
        Printer().SetPrinterIndex(-1);
    }
    void TearDown() override {
        RemoveTestPrinters();
        UiTest::TearDown();
    }
    // Lets the dialog offer a page range: pages minPage..maxPage, from-to
    // proposed.
    static void OfferPages(TPrintDialog& dlg, int32_t minPage, int32_t maxPage, int32_t from, int32_t to) {
        dlg.Options = poPageNums;
        dlg.MinPage = minPage;
        dlg.MaxPage = maxPage;
        dlg.FromPage = from;
        dlg.ToPage = to;
    }
};

TEST_F(PrintDialogTest, DefaultAnswerIsOkWithTheCurrentPrinter) {
    TPrintDialog dlg(nullptr);
    OfferPages(dlg, 1, 9, 1, 9);
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.PrintRange, prAllPages);
    EXPECT_EQ(Printer().PrinterIndex(), 0);
}

TEST_F(PrintDialogTest, ScriptedChoiceSelectsPrinterAndRange) {
    TPrintDialog dlg(nullptr);
    OfferPages(dlg, 1, 9, 1, 9);
    headless->ScriptModal("TPrintDialogForm", [](TCustomForm& f) {
        auto& form = static_cast<TPrintDialogForm&>(f);
        EXPECT_EQ(form.PrinterBox().Items(), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_EQ(form.PrinterBox().ItemIndex(), 0);
        EXPECT_FALSE(form.FromEdit().Enabled()) << "range fields wait for Pages";
        form.PrinterBox().SetItemIndex(1);
        Headless().Click(form.PageRange());
        // The click's effect is looked at from inside the running modal loop, after the script
        // itself has returned. The form is still open then, so the reference to it holds.
        Headless().AtPump(4, [&form] {
            EXPECT_TRUE(form.PageRange().Checked());
            EXPECT_FALSE(form.AllPages().Checked()) << "the dialog groups its radios";
            EXPECT_TRUE(form.FromEdit().Enabled());
            form.FromEdit().SetValue(3);
            form.ToEdit().SetValue(50); // beyond MaxPage: clamped
            form.OkButton().Click();
        });
        // Leaves the dialog open for the step above, whose click on OK ends it.
        return mrNone;
    });
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.PrintRange, prPageNums);
    EXPECT_EQ(dlg.FromPage, 3);
    EXPECT_EQ(dlg.ToPage, 9);
    EXPECT_EQ(Printer().PrinterIndex(), 1) << "the chosen printer is the printer object's selection";
}

TEST_F(PrintDialogTest, CancelKeepsPrinterAndBackwardsRangeStartsAtFrom) {
    TPrintDialog dlg(nullptr);
    headless->ScriptModal("TPrintDialogForm", [](TCustomForm& f) {
        static_cast<TPrintDialogForm&>(f).PrinterBox().SetItemIndex(1);
        return mrCancel;
    });
    EXPECT_FALSE(dlg.Execute());
    // The script had picked index 1, but a choice reaches the printer object only through OK.
    EXPECT_EQ(Printer().PrinterIndex(), 0);

    // The script was used up by the first Execute, so this one gets the default OK. The range 7 to
    // 2 is not swapped: ToPage is raised to FromPage, which gives 7 to 7.
    OfferPages(dlg, 1, 20, 7, 2);
    dlg.PrintRange = prPageNums;
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.PrintRange, prPageNums);
    EXPECT_EQ(dlg.FromPage, 7);
    EXPECT_EQ(dlg.ToPage, 7);
}

TEST_F(PrintDialogTest, WithoutPrintersTheDialogFails) {
    InstallTestPrinters({});
    TPrintDialog dlg(nullptr);
    try {
        dlg.Execute();
        ADD_FAILURE() << "no exception";
    } catch (const EPrinter& e) {
        EXPECT_STREQ(e.what(), "There is no default printer currently selected");
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(PrintDialogTest, WithoutDefaultPrinterTheFirstIsOffered) {
    InstallTestPrinters({MakeTestPrinter("One", 300, 2480, 3508), MakeTestPrinter("Two", 300, 2480, 3508)});
    TPrintDialog dlg(nullptr);
    // Neither an index nor the -1 of no selection, so a script that never ran cannot pass
    // unnoticed.
    int offered = -2;
    headless->ScriptModal("TPrintDialogForm", [&](TCustomForm& f) {
        offered = static_cast<TPrintDialogForm&>(f).PrinterBox().ItemIndex();
        return mrOk;
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(Printer().PrinterIndex(), 0);
}

} // namespace orvane::test
