// Fonts shared between font runs: runs of one look use one font, a run that
// changes its font (a link's hover or visited state) changes no other run,
// and a print copy's runs use their document's fonts without being changed
// by what happens to the document afterwards.
#include <gtest/gtest.h>

#include "document/font_pool.h"
#include "text_run_support.h"

namespace orvane::test {
namespace {

class FontPoolTest : public TextRunTest {
protected:
    void OpenLink(TSection& run, const std::string& url) {
        target.SetLink(url, "");
        Push("a", {}, "link");
        run.SwitchFont(Top());
        run.SwitchLinkFont(true, document.get(), Top(), nullptr, target);
    }
    void CloseLink(TSection& run) {
        target.Reset();
        Pop("a");
        run.SwitchLinkFont(false, document.get(), Top(), nullptr, target);
    }
    static TColor ColorOf(const TFontObj& run) { return run.Font->Color() & 0xFFFFFF; }
    TUrlTarget target;
};

TEST(FontPool, EqualFontsAreOneAndAnyDifferenceKeepsThemApart) {
    TFontPool pool;
    auto make = [](TColor color, TColor background) {
        auto font = std::make_shared<TMyFont>();
        font->SetName("Arial");
        font->SetHeight(-16);
        font->SetColor(color);
        font->BackgroundColor = background;
        return font;
    };
    auto first = pool.Share(make(clBlack, clNone));
    EXPECT_EQ(pool.Share(make(clBlack, clNone)), first);
    EXPECT_NE(pool.Share(make(clRed, clNone)), first);
    EXPECT_NE(pool.Share(make(clBlack, clYellow)), first);
    auto bold = make(clBlack, clNone);
    bold->SetStyle({fsBold});
    EXPECT_NE(pool.Share(bold), first);
    auto spaced = make(clBlack, clNone);
    spaced->CharExtra = 2;
    EXPECT_NE(pool.Share(spaced), first);
    EXPECT_EQ(pool.Count(), 5);

    // A font that reports its changes to someone is that one's own.
    auto watched = make(clBlack, clNone);
    watched->OnChange = [](TFont&) {};
    EXPECT_EQ(pool.Share(watched), watched);
    EXPECT_EQ(pool.Count(), 5);
}

TEST_F(FontPoolTest, RunsOfOneLookShareAFontAndAStateChangeStaysOnItsLink) {
    TSection* run = NewRun();
    Append(*run, u"plain ");
    run->SwitchFont(Push("b"));
    Append(*run, u"bold ");
    Pop("b");
    run->SwitchFont(Top());
    Append(*run, u"plain again ");
    OpenLink(*run, "a.html");
    Append(*run, u"first");
    CloseLink(*run);
    Append(*run, u" and ");
    OpenLink(*run, "b.html");
    Append(*run, u"second");
    CloseLink(*run);
    Append(*run, u" end");
    ASSERT_NE(AddToDocument(run), nullptr);

    // plain, bold, plain, link a, plain, link b, plain
    ASSERT_EQ(run->Fonts.Count(), 7);
    TFontObj& linkA = *run->Fonts[3];
    TFontObj& linkB = *run->Fonts[5];
    EXPECT_EQ(run->Fonts[0]->Font, run->Fonts[2]->Font);
    EXPECT_EQ(run->Fonts[0]->Font, run->Fonts[6]->Font);
    EXPECT_NE(run->Fonts[0]->Font, run->Fonts[1]->Font);
    EXPECT_EQ(linkA.Font, linkB.Font);
    EXPECT_NE(linkA.Font, run->Fonts[0]->Font);

    linkA.SetHoverForLink(*document->LinkFonts, true);
    EXPECT_EQ(ColorOf(linkA), clRed);
    EXPECT_EQ(ColorOf(linkB), clBlue);
    linkB.SetVisited(true);
    EXPECT_EQ(ColorOf(linkA), clRed);
    EXPECT_EQ(ColorOf(linkB), clPurple);
    for (int i : {0, 2, 4, 6}) EXPECT_EQ(ColorOf(*run->Fonts[i]), clBlack) << i;
    // Back in its normal state a link shares the normal link font again.
    linkA.SetHoverForLink(*document->LinkFonts, false);
    linkB.SetVisited(false);
    EXPECT_EQ(linkA.Font, linkB.Font);
    EXPECT_EQ(ColorOf(linkA), clBlue);
}

TEST_F(FontPoolTest, APrintCopyKeepsItsFontsWhenTheDocumentsLinksChangeLater) {
    TSection* run = NewRun();
    Append(*run, u"text ");
    OpenLink(*run, "a.html");
    Append(*run, u"link");
    CloseLink(*run);
    ASSERT_NE(AddToDocument(run), nullptr);
    ASSERT_EQ(run->Fonts.Count(), 3);

    auto copy = TSectionList::CloneForPrinting(*document);
    auto* copied = dynamic_cast<TSection*>(copy->Items(0));
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->Fonts.Count(), 3);
    // Plain text prints in the document's own font.
    EXPECT_EQ(copied->Fonts[0]->Font, run->Fonts[0]->Font);
    EXPECT_EQ(copied->Fonts[0]->LineHeight, run->Fonts[0]->LineHeight);
    EXPECT_EQ(copied->Fonts[0]->Descent, run->Fonts[0]->Descent);

    run->Fonts[1]->SetHoverForLink(*document->LinkFonts, true);
    run->Fonts[1]->SetVisited(true);
    EXPECT_EQ(ColorOf(*copied->Fonts[1]), clBlue);
    EXPECT_EQ(ColorOf(*copied->Fonts[0]), clBlack);
    EXPECT_EQ(ColorOf(*run->Fonts[0]), clBlack);

    // Clearing the document leaves the copy's fonts in place.
    document->ClearDocument();
    EXPECT_EQ(document->FontPool.Count(), 0);
    EXPECT_EQ(ColorOf(*copied->Fonts[0]), clBlack);
    EXPECT_EQ(copied->Fonts[0]->Font->Name(), "Arial");
}

} // namespace
} // namespace orvane::test
