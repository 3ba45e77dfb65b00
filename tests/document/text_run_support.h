// Test support for text runs: a document with the built-in style sheet
// (Arial 12 pt at 96 pixels per inch, so a 16-pixel font), the reader's
// property stack started from it, and helpers that build runs as the reader
// does (push a property set, append text with source offsets, switch fonts)
// and show a finished run as text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/attributes.h"
#include "core/property_set.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"
#include "core/text_buffers.h"
#include "core/url_target.h"
#include "document/html_form.h"
#include "document/inline_object_factory.h"
#include "document/preformatted.h"
#include "document/section.h"
#include "document_test_support.h"
#include "platform/graphics/display.h"

namespace orvane::test {

// Stand-ins of a fixed size for the objects a run makes: images and panels
// take the next spec queued (else 20 x 20, bottom-aligned), controls are
// windows of a fixed size in the document's first form. What was asked for
// is kept.
class TestObjectFactory : public TInlineObjectFactory {
public:
    struct Spec {
        int32_t Width = 20;
        int32_t Height = 20;
        uint8_t Align = acBottom;
        int32_t HSpace = 0;
        int32_t VSpace = 0;
    };

    std::unique_ptr<TImageObj> CreateImage(TSectionList*, TAttributeList&, int32_t pos) override {
        auto image = std::make_unique<FakeImage>("image" + std::to_string(pos), log);
        Apply(*image, pos);
        // Settled, so that a print copy (a real image) keeps the size.
        image->ImageWidth = image->ObjWidth;
        image->ImageHeight = image->ObjHeight;
        image->SizeSettled = true;
        return image;
    }
    std::unique_ptr<TPanelObj> CreatePanel(TSectionList*, TCellBasic*, TAttributeList&,
                                           int32_t pos) override {
        auto panel = std::make_unique<FakePanel>();
        Apply(*panel, pos);
        panel->Panel->SetBounds(-4000, -4000, panel->ObjWidth, panel->ObjHeight);
        return panel;
    }
    TFormControlObj* CreateControl(const TControlChoice& choice, TSectionList* document, TProperties&,
                                   TCellBasic*, TAttributeList*, int32_t pos, TImageObj* picture) override {
        made.push_back(choice);
        pictures.push_back(picture);
        return MakeControl(document, pos);
    }
    TFormControlObj* CreateBrowseButton(TFormControlObj&, TSectionList* document, TProperties&,
                                        TAttributeList*, int32_t pos) override {
        ++browseButtons;
        return MakeControl(document, pos);
    }

    std::vector<Spec> specs;
    size_t next = 0;
    int32_t controlWidth = 30;
    int32_t controlHeight = 24;
    uint8_t controlAlign = acBottom;
    std::vector<TControlChoice> made;
    std::vector<TImageObj*> pictures;
    int browseButtons = 0;
    EventLog* log = nullptr;

private:
    void Apply(TFloatingObj& obj, int32_t pos) {
        const Spec spec = next < specs.size() ? specs[next++] : Spec{};
        obj.Pos = pos;
        obj.ObjWidth = spec.Width;
        obj.ObjHeight = spec.Height;
        obj.Align = spec.Align;
        obj.HSpaceLeft = obj.HSpaceRight = spec.HSpace;
        obj.VSpaceTop = obj.VSpaceBottom = spec.VSpace;
    }
    TFormControlObj* MakeControl(TSectionList* document, int32_t pos) {
        if (document->Forms.Empty()) ThtmlForm::Create(document, nullptr);
        ThtmlForm* form = document->Forms.First();
        auto control = std::make_unique<TFormControlObj>(document, form);
        control->TextPos = pos;
        control->VAlign = controlAlign;
        control->Control = std::make_unique<TCustomControl>(nullptr);
        control->Control->SetBounds(-4000, 0, controlWidth, controlHeight);
        if (document->PaintPanel) control->Control->SetParent(document->PaintPanel);
        TFormControlObj* raw = control.get();
        form->AddControl(std::move(control));
        return raw;
    }
};

class TextRunTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        savedPpi_ = DisplayPixelsPerInch();
        SetDisplayPixelsPerInch(96);
        document->SetDefaults("Arial", "Courier New", 12, clBlack, clBlue, clPurple, clRed, clWhite, false,
                              true, 0, 5, 10);
        PropStack().StartWith(document->StyleSheet.get());
        NoBreakMode = false;
        Push("p");
        factory.log = &log;
        document->ObjectFactory = &factory;
    }
    void TearDown() override {
        runs_.clear();
        PropStack().ClearAndFree();
        NoBreakMode = false;
        SetDisplayPixelsPerInch(savedPpi_);
        DocumentTest::TearDown();
    }

    TStyleList* Styles() { return document->StyleSheet.get(); }
    TProperties& Top() { return *PropStack().TopItem(); }
    // Pushes an element; css (may be empty) is its STYLE attribute's text,
    // one "name: value" declaration per entry.
    TProperties& Push(const std::string& tag,
                      const std::vector<std::pair<std::string, std::string>>& css = {},
                      const std::string& pseudo = "") {
        std::shared_ptr<TProperties> style;
        if (!css.empty()) {
            style = std::make_shared<TProperties>();
            for (const auto& [name, value] : css) style->SetPropertyByName(name, value);
        }
        PushProperties(Styles(), tag, "", "", pseudo, "", style);
        return Top();
    }
    void Pop(const std::string& tag) { PopPropertiesFor(Styles(), tag); }

    // A run made as the reader makes one, from the top property set.
    TSection* NewRun(TAttributeList* attributes = nullptr, const TUrlTarget* target = nullptr,
                     bool textIndent = true) {
        runs_.push_back(
            std::make_unique<TSection>(document.get(), attributes, Top(), target, nullptr, textIndent));
        return runs_.back().get();
    }
    TPreFormated* NewPre() {
        runs_.push_back(
            std::make_unique<TPreFormated>(document.get(), nullptr, Top(), nullptr, nullptr, false));
        return static_cast<TPreFormated*>(runs_.back().get());
    }
    // Appends text whose characters come from consecutive source offsets
    // starting at sourcePos (the next free offset when -1).
    void Append(TSection& run, std::u16string_view text, int32_t sourcePos = -1) {
        if (sourcePos < 0) sourcePos = nextSource_;
        TokenObj token;
        for (size_t i = 0; i < text.size(); ++i)
            token.AddWideChar(text[i], sourcePos + static_cast<int32_t>(i));
        nextSource_ = sourcePos + static_cast<int32_t>(text.size());
        run.AppendToken(token);
    }
    // Hands the run to the document (finishing it); the run or null when
    // the document refused it.
    TSection* AddToDocument(TSection* run) {
        for (auto it = runs_.begin(); it != runs_.end(); ++it) {
            if (it->get() != run) continue;
            std::unique_ptr<TSection> owned = std::move(*it);
            runs_.erase(it);
            return static_cast<TSection*>(document->Add(std::move(owned)));
        }
        return nullptr;
    }

    // Text with the placeholders and spaces visible: '_' a space, '|' a
    // forced break, '#' an image, '@' a control.
    static std::string Visible(const std::u16string& text) {
        std::string out;
        for (char16_t c : text) {
            switch (c) {
            case u' ': out += '_'; break;
            case BreakChar: out += '|'; break;
            case ImageChar: out += '#'; break;
            case FormControlChar: out += '@'; break;
            default: out += c < 128 ? static_cast<char>(c) : '?';
            }
        }
        return out;
    }
    // From the visible form back: '_' space, '|' break, '#' image, '@'
    // control.
    static std::u16string FromVisible(std::string_view text) {
        std::u16string out;
        for (char c : text) {
            switch (c) {
            case '_': out += u' '; break;
            case '|': out += BreakChar; break;
            case '#': out += ImageChar; break;
            case '@': out += FormControlChar; break;
            default: out += static_cast<char16_t>(c);
            }
        }
        return out;
    }
    // The starts of the font runs, "0 3 5".
    static std::string RunStarts(const TSection& run) {
        std::string out;
        for (const auto& font : run.Fonts) out += (out.empty() ? "" : " ") + std::to_string(font->Pos);
        return out;
    }

    // Appends an image (or panel) of the given size and alignment.
    TFloatingObj* AppendImage(TSection& run, int32_t width, int32_t height, uint8_t align = acBottom,
                              int32_t hSpace = 0, int32_t vSpace = 0, bool panel = false) {
        factory.specs.push_back({width, height, align, hSpace, vSpace});
        TAttributeList attributes;
        if (panel) return run.AppendPanelObject(document.get(), attributes, nextSource_++, nullptr);
        return run.AppendImageObject(attributes, nullptr, nextSource_++);
    }
    TFormControlObj* AppendControl(TSection& run, const std::string& type = "text") {
        TAttributeList attributes;
        attributes.Add(std::make_unique<TAttribute>(symType, 0, "TYPE", type));
        return run.AppendFormControl(symInput, document.get(), Top(), nextSource_++, nullptr, &attributes);
    }

    TestObjectFactory factory;
    int32_t nextSource_ = 100;
    std::vector<std::unique_ptr<TSection>> runs_;

private:
    int savedPpi_ = 96;
};

} // namespace orvane::test
