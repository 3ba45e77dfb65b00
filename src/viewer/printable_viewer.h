// TPrintableViewer: what the preview window and its status window ask of the
// viewer whose document they show. The viewer control (TDocViewer) derives
// from it and implements the two page loops; tests put a fake in its place
// that draws numbered pages.
//
// Both loops follow one protocol, which the status window relies on:
//   - OnPageProgress, when set, is called with 0 before anything happens,
//     with 1 once the copy of the document made for the job is laid out,
//     and after every page with that page's number (so 1 comes twice); the
//     viewer passes itself as the sender;
//   - pending messages are pumped (Application()->ProcessMessages()) once
//     before the first page and once after every page, so that a Cancel
//     button can be pressed meanwhile;
//   - a stop flag set by the callback ends the loop after the current page;
//   - a failure is raised to the caller after the job has been ended.
#pragma once

#include <cstdint>

#include "viewer/meta_file_printer.h"

namespace orvane {

// The last page a print of "every page" asks for (the printer's pages may
// outnumber the preview's), and the most pages a recording keeps: as many as
// that print can print, however long the document (a page millions of pixels
// tall is a few bytes of HTML).
constexpr int32_t LastPrintablePage = 9999;
constexpr int32_t MaxRecordedPages = LastPrintablePage;

class TPrintableViewer {
public:
    virtual ~TPrintableViewer() = default;

    // Records every page of the document into recorder, one metafile per
    // page (StartRecording, AddPage per further page, FinishRecording). With
    // noOutput the pages are painted without text output (to count them).
    // Answers the number of pages recorded (at most MaxRecordedPages: the
    // recording ends after that page). A document with nothing to show,
    // or a viewer that is busy loading, records nothing and answers 0
    // without touching the recorder. Without any installed printer it
    // raises Exception "Printer not available".
    virtual int32_t RenderPreviewPages(TMetaFilePrinter& recorder, bool noOutput) = 0;

    // Prints pages fromPage..toPage (1-based) on the printer the printer
    // object has selected, laying the document out again for that printer.
    // A range beyond the document's end, or a stop before the first page of
    // the range, prints nothing (the job is discarded).
    virtual void PrintPages(int32_t fromPage, int32_t toPage) = 0;

    // The page callback of both loops (the viewer's OnPageProgress event).
    // Whoever sets it clears it again when the job is over.
    TPageEvent OnPageProgress;
};

} // namespace orvane
