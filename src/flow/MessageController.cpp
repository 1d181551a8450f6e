/*
 * Shows and hides the two tip panels and signals the stage spawner when one is closed. Opening
 * writes that message's own key, but both closings raise the same isMsg flag, so the spawner
 * cannot tell from it which message was closed. The flag is only raised here, never cleared.
 */
#include "flow/MessageController.h"

#include "economy/Data_LoaderController.h"
#include "enemies/SpawnManager.h"
#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

namespace game {

ARCHERY_KIND(MessageController) {
    kind.Field("Messege", &MessageController::Messege)
        .Field("Messege2", &MessageController::Messege2)
        .Op("OpenMessage", &MessageController::OpenMessage)
        .Op("OpenMessage2", &MessageController::OpenMessage2)
        .Op("CloseMessage", &MessageController::CloseMessage)
        .Op("CloseMessage2", &MessageController::CloseMessage2);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { MessageController::Instance = nullptr; });

void Show(const platform::Ref<platform::GameObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

// The spawner waits on its flag; either close releases it.
void Release() {
    // Without a spawner there is nothing to release, and the close goes on to hide its panel.
    if (SpawnManager::Instance) SpawnManager::Instance->isMsg = true;
}
}  // namespace

void MessageController::OnCreate() { Instance = this; }

void MessageController::OpenMessage() {
    Show(Messege, true);
    // Stored even when no panel is assigned, since Show skips an empty reference.
    Data_LoaderController::SetBool("MessegeView1", true);
}

void MessageController::OpenMessage2() {
    Show(Messege2, true);
    Data_LoaderController::SetBool("MessegeView2", true);
}

void MessageController::CloseMessage() {
    Release();
    Show(Messege, false);
}

void MessageController::CloseMessage2() {
    Release();
    Show(Messege2, false);
}

}  // namespace game
