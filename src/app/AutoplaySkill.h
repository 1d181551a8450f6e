#pragma once
// How well the autoplay bot plays: a person's reaction time, how long a drag
// and the aim before letting go take, and how far a drag misses the one the
// rule asks for. Times are seconds, errors screen pixels.
#include <optional>
#include <string>

namespace app {

struct AutoplaySkill {
    std::string name;
    float reaction = 0;        // mean delay before acting on something new (a target, a button)
    float reactionSpread = 0;  // its standard deviation
    float dragTime = 0;        // finger from press to the aimed point
    float holdTime = 0;        // aiming still before letting go
    float aimError = 0;        // standard deviation of the drag's miss, pixels...
    float aimErrorShare = 0;   // ...plus this share of the drag's length
    float headChance = 0;      // share of shots aimed at the head rather than the body
    bool picksTargets = false; // taps the weakest archer instead of keeping the given one
    float alarm = 0;           // distance (units) at which a charging horse or viking is seen as the threat
    bool refines = false;      // corrects the drag once the bow is raised (reads the new muzzle)
    bool fights = true;        // shoots and uses skills; off: only the menus and screens (how hard enemies hit)
};

// "novice", "expert" or "idle" (one who never shoots); nothing for another name.
std::optional<AutoplaySkill> SkillNamed(const std::string& name);

}  // namespace app
