// The viewer the fuzz targets give the document: it opens no files (so no
// image is found), answers a linked sheet with its own name after the
// first character, and traps progress outside its range.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/property_stack.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "platform/ui/component.h"
#include "reader/document_element_builder.h"
#include "reader/html_reader.h"
#include "reader/tokenizer.h"

namespace orvane {

class TFuzzViewer : public TViewerAccess {
public:
    // Progress past maxProgress is a fault. Names of files expand to
    // noFileName. A linked sheet is found when its name starts with mark,
    // or, with markMeansMissing, when it does not.
    TFuzzViewer(int32_t maxProgress, std::string noFileName, char sheetMark, bool markMeansMissing)
        : maxProgress_(maxProgress), noFileName_(std::move(noFileName)), sheetMark_(sheetMark),
          markMeansMissing_(markMeansMissing) {}

    void NotifyProgress(int32_t percent) override {
        if (percent < 0 || percent > maxProgress_) __builtin_trap();
    }
    std::string ExpandLinkFileName(const std::string& name) override {
        return ExpandLinkFileNameWithBase(name, "");
    }
    std::string ExpandLinkFileNameWithBase(const std::string&, const std::string&) override {
        return noFileName_;
    }
    bool RequestLinkedSheet(const std::string& href, std::string& content) override {
        content = href.size() > 1 ? href.substr(1) : "p{color:red}";
        const bool marked = !href.empty() && href[0] == sheetMark_;
        return markMeansMissing_ ? !marked : marked;
    }
    int32_t MarginWidth() const override { return 10; }
    int32_t MarginHeight() const override { return 5; }
    void PostFollowLink(const std::string&, const std::string&) override {}
    void FormControlMouseMove(TFormControlObj*, TShiftState, int32_t, int32_t) override {}
    void ViewerKeyDown(uint16_t&, TShiftState) override {}
    bool ViewerAndParentsVisible() const override { return false; }
    TWinControl* PaintPanel() const override { return nullptr; }
    TComponent* TimerOwner() override { return &owner_; }
    TObject* EventSender() override { return &owner_; }

private:
    int32_t maxProgress_;
    std::string noFileName_;
    char sheetMark_;
    bool markMeansMissing_;
    TComponent owner_{nullptr};
};

// Reads source into document as a text document (text) or as HTML, as the
// viewer does; the reader must leave no tokenizer claimed and no property
// stack behind.
inline void ReadFuzzDocument(bool text, const std::string& source, TSectionList& document,
                             const TReaderEvents& events) {
    TDocumentElementBuilder builder(document);
    if (text) {
        try {
            ReadTextDocument(source, document, builder);
        } catch (const std::exception&) {
            // Text documents pass failures to their caller.
        }
    } else {
        ReadHtmlDocument(source, document, builder, events);
    }
    if (ReaderTokenizer().Claimed() || PropStackTopIndex() != -1) __builtin_trap();
}

} // namespace orvane
