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
#include "document/preformatted.h"
#include "document/section.h"
#include "document_test_support.h"
#include "platform/graphics/display.h"

namespace orvane::test {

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

    int32_t nextSource_ = 100;
    std::vector<std::unique_ptr<TSection>> runs_;

private:
    int savedPpi_ = 96;
};

} // namespace orvane::test
