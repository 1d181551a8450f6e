/*
 * Renders a world as JSON text by walking its objects and, inside each, its components, feeding
 * one Writer from top to bottom. The Registry supplies the fields of a component's kind, and each
 * field writes its own value. Every Key is followed by one value and every Begin is closed by its
 * End, so a new entry has to keep that pairing.
 */
#include "platform/data/StateDump.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/SceneManager.h"

namespace platform::data {

std::string DumpState(const World& world) {
    Registry& reg = Registry::Get();
    Writer w;
    w.BeginObject();
    w.Key("scene");
    w.String(SceneManager::GetActiveSceneName());
    w.Key("frame");
    w.Integer(world.clock().frameCount);
    w.Key("time");
    w.Number(world.clock().time);
    w.Key("timeScale");
    w.Number(world.clock().timeScale);
    w.Key("objects");
    w.BeginArray();
    for (const auto& o : world.objects()) {
        if (!o->Alive()) continue;
        w.BeginObject();
        w.Key("path");
        w.String(o->Path());
        w.Key("tag");
        w.String(o->tag);
        w.Key("layer");
        w.Integer(o->layer);
        w.Key("active");
        w.Bool(o->activeSelf());
        w.Key("shown");
        w.Bool(o->activeInHierarchy());
        w.Key("position");
        Codec<Vector3>::Write(o->transform.position(), w);
        w.Key("rotation");
        Codec<Vector3>::Write(o->transform.eulerAngles(), w);
        w.Key("components");
        w.BeginArray();
        for (const auto& c : o->components()) {
            if (!c->Alive()) continue;
            w.BeginObject();
            w.Key("type");
            // Going through a reference lets typeid pick up the component's run-time class, which
            // the registry lookup needs.
            const Component& held = *c;
            const KindInfo* kind = reg.FindKind(typeid(held));
            // An unregistered component is still listed, with its KindName and enabled state but
            // no fields.
            w.String(kind ? kind->name : c->KindName());
            w.Key("enabled");
            w.Bool(c->enabled);
            if (kind) {
                for (const FieldInfo* f : reg.AllFields(*kind)) {
                    w.Key(f->name);
                    f->write(static_cast<const void*>(c.get()), w);
                }
            }
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.Text(2);
}

}  // namespace platform::data
