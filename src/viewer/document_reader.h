// How a load reaches the HTML reader: the viewer hands the source and its
// document to a TDocumentReader. The library's own reader stands behind
// CreateHtmlDocumentReader; tests put readers of their own in its place that
// build documents from fake elements.
#pragma once

#include <memory>
#include <string>

namespace orvane {

class TDocViewer;
class TSectionList;

class TDocumentReader {
public:
    virtual ~TDocumentReader() = default;
    // Builds document from an HTML source. withHostEvents: the viewer's
    // include, sound, meta and link handlers take part (a page load); an
    // image page is read without them. Reading ends quietly on broken
    // input; the document keeps what was built.
    virtual void ReadHtml(std::string source, TSectionList& document, TDocViewer& viewer,
                          bool withHostEvents) = 0;
    // Builds document from plain text, one preformatted line per line.
    virtual void ReadText(std::string source, TSectionList& document) = 0;
};

// The library's HTML reader; nullptr while it is not part of the build, and
// a load then fails with EInvalidOperation "No HTML reader".
std::unique_ptr<TDocumentReader> CreateHtmlDocumentReader();

} // namespace orvane
