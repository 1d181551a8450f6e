#pragma once
// A small arena for the fighter tests: a camera, a screen canvas, the feedback
// services (blood for heads and bodies, texts, the dead-body list, statistics,
// sounds, target ring, boss bar) and one training dummy from its template.
#include "combat/Character.h"
#include "combat/DetectCollision.h"
#include "combat/Projectile.h"
#include "platform/core/World.h"
#include "platform/physics/Contact.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace combat_test {

// The services every damage rule reaches, without any fighter.
inline const char* kServices = R"(
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.5, -6], "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}]},
  {"name": "Services", "components": [
    {"type": "BloodController",
     "bloods": [{"partTypes": "Head", "prefabBloods": ["@templates/effects/blood_head"]},
                {"partTypes": "Body", "prefabBloods": ["@templates/effects/blood_body"]}],
     "FloatText": "@templates/ui/float_text", "CanvasForFloatText": "Canvas"},
    {"type": "HeadShoot", "prefabHeadshotText": "@templates/ui/headshot_text"},
    {"type": "DestroyerCharacter", "maxCount": 5},
    {"type": "StatisticController"},
    {"type": "SoundController", "Pains": ["@sounds/pain1.wav", "@sounds/pain2.wav"],
     "Deads": ["@sounds/death1.wav", "@sounds/death2.wav"]}
  ]}
)";

// Services plus `extra` object entries (comma-separated JSON objects).
inline std::string Scene(const std::string& extra) {
    return std::string("{\"objects\": [") + kServices + (extra.empty() ? "" : ",") + extra + "]}";
}

// The dummy with its Character fields overridden by `characterFields` (JSON members, may be empty).
inline std::string Dummy(const std::string& characterFields, const std::string& name = "Dummy",
                         const std::string& position = "[0, 0, 0]") {
    return R"({"name": ")" + name + R"(", "template": "@templates/dummy", "position": )" + position +
           R"(, "rotation": [0, 180, 0], "components": [{"type": "Character")" +
           (characterFields.empty() ? "" : ", " + characterFields) + "}]}";
}

// A still projectile in front of the dummy, pointing at it (+z), with a body for its velocity.
inline const char* kArrow = R"(
  {"name": "Arrow", "position": [0, 1.5, -1],
   "components": [{"type": "Projectile", "damage": 10}, {"type": "Rigidbody", "useGravity": false}]}
)";

inline int CountAlive(platform::World& world, const std::string& name) {
    int n = 0;
    for (auto& o : world.objects())
        if (o->Alive() && o->name == name) ++n;
    return n;
}

// Strikes `partPath` through its DetectCollision, as an arrow does.
inline void Strike(testing_support::TestWorld& w, const std::string& partPath, float dmg, game::Projectile* pr) {
    platform::GameObject* part = w.Find(partPath);
    ASSERT_NE(part, nullptr) << partPath;
    auto* detect = part->GetComponent<game::DetectCollision>();
    ASSERT_NE(detect, nullptr) << partPath;
    platform::Contact contact;
    contact.gameObject = part;
    contact.contacts.push_back({part->transform.position() + platform::Vector3(0, 0, -0.1f), {0, 0, -1}, 0});
    detect->Hit(dmg, &contact, pr);
}

}  // namespace combat_test
