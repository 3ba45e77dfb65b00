// A tokenizer on a stub document, and a plain-text dump of the symbols it
// reads: one line per symbol with its text or tag, source positions and
// attributes, so a table of cases reads as bytes in, symbols out.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/property_stack.h"
#include "platform/base/code_page.h"
#include "reader/reader_document.h"
#include "reader/tokenizer.h"

namespace orvane {

class TStubReaderDocument : public TReaderDocument {
public:
    int ProgressStart() const override { return progressStart; }
    void NotifyProgress(int percent) override {
        reports.push_back(percent);
        if (onProgress) onProgress();
    }
    void AddIDCharPosition(const std::string& id, int32_t sourcePos) override {
        ids.emplace_back(id, sourcePos);
    }

    int progressStart = 75;
    std::vector<int> reports;
    std::vector<std::pair<std::string, int32_t>> ids;
    std::function<void()> onProgress;
};

// "text "a b" 0 1 2": the token's text in UTF-8 and each character's position.
inline std::string DumpToken(const TokenObj& token) {
    std::string line = "text \"" + WideToUtf8(token.AsWideString()) + "\"";
    for (int i = 0; i < token.Count(); ++i) line += " " + std::to_string(token.PositionAt(i));
    return line;
}

// "B@0", "/B@5", "H3@0", "?@0" (unknown tag), then the attributes as
// NAME="value":number, with a ~ before names the table does not know.
inline std::string DumpTag(const THtmlTokenizer& t) {
    std::string line;
    if (t.CurrentSymbol == symUnknownTag) {
        line = "?";
    } else {
        std::string name = TagNameOfSymbol(t.CurrentSymbol);
        if (name.empty()) name = "/" + TagNameOfEndSymbol(t.CurrentSymbol);
        for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        line = name;
        if (t.HeadingLevel) line += std::to_string(t.HeadingLevel);
    }
    line += "@" + std::to_string(t.TagStartPos);
    for (const auto& a : t.TagAttributes)
        line += std::string(" ") + (a->Sym == symOtherAttribute ? "~" : "") + a->Name + "=\"" + a->Value +
                "\":" + std::to_string(a->Number);
    return line;
}

class TokenizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PropStack().StartWith(nullptr);
        PropStack().TopItem()->CodePage = 1252;
        tok.Claim();
    }
    void TearDown() override {
        tok.Release();
        PropStack().ClearAndFree();
    }

    // A fresh reading of source; the first character is read.
    void Start(const std::string& source, TIncludeType onInclude = nullptr) {
        tok.BeginReading(source, &doc, std::move(onInclude));
        tok.ReadChar();
    }

    // Every symbol to the end (or to the error that ends reading), one per
    // line. onSymbol runs after each symbol is dumped, as a handler would.
    // With readFirst the first character is read here too (it may already
    // end reading).
    std::string DumpSymbols(const std::function<void(THtmlTokenizer&)>& onSymbol = nullptr,
                            bool readFirst = false) {
        std::string out;
        try {
            if (readFirst) tok.ReadChar();
            for (int n = 0; n < 100000; ++n) {
                tok.NextSymbol();
                if (tok.CurrentSymbol == symEof) return out;
                out += (tok.CurrentSymbol == symText ? DumpToken(tok.SharedToken) : DumpTag(tok)) + "\n";
                if (onSymbol) onSymbol(tok);
            }
            out += "(no end)\n";
        } catch (const EParseError& e) {
            out += std::string("error: ") + e.what() + "\n";
        }
        return out;
    }

    std::string Dump(const std::string& source, TIncludeType onInclude = nullptr) {
        tok.BeginReading(source, &doc, std::move(onInclude));
        return DumpSymbols(nullptr, true);
    }

    static void SetTopCodePage(int codePage) { PropStack().TopItem()->CodePage = codePage; }

    THtmlTokenizer tok;
    TStubReaderDocument doc;
};

} // namespace orvane
