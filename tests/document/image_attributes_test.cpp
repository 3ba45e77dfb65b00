// Images and panels from their tag attributes and computed style:
// alignment, spacing, sizes (with the bounds on values from documents),
// maps, names and the hint.
#include <climits>
#include <string>
#include <vector>

#include "core/id_name_list.h"
#include "core/property_set.h"
#include "image_test_support.h"

namespace orvane::test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Builds images from attribute pairs, in the second table also applies a computed style, and
// compares the resulting alignment, spacing and size fields. Both tables feed parameterised tests
// in which one row is one image, and the row's text names it in a failure. The style rows run in
// two steps, attributes at construction and then ApplyStyle, so they show which source wins.
// Separate tests cover the flags, the names in the document's id map, simple pictures and the
// hint.
struct AttributeCase {
    const char* what;
    Pairs attributes;
    // The rows use 1 for top, 2 for middle, 4 for bottom, 5 for a left float and 6 for a right
    // float.
    uint8_t align;
    // One number serves two sides, because HSPACE sets left and right alike and VSPACE sets top
    // and bottom.
    int32_t hSpace, vSpace;
    // 0 means that no size was specified. With the matching flag below set, the number is a
    // percentage and not pixels.
    int32_t specWidth, specHeight;
    bool percentWidth, percentHeight;
};

// The suite inherits the image fixture, so each row gets a fresh document.
class ImageAttributes : public ImageTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(ImageAttributes, GiveAlignmentSpacingAndSizes) {
    const AttributeCase& c = GetParam();
    auto image = Image(c.attributes);
    EXPECT_EQ(image->Align, c.align) << c.what;
    // Both sides are checked against the same value, which would reveal an attribute applied to
    // just one of them.
    EXPECT_EQ(image->HSpaceLeft, c.hSpace) << c.what;
    EXPECT_EQ(image->HSpaceRight, c.hSpace) << c.what;
    EXPECT_EQ(image->VSpaceTop, c.vSpace) << c.what;
    EXPECT_EQ(image->VSpaceBottom, c.vSpace) << c.what;
    EXPECT_EQ(image->SpecWidth, c.specWidth) << c.what;
    EXPECT_EQ(image->SpecHeight, c.specHeight) << c.what;
    EXPECT_EQ(image->PercentWidth, c.percentWidth) << c.what;
    EXPECT_EQ(image->PercentHeight, c.percentHeight) << c.what;
}

// This number has no positive counterpart in 32 bits, so plain negation would overflow. The row
// using it expects the cap of 40, as for any other large spacing.
const std::string MostNegative = std::to_string(INT32_MIN);

// After the attributes a row gives alignment, horizontal and vertical spacing, width, height and
// the two percent flags. Spacing drops its sign and is then capped at 40, so -7 gives 7 and 100
// gives 40. Width and height differ at the low end: a WIDTH of -5 counts as not given and leaves
// 0, while a HEIGHT of 0 or -30 becomes 1. A percentage outside 1 to 100 is dropped along with its
// flag, so "150%" leaves 0 and false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageAttributes,
    ::testing::Values(
        AttributeCase{"nothing: bottom, no spacing", {}, 4, 0, 0, 0, 0, false, false},
        AttributeCase{"top", {{"ALIGN", "top"}}, 1, 0, 0, 0, 0, false, false},
        AttributeCase{"middle", {{"ALIGN", "Middle"}}, 2, 0, 0, 0, 0, false, false},
        AttributeCase{"absmiddle", {{"ALIGN", "ABSMIDDLE"}}, 2, 0, 0, 0, 0, false, false},
        AttributeCase{"unknown keeps bottom", {{"ALIGN", "center"}}, 4, 0, 0, 0, 0, false, false},
        AttributeCase{"left float gets 3", {{"ALIGN", "left"}}, 5, 3, 0, 0, 0, false, false},
        AttributeCase{"right float gets 3", {{"ALIGN", "RIGHT"}}, 6, 3, 0, 0, 0, false, false},
        AttributeCase{"HSPACE wins over the float's 3",
                      {{"ALIGN", "left"}, {"HSPACE", "0"}},
                      5,
                      0,
                      0,
                      0,
                      0,
                      false,
                      false},
        AttributeCase{
            "HSPACE=100 is capped", {{"HSPACE", "100"}, {"VSPACE", "100"}}, 4, 40, 40, 0, 0, false, false},
        AttributeCase{"negative spacing counts by its size",
                      {{"HSPACE", "-7"}, {"VSPACE", "-9"}},
                      4,
                      7,
                      9,
                      0,
                      0,
                      false,
                      false},
        AttributeCase{"the most negative number is capped too",
                      {{"HSPACE", MostNegative}, {"VSPACE", MostNegative}},
                      4,
                      40,
                      40,
                      0,
                      0,
                      false,
                      false},
        AttributeCase{"pixel sizes", {{"WIDTH", "50"}, {"HEIGHT", "20"}}, 4, 0, 0, 50, 20, false, false},
        AttributeCase{"percent sizes", {{"WIDTH", "50%"}, {"HEIGHT", "25%"}}, 4, 0, 0, 50, 25, true, true},
        AttributeCase{"percentages outside 1..100 are ignored",
                      {{"WIDTH", "150%"}, {"HEIGHT", "0%"}},
                      4,
                      0,
                      0,
                      0,
                      0,
                      false,
                      false},
        AttributeCase{"a height is at least 1", {{"HEIGHT", "0"}}, 4, 0, 0, 0, 1, false, false},
        AttributeCase{"a negative height is 1", {{"HEIGHT", "-30"}}, 4, 0, 0, 0, 1, false, false},
        AttributeCase{"a negative width is none", {{"WIDTH", "-5"}}, 4, 0, 0, 0, 0, false, false},
        AttributeCase{"absurd sizes are bounded",
                      {{"WIDTH", "2000000000"}, {"HEIGHT", "2000000000"}},
                      4,
                      0,
                      0,
                      MaxObjectExtent,
                      MaxObjectExtent,
                      false,
                      false}));

TEST_F(ImageTest, FlagsMapNameAndHintComeFromTheirAttributes) {
    // Several of these attributes have an empty value, as when written bare in a tag; for TRANSP,
    // ISMAP and ACTIVE being present is enough.
    auto image = Image({{"SRC", "pic.bmp"},
                        {"ALT", "a pic"},
                        {"BORDER", "0"},
                        {"TRANSP", ""},
                        {"ISMAP", ""},
                        {"USEMAP", " #map "},
                        {"ACTIVE", ""}},
                       7);
    // The last argument of Image is the position in the document and is stored unchanged.
    EXPECT_EQ(image->Pos, 7);
    EXPECT_EQ(image->Source, "pic.bmp");
    EXPECT_EQ(image->AltText, "a pic");
    EXPECT_EQ(image->Title, "a pic") << "the hint is the ALT text without TITLE";
    // BORDER="0" is what switches the border off; the second image shows that an empty BORDER does
    // not.
    EXPECT_TRUE(image->NoBorder);
    EXPECT_EQ(image->Transparency, tcLowerLeft);
    EXPECT_TRUE(image->IsMap);
    EXPECT_TRUE(image->UseMap);
    // The value " #map " loses its surrounding blanks and its leading #, and is then put in upper
    // case.
    EXPECT_EQ(image->MapName, "MAP");
    EXPECT_TRUE(image->Active);

    // With both ALT and TITLE present, TITLE takes the hint.
    auto titled = Image({{"ALT", "alt"}, {"TITLE", "title"}, {"BORDER", ""}, {"USEMAP", "#"}});
    EXPECT_EQ(titled->Title, "title");
    EXPECT_FALSE(titled->NoBorder) << "a bare BORDER is 1";
    EXPECT_EQ(titled->MapName, "#") << "a lone # stays";
}

TEST_F(ImageTest, NamesEnterTheIdMapAndLeaveItWithTheImage) {
    auto image = Image({{"NAME", "Logo"}, {"ID", "Main"}});
    EXPECT_EQ(document->IDMap->Lookup("Logo"), image.get());
    // The ID was given as "Main" and is found as "main", so lookups in the map ignore case. NAME
    // and ID are two entries for the same image.
    EXPECT_EQ(document->IDMap->Lookup("main"), image.get());
    // Destroying the image has to remove both of its entries; the map would otherwise return a
    // pointer to a freed object.
    image.reset();
    EXPECT_EQ(document->IDMap->Lookup("Logo"), nullptr);
    EXPECT_EQ(document->IDMap->Lookup("main"), nullptr);
}

TEST_F(ImageTest, SimplePicturesHaveNoBorderAndStandOnTheBaseline) {
    // This way of making an image takes a source and no attribute list, so alignment and border
    // come from fixed values.
    auto image = TImageObj::CreateSimple(document.get(), "bg.bmp");
    EXPECT_EQ(image->Source, "bg.bmp");
    EXPECT_EQ(image->Align, 4);
    EXPECT_TRUE(image->NoBorder);
    EXPECT_EQ(image->Document, document.get());
}

// One row of the style table: what the tag says, what the style says, and the fields expected
// after both.
struct StyleCase {
    const char* what;
    // Property names and values as text, set in this order before the style is applied.
    std::vector<std::pair<std::string, std::string>> declarations;
    Pairs attributes;
    uint8_t align;
    // The four sides are separate here, unlike in AttributeCase, because each CSS margin can set
    // its own side.
    int32_t hLeft, hRight, vTop, vBottom;
    int32_t specWidth, specHeight;
    bool percentWidth, percentHeight;
};

// Uses its own fixture class so that its rows form a suite apart from the attribute rows.
class ImageStyle : public ImageTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(ImageStyle, OverridesTheAttributes) {
    const StyleCase& c = GetParam();
    // The image already holds the attribute values at this point, so a field that the style does
    // not set must keep them.
    auto image = Image(c.attributes);
    TProperties props;
    for (const auto& [name, value] : c.declarations) props.SetPropertyByName(name, value);
    // The em and ex sizes must be known before ApplyStyle, which needs them to turn relative
    // lengths into pixels: 1em becomes 16 here.
    props.EmPixels = 16;
    props.ExPixels = 8;
    // The single step under test; what is checked below is the image after the style has been laid
    // over its attributes.
    image->ApplyStyle(props);
    EXPECT_EQ(image->Align, c.align) << c.what;
    EXPECT_EQ(image->HSpaceLeft, c.hLeft) << c.what;
    EXPECT_EQ(image->HSpaceRight, c.hRight) << c.what;
    EXPECT_EQ(image->VSpaceTop, c.vTop) << c.what;
    EXPECT_EQ(image->VSpaceBottom, c.vBottom) << c.what;
    EXPECT_EQ(image->SpecWidth, c.specWidth) << c.what;
    EXPECT_EQ(image->SpecHeight, c.specHeight) << c.what;
    EXPECT_EQ(image->PercentWidth, c.percentWidth) << c.what;
    EXPECT_EQ(image->PercentHeight, c.percentHeight) << c.what;
}

// A given margin replaces the attribute for its side: with HSPACE 20, a left margin of 7px and a
// right one of 1em leave 7 and 16. A float adds its 3 pixels only where HSPACE is absent, so
// HSPACE 9 stays 9. Negative margins give 0, and a width of auto or -40px removes the WIDTH of 40
// instead of falling back to it. Replacing a size also replaces its flag: 120px over "50%" gives
// 120 with the percent flag off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageStyle,
    ::testing::Values(
        StyleCase{"no style keeps the attributes", {}, {{"WIDTH", "30"}}, 4, 0, 0, 0, 0, 30, 0, false, false},
        StyleCase{"vertical-align", {{"vertical-align", "middle"}}, {}, 2, 0, 0, 0, 0, 0, 0, false, false},
        StyleCase{"sub", {{"vertical-align", "sub"}}, {}, 8, 0, 0, 0, 0, 0, 0, false, false},
        StyleCase{
            "a float gets 3 on both sides", {{"float", "right"}}, {}, 6, 3, 3, 0, 0, 0, 0, false, false},
        StyleCase{"a float keeps HSPACE",
                  {{"float", "left"}},
                  {{"HSPACE", "9"}},
                  5,
                  9,
                  9,
                  0,
                  0,
                  0,
                  0,
                  false,
                  false},
        StyleCase{"a float wins over vertical-align",
                  {{"vertical-align", "top"}, {"float", "left"}},
                  {},
                  5,
                  3,
                  3,
                  0,
                  0,
                  0,
                  0,
                  false,
                  false},
        StyleCase{"margins become spacings",
                  {{"margin-left", "7px"},
                   {"margin-right", "1em"},
                   {"margin-top", "2px"},
                   {"margin-bottom", "3px"}},
                  {{"HSPACE", "20"}},
                  4,
                  7,
                  16,
                  2,
                  3,
                  0,
                  0,
                  false,
                  false},
        StyleCase{"negative margins are no spacing",
                  {{"margin-left", "-20px"}},
                  {},
                  4,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  false,
                  false},
        StyleCase{"a percent width through the 200 base",
                  {{"width", "50%"}, {"height", "30%"}},
                  {{"WIDTH", "80"}},
                  4,
                  0,
                  0,
                  0,
                  0,
                  50,
                  30,
                  true,
                  true},
        StyleCase{"pixels replace a percentage",
                  {{"width", "120px"}},
                  {{"WIDTH", "50%"}},
                  4,
                  0,
                  0,
                  0,
                  0,
                  120,
                  0,
                  false,
                  false},
        StyleCase{"auto clears the attribute",
                  {{"width", "auto"}, {"height", "auto"}},
                  {{"WIDTH", "40"}, {"HEIGHT", "30"}},
                  4,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  false,
                  false},
        StyleCase{"a negative CSS width is none",
                  {{"width", "-40px"}},
                  {{"WIDTH", "40"}},
                  4,
                  0,
                  0,
                  0,
                  0,
                  0,
                  0,
                  false,
                  false}));

TEST_F(ImageTest, StyleGivesTheHintAndBorderStyleRemovesTheLinkBorder) {
    auto image = Image({{"SRC", "x.bmp"}});
    TProperties props;
    // The element's own title, which serves as the hint when the image has neither TITLE nor ALT.
    props.ElemTitle = "from the element";
    props.SetPropertyByName("border-style", "solid");
    image->ApplyStyle(props);
    EXPECT_EQ(image->Title, "from the element");
    // The tag has no BORDER attribute, so the flag can come only from the border-style set above.
    EXPECT_TRUE(image->NoBorder);

    // The same property set is applied to a second image, so the differing hint is due to the ALT
    // text alone.
    auto withAlt = Image({{"ALT", "alt text"}});
    withAlt->ApplyStyle(props);
    EXPECT_EQ(withAlt->Title, "alt text") << "only an empty hint takes the element's TITLE";
}

} // namespace
} // namespace orvane::test
