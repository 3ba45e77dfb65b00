// The style side at scale: reading a large style sheet into a document's
// style list, and the cascade of one element over a deep property stack.
// Both should grow linearly: with the number of rules read, and with the
// number of open elements the descendant rules walk.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/css_reader.h"
#include "core/default_style_sheet.h"
#include "core/property_stack.h"
#include "core/style_sheet.h"

namespace {

using namespace orvane;

// A sheet of the kinds of rules pages carry: type, class, ID and
// pseudo-class selectors, descendant selectors, selector lists, comments
// and shorthands.
std::string MakeSheet(int rules) {
    std::string sheet = "<!--\n";
    auto put = [&sheet](std::initializer_list<std::string_view> pieces) {
        for (std::string_view piece : pieces) sheet.append(piece);
        sheet.push_back('\n');
    };
    for (int i = 0; i < rules; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 6) {
        case 0:
            put({"p.c", n, " { color: #", std::to_string(100000 + i % 900000), "; margin: 1px 2px }"});
            break;
        case 1: put({"div.box", n, " p { font: italic bold 12px/1.5 arial, sans-serif }"}); break;
        case 2: put({"#id", n, ", .k", n, " { border: 1px solid rgb(10, 20, 30); padding: 2em }"}); break;
        case 3:
            put({"/* rule ", n, " */ a.m", n, ":hover { background: url(img/b", n,
                 ".gif) no-repeat #fff left top }"});
            break;
        case 4: put({"ul.l", n, " li { list-style: square url(img/dot.gif) inside }"}); break;
        default:
            put({"h", std::to_string(1 + i % 6), " { font-size: ", std::to_string(10 + i % 20),
                 "pt; text-align: center }"});
            break;
        }
    }
    sheet += "-->\n";
    return sheet;
}

// Reads sheet (not empty) into styles, a character at a time as the
// document reader hands it over.
void ReadSheet(TStyleList& styles, const std::string& sheet) {
    size_t at = 1;
    char ch = sheet[0];
    ReadStyleSheet(
        styles, ch, [&]() -> char { return at < sheet.size() ? sheet[at++] : 0; }, true, "");
}

void LoadDefaults(TStyleList& styles) {
    TDefaultSheetSettings settings;
    LoadDefaultSheet(styles, settings);
}

void BM_ReadStyleSheet(benchmark::State& state) {
    const std::string sheet = MakeSheet(static_cast<int>(state.range(0)));
    TStyleList styles;
    for (auto _ : state) {
        state.PauseTiming();
        LoadDefaults(styles);
        state.ResumeTiming();
        ReadSheet(styles, sheet);
        benchmark::DoNotOptimize(styles.Count());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sheet.size()));
}
BENCHMARK(BM_ReadStyleSheet)->RangeMultiplier(4)->Range(256, 16384)->Complexity(benchmark::oN);

// One element pushed and popped on top of `depth` open elements. The
// descendant rules whose subject is the element walk every ancestor (the
// table, form and #x ones find no match and walk to the bottom).
void BM_CascadeOverDeepStack(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    TStyleList styles;
    LoadDefaults(styles);
    const std::string rules = "div p { color: red } .outer span p { margin-left: 3px } "
                              "table div p.note { font-weight: bold } p.note { font-size: 1.2em } "
                              "form p { color: blue } #x div p { padding: 1px }";
    ReadSheet(styles, rules);

    TPropStack stack;
    stack.StartWith(&styles);
    for (int i = 0; i < depth; ++i)
        stack.PushProperties(&styles, i % 2 ? "span" : "div", i == 0 ? "outer" : "", "", "", "", nullptr);

    for (auto _ : state) {
        stack.PushProperties(&styles, "p", "note", "", "", "", nullptr);
        benchmark::DoNotOptimize(stack.TopItem()->Values[piColor]);
        stack.PopTopProperties();
    }
    state.SetComplexityN(depth);
}
BENCHMARK(BM_CascadeOverDeepStack)->RangeMultiplier(4)->Range(16, 16384)->Complexity(benchmark::oN);

// One element's cascade against a large sheet: the scans pass every key
// that begins like the element's tag, class or pseudo-class.
void BM_CascadeOverLargeSheet(benchmark::State& state) {
    TStyleList styles;
    LoadDefaults(styles);
    const std::string sheet = MakeSheet(static_cast<int>(state.range(0)));
    ReadSheet(styles, sheet);
    TPropStack stack;
    stack.StartWith(&styles);
    for (const char* tag : {"body", "div", "ul", "li"})
        stack.PushProperties(&styles, tag, "", "", "", "", nullptr);
    for (auto _ : state) {
        stack.PushProperties(&styles, "p", "c6", "", "", "", nullptr);
        benchmark::DoNotOptimize(stack.TopItem()->Values[piColor]);
        stack.PopTopProperties();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CascadeOverLargeSheet)->RangeMultiplier(4)->Range(256, 16384)->Complexity(benchmark::oN);

// A link deep in the stack: its four state fonts run the cascade three more
// times on temporary entries, each walking the same ancestors.
void BM_LinkFontsOverDeepStack(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    TStyleList styles;
    LoadDefaults(styles);
    // table and form are never open: their rules walk the whole stack.
    const std::string rules = "div a:visited { color: green } span a:hover { color: red } a { color: navy } "
                              "table a:visited { color: red } form a:hover { color: blue }";
    ReadSheet(styles, rules);

    TPropStack stack;
    stack.StartWith(&styles);
    for (int i = 0; i < depth; ++i)
        stack.PushProperties(&styles, i % 2 ? "span" : "div", "", "", "", "", nullptr);

    for (auto _ : state) {
        stack.PushProperties(&styles, "a", "", "", "link", "", nullptr);
        benchmark::DoNotOptimize(stack.TopItem()->LinkFonts.get());
        stack.PopTopProperties();
    }
    state.SetComplexityN(depth);
}
BENCHMARK(BM_LinkFontsOverDeepStack)->RangeMultiplier(4)->Range(16, 4096)->Complexity(benchmark::oN);

} // namespace
