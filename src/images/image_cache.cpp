// The image cache.
#include "images/image_cache.h"

#include <climits>

#include "platform/base/exceptions.h"
#include "platform/base/strings.h"

namespace orvane {

TBitmapItem::TBitmapItem(std::unique_ptr<TBitmap> picture, TransparencyCode transparency,
                         std::unique_ptr<TBitmap> mask)
    : Transparency(transparency), MaskBitmap(std::move(mask)), bitmap_(std::move(picture)) {}

TBitmapItem::~TBitmapItem() = default;

std::string ImageCacheKey(std::string_view source) { return UpperCase(Trim(source)); }

TStringBitmapList::TStringBitmapList() : TStringList(true) {
    SetSorted(true);
    SetDuplicates(TDuplicates::dupError);
}

int TStringBitmapList::AddEntry(const std::string& key, std::unique_ptr<TBitmapItem> item) {
    return AddObject(key, item.release());
}

int TStringBitmapList::AddObject(const std::string& key, TObject* object) {
    // Refused before the base list sees it: in sorted mode with dupIgnore it
    // would answer the old index and leave the object with nobody.
    if (IndexOf(key) >= 0) {
        delete object;
        throw EListError("Image cache already holds an entry for \"" + key + "\"");
    }
    try {
        return TStringList::AddObject(key, object);
    } catch (...) {
        // InsertItem has not taken it.
        delete object;
        throw;
    }
}

void TStringBitmapList::InsertItem(int index, const std::string& s, TObject* object) {
    // Every way in (AddObject, InsertObject on an unsorted list) ends here.
    if (IndexOf(s) >= 0) throw EListError("Image cache already holds an entry for \"" + s + "\"");
    TStringList::InsertItem(index, s, object);
    if (auto* item = dynamic_cast<TBitmapItem*>(object); item && item->UserCount < INT32_MAX)
        ++item->UserCount;
}

TBitmapItem* TStringBitmapList::Item(int index) const { return dynamic_cast<TBitmapItem*>(Objects(index)); }

TBitmapItem* TStringBitmapList::FindEntry(const std::string& key) const {
    const int index = IndexOf(key);
    return index < 0 ? nullptr : Item(index);
}

TCachedPicture TStringBitmapList::UseImage(int index) {
    TBitmapItem* item = Item(index);
    if (!item) throw EListError("Image cache entry " + std::to_string(index) + " holds no image");
    item->AgeCount = 0;
    if (item->UserCount < INT32_MAX) ++item->UserCount;
    return item->Picture();
}

void TStringBitmapList::ReleaseImage(const std::string& key) {
    const int index = IndexOf(key);
    if (index < 0) return;
    // Never below 0: a stray release must not let a later user's entry look
    // unused to the ageing step.
    if (TBitmapItem* item = Item(index); item && item->UserCount > 0) --item->UserCount;
}

void TStringBitmapList::AgeAndPurge() {
    for (int i = Count() - 1; i >= 0; --i) {
        TBitmapItem* item = Item(i);
        if (!item) continue;
        if (item->AgeCount < INT32_MAX) ++item->AgeCount;
        if (item->AgeCount > ageLimit_ && item->UserCount <= 0) Delete(i);
    }
}

void TStringBitmapList::SetCacheLimit(int32_t limit) {
    for (int i = Count() - 1; i >= 0; --i) {
        TBitmapItem* item = Item(i);
        if (item && item->AgeCount > limit && item->UserCount <= 0) Delete(i);
    }
    ageLimit_ = limit;
}

} // namespace orvane
