#include "app/AutoplaySkill.h"

namespace app {

std::optional<AutoplaySkill> SkillNamed(const std::string& name) {
    // A first-time player: slow to react, drags by feel, keeps the target the
    // game offers. An expert: quick, precise, picks the threat, goes for heads.
    if (name == "novice")
        return AutoplaySkill{.name = "novice", .reaction = 0.9f, .reactionSpread = 0.3f, .dragTime = 0.55f,
                             .holdTime = 0.45f, .aimError = 14, .aimErrorShare = 0.06f, .headChance = 0,
                             .picksTargets = false, .alarm = 12, .refines = false};
    if (name == "expert")
        return AutoplaySkill{.name = "expert", .reaction = 0.3f, .reactionSpread = 0.08f, .dragTime = 0.25f,
                             .holdTime = 0.15f, .aimError = 3, .aimErrorShare = 0.015f, .headChance = 0.5f,
                             .picksTargets = true, .alarm = 40, .refines = true};
    // Stands still and only presses the screens' buttons: what the enemies do to a player who does nothing.
    if (name == "idle")
        return AutoplaySkill{.name = "idle", .reaction = 0.9f, .reactionSpread = 0.3f, .fights = false};
    return std::nullopt;
}

}  // namespace app
