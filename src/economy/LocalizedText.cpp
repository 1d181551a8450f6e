#include "economy/LocalizedText.h"

#include "economy/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/ui/Text.h"

namespace game {

ARCHERY_KIND(LocalizedText) { kind.Field("key", &LocalizedText::key); }

void LocalizedText::OnCreate() {
    if (LocalizationManager::instance && LocalizationManager::instance->GetIsReady()) Apply();
}

void LocalizedText::OnStart() {
    platform::Text* label = gameObject().GetComponent<platform::Text>();
    if (!label) {
        platform::Debug::LogWarning("LocalizedText \"" + key + "\" on " + gameObject().name + ": no Text to set");
        return;
    }
    if (!LocalizationManager::instance) return;
    // While the texts are still being fetched the label keeps the words it was made with rather than the
    // missing-text mark, and takes its own once they are in.
    if (LocalizationManager::instance->IsLoading()) StartRoutine(ApplyWhenReady());
    else Apply();
}

void LocalizedText::Apply() {
    platform::Text* label = gameObject().GetComponent<platform::Text>();
    if (!label || !LocalizationManager::instance) return;
    label->text = LocalizationManager::instance->GetLocalizedValue(key);
    if (!LocalizationManager::instance->font.empty()) label->font = LocalizationManager::instance->font;
}

platform::Routine LocalizedText::ApplyWhenReady() {
    // A load that fails in the end leaves the missing-text mark.
    auto ready = [] { return !LocalizationManager::instance || !LocalizationManager::instance->IsLoading(); };
    co_await platform::WaitUntil(ready);
    Apply();
}

}  // namespace game
