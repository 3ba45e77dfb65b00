/*
 * Each reading gets its own element builder, made by makeBuilder_ for the target document, and
 * then runs the library's reader over the source. For HTML, the viewer's handlers are first
 * wrapped in callbacks that add the viewer as sender.
 */
#include "viewer/document_reader.h"

#include "reader/document_element_builder.h"
#include "reader/element_builder.h"
#include "reader/html_reader.h"
#include "viewer/doc_viewer.h"

namespace orvane {

void THtmlDocumentReader::ReadHtml(std::string_view source, TSectionList& document, TDocViewer& viewer,
                                   bool withHostEvents) {
    // Held here so that the builder outlives the whole reading and is freed on return, also when
    // the reader throws.
    std::unique_ptr<TElementBuilder> builder = makeBuilder_(document);
    TReaderEvents events;
    if (withHostEvents) {
        // The reader's callbacks carry no sender; the host's get the viewer.
        if (viewer.OnInclude)
            events.OnInclude = [&viewer](const std::string& command, TStringList& params, std::string& text) {
                viewer.OnInclude(&viewer, command, params, text);
            };
        if (viewer.OnSoundRequest)
            events.OnSound = [&viewer](const std::string& src, int32_t loop, bool terminate) {
                viewer.OnSoundRequest(&viewer, src, loop, terminate);
            };
        // Bound without a test for a set handler, unlike the other three: with host events on,
        // meta data always reaches HandleMeta.
        events.OnMeta = [&viewer](const std::string& httpEq, const std::string& name,
                                  const std::string& content) {
            viewer.HandleMeta(&viewer, httpEq, name, content);
        };
        if (viewer.OnLink)
            events.OnLink = [&viewer](const std::string& rel, const std::string& rev,
                                      const std::string& href) { viewer.OnLink(&viewer, rel, rev, href); };
    }
    // Without host events, events arrives here with no callback set.
    ReadHtmlDocument(source, document, *builder, events);
}

void THtmlDocumentReader::ReadText(std::string_view source, TSectionList& document) {
    std::unique_ptr<TElementBuilder> builder = makeBuilder_(document);
    ReadTextDocument(source, document, *builder);
}

std::unique_ptr<TDocumentReader> CreateHtmlDocumentReader() {
    // The factory captures nothing, so no state passes from one reading to the next.
    return std::make_unique<THtmlDocumentReader>(
        [](TSectionList& document) { return std::make_unique<TDocumentElementBuilder>(document); });
}

} // namespace orvane
