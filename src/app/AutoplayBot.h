#pragma once
// The autoplay bot: a player that plays only through the game's input, as a
// person does. Before every frame it looks at what a person would see (the
// buttons on screen, the enemies and their health, the player's bow) and
// queues touches: taps on buttons and enemies found by their place on screen,
// and drags solved from the release rule for the chosen target, with a
// person's reaction time and aiming error for its skill.
#include "app/AutoplayScreen.h"
#include "app/AutoplaySkill.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <pcg_random.hpp>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Button;
class GameObject;
}  // namespace platform

namespace game {
class Enemy;
}

namespace app {

class Session;

class AutoplayBot {
public:
    AutoplayBot(const AutoplaySkill& skill, uint64_t seed);

    // Looks and queues this frame's touch, if any.
    void BeforeFrame(Session& session);
    // Drags released while the player had a target: the shots fired.
    long long shots() const { return shots_; }
    // Trips to the menu's shop between worlds.
    int shopVisits() const { return shopVisits_; }

private:
    enum class Gesture { None, Tap, Drag };

    // The next step of the gesture in hand; false when none is in hand.
    bool ContinueGesture(Session& session);
    // Menus and end screens; true when a button was pressed or is waited for.
    bool PressButtons(Session& session);
    // The skill buttons, when a charge comes close or (an expert) a crowd stands; true when one is pressed.
    bool UseSkills(Session& session);
    // A shot at the chosen target; true when one was started or is waited for.
    bool Shoot(Session& session);

    // A shown, tappable button bound to `operation`, the topmost at its centre; null if none.
    platform::Button* ButtonFor(const std::string& operation);
    // Every such button, in creation order.
    std::vector<platform::Button*> ButtonsFor(const std::string& operation);
    void Tap(Session& session, const platform::Vector2& at);
    // What to tap to choose a target, and the part to aim at then.
    struct Choice {
        platform::GameObject* tapOn = nullptr;  // the enemy's or the horse's own object
        platform::GameObject* aim = nullptr;    // its Body part, or the horse
    };
    // The target a person would switch to now; empty to keep the game's choice.
    Choice PickTarget() const;
    // A screen point whose tap reaches the target's own collider; false when it is hidden.
    bool TapPointOf(platform::GameObject& target, platform::Vector2& at);
    // The horse tutorial's hand is up: tap the horse. True while it is up.
    bool FollowTutorial(Session& session);
    // Watches how the enemies and horses move, to lead the runners.
    void TrackMotion();
    platform::Vector3 VelocityOf(platform::GameObject& part) const;
    // A press point off the interface and off every enemy, near `wanted`.
    platform::Vector2 FreePoint(platform::Vector2 wanted);
    // The drag for the player's current target from a press at `press`; false when there is no target.
    bool PlanDrag(const platform::Vector2& press, float& pixels) const;
    // The same with the room for the drag given, pixels down and up.
    bool PlanDrag(const platform::Vector2& press, float maxDown, float maxUp, float& pixels) const;
    // Where the arrow should pass for `part`: the part itself, or its fighter's head.
    platform::Vector3 HitPointFor(platform::GameObject& part) const;
    float ScreenHeight() const;

    // Waits a person's reaction time once per new `situation`; true when it is over.
    bool Reacted(const std::string& situation);
    float Gauss(float mean, float spread);
    float Uniform(float a, float b);
    double Now() const;
    float FrameTime() const;

    AutoplaySkill skill_;
    pcg32 rng_;
    AutoplayScreen screen_;  // this frame's look at the buttons

    std::string situation_;
    double readyAt_ = 0;
    double nextGlance_ = 0;

    Gesture gesture_ = Gesture::None;
    int step_ = 0;                     // frames into the gesture
    int dragFrames_ = 0;               // frames from press to the aimed point
    int holdFrames_ = 0;               // frames held still before the release
    platform::Vector2 press_{0, 0};    // where the finger went down
    platform::Vector2 finger_{0, 0};   // where it is now
    platform::Ref<platform::GameObject> aimAt_;  // the part the shot is planned for
    float pixels_ = 0;                 // the planned drag (> 0 down)
    float error_ = 0;                  // this shot's misjudgement, pixels
    bool aimHead_ = false;

    struct Motion {
        platform::Ref<platform::GameObject> who;  // a top object
        platform::Vector3 position{0, 0, 0};
        platform::Vector3 velocity{0, 0, 0};
        double at = 0;
    };
    std::vector<Motion> motion_;

    long long shots_ = 0;
    int shopVisits_ = 0;
    // The worlds the shop was visited after, and the buy buttons tried in this visit.
    std::set<std::string> shoppedFor_;
    std::string lastWorld_;
    bool shopDue_ = false;
    std::vector<platform::Ref<platform::Button>> tried_;
};

}  // namespace app
