#include "document/image_obj.h"

#include <algorithm>

#include "core/attributes.h"
#include "core/css_values.h"
#include "core/engine_basics.h"
#include "core/id_name_list.h"
#include "core/property_set.h"
#include "document/section_list.h"
#include "images/gif_image.h"
#include "platform/base/code_page.h"
#include "platform/base/numeric.h"
#include "platform/base/strings.h"
#include "platform/graphics/bitmap.h"

namespace orvane {

TOwnedPicture::TOwnedPicture() = default;
TOwnedPicture::~TOwnedPicture() = default;
TOwnedPicture::TOwnedPicture(TOwnedPicture&&) noexcept = default;
TOwnedPicture& TOwnedPicture::operator=(TOwnedPicture&&) noexcept = default;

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
            if (MapName.size() > 1 && MapName[0] == '#') MapName.erase(0, 1);
            break;
        }
        case symHspace: ApplyHSpaceAttribute(a.Number, hSpace, hSpaceGiven); break;
        case symVspace: ApplyVSpaceAttribute(a.Number); break;
        case symActive: Active = true; break;
        default: break;
        }
    }
    if (attributes.FindSymbol(symTitle)) Title = attributes.TitleValue();
    const std::string id = attributes.IdValue();
    if (ids && !id.empty()) {
        ids->AddEntry(id, this);
        idNames_.push_back(id);
    }
    FinishSpacings(hSpace, hSpaceGiven);
}

std::unique_ptr<TImageObj> TImageObj::CreateSimple(TSectionList* document, const std::string& source) {
    auto image = std::unique_ptr<TImageObj>(new TImageObj());
    image->Document = document;
    image->Source = source;
    image->Align = acBottom;
    image->NoBorder = true;
    return image;
}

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

void TImageObj::ReleasePicture() {
    TSectionList* document = Document;
    if (document && !document->IsCopy) {
        if (holdsCacheUser_ && !Source.empty() && document->ImageCache)
            document->ImageCache->ReleaseImage(CacheKey());
        // Nothing the document keeps may point at a freed image.
        StopAnimating();
        for (int i = document->MissingImages.Count() - 1; i >= 0; --i)
            if (document->MissingImages.Objects(i) == this) document->MissingImages.Delete(i);
        if (document->ActiveImage == this) document->ActiveImage = nullptr;
        if (document->IDMap)
            for (const std::string& name : idNames_)
                if (document->IDMap->Lookup(name) == this) document->IDMap->Remove(name);
    }
    holdsCacheUser_ = false;
    idNames_.clear();
}

void TImageObj::StopAnimating() {
    if (!Document || !Picture.Gif) return;
    auto& animated = Document->AnimatedImages;
    animated.erase(std::remove(animated.begin(), animated.end(), Picture.Gif), animated.end());
}

std::string TImageObj::CacheKey() const { return ImageCacheKey(Source); }

bool TImageObj::IsErrorImage() const { return Picture.Bitmap && Picture.Bitmap == ErrorImageBitmap(); }

void TImageObj::ApplyStyle(TProperties& properties) {
    AlignCode code = acNone;
    AlignCode side = acNone;
    const bool hasVerticalAlign = properties.VerticalAlign(code);
    const bool floats = properties.FloatSide(side) && (side == acLeft || side == acRight);
    if (hasVerticalAlign) Align = code;
    if (floats) {
        Align = side;
        if (HSpaceRight == 0) HSpaceLeft = HSpaceRight = DefaultFloatSpacing;
    }
    if (Title.empty()) Title = properties.ElemTitle;

    TVMarginArray variants;
    properties.GetBoxVariants(variants);
    TBoxValues box;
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
        percent = false;
        if (v == AutoValue) {
            spec = 0;
            return;
        }
        const Variant& text = variants[entry];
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
    if (properties.IsBorderStyleSet()) NoBorder = true;
    altCodePage_ = properties.CodePage;
}

std::u16string TImageObj::WideAltText() const { return MultiByteToWide(altCodePage_, AltText); }

// Fetching, sizing, painting and the hover frames come next; until then
// these refuse to run rather than pretend.
void TImageObj::FetchPicture() { throw EInvalidOperation("Image fetching is not built yet"); }
void TImageObj::ComputeSize(TSectionList*, TCanvas&, TFontObj*, int32_t, int32_t) {
    throw EInvalidOperation("Image sizing is not built yet");
}
void TImageObj::Paint(TCanvas&, int32_t, int32_t, int32_t, TFontObj*) {
    throw EInvalidOperation("Image painting is not built yet");
}
void TImageObj::PaintPicture(TCanvas&, int32_t, int32_t, const TCachedPicture&, TBitmap*) {
    throw EInvalidOperation("Image painting is not built yet");
}
TBitmap* TImageObj::PlainBitmap() { throw EInvalidOperation("Image painting is not built yet"); }
void TImageObj::SetHoverState(uint8_t) { throw EInvalidOperation("Image hover is not built yet"); }

} // namespace orvane
