#include "combat/HudReadout.h"

#include "combat/BloodController.h"
#include "combat/Character.h"
#include "combat/HelpHandHorse.h"
#include "enemies/Boss.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "enemies/SelectedEnemy.h"
#include "enemies/SpawnManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/input/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// About where a centred one-line label's letters are on screen: the box of its
// characters at a bold face's digit advance, not its whole rectangle.
Rect InkBox(const Text& text, const ScreenRect& rect) {
    size_t glyphs = 0;
    for (unsigned char c : text.text) glyphs += (c & 0xC0) != 0x80;
    const Canvas* canvas = rect.canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    const float w = static_cast<float>(glyphs) * 0.7f * static_cast<float>(text.fontSize) * scale;
    const float h = static_cast<float>(text.fontSize) * scale;
    const Vector2 c = rect.screenRect().center();
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

bool BossBarShown() {
    const Boss* boss = Boss::Instance.Get();
    return boss && boss->Hp && boss->Hp->activeInHierarchy();
}

// Over a tall boss's head the figure would reach the boss bar at the top: it stays just under the bar.
void KeepBelowBossBar(ScreenRect& figureRect) {
    const GameObject* bar = Boss::Instance->Hp.Get();
    constexpr float kGap = 4;  // screen pixels
    float bottom = std::numeric_limits<float>::infinity();
    for (const ScreenRect* part : bar->GetComponentsInChildren<ScreenRect>()) bottom = std::min(bottom, part->screenRect().yMin());
    const Rect plate = figureRect.screenRect();
    if (plate.yMax() + kGap <= bottom) return;
    const Vector2 at = figureRect.screenPosition();
    figureRect.SetScreenPosition({at.x, at.y - (plate.yMax() + kGap - bottom)});
}

}  // namespace

Vector3 HudReadout::ScreenPointOf(Camera& camera, const Vector3& world) {
    Projection& p = projected_;
    const bool same = p.camera.Get() == &camera && p.cameraPose == camera.transform().worldVersion() &&
                      math::SameBits(p.world, world) && math::SameBits(p.fieldOfView, camera.fieldOfView) &&
                      math::SameBits(p.minHorizontalFieldOfView, camera.minHorizontalFieldOfView) &&
                      p.width == Screen::width() && p.height == Screen::height();
    if (same) return p.screen;
    // Projecting reads the camera's pose, so from here on any move of it counts its version up.
    p.screen = camera.WorldToScreenPoint(world);
    p.camera = &camera;
    p.cameraPose = camera.transform().worldVersion();
    p.world = world;
    p.fieldOfView = camera.fieldOfView;
    p.minHorizontalFieldOfView = camera.minHorizontalFieldOfView;
    p.width = Screen::width();
    p.height = Screen::height();
    return p.screen;
}

const std::vector<HudReadout::Number>& HudReadout::NumbersIn(const GameObject& holder) {
    if (&holder != numbersOf_ || numbersStructure_ != GameObject::structureVersion()) {
        numbersOf_ = &holder;
        numbersStructure_ = GameObject::structureVersion();
        numbers_.clear();
        for (Transform* child : holder.transform.children()) {
            GameObject& number = child->gameObject();
            numbers_.push_back({&number, number.GetComponent<ScreenRect>(), number.GetComponent<Text>()});
        }
    }
    return numbers_;
}

// The damage numbers rise beside a hit fighter, which is often where the target's figure is (its own, or
// the neighbour's when that is the target): a number that would cross the figure moves sideways clear of it,
// to the side it already leans to, so neither is drawn over the other.
void HudReadout::KeepNumbersClear(const ScreenRect& figureRect) {
    const BloodController* pool = BloodController::Instance.Get();
    const GameObject* holder = pool ? pool->CanvasForFloatText.Get() : nullptr;
    if (!holder || holder->transform.childCount() == 0) return;
    constexpr float kGap = 12;  // screen pixels between the two: "♥ 10" and "25" must not read as one figure
    const Rect fig = figureRect.screenRect();  // its backing plate
    for (const Number& n : NumbersIn(*holder)) {
        if (!n.object->activeInHierarchy()) continue;
        ScreenRect* rect = n.rect;
        const Text* text = n.text;
        if (!rect || !text || text->text.empty()) continue;
        const Rect ink = InkBox(*text, *rect);
        if (!fig.Overlaps(ink)) continue;
        const float dx = ink.center().x >= fig.center().x ? fig.xMax() + kGap - ink.xMin() : fig.xMin() - kGap - ink.xMax();
        const Canvas* canvas = rect->canvas();
        rect->anchoredPosition.x += dx / std::max(canvas ? canvas->scaleFactor() : 1.f, 1e-6f);
    }
}

void HudReadout::OnLateUpdate() {
    if (enemiesLeft) {
        const SpawnManager* spawner = SpawnManager::Instance.Get();
        // The stage's count drops for a fallen boss only at the stage-complete screen's Continue; the player
        // sees the enemies still standing, so a cleared arena never reads one left.
        int left = spawner ? spawner->enemiesLeft() : 0;
        if (left > 0) {
            int standing = 0;
            World::Current().ForEachObjectOfType<Enemy>([&](const Enemy* enemy) {
                if (!enemy->isDead && enemy->typeEnemy != Enemy::TypeEnemy::Rider) ++standing;
                return true;
            });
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
    Camera* camera = alive ? Camera::main() : nullptr;
    if (!figureRect_ || &figureRect_->gameObject() != &targetHealth->gameObject())
        figureRect_ = targetHealth->gameObject().GetComponent<ScreenRect>();
    ScreenRect* rect = figureRect_.Get();
    Vector3 screen(0, 0, -1);
    if (camera) {
        const Transform& t = horse ? horse->transform() : fighter->transform();
        const Vector3 feet = t.position();
        // A fighter taller than most (a boss) has its figure over its head, not across its face. Where its
        // head is comes from its bones: looked at when it is chosen and twice a second (it may still be
        // rising out of the ground), not every frame.
        if (fighter != liftFor_ || --liftAge_ <= 0) {
            liftFor_ = fighter;
            liftAge_ = kLiftFrames;
            headLift_ = 0;
            if (fighter)
                for (const CharacterBody& entry : fighter->CharacterBodies)
                    if (entry.partType == CharacterBody::PartTypes::Head && entry.part && entry.part->activeInHierarchy())
                        headLift_ = std::max(headLift_, entry.part->transform.position().y + kOverHead * t.lossyScale().y -
                                                            (feet.y + targetHeight));
        }
        screen = ScreenPointOf(*camera, feet + Vector3(0, targetHeight + headLift_, 0));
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
    // Placed again only when the point or the screen moved: placing sets the figure and may pull it under the
    // boss bar (a walk of the bar's pieces), and a figure over a target standing still stays where it was put.
    const Placement placement{{screen.x, screen.y}, Screen::width(), Screen::height(), BossBarShown()};
    if (!(placement == placed_) || rect->anchoredPosition != placedAnchor_) {
        rect->SetScreenPosition({screen.x, screen.y});
        if (placement.bossBar) KeepBelowBossBar(*rect);
        placed_ = placement;
        placedAnchor_ = rect->anchoredPosition;
    }
    KeepNumbersClear(*rect);
}

}  // namespace game
