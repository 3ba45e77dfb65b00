/*
 * Answers the picture requests of blocks and list items by passing them to the image object and
 * reading its fields. The access keeps no state of its own, so a single static instance can serve
 * every document.
 */
#include "document/image_picture_access.h"

#include "core/engine_basics.h"
#include "document/image_obj.h"
#include "images/gif_image.h"

namespace orvane {

namespace {

class TImagePictureAccess : public TPictureAccess {
public:
    std::unique_ptr<TImageObj> CreateSimple(TSectionList* document, const std::string& source) override {
        return TImageObj::CreateSimple(document, source);
    }
    std::unique_ptr<TImageObj> Clone(TSectionList* document, const TImageObj& source) override {
        return source.CloneFrom(document);
    }
    TFetchState FetchState(const TImageObj& picture) override {
        // The placeholder is a bitmap too, so both special pictures must be ruled out before
        // anything counts as ready. A picture not fetched yet is empty and therefore pending.
        if (picture.IsErrorImage()) return TFetchState::Failed;
        if (!picture.Picture || picture.Picture.Bitmap == DefaultImageBitmap()) return TFetchState::Pending;
        return TFetchState::Ready;
    }
    void SettleSize(TImageObj& picture) override { picture.SizeSettled = true; }
    TBitmap* PlainBitmap(TImageObj& picture) override { return picture.PlainBitmap(); }
    TBitmap* TileGraphic(TImageObj& picture, TBitmap*& mask) override {
        mask = nullptr;
        if (picture.IsErrorImage()) return nullptr;
        // A GIF tiles with its first frame, whichever frame it is showing; without that frame both
        // the result and the mask are null.
        if (TGIFImage* gif = picture.Picture.Gif) {
            TBitmap* frame = gif->FirstFrameBitmap();
            mask = frame ? gif->Mask() : nullptr;
            return frame;
        }
        TBitmap* bitmap = picture.Picture.Bitmap;
        if (!bitmap || bitmap == DefaultImageBitmap()) return nullptr;
        // A mask that another element asked of the cache entry is not this
        // picture's unless it is transparent itself.
        mask = picture.Transparency != tcNone ? picture.Mask : nullptr;
        return bitmap;
    }
    void PaintPicture(TImageObj& picture, TCanvas& canvas, int32_t x, int32_t y) override {
        // The image's own mask goes along only with a plain bitmap; a GIF is painted with a null
        // mask.
        picture.PaintPicture(canvas, x, y, picture.Picture, picture.Picture.Bitmap ? picture.Mask : nullptr);
    }
};

} // namespace

TPictureAccess& ImagePictureAccess() {
    static TImagePictureAccess access;
    return access;
}

void InstallImagePictureAccess() {
    // An access that is already set wins, so calling this again changes nothing.
    if (!PictureAccess()) SetPictureAccess(&ImagePictureAccess());
}

} // namespace orvane
