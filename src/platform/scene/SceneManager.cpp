#include "platform/scene/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Builder.h"

namespace platform {

namespace {
SceneManager* Self() {
    World* w = World::CurrentOrNull();
    return w ? w->Get<SceneManager>() : nullptr;
}
}  // namespace

void SceneManager::LoadScene(const std::string& name, bool logFailure) {
    if (SceneManager* s = Self()) {
        s->pending_ = name;
        s->hasPending_ = true;
        s->logFailure_ = logFailure;
    } else {
        Debug::LogError("LoadScene(\"" + name + "\"): no scene manager in this world");
    }
}

std::string SceneManager::GetActiveSceneName() {
    SceneManager* s = Self();
    return s ? s->active_ : std::string();
}

bool SceneManager::LoadNow(const std::string& name, std::string& error) {
    SceneManager* self = Self();
    if (!self) {
        error = "no scene manager in this world";
        return false;
    }
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        error = "\"" + name + "\" is not a scene name";
        return false;
    }
    data::Builder::Staging staging;
    if (!data::BuildSceneFile("scenes/" + name + ".json", staging, error)) return false;
    World& world = World::Current();
    world.UnloadScene();
    self->active_ = name;
    world.Adopt(std::move(staging));
    return true;
}

void SceneManager::EndOfFrame() {
    if (!hasPending_) return;
    hasPending_ = false;
    std::string error;
    lastError_.clear();
    if (LoadNow(pending_, error)) return;
    lastError_ = "scene \"" + pending_ + "\" not loaded: " + error;
    if (!logFailure_) return;
    // Play reached bad data (a button's scene): the run ends as bad data, as at start-up,
    // instead of carrying on in the old scene with a button that does nothing. The run's
    // end says why.
    World::Current().Fail(2, lastError_);
}

std::string SceneManager::LastLoadError() {
    SceneManager* s = Self();
    return s ? s->lastError_ : std::string();
}

}  // namespace platform
