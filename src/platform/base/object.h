// The root of objects that lists can hold and own. Only the virtual
// destructor matters: an owning list deletes what it holds through it.
#pragma once

namespace orvane {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject();
};

} // namespace orvane
