// TPictureAccess: what blocks and list items need of the picture objects
// (TImageObj) of their background-image and list-style-image: making one
// for a URL, copying it for a print copy, how its fetch ended, its plain
// bitmap, the graphic to tile with its mask, and drawing it as a bullet.
//
// The image objects answer these with their own operations. Until the
// document layer has an access installed (SetPictureAccess), blocks and
// list items make no pictures: backgrounds paint their colour only and list
// items their bullets and numbers. Tests install stand-ins.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orvane {

class TBitmap;
class TCanvas;
class TImageObj;
class TSectionList;

class TPictureAccess {
public:
    virtual ~TPictureAccess() = default;

    // How a fetch (TFloatingObj::ComputeSize) left a picture object.
    enum class TFetchState : uint8_t {
        // Still the not-yet-loaded picture: it comes later.
        Pending,
        // The error picture: the fetch failed.
        Failed,
        // A picture of its own.
        Ready,
    };

    // TImageObj.CreateSimple: a picture object for source (alignment bottom,
    // no border), not fetched yet.
    virtual std::unique_ptr<TImageObj> CreateSimple(TSectionList* document, const std::string& source) = 0;
    // TImageObj.CloneFrom for the print copy document.
    virtual std::unique_ptr<TImageObj> Clone(TSectionList* document, const TImageObj& source) = 0;
    virtual TFetchState FetchState(const TImageObj& picture) = 0;
    // The size is final: later fetches do nothing more.
    virtual void SettleSize(TImageObj& picture) = 0;
    // TImageObj.PlainBitmap: null for the error picture and for what is no
    // bitmap.
    virtual TBitmap* PlainBitmap(TImageObj& picture) = 0;
    // What tiling draws: a bitmap picture with the object's mask, or an
    // animated picture's first frame with its mask; null when there is
    // nothing to draw. mask is null for an opaque picture.
    virtual TBitmap* TileGraphic(TImageObj& picture, TBitmap*& mask) = 0;
    // TImageObj.PaintPicture at view coordinates, at the object's size.
    virtual void PaintPicture(TImageObj& picture, TCanvas& canvas, int32_t x, int32_t y) = 0;
};

// The installed access, or null. Not owned.
TPictureAccess* PictureAccess();
void SetPictureAccess(TPictureAccess* access);

} // namespace orvane
