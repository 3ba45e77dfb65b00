/*
 * Feeds short sources with include directives to the tokenizer and compares the resulting tokens,
 * handler calls and positions with expected ones. The function from Handler() looks up its reply
 * in answers and logs the call in calls, so a test fills answers first, then reads, then checks
 * the dump and the log. Inserted characters carry the position of the directive's closing '>',
 * which explains the repeated numbers in the expected dumps. The later tests check the limits on
 * nesting and on inserted bytes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/base/string_list.h"
#include "tokenizer_fixture.h"

namespace orvane {
namespace {

// An include handler that answers by command and records every call as
// "command: param | param".
class IncludeTest : public TokenizerTest {
protected:
    // The returned function holds this, so it works only while the fixture lives.
    TIncludeType Handler() {
        return [this](const std::string& command, TStringList& params, std::string& text) {
            std::string call = command + ":";
            for (int i = 0; i < params.Count(); ++i) call += (i ? " | " : " ") + params[i];
            calls.push_back(call);
            auto it = answers.find(command);
            // A command with no entry leaves text as it was passed in, yet its call is still
            // logged.
            if (it != answers.end()) text = it->second;
        };
    }

    std::map<std::string, std::string> answers;
    std::vector<std::string> calls;
};

TEST_F(IncludeTest, TheIncludedTextIsReadAsIfItStoodThere) {
    answers["include"] = "<b>i</b>";
    // The directive fills offsets 1 to 50, so the inserted tags and text report 50 and the y after
    // it reports 51.
    const std::string source = "x<!--#include file=\"a.htm\" virtual=my-page.html -->y";
    EXPECT_EQ(Dump(source, Handler()), "text \"x\" 0\nB@50\ntext \"i\" 50\n/B@50\ntext \"y\" 51\n");
    EXPECT_EQ(calls, (std::vector<std::string>{"include: file=a.htm | virtual=my-page.html"}));
}

TEST_F(IncludeTest, WithoutAHandlerTheDirectiveIsAComment) {
    EXPECT_EQ(Dump("x<!--#include file=a.htm -->y"), "text \"xy\" 0 28\n");
}

TEST_F(IncludeTest, Parameters) {
    const std::pair<const char*, const char*> cases[] = {
        {"<!--#echo var=\"a&amp;b\r\nc\" -->", "echo: var=a&b c"},
        {"<!--#echo var='it''s' -->", "echo: var=it"},
        {"<!--#inc file=a-->", "inc: file=a"},
        {"<!--#inc file=a-b--->", "inc: file=a-b"},
        {"<!--#inc flag other = 2 -->", "inc: flag= | other=2"},
        {"<!--#inc_2 A_1=x>y -->", "inc_2: A_1=x"},
        {"<!--#inc 9=x -->", "inc:"},
        {"<!--#inc a=1 -- -->", "inc: a=1"},
    };
    for (const auto& [source, expected] : cases) {
        // All cases share one fixture, so the log of the previous case must go before the next
        // comparison.
        calls.clear();
        EXPECT_EQ(Dump(std::string(source) + "z", Handler()).substr(0, 6), "text \"") << source;
        EXPECT_EQ(calls, std::vector<std::string>{expected}) << source;
    }
}

TEST_F(IncludeTest, IncludeTextIsCutAtItsFirstNul) {
    // The length 6 keeps the NUL and what follows it in the string; built from the literal alone,
    // the string would already end after "in".
    answers["inc"] = std::string("in\0out", 6);
    EXPECT_EQ(Dump("<!--#inc-->!", Handler()), "text \"in!\" 10 10 11\n");
}

TEST_F(IncludeTest, AnIncludeInsideIncludeTextGoesBeforeItsRest) {
    answers["outer"] = "a<!--#inner-->b";
    answers["inner"] = "c";
    EXPECT_EQ(Dump("<!--#outer-->d", Handler()), "text \"acbd\" 12 12 12 13\n");
}

TEST_F(IncludeTest, IncludesNestAtMost16Deep) {
    // Text that includes itself: the 17th directive is dropped.
    answers["again"] = "<!--#again-->x";
    EXPECT_EQ(
        Dump("<!--#again-->", Handler()), "text \"" + std::string(16, 'x') + "\"" + [] {
            std::string p;
            for (int i = 0; i < 16; ++i) p += " 12";
            return p;
        }() + "\n");
    EXPECT_EQ(calls.size(), 16u);
}

TEST_F(IncludeTest, IncludedTextIsBoundedInTotal) {
    // Each answer holds three more directives: nesting alone would allow
    // 3^16 answers. The reading's budget of inserted bytes ends them.
    const std::string filler(100000, 'x');
    answers["again"] = "<!--#again--><!--#again--><!--#again-->" + filler;
    Start("<!--#again-->z", Handler());
    std::size_t read = 0;
    for (tok.NextSymbol(); tok.CurrentSymbol != symEof; tok.NextSymbol()) read += tok.SharedToken.Count();
    const std::size_t answers = TReaderInput::MaxIncludedBytes / filler.size();
    EXPECT_LE(calls.size(), answers + 16);
    // The extra 1 is for the z of the document itself.
    EXPECT_LE(read, TReaderInput::MaxIncludedBytes + 1);
    // The document's own text still comes after the inserted text.
    EXPECT_GT(read, answers * filler.size() / 2);
}

TEST_F(IncludeTest, SiblingIncludesDoNotNest) {
    answers["inc"] = "<!--#leaf-->";
    answers["leaf"] = "y";
    std::string source;
    // Forty siblings are more than the 16 levels allowed, so a depth that did not go down again
    // after each include would lose some of the y.
    for (int i = 0; i < 40; ++i) source += "<!--#inc-->";
    Start(source, Handler());
    tok.NextSymbol();
    EXPECT_EQ(WideToUtf8(tok.SharedToken.AsWideString()), std::string(40, 'y'));
}

TEST_F(IncludeTest, AnOpenDirectiveAtTheEndEndsReading) {
    EXPECT_EQ(Dump("a<!--#inc file=\"x", Handler()),
              "text \"a\" 0\nerror: Open Comment at End of HTML File\n");
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace orvane
