// Fonts shared between font runs: runs of one look use one font, a run that
// changes its font (a link's hover or visited state) changes no other run,
// and a print copy's runs use their document's fonts without being changed
// by what happens to the document afterwards. The link-state fonts of links
// of one look are one array that no state change alters.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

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
    // The link text inside a link to url.
    void AppendLink(TSection& run, const std::string& url, std::u16string_view text) {
        OpenLink(run, url);
        Append(run, text);
        CloseLink(run);
    }
    // "first" linked to a.html, " and ", "second" linked to b.html.
    void AppendTwoLinks(TSection& run) {
        AppendLink(run, "a.html", u"first");
        Append(run, u" and ");
        AppendLink(run, "b.html", u"second");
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

TEST(FontPool, LinkFontArraysAreSharedOnlyWhenEveryFieldIsEqual) {
    TFontInfoArray base;
    for (size_t i = 0; i < base.Ar.size(); ++i) {
        ThtFontInfo& info = base.Ar[i];
        info.FontName = "Arial";
        info.SizePoints = 12;
        info.Color = static_cast<TColor>(0x100 * (i + 1));
        info.Background = clNone;
        info.Charset = 1;
    }
    struct Case {
        const char* what;
        size_t state;
        void (*change)(ThtFontInfo&);
    };
    const Case cases[] = {
        {"name", lfLink, [](ThtFontInfo& f) { f.FontName = "Courier New"; }},
        {"size", lfVisited, [](ThtFontInfo& f) { f.SizePoints = 12.5; }},
        {"style", lfHover, [](ThtFontInfo& f) { f.Style = {fsUnderline}; }},
        {"colour", lfVisitedHover, [](ThtFontInfo& f) { f.Color = clRed; }},
        {"background", lfHover, [](ThtFontInfo& f) { f.Background = clYellow; }},
        {"character set", lfLink, [](ThtFontInfo& f) { f.Charset = 238; }},
        {"letter spacing", lfVisited, [](ThtFontInfo& f) { f.LetterSpacing = Variant(2); }},
        {"letter spacing kind", lfVisited, [](ThtFontInfo& f) { f.LetterSpacing = Variant("2"); }},
    };
    TFontPool pool;
    const auto shared = pool.ShareLinkFonts(base);
    TFontInfoArray same = base;
    EXPECT_EQ(pool.ShareLinkFonts(same), shared);
    for (const Case& c : cases) {
        TFontInfoArray other = base;
        c.change(other.Ar[c.state]);
        const auto apart = pool.ShareLinkFonts(other);
        EXPECT_NE(apart, shared) << c.what;
        EXPECT_EQ(pool.ShareLinkFonts(other), apart) << c.what;
    }
    EXPECT_EQ(pool.LinkFontsCount(), 1 + static_cast<int>(std::size(cases)));
    EXPECT_EQ(pool.ShareLinkFonts(base), shared);
    EXPECT_EQ(shared->Ar[lfLink].FontName, "Arial");

    // The table is capped; arrays handed out before it starts afresh stay
    // whole with their holders.
    std::vector<std::shared_ptr<const TFontInfoArray>> held;
    for (size_t i = 0; i < TFontPool::kMaxLinkFontArrays + 10; ++i) {
        TFontInfoArray sized = base;
        sized.Ar[lfLink].SizePoints = 100.0 + static_cast<double>(i);
        held.push_back(pool.ShareLinkFonts(sized));
    }
    EXPECT_LE(pool.LinkFontsCount(), static_cast<int>(TFontPool::kMaxLinkFontArrays));
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i]->Ar[lfLink].SizePoints, 100.0 + static_cast<double>(i)) << i;
    EXPECT_EQ(shared->Ar[lfVisited].Color, base.Ar[lfVisited].Color);
    pool.Clear();
    EXPECT_EQ(pool.LinkFontsCount(), 0);
}

TEST_F(FontPoolTest, LinksOfOneLookShareTheirStateFontsAndAStateChangeLeavesThemAlone) {
    TSection* run = NewRun();
    AppendTwoLinks(*run);
    Append(*run, u" then ");
    Push("b");
    run->SwitchFont(Top());
    AppendLink(*run, "c.html", u"bold");
    Pop("b");
    run->SwitchFont(Top());
    Append(*run, u" end");
    ASSERT_NE(AddToDocument(run), nullptr);
    ASSERT_EQ(document->LinkFonts->size(), 3u);
    TFontObj& linkA = *(*document->LinkFonts)[0];
    TFontObj& linkB = *(*document->LinkFonts)[1];
    TFontObj& boldLink = *(*document->LinkFonts)[2];
    ASSERT_NE(linkA.GetLinkFonts(), nullptr);
    EXPECT_EQ(linkA.GetLinkFonts(), linkB.GetLinkFonts());
    EXPECT_NE(boldLink.GetLinkFonts(), linkA.GetLinkFonts());
    EXPECT_TRUE(boldLink.GetLinkFonts()->Ar[lfHover].Style.Contains(fsBold));
    EXPECT_FALSE(linkA.GetLinkFonts()->Ar[lfHover].Style.Contains(fsBold));

    // Hover and visited of one link change its own font only: the shared
    // array stays as it was, and so do the other links' fonts.
    const TFontInfoArray before = *linkA.GetLinkFonts();
    const TFontInfoArray* shared = linkA.GetLinkFonts();
    linkA.SetHoverForLink(*document->LinkFonts, true);
    linkA.SetVisited(true);
    boldLink.SetHoverForLink(*document->LinkFonts, true);
    EXPECT_EQ(ColorOf(linkA), clRed);
    EXPECT_EQ(ColorOf(boldLink), clRed);
    EXPECT_TRUE(boldLink.Font->Style().Contains(fsBold));
    EXPECT_EQ(ColorOf(linkB), clBlue);
    EXPECT_FALSE(linkB.IsHover());
    EXPECT_FALSE(linkB.IsVisited());
    EXPECT_EQ(linkA.GetLinkFonts(), shared);
    EXPECT_EQ(linkB.GetLinkFonts(), shared);
    for (size_t i = 0; i < before.Ar.size(); ++i) {
        EXPECT_EQ(shared->Ar[i].Color, before.Ar[i].Color) << i;
        EXPECT_EQ(shared->Ar[i].Style, before.Ar[i].Style) << i;
        EXPECT_EQ(shared->Ar[i].FontName, before.Ar[i].FontName) << i;
    }
    // linkB's own state change shows visited, not linkA's visited hover.
    linkB.SetVisited(true);
    EXPECT_EQ(ColorOf(linkB), clPurple);
    EXPECT_EQ(ColorOf(linkA), clRed);
}

TEST_F(FontPoolTest, ARunsMetricsFollowItsOwnFontAndNotItsSharersFonts) {
    // The metrics are the font's: a hover font of another size changes the
    // hovered link's line height only.
    Styles()->StoreDeclaration("a:hover", "font-size", "30pt");
    TSection* run = NewRun();
    AppendTwoLinks(*run);
    ASSERT_NE(AddToDocument(run), nullptr);
    ASSERT_EQ(document->LinkFonts->size(), 2u);
    TFontObj& linkA = *(*document->LinkFonts)[0];
    TFontObj& linkB = *(*document->LinkFonts)[1];
    ASSERT_EQ(linkA.Font, linkB.Font);
    const int32_t normal = linkA.LineHeight();
    const int32_t descent = linkA.Descent();
    ASSERT_GT(normal, 0);

    linkA.SetHoverForLink(*document->LinkFonts, true);
    EXPECT_GT(linkA.LineHeight(), normal);
    EXPECT_GT(linkA.Height(), linkB.Height());
    EXPECT_GT(linkA.Descent(), descent);
    EXPECT_EQ(linkB.LineHeight(), normal);
    EXPECT_EQ(linkB.Descent(), descent);
    int32_t d = 0;
    EXPECT_EQ(linkA.GetLineHeight(d), linkA.LineHeight());
    EXPECT_EQ(d, linkA.Descent());
    // A print copy of the hovered link shows the normal size.
    auto copy = TSectionList::CloneForPrinting(*document);
    auto* copied = dynamic_cast<TSection*>(copy->Items(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Fonts[0]->LineHeight(), normal);
    linkA.SetHoverForLink(*document->LinkFonts, false);
    EXPECT_EQ(linkA.LineHeight(), normal);
    EXPECT_EQ(linkA.Font, linkB.Font);
}

TEST_F(FontPoolTest, RunsOfOneLookShareAFontAndAStateChangeStaysOnItsLink) {
    TSection* run = NewRun();
    Append(*run, u"plain ");
    run->SwitchFont(Push("b"));
    Append(*run, u"bold ");
    Pop("b");
    run->SwitchFont(Top());
    Append(*run, u"plain again ");
    AppendTwoLinks(*run);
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
    AppendLink(*run, "a.html", u"link");
    ASSERT_NE(AddToDocument(run), nullptr);
    ASSERT_EQ(run->Fonts.Count(), 3);

    auto copy = TSectionList::CloneForPrinting(*document);
    auto* copied = dynamic_cast<TSection*>(copy->Items(0));
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->Fonts.Count(), 3);
    // Plain text prints in the document's own font.
    EXPECT_EQ(copied->Fonts[0]->Font, run->Fonts[0]->Font);
    EXPECT_EQ(copied->Fonts[0]->LineHeight(), run->Fonts[0]->LineHeight());
    EXPECT_EQ(copied->Fonts[0]->Descent(), run->Fonts[0]->Descent());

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
