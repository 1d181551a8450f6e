#include "app/AutoplayBot.h"

#include "app/AutoplayAim.h"
#include "app/Session.h"
#include "combat/CharacterBody.h"
#include "combat/DragRule.h"
#include "combat/HelpHandHorse.h"
#include "combat/Skill.h"
#include "combat/Player.h"
#include "combat/Weapon.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "enemies/SelectedEnemy.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace app {

using namespace platform;
using game::Enemy;
using game::Player;

namespace {

constexpr int kFinger = 0;
constexpr float kEdge = 6;  // pixels kept clear of the screen's edges
// Melee enemies closer than this are the first thing an expert shoots.
// The middle of a horse's body above its feet.
constexpr float kHorseBodyHeight = 1.0f;
// Living archers that make an expert spend the strike.
constexpr int kCrowd = 4;
// Seconds between looks at the screen's buttons.
constexpr double kGlance = 0.1;

float Smooth(float t) { return t * t * (3 - 2 * t); }

// The last Body part of a fighter, which the player aims at.
GameObject* BodyOf(const game::Character& c) {
    GameObject* body = nullptr;
    for (const game::CharacterBody& entry : c.CharacterBodies)
        if (entry.partType == game::CharacterBody::PartTypes::Body && entry.part) body = entry.part.Get();
    return body;
}

GameObject* HeadOf(const game::Character& c) {
    for (const game::CharacterBody& entry : c.CharacterBodies)
        if (entry.partType == game::CharacterBody::PartTypes::Head && entry.part && entry.part->activeInHierarchy())
            return entry.part.Get();
    return nullptr;
}

// A person does not shoot at a body: the target belongs to a living enemy or horse.
bool Alive(GameObject* part) {
    if (!part) return false;
    if (const game::Horse* horse = part->GetComponent<game::Horse>()) return horse->Health > 0;
    const Enemy* enemy = part->GetComponentInParent<Enemy>();
    return enemy && !enemy->isDead;
}

// Someone on the field still to be fought.
bool AnyoneToFight() {
    for (const game::Horse* h : FindObjectsOfType<game::Horse>())
        if (h->Health > 0) return true;
    for (const Enemy* e : FindObjectsOfType<Enemy>())
        if (!e->isDead) return true;
    return false;
}

Vector3 MuzzleOf(const Player& player) {
    const game::Weapon* weapon = player.weapon.Get();
    if (!weapon) return player.transform().position();
    return weapon->startFirePos ? weapon->startFirePos->transform.position() : weapon->transform().position();
}

}  // namespace

AutoplayBot::AutoplayBot(const AutoplaySkill& skill, uint64_t seed) : skill_(skill), rng_(seed, 0x5bd1e995u) {}

double AutoplayBot::Now() const { return World::Current().clock().realTime; }

float AutoplayBot::FrameTime() const {
    const float dt = World::Current().clock().unscaledDeltaTime;
    return dt > 0 ? dt : 1.f / 60.f;
}

float AutoplayBot::ScreenHeight() const { return static_cast<float>(Screen::height()); }

float AutoplayBot::Uniform(float a, float b) {
    // 24 bits are plenty for a person's timing; our own mapping keeps runs alike everywhere.
    return a + (b - a) * static_cast<float>(rng_() >> 8) / static_cast<float>(1u << 24);
}

float AutoplayBot::Gauss(float mean, float spread) {
    // Box-Muller on our own uniforms.
    const float u1 = std::max(Uniform(0, 1), 1e-7f);
    const float u2 = Uniform(0, 1);
    return mean + spread * std::sqrt(-2 * std::log(u1)) * std::cos(6.2831853f * u2);
}

bool AutoplayBot::Reacted(const std::string& situation) {
    if (situation != situation_) {
        situation_ = situation;
        readyAt_ = Now() + std::max(0.08f, Gauss(skill_.reaction, skill_.reactionSpread));
    }
    return Now() >= readyAt_;
}

void AutoplayBot::BeforeFrame(Session& session) {
    screen_.Clear();
    TrackMotion();
    if (ContinueGesture(session)) return;
    // A person glances at the screen's buttons a few times a second, not every frame.
    if (Now() >= nextGlance_) {
        nextGlance_ = Now() + kGlance;
        if (PressButtons(session)) {
            nextGlance_ = 0;  // waiting on a button: keep looking
            return;
        }
    }
    if (FollowTutorial(session)) return;
    if (skill_.fights) Shoot(session);
}

// ---------------------------------------------------------------- gestures

void AutoplayBot::Tap(Session& session, const Vector2& at) {
    session.Touch(kFinger, TouchPhase::Began, at);
    gesture_ = Gesture::Tap;
    press_ = finger_ = at;
    step_ = 0;
}

bool AutoplayBot::ContinueGesture(Session& session) {
    if (gesture_ == Gesture::None) return false;
    ++step_;
    if (gesture_ == Gesture::Tap) {
        session.Touch(kFinger, TouchPhase::Ended, finger_);
        gesture_ = Gesture::None;
        situation_.clear();
        return true;
    }
    const float top = ScreenHeight() - kEdge;
    auto moveTo = [&](float pixels) {
        const Vector2 at(press_.x, std::clamp(press_.y - pixels, kEdge, top));
        if (at == finger_) return;
        finger_ = at;
        session.Touch(kFinger, TouchPhase::Moved, at);
    };
    if (step_ <= dragFrames_) {
        moveTo((pixels_ + error_) * Smooth(static_cast<float>(step_) / static_cast<float>(dragFrames_)));
        return true;
    }
    if (step_ <= dragFrames_ + holdFrames_) return true;  // aiming, the finger still
    if (step_ == dragFrames_ + holdFrames_ + 1) {
        // Bow raised: an expert reads the new muzzle and corrects; the misjudgement stays.
        float pixels = 0;
        if (skill_.refines && PlanDrag(press_, pixels)) {
            pixels_ = pixels;
            moveTo(pixels_ + error_);
        }
        return true;
    }
    session.Touch(kFinger, TouchPhase::Ended, finger_);
    if (Player::Instance && Player::Instance->target && !Player::Instance->isDead) ++shots_;
    gesture_ = Gesture::None;
    situation_.clear();
    return true;
}

// ---------------------------------------------------------------- screens

std::vector<Button*> AutoplayBot::ButtonsFor(const std::string& operation) {
    std::vector<Button*> out = screen_.Bound(operation);
    std::erase_if(out, [&](Button* b) { return !screen_.OnTop(*b); });
    return out;
}

Button* AutoplayBot::ButtonFor(const std::string& operation) {
    const std::vector<Button*> all = ButtonsFor(operation);
    return all.empty() ? nullptr : all.front();
}

bool AutoplayBot::PressButtons(Session& session) {
    // True once the tap is made, after a person's reaction to the button.
    auto tapped = [&](Button* b, const std::string& why) {
        if (!Reacted(why + ":" + b->gameObject().name)) return false;
        Tap(session, AutoplayScreen::CentreOf(*b));
        return true;
    };
    auto press = [&](Button* b, const std::string& why) {
        tapped(b, why);
        return true;  // pressed, or about to be
    };

    // A new world reached: go to the menu's shop first, as a person spending the last world's coins would.
    const std::string scene = SceneManager::GetActiveSceneName();
    const bool inLevel = Player::Instance.Get() != nullptr;
    if (inLevel && scene != lastWorld_) {
        if (!lastWorld_.empty() && !shoppedFor_.count(scene)) shopDue_ = true;
        lastWorld_ = scene;
    }
    if (shopDue_) {
        if (Button* b = ButtonFor("ReturnToMenu")) return press(b, "menu");
        if (inLevel && !Player::Instance->isDead)
            if (Button* b = ButtonFor("Pause")) return press(b, "pause");
        if (Button* close = ButtonFor("CloseShop")) {
            // Every buy button on show once, in order: the first affordable bow not owned is the one on sale.
            for (Button* b : ButtonsFor("Buy")) {
                // Compared through Get(): clang finds Ref == pointer ambiguous (the reversed C++20 candidates).
                if (std::any_of(tried_.begin(), tried_.end(), [b](const Ref<Button>& t) { return t.Get() == b; })) continue;
                if (tapped(b, "buy")) tried_.emplace_back(b);
                return true;
            }
            if (tapped(close, "close")) {
                shopDue_ = false;
                shoppedFor_.insert(lastWorld_);
                ++shopVisits_;
                tried_.clear();
            }
            return true;
        }
        if (Button* b = ButtonFor("OpenShop")) {
            tried_.clear();
            return press(b, "shop");
        }
    }
    // The defeat screen's restart and the stage-complete screen's continue, by
    // either binding the screens use (the pause panel's are hidden unless paused);
    // tips and the rate prompt are read and closed.
    for (const char* op : {"Restart", "Reload", "Continue", "KillEnemy", "CloseMessage", "CloseMessage2", "CloseRate"})
        if (Button* b = ButtonFor(op)) return press(b, op);
    if (Button* b = ButtonFor("PlaySingleGame")) return press(b, "play");
    return skill_.fights && UseSkills(session);
}

bool AutoplayBot::UseSkills(Session& session) {
    Player* player = Player::Instance.Get();
    const game::Skill* skills = FindObjectOfType<game::Skill>();
    if (!player || player->isDead || !skills) return false;
    // What a person weighs before spending a skill: a charge close by, or a crowd of archers.
    float nearestCharge = 1e9f;
    int archers = 0;
    const Vector3 me = player->transform().position();
    for (const game::Horse* h : FindObjectsOfType<game::Horse>())
        if (h->Health > 0) nearestCharge = std::min(nearestCharge, glm::distance(h->transform().position(), me));
    for (const Enemy* e : FindObjectsOfType<Enemy>()) {
        if (e->isDead) continue;
        if (e->typeEnemy == Enemy::TypeEnemy::VikingMove)
            nearestCharge = std::min(nearestCharge, glm::distance(e->transform().position(), me));
        else if (e->typeEnemy != Enemy::TypeEnemy::Rider && e->isComplete)
            ++archers;
    }
    const bool charged = nearestCharge < skill_.alarm;
    const bool crowded = skill_.picksTargets && archers >= kCrowd;
    // The skill buttons sit in a corner of the HUD: whether one is on top (no
    // screen over it) is looked at when the finger is about to go down, not at
    // every glance while the bot reacts.
    auto press = [&](const char* op) {
        const std::vector<Button*> bound = screen_.Bound(op);
        if (bound.empty()) return false;
        if (!Reacted(std::string("skill:") + op)) return true;
        if (!screen_.OnTop(*bound.front())) return false;
        Tap(session, AutoplayScreen::CentreOf(*bound.front()));
        return true;
    };
    // The strike first (it kills what it reaches); the freeze holds a charge that is left.
    if (!skills->coolingDown1() && (charged || crowded) && press("Skill1")) return true;
    if (!skills->coolingDown2() && charged && press("Skill2")) return true;
    return false;
}

// ---------------------------------------------------------------- shooting

AutoplayBot::Choice AutoplayBot::PickTarget() const {
    Choice none;
    Player* player = Player::Instance.Get();
    if (!player) return none;
    const game::SelectedEnemy* selection = game::SelectedEnemy::Instance.Get();
    const Vector3 me = player->transform().position();
    // What charges the archer comes first, nearest first: horses (their riders
    // kill at the end of the run) and walking vikings. Each skill notices them
    // at its own distance.
    Choice best;
    float bestScore = 1e9f;
    auto consider = [&](GameObject& tapOn, GameObject* aim, float score) {
        if (aim && score < bestScore) {
            bestScore = score;
            best = {&tapOn, aim};
        }
    };
    for (game::Horse* h : FindObjectsOfType<game::Horse>()) {
        const float distance = glm::distance(h->transform().position(), me);
        if (h->Health > 0 && distance < skill_.alarm) consider(h->gameObject(), &h->gameObject(), distance - 2000);
    }
    for (Enemy* e : FindObjectsOfType<Enemy>()) {
        if (e->isDead || e->typeEnemy == Enemy::TypeEnemy::Rider) continue;
        const float distance = glm::distance(e->transform().position(), me);
        if (e->typeEnemy == Enemy::TypeEnemy::VikingMove && distance < skill_.alarm)
            consider(e->gameObject(), BodyOf(*e), distance - 1000);
        // Then the weakest archer, to thin the volleys; a novice keeps the one it was given.
        else if (skill_.picksTargets && e->isComplete)
            consider(e->gameObject(), BodyOf(*e), e->Health);
    }
    if (!best.aim || best.aim == player->target.Get()) return none;
    // A chosen horse keeps the game's priority: a tap on an enemy would not move the aim.
    if (selection && selection->horse && !best.tapOn->GetComponent<game::Horse>()) return none;
    return best;
}

bool AutoplayBot::TapPointOf(GameObject& target, Vector2& at) {
    Camera* camera = Camera::main();
    if (!camera) return false;
    const float w = static_cast<float>(Screen::width()), h = ScreenHeight();
    for (float up : {1.0f, 1.4f, 0.6f, 1.7f, 0.3f}) {
        const Vector3 s = camera->WorldToScreenPoint(target.transform.position() + Vector3(0, up, 0));
        if (s.z <= 0 || s.x < kEdge || s.x > w - kEdge || s.y < kEdge || s.y > h - kEdge) continue;
        const Vector2 p(s.x, s.y);
        if (screen_.OverUi(p)) continue;
        const Ray ray = camera->ScreenPointToRay(p);
        RaycastHit hit;
        // The game selects through the collider on the enemy's or the horse's own object.
        if (Physics::Raycast(ray.origin, ray.direction, Physics::Infinity, hit) && hit.gameObject.Get() == &target) {
            at = p;
            return true;
        }
    }
    return false;
}

bool AutoplayBot::FollowTutorial(Session& session) {
    const game::HelpHandHorse* help = game::HelpHandHorse::Instance.Get();
    if (!help || !help->hand || !help->hand->activeInHierarchy()) return false;
    // The hand points at the horse: a person taps it.
    for (game::Horse* h : FindObjectsOfType<game::Horse>()) {
        Vector2 at;
        if (h->Health > 0 && TapPointOf(h->gameObject(), at)) {
            if (Reacted("tutorial")) Tap(session, at);
            return true;
        }
    }
    return true;  // nothing to tap yet: the game waits, so does the bot
}

void AutoplayBot::TrackMotion() {
    const double now = World::Current().clock().time;
    std::erase_if(motion_, [](const Motion& m) { return !m.who; });
    auto track = [&](GameObject& o) {
        auto it = std::find_if(motion_.begin(), motion_.end(), [&](const Motion& m) { return m.who.Get() == &o; });
        const Vector3 p = o.transform.position();
        if (it == motion_.end()) {
            motion_.push_back({&o, p, Vector3(0, 0, 0), now});
            return;
        }
        const double dt = now - it->at;
        if (dt <= 0) return;
        // Smoothed over a few frames, as an eye judges a runner's pace.
        const Vector3 v = (p - it->position) / static_cast<float>(dt);
        it->velocity = glm::mix(it->velocity, v, 0.3f);
        it->position = p;
        it->at = now;
    };
    for (game::Horse* h : FindObjectsOfType<game::Horse>()) track(h->gameObject());
    for (Enemy* e : FindObjectsOfType<Enemy>())
        if (!e->isDead) track(e->gameObject().transform.root().gameObject());
}

Vector3 AutoplayBot::VelocityOf(GameObject& part) const {
    const GameObject& root = part.transform.root().gameObject();
    for (const Motion& m : motion_)
        if (m.who.Get() == &root) return m.velocity;
    return Vector3(0, 0, 0);
}

Vector2 AutoplayBot::FreePoint(Vector2 wanted) {
    Camera* camera = Camera::main();
    const float w = static_cast<float>(Screen::width());
    for (float dx : {0.f, 140.f, -140.f, 280.f, -280.f, 420.f, -420.f}) {
        const Vector2 p(std::clamp(wanted.x + dx, kEdge, w - kEdge), wanted.y);
        if (screen_.OverUi(p)) continue;
        if (camera) {
            const Ray ray = camera->ScreenPointToRay(p);
            RaycastHit hit;
            if (Physics::Raycast(ray.origin, ray.direction, Physics::Infinity, hit) && hit.gameObject &&
                (hit.gameObject->GetComponent<Enemy>() || hit.gameObject->GetComponent<game::Horse>()))
                continue;  // a press there would choose that enemy
        }
        return p;
    }
    return wanted;
}

Vector3 AutoplayBot::HitPointFor(GameObject& part) const {
    // A horse is struck through the box on its own object: aim at the middle of its body.
    if (part.GetComponent<game::Horse>()) return part.transform.position() + Vector3(0, kHorseBodyHeight, 0);
    if (aimHead_)
        if (const Enemy* e = part.GetComponentInParent<Enemy>())
            if (GameObject* head = HeadOf(*e)) return head->transform.position();
    return part.transform.position();
}

bool AutoplayBot::PlanDrag(const Vector2& press, float& pixels) const {
    const float h = ScreenHeight();
    return PlanDrag(press, std::max(0.f, press.y - kEdge), std::max(0.f, h - kEdge - press.y), pixels);
}

bool AutoplayBot::PlanDrag(const Vector2& press, float maxDown, float maxUp, float& pixels) const {
    Player* player = Player::Instance.Get();
    Camera* camera = Camera::main();
    GameObject* part = aimAt_.Get();
    if (!player || !camera || !part) return false;
    // The converted drag length of 100 pixels, as the player converts its touches.
    const float depth = game::DragRule::kDragDepth;
    const float upp = glm::distance(camera->ScreenToWorldPoint(Vector3(press.x, 0, depth)),
                                    camera->ScreenToWorldPoint(Vector3(press.x, 100, depth))) /
                      game::DragRule::kDragScale / 100.f;
    AimProblem problem;
    problem.muzzle = MuzzleOf(*player);
    problem.aimPoint = part->transform.position();
    problem.hitPoint = HitPointFor(*part);
    problem.gravity = Physics::gravity();
    problem.unitsPerPixel = upp;
    problem.maxDown = maxDown;
    problem.maxUp = maxUp;
    // Lead a runner: aim where it will be when the arrow gets there.
    const Vector3 now = problem.hitPoint;
    const Vector3 velocity = VelocityOf(*part);
    AimSolution solution = SolveDrag(problem);
    for (int i = 0; i < 2 && glm::length(velocity) > 0.05f; ++i) {
        problem.hitPoint = now + velocity * solution.flightTime;
        solution = SolveDrag(problem);
    }
    pixels = solution.pixels;
    return true;
}

bool AutoplayBot::Shoot(Session& session) {
    Player* player = Player::Instance.Get();
    if (!player || player->isDead || player->laughing() || !player->weapon) return false;
    if (!Alive(player->target.Get()) && !AnyoneToFight()) return false;
    // Choosing and aiming come after a person's reaction, not in every frame before it.
    if (!Reacted("shot")) return true;
    const Choice wanted = PickTarget();
    Vector2 tapAt;
    const bool retarget = wanted.aim && TapPointOf(*wanted.tapOn, tapAt);
    if (!retarget && !Alive(player->target.Get())) return true;  // the game has not chosen yet

    aimHead_ = Uniform(0, 1) < skill_.headChance;
    aimAt_ = retarget ? wanted.aim : player->target.Get();
    if (!aimAt_) return false;
    const float h = ScreenHeight();
    float pixels = 0;
    if (retarget) {
        // Press on the enemy (that chooses it) and drag from there.
        press_ = tapAt;
    } else {
        // First the drag from mid-screen with room both ways, then a press point that fits it.
        const Vector2 mid(static_cast<float>(Screen::width()) * 0.5f, h * 0.5f);
        const float room = h - 2 * kEdge;
        if (!PlanDrag(mid, room, room, pixels)) return false;
        const float down = std::clamp(pixels, -room, room);
        const float y = std::clamp(h * 0.5f + down * 0.5f, kEdge + std::max(down, 0.f), h - kEdge + std::min(down, 0.f));
        press_ = FreePoint(Vector2(mid.x, y));
    }
    if (!PlanDrag(press_, pixels)) return false;
    pixels_ = pixels;
    error_ = Gauss(0, skill_.aimError + skill_.aimErrorShare * std::abs(pixels));
    const float frame = FrameTime();
    dragFrames_ = std::max(2, static_cast<int>(std::lround(skill_.dragTime * Uniform(0.8f, 1.2f) / frame)));
    holdFrames_ = std::max(1, static_cast<int>(std::lround(skill_.holdTime * Uniform(0.7f, 1.3f) / frame)));
    session.Touch(kFinger, TouchPhase::Began, press_);
    finger_ = press_;
    gesture_ = Gesture::Drag;
    step_ = 0;
    return true;
}

}  // namespace app
