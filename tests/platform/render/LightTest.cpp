// The scene's sun as data: its direction is its object's forward, and the
// renderer takes the first shown one (a hidden light lights nothing).
#include "platform/scene/Light.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(LightData, TheFirstShownLightShinesAlongItsForward) {
    TestWorld w;
    EXPECT_EQ(Light::main(), nullptr) << "no light: the renderer's own midday";
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "Light", "color": [1, 0, 0]}]},
        {"name": "Moon", "rotation": [90, 0, 0], "components": [{"type": "Light", "color": [0.5, 0.6, 0.9],
            "ambientSky": [0.3, 0.3, 0.4], "ambientGround": [0.1, 0.1, 0.2]}]},
        {"name": "Second", "components": [{"type": "Light"}]}]})"),
              "");
    Light* light = Light::main();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(&light->gameObject(), w.Find("Moon"));
    // Pitched down 90 degrees: straight down.
    EXPECT_NEAR(glm::distance(light->direction(), Vector3(0, -1, 0)), 0, 1e-5);
    EXPECT_FLOAT_EQ(light->color.b, 0.9f);
    EXPECT_FLOAT_EQ(light->ambientGround.b, 0.2f);
}

}  // namespace
