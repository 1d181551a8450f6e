// Where the sky may show: every screen point whose view ray climbs lies at or
// above SkyBottom, and the bound is tight, for cameras pitched, turned, rolled
// and upside down.
#ifdef ARCHERY_HAS_RENDER  // built with the renderer (ARCHERY_WINDOW)
#include "platform/render/Horizon.h"

#include "platform/core/Screen.h"
#include "platform/input/Camera.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace platform;
using platform::render::SkyBottom;
using testing_support::TestWorld;

namespace {

struct Pose {
    Vector3 euler;                  // degrees: pitch (down is +), turn, roll
    std::optional<float> expected;  // the bottom in device units, where a formula gives it
};

TEST(SkyBottom, BoundsEveryClimbingRayTightly) {
    const float level = std::tan(glm::radians(10.f)) / std::tan(glm::radians(30.f));  // 10 degrees of a 60 degree view
    const Pose poses[] = {
        {{0, 0, 0}, 0.f},       {{10, 0, 0}, level},   {{-10, 0, 0}, -level}, {{10, 37, 0}, level},
        {{50, 0, 0}, 2.f},      {{0, 0, 90}, -1.f},    {{0, 0, 180}, -1.f},   {{10, 0, 15}, std::nullopt},
        {{-80, 0, 0}, -1.f},
    };
    for (const Pose& pose : poses) {
        TestWorld w;
        GameObject* go = w.world().CreateObject("Cam");
        go->transform.SetPosition({0, 3, -8});
        go->transform.SetEulerAngles(pose.euler);
        Camera* cam = go->AddComponent<Camera>();
        cam->fieldOfView = 60;
        const float bottom = SkyBottom(cam->viewProjectionMatrix());
        const std::string what = "pitch " + std::to_string(pose.euler.x) + " turn " + std::to_string(pose.euler.y) +
                                 " roll " + std::to_string(pose.euler.z);
        if (pose.expected) {
            EXPECT_NEAR(bottom, *pose.expected, 1e-3f) << what;
        }
        float lowestClimbing = 2;
        const int n = 64;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                const float x = static_cast<float>(Screen::width()) * static_cast<float>(i) / n;
                const float y = static_cast<float>(Screen::height()) * static_cast<float>(j) / n;
                if (cam->ScreenPointToRay({x, y}).direction.y <= 0) continue;
                lowestClimbing = std::min(lowestClimbing, y / static_cast<float>(Screen::height()) * 2 - 1);
            }
        EXPECT_LE(bottom, lowestClimbing + 1e-3f) << what << ": sky left out";
        EXPECT_GE(bottom, std::min(lowestClimbing, 1.f) - 2.f / n - 1e-3f) << what << ": ground under the sky";
    }
}

TEST(SkyBottom, AMatrixWithoutAHorizonLeavesTheWholeScreenToTheSky) {
    EXPECT_EQ(SkyBottom(Matrix4(1)), -1.f);
    EXPECT_EQ(SkyBottom(Matrix4(0)), -1.f);
}

}  // namespace
#endif
