#include "combat/HudReadout.h"

#include "combat/Character.h"
#include "combat/HelpHandHorse.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "enemies/SelectedEnemy.h"
#include "enemies/SpawnManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/input/Camera.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace platform;

namespace game {

ARCHERY_KIND(HudReadout) {
    kind.Field("enemiesLeft", &HudReadout::enemiesLeft)
        .Field("targetHealth", &HudReadout::targetHealth)
        .Field("targetHeight", &HudReadout::targetHeight);
}

namespace {

void Show(Text& text, bool shown) {
    if (text.gameObject().activeSelf() != shown) text.gameObject().SetActive(shown);
}

// A health as a whole figure, never below 0.
int Figure(float health) { return static_cast<int>(std::ceil(std::max(health, 0.f))); }

}  // namespace

void HudReadout::OnLateUpdate() {
    if (enemiesLeft) {
        const SpawnManager* spawner = SpawnManager::Instance.Get();
        // The stage's count drops for a fallen boss only at the stage-complete screen's Continue; the player
        // sees the enemies still standing, so a cleared arena never reads one left.
        int left = spawner ? spawner->enemiesLeft() : 0;
        if (left > 0) {
            int standing = 0;
            for (const Enemy* enemy : FindObjectsOfType<Enemy>())
                if (!enemy->isDead && enemy->typeEnemy != Enemy::TypeEnemy::Rider) ++standing;
            left = std::min(left, standing);
        }
        Show(*enemiesLeft, left > 0);
        if (left > 0 && left != shownLeft_) enemiesLeft->text = "\u2620 " + std::to_string(left);
        shownLeft_ = left;
    }
    if (!targetHealth) return;
    // The same priority as the aim: a chosen horse before a fighter.
    const SelectedEnemy* selection = SelectedEnemy::Instance.Get();
    const Horse* horse = selection ? selection->horse.Get() : nullptr;
    const Character* fighter = selection && !horse ? selection->character.Get() : nullptr;
    const float health = horse ? horse->Health : fighter ? fighter->Health : 0;
    const bool alive = (horse || (fighter && !fighter->isDead)) && health > 0;
    Camera* camera = Camera::main();
    ScreenRect* rect = targetHealth->gameObject().GetComponent<ScreenRect>();
    Vector3 screen(0, 0, -1);
    if (alive && camera) {
        const Transform& t = horse ? horse->transform() : fighter->transform();
        screen = camera->WorldToScreenPoint(t.position() + Vector3(0, targetHeight, 0));
    }
    // The horse tutorial's ring marks the horse it points at, and the figure would sit on the ring: the
    // figure waits until the tutorial is over (the player cannot shoot before then anyway).
    const HelpHandHorse* tutorial = HelpHandHorse::Instance.Get();
    const bool tutorialPoints = tutorial && tutorial->hand && tutorial->hand->activeInHierarchy();
    const bool shown = alive && rect && screen.z > 0 && !tutorialPoints;
    Show(*targetHealth, shown);
    if (!shown) return;
    if (const int figure = Figure(health); figure != shownHealth_) {
        targetHealth->text = "\u2665 " + std::to_string(figure);
        shownHealth_ = figure;
    }
    rect->SetScreenPosition({screen.x, screen.y});
}

}  // namespace game
