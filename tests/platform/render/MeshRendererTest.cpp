// MeshRenderer as data: templates declare it, bad values stop the load with the
// field named, and headless runs keep it without anything to draw it.
#include "platform/scene/MeshRenderer.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(MeshRendererData, FieldsReadFromSceneData) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Head", "components": [{"type": "MeshRenderer", "shape": "Sphere", "radius": 0.3,
            "color": "#ff8000", "dissolve": 0.25, "shine": 0.5, "center": [0, 0.1, 0]}]},
        {"name": "Leg", "components": [{"type": "MeshRenderer", "shape": "Capsule", "radius": 0.2, "height": 0.3}]}
    ]})"), "");
    w.Frames(2);
    const MeshRenderer* head = w.Find("Head")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->shape, MeshRenderer::Shape::Sphere);
    EXPECT_FLOAT_EQ(head->radius, 0.3f);
    EXPECT_FLOAT_EQ(head->color.g, 128.f / 255.f);
    EXPECT_FLOAT_EQ(head->dissolve, 0.25f);
    EXPECT_FLOAT_EQ(head->shine, 0.5f);
    EXPECT_FLOAT_EQ(head->center.y, 0.1f);
    EXPECT_EQ(head->HalfExtents(), Vector3(0.3f));
    // A capsule shorter than its two caps is a sphere, never inside out.
    EXPECT_EQ(w.Find("Leg")->GetComponent<MeshRenderer>()->HalfExtents(), Vector3(0.2f));
}

TEST(MeshRendererData, BadValuesNameTheField) {
    struct Case {
        const char* component;
        const char* field;
    };
    for (const Case& c : {Case{R"({"type": "MeshRenderer", "shape": "Cone"})", "shape"},
                          Case{R"({"type": "MeshRenderer", "size": [1, 2]})", "size"},
                          Case{R"({"type": "MeshRenderer", "dissolve": "half"})", "dissolve"},
                          Case{R"({"type": "MeshRenderer", "glow": 1})", "glow"}}) {
        TestWorld w;
        const std::string msg =
            w.Build(std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}");
        EXPECT_NE(msg.find(c.field), std::string::npos) << msg;
        EXPECT_NE(msg.find("Thing"), std::string::npos) << msg;
        EXPECT_EQ(w.Find("Thing"), nullptr);
    }
}

}  // namespace
