// How a load reaches the HTML reader: the viewer hands the source and its
// document to a TDocumentReader. THtmlDocumentReader is the library's HTML
// reader (ReadHtmlDocument, ReadTextDocument) with the viewer's host events
// bound to it; it builds through the element builder its factory makes for
// each reading. Tests put readers of their own in its place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orvane {

class TDocViewer;
class TElementBuilder;
class TSectionList;

class TDocumentReader {
public:
    virtual ~TDocumentReader() = default;
    // Builds document from an HTML source, which stays unchanged while it is
    // read (the reader keeps no copy of it). withHostEvents: the viewer's
    // include, sound, meta and link handlers take part (a page load); an
    // image page is read without them. Reading ends quietly on broken
    // input; the document keeps what was built.
    virtual void ReadHtml(std::string_view source, TSectionList& document, TDocViewer& viewer,
                          bool withHostEvents) = 0;
    // Builds document from plain text, one preformatted line per line.
    virtual void ReadText(std::string_view source, TSectionList& document) = 0;
};

class THtmlDocumentReader : public TDocumentReader {
public:
    using BuilderFactory = std::function<std::unique_ptr<TElementBuilder>(TSectionList& document)>;
    explicit THtmlDocumentReader(BuilderFactory makeBuilder) : makeBuilder_(std::move(makeBuilder)) {}

    void ReadHtml(std::string_view source, TSectionList& document, TDocViewer& viewer,
                  bool withHostEvents) override;
    void ReadText(std::string_view source, TSectionList& document) override;

private:
    BuilderFactory makeBuilder_;
};

// The reader a new viewer reads with: the library's HTML reader over the
// builder of the document's own element kinds. (A viewer whose reader was
// taken away fails its loads with EInvalidOperation "No HTML reader", after
// the file was read and OnParseBegin has run.)
std::unique_ptr<TDocumentReader> CreateHtmlDocumentReader();

} // namespace orvane
