/*
 * Keeps the ownership tree: an owner's list and the back pointer of the component it owns change
 * together. Constructing a component with an owner enters it in that list; destroying it first
 * frees what it owns and then takes it out again. SetName and InsertComponent both ask
 * FindComponent for a clash before they store the name or the entry.
 */
#include "platform/ui/component.h"

#include <algorithm>
#include <cctype>

#include "platform/base/strings.h"

namespace orvane {

bool IsValidIdent(const std::string& name) {
    if (name.empty()) return false;
    auto alpha = [](unsigned char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // A digit may follow but not lead: A1 passes, 1A fails here.
    if (!alpha(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name) {
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    destroying_ = true;
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
    // Each destructor removes its component from the list, so take the last
    // one afresh every time (a destructor may free siblings as well).
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // With the owner cleared, the destructor does not search this list for an entry that is
        // already gone.
        last->owner_ = nullptr;
        delete last;
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return components_[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : components_) {
        if (SameText(c->name_, name)) return c;
    }
    return nullptr;
}

void TComponent::SetName(const std::string& name) {
    if (name == name_) return;
    if (!name.empty()) {
        if (!IsValidIdent(name)) throw EComponentError("'" + name + "' is not a valid component name");
        if (owner_) {
            TComponent* other = owner_->FindComponent(name);
            // The search ignores case and may find this component itself, so Edit1 can still
            // become EDIT1.
            if (other && other != this)
                throw EComponentError("A component named " + name + " already exists");
        }
    }
    name_ = name;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->owner_ == this) return;
    if (component->owner_) component->owner_->RemoveComponent(component);
    if (!component->name_.empty() && FindComponent(component->name_))
        throw EComponentError("A component named " + component->name_ + " already exists");
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    // Only an entry found here loses its owner; a component of another owner is left as it is.
    if (it == components_.end()) return;
    components_.erase(it);
    component->owner_ = nullptr;
}

} // namespace orvane
