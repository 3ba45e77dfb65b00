// Test support for the viewer's interaction: documents of real text runs,
// links, images and form controls written in code the way the reader builds
// them (PageWriter), and a fixture that loads them into a viewer on a shown
// form and drives it with headless input: points of characters and objects
// in paint-panel coordinates, clicks, drags and the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/attributes.h"
#include "core/id_name_list.h"
#include "core/property_stack.h"
#include "core/symbols.h"
#include "core/text_buffers.h"
#include "core/url_target.h"
#include "document/form_control_obj.h"
#include "document/html_form.h"
#include "document/image_obj.h"
#include "document/section.h"
#include "document/section_list.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/ui/application.h"
#include "viewer_test_support.h"

namespace orvane::test {

struct AttributeSpec {
    Symb Sym;
    std::string Value;
};

// Writes a document as the reader would: paragraphs of text runs in the
// built-in style sheet's fonts, links with their tab stops, images, forms
// and controls, and plain bands of a given height. Names (IDs) go into the
// ID map. The reader's property stack and current form are put back when the
// writer goes.
class PageWriter {
public:
    explicit PageWriter(TSectionList& document) : doc_(document) {
        PropStack().StartWith(doc_.StyleSheet.get());
        NoBreakMode = false;
        CurrentForm = nullptr;
        PushProperties(doc_.StyleSheet.get(), "p");
    }
    ~PageWriter() {
        End();
        CurrentForm = nullptr;
        PropStack().ClearAndFree();
    }
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // Text appended to the current run (a new one when none is open).
    PageWriter& Text(std::u16string_view text) {
        TokenObj token;
        for (char16_t c : text) token.AddWideChar(c, source_++);
        Run().AppendToken(token);
        return *this;
    }
    PageWriter& Link(const std::string& url, std::u16string_view text, const std::string& target = "") {
        TUrlTarget link;
        link.SetLink(url, target);
        PushProperties(doc_.StyleSheet.get(), "a", "", "", "link");
        Run().SwitchFont(*PropStack().TopItem());
        Run().SwitchLinkFont(true, &doc_, *PropStack().TopItem(), nullptr, link);
        Text(text);
        link.Reset();
        PopPropertiesFor(doc_.StyleSheet.get(), "a");
        Run().SwitchLinkFont(false, &doc_, *PropStack().TopItem(), nullptr, link);
        return *this;
    }
    // An IMG with these attributes (SRC, WIDTH, HEIGHT ...).
    TImageObj* Image(std::initializer_list<AttributeSpec> specs) {
        return Run().AppendImageObject(*Attributes(specs), nullptr, source_++);
    }
    // A FORM; its controls follow until EndForm.
    PageWriter& Form(std::initializer_list<AttributeSpec> specs) {
        CurrentForm = ThtmlForm::Create(&doc_, Attributes(specs));
        return *this;
    }
    PageWriter& EndForm() {
        CurrentForm = nullptr;
        return *this;
    }
    // An INPUT with these attributes (TYPE, NAME, VALUE ...).
    TFormControlObj* Input(std::initializer_list<AttributeSpec> specs) {
        return Run().AppendFormControl(symInput, &doc_, *PropStack().TopItem(), source_++, nullptr,
                                       Attributes(specs));
    }
    // Ends the paragraph: the run goes to the document.
    PageWriter& End() {
        if (run_) last_ = doc_.Add(std::move(run_));
        return *this;
    }
    // A band of this height below what is there (named in the ID map when
    // a name is given).
    PageWriter& Band(int32_t height, const std::string& name = "") {
        End();
        last_ = doc_.Add(std::make_unique<BandElement>(&doc_, height));
        if (!name.empty() && last_) doc_.IDMap->AddEntry(name, last_);
        return *this;
    }
    // The element last added.
    TSectionBase* Last() const { return last_; }
    TSection& Run() {
        if (!run_)
            run_ = std::make_unique<TSection>(&doc_, nullptr, *PropStack().TopItem(), nullptr, nullptr, true);
        return *run_;
    }

private:
    TAttributeList* Attributes(std::initializer_list<AttributeSpec> specs) {
        auto list = std::make_unique<TAttributeList>();
        for (const AttributeSpec& spec : specs) {
            int32_t number = 0;
            for (char c : spec.Value)
                number = c >= '0' && c <= '9' && number < 100000 ? number * 10 + (c - '0') : number;
            list->Add(std::make_unique<TAttribute>(spec.Sym, number, "", spec.Value));
        }
        attributes_.push_back(std::move(list));
        return attributes_.back().get();
    }

    TSectionList& doc_;
    std::unique_ptr<TSection> run_;
    TSectionBase* last_ = nullptr;
    int32_t source_ = 0;
    std::vector<std::unique_ptr<TAttributeList>> attributes_;
};

class InteractionTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        SetWheelScrollLines(3);
        MakeViewer(300, 200);
        panel = viewer->PaintPanel();
    }
    void TearDown() override {
        SetWheelScrollLines(3);
        ViewerTest::TearDown();
    }

    // Loads name, whose document write makes; the view is painted, so that
    // the hit tests know where the lines are.
    void LoadPage(const std::string& name, std::function<void(PageWriter&)> write) {
        Load(name, [write](TSectionList& document, TDocViewer&) {
            PageWriter page(document);
            write(page);
        });
        Pump();
    }
    // Files of a small site, each made by its writer when loaded (the
    // files' own text is not read).
    using Site = std::map<std::string, std::function<void(PageWriter&)>>;
    void SetSite(Site site) {
        for (const auto& page : site) WriteFile(page.first, "<p>" + page.first + "</p>");
        reader->build = [site = std::move(site)](TSectionList& document, TDocViewer& v) {
            const auto page = site.find(ExtractFileName(v.CurrentFile));
            if (page == site.end()) return;
            PageWriter writer(document);
            page->second(writer);
        };
    }
    // Opens a file of the fixture folder and paints it.
    void Open(const std::string& name) {
        viewer->OpenHTMLFile(dir + "/" + name);
        Pump();
    }

    // The paint-panel point a little inside character pos, halfway down
    // its line's text (the text must be in view and painted).
    TPoint CharPoint(int32_t pos) {
        int32_t x = 0, y = 0;
        EXPECT_TRUE(viewer->Document->CaretPosToPoint(&panel->Canvas(), pos, x, y)) << "character " << pos;
        int32_t caretX = 0, textTop = y, textHeight = 8;
        bool inText = false;
        viewer->Document->CaretIndexAtPoint(panel->Canvas(), x + 2, y + 1, caretX, textTop, textHeight, inText);
        return TPoint{x + 2, textTop + textHeight / 2 - viewer->Document->ScrollTop};
    }
    // The document index of the first character of text in the document.
    int32_t IndexOf(std::u16string_view text) {
        for (int32_t i = 0; i < 100000; ++i) {
            char16_t ch = 0;
            TObject* obj = nullptr;
            if (!viewer->Document->CharAtPos(i, ch, obj)) {
                if (i > 0) break;
                continue;
            }
            bool match = true;
            for (size_t k = 0; k < text.size() && match; ++k) {
                char16_t c = 0;
                match = viewer->Document->CharAtPos(i + static_cast<int32_t>(k), c, obj) && c == text[k];
            }
            if (match) return i;
        }
        ADD_FAILURE() << "text not in the document";
        return -1;
    }
    TPoint TextPoint(std::u16string_view text, int32_t offset = 0) {
        return CharPoint(IndexOf(text) + offset);
    }
    // A point inside an image that has been painted.
    TPoint ImagePoint(const TImageObj& image, int32_t dx, int32_t dy) {
        return TPoint{image.ObjLeft + dx, image.ObjTop - viewer->Document->ScrollTop + dy};
    }

    void Click(TPoint p, TMouseButton button = mbLeft, TShiftState modifiers = 0) {
        headless->MouseMove(*panel, p, modifiers);
        headless->MouseDown(*panel, button, p, modifiers);
        headless->MouseUp(*panel, button, p, modifiers);
        Pump();
    }
    void MoveTo(TPoint p, TShiftState modifiers = 0) {
        headless->MouseMove(*panel, p, modifiers);
        Pump();
    }
    // Lets ms of virtual time pass, pumping as the timers come due.
    void Wait(uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 10) {
            AdvanceVirtualClock(10);
            Pump();
        }
    }
    int32_t ScrollPos() const { return viewer->GetVScrollPos(); }
    std::pair<int32_t, int32_t> Selection() const {
        return {viewer->Document->SelStart, viewer->Document->SelEnd};
    }

    TPaintPanel* panel = nullptr;
};

} // namespace orvane::test
