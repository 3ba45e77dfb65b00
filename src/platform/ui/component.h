// Component ownership and names.
//
// An owner frees the components it owns when it is destroyed (last added
// first); a component freed earlier leaves its owner's list on its own, so
// nothing is freed twice. Names are identifiers, unique among the components
// of one owner (compared ignoring case); the empty name is always allowed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/object.h"

namespace orvane {

class EComponentError : public Exception {
public:
    using Exception::Exception;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    // The owned component of that name (ignoring case), or nullptr.
    TComponent* FindComponent(const std::string& name) const;

    const std::string& Name() const { return name_; }
    // Throws EComponentError for a name that is not an identifier or that
    // another component of the same owner already has.
    void SetName(const std::string& name);

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // Set while the destructor runs, so that parts of the component tree that
    // are being torn down stop reacting (no focus moves, no repaints).
    bool Destroying() const { return destroying_; }

    virtual const char* ClassName() const { return "TComponent"; }

    intptr_t Tag = 0;

protected:
    // Frees the owned components now; derived destructors call it while
    // their own members are still alive.
    void DestroyComponents();
    void BeginDestroy() { destroying_ = true; }

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::string name_;
    bool destroying_ = false;
};

bool IsValidIdent(const std::string& name);

} // namespace orvane
