/*
 * Turns parsed JSON entries into GameObjects with components, appended to a staging list that the
 * caller owns. Each entry is checked, then created directly or through a nested Builder for its
 * template, then given its placement, components and children, depth first. The first fault is
 * kept in the ReadContext and unwinds the recursion through null returns. Component checks are
 * only queued while building, so Finish must run once the building is done and while the staged
 * objects are still alive.
 */
#include "platform/data/Builder.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/data/DataDir.h"
#include "platform/data/Registry.h"
#include "platform/data/Template.h"
#include "platform/data/TemplateChain.h"
#include "platform/data/TemplateData.h"

#include <set>

namespace platform::data {

namespace {
// Objects below objects (templates included) no deeper than this: building is
// recursive, and the game's deepest hierarchy is a handful of levels.
constexpr int kMaxObjectDepth = 64;
// Shared by every Builder, because a template is built by a nested one and its levels must count
// too. A template instance uses two levels: one for its entry and one for the template's root.
int depth = 0;
struct Deeper {
    Deeper() { ++depth; }
    ~Deeper() { --depth; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
};

// A key missing from this set is refused by BuildEntry before anything reads it, so a new key has
// to be added here as well as where it is applied.
const std::set<std::string> kObjectKeys = {"name", "tag",   "layer",      "active",   "position",
                                           "rotation", "scale", "components", "children", "template"};
}  // namespace

Builder::Builder(std::string file) {
    ctx_.file = std::move(file);
    ctx_.dataDir = DataDir::Path();
    // The lambda holds `this`, so the Builder must stay in place while its context is in use. For
    // "Goblin/Arm/Hand" it looks for a top object named "Goblin" and asks its transform for
    // "Arm/Hand"; if that fails, later tops of the same name are tried.
    ctx_.findObject = [this](const std::string& path) -> GameObject* {
        const size_t slash = path.find('/');
        const std::string top = path.substr(0, slash);
        for (GameObject* go : tops_) {
            if (go->name != top) continue;
            if (slash == std::string::npos) return go;
            if (Transform* t = go->transform.Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    };
    ctx_.loadTemplate = [](const std::string& ref, Template& out, std::string& error, bool& inside) {
        return LoadTemplateDetailed(ref, out, error, inside);
    };
}

bool Builder::BuildList(const Node& list, Staging& out) {
    if (!list.IsArray()) {
        ctx_.objectPath = "";
        ReadContext::Scope s(ctx_, "objects");
        ctx_.Error("expected a list of objects, found " + list.TypeName());
        return false;
    }
    for (size_t i = 0; i < list.Size() && !ctx_.Failed(); ++i) BuildOne(list.At(i), nullptr, out);
    return !ctx_.Failed();
}

GameObject* Builder::BuildOne(const Node& entry, Transform* parent, Staging& out) {
    GameObject* go = BuildEntry(entry, parent, out, "");
    // Paths in this file start at its own top objects, wherever they end up attached.
    if (go) tops_.push_back(go);
    return go;
}

// Steps run in table order, whatever the order of keys in the file. An absent key is skipped
// rather than reset, so a template instance keeps the template's value for it.
void Builder::ApplyPlacement(GameObject& go, const Node& entry) {
    struct {
        const char* key;
        void (*apply)(GameObject&, const Node&, ReadContext&);
    } const steps[] = {
        {"tag", [](GameObject& g, const Node& n, ReadContext& c) { Codec<std::string>::Read(n, g.tag, c); }},
        {"layer",
         [](GameObject& g, const Node& n, ReadContext& c) {
             if (!n.IsInteger()) return c.Error("expected a whole number, found " + n.TypeName());
             long long layer = -1;
             // The range is checked on the wide integer, before the cast to int could change the
             // value.
             if (!n.ToInteger(layer) || layer < 0 || layer > 31) return c.Error("a layer is 0..31, found " + n.NumberText());
             g.layer = static_cast<int>(layer);
         }},
        {"position",
         [](GameObject& g, const Node& n, ReadContext& c) {
             Vector3 p{};
             Codec<Vector3>::Read(n, p, c);
             g.transform.SetLocalPosition(p);
         }},
        {"rotation",
         [](GameObject& g, const Node& n, ReadContext& c) {
             Vector3 e{};
             // Writes three floats starting at x, which relies on x, y and z lying next to each
             // other in Vector3.
             ReadFloats(n, &e.x, 3, c, "Euler angles [x, y, z]");
             g.transform.SetLocalEulerAngles(e);
         }},
        {"scale",
         [](GameObject& g, const Node& n, ReadContext& c) {
             Vector3 s{1, 1, 1};
             Codec<Vector3>::Read(n, s, c);
             g.transform.SetLocalScale(s);
         }},
        {"active",
         [](GameObject& g, const Node& n, ReadContext& c) {
             bool shown = true;
             Codec<bool>::Read(n, shown, c);
             g.SetActive(shown);
         }},
    };
    for (auto& step : steps) {
        Node n = entry.Get(step.key);
        if (!n.Valid()) continue;
        ReadContext::Scope s(ctx_, step.key);
        step.apply(go, n, ctx_);
        if (ctx_.Failed()) return;
    }
}

GameObject* Builder::BuildEntry(const Node& entry, Transform* parent, Staging& out, const std::string& parentPath) {
    const Deeper deeper;
    // The counter already includes this entry, so the 64th level is built and the 65th is refused.
    if (depth > kMaxObjectDepth) {
        ctx_.objectPath = parentPath;
        ReadContext::Scope s(ctx_, "children");
        ctx_.Error("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    if (!entry.IsObject()) {
        ctx_.objectPath = parentPath;
        ctx_.Error("expected an object entry, found " + entry.TypeName());
        return nullptr;
    }
    std::string name = "GameObject";
    if (Node n = entry.Get("name"); n.Valid()) {
        // The name is not known yet, so a fault in it is reported at a path such as "Goblin/?".
        ctx_.objectPath = parentPath.empty() ? "?" : parentPath + "/?";
        ReadContext::Scope s(ctx_, "name");
        Codec<std::string>::Read(n, name, ctx_);
        if (ctx_.Failed()) return nullptr;
        // findObject splits paths at "/", so an object with one in its name could never be
        // reached.
        if (name.empty() || name.find('/') != std::string::npos) {
            ctx_.Error("an object name is not empty and has no \"/\"");
            return nullptr;
        }
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx_.objectPath = path;
    for (const NodeMember& m : entry.Members()) {
        if (!kObjectKeys.count(*m.key)) {
            ReadContext::Scope s(ctx_, *m.key);
            ctx_.Error("unknown object field (expected one of name, tag, layer, active, position, rotation, scale, "
                       "components, children, template)");
            return nullptr;
        }
    }

    GameObject* go = nullptr;
    const bool fromTemplate = entry.Has("template");
    if (fromTemplate) {
        // An instance of a template: built in the template's own file context,
        // then this entry's name, placement and components apply on top.
        ReadContext::Scope s(ctx_, "template");
        Template t;
        ReadTemplate(entry.Get("template"), t, ctx_);
        if (ctx_.Failed()) return nullptr;
        if (!t) {
            ctx_.Error("a template instance needs a template");
            return nullptr;
        }
        // Stays in force while the inner Builder runs, so a template that reaches itself through
        // another one (A holds B, B holds A) is stopped here instead of recursing.
        const TemplateChain::Guard guard(t.ref());
        if (!guard.ok()) {
            ctx_.Error(guard.error() + " (a template cannot contain itself)");
            return nullptr;
        }
        // The inner Builder has its own context and top objects, so paths in the template are
        // looked up among the template's objects. What it builds still goes into the same staging
        // list, under the same parent.
        Builder inner(t.data()->file);
        go = inner.BuildOne(t.data()->document.Root(), parent, out);
        // Runs before this entry's name and components are applied, so the template's own lookups
        // still see the names written in its file.
        if (go) inner.Finish();
        if (!go || inner.Failed()) {
            ctx_.FailWith(inner.Message());
            return nullptr;
        }
        if (entry.Has("name")) go->name = name;
    } else {
        auto owned = std::make_unique<GameObject>(name);
        go = owned.get();
        // The list owns the object through a pointer, so `go` stays valid when the vector grows.
        // Adding it before its children gives the build order, parents first.
        out.push_back(std::move(owned));
        if (parent) go->transform.SetParent(parent, false);
    }
    ctx_.objectPath = path;

    ApplyPlacement(*go, entry);
    if (ctx_.Failed()) return nullptr;

    if (Node comps = entry.Get("components"); comps.Valid()) {
        ReadContext::Scope s(ctx_, "components");
        ReadComponents(*go, comps, fromTemplate);
        if (ctx_.Failed()) return nullptr;
    }
    if (Node kids = entry.Get("children"); kids.Valid()) {
        if (!kids.IsArray()) {
            ReadContext::Scope s(ctx_, "children");
            ctx_.Error("expected a list of objects, found " + kids.TypeName());
            return nullptr;
        }
        for (size_t i = 0; i < kids.Size(); ++i) {
            // On a template instance these are added to the children the template already made;
            // none are replaced.
            if (!BuildEntry(kids.At(i), &go->transform, out, path)) return nullptr;
        }
    }
    // Building the children left objectPath at the last one visited.
    ctx_.objectPath = path;
    return go;
}

// With overrideExisting, an entry changes the component of its kind that the object already has;
// otherwise each entry makes a new one, so two entries of one kind give two components.
void Builder::ReadComponents(GameObject& go, const Node& list, bool overrideExisting) {
    if (!list.IsArray()) return ctx_.Error("expected a list of components, found " + list.TypeName());
    Registry& reg = Registry::Get();
    for (size_t i = 0; i < list.Size(); ++i) {
        ReadContext::Scope idx(ctx_, "[" + std::to_string(i) + "]");
        const Node c = list.At(i);
        if (!c.IsObject() || !c.Get("type").IsString())
            return ctx_.Error("expected a component entry {\"type\": \"Kind\", ...}");
        const std::string type = c.Get("type").AsString();
        const KindInfo* kind = reg.FindKind(type);
        if (!kind) return ctx_.Error("unknown component kind \"" + type + "\"");
        Component* target = nullptr;
        if (overrideExisting) {
            for (auto& existing : go.components()) {
                const Component& held = *existing;
                // Compares the exact dynamic type, so a component of a derived kind does not
                // match. The loop runs on after a match, so the last of several components of the
                // kind is the one changed.
                if (reg.FindKind(typeid(held)) == kind) target = existing.get();
            }
        }
        if (!target) {
            if (!kind->make) return ctx_.Error("component kind \"" + type + "\" cannot be created on its own");
            auto made = kind->make();
            // Taken before the move, which gives the component to the object.
            target = made.get();
            go.Attach(std::move(made));
        }
        for (const NodeMember& m : c.Members()) {
            if (*m.key == "type") continue;
            ReadContext::Scope f(ctx_, *m.key);
            const FieldInfo* field = reg.FindField(*kind, *m.key);
            if (!field) return ctx_.Error("unknown field of " + type);
            field->read(static_cast<void*>(target), m.value, ctx_);
            if (ctx_.Failed()) return;
        }
        // Queues the checks of the kind itself, then those of its bases. They wait for Finish so
        // that they see the object with all its fields read. `check` is held by reference, so the
        // registry's entries must not move before then.
        for (const KindInfo* k = kind; k; k = reg.BaseOf(*k))
            for (const auto& check : k->checks)
                ctx_.Defer([target, &check](ReadContext& c) { check(*target, c); });
    }
}

bool Builder::Finish() {
    // After a fault the hierarchy may be half-built, so the queued work is skipped. That work can
    // itself report a fault, hence the second look at Failed.
    if (!ctx_.Failed()) ctx_.RunDeferred();
    return !ctx_.Failed();
}

bool BuildSceneFile(const std::string& relativePath, Builder::Staging& out, std::string& error) {
    std::string text;
    if (!DataDir::Read(relativePath, text, error)) return false;
    Document doc;
    std::string parseError;
    if (!doc.Parse(text, parseError)) {
        error = relativePath + ": not valid JSON: " + parseError;
        return false;
    }
    const Node root = doc.Root();
    Builder b(relativePath);
    if (!root.IsObject()) {
        error = relativePath + ": expected a record {\"objects\": [...]}";
        return false;
    }
    for (const std::string& key : root.Keys()) {
        if (key != "objects") {
            error = relativePath + ": unknown scene field '" + key + "' (expected \"objects\")";
            return false;
        }
    }
    // The result can be ignored: a fault stays in the context, and Finish returns false for it.
    b.BuildList(root.Get("objects"), out);
    if (b.Finish()) return true;
    error = b.Message();
    // Empties the whole list, including objects that were in it before the call. The earlier
    // returns leave it untouched, as nothing has been built by then.
    out.clear();
    return false;
}

}  // namespace platform::data
