#pragma once
// A small arena for the enemy tests: the services an enemy's life reaches
// (sounds, statistics, wallet and coin label, spawner, dead-body list, boss bar
// and countdown), a bare player with a body and a head, and helpers to place
// enemies and watch their shots.
#include "combat/DetectCollision.h"
#include "combat/Player.h"
#include "combat/Weapon.h"
#include "enemies/Enemy.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Contact.h"
#include "support/TestWorld.h"

#include <stdexcept>

#include <string>
#include <vector>

namespace enemy_test {

inline const char* kServices = R"(
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -6], "components": [{"type": "Camera"}]},
  {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
  {"name": "Services", "components": [
    {"type": "SoundController", "Pains": ["@sounds/pain1.wav", "@sounds/pain2.wav"],
     "Deads": ["@sounds/death1.wav", "@sounds/death2.wav"], "Hahaha": ["@sounds/laugh1.wav", "@sounds/laugh2.wav"],
     "PreFatality": "@sounds/dizzy.wav", "Fatality": "@sounds/fatality.wav", "FatalityDestroyBoss": "@sounds/splat.wav",
     "StepViking": "@sounds/steps.wav", "RiderHorse": "@sounds/gallop.wav", "Victory": "@sounds/fanfare.wav", "SelectedEnemy": "@sounds/blip.wav"},
    {"type": "StatisticController"}, {"type": "DestroyerCharacter", "maxCount": 10}, {"type": "ShopManager"},
    {"type": "SpawnManager"}, {"type": "PauseController"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Coins", "components": [{"type": "ScreenRect"}, {"type": "Text"}, {"type": "CoinController", "coinTxt": "Canvas/Coins"}]},
    {"name": "BossHp", "children": [{"name": "Fill", "components": [{"type": "ScreenRect"}, {"type": "Image"}]}]},
    {"name": "Boss", "components": [{"type": "Boss", "HpPanel": "Canvas/BossHp/Fill", "Hp": "Canvas/BossHp"}]},
    {"name": "KillHim", "active": false, "components": [{"type": "ScreenRect"}, {"type": "Text", "color": [1, 0, 0, 1]}]},
    {"name": "Fatality", "active": false, "components": [{"type": "ScreenRect"}, {"type": "Text"}, {"type": "MeshRenderer"}]},
    {"name": "TimerBoss", "components": [{"type": "TimerBoss", "timer": "Canvas/KillHim", "fatality": "Canvas/Fatality"}]}]},
  {"name": "Hero", "components": [{"type": "Player", "isPlayer": true, "Health": 100, "CharacterBodies": [
      {"part": "Hero/Body", "partType": "Body"}, {"part": "Hero/Head", "partType": "Head"}]}],
   "children": [
    {"name": "Body", "tag": "Player", "position": [0, 1.3, 0], "components": [
      {"type": "BoxCollider", "size": [0.4, 0.6, 0.3]}, {"type": "Rigidbody", "isKinematic": true},
      {"type": "DetectCollision", "character": "Hero"}]},
    {"name": "Head", "tag": "Player", "position": [0, 1.75, 0], "components": [
      {"type": "SphereCollider", "radius": 0.13}, {"type": "Rigidbody", "isKinematic": true},
      {"type": "DetectCollision", "character": "Hero"}]}]}
)";

// Services, the player and `extra` object entries (comma-separated JSON objects).
inline std::string Scene(const std::string& extra) {
    return std::string("{\"objects\": [") + kServices + (extra.empty() ? "" : ",") + extra + "]}";
}

// An enemy from one of the game's templates; `fields` are JSON members for its Enemy component.
inline std::string FromTemplate(const std::string& name, const std::string& tmpl, const std::string& position,
                                const std::string& fields = "") {
    // A rider's Enemy is not on the top object (the horse): give it no fields here.
    return R"({"name": ")" + name + R"(", "template": "@templates/enemies/)" + tmpl + R"(", "position": )" + position +
           R"(, "rotation": [0, 180, 0])" +
           (fields.empty() ? std::string() : R"(, "components": [{"type": "Enemy", )" + fields + "}]") + "}";
}

// A bare enemy: no model, no weapon, a muzzle at the player's body height; `components` are further JSON component entries.
inline std::string Bare(const std::string& name, const std::string& position, const std::string& fields,
                        const std::string& components = "") {
    return R"({"name": ")" + name + R"(", "position": )" + position + R"(, "components": [{"type": "Enemy", )" + fields +
           "}" + (components.empty() ? "" : ", " + components) + "], " + R"("children": [{"name": "Muzzle", "position": [0, 1.3, 0]}, {"name": "Spine"}]})";
}

// A weapon that keeps every shot instead of firing it: the frame, the launch
// velocity and start, and the shooter's power and draw time at that moment.
class RecordingWeapon : public game::Weapon {
public:
    struct Shot {
        double time;  // game seconds
        platform::Vector3 velocity;
        platform::Vector3 start;
        float power;
        float drawTime;
    };
    std::vector<Shot> shots;

    using game::Weapon::Shoot;
    void Shoot(const platform::Vector3& vlc, const platform::Vector3& spawnPosition, platform::GameObject*,
               game::Character* character) override {
        auto* enemy = dynamic_cast<game::Enemy*>(character);
        shots.push_back({platform::Time::time(), vlc, spawnPosition, enemy ? enemy->shotPower() : -1.f,
                         enemy ? enemy->drawTime() : -1.f});
    }
};

// Swaps the enemy's weapon for a recorder whose muzzle is `muzzle` (or the old weapon's).
inline RecordingWeapon& Record(game::Enemy& enemy, platform::GameObject* muzzle = nullptr) {
    auto* rec = enemy.gameObject().AddComponent<RecordingWeapon>();
    rec->startFirePos = muzzle ? muzzle : (enemy.weapon ? enemy.weapon->startFirePos.Get() : nullptr);
    enemy.weapon = rec;
    return *rec;
}

inline game::Enemy& EnemyAt(testing_support::TestWorld& w, const std::string& path) {
    platform::GameObject* go = w.Find(path);
    if (!go) throw std::runtime_error("no object " + path);
    auto* e = go->GetComponent<game::Enemy>();
    if (!e) throw std::runtime_error("no Enemy on " + path);
    return *e;
}

// Hits `partPath` through its DetectCollision, as an arrow does (no projectile).
inline void Strike(testing_support::TestWorld& w, const std::string& partPath, float dmg) {
    platform::GameObject* part = w.Find(partPath);
    if (!part) throw std::runtime_error("no object " + partPath);
    auto* detect = part->GetComponent<game::DetectCollision>();
    if (!detect) throw std::runtime_error("no DetectCollision on " + partPath);
    platform::Contact contact;
    contact.gameObject = part;
    contact.contacts.push_back({part->transform.position(), {0, 0, -1}, 0});
    detect->Hit(dmg, &contact, nullptr);
}

}  // namespace enemy_test
