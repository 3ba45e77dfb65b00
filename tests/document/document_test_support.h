// Test support for the document and its element kinds: a stub viewer, small
// fake elements (fixed height, floats that register with the IndentManager,
// text runs, blocks, images, controls, panels) and a fixture with a
// headless application on the virtual clock, a recording canvas and a
// document.
//
// Fakes write what happens to them into a shared event log, so a test can
// check the order of layout, painting and hit tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/css_values.h"
#include "core/url_target.h"
#include "document/block.h"
#include "document/block_li.h"
#include "document/form_control_obj.h"
#include "document/html_form.h"
#include "document/image_obj.h"
#include "document/indent_manager.h"
#include "document/panel_obj.h"
#include "document/preformatted.h"
#include "document/section.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_context.h"
#include "platform/ui/component.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_test_support.h"

namespace orvane::test {

using EventLog = std::vector<std::string>;

// A paint panel that counts its invalidations.
class CountingPanel : public TCustomControl {
public:
    CountingPanel() : TCustomControl(nullptr) {}
    void Invalidate() override {
        ++invalidations;
        TCustomControl::Invalidate();
    }
    int invalidations = 0;
};

class StubViewer : public TViewerAccess {
public:
    void NotifyProgress(int32_t percent) override { progress.push_back(percent); }
    std::string ExpandLinkFileName(const std::string& name) override { return "/expanded/" + name; }
    int32_t MarginWidth() const override { return 10; }
    int32_t MarginHeight() const override { return 5; }
    void PostFollowLink(const std::string& url, const std::string& target) override {
        followed.emplace_back(url, target);
    }
    void FormControlMouseMove(TFormControlObj*, TShiftState, int32_t, int32_t) override { ++mouseMoves; }
    void ViewerKeyDown(uint16_t& key, TShiftState) override { keys.push_back(key); }
    bool ViewerAndParentsVisible() const override { return visible; }
    TWinControl* PaintPanel() const override { return panel.get(); }
    TComponent* TimerOwner() override { return &timerOwner; }
    TObject* EventSender() override { return &timerOwner; }

    std::vector<int32_t> progress;
    std::vector<std::pair<std::string, std::string>> followed;
    std::vector<uint16_t> keys;
    int mouseMoves = 0;
    bool visible = true;
    TComponent timerOwner{nullptr};
    std::unique_ptr<CountingPanel> panel = std::make_unique<CountingPanel>();
};

// An element of a fixed height that spans chars positions. It answers hit
// tests inside its painted extent and places position p at (p - first, top).
class FixedElement : public TSectionBase {
public:
    FixedElement(TSectionList* document, int32_t height, int32_t chars = 0, std::string name = "",
                 EventLog* log = nullptr)
        : TSectionBase(document), chars_(chars), name_(std::move(name)), log_(log) {
        LaidOutHeight = height;
    }
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        auto copy = std::unique_ptr<FixedElement>(new FixedElement(document, *this));
        return copy;
    }
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override {
        Log("layout " + name_ + " y=" + std::to_string(y));
        const int32_t h = TSectionBase::Layout(canvas, x, y, originX, originY, availWidth, containerHeight,
                                               viewportHeight, indents, neededWidth, charIndex);
        CharCount = chars_;
        charIndex += chars_;
        if (neededWidthAnswer >= 0) neededWidth = neededWidthAnswer;
        return h;
    }
    int32_t Paint(TCanvas& canvas, const TRect& clipRect, IndentManager& indents, int32_t x, int32_t originX,
                  int32_t originY) override {
        Log("paint " + name_);
        if (throwOnPaint) throw Exception("paint failed");
        if (onPaint) onPaint();
        return TSectionBase::Paint(canvas, clipRect, indents, x, originX, originY);
    }
    LinkHitSet LinkAtPoint(TCanvas&, int32_t, int32_t, std::unique_ptr<TUrlTarget>& target,
                           TImageFormControlObj*&, std::string& title) override {
        Log("link " + name_);
        if (onLinkAtPoint) return onLinkAtPoint(target, title);
        return 0;
    }
    bool CaretPosToPoint(TCanvas*, int32_t pos, int32_t& x, int32_t& y) override {
        if (pos < FirstCharIndex || pos >= FirstCharIndex + CharCount) return false;
        x = pos - FirstCharIndex;
        y = LayoutTop;
        return true;
    }
    // Source offsets are document indices plus 1000.
    int32_t SourceToDocPos(int32_t sourcePos, bool) override {
        const int32_t pos = sourcePos - 1000;
        return pos >= FirstCharIndex && pos < FirstCharIndex + CharCount ? pos : -1;
    }
    bool CharAtPos(int32_t pos, char16_t& ch, TObject*& object) override {
        Log("char " + name_ + " " + std::to_string(pos));
        if (pos < FirstCharIndex || pos >= FirstCharIndex + CharCount) return false;
        ch = u'x';
        object = this;
        return true;
    }
    void CopySelectedText() override { Log("copy " + name_); }
    void AddToFlatList() override {
        Log("flat " + name_);
        TSectionBase::AddToFlatList();
    }
    void GetMinMaxWidth(TCanvas&, int32_t& minWidth, int32_t& maxWidth) override {
        minWidth = minAnswer;
        maxWidth = maxAnswer;
    }

    int32_t neededWidthAnswer = -1;
    int32_t minAnswer = 0;
    int32_t maxAnswer = 0;
    bool throwOnPaint = false;
    std::function<void()> onPaint;
    std::function<LinkHitSet(std::unique_ptr<TUrlTarget>&, std::string&)> onLinkAtPoint;

protected:
    FixedElement(TSectionList* document, const FixedElement& source)
        : TSectionBase(document, source), chars_(source.chars_), name_(source.name_) {}
    void Log(const std::string& what) {
        if (log_) log_->push_back(what);
    }

private:
    int32_t chars_;
    std::string name_;
    EventLog* log_ = nullptr;
};

// A floated box: it registers a left or right float edge at its Y and takes
// no room in the flow.
class FloatElement : public TSectionBase {
public:
    FloatElement(TSectionList* document, uint8_t side, int32_t width, int32_t height)
        : TSectionBase(document), side_(side), width_(width), height_(height) {}
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<FloatElement>(document, side_, width_, height_);
    }
    int32_t Layout(TCanvas&, int32_t, int32_t y, int32_t, int32_t, int32_t, int32_t, int32_t,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override {
        FirstCharIndex = charIndex;
        LayoutTop = PaintTop = PaintY = y;
        LaidOutHeight = 0;
        HangingHeight = height_;
        ContentBottom = y;
        PaintBottom = y + height_;
        const int32_t edge = side_ == acLeft ? indents.LeftEdgeAt(y) + width_ : width_;
        indents.AddBlockFloat(y, edge, side_, height_);
        neededWidth = width_;
        return 0;
    }

private:
    uint8_t side_;
    int32_t width_;
    int32_t height_;
};

// A text run of a given length; finishing numbers it as the real runs do.
// Optionally one of its font runs carries a link and answers link hits.
class FakeTextRun : public TSection {
public:
    FakeTextRun(TSectionList* document, int32_t length) : TSection(document), length_(length) {
        Fonts.Add(std::make_unique<TFontObj>(this, 0));
        if (length_ > 0) SourcePositions.assign(static_cast<size_t>(length_), 0);
    }
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        auto copy = std::make_unique<FakeTextRun>(document, 0);
        copy->LaidOutHeight = LaidOutHeight;
        copy->CharCount = CharCount;
        copy->SourcePositions.clear();
        return copy;
    }
    void FinishText() override {
        SourcePositions.clear();
        CharCount = length_;
        if (CharCount > 0 && Document) SectionNumber = ++Document->SectionCount;
        ++finished;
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
    LinkHitSet LinkAtPoint(TCanvas&, int32_t, int32_t, std::unique_ptr<TUrlTarget>& target,
                           TImageFormControlObj*&, std::string&) override {
        if (!linkRun) return 0;
        Document->HoverLinkFont = linkRun;
        target = std::make_unique<TUrlTarget>();
        target->CopyFrom(linkRun->GetLink());
        return HitLink;
    }
    // Adds a font run of the link (serial number) to this run and to the
    // document's LinkFonts.
    TFontObj* AddLinkRun(int64_t serial, const std::string& url = "u") {
        auto run = std::make_unique<TFontObj>(this, Fonts.Count());
        run->LinkData().Link.Url = url;
        run->LinkData().Link.SerialNumber = serial;
        TFontObj* raw = run.get();
        Fonts.Add(std::move(run));
        if (Document && Document->LinkFonts) Document->LinkFonts->push_back(raw);
        return raw;
    }

    int finished = 0;
    TFontObj* linkRun = nullptr;

private:
    int32_t length_;
};

class FakePreformatted : public TPreFormated {
public:
    explicit FakePreformatted(TSectionList* document) : TPreFormated(document) {}
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        return std::make_unique<FakePreformatted>(document);
    }
    void FinishText() override { SourcePositions.clear(); }
};

// A block of a fixed height; its content cell holds what the test puts in.
template <class Base, class Self> class FakeBlockOf : public Base {
public:
    explicit FakeBlockOf(TSectionList* document, int32_t height = 0) : Base(document) {
        this->LaidOutHeight = height;
    }
    std::unique_ptr<TSectionBase> CloneFrom(TSectionList* document) const override {
        auto copy = std::make_unique<Self>(document, this->LaidOutHeight);
        copy->PositionKind = this->PositionKind;
        return copy;
    }
    int32_t Layout(TCanvas& canvas, int32_t x, int32_t y, int32_t originX, int32_t originY,
                   int32_t availWidth, int32_t containerHeight, int32_t viewportHeight,
                   IndentManager& indents, int32_t& neededWidth, int32_t& charIndex) override {
        const int32_t h = TSectionBase::Layout(canvas, x, y, originX, originY, availWidth, containerHeight,
                                               viewportHeight, indents, neededWidth, charIndex);
        return this->IsAbsolute() ? 0 : h;
    }
    void PaintBorder(TCanvas&, const TRect&, const TRect&) override {}
    int32_t ResolveWidth(TCanvas&, int32_t availWidth, int32_t, int32_t) override { return availWidth; }
    // Blocks list the elements of their content instead of themselves.
    void AddToFlatList() override {
        if (this->ContentCell) this->ContentCell->AddToFlatList();
    }
};
class FakeBlock : public FakeBlockOf<TBlock, FakeBlock> {
public:
    using FakeBlockOf::FakeBlockOf;
};
class FakeBlockLI : public FakeBlockOf<TBlockLI, FakeBlockLI> {
public:
    using FakeBlockOf::FakeBlockOf;
};

// An image that logs its deferred paints and hover states.
class FakeImage : public TImageObj {
public:
    explicit FakeImage(std::string name, EventLog* log = nullptr) : name_(std::move(name)), log_(log) {}
    void ComputeSize(TSectionList*, TCanvas&, TFontObj*, int32_t, int32_t) override {}
    void Paint(TCanvas&, int32_t x, int32_t topY, int32_t baselineY, TFontObj*) override {
        if (log_)
            log_->push_back("image " + name_ + " " + std::to_string(x) + "," + std::to_string(topY) + "," +
                            std::to_string(baselineY));
    }
    void SetHoverState(uint8_t state) override {
        HoverState = state;
        states.push_back(state);
    }
    std::vector<int> states;

private:
    std::string name_;
    EventLog* log_;
};

class FakePanel : public TPanelObj {
public:
    FakePanel() { Panel = std::make_unique<ThvPanel>(nullptr); }
    void ComputeSize(TSectionList*, TCanvas&, TFontObj*, int32_t, int32_t) override {}
};

// A control with a window parented to the document's paint panel; it logs
// its sizing and answers the submission strings it is given.
class FakeControl : public TFormControlObj {
public:
    FakeControl(TSectionList* document, ThtmlForm* form, EventLog* log = nullptr, bool withWindow = true)
        : TFormControlObj(document, form), log_(log) {
        if (withWindow) {
            Control = std::make_unique<TCustomControl>(nullptr);
            Control->SetTabStop(true);
            if (document && document->PaintPanel) Control->SetParent(document->PaintPanel);
            Control->Hide();
        }
        if (document && document->FormControls) document->FormControls->push_back(this);
    }
    void SetSize(TCanvas&) override {
        if (log_) log_->push_back("size control");
    }
    bool GetNameValue(int index, std::string& s) override {
        if (index >= static_cast<int>(values.size())) return false;
        s = values[static_cast<size_t>(index)];
        return true;
    }
    std::vector<std::string> values;

private:
    EventLog* log_;
};

// A headless application on the virtual clock, a canvas that records, a
// stub viewer and its document.
class DocumentTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        viewer = std::make_unique<StubViewer>();
        document = std::make_unique<TSectionList>(viewer.get());
        context = std::make_unique<RecordingContext>(800, 600);
        canvas = std::make_unique<TCanvas>(context.get());
    }
    void TearDown() override {
        canvas.reset();
        context.reset();
        document.reset();
        viewer.reset();
        UiTest::TearDown();
    }

    template <class T, class... Args> T* AddTo(TCellBasic& cell, Args&&... args) {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = element.get();
        return cell.Add(std::move(element)) ? raw : nullptr;
    }
    FixedElement* AddFixed(TCellBasic& cell, int32_t height, int32_t chars = 0,
                           const std::string& name = "") {
        return AddTo<FixedElement>(cell, document.get(), height, chars, name, &log);
    }
    ThtmlForm* AddForm() {
        auto form = std::make_unique<ThtmlForm>(document.get());
        ThtmlForm* raw = form.get();
        document->Forms.Add(std::move(form));
        return raw;
    }
    FakeControl* AddControl(ThtmlForm* form, bool withWindow = true) {
        auto control = std::make_unique<FakeControl>(document.get(), form, &log, withWindow);
        FakeControl* raw = control.get();
        form->AddControl(std::move(control));
        return raw;
    }
    int32_t Layout(TSectionList& doc, int32_t width = 600) {
        int32_t needed = 0;
        int32_t chars = 0;
        return doc.LayoutItems(*canvas, 0, width, 400, 0, needed, chars);
    }
    int32_t Paint(TSectionList& doc, const TRect& clip = TRect{0, 0, 800, 600}) {
        return doc.PaintItems(*canvas, clip, 6000, 0, 0, 0, 0);
    }

    EventLog log;
    std::unique_ptr<StubViewer> viewer;
    std::unique_ptr<TSectionList> document;
    std::unique_ptr<RecordingContext> context;
    std::unique_ptr<TCanvas> canvas;
};

// A print loop as printing runs one, for the page-end rules of every kind.
// PaintPrintPages paints a document laid out already: each page is painted
// on the page rectangle (left, top, left + width, top + pageHeight) after
// SetScrollTop(page top - top); the page ends where PageBottom stands after
// the paint, and the next page starts there. The loop stops when a page
// ends at or below the document's height, or does not end below where it
// started. RunPrintLoop first lays the print copy (Printing set) out at
// width with the page height as its container height. afterPage, when
// given, is called after each page's paint with the page's top and end
// (document Y), so a test can look at what that page painted.
struct PrintedPage {
    int32_t Top;
    int32_t End;
    friend bool operator==(const PrintedPage&, const PrintedPage&) = default;
    friend std::ostream& operator<<(std::ostream& os, const PrintedPage& p) {
        return os << "[" << p.Top << "," << p.End << ")";
    }
};
using PageHook = std::function<void(int32_t pageTop, int32_t pageEnd)>;
inline std::vector<PrintedPage> PaintPrintPages(TSectionList& doc, TCanvas& canvas, int32_t docHeight,
                                                int32_t pageHeight, int32_t width, int32_t left = 0,
                                                int32_t top = 0, int maxPages = 1000,
                                                const PageHook& afterPage = {}) {
    std::vector<PrintedPage> pages;
    const TRect page{left, top, left + width, top + pageHeight};
    int32_t pageTop = 0;
    for (int n = 0; n < maxPages; ++n) {
        doc.SetScrollTop(pageTop - top);
        doc.PaintItems(canvas, page, width, left, 0, 0, 0);
        const int32_t end = doc.PageBottom;
        pages.push_back({pageTop, end});
        if (afterPage) afterPage(pageTop, end);
        if (end >= docHeight || end <= pageTop) break;
        pageTop = end;
    }
    return pages;
}

struct TPrintedPages {
    int32_t DocumentHeight = 0;
    // Document Y where each page ends, in order.
    std::vector<int32_t> PageEnds;
};
inline TPrintedPages RunPrintLoop(TSectionList& copy, TCanvas& canvas, int32_t width, int32_t pageHeight,
                                  int32_t left = 0, int32_t top = 0, int maxPages = 1000,
                                  const PageHook& afterPage = {}) {
    TPrintedPages printed;
    int32_t needed = 0;
    int32_t chars = 0;
    printed.DocumentHeight = copy.LayoutItems(canvas, 0, width, pageHeight, 0, needed, chars);
    for (const PrintedPage& p : PaintPrintPages(copy, canvas, printed.DocumentHeight, pageHeight, width, left,
                                                top, maxPages, afterPage))
        printed.PageEnds.push_back(p.End);
    return printed;
}

} // namespace orvane::test
