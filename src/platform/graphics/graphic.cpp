// TGraphic: what every picture class shares.
#include "platform/graphics/graphic.h"

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"

namespace orvane {

TGraphic::~TGraphic() = default;

void TGraphic::SetTransparent(bool value) { transparent_ = value; }

void TGraphic::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    // Dispatches to the picture class, so each format writes only the stream version; the local
    // stream is destroyed even if reading throws.
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

// Refuses every source, so a class overrides this for the kinds it can copy.
void TGraphic::Assign(const TGraphic& source) {
    (void)source;
    throw EConvertError("Cannot assign a picture of another kind to this graphic");
}

} // namespace orvane
