/*
 * Loads, checks and runs the calls bound to a button. The codec reads a target and an operation
 * name, then defers the check of that name until the target object is resolved. Click looks the
 * operation up again by name on the target's components, calls it wherever it is found, and runs
 * the listeners added in code afterwards.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/ui/CanvasGroup.h"

#include <set>

namespace platform::data {

// Kept in this file on purpose: the check of the operation needs the target
// resolved first, which a plain record cannot express.
template <>
struct Codec<ButtonBinding> {
    static void Read(const Node& n, ButtonBinding& v, ReadContext& ctx) {
        if (!n.IsObject())
            return ctx.Error("expected a binding {\"target\": \"Object/Path\", \"operation\": \"Name\"}, found " +
                             n.TypeName());
        // Rejects unknown keys first, so a misspelt field is reported under its own name and not
        // as a missing one.
        for (const std::string& key : n.Keys()) {
            if (key == "target" || key == "operation") continue;
            ReadContext::Scope s(ctx, key);
            return ctx.Error("unknown field of a button binding (expected target, operation)");
        }
        {
            ReadContext::Scope s(ctx, "target");
            const Node t = n.Get("target");
            if (!t.Valid() || t.IsNull()) return ctx.Error("a button binding needs a target object");
            // The target may be filled in later through this callback, and the deferred check
            // below also holds a reference to v. The binding must therefore stay at the same
            // address until both have run.
            ReadObjectPath(t, ctx, [&v](GameObject* go) { v.target = go; });
        }
        ReadContext::Scope s(ctx, "operation");
        const Node op = n.Get("operation");
        if (!op.Valid()) return ctx.Error("a button binding needs an operation");
        Codec<std::string>::Read(op, v.operation, ctx);
        if (ctx.Failed()) return;
        if (v.operation.empty()) return ctx.Error("a button binding needs an operation");
        // Deferred after the target's own resolution, which runs first in the same pass.
        ctx.Defer([&v](ReadContext& c) {
            if (!v.target) return;
            const Registry& reg = Registry::Get();
            // A set, so the error message lists each name once and in sorted order.
            std::set<std::string> known;
            for (auto& comp : v.target->components()) {
                const Component& held = *comp;
                // Starts at the component's dynamic type and climbs through its base kinds, so an
                // inherited operation is accepted too.
                for (const KindInfo* k = reg.FindKind(typeid(held)); k; k = reg.BaseOf(*k))
                    for (auto& entry : k->ops) {
                        if (entry.first == v.operation) return;
                        known.insert(entry.first);
                    }
            }
            std::string list;
            for (const std::string& name : known) list += (list.empty() ? "" : ", ") + name;
            c.Error("no component of object '" + v.target->Path() + "' has an operation \"" + v.operation + "\"" +
                    (list.empty() ? " (it has no operations)" : " (it has: " + list + ")"));
        });
    }
    static void Write(const ButtonBinding& v, Writer& w) {
        w.BeginObject();
        w.Key("target");
        WriteObjectRef(v.target.Get(), w);
        w.Key("operation");
        w.String(v.operation);
        w.EndObject();
    }
};

}  // namespace platform::data

namespace platform {

ARCHERY_KIND(Button) {
    kind.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick).Op("Click", &Button::Click);
}

// Does not ask IsInteractable, so a direct call also fires a button that is switched off; a caller
// that cares must test first.
void Button::Click() {
    // Copies: a call may change the bindings, destroy this button or add components.
    const std::vector<ButtonBinding> bindings = onClick;
    const auto listeners = listeners_;
    const data::Registry& reg = data::Registry::Get();
    for (const ButtonBinding& b : bindings) {
        if (!b.target) continue;
        // Held as Refs because one operation may destroy a component later in the list; each is
        // tested again just before its call.
        std::vector<Ref<Component>> targets;
        for (Component* c : b.target->GetComponents<Component>()) targets.emplace_back(c);
        for (const Ref<Component>& c : targets)
            if (c) reg.Call(*c, b.operation);
    }
    // Uses only the local copy, so the listeners still run if a binding has destroyed this button.
    for (const auto& listener : listeners) listener();
}

void Button::AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

}  // namespace platform
