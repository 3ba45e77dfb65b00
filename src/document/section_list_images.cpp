// The document's image fetch: the one place that decides where a picture
// comes from (the image cache, the host's bitmap or stream, or the file) and
// how its transparency mask is made on the way; and the document's
// background picture.
//
// Files are opened under the base layer's reading rules: regular files only
// (a FIFO or device named by a document never blocks) and bounded in size;
// a file that exists but cannot be read gives no picture, so the image
// shows its error picture and the load or print goes on.
#include <algorithm>
#include <memory>

#include "core/engine_basics.h"
#include "document/image_obj.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "images/gif_image.h"
#include "images/image_cache.h"
#include "images/image_loader.h"
#include "platform/base/paths.h"
#include "platform/base/streams.h"
#include "platform/base/strings.h"
#include "platform/graphics/bitmap.h"

namespace orvane {

namespace {

// A GIF of one frame is kept as a plain bitmap: a copy of the frame, with a
// copy of its mask when the GIF is transparent (code 2), else the
// lower-left mask when the element asks for it (code 1).
void TakeGif(std::unique_ptr<TGIFImage> gif, bool singleFrame, TransparencyCode& transparency,
             TOwnedPicture& out) {
    if (!gif) return;
    if (!singleFrame) {
        out.Gif = std::move(gif);
        return;
    }
    TBitmap* frame = gif->FirstFrameBitmap();
    if (!frame) return;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(*frame);
    if (TBitmap* frameMask = gif->Mask()) {
        out.Mask = std::make_unique<TBitmap>();
        out.Mask->Assign(*frameMask);
        transparency = tcMaskGiven;
    } else if (transparency == tcLowerLeft) {
        out.Mask = MakeMaskBitmap(*bitmap, false, 0);
    }
    out.Bitmap = std::move(bitmap);
}

bool HasGifExtension(const std::string& name) {
    const size_t dot = name.find_last_of("./\\");
    return dot != std::string::npos && name[dot] == '.' &&
           SameText(std::string_view(name).substr(dot), ".gif");
}

// A file by its extension: GIF files through the GIF loader (one frame as a
// bitmap), everything else through the image loader.
TOwnedPicture LoadImageFileByExtension(const std::string& name, TransparencyCode& transparency) {
    TOwnedPicture out;
    if (!HasGifExtension(name)) {
        out.Bitmap = LoadImageFile(name, transparency, out.Mask);
        return out;
    }
    bool singleFrame = true;
    std::unique_ptr<TGIFImage> gif = LoadGifImageFromFile(name, singleFrame);
    TakeGif(std::move(gif), singleFrame, transparency, out);
    return out;
}

// The host's stream as a memory stream (the host's own when it is one, else
// a copy of at most the file read cap); null when it holds nothing.
TMemoryStream* StreamData(TStream& stream, std::unique_ptr<TMemoryStream>& copy) {
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) return memory->Size() > 0 ? memory : nullptr;
    const int64_t size = stream.Size();
    if (size <= 0 || size > MaxReadFileSize()) return nullptr;
    copy = std::make_unique<TMemoryStream>();
    stream.SetPosition(0);
    copy->CopyFrom(stream, size);
    copy->SetPosition(0);
    return copy->Size() > 0 ? copy.get() : nullptr;
}

TOwnedPicture DecodeHostStream(TStream& stream, TransparencyCode& transparency) {
    TOwnedPicture out;
    std::unique_ptr<TMemoryStream> copy;
    TMemoryStream* data = StreamData(stream, copy);
    if (!data) return out;
    const ImageKind kind =
        DetectImageKind(static_cast<const uint8_t*>(data->Memory()), static_cast<size_t>(data->Size()));
    if (kind == ikGIF87 || kind == ikGIF89) {
        data->SetPosition(0);
        bool singleFrame = true;
        std::unique_ptr<TGIFImage> gif = LoadGifImageFromStream(singleFrame, *data);
        TakeGif(std::move(gif), singleFrame, transparency, out);
    }
    if (!out.Bitmap && !out.Gif) {
        data->SetPosition(0);
        out.Bitmap = LoadImageStream(data, transparency, out.Mask);
    }
    return out;
}

TCachedPicture PictureOf(const TOwnedPicture& owned) {
    return TCachedPicture{owned.Bitmap.get(), owned.Gif.get()};
}

} // namespace

TCachedPicture TSectionList::LoadImage(const std::string& source, TransparencyCode& transparency,
                                       bool& missing, bool& fromCache, TBitmap*& mask, TOwnedPicture& owned) {
    mask = nullptr;
    missing = false;
    fromCache = false;
    owned = TOwnedPicture();
    if (source.empty()) return TCachedPicture{};
    const std::string key = ImageCacheKey(source);

    int index = -1;
    if (ImageCache && (index = ImageCache->IndexOf(key)) >= 0 && ImageCache->Item(index)) {
        TBitmapItem* entry = ImageCache->Item(index);
        const TCachedPicture picture = ImageCache->UseImage(index);
        fromCache = true;
        if (picture.Bitmap) {
            if (entry->Transparency == tcMaskGiven || entry->Transparency == tcPngPalette) {
                transparency = entry->Transparency;
            } else if (transparency == tcLowerLeft) {
                // The lower-left mask is made once, by the first element
                // that asks for it, and kept with the entry.
                if (!entry->MaskBitmap) entry->MaskBitmap = MakeMaskBitmap(*picture.Bitmap, false, 0);
                entry->Transparency = tcLowerLeft;
            }
            mask = entry->MaskBitmap.get();
        }
        return picture;
    }

    TOwnedPicture loaded;
    if (!OnBitmapRequest && !OnImageRequest) {
        if (FailedImageFiles.count(key)) return TCachedPicture{};
        loaded = LoadImageFileByExtension(source, transparency);
        if (!PictureOf(loaded)) FailedImageFiles.insert(key);
    } else {
        TObject* sender = Viewer ? Viewer->EventSender() : nullptr;
        if (OnBitmapRequest) {
            TBitmap* answered = nullptr;
            TColor color = -1;
            OnBitmapRequest(sender, source, answered, color);
            // The host hands its bitmap over: from here on it is ours (the
            // cache's once stored), and it goes with whatever replaces it.
            loaded.Bitmap.reset(answered);
            if (loaded.Bitmap) {
                if (color != -1) {
                    loaded.Mask = MakeMaskBitmap(*loaded.Bitmap, true, color);
                    transparency = tcMaskGiven;
                } else if (transparency == tcLowerLeft) {
                    loaded.Mask = MakeMaskBitmap(*loaded.Bitmap, false, 0);
                }
            }
        }
        if (OnImageRequest) {
            TStream* stream = nullptr;
            OnImageRequest(sender, source, stream);
            if (stream && stream == SharedImageStream()) {
                missing = true;
            } else if (!stream) {
                const std::string name = Viewer ? Viewer->ExpandLinkFileName(source) : source;
                loaded = LoadImageFileByExtension(name, transparency);
            } else if (stream->Size() > 0) {
                loaded = DecodeHostStream(*stream, transparency);
            }
        }
    }

    const TCachedPicture picture = PictureOf(loaded);
    if (!picture) return TCachedPicture{};
    mask = loaded.Mask.get();
    // The cache takes the picture unless it already holds the key (a host
    // may have stored one meanwhile) or there is no cache: then the caller
    // owns it. An insertion that fails frees the entry with its picture,
    // which then shows as not loaded at all.
    if (ImageCache && ImageCache->IndexOf(key) < 0) {
        const TransparencyCode code = loaded.Mask ? transparency : TransparencyCode{tcNone};
        std::unique_ptr<TBitmapItem> item;
        if (loaded.Gif)
            item = std::make_unique<TBitmapItem>(std::move(loaded.Gif), code, std::move(loaded.Mask));
        else
            item = std::make_unique<TBitmapItem>(std::move(loaded.Bitmap), code, std::move(loaded.Mask));
        try {
            ImageCache->AddEntry(key, std::move(item));
        } catch (const Exception&) {
            mask = nullptr;
            return TCachedPicture{};
        } catch (const std::bad_alloc&) {
            mask = nullptr;
            return TCachedPicture{};
        }
        return picture;
    }
    owned = std::move(loaded);
    return picture;
}

void TSectionList::SetBackgroundImage(const std::string& name,
                                      const orvane::BackgroundPosition (&placement)[2]) {
    if (BackgroundImageLoaded && !BackgroundImageName.empty() && ImageCache && !ownBackground_)
        ImageCache->ReleaseImage(ImageCacheKey(BackgroundImageName));
    BackgroundBitmap = nullptr;
    BackgroundMask = nullptr;
    ownBackground_.reset();
    BackgroundImageName = name;
    BackgroundImageLoaded = false;
    BackgroundPosition[0] = placement[0];
    BackgroundPosition[1] = placement[1];
}

TBitmap* TSectionList::EnsureBackgroundImage() {
    if (!ShowImages || BackgroundImageLoaded || BackgroundImageName.empty() || BackgroundBitmap)
        return BackgroundBitmap;
    if (!OnBitmapRequest && !OnImageRequest && Viewer)
        BackgroundImageName = Viewer->ExpandLinkFileName(BackgroundImageName);
    TransparencyCode transparency = tcNone;
    bool missing = false, fromCache = false;
    TBitmap* mask = nullptr;
    auto owned = std::make_unique<TOwnedPicture>();
    const TCachedPicture picture =
        LoadImage(BackgroundImageName, transparency, missing, fromCache, mask, *owned);
    if (picture.Gif) {
        BackgroundBitmap = picture.Gif->FirstFrameBitmap();
        BackgroundMask = picture.Gif->Mask();
    } else if (picture.Bitmap) {
        BackgroundBitmap = picture.Bitmap;
        BackgroundMask = mask;
    } else {
        BackgroundBitmap = nullptr;
        BackgroundMask = nullptr;
        // The document itself waits: no element stands for it.
        if (missing) MissingImages.AddObject(BackgroundImageName, nullptr);
    }
    if (!owned->Empty()) ownBackground_ = std::move(owned);
    BackgroundImageLoaded = true;
    return BackgroundBitmap;
}

} // namespace orvane
