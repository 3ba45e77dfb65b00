// The image cache: every picture a document fetched, with its mask and
// transparency code, keyed by the image's source.
//
// An image used several times, or again by the next document, is decoded
// once. The viewer creates the cache at its first load and ages it once per
// load (AgeAndPurge); the image fetch looks keys up, hands out entries
// (UseImage), adds new ones (AddEntry) and releases them when its element
// goes (ReleaseImage). Print copies of a document share the cache and never
// release.
//
// Keys are the source upper-cased with surrounding blanks removed
// (ImageCacheKey); they also compare without regard to ASCII case, and the
// file layer resolves names the same way, so one file has one entry. A key
// that is already present is refused (EListError): the cache never holds
// two entries for one source, and nothing offered to it is left without an
// owner.
//
// An entry is freed only by ageing, a lower limit, Clear or the list's end,
// and never while an image element holds it (user count above 0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "images/image_loader.h"
#include "platform/base/object.h"
#include "platform/base/string_list.h"
#include "platform/graphics/bitmap.h"

namespace orvane {

// The animated-GIF picture (gif_image.h). The cache only holds and frees
// it; whoever stores one includes its header.
class TGIFImage;

// What an entry hands out: a plain bitmap or an animated GIF (one of them).
struct TCachedPicture {
    TBitmap* Bitmap = nullptr;
    TGIFImage* Gif = nullptr;
    explicit operator bool() const { return Bitmap || Gif; }
};

// One cache entry. Owns its picture and mask.
class TBitmapItem : public TObject {
public:
    TBitmapItem(std::unique_ptr<TBitmap> picture, TransparencyCode transparency,
                std::unique_ptr<TBitmap> mask);
    // An animated GIF. A template so that only the code that stores a GIF
    // (and so has its full type) instantiates the deleter.
    template <class Gif, std::enable_if_t<std::is_same_v<Gif, TGIFImage>, int> = 0>
    TBitmapItem(std::unique_ptr<Gif> picture, TransparencyCode transparency, std::unique_ptr<TBitmap> mask)
        : Transparency(transparency), MaskBitmap(std::move(mask)) {
        gif_ = picture.get();
        gifOwner_ = GifOwner(picture.release(), [](void* p) { delete static_cast<Gif*>(p); });
    }
    ~TBitmapItem() override;
    TBitmapItem(const TBitmapItem&) = delete;
    TBitmapItem& operator=(const TBitmapItem&) = delete;

    // Loads since the entry was last handed out; 0 when made and when used.
    int32_t AgeCount = 0;
    // Image elements holding the picture now.
    int32_t UserCount = 0;
    TransparencyCode Transparency = tcNone;
    // White where the picture is transparent; may be made later, on demand.
    std::unique_ptr<TBitmap> MaskBitmap;

    TCachedPicture Picture() const { return TCachedPicture{bitmap_.get(), gif_}; }
    TBitmap* Bitmap() const { return bitmap_.get(); }
    TGIFImage* Gif() const { return gif_; }

private:
    using GifOwner = std::unique_ptr<void, void (*)(void*)>;
    std::unique_ptr<TBitmap> bitmap_;
    TGIFImage* gif_ = nullptr;
    GifOwner gifOwner_{nullptr, [](void*) {}};
};

// The source as a cache key: blanks (space, tab, CR, LF and other control
// characters) removed at both ends, ASCII letters upper-cased.
std::string ImageCacheKey(std::string_view source);

class TStringBitmapList : public TStringList {
public:
    // Empty, sorted (keys without regard to case), age limit 4.
    TStringBitmapList();
    ~TStringBitmapList() override = default;
    TStringBitmapList(const TStringBitmapList&) = delete;
    TStringBitmapList& operator=(const TStringBitmapList&) = delete;

    // Adds the entry under key and counts one user for it; answers its
    // index. A key already present raises EListError and frees the item.
    int AddEntry(const std::string& key, std::unique_ptr<TBitmapItem> item);
    // The string-list form: the list takes the object whatever happens; a
    // TBitmapItem is counted as by AddEntry, other objects are kept but
    // never counted or aged. A duplicate key frees the object and raises.
    int AddObject(const std::string& key, TObject* object) override;

    // The entry at index (EListError out of range); nullptr when the object
    // there is not a TBitmapItem.
    TBitmapItem* Item(int index) const;
    // The entry for a key, or nullptr.
    TBitmapItem* FindEntry(const std::string& key) const;

    // Hands the entry out: age 0, one user more. EListError out of range,
    // or when the object there is not a TBitmapItem.
    TCachedPicture UseImage(int index);
    // One user less for the key's entry (never below 0); an unknown key does
    // nothing.
    void ReleaseImage(const std::string& key);
    // One ageing step (once per document load): every entry grows one load
    // older; unused ones older than the limit are freed.
    void AgeAndPurge();
    // Frees unused entries older than limit (ages unchanged), then keeps the
    // limit.
    void SetCacheLimit(int32_t limit);
    int32_t AgeLimit() const { return ageLimit_; }

    // Frees every entry, then empties the list. (The list owns its objects:
    // Delete, Clear, replacing an object and the destructor free them.)
    void ClearEntries() { Clear(); }

protected:
    void InsertItem(int index, const std::string& s, TObject* object) override;

private:
    int32_t ageLimit_ = 4;
};

} // namespace orvane
