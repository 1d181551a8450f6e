#pragma once
// A small range for the player tests: a camera at the origin looking along +z
// (so a pixel converts to a known drag distance), the catalogue, the services
// a shot reaches, the archer skin and a training dummy 10 units ahead.
#include "combat/Bow.h"
#include "combat/Player.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace archery_test {

// Units of drag per pixel: 10 units ahead a 60° camera spans 2·10·tan 30° over
// 720 pixels, and the drag point is the world point divided by 30.
inline constexpr float kDragPerPixel = 2 * 10 * 0.57735027f / 720 / 30;

inline const char* kRange = R"(
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60},
                                                              {"type": "BloodOverlay"}]},
  {"name": "DB", "components": [{"type": "DB", "Bows": "@catalogue/bows.json", "Skin": "@catalogue/skins.json"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}]},
  {"name": "Services", "components": [
    {"type": "SoundController", "ArrowFly": "@sounds/whoosh.wav", "ArrowHit": "@sounds/thud.wav",
     "Victory": "@sounds/fanfare.wav", "Happy": "@sounds/cheer.wav"},
    {"type": "StatisticController"},
    {"type": "DestroyerCharacter", "maxCount": 5},
    {"type": "Trajectory", "countTrajectoryDot": 30, "timeStep": 0.004, "prefabDot": "@templates/dot"}
  ]},
  {"name": "StageComplete", "components": [{"type": "StageComplete", "PanelStageComplete": "StageComplete/Panel"}],
   "children": [{"name": "Panel", "active": false}]},
  {"name": "GameOver", "components": [{"type": "GameOver", "PanelGameOver": "GameOver/Panel"}],
   "children": [{"name": "Panel", "active": false}]},
  {"name": "Skin_Archer", "template": "@templates/skins/Skin_Archer"},
  {"name": "Dummy", "template": "@templates/dummy", "position": [0, 0, 10], "rotation": [0, 180, 0]}
)";

// The range plus `extra` object entries (comma-separated JSON objects).
inline std::string Range(const std::string& extra = "") {
    return std::string("{\"objects\": [") + kRange + (extra.empty() ? "" : ",") + extra + "]}";
}

// The range built and started: the player holds its bow and, unless told not
// to, faces the dummy.
struct RangeWorld {
    testing_support::TestWorld w;
    game::Player* player = nullptr;
    game::Bow* bow = nullptr;

    struct Options {
        std::string extra;                 // scene objects added to the range
        bool aim = true;                   // face the dummy after the start
        std::function<void()> beforeBuild; // runs in the fresh world, before the scene exists
    };
    explicit RangeWorld(const std::string& extra = "", bool aim = true) : RangeWorld(Options{extra, aim, {}}) {}
    explicit RangeWorld(const Options& o) {
        if (o.beforeBuild) o.beforeBuild();
        const std::string error = w.Build(Range(o.extra));
        EXPECT_EQ(error, "");
        if (!error.empty()) return;
        w.Frames(2);
        player = game::Player::Instance.Get();
        if (player && player->weapon) bow = dynamic_cast<game::Bow*>(player->weapon.Get());
        if (o.aim && player) player->Change(w.Find("Dummy")->GetComponent<game::Character>());
    }
    bool ready() const { return player && bow; }
    // Press, drag and (optionally) lift one finger, one event a frame.
    void Drag(float x0, float y0, float x1, float y1, bool lift = true, int finger = 0) {
        w.Press(finger, x0, y0);
        w.Move(finger, x1, y1);
        if (lift) w.Release(finger, x1, y1);
        w.Frames(lift ? 3 : 2);
    }
    // Every live arrow fired so far, in creation order.
    std::vector<platform::GameObject*> Arrows() {
        std::vector<platform::GameObject*> out;
        for (auto& o : w.world().objects())
            if (o->Alive() && o->name == "Arrow") out.push_back(o.get());
        return out;
    }
};

}  // namespace archery_test
