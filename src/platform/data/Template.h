#pragma once
// An object template ("prefab"): a data file describing one object hierarchy,
// referenced from data as "@templates/name". Instantiating builds a fresh copy.
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <typeindex>

namespace platform {
class GameObject;
class Transform;
}

namespace platform::data {

class Template {
public:
    Template() = default;
    explicit operator bool() const { return data_ != nullptr; }
    // "@templates/arrow"
    const std::string& ref() const;
    // Name of the template's top object.
    const std::string& name() const;
    // The top object's own rotation (its "rotation" in the file; none, or no template: identity),
    // for instances placed "at a point with the template's own rotation".
    Quaternion rotation() const;
    // Whether the top object carries a component of `kind` or of a kind built on it
    // (also through a template the top object is itself a copy of).
    bool HasTopComponent(std::type_index kind) const;

    struct Data;
    explicit Template(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
    const Data* data() const { return data_.get(); }

private:
    std::shared_ptr<const Data> data_;
};

// Loads a template by reference ("@templates/arrow"), checking all of it once;
// false and a message naming file, object and field when the data is bad.
bool LoadTemplate(const std::string& ref, Template& out, std::string& error);
// Forgets loaded templates (tests that change the data folder).
void ClearTemplateCache();

}  // namespace platform::data

namespace platform {
using Template = data::Template;

// Builds the template's hierarchy at a world position and rotation. Every
// component of a shown object has had OnCreate when this returns.
GameObject* Instantiate(const Template& prefab, const Vector3& position, const Quaternion& rotation);
// Builds it under `parent`, keeping the template's own local placement.
GameObject* Instantiate(const Template& prefab, Transform* parent);
// Builds it at the template's own placement.
GameObject* Instantiate(const Template& prefab);
}  // namespace platform
