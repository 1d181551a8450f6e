#include "app/AutoplaySkill.h"

namespace app {

std::optional<AutoplaySkill> SkillNamed(const std::string& name) {
    // A first-time player: slow to react, drags by feel, keeps the target the
    // game offers. An expert: quick, precise, picks the threat, goes for heads.
    if (name == "novice") return AutoplaySkill{"novice", 0.9f, 0.3f, 0.55f, 0.45f, 14, 0.06f, 0.f, false, false};
    if (name == "expert") return AutoplaySkill{"expert", 0.3f, 0.08f, 0.25f, 0.15f, 3, 0.015f, 0.5f, true, true};
    return std::nullopt;
}

}  // namespace app
