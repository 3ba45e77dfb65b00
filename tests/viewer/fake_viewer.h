// A stand-in for the viewer control in the preview tests: it keeps the page
// loops' protocol (the page callback with 0, 1 after the layout, then each
// page; a pump before the first page and after every page; a stop after the
// current page) and draws numbered pages into the recorder, or records what
// it was asked to print.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/object.h"
#include "platform/graphics/canvas.h"
#include "platform/print/printer.h"
#include "platform/ui/application.h"
#include "viewer/printable_viewer.h"

namespace orvane::test {

class FakeViewer : public TObject, public TPrintableViewer {
public:
    // Pages the document gives (0: a document without content).
    int Pages = 5;
    // The build fails with this message once this page is drawn (0: never).
    int FailRenderAtPage = 0;
    std::string FailRenderMessage = "Printer not available";
    // Printing fails with this message after its first page.
    std::string FailPrintMessage;

    struct PrintCall {
        int32_t FromPage = 0;
        int32_t ToPage = 0;
        // The printer object's selection when printing started.
        std::string Printer;
        // The pages gone through before the loop ended.
        int32_t PagesDone = 0;
    };
    std::vector<PrintCall> PrintCalls;
    // Every page number handed to the callback, in order.
    std::vector<int32_t> Progress;
    // Runs after every callback (a test reads the status window there).
    std::function<void(int32_t numPage)> AfterProgress;

    int32_t RenderPreviewPages(TMetaFilePrinter& recorder, bool /*noOutput*/) override {
        bool stop = false;
        Call(0, stop);
        if (Pages <= 0) return 0;
        recorder.StartRecording();
        stop = false;
        Application()->ProcessMessages();
        Call(1, stop);
        int32_t page = 1;
        while (!stop) {
            DrawPage(recorder, page);
            if (page == FailRenderAtPage) throw Exception(FailRenderMessage);
            Application()->ProcessMessages();
            Call(page, stop);
            if (page >= Pages || stop) break;
            recorder.AddPage();
            ++page;
        }
        recorder.FinishRecording();
        return recorder.GetRecordedPageCount();
    }

    void PrintPages(int32_t fromPage, int32_t toPage) override {
        bool stop = false;
        Call(0, stop);
        PrintCall call{fromPage, toPage, SelectedPrinter(), 0};
        stop = false;
        Application()->ProcessMessages();
        Call(1, stop);
        int32_t page = 1;
        while (page <= toPage && !stop) {
            call.PagesDone = page;
            if (!FailPrintMessage.empty()) {
                PrintCalls.push_back(call);
                throw EPrinter(FailPrintMessage);
            }
            Application()->ProcessMessages();
            Call(page, stop);
            if (page >= Pages) break;
            ++page;
        }
        PrintCalls.push_back(call);
    }

private:
    void Call(int32_t numPage, bool& stop) {
        Progress.push_back(numPage);
        if (OnPageProgress) OnPageProgress(this, numPage, stop);
        if (AfterProgress) AfterProgress(numPage);
    }

    static std::string SelectedPrinter() {
        TPrinter& printer = Printer();
        return printer.Printers()[printer.PrinterIndex()];
    }

    // A page of a document: a frame around the printable area, a few grey
    // bars for lines of text and the page number, big.
    static void DrawPage(TMetaFilePrinter& recorder, int32_t page) {
        TCanvas& c = recorder.GetPageCanvas();
        const int32_t w = recorder.PageWidth(), h = recorder.PageHeight();
        const int32_t margin = recorder.PixelsPerInchX() / 2;
        c.Brush().SetStyle(TBrushStyle::bsClear);
        c.Pen().SetColor(static_cast<TColor>(0x404040));
        c.Pen().SetWidth(std::max(1, recorder.PixelsPerInchX() / 100));
        c.Rectangle(margin, margin, w - margin, h - margin);
        c.Brush().SetStyle(TBrushStyle::bsSolid);
        c.Brush().SetColor(static_cast<TColor>(0xB0B0B0));
        const int32_t line = recorder.PixelsPerInchY() / 4;
        for (int32_t y = 2 * margin + 2 * line; y + line < h - 2 * margin; y += 2 * line) {
            const int32_t right = (y / line) % 5 == 0 ? w / 2 : w - 2 * margin;
            c.FillRect(Rect(2 * margin, y, right, y + line / 2));
        }
        c.Brush().SetStyle(TBrushStyle::bsClear);
        c.Font().SetName("Arial");
        c.Font().SetHeight(-recorder.PixelsPerInchY() / 2);
        c.Font().SetColor(static_cast<TColor>(0x800000));
        const std::string text = "Page " + std::to_string(page);
        c.TextOut(2 * margin, margin + margin / 4, std::u16string(text.begin(), text.end()));
    }
};

} // namespace orvane::test
