#include "platform/data/Template.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Builder.h"
#include "platform/data/DataDir.h"
#include "platform/data/Registry.h"
#include "platform/data/TemplateChain.h"
#include "platform/data/TemplateData.h"

#include <map>

namespace platform::data {

namespace {
std::map<std::string, std::shared_ptr<Template::Data>>& Cache() {
    static std::map<std::string, std::shared_ptr<Template::Data>> cache;
    return cache;
}

std::string FileOf(const std::string& ref) {
    std::string rel = ref.substr(1);
    if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
    return rel;
}
}  // namespace

const std::string& Template::ref() const { return data_->ref; }
const std::string& Template::name() const { return data_->name; }

Quaternion Template::rotation() const {
    if (!data_) return Quaternion(1, 0, 0, 0);
    const Node r = data_->document.Root().Get("rotation");
    if (!r.IsArray() || r.Size() != 3) return Quaternion(1, 0, 0, 0);
    // The file was checked when the template loaded, so these are numbers.
    auto f = [&](size_t i) { return static_cast<float>(r.At(i).AsNumber()); };
    return math::FromEuler({f(0), f(1), f(2)});
}

bool Template::HasTopComponent(std::type_index kind) const {
    if (!data_) return false;
    const Registry& reg = Registry::Get();
    const Node root = data_->document.Root();
    const Node comps = root.Get("components");
    for (size_t i = 0; i < comps.Size(); ++i) {
        // The file was checked when the template loaded: every type names a registered kind.
        for (const KindInfo* k = reg.FindKind(comps.At(i).Get("type").AsString()); k; k = reg.BaseOf(*k))
            if (k->type == kind) return true;
    }
    if (const Node inner = root.Get("template"); inner.IsString()) {
        Template base;
        std::string error;
        if (LoadTemplate(inner.AsString(), base, error)) return base.HasTopComponent(kind);
    }
    return false;
}

bool LoadTemplateDetailed(const std::string& ref, Template& out, std::string& error, bool& insideTemplate) {
    insideTemplate = false;
    if (auto it = Cache().find(ref); it != Cache().end()) {
        // Also the answer while `ref` is still being checked: a template may refer to itself.
        out = Template(it->second);
        return true;
    }
    if (ref.size() < 2 || ref[0] != '@') {
        error = "expected a template reference like \"@templates/arrow\", found \"" + ref + "\"";
        return false;
    }
    const std::string file = FileOf(ref);
    std::string path;
    if (!DataDir::Resolve(DataDir::Path(), file, path, error)) return false;
    std::string text;
    bool missing = false;
    if (!DataDir::ReadFile(path, text, error, &missing)) {
        if (missing) error = "no template file " + file;
        return false;
    }
    auto data = std::make_shared<Template::Data>();
    data->ref = ref;
    data->file = file;
    std::string parseError;
    if (!data->document.Parse(text, parseError)) {
        insideTemplate = true;
        error = file + ": not valid JSON: " + parseError;
        return false;
    }
    const Node root = data->document.Root();
    data->name = root.Get("name").IsString() ? root.Get("name").AsString() : "GameObject";
    Cache()[ref] = data;

    // Check the whole template once by building it off-world. It is on the
    // chain meanwhile, so a child that is this template again is caught.
    const TemplateChain::Guard guard(ref);
    Builder trial(file);
    Builder::Staging staging;
    if (guard.ok()) trial.BuildOne(root, nullptr, staging);
    else {
        trial.context().objectPath = data->name;
        trial.context().Error(guard.error());
    }
    if (!trial.Finish()) {
        Cache().erase(ref);
        insideTemplate = true;
        error = trial.Message();
        return false;
    }
    out = Template(data);
    return true;
}

bool LoadTemplate(const std::string& ref, Template& out, std::string& error) {
    bool inside = false;
    return LoadTemplateDetailed(ref, out, error, inside);
}

void ClearTemplateCache() { Cache().clear(); }

namespace {
// Builds off-world, places, then adopts, so OnCreate sees the final placement.
GameObject* BuildPlaced(const Template& prefab, const std::function<void(GameObject&)>& place) {
    if (!prefab) {
        Debug::LogError("Instantiate: the template is missing");
        return nullptr;
    }
    // Held through the creation too: a component whose OnCreate instantiates
    // its own template again would otherwise never return.
    const TemplateChain::Guard guard(prefab.ref());
    if (!guard.ok()) {
        const std::string message = prefab.data()->file + ": " + guard.error() + " (instantiated again while it is being created)";
        // Bad data, like a scene that fails its check: the run stops with code 2
        // and the message (the first such failure only).
        World::Current().Fail(2, message);
        return nullptr;
    }
    Builder b(prefab.data()->file);
    Builder::Staging staging;
    GameObject* root = b.BuildOne(prefab.data()->document.Root(), nullptr, staging);
    if (!root || !b.Finish()) {
        Debug::LogError("Instantiate: " + b.Message());
        return nullptr;
    }
    place(*root);
    World::Current().Adopt(std::move(staging));
    return root;
}
}  // namespace

}  // namespace platform::data

namespace platform {

GameObject* Instantiate(const Template& prefab, const Vector3& position, const Quaternion& rotation) {
    return data::BuildPlaced(prefab, [&](GameObject& root) {
        root.transform.SetLocalPosition(position);
        root.transform.SetLocalRotation(rotation);
    });
}

GameObject* Instantiate(const Template& prefab, Transform* parent) {
    return data::BuildPlaced(prefab, [&](GameObject& root) {
        if (parent) root.transform.SetParent(parent, false);
    });
}

GameObject* Instantiate(const Template& prefab) {
    return data::BuildPlaced(prefab, [](GameObject&) {});
}

}  // namespace platform
