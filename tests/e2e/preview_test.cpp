// The preview of the fixture documents, made as the preview window makes
// it (a viewer that loaded the file records every page with
// RenderPreviewPages), holds what the host program prints: the recorded
// pages, drawn onto vector pages, have the same count and the same lines,
// page for page, as the printed file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/engine_basics.h"
#include "e2e_test_support.h"
#include "platform/graphics/vector_context.h"
#include "platform/print/metafile.h"
#include "platform/print/printer.h"
#include "platform/ui/application.h"
#include "viewer/doc_viewer.h"
#include "viewer/meta_file_printer.h"
#include "viewer/print_settings.h"

namespace orvane::test {
namespace {

// The lines of each page of a PDF (pdftotext -layout), white space made
// single spaces and blank lines dropped.
std::vector<std::vector<std::string>> PageLines(const Scratch& scratch, const std::string& pdf) {
    const std::string text = RunTool(scratch, "pdftotext", {"-layout", pdf, "-"});
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (char c : text + "\n") {
        if (c != '\n' && c != '\f') {
            line += c;
            continue;
        }
        std::stringstream in(line);
        std::string squeezed;
        for (std::string w; in >> w;) squeezed += (squeezed.empty() ? "" : " ") + w;
        if (!squeezed.empty()) pages.back().push_back(squeezed);
        line.clear();
        if (c == '\f') pages.emplace_back();
    }
    while (!pages.empty() && pages.back().empty()) pages.pop_back();
    return pages;
}

class PreviewE2E : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
        ASSERT_FALSE(scratch.Path().empty());
        // As the host program runs: no print server, no display, no settings
        // file, the library's start-up done.
        setenv("ORVANE_NO_CUPS", "1", 1);
        setenv("ORVANE_HEADLESS", "1", 1);
        unsetenv("ORVANE_PDF_PAPER");
        InitEngineBasics();
        Application();
        SetPrintSettingsFileName(scratch.Path() + "/OrvaneX.ini");
        const int pdf = Printer().Printers().IndexOf("PDF file");
        ASSERT_GE(pdf, 0);
        Printer().SetPrinterIndex(pdf);
    }
    void TearDown() override { SetPrintSettingsFileName(""); }

    // The preview's pages of file played onto the PDF printer, one sheet a
    // page; the PDF written, and the number of pages recorded.
    std::string Preview(const std::string& file, int& count) {
        const std::string dir = scratch.Path() + "/preview";
        std::filesystem::create_directories(dir);
        setenv("ORVANE_PDF_DIR", dir.c_str(), 1);
        auto viewer = std::make_unique<TDocViewer>(nullptr);
        viewer->SetVisible(false);
        viewer->OpenHTMLFile(file);
        TMetaFilePrinter recorder(nullptr);
        count = viewer->RenderPreviewPages(recorder, false);
        EXPECT_EQ(recorder.GetRecordedPageCount(), count);
        // The counting pass of the preview finds the same pages.
        TMetaFilePrinter counter(nullptr);
        EXPECT_EQ(viewer->RenderPreviewPages(counter, true), count);
        if (count == 0) return "";
        // The pages drawn as the preview window draws them, onto vector
        // pages of the paper's size at the printable offset.
        const std::string path = dir + "/preview.pdf";
        auto pdf = VectorContext::CreatePdf(path, recorder.PaperWidth(), recorder.PaperHeight(),
                                            recorder.PixelsPerInchX());
        for (int i = 0; i < count; ++i) {
            if (i > 0) pdf->ShowPage();
            TMetafile& page = recorder.GetPageMetafile(i);
            const TRect at{recorder.OffsetX(), recorder.OffsetY(), recorder.OffsetX() + page.Width(),
                           recorder.OffsetY() + page.Height()};
            EXPECT_TRUE(page.Play(*pdf, at));
        }
        pdf->Finish();
        unsetenv("ORVANE_PDF_DIR");
        return path;
    }

    Scratch scratch;
};

TEST_P(PreviewE2E, HoldsThePrintedPages) {
    const std::string file = FixturePath(GetParam());
    const std::string printed = PrintWithHost(scratch, file, "printed");
    ASSERT_FALSE(printed.empty());
    int count = 0;
    const std::string previewed = Preview(file, count);
    ASSERT_FALSE(previewed.empty());

    const auto printedPages = PageLines(scratch, printed);
    const auto previewPages = PageLines(scratch, previewed);
    EXPECT_EQ(static_cast<size_t>(count), printedPages.size());
    ASSERT_EQ(previewPages.size(), printedPages.size());
    for (size_t p = 0; p < printedPages.size(); ++p) {
        EXPECT_EQ(previewPages[p], printedPages[p]) << "page " << p + 1;
        if (previewPages[p] != printedPages[p]) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PreviewE2E,
                         ::testing::Values("paragraphs.html", "table.html", "lists.html", "breaks.html",
                                           "styles.html", "utf8.html", "cp1251.html", "sjis.html",
                                           "images.html"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace orvane::test
