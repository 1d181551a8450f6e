#include "app/SaveWarning.h"

#include "economy/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Template.h"
#include "platform/ui/Text.h"

namespace app {

using namespace platform;

GameObject* SaveWarning::Show() {
    Template t;
    std::string error;
    if (!data::LoadTemplate("@templates/ui/save_warning", t, error)) {
        Debug::LogError("save warning: " + error);
        return nullptr;
    }
    GameObject* banner = Instantiate(t);
    if (!banner) return nullptr;
    if (Transform* label = banner->transform.Find("Banner/Text"))
        if (Text* text = label->gameObject().GetComponent<Text>()) {
            // In the player's language when the texts are in; the English words otherwise.
            const game::LocalizationManager* loc = game::LocalizationManager::instance.Get();
            text->text = loc && loc->GetIsReady() ? loc->GetLocalizedValue(kTextKey) : kText;
            if (loc && !loc->font.empty()) text->font = loc->font;
        }
    World& world = World::Current();
    world.DontDestroyOnLoad(*banner);
    // Real time: it must go away while the game is paused too.
    Ref<GameObject> held(banner);
    world.AddTimer(kSeconds, true, [held] {
        if (held) Destroy(held.Get());
    }, banner);
    return banner;
}

}  // namespace app
