/*
 * Takes an image from its tag and style to the screen or paper: it reads attributes, fetches the
 * picture, works out the box, paints it and withdraws it from the document. ApplyStyle refines
 * what the constructor read; ComputeSize fetches the picture on first need and must run before
 * Paint, which relies on the sizes and the link border it settles. Picture and Mask are plain
 * pointers to something the image cache, this object or the shared placeholders own. While it
 * lives, an image can be listed in the document's name map, missing images and animated images,
 * and ReleasePicture takes it out of all of them.
 */
#include "document/image_obj.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/border_painter.h"
#include "core/css_values.h"
#include "core/engine_basics.h"
#include "core/id_name_list.h"
#include "core/property_set.h"
#include "document/font_obj.h"
#include "document/form_control_obj.h"
#include "document/section_list.h"
#include "document/viewer_access.h"
#include "images/gif_image.h"
#include "images/masked_print.h"
#include "platform/base/code_page.h"
#include "platform/base/numeric.h"
#include "platform/base/strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pixel_ops.h"

namespace orvane {

TOwnedPicture::TOwnedPicture() = default;
TOwnedPicture::~TOwnedPicture() = default;
TOwnedPicture::TOwnedPicture(TOwnedPicture&&) noexcept = default;
TOwnedPicture& TOwnedPicture::operator=(TOwnedPicture&&) noexcept = default;

// Attributes are read in one pass in tag order. Whatever must not depend on that order, such as
// TITLE over ALT, the ID and the final horizontal spacing, is settled after the loop.
TImageObj::TImageObj(TSectionList* document, TAttributeList& attributes, int32_t pos) : Document(document) {
    Pos = pos;
    Align = acBottom;
    int32_t hSpace = 0;
    bool hSpaceGiven = false;
    TIDNameList* ids = document ? document->IDMap.get() : nullptr;
    for (const auto& attribute : attributes) {
        if (!attribute) continue;
        const TAttribute& a = *attribute;
        switch (a.Sym) {
        case symName:
            if (ids && !a.Value.empty()) {
                ids->AddEntry(a.Value, this);
                // Names entered in the map are remembered, because ReleasePicture has to take them
                // out again.
                idNames_.push_back(a.Value);
            }
            break;
        case symSrc: Source = a.Value; break;
        case symAlt:
            AltText = a.Value;
            Title = a.Value;
            break;
        case symAlign: ApplyAlignAttribute(a.Value); break;
        case symBorder: NoBorder = a.Number == 0; break;
        case symWidth: ApplyWidthAttribute(a.Value, a.Number, false); break;
        case symHeight: ApplyHeightAttribute(a.Value, a.Number); break;
        case symTransp: Transparency = tcLowerLeft; break;
        case symIsmap: IsMap = true; break;
        case symUsemap: {
            UseMap = true;
            MapName = Trim(UpperCase(a.Value));
            // Only a '#' with something behind it is dropped: "#map1" becomes "MAP1", while a lone
            // "#" stays.
            if (MapName.size() > 1 && MapName[0] == '#') MapName.erase(0, 1);
            break;
        }
        case symHspace: ApplyHSpaceAttribute(a.Number, hSpace, hSpaceGiven); break;
        case symVspace: ApplyVSpaceAttribute(a.Number); break;
        case symActive: Active = true; break;
        default: break;
        }
    }
    // TITLE replaces the title taken from ALT, wherever the two stand in the tag.
    if (attributes.FindSymbol(symTitle)) Title = attributes.TitleValue();
    const std::string id = attributes.IdValue();
    if (ids && !id.empty()) {
        ids->AddEntry(id, this);
        idNames_.push_back(id);
    }
    FinishSpacings(hSpace, hSpaceGiven);
}

// An image made from a source name alone, without a tag. NoBorder is set, so it gets no frame even
// inside a link.
std::unique_ptr<TImageObj> TImageObj::CreateSimple(TSectionList* document, const std::string& source) {
    auto image = std::unique_ptr<TImageObj>(new TImageObj());
    image->Document = document;
    image->Source = source;
    image->Align = acBottom;
    image->NoBorder = true;
    return image;
}

// The copy borrows Picture and Mask and takes no cache use of its own, so whatever owns them must
// outlive the copy's painting. Settled sizes come along too, so a copy with pixel sizes keeps its
// source's box.
std::unique_ptr<TImageObj> TImageObj::CloneFrom(TSectionList* document) const {
    auto copy = std::unique_ptr<TImageObj>(new TImageObj());
    copy->Document = document;
    copy->TFloatingObj::CloneFrom(*this);
    copy->SizeSettled = SizeSettled;
    copy->ImageHeight = ImageHeight;
    copy->ImageWidth = ImageWidth;
    copy->SpecWidth = SpecWidth;
    copy->SpecHeight = SpecHeight;
    copy->PercentWidth = PercentWidth;
    copy->PercentHeight = PercentHeight;
    copy->NoBorder = NoBorder;
    copy->AltText = AltText;
    copy->Picture = Picture;
    copy->Mask = Mask;
    copy->IsMap = IsMap;
    copy->Transparency = Transparency;
    copy->altCodePage_ = altCodePage_;
    // A copy shows what its source shows; with nothing fetched there it has
    // no source to fetch from either.
    copy->fetched_ = static_cast<bool>(Picture);
    return copy;
}

TImageObj::~TImageObj() { ReleasePicture(); }

// Undoes every registration this image made with its document. Print copies skip this, since the
// cache use and the list entries belong to the source document's images. The flags cleared at the
// end make a second call release nothing twice.
void TImageObj::ReleasePicture() {
    TSectionList* document = Document;
    if (document && !document->IsCopy) {
        // Only a picture that came from the cache is given back; one that was handed over as owned
        // has no use to release there.
        if (holdsCacheUser_ && !Source.empty() && document->ImageCache)
            document->ImageCache->ReleaseImage(CacheKey());
        // Nothing the document keeps may point at a freed image.
        StopAnimating();
        // Walks downward, so that deleting an entry does not shift those still to be checked.
        for (int i = document->MissingImages.Count() - 1; i >= 0; --i)
            if (document->MissingImages.Objects(i) == this) document->MissingImages.Delete(i);
        if (document->ActiveImage == this) document->ActiveImage = nullptr;
        // Another element may have taken over the same name since; the entry goes only if it still
        // points at this image.
        if (document->IDMap)
            for (const std::string& name : idNames_)
                if (document->IDMap->Lookup(name) == this) document->IDMap->Remove(name);
    }
    holdsCacheUser_ = false;
    idNames_.clear();
}

// Finds the list entries through Picture.Gif, so it must run before Picture is changed or its GIF
// is freed.
void TImageObj::StopAnimating() {
    if (!Document || !Picture.Gif) return;
    auto& animated = Document->AnimatedImages;
    animated.erase(std::remove(animated.begin(), animated.end(), Picture.Gif), animated.end());
}

std::string TImageObj::CacheKey() const { return ImageCacheKey(Source); }

// The error picture is one shared bitmap, so comparing pointers is enough; the first test keeps
// two null pointers from counting as a match.
bool TImageObj::IsErrorImage() const { return Picture.Bitmap && Picture.Bitmap == ErrorImageBitmap(); }

// Lets the style override the tag. Entries the style leaves unset keep what the attributes gave.
void TImageObj::ApplyStyle(TProperties& properties) {
    AlignCode code = acNone;
    AlignCode side = acNone;
    const bool hasVerticalAlign = properties.VerticalAlign(code);
    const bool floats = properties.FloatSide(side) && (side == acLeft || side == acRight);
    // The float is assigned after the vertical alignment and so beats it when both are given.
    if (hasVerticalAlign) Align = code;
    if (floats) {
        Align = side;
        // Given before the margins are read, so that an explicit margin still replaces this
        // default.
        if (HSpaceRight == 0) HSpaceLeft = HSpaceRight = DefaultFloatSpacing;
    }
    if (Title.empty()) Title = properties.ElemTitle;

    TVMarginArray variants;
    properties.GetBoxVariants(variants);
    TBoxValues box;
    // Filled first, so that an entry nobody computes is recognised as unset and not taken for 0.
    box.fill(UnsetValue);
    ComputeInlineBoxValues(variants, 200, box, properties.EmPixels, properties.ExPixels);
    // Margins become spacings; a negative one would pull the next object
    // over this one, so it counts as none.
    auto spacing = [&](BoxEntry entry, int32_t& target) {
        const int32_t v = box[entry];
        if (v != UnsetValue && v != AutoValue) target = ClampObjectExtent(v);
    };
    spacing(bxMarginLeft, HSpaceLeft);
    spacing(bxMarginRight, HSpaceRight);
    spacing(bxMarginTop, VSpaceTop);
    spacing(bxMarginBottom, VSpaceBottom);

    auto size = [&](BoxEntry entry, int32_t& spec, bool& percent) {
        const int32_t v = box[entry];
        if (v == UnsetValue) return;
        // Clears a percentage left by the WIDTH or HEIGHT attribute; otherwise a pixel size from
        // the style would be read as a percentage.
        percent = false;
        if (v == AutoValue) {
            // 0 stands for "no size given", so auto cancels the attribute and the size is worked
            // out again.
            spec = 0;
            return;
        }
        const Variant& text = variants[entry];
        // Percentages were computed against 200: 50% arrives as 100 pixels and 100 * 100 / 200
        // turns it back into 50, to be applied to the real width basis at layout.
        if (text.VarType() == TVarType::varString && Contains(text.AsString(), "%")) {
            percent = true;
            // The pixels of the 200 base, as the percentage again.
            spec = ScaleObjectExtent(v, 100, 200);
        } else {
            spec = ClampObjectExtent(v);
        }
    };
    size(bxWidth, SpecWidth, PercentWidth);
    size(bxHeight, SpecHeight, PercentHeight);

    if (hasVerticalAlign) Align = code;
    if (floats) Align = side;
    // A border from the style switches off the link border that ComputeSize would otherwise add.
    if (properties.IsBorderStyleSet()) NoBorder = true;
    altCodePage_ = properties.CodePage;
}

std::u16string TImageObj::WideAltText() const { return MultiByteToWide(altCodePage_, AltText); }

namespace {

// Placeholders: the not-loaded and the error picture are drawn inset by
// this, and only into a box larger than PlaceholderMinSide - 1 each way;
// the ALT text starts right of the picture.
constexpr int32_t PlaceholderInset = 4;
constexpr int32_t PlaceholderMinSide = 24;
constexpr int32_t AltTextLeft = 24;

void SetAltFont(TCanvas& canvas) {
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(8);
}

bool IsPlaceholderBitmap(const TBitmap* bitmap) {
    // Compares with the two shared pictures by pointer; a null bitmap is no placeholder.
    return bitmap && (bitmap == DefaultImageBitmap() || bitmap == ErrorImageBitmap());
}

// What painting reads of the font run at the image.
struct TRunLook {
    int32_t Descent = 0;
    int32_t Height = 0;
    TColor Color = clBlack;
    bool Focused = false;
};

TRunLook LookOfRun(const TFontObj* run) {
    TRunLook look;
    // Without a font run the defaults stand: no height or descent, black, not focused.
    if (!run) return look;
    look.Descent = run->Descent();
    look.Height = run->Height();
    if (run->Font) look.Color = run->Font->Color();
    look.Focused = run->IsFocused();
    return look;
}

bool IsLinkRun(const TFontObj* run) { return run && !run->GetLinkURL().empty(); }

} // namespace

// Ends in one of four states: a GIF, a bitmap, the not-loaded picture for a missing image, or the
// error picture. An image without a document or source normally ends with the error picture, since
// nothing is asked for.
void TImageObj::FetchPicture() {
    // Set before the attempt, so that ComputeSize does not fetch again at every layout, even after
    // a failure.
    fetched_ = true;
    TSectionList* document = Document;
    TCachedPicture got;
    bool fromCache = false;
    TBitmap* mask = nullptr;
    TOwnedPicture owned;
    if (document && !Source.empty()) {
        // The name is expanded only when the host answers neither request event. Source itself
        // changes, so the missing list and the cache key that ReleasePicture builds later use the
        // expanded name.
        if (!document->OnBitmapRequest && !document->OnImageRequest && document->Viewer)
            Source = document->Viewer->ExpandLinkFileName(Source);
        // Names are compared without regard to case.
        if (document->MissingImages.IndexOf(UpperCase(Source)) >= 0)
            Missing = true;
        else
            got = document->LoadImage(Source, Transparency, Missing, fromCache, mask, owned);
    }
    if (got.Gif) {
        // Remembers whether the cache counts this image as a user, which ReleasePicture must
        // balance.
        holdsCacheUser_ = !owned.Gif;
        TGIFImage* gif = got.Gif;
        // Each element animates on its own: a GIF that another element
        // already shows is copied (the copy shares the frame strip).
        if (fromCache) {
            ownGif_ = got.Gif->CloneFrom();
            gif = ownGif_.get();
        } else if (owned.Gif) {
            // Ownership moves here while gif keeps pointing at the same object, so the pointer
            // stored in Picture stays valid.
            ownGif_ = std::move(owned.Gif);
        }
        Picture = CachedPicture = TCachedPicture{nullptr, gif};
        Mask = nullptr;
        // An Active GIF stands still until SetHoverState starts it; the others join the document's
        // animated list at once, except in a print copy.
        if (Active)
            gif->SetAnimating(false);
        else if (!document->IsCopy)
            document->AnimatedImages.push_back(gif);
    } else if (got.Bitmap) {
        holdsCacheUser_ = !owned.Bitmap;
        Picture = CachedPicture = got;
        Mask = mask;
        // Keeps a bitmap that is not in the cache alive for as long as Picture points at it.
        owned_ = std::move(owned);
    } else if (Missing) {
        Picture = TCachedPicture{DefaultImageBitmap(), nullptr};
        // The entry holds a bare pointer to this image, which is why ReleasePicture must delete
        // it.
        document->MissingImages.AddObject(Source, this);
    } else {
        Picture = TCachedPicture{ErrorImageBitmap(), nullptr};
        Mask = ErrorImageMask();
        Transparency = tcLowerLeft;
    }
}

// Sets ImageWidth and ImageHeight, the picture's own box, and ObjWidth and ObjHeight, the room it
// takes with its link border. It may be called at every layout: pixel sizes are kept once settled,
// percentages are worked out anew because their basis can change.
void TImageObj::ComputeSize(TSectionList* document, TCanvas& canvas, TFontObj* fontRun, int32_t widthBasis,
                            int32_t heightBasis) {
    if (!Document) Document = document;
    const bool show = Document && Document->ShowImages;
    // Nothing is fetched while images are switched off; the first layout after they are switched
    // on does it.
    if (show && !fetched_) FetchPicture();
    TCachedPicture sized = show ? Picture : TCachedPicture{};
    // With images off or nothing to show, the not-loaded picture supplies the natural size.
    if (!sized) sized = TCachedPicture{DefaultImageBitmap(), nullptr};

    int32_t naturalWidth = 0, naturalHeight = 0;
    if (sized.Gif) {
        naturalWidth = ClampObjectExtent(sized.Gif->LogicalWidth);
        naturalHeight = ClampObjectExtent(sized.Gif->LogicalHeight);
    } else if (sized.Bitmap) {
        naturalWidth = ClampObjectExtent(sized.Bitmap->Width());
        naturalHeight = ClampObjectExtent(sized.Bitmap->Height());
    }

    const bool placeholder = IsErrorImage() || sized.Bitmap == DefaultImageBitmap();
    if (!SizeSettled || PercentWidth || PercentHeight) {
        if (placeholder) {
            // Given both sizes, the box is final even without the picture: WIDTH=100 HEIGHT=40
            // reserves 100 x 40.
            if (SpecWidth != 0 && SpecHeight != 0) {
                ImageWidth = ClampObjectExtent(SpecWidth);
                ImageHeight = ClampObjectExtent(SpecHeight);
                SizeSettled = true;
            } else {
                // Not settled: a later fetch can still size the image.
                ImageWidth = naturalWidth;
                ImageHeight = naturalHeight;
            }
        } else {
            SizeSettled =
                SizeFromSpec(naturalWidth, naturalHeight, widthBasis, heightBasis, ImageWidth, ImageHeight);
        }
    }

    // The placeholder box is wide enough for the ALT text.
    if (placeholder && !SizeSettled) {
        int32_t textWidth = 0, textHeight = 0;
        // Text can be measured only on a canvas with a device. Without one the text counts as 0
        // wide and the box still gets its minimum of 24 each way.
        if (!AltText.empty() && canvas.HandleAllocated()) {
            TFont saved;
            // The canvas is shared with the rest of the layout, so its font is put back after
            // measuring.
            saved.Assign(canvas.Font());
            SetAltFont(canvas);
            const TSize extent = canvas.TextExtent(WideAltText());
            canvas.Font().Assign(saved);
            textWidth = SafeAdd(extent.cx, 2);
            textHeight = extent.cy;
        }
        // A text 80 pixels wide counts as 82 and needs a box of 82 + 24 = 106. The sum is made in
        // 64 bits, so that a very long text cannot overflow before the clamp.
        ImageWidth = ClampObjectExtent(std::max<int64_t>(ImageWidth, int64_t{textWidth} + AltTextLeft));
        ImageHeight = ClampObjectExtent(std::max({ImageHeight, PlaceholderMinSide, textHeight}));
    }

    // Restarted from the picture's box on every call, so the border is never added twice.
    ObjWidth = ImageWidth;
    ObjHeight = ImageHeight;
    LinkBorder = !NoBorder && IsLinkRun(fontRun);
    // One pixel on each side: a 100 x 50 picture takes 102 x 52.
    if (LinkBorder) {
        ObjWidth += 2;
        ObjHeight += 2;
    }
}

// topY and baselineY are document positions; the scroll offset is taken off for drawing and added
// back for ObjTop. Descent and height of the font run place the image only for middle alignment;
// its colour and focus are used for the ALT text and frames.
void TImageObj::Paint(TCanvas& canvas, int32_t x, int32_t topY, int32_t baselineY, TFontObj* fontRun) {
    TSectionList* document = Document;
    const int32_t scrollTop = document ? document->ScrollTop : 0;
    const int32_t ty = SafeSub(topY, scrollTop);
    const int32_t by = SafeSub(baselineY, scrollTop);
    const bool show = document && document->ShowImages;
    TCachedPicture p = show ? Picture : TCachedPicture{};
    // The stored mask belongs to a bitmap; it must not be applied to the not-loaded picture shown
    // while images are off.
    TBitmap* m = show && Picture.Bitmap ? Mask : nullptr;
    if (!p) p = TCachedPicture{DefaultImageBitmap(), nullptr};
    const bool placeholder = !show || IsPlaceholderBitmap(p.Bitmap);
    const int32_t inset = placeholder ? PlaceholderInset : 0;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    SetAltFont(canvas);
    const TRunLook look = LookOfRun(fontRun);

    int64_t top = 0;
    switch (Align) {
    case acTop:
    case acLeft:
    case acRight: top = int64_t{ty} + VSpaceTop; break;
    // Centres the image on the middle of the text. With the baseline at 100, descent 4, text
    // height 16, an image 40 high and no spacing, the top is 100 + 4 - 8 - 20 = 76, so image and
    // text both have their middle at 96.
    case acMiddle:
        top = int64_t{by} + look.Descent - look.Height / 2 -
              (int64_t{ObjHeight} + VSpaceBottom - VSpaceTop) / 2;
        break;
    // With the baseline at 100, a height of 40 and 3 pixels of bottom spacing, the top is at 57.
    default:
        // Baseline and bottom; sub and super stand on the baseline too.
        top = int64_t{by} - ObjHeight - VSpaceBottom;
        break;
    }
    const int32_t boxTop = ClampToInt32(top);
    int32_t drawTop = boxTop;
    ObjLeft = x;
    // Moves the picture one pixel in from the corner, leaving the outer pixel to the link frame.
    if (LinkBorder) {
        ObjLeft = SafeAdd(ObjLeft, 1);
        drawTop = SafeAdd(drawTop, 1);
    }
    if (!placeholder || (ImageWidth >= PlaceholderMinSide && ImageHeight >= PlaceholderMinSide))
        PaintPicture(canvas, SafeAdd(ObjLeft, inset), SafeAdd(drawTop, inset), p, m);
    // Stored as a document position, so it stays right when the page scrolls.
    ObjTop = SafeAdd(drawTop, scrollTop);
    // The ALT text is placed by its top left corner, so an alignment left by earlier text output
    // must not remain.
    if (canvas.HandleAllocated()) canvas.Handle().SetTextAlign(TA_LEFT | TA_TOP);

    const int32_t right = SafeAdd(x, ImageWidth);
    const int32_t bottom = SafeAdd(boxTop, ImageHeight);
    auto drawAlt = [&] {
        DrawWrappedText(canvas, SafeAdd(x, AltTextLeft), SafeAdd(boxTop, inset), SafeSub(right, 2),
                        SafeSub(bottom, 1), WideAltText());
    };
    // A placeholder outside a link gets its ALT text and a raised or sunken frame; an image in a
    // link gets a frame in the link's colour, with the ALT text only if it is a placeholder. A
    // loaded picture without a link border gets neither.
    if (placeholder && !LinkBorder) {
        canvas.Font().SetColor(look.Color);
        drawAlt();
        if (document)
            DrawRaisedSunkenBorder(*document, canvas, x, boxTop, SafeSub(right, 1), SafeSub(bottom, 1), false,
                                   1);
    } else if (LinkBorder) {
        canvas.Pen().SetColor(look.Color);
        canvas.Font().SetColor(look.Color);
        if (placeholder && !AltText.empty()) drawAlt();
        // The brush must be clear again after the text, or the rectangle would fill over the
        // picture.
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.Rectangle(x, boxTop, SafeAdd(x, ObjWidth), SafeAdd(boxTop, ObjHeight));
    }

    // Focus can come from the form control tied to this image or from the link it stands in. Print
    // copies show none.
    const bool controlFocused = FormControl && FormControl->Control && FormControl->Control->Focused();
    if ((controlFocused || look.Focused) && !(document && document->IsCopy)) {
        const TColor oldColor = canvas.Font().Color();
        // Fixed colours keep the focus rectangle from depending on the text colour, which is put
        // back afterwards.
        canvas.Font().SetColor(clBlack);
        canvas.Brush().SetColor(clWhite);
        canvas.DrawFocusRect(TRect{x, boxTop, SafeAdd(x, ObjWidth), SafeAdd(boxTop, ObjHeight)});
        canvas.Font().SetColor(oldColor);
    }
}

// Draws the picture alone, without frame or text, at a position already inset. Screen GIFs draw
// themselves; bitmaps, and the first frame of a GIF on paper, go through the masked or the plain
// path below.
void TImageObj::PaintPicture(TCanvas& canvas, int32_t x, int32_t y, const TCachedPicture& picture,
                             TBitmap* mask) {
    try {
        const int32_t w = ImageWidth, h = ImageHeight;
        const bool printCopy = Document && Document->IsCopy;
        if (picture.Gif && !printCopy) {
            picture.Gif->Showing = true;
            picture.Gif->Painted = true;
            picture.Gif->Draw(canvas, x, y, w, h);
            return;
        }
        TBitmap* bitmap = picture.Bitmap;
        if (picture.Gif) {
            // Paper gets the first frame, device independent.
            bitmap = picture.Gif->FirstFrameBitmap();
            mask = picture.Gif->Mask();
            if (bitmap) {
                if (DisplayPalette()) bitmap->SetPalette(DuplicateDisplayPalette());
                bitmap->SetHandleType(bmDIB);
            }
            // The mask is used below only when Transparency is not tcNone, so a GIF's own mask has
            // to switch it on.
            if (mask) Transparency = tcMaskGiven;
        }
        if (!bitmap || bitmap->Empty()) return;
        const bool error = bitmap == ErrorImageBitmap();
        // Placeholders keep their own size inside the box; real pictures are stretched to
        // ImageWidth x ImageHeight.
        const bool ownSize = IsPlaceholderBitmap(bitmap);
        // A mask alone is not enough: the image must ask for transparency, except for the error
        // picture, which is masked regardless.
        const bool masked = mask && (Transparency != tcNone || error);
        if (printCopy) {
            const int32_t dw = ownSize ? bitmap->Width() : w;
            const int32_t dh = ownSize ? bitmap->Height() : h;
            if (masked)
                PrintMaskedBitmap(canvas, x, y, dw, dh, *bitmap, *mask, 0, bitmap->Height());
            else
                StretchDibWithPalette(canvas, x, y, dw, dh, bitmap->Handle());
            return;
        }
        TDeviceContext& dc = canvas.Handle();
        if (masked) {
            StretchDrawMasked(dc, *bitmap, *mask, x, y, error ? bitmap->Width() : w,
                              error ? bitmap->Height() : h);
        } else if (ownSize) {
            dc.StretchBltFrom(x, y, bitmap->Width(), bitmap->Height(), *bitmap, 0, 0, bitmap->Width(),
                              bitmap->Height(), SRCCOPY);
        } else {
            // This mode drops surplus pixels instead of combining them, which would distort
            // colours. The previous mode is restored because the device context is shared with
            // other drawing.
            const int oldMode = dc.SetStretchBltMode(COLORONCOLOR);
            dc.StretchBltFrom(x, y, w, h, *bitmap, 0, 0, bitmap->Width(), bitmap->Height(), SRCCOPY);
            dc.SetStretchBltMode(oldMode);
        }
    } catch (...) {
        // A picture that cannot be drawn leaves its box empty; the page goes on.
    }
}

// The picture as a bitmap without its mask. Null means there is none, either because loading
// failed or because nothing was fetched yet. The result stays owned by the image, its GIF or the
// shared placeholder, so callers must not free it.
TBitmap* TImageObj::PlainBitmap() {
    if (IsErrorImage()) return nullptr;
    if (Picture.Gif) return Picture.Gif->Bitmap();
    if (!Picture.Bitmap) return nullptr;
    // The shared not-loaded picture is its own plain bitmap, so that callers
    // can tell it apart.
    if (Picture.Bitmap == DefaultImageBitmap()) return Picture.Bitmap;
    // Made at the first request and kept. It is a separate bitmap, so the palette set on it leaves
    // the cached picture alone.
    if (!PlainCopy) {
        PlainCopy = std::make_unique<TBitmap>();
        PlainCopy->Assign(*Picture.Bitmap);
        if (ColorDepthBits() == 8 && DisplayPalette()) PlainCopy->SetPalette(DuplicateDisplayPalette());
    }
    return PlainCopy.get();
}

// Switches an Active GIF between its resting and hover looks; other images ignore it, and so does
// a repeated state. Frames count from 1, and state 1 or 2 is a hover state while any other means
// rest.
void TImageObj::SetHoverState(uint8_t state) {
    if (state == HoverState || !Active || !Picture.Gif) return;
    TGIFImage* gif = Picture.Gif;
    auto* animated = Document && !Document->IsCopy ? &Document->AnimatedImages : nullptr;
    if (state == 1 || state == 2) {
        // With two frames, both hover states show frame 2. With three, state 1 shows frame 2 and
        // state 2 shows frame 3. Any other count runs as an animation.
        if (gif->FrameTotal == 2) {
            gif->SetCurrentFrame(2);
        } else if (gif->FrameTotal == 3) {
            gif->SetCurrentFrame(state == 2 ? 3 : 2);
        } else {
            gif->SetAnimating(true);
            // Going from state 1 to 2 comes through here again; the search keeps the GIF from
            // being listed twice.
            if (animated && std::find(animated->begin(), animated->end(), gif) == animated->end())
                animated->push_back(gif);
        }
    } else {
        gif->SetAnimating(false);
        // Short GIFs go back to their resting frame; longer ones stop without being rewound here.
        if (gif->FrameTotal <= 3) gif->SetCurrentFrame(1);
        if (animated) animated->erase(std::remove(animated->begin(), animated->end(), gif), animated->end());
    }
    HoverState = state;
    // Setting a frame does not draw it, so the panel is told to repaint.
    if (Document && Document->PaintPanel) Document->PaintPanel->Invalidate();
}

} // namespace orvane
