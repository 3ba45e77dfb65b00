// The images and panels of a text run: lookups by position, deleting a
// character, hit tests with link borders and client-side maps, print copies.
#include <string>

#include "core/map_item.h"
#include "document/image_obj_list.h"
#include "image_test_support.h"

namespace orvane::test {
namespace {

// Builds one run of three objects and sizes them once. The list owns them; first, second and panel
// are raw pointers for the tests and are valid until TearDown empties the list.
class ImageListTest : public ImageTest {
protected:
    // Images at positions 2 and 5 and a panel at 9.
    void SetUp() override {
        // The base has to come first, since the files, the images and the sizing below rely on the
        // document and canvas it provides.
        ImageTest::SetUp();
        WriteBmp("a.bmp", 10, 8, clRed);
        first = Add(Image({{"SRC", "a.bmp"}, {"VSPACE", "2"}, {"HSPACE", "1"}}, 2));
        second = Add(Image({{"SRC", "a.bmp"}, {"ALIGN", "right"}, {"USEMAP", "#Map"}, {"ISMAP", ""}}, 5));
        auto attributes = Attributes({{"WIDTH", "30"}, {"HEIGHT", "20"}});
        panel = static_cast<TPanelObj*>(
            Add(std::make_unique<TPanelObj>(document.get(), nullptr, *attributes, 9)));
        for (const auto& obj : list) obj->ComputeSize(document.get(), *canvas, nullptr, 600, 400);
    }
    void TearDown() override {
        // The objects refer to the document, so they have to go while it still exists, before the
        // base tears it down.
        list.ClearAndFree();
        ImageTest::TearDown();
    }
    template <class T> T* Add(std::unique_ptr<T> obj) {
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        T* raw = obj.get();
        list.Add(std::move(obj));
        return raw;
    }

    TImageObjList list;
    TImageObj* first = nullptr;
    TImageObj* second = nullptr;
    TPanelObj* panel = nullptr;
};

TEST_F(ImageListTest, AnswersByPosition) {
    EXPECT_EQ(list.ObjectAt(2), first);
    EXPECT_EQ(list.ObjectAt(9), panel);
    EXPECT_EQ(list.ObjectAt(3), nullptr);
    uint8_t align = 0;
    TFloatingObj* obj = nullptr;
    // The height includes the margins: 8 for the picture plus VSPACE 2 above and below gives 12. A
    // position without an object answers -1 and sets obj to null.
    EXPECT_EQ(list.HeightAt(2, align, obj), 8 + 2 + 2);
    EXPECT_EQ(obj, first);
    EXPECT_EQ(align, 4);
    EXPECT_EQ(list.HeightAt(4, align, obj), -1);
    EXPECT_EQ(obj, nullptr);
    int32_t right = -1, left = -1;
    // Unlike the height, the width leaves the margins out and returns them separately. This image
    // has no HSPACE, so 3 and 3 are what it gets by default.
    EXPECT_EQ(list.WidthAt(5, align, obj, right, left), 10);
    EXPECT_EQ(align, 6);
    EXPECT_EQ(right, 3);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(list.WidthAt(9, align, obj, right, left), 30);
    EXPECT_EQ(list.WidthAt(0, align, obj, right, left), -1);
    EXPECT_EQ(list.CharsToNextObject(0), 2);
    EXPECT_EQ(list.CharsToNextObject(2), 0);
    // The object after position 3 is at 5, so 2 characters lie between. Behind the last object, at
    // 9, the large number stands for no further object.
    EXPECT_EQ(list.CharsToNextObject(3), 2);
    EXPECT_EQ(list.CharsToNextObject(10), 99999999);
}

TEST_F(ImageListTest, ObjectsAfterADeletedCharacterMoveBack) {
    // Only objects behind the deleted character move: 5 becomes 4 and 9 becomes 8, while the image
    // at 2 stays until a character before it goes.
    list.RemoveCharAt(3);
    EXPECT_EQ(first->Pos, 2);
    EXPECT_EQ(second->Pos, 4);
    EXPECT_EQ(panel->Pos, 8);
    EXPECT_EQ(list.ObjectAt(4), second);
    list.RemoveCharAt(0);
    EXPECT_EQ(first->Pos, 1);
}

TEST_F(ImageListTest, HitTestsFindImagesInsideTheirBoxes) {
    auto map = std::make_unique<TMapItem>();
    map->MapName = "MAP";
    TMapItem* rawMap = map.get();
    document->MapList.Add(std::move(map));
    first->ObjLeft = 100;
    first->ObjTop = 200;
    second->ObjLeft = 300;
    second->ObjTop = 200;
    panel->ObjLeft = 0;
    panel->ObjTop = 0;

    TImageHit hit;
    ASSERT_TRUE(list.ImageAtPoint(103, 204, hit));
    EXPECT_EQ(hit.Image, first);
    // The hit is relative to the picture's corner: 103 - 100 is 3 and 204 - 200 is 4.
    EXPECT_EQ(hit.X, 3);
    EXPECT_EQ(hit.Y, 4);
    EXPECT_EQ(hit.Pos, 2);
    EXPECT_FALSE(hit.IsMap);
    EXPECT_EQ(hit.Map, nullptr);
    EXPECT_FALSE(list.ImageAtPoint(110, 204, hit)) << "the right edge is outside";
    EXPECT_FALSE(list.ImageAtPoint(99, 204, hit));
    EXPECT_FALSE(list.ImageAtPoint(5, 5, hit)) << "panels are windows, not images";

    ASSERT_TRUE(list.ImageAtPoint(309, 207, hit));
    EXPECT_EQ(hit.Image, second);
    EXPECT_TRUE(hit.IsMap);
    EXPECT_EQ(hit.Map, rawMap) << "USEMAP=#Map finds the map named MAP";

    // A link border takes 2 pixels off the box each way.
    first->LinkBorder = true;
    // The box of 12 includes the frame. Taking 2 off leaves columns 100 to 109, so 109 hits and
    // 110 misses.
    first->ObjWidth = 12;
    first->ObjHeight = 10;
    EXPECT_TRUE(list.ImageAtPoint(109, 207, hit));
    EXPECT_FALSE(list.ImageAtPoint(110, 207, hit));

    TObject* obj = nullptr;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(list.ObjectAtPoint(301, 202, obj, x, y));
    EXPECT_EQ(obj, second);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(list.ObjectAtPoint(5, 5, obj, x, y));
}

TEST_F(ImageListTest, APrintCopyCopiesEveryObjectForTheNewDocument) {
    auto copyDocument = TSectionList::CloneForPrinting(*document);
    {
        // The inner block destroys the copied objects before the document they were cloned for,
        // and before the panels of the source are counted.
        TImageObjList copy;
        copy.CloneFrom(copyDocument.get(), list);
        ASSERT_EQ(copy.Count(), 3);
        auto* image = dynamic_cast<TImageObj*>(copy[0]);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Document, copyDocument.get());
        EXPECT_EQ(image->Pos, 2);
        EXPECT_EQ(image->Picture.Bitmap, first->Picture.Bitmap);
        EXPECT_EQ(dynamic_cast<TImageObj*>(copy[1])->Align, 6);
        auto* panelCopy = dynamic_cast<TPanelObj*>(copy[2]);
        ASSERT_NE(panelCopy, nullptr);
        EXPECT_TRUE(panelCopy->IsPrintCopy);
        EXPECT_EQ(panelCopy->ObjWidth, 30);
    }
    // The source document still lists its own panel alone: the copy neither joined that list nor
    // removed the original from it when destroyed.
    EXPECT_EQ(document->Panels.size(), 1u);
}

} // namespace
} // namespace orvane::test
