#include "platform/scene/Application.h"

#include "platform/scene/Engine.h"

namespace platform {

namespace {
int gTargetFrameRate = -1;
bool gQuitting = false;
[[maybe_unused]] const bool registered = Engine::AddResetHook([] {
    gTargetFrameRate = -1;
    gQuitting = false;
});
}  // namespace

int Application::targetFrameRate() { return gTargetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { gTargetFrameRate = framesPerSecond; }
int Application::EffectiveFrameRate() { return gTargetFrameRate > 0 ? gTargetFrameRate : 60; }

void Application::Quit() { gQuitting = true; }
bool Application::isQuitting() { return gQuitting; }

}  // namespace platform
