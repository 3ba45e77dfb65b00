#include "core/url_target.h"

namespace orvane {

namespace {
// One counter for the whole library; single thread, no lock.
int64_t linkSerialCounter = 10;
} // namespace

int64_t NextLinkSerialNumber() { return linkSerialCounter; }

void TUrlTarget::SetLink(const std::string& url, const std::string& target) {
    Url = url;
    Target = target;
    SerialNumber = linkSerialCounter++;
}

void TUrlTarget::CopyFrom(const TUrlTarget& source) {
    Url = source.Url;
    Target = source.Target;
    SerialNumber = source.SerialNumber;
    TabIndex = source.TabIndex;
}

void TUrlTarget::Reset() {
    Url.clear();
    Target.clear();
    SerialNumber = 0;
    TabIndex = 0;
}

} // namespace orvane
