// Test support for the viewer's page loops: elements that keep the page-end
// rules of text lines and of the PAGE element and print their text, a probe
// that notes where it is painted, and a fixture with a viewer and test
// printers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/document_test_support.h"
#include "document/section_base.h"
#include "document/section_list.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/canvas.h"
#include "platform/print/print_test_support.h"
#include "platform/print/printer.h"
#include "platform/print/test_printers.h"
#include "reader/document_element_builder.h"
#include "viewer/document_reader.h"
#include "viewer/vw_printer.h"
#include "viewer_test_support.h"

namespace orvane::test {

inline std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// One line of text of a fixed height. While printing it keeps the page-end
// rule of text lines: a line that would be cut starts the next page (unless
// it is a page or more tall or a table row has moved the page end), lines
// above the page or at or below its end are not painted. It draws its text
// at its top left and notes "text x,y" in the log.
class PrintLine : public TSectionBase {
public:
    PrintLine(TSectionList* document, int32_t height, std::string text, EventLog* log = nullptr)
        : TSectionBase(document), text_(std::move(text)), log_(log) {
        LaidOutHeight = height;
    }
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<PrintLine>(document, LaidOutHeight, text_, log_);
    }
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager&, int32_t x, int32_t,
                  int32_t) override {
        TSectionList& doc = *Document;
        const int32_t bottom = PaintY + LaidOutHeight;
        if (doc.Printing()) {
            if (bottom <= doc.ScrollTop + clipRect.Top || PaintY >= doc.PageBottom) return bottom;
            if (bottom > doc.PageBottom && LaidOutHeight < clipRect.Bottom - clipRect.Top &&
                !doc.PageShortened) {
                doc.PageBottom = PaintY;
                return bottom;
            }
        }
        const int32_t y = PaintY - doc.ScrollTop;
        canvas.Font().SetName("Arial");
        canvas.Font().SetHeight(-std::max(1, LaidOutHeight * 3 / 4));
        canvas.Font().SetColor(clBlack);
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.TextOut(x, y, U16(text_));
        if (log_) log_->push_back(text_ + " " + std::to_string(x) + "," + std::to_string(y));
        doc.AtPageTop = false;
        return bottom;
    }

private:
    std::string text_;
    EventLog* log_;
};

// The PAGE element's rule: the page ends at its Y unless it lies within 5
// units of the page top or outside the page.
class PageBreakElement : public TSectionBase {
public:
    explicit PageBreakElement(TSectionList* document) : TSectionBase(document) {}
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<PageBreakElement>(document);
    }
    int32_t Paint(TCanvas&, const TRect& clipRect, IndentManager&, int32_t, int32_t, int32_t) override {
        TSectionList& doc = *Document;
        if (doc.Printing()) {
            const int32_t d = PaintY - doc.ScrollTop;
            if (d > clipRect.Top + 5 && d < clipRect.Bottom && PaintY < doc.PageBottom)
                doc.PageBottom = PaintY;
        }
        return PaintY;
    }
};

// An element that moves the page end up to the page's own start on every
// page (a faulty element, or one that asks for a break above the page).
class BreakAtPageTop : public TSectionBase {
public:
    explicit BreakAtPageTop(TSectionList* document) : TSectionBase(document) {}
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<BreakAtPageTop>(document);
    }
    int32_t Paint(TCanvas&, const TRect& clipRect, IndentManager&, int32_t, int32_t, int32_t) override {
        TSectionList& doc = *Document;
        if (doc.Printing()) doc.PageBottom = std::min(doc.PageBottom, doc.ScrollTop + clipRect.Top);
        return PaintY;
    }
};

// An element that fails when it is printed.
class ThrowingElement : public TSectionBase {
public:
    explicit ThrowingElement(TSectionList* document) : TSectionBase(document) {}
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<ThrowingElement>(document);
    }
    int32_t Paint(TCanvas&, const TRect&, IndentManager&, int32_t, int32_t, int32_t) override {
        if (Document->Printing()) throw Exception("paint failed");
        return PaintY;
    }
};

// Where a probe was painted: the clip rectangle, X, its window Y and the
// canvas's window origin.
struct ProbePaint {
    TRect Clip;
    int32_t X = 0;
    int32_t Y = 0;
    TPoint WindowOrg;
};

// An element of a fixed height that notes every paint and the width of
// every layout.
class ProbeElement : public TSectionBase {
public:
    ProbeElement(TSectionList* document, int32_t height, std::vector<ProbePaint>* paints,
                 std::vector<int32_t>* widths = nullptr)
        : TSectionBase(document), paints_(paints), widths_(widths) {
        LaidOutHeight = height;
    }
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<ProbeElement>(document, LaidOutHeight, paints_, widths_);
    }
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override {
        if (widths_) widths_->push_back(availWidth);
        return TSectionBase::Layout(canvas, x, y, originX, originY, availWidth, containerHeight,
                                    viewportHeight, indents, neededWidth, charIndex);
    }
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager&, int32_t x, int32_t,
                  int32_t) override {
        ProbePaint p;
        p.Clip = clipRect;
        p.X = x;
        p.Y = PaintY - Document->ScrollTop;
        canvas.Handle().GetWindowOrgEx(&p.WindowOrg);
        if (paints_) paints_->push_back(p);
        return PaintY + LaidOutHeight;
    }

private:
    std::vector<ProbePaint>* paints_;
    std::vector<int32_t>* widths_;
};

// A viewer and test printers: "Desk" (Letter at 300 dpi with unprintable
// edges of 30 and 40 pixels, the default) and printers that act out
// spooler failures.
class PrintPagesTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        ASSERT_TRUE(print_test::kNoCups);
        TTestPrinter desk = MakeTestPrinter("Desk", 300, 2550, 3300, true, 30, 40, 30, 40);
        desk.IsDefault = true;
        TTestPrinter offline = MakeTestPrinter("Offline", 300, 2550, 3300);
        offline.FailOpen = "The printer is offline";
        TTestPrinter jammed = MakeTestPrinter("Jammed", 300, 2550, 3300);
        jammed.FailDeliver = "Paper jam";
        TTestPrinter full = MakeTestPrinter("Full", 300, 2550, 3300);
        full.FailSheet = "No room for the sheet";
        full.FailSheetAt = 2;
        TTestPrinter gone = MakeTestPrinter("Gone", 300, 2550, 3300);
        gone.NoDeviceContext = true;
        InstallTestPrinters({desk, offline, jammed, full, gone});
        ReplaceVwPrinter(nullptr);
    }
    void TearDown() override {
        viewer.reset();
        ReplaceVwPrinter(nullptr);
        RemoveTestPrinters();
        ViewerTest::TearDown();
    }
    static void Select(const std::string& name) {
        const int i = Printer().Printers().IndexOf(name);
        ASSERT_GE(i, 0) << name;
        Printer().SetPrinterIndex(i);
    }

    // Five pages, each two lines of 40 ("Page k text", "end of page k")
    // ended by a PAGE element; the last one lies at the document's bottom.
    FakeReader::Builder FivePages() {
        return [this](TSectionList& d, TDocViewer&) {
            for (int k = 1; k <= 5; ++k) {
                d.Add(std::make_unique<PrintLine>(&d, 40, "Page " + std::to_string(k) + " text", &log));
                d.Add(std::make_unique<PrintLine>(&d, 40, "end of page " + std::to_string(k), &log));
                d.Add(std::make_unique<PageBreakElement>(&d));
            }
        };
    }
    // count lines of the height, "line 0", "line 1", ...
    FakeReader::Builder Lines(int count, int32_t height) {
        return [this, count, height](TSectionList& d, TDocViewer&) {
            for (int i = 0; i < count; ++i)
                d.Add(std::make_unique<PrintLine>(&d, height, "line " + std::to_string(i), &log));
        };
    }
    // A viewer with the document of build, titled title.
    TDocViewer& ViewerWith(FakeReader::Builder build, const std::string& title = "Five pages") {
        TDocViewer& v = MakeViewer();
        reader->title = title;
        Load("doc.html", std::move(build));
        return Ready(v);
    }
    // A viewer that loaded html through the library's reader and the
    // document's own element kinds, with no page margin of its own.
    TDocViewer& ViewerWithHtml(const std::string& html) {
        TDocViewer& v = MakeViewer();
        v.SetMarginWidth(0);
        v.SetReader(std::make_unique<THtmlDocumentReader>(
            [](TSectionList& document) { return std::make_unique<TDocumentElementBuilder>(document); }));
        reader = nullptr;
        v.OpenHTMLFile(WriteFile("doc.html", html));
        return Ready(v);
    }
    // Five paragraphs "Page k text", "end of page k", pages 1 to 4 ended by
    // a PAGE element.
    static std::string FivePagesHtml() {
        std::string html = "<html><head><title>Five pages</title></head><body>";
        for (int k = 1; k <= 5; ++k) {
            html += "<p>Page " + std::to_string(k) + " text</p><p>end of page " + std::to_string(k) + "</p>";
            if (k < 5) html += "<page>";
        }
        return html + "</body></html>";
    }
    TDocViewer& Ready(TDocViewer& v) {
        // What the screen shows is not what the tests look at.
        Pump();
        log.clear();
        v.OnPageProgress = [this](TObject*, int32_t page, bool& stop) {
            progress.push_back(page);
            log.push_back("progress " + std::to_string(page));
            if (page == stopAtProgress && ++progressCallsAt == stopAtCall) stop = true;
        };
        return v;
    }
    static const TRecordedJob& OnlyJob() {
        EXPECT_EQ(TestPrintJobs().size(), 1u);
        return TestPrintJobs().at(0);
    }
    static std::vector<std::vector<std::u16string>> SheetTexts(const TRecordedJob& job) {
        std::vector<std::vector<std::u16string>> out;
        for (const TRecordedSheet& sheet : job.Sheets) out.push_back(sheet.Texts());
        return out;
    }

    EventLog log;
    std::vector<int32_t> progress;
    // The page callback sets the stop flag at its stopAtCall-th call with
    // this page number (-1: never).
    int32_t stopAtProgress = -1;
    int stopAtCall = 1;
    int progressCallsAt = 0;
};

} // namespace orvane::test
