// TImageObj: an image in a text run, inline or floating (IMG, the picture of
// an image input), or the picture of a block, cell or row background or of
// a list bullet (CreateSimple).
//
// At its first sizing the image fetches its picture through the document
// (TSectionList::LoadImage): from the image cache, the host's events or the
// file. What it shows is then a plain bitmap or an animated GIF from the
// cache (an element of its own copy of the GIF when another element already
// shows it), the not-loaded picture while the host will deliver it later,
// or the error picture. An image taken from the cache holds one user of the
// entry until it is freed; a picture the cache could not take stays with
// the image and goes with it. A print copy shares its source's picture and
// never touches the cache.
//
// The text painter queues the image in the document's draw list; Paint and
// SetHoverState stay virtual so that test fakes can stand in for images.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/floating_obj.h"
#include "images/image_cache.h"
#include "images/image_loader.h"

namespace orvane {

class TBitmap;
class TCanvas;
class TCellBasic;
class TFontObj;
class TFormControlObj;
class TGIFImage;
class TProperties;

// A picture that its holder owns: what the image cache could not take (or
// what came while there is no cache).
struct TOwnedPicture {
    std::unique_ptr<TBitmap> Bitmap;
    std::unique_ptr<TGIFImage> Gif;
    std::unique_ptr<TBitmap> Mask;
    TOwnedPicture();
    ~TOwnedPicture();
    TOwnedPicture(TOwnedPicture&&) noexcept;
    TOwnedPicture& operator=(TOwnedPicture&&) noexcept;
    bool Empty() const { return !Bitmap && !Gif && !Mask; }
};

class TImageObj : public TFloatingObj {
public:
    // An IMG (or image input) at character pos of its run, from the tag's
    // attributes. The run builder sets Cell afterwards.
    TImageObj(TSectionList* document, TAttributeList& attributes, int32_t pos);
    // A background or bullet picture: bottom-aligned, without link border.
    static std::unique_ptr<TImageObj> CreateSimple(TSectionList* document, const std::string& source);
    // A print copy for document: the sizes and flags, sharing the picture
    // and mask; it neither fetches nor releases cache entries.
    virtual std::unique_ptr<TImageObj> CloneFrom(TSectionList* document) const;
    ~TImageObj() override;

    // The element's computed style, after creation: vertical-align, float,
    // TITLE, margins as spacings, width and height, a CSS border.
    void ApplyStyle(TProperties& properties);

    // Fetches the picture at the first call (when images are shown) and
    // sets ImageWidth/ImageHeight and ObjWidth/ObjHeight.
    void ComputeSize(TSectionList* document, TCanvas& canvas, TFontObj* fontRun, int32_t widthBasis,
                     int32_t heightBasis) override;
    // Paints the image (from the draw list, after the text): x in view
    // coordinates, topY the top and baselineY the baseline of its line,
    // both document Y.
    virtual void Paint(TCanvas& canvas, int32_t x, int32_t topY, int32_t baselineY, TFontObj* fontRun);
    // Draws picture at view (x, y) at the image's size (also for bullets).
    // Failures are swallowed.
    void PaintPicture(TCanvas& canvas, int32_t x, int32_t y, const TCachedPicture& picture, TBitmap* mask);
    // A plain bitmap of what is shown: null for the error picture and for
    // anything but a bitmap; the current frame of a GIF; else a copy made
    // once (PlainCopy).
    TBitmap* PlainBitmap();
    // 0 none, 1 mouse over, 2 pressed: other frames or the animation of an
    // ACTIVE GIF.
    virtual void SetHoverState(uint8_t state);

    // The picture is the error picture (the fetch failed).
    bool IsErrorImage() const;
    // The key the picture was fetched under: Source upper-cased, trimmed.
    std::string CacheKey() const;

    // --- fields, after the base's ---

    // Made once by PlainBitmap.
    std::unique_ptr<TBitmap> PlainCopy;
    // 0 none, 1 mouse over, 2 pressed.
    uint8_t HoverState = 0;
    // ACTIVE: an animated GIF animates only under the mouse; 2- and
    // 3-frame GIFs show their other frames for over and pressed.
    bool Active = false;
    // The drawn size.
    int32_t ImageHeight = 0;
    int32_t ImageWidth = 0;
    // SRC, expanded before the fetch.
    std::string Source;
    // No link border: BORDER=0, a CSS border style, or a simple picture.
    bool NoBorder = false;
    // What is shown; not owned (the cache's, the element's own, or one of
    // the shared placeholder bitmaps).
    TCachedPicture Picture;
    // The picture as taken from the cache, or the element's own copy of an
    // animated GIF.
    TCachedPicture CachedPicture;
    // Mask of the picture, white = transparent; not owned.
    TBitmap* Mask = nullptr;
    TSectionList* Document = nullptr;
    // 0 none, 1 lower-left pixel (TRANSP), 2 mask given, 3 PNG.
    TransparencyCode Transparency = tcNone;
    bool IsMap = false;
    bool UseMap = false;
    // Inside a link with a border: a one-pixel frame in the link colour.
    bool LinkBorder = false;
    // USEMAP: upper case, trimmed, a leading "#" removed.
    std::string MapName;
    // The image input shown by this image (set by the forms).
    TFormControlObj* FormControl = nullptr;
    // The cell that holds the image's run (set by the run builder).
    TCellBasic* Cell = nullptr;
    // The host will deliver the picture later.
    bool Missing = false;

protected:
    // A bare image, for stand-ins in tests.
    TImageObj() = default;

private:
    // Fetches or falls back to a placeholder (the first sizing with images
    // shown).
    void FetchPicture();
    void ReleasePicture();
    void StopAnimating();
    // Text of the ALT attribute for drawing.
    std::u16string WideAltText() const;

    // Set once the fetch has been tried.
    bool fetched_ = false;
    // The element counts as one user of the cache entry under CacheKey().
    bool holdsCacheUser_ = false;
    // The element's own animated copy (of a cached GIF), or what the cache
    // could not take.
    std::unique_ptr<TGIFImage> ownGif_;
    TOwnedPicture owned_;
    // The names the image is entered under in the ID map.
    std::vector<std::string> idNames_;
    // Code page of the ALT text (the element's, once its style is known).
    int32_t altCodePage_ = 0;
};

} // namespace orvane
