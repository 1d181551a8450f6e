// The main camera: which camera is main, conversions between world, screen and
// rays, and the renderer's matrices agreeing with those conversions.
#include "platform/input/Camera.h"

#include "platform/core/Screen.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using testing_support::TestWorld;

namespace {

// Places cameras with known poses and fields of view in a test world and compares what they
// compute with values worked out by hand or by a second route. World points go to the screen and
// back, screen points go to rays, and the view and projection matrices must give the same pixels
// as the conversions. Screen points have their origin at the bottom left, in pixels, with the
// depth along the camera's forward as z. Results depend on the current screen size, so tests that
// need another one set it before they convert. The comparisons go axis by axis with a tolerance,
// as the sums are done in floats.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraTest : public ::testing::Test {
protected:
    // Angles are in degrees. The camera starts shown, enabled and without the main camera's tag,
    // so a test that needs another state changes it afterwards.
    Camera* MakeCamera(const Vector3& position, const Vector3& euler, float fov = 60) {
        GameObject* go = w.world().CreateObject("Cam");
        go->transform.SetPosition(position);
        go->transform.SetEulerAngles(euler);
        Camera* cam = go->AddComponent<Camera>();
        cam->fieldOfView = fov;
        return cam;
    }
    // The test framework builds a new fixture for each test, so a camera left behind by one test
    // cannot turn up as the main camera of another.
    TestWorld w;
};

TEST_F(CameraTest, MainPrefersTheShownTaggedCameraElseTheFirstShown) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Neither camera is tagged, so the one made first wins; the tag then outranks that order.
    EXPECT_EQ(Camera::main(), a);
    b->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), b);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    b->gameObject().SetActive(true);
    // Switching off the component alone, with its object still shown, also takes the camera out of
    // the choice.
    b->enabled = false;
    EXPECT_EQ(Camera::main(), a);
    a->enabled = false;
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AxisPointsLandWhereThePerspectivePutsThem) {
    // Unrotated camera at the origin, 90° vertical field: at depth d the screen's
    // top edge is d units up and its right edge d × aspect units right.
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 90);
    const float aspect = 1280.f / 720.f;
    struct Case {
        Vector3 world, screen;
    } cases[] = {
        {{0, 0, 5}, {640, 360, 5}},
        {{0, 5, 5}, {640, 720, 5}},
        {{-5 * aspect, -5, 5}, {0, 0, 5}},
        {{2.5f * aspect, 0, 5}, {960, 360, 5}},
        {{0, 0, -3}, {640, 360, -3}},  // behind: z is negative
    };
    // At depth 5 half the width is 5 × aspect, so the point at 2.5 × aspect is halfway from the
    // centre to the right edge: 640 + 320 = 960. The bottom left corner is (0, 0) and the top edge
    // is y = 720.
    for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-3f, "world->screen");
}

TEST_F(CameraTest, WorldScreenWorldRoundTripsWithinATenThousandth) {
    // A size other than the 1280 x 720 of the tests above and below, so a conversion with a fixed
    // size or aspect would fail.
    Screen::SetSize(1024, 600);
    struct Pose {
        Vector3 position, euler;
        float fov;
    } poses[] = {
        {{0, 3, -8}, {10, 0, 0}, 60},
        {{12.5f, 7, 30}, {35, 200, 15}, 45},
        {{-4, 1, 2}, {-20, 95, -30}, 75},
    };
    const Vector3 points[] = {{0, 0, 0}, {3, 1.5f, 4}, {-20, 0.2f, 45}, {7, -2, -9}, {0.5f, 10, 12}};
    for (const Pose& pose : poses) {
        Camera* cam = MakeCamera(pose.position, pose.euler, pose.fov);
        for (const Vector3& p : points) {
            const Vector3 s = cam->WorldToScreenPoint(p);
            // The conversion divides by the depth, so a point close to the camera plane would also
            // lose too much precision for the tolerance.
            if (s.z <= 0.01f) continue;  // behind this camera
            ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-4f, "round trip");
        }
        // And from the screen side: pixel and depth survive.
        for (Vector3 s : {Vector3(0, 0, 10), Vector3(1024, 600, 3), Vector3(333.3f, 77.7f, 40)})
            ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 1e-3f, "screen round trip");
        Destroy(cam->gameObject());
        w.Frames(1);
    }
}

TEST_F(CameraTest, RayStartsOnTheNearPlaneAndPassesThroughThePixel) {
    Camera* cam = MakeCamera({2, 4, -6}, {20, 30, 0}, 50);
    cam->nearClipPlane = 0.5f;
    const Vector3 world(5, 1, 9);
    const Vector3 s = cam->WorldToScreenPoint(world);
    // Only the pixel is passed on, without the depth, so the ray has to recover the direction by
    // itself.
    const Ray ray = cam->ScreenPointToRay(Vector2(s.x, s.y));
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    // Measures along forward because the near plane is flat: for a pixel off the centre the
    // straight distance from the camera to the ray's start is more than 0.5.
    EXPECT_NEAR(glm::dot(ray.origin - cam->transform().position(), cam->transform().forward()), 0.5f, 1e-4f);
    // The direction has length 1, so the dot product is the distance along the ray to the point
    // nearest to world. If the ray goes through the pixel, that nearest point is world itself.
    const float along = glm::dot(world - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), world, 1e-3f, "ray through the pixel");
}

TEST_F(CameraTest, MatricesAgreeWithTheConversionsAndLookDownMinusZ) {
    Camera* cam = MakeCamera({1, 2, 3}, {15, 40, 5}, 70);
    const Matrix4 view = cam->worldToCameraMatrix();
    // The camera's forward is OpenGL's -z, and the mirror is part of the view.
    const Vector4 ahead = view * Vector4(cam->transform().position() + cam->transform().forward() * 4.f, 1);
    ExpectNear(Vector3(ahead), {0, 0, -4}, 1e-4f, "forward is -z");
    // A rotation alone has determinant +1; the mirror that turns forward into -z flips the sign.
    // Code that relies on the winding of triangles has to allow for it.
    EXPECT_NEAR(glm::determinant(glm::mat3(view)), -1.f, 1e-4f);
    const Matrix4 vp = cam->viewProjectionMatrix();
    for (Vector3 p : {Vector3(4, 3, 12), Vector3(-2, 0, 8), Vector3(6, 5, 20)}) {
        const Vector4 clip = vp * Vector4(p, 1);
        // The perspective divide brings visible points into -1..1, which the lines below stretch
        // to pixels: 0 becomes 640 across and 360 up.
        const Vector3 ndc = Vector3(clip) / clip.w;
        const Vector3 s = cam->WorldToScreenPoint(p);
        ASSERT_GT(s.z, 0) << "test point must be in front";
        EXPECT_NEAR((ndc.x + 1) / 2 * 1280, s.x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) / 2 * 720, s.y, 1e-2f);
        EXPECT_NEAR(clip.w, s.z, 1e-4f);  // clip w is the depth along forward
    }
}

TEST_F(CameraTest, AScreenTallerThanWideKeepsTheHorizontalFieldByWideningTheVertical) {
    // For 390 x 844 a vertical field of 60 shows only about 30 degrees across. To show 70, the
    // half angle has to satisfy tan(35°) × 844 / 390 = 1.515, which gives about 56.6 and so a
    // vertical field near 113.2. With 120 the width already shows about 77 degrees, so nothing
    // changes, and a minimum of 0 turns the rule off.
    struct Case {
        int width, height;
        float fov, minHorizontal, vertical;
    } cases[] = {
        {1280, 720, 60, 70, 60},  // landscape already shows more than 70 degrees across
        {800, 800, 60, 70, 70},   // square: horizontal = vertical
        {390, 844, 60, 70, 2 * glm::degrees(std::atan(std::tan(glm::radians(35.f)) * 844 / 390))},
        {390, 844, 60, 0, 60},    // switched off
        {390, 844, 120, 70, 120}, // already wide enough
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, c.fov);
        cam->minHorizontalFieldOfView = c.minHorizontal;
        EXPECT_NEAR(cam->verticalFieldOfView(), c.vertical, 1e-3f) << c.width << "x" << c.height;
        Destroy(cam->gameObject());
        w.Frames(1);
    }

    // In portrait a point 34 degrees to the side is on screen, one at 36 is not,
    // and the drawn picture (the projection) agrees with the conversions.
    Screen::SetSize(390, 844);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
    cam->minHorizontalFieldOfView = 70;
    // A point at depth 10, the given angle to the right of forward; negative angles lie to the
    // left.
    const auto at = [](float degrees) { return Vector3(10 * std::tan(glm::radians(degrees)), 0, 10); };
    EXPECT_NEAR(cam->WorldToScreenPoint(at(0)).x, 195, 1e-3f);
    // 35 is half of the 70 degree field, so this point falls on the right edge. By the same ratio
    // 34 degrees lands near 383 and 36 near 397.
    EXPECT_NEAR(cam->WorldToScreenPoint(at(35)).x, 390, 1e-2f);
    EXPECT_LT(cam->WorldToScreenPoint(at(34)).x, 390);
    EXPECT_GT(cam->WorldToScreenPoint(at(36)).x, 390);
    EXPECT_GT(cam->WorldToScreenPoint(at(-34)).x, 0);
    for (Vector3 p : {at(20), at(-30), Vector3(2, 6, 9)}) {
        const Vector4 clip = cam->viewProjectionMatrix() * Vector4(p, 1);
        const Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR((clip.x / clip.w + 1) / 2 * 390, s.x, 1e-2f);
        EXPECT_NEAR((clip.y / clip.w + 1) / 2 * 844, s.y, 1e-2f);
        ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-4f, "portrait round trip");
    }
}

TEST_F(CameraTest, APointInTheCameraPlaneStaysFinite) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The point has depth 0, where a plain divide would give infinity. The result has to be finite
    // but far off to the right, so the side is kept.
    const Vector3 s = cam->WorldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_GT(s.x, 1e6f);
}

TEST_F(CameraTest, SceneDataSetsTheFields) {
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 40, "minHorizontalFieldOfView": 50, "nearClipPlane": 0.1,
         "farClipPlane": 200, "backgroundColor": "#ff000080"}]}]})"), "");
    // Found through its tag and not by name, so the test also covers the tag being read from the
    // data.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    EXPECT_FLOAT_EQ(cam->minHorizontalFieldOfView, 50);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 200);
    EXPECT_NEAR(cam->backgroundColor.a, 128 / 255.f, 1e-6f);
}

}  // namespace
