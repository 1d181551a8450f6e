/*
 * Spawns the headshot text at a world position and fits it to the main camera's view: first
 * enlarged if its label is too small on screen, then lifted while it covers an earlier text, up to
 * a fixed number of lifts. Both steps measure the label through ScreenBox. The list shown_ carries
 * earlier texts from one spawn to the next, each with the time it stops counting as visible.
 */
#include "combat/HeadShoot.h"

#include "combat/RiseAndFade.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/input/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace game {

ARCHERY_KIND(HeadShoot) {
    kind.Field("prefabHeadshotText", &HeadShoot::prefabHeadshotText).Field("minScreenHeight", &HeadShoot::minScreenHeight);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { HeadShoot::Instance = nullptr; });

// The part of the text that is seen: the label its motion fades, else the whole text.
const GameObject& LabelOf(const GameObject& text) {
    const RiseAndFade* motion = text.GetComponent<RiseAndFade>();
    return motion && motion->text ? motion->text->gameObject() : text;
}

}  // namespace

void HeadShoot::OnCreate() { Instance = this; }

void HeadShoot::SpawnHeadshootTetx(Vector3 pos) {
    // The camera's position read as a direction: the text faces the way the camera sits from the origin.
    Camera* cam = Camera::main();
    const Quaternion rotation = cam ? math::LookRotation(cam->transform().position()) : Quaternion(1, 0, 0, 0);
    GameObject* text = Instantiate(prefabHeadshotText, pos, rotation);
    if (!text) return;
    Destroy(text, kLifetime);
    if (cam) {
        // Size comes first, because the lift in KeepClear is taken from the label's final height.
        KeepReadable(*text, *cam);
        KeepClear(*text, *cam);
    }
    const RiseAndFade* motion = text->GetComponent<RiseAndFade>();
    const float visible = motion ? std::min(motion->visibleFor(), kLifetime) : kLifetime;
    // Listed only after KeepClear has run, or the text would be found to overlap itself.
    shown_.push_back({text, Time::time() + visible});
}

void HeadShoot::KeepReadable(GameObject& text, const Camera& camera) const {
    const Rect box = ScreenBox(text, camera);
    const float least = minScreenHeight * static_cast<float>(camera.pixelHeight());
    // An empty box, as ScreenBox returns for a label behind the camera, has no height to divide by
    // and leaves the scale alone.
    if (!(box.height > 0) || box.height >= least) return;
    // A label 20 pixels tall with a least height of 30 is scaled by 1.5.
    text.transform.SetLocalScale(text.transform.localScale() * (least / box.height));
}

void HeadShoot::KeepClear(GameObject& text, const Camera& camera) {
    const double now = Time::time();
    // Destroyed texts must leave the list before the overlap test below, which dereferences each
    // remaining entry.
    std::erase_if(shown_, [now](const Shown& s) { return !s.text || s.until <= now; });
    const Canvas* canvas = text.GetComponent<Canvas>();
    const UiLayout label = LayoutOf(LabelOf(text));
    if (!canvas) return;
    // One lift is the label's height in the world, straight up on the screen.
    const float unitsUp = glm::length(canvas->CanvasToWorld({0, 1}) - canvas->CanvasToWorld({0, 0}));
    // The determinant is an area factor, so its root is the length factor: a uniform scale of 2
    // gives determinant 4 and root 2.
    const float labelScale = std::sqrt(std::fabs(glm::determinant(label.toCanvas)));
    const Vector3 lift = camera.transform().up() * (label.rect.height * labelScale * unitsUp);
    // The bound ends the search in a crowded spot; the text then stays at its last lifted position
    // even if it still covers another.
    for (int lifts = 0; lifts < kMaxLifts; ++lifts) {
        const Rect box = ScreenBox(text, camera);
        const bool covers = std::any_of(shown_.begin(), shown_.end(),
                                        [&](const Shown& s) { return box.Overlaps(ScreenBox(*s.text, camera)); });
        if (!covers) return;
        text.transform.SetPosition(text.transform.position() + lift);
    }
}

Rect HeadShoot::ScreenBox(const GameObject& text, const Camera& camera) {
    const Canvas* canvas = text.GetComponent<Canvas>();
    if (!canvas) return {};
    const UiLayout label = LayoutOf(LabelOf(text));
    const Vector3 origin = canvas->CanvasToWorld({0, 0});
    const float sx = glm::length(canvas->CanvasToWorld({1, 0}) - origin);
    const float sy = glm::length(canvas->CanvasToWorld({0, 1}) - origin);
    // The corners are laid out along the camera's axes, not the canvas's own, so the box is that
    // of a label squarely facing the camera.
    const Vector3 right = camera.transform().right() * sx;
    const Vector3 up = camera.transform().up() * sy;
    const Rect& r = label.rect;
    Vector2 lo(INFINITY), hi(-INFINITY);
    for (const Vector2 corner : {r.min(), Vector2(r.xMin(), r.yMax()), r.max(), Vector2(r.xMax(), r.yMin())}) {
        const Vector3 c = label.toCanvas * Vector3(corner, 1);
        const Vector3 screen = camera.WorldToScreenPoint(origin + right * c.x + up * c.y);
        // One corner at or behind the camera plane voids the whole box, since its projection would
        // be meaningless.
        if (screen.z <= 0) return {};
        lo = glm::min(lo, Vector2(screen));
        hi = glm::max(hi, Vector2(screen));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace game
