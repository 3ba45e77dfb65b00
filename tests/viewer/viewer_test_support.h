// Test support for the viewer control: a headless application on the
// virtual clock, a folder of small fixture files, a settings file of the
// test's own, a reader that builds the document from fake elements (and
// records what it was handed), and elements that log their layouts and
// paint themselves as coloured bands.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/property_stack.h"
#include "document/font_obj.h"
#include "document/form_control_obj.h"
#include "document/html_form.h"
#include "document/indent_manager.h"
#include "document/section.h"
#include "document/section_base.h"
#include "document/section_list.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui_test_support.h"
#include "viewer/doc_viewer.h"
#include "viewer/document_reader.h"
#include "viewer/print_settings.h"

namespace orvane::test {

// What fakes note happening to them, in order (the document tests' log).
using EventLog = std::vector<std::string>;

// An element of a given height that answers a needed width, logs every
// layout's width and paints itself as a band of its colour across its
// width (clNone: nothing).
class BandElement : public TSectionBase {
public:
    BandElement(TSectionList* document, int32_t height, int32_t neededWidth = 0, TColor color = clNone,
                std::vector<int32_t>* widths = nullptr)
        : TSectionBase(document), height_(height), needed_(neededWidth), color_(color), widths_(widths) {
        LaidOutHeight = height;
    }
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<BandElement>(document, height_, needed_, color_);
    }
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override {
        if (widths_) widths_->push_back(availWidth);
        width_ = availWidth;
        LaidOutHeight = height_;
        const int32_t h = TSectionBase::Layout(canvas, x, y, originX, originY, availWidth, containerHeight,
                                               viewportHeight, indents, neededWidth, charIndex);
        neededWidth = needed_;
        return h;
    }
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override {
        if (color_ != clNone) {
            const int32_t top = LayoutTop - Document->ScrollTop;
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.Brush().SetColor(color_);
            canvas.FillRect(TRect{x, top, x + std::max(width_, needed_), top + height_});
        }
        return TSectionBase::Paint(canvas, clipRect, indents, x, originX, originY);
    }
    void SetHeight(int32_t height) { height_ = height; }

private:
    int32_t height_;
    int32_t needed_;
    TColor color_;
    std::vector<int32_t>* widths_;
    int32_t width_ = 0;
};

// A text run of a given length that reports layout progress as the real
// runs do; it can carry font runs of links (entered in the document's
// LinkFonts).
class ProgressRun : public TSection {
public:
    ProgressRun(TSectionList* document, int32_t length) : TSection(document), length_(length) {
        Fonts.Add(std::make_unique<TFontObj>(this, 0));
        if (length_ > 0) SourcePositions.assign(static_cast<size_t>(length_), 0);
    }
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<ProgressRun>(document, 0);
    }
    void FinishText() override {
        SourcePositions.clear();
        CharCount = length_;
        if (CharCount > 0 && Document) SectionNumber = ++Document->SectionCount;
    }
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override {
        const int32_t h = TSectionBase::Layout(canvas, x, y, originX, originY, availWidth, containerHeight,
                                               viewportHeight, indents, neededWidth, charIndex);
        charIndex += CharCount;
        if (CharCount > 0 && Document) Document->ReportLayoutProgress(SectionNumber, LastProgressCycle);
        return h;
    }
    TFontObj* AddLinkRun(int64_t serial, const std::string& url) {
        auto run = std::make_unique<TFontObj>(this, Fonts.Count());
        run->LinkData().Link.Url = url;
        run->LinkData().Link.SerialNumber = serial;
        TFontObj* raw = run.get();
        Fonts.Add(std::move(run));
        if (Document && Document->LinkFonts) Document->LinkFonts->push_back(raw);
        return raw;
    }

private:
    int32_t length_;
};

// A form control with a window on the document's paint panel.
class WindowedControl : public TFormControlObj {
public:
    WindowedControl(TSectionList* document, ThtmlForm* form) : TFormControlObj(document, form) {
        Control = std::make_unique<TCustomControl>(nullptr);
        if (document && document->PaintPanel) Control->SetParent(document->PaintPanel);
        Control->Hide();
        if (document && document->FormControls) document->FormControls->push_back(this);
    }
};

// A reader that calls the test's builder; it notes the sources and whether
// the host's events were to take part.
class FakeReader : public TDocumentReader {
public:
    using Builder = std::function<void(TSectionList& document, TDocViewer& viewer)>;
    void ReadHtml(std::string_view source, TSectionList& document, TDocViewer& viewer,
                  bool withHostEvents) override {
        sources.emplace_back(source);
        hostEvents.push_back(withHostEvents);
        if (log) log->push_back("read");
        ReaderTitle = title;
        ReaderBase = base;
        if (build) build(document, viewer);
        if (failure) std::rethrow_exception(failure);
    }
    void ReadText(std::string_view source, TSectionList& document) override {
        sources.emplace_back(source);
        hostEvents.push_back(false);
        (void)document;
    }
    Builder build;
    std::string title;
    std::string base;
    std::exception_ptr failure;
    std::vector<std::string> sources;
    std::vector<bool> hostEvents;
    std::vector<std::string>* log = nullptr;
};

class ViewerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        char pattern[] = "/tmp/orvane-viewer-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
        // No settings file unless a test writes one.
        SetPrintSettingsFileName(dir + "/OrvaneX.ini");
    }
    void TearDown() override {
        viewer.reset();
        SetPrintSettingsFileName("");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        UiTest::TearDown();
    }

    // A file in the fixture folder; its full path.
    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // A viewer of w x h on a shown form, reading through a fake reader.
    TDocViewer& MakeViewer(int32_t w = 300, int32_t h = 200) {
        form = &NewForm();
        form->SetBounds(0, 0, 600, 500);
        form->Show();
        viewer = std::make_unique<TDocViewer>(nullptr);
        viewer->SetParent(form);
        viewer->SetBounds(0, 0, w, h);
        auto fake = std::make_unique<FakeReader>();
        reader = fake.get();
        viewer->SetReader(std::move(fake));
        Pump();
        return *viewer;
    }
    // Loads a fixture file whose document the builder makes.
    void Load(const std::string& name, FakeReader::Builder build, const std::string& content = "<p>x</p>") {
        const std::string path = WriteFile(name, content);
        reader->build = std::move(build);
        viewer->OpenHTMLFile(path);
    }
    // Bands one below the other (heights), each logging its widths.
    FakeReader::Builder Bands(std::vector<int32_t> heights, int32_t neededWidth = 0) {
        return [this, heights, neededWidth](TSectionList& document, TDocViewer&) {
            for (int32_t h : heights)
                document.Add(std::make_unique<BandElement>(&document, h, neededWidth, clNone, &widths));
        };
    }

    std::string dir;
    TForm* form = nullptr;
    std::unique_ptr<TDocViewer> viewer;
    FakeReader* reader = nullptr;
    std::vector<int32_t> widths;
};

} // namespace orvane::test
