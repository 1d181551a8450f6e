// Objects, references, destruction, scene loads and the transform hierarchy.
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using testing_support::Probe;
using testing_support::TestWorld;

namespace {

// Compares each component on its own within eps. A failure is reported at these lines and not at
// the caller's, so checks made in a loop benefit from a trace naming the case.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(References, ReadAbsentOnlyAfterTheFrameOfDestroy) {
    TestWorld w;
    GameObject* go = w.world().CreateObject("Target");
    Probe* probe = go->AddComponent<Probe>();
    GameObject* child = w.world().CreateObject("Child");
    // The child is attached before the destroy, so it has to go without a call of its own.
    child->transform.SetParent(&go->transform);
    Ref<GameObject> ref = go;
    Ref<Probe> cref = probe;
    Ref<GameObject> childRef = child;
    // The counter is static and carries over from other tests, so only its growth is checked.
    const int destroyedBefore = Probe::liveDestroyed;

    Destroy(go);
    EXPECT_TRUE(ref) << "destruction takes effect at the end of the frame";
    w.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_FALSE(childRef) << "the subtree goes with its root";
    // Get turns an absent target into null. The raw pointers go, probe and child must not be
    // followed after the frame above; only the references may still be asked.
    EXPECT_EQ(cref.Get(), nullptr);
    EXPECT_EQ(Probe::liveDestroyed, destroyedBefore + 1) << "OnDestroy runs once";

    // A new object reusing the freed slot is not the old one.
    GameObject* next = w.world().CreateObject("Next");
    // The old reference must stay absent even if the new object takes over the storage of the
    // destroyed one, so a reference has to tell apart two objects that lived in the same place.
    Ref<GameObject> nextRef = next;
    EXPECT_FALSE(ref);
    EXPECT_TRUE(nextRef);
}

TEST(References, DestroyingAComponentKeepsItsObject) {
    TestWorld w;
    GameObject* go = w.world().CreateObject("Target");
    Probe* probe = go->AddComponent<Probe>();
    Ref<Probe> cref = probe;
    Destroy(probe);
    w.Frames(1);
    EXPECT_FALSE(cref);
    // The raw pointer go is still good here because only the component was destroyed, so a new
    // reference made from it must be present.
    EXPECT_TRUE(Ref<GameObject>(go));
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
}

TEST(References, DereferencingAnAbsentReferenceStopsWithAMessage) {
    // The statement runs in a child process, so the abort does not end the test run. The text is
    // matched against what that process writes to its error output.
    EXPECT_DEATH(
        {
            Ref<GameObject> none;
            (void)none->name;
        },
        "absent reference");
}

TEST(Destroy, WithADelayCountsGameTime) {
    // The delay is always one second of game time, which is run time multiplied by the scale: at
    // 0.5, 1.9 s make 0.95 and the object stays, while 2.1 s make 1.05 and it goes. At scale 0 no
    // game time passes, so it stays however long the run.
    struct Case {
        float timeScale;
        double runSeconds;
        bool gone;
    } cases[] = {{1.f, 0.9, false}, {1.f, 1.05, true}, {0.f, 5.0, false}, {0.5f, 1.9, false}, {0.5f, 2.1, true}};
    for (const Case& c : cases) {
        TestWorld w;
        Ref<GameObject> ref = w.world().CreateObject("Doomed");
        Destroy(ref.Get(), 1.0f);
        // The scale is set after the Destroy call, so the delay must follow the scale in force
        // while it runs down, not the one at the time of the call.
        Time::SetTimeScale(c.timeScale);
        w.Seconds(c.runSeconds);
        EXPECT_EQ(!ref, c.gone) << "time scale " << c.timeScale << ", " << c.runSeconds << " s";
    }
}

TEST(Scenes, LoadReplacesObjectsButKeepsThoseMarkedToStay) {
    TestWorld w(TestWorld::FixtureData());
    w.LoadScene("First");
    GameObject* keeper = w.Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    DontDestroyOnLoad(*keeper);
    Ref<GameObject> keeperRef = keeper;
    Ref<GameObject> local = w.Find("Local");
    Ref<GameObject> leaf = w.Find("Local/Leaf");
    ASSERT_TRUE(local && leaf);
    Ref<Probe> localProbe = local->GetComponent<Probe>();
    // The scene data names the other object, and the load has turned that name into a reference to
    // the very object found above.
    EXPECT_EQ(localProbe->other.Get(), keeper);

    // This only asks for the load, so the old objects can still be used for the rest of the frame.
    SceneManager::LoadScene("Second");
    EXPECT_TRUE(local) << "the load happens at the end of the frame";
    w.Frames(1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Second");
    EXPECT_FALSE(local);
    EXPECT_FALSE(leaf);
    EXPECT_FALSE(localProbe);
    EXPECT_TRUE(keeperRef);
    // The absent references alone would also fit a world that was merely emptied; this shows the
    // new scene's objects arrived.
    EXPECT_NE(w.Find("Fresh"), nullptr);
}

TEST(Scenes, AFaultySceneLeavesTheRunningOneAsItWas) {
    TestWorld w(TestWorld::FixtureData());
    w.LoadScene("First");
    Ref<GameObject> local = w.Find("Local");
    SceneManager::LoadScene("Broken");
    w.Frames(2);
    // The old objects must outlive the failed load, so they may be removed only once the new scene
    // is known to be good.
    EXPECT_TRUE(local);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "First");
    // The run ends as bad data, naming the file, the object and the field.
    EXPECT_EQ(w.world().exitCode(), 2);
    EXPECT_NE(w.world().failure().find("scenes/Broken.json: object 'Fresh', field 'components[0].label'"), std::string::npos)
        << w.world().failure();
}

TEST(Find, ComponentsOfShownObjectsInCreationOrder) {
    TestWorld w;
    std::vector<Probe*> made;
    for (int i = 0; i < 4; ++i) made.push_back(w.world().CreateObject("p" + std::to_string(i))->AddComponent<Probe>());
    made[1]->gameObject().SetActive(false);
    GameObject* parent = w.world().CreateObject("hiddenParent");
    Probe* underHidden = w.world().CreateObject("child")->AddComponent<Probe>();
    // The child's own flag stays on; only its parent hides it, so the search has to look at the
    // whole chain and not just at the object itself.
    underHidden->gameObject().transform.SetParent(&parent->transform);
    parent->SetActive(false);
    auto found = FindObjectsOfType<Probe>();
    // Left out are made[1], hidden by itself, and underHidden, hidden through its parent.
    EXPECT_EQ(found, (std::vector<Probe*>{made[0], made[2], made[3]}));

    // The lookup stays right as components come and go after the first one.
    Probe* later = w.world().CreateObject("later")->AddComponent<Probe>();
    Destroy(made[2]);
    w.Frames(1);
    parent->SetActive(true);
    // The order is that of creation, not of showing: underHidden comes before later although it
    // was shown after later was made. made[1] is still hidden and made[2] is gone.
    EXPECT_EQ(FindObjectsOfType<Probe>(), (std::vector<Probe*>{made[0], made[3], underHidden, later}));
    // Plain Probes exist but no LoudProbe, and asking for the derived kind must not return one of
    // the base kind.
    EXPECT_EQ(FindObjectOfType<testing_support::LoudProbe>(), nullptr);
}

TEST(Find, ComponentsByKindIncludeDerivedKindsOnly) {
    // The answer per type is kept: a plain Probe asked after a LoudProbe, and the
    // other way round, must each get its own.
    TestWorld w;
    GameObject* loud = w.world().CreateObject("loud");
    auto* loudProbe = loud->AddComponent<testing_support::LoudProbe>();
    GameObject* plain = w.world().CreateObject("plain");
    auto* plainProbe = plain->AddComponent<Probe>();
    // The order of these four questions matters: each kind is asked of both objects in turn, so an
    // answer kept for one kind or object and wrongly reused for another would show.
    EXPECT_EQ(loud->GetComponent<Probe>(), loudProbe);
    EXPECT_EQ(plain->GetComponent<testing_support::LoudProbe>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Probe>(), plainProbe);
    EXPECT_EQ(loud->GetComponent<testing_support::LoudProbe>(), loudProbe);
    // Added after the lookups above have been answered, so the list must include a component that
    // came later. It follows the order in which components were added.
    auto* second = loud->AddComponent<Probe>();
    EXPECT_EQ(loud->GetComponents<Probe>(), (std::vector<Probe*>{loudProbe, second}));
    EXPECT_EQ(loud->GetComponents<testing_support::LoudProbe>(), (std::vector<testing_support::LoudProbe*>{loudProbe}));
}

// The two kinds are empty and differ only by type, so a lookup can tell them apart by nothing
// else.
struct SomeModule : Module {};
struct OtherModule : Module {};

TEST(Find, ModuleLookupFollowsModulesAddedLater) {
    TestWorld w;
    // The answer is kept per kind: asked before the module exists, it must not stay null.
    EXPECT_EQ(w.world().Get<SomeModule>(), nullptr);
    auto first = std::make_unique<SomeModule>();
    // The raw pointer is taken before the move hands the module to the world, because first is
    // empty afterwards.
    SomeModule* raw = first.get();
    w.world().AddModule(std::move(first));
    EXPECT_EQ(w.world().Get<SomeModule>(), raw);
    // Asking for the other kind now, while there is none, sets up the last check: this null must
    // not be remembered once such a module is added.
    EXPECT_EQ(w.world().Get<OtherModule>(), nullptr);
    // A second of the same kind does not replace the first; another kind is found once added.
    w.world().AddModule(std::make_unique<SomeModule>());
    auto other = std::make_unique<OtherModule>();
    OtherModule* otherRaw = other.get();
    w.world().AddModule(std::move(other));
    EXPECT_EQ(w.world().Get<SomeModule>(), raw);
    EXPECT_EQ(w.world().Get<OtherModule>(), otherRaw);
}

TEST(TransformHierarchy, EulerAnglesReadBackInRange) {
    TestWorld w;
    GameObject* go = w.world().CreateObject();
    // Angles read back from 0 up to 360: -35 becomes 325, -90 becomes 270 and 400 becomes 40. The
    // pitches stay short of straight up or down, where several sets of angles describe the same
    // turn.
    struct Case {
        Vector3 in, out;
    } cases[] = {{{0, 0, 0}, {0, 0, 0}},
                 {{10, 20, 30}, {10, 20, 30}},
                 {{-35, 0, 0}, {325, 0, 0}},
                 {{0, 175, 0}, {0, 175, 0}},
                 {{0, -90, 5}, {0, 270, 5}},
                 {{45, 400, 0}, {45, 40, 0}}};
    for (const Case& c : cases) {
        go->transform.SetLocalEulerAngles(c.in);
        // The tolerance is wider than the default because the values are degrees in the hundreds,
        // where float rounding is coarser.
        ExpectNear(go->transform.localEulerAngles(), c.out, 1e-3f);
    }
    // The convention: y turns +z toward +x; x pitches +z down.
    go->transform.SetLocalEulerAngles({0, 90, 0});
    ExpectNear(go->transform.forward(), {1, 0, 0});
    go->transform.SetLocalEulerAngles({90, 0, 0});
    ExpectNear(go->transform.forward(), {0, -1, 0});
}

TEST(TransformHierarchy, WorldPlacementThroughParentsAndReparenting) {
    TestWorld w;
    GameObject* parent = w.world().CreateObject("Parent");
    GameObject* child = w.world().CreateObject("Child");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEulerAngles({0, 90, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    // With false the child keeps its local values and is carried along by the parent; with true,
    // as further down, it keeps its place in the world.
    child->transform.SetParent(&parent->transform, false);
    child->transform.SetLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about y to (2, 0, 0)
    // and then moved by the parent's 10 to x = 12.
    ExpectNear(child->transform.position(), {12, 0, 0});
    EXPECT_EQ(&child->transform.root(), &parent->transform);

    // Keeping the world placement across a re-parent.
    GameObject* other = w.world().CreateObject("Other");
    other->transform.SetPosition({0, 5, 0});
    // To stay at (12, 0, 0) under a parent at (0, 5, 0), the child's local position has to become
    // (12, -5, 0), and its local values must take over the turn and the scale of 2 that came from
    // the old parent.
    child->transform.SetParent(&other->transform, true);
    ExpectNear(child->transform.position(), {12, 0, 0});
    ExpectNear(child->transform.lossyScale(), {2, 2, 2});
    ExpectNear(child->transform.forward(), {1, 0, 0});
    EXPECT_EQ(child->Path(), "Other/Child");

    // A cycle is refused.
    other->transform.SetParent(&child->transform);
    EXPECT_EQ(other->transform.parent(), nullptr);
}

// World values are cached: after any change up the chain a read must see the
// same pose as composing the local matrices afresh.
TEST(TransformHierarchy, CachedWorldPoseFollowsEveryChangeUpTheChain) {
    TestWorld w;
    GameObject* root = w.world().CreateObject("Root");
    GameObject* mid = w.world().CreateObject("Mid");
    GameObject* leaf = w.world().CreateObject("Leaf");
    GameObject* other = w.world().CreateObject("Other");
    GameObject* sibling = w.world().CreateObject("Sibling");
    mid->transform.SetParent(&root->transform, false);
    leaf->transform.SetParent(&mid->transform, false);
    sibling->transform.SetParent(&root->transform, false);
    other->transform.SetPosition({0, -4, 2});
    // An offset from mid is needed: a leaf at mid's origin would not change position when mid
    // turns.
    leaf->transform.SetLocalPosition({0.5f, 1, 2});
    Transform& t = leaf->transform;
    // Works out the leaf's world matrix from local matrices alone and holds each cached reading
    // against it. In the matrix, column 3 is the position, column 2 the forward axis, and the
    // lengths of the first three columns are the scales.
    const auto expectFresh = [&](const char* change) {
        SCOPED_TRACE(change);
        Matrix4 m = t.localMatrix();
        // Each parent is multiplied on the left, so the leaf's own matrix acts on a point first
        // and the root's last.
        for (const Transform* p = t.parent(); p; p = p->parent()) m = p->localMatrix() * m;
        ExpectNear(t.position(), Vector3(m[3]));
        ExpectNear(t.forward(), glm::normalize(Vector3(m[2])));
        ExpectNear(t.lossyScale(), {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
        ExpectNear(t.TransformPoint({1, 2, 3}), Vector3(m * Vector4(1, 2, 3, 1)));
        // Taking the world point back must give the point it came from; the wider tolerance allows
        // for the rounding of both steps.
        ExpectNear(t.InverseTransformPoint(Vector3(m * Vector4(1, 2, 3, 1))), {1, 2, 3}, 1e-3f);
    };
    // The entries run in order on the same objects and build on each other: setting a value again
    // counts as no change only because an earlier entry set it. The moves flag is held against the
    // version, so going away and back counts as a move although the pose ends where it began.
    const struct {
        const char* name;
        std::function<void()> change;
        bool moves;   // the leaf's world pose changes
        bool scales;  // its world scale may have changed
    } changes[] = {
        {"root moved", [&] { root->transform.SetPosition({3, 0, 1}); }, true, false},
        {"mid turned", [&] { mid->transform.SetLocalEulerAngles({0, 90, 0}); }, true, false},
        {"root scaled", [&] { root->transform.SetLocalScale({2, 2, 2}); }, true, true},
        // The value it holds already: nothing moved, and the readers that keep the version need not look again.
        {"root scaled to the same", [&] { root->transform.SetLocalScale({2, 2, 2}); }, false, false},
        {"mid turned to the same", [&] { mid->transform.SetLocalEulerAngles({0, 90, 0}); }, false, false},
        {"root moved to where it is", [&] { root->transform.SetPosition({3, 0, 1}); }, false, false},
        // Away and back between two reads: the subtree keeps its world values, and they must be the right ones.
        {"mid turned away and back", [&] { mid->transform.SetLocalEulerAngles({0, 0, 0}); mid->transform.SetLocalEulerAngles({0, 90, 0}); }, true, false},
        {"leaf moved away and back", [&] { t.SetLocalPosition({9, 9, 9}); t.SetLocalPosition({0.5f, 1, 2}); }, true, false},
        {"leaf placed in world", [&] { t.SetPositionAndRotation({1, 1, 1}, math::FromEuler({30, 0, 0})); }, true, false},
        {"sibling moved", [&] { sibling->transform.SetLocalPosition({9, 9, 9}); }, false, false},
        {"mid re-parented keeping the world", [&] { mid->transform.SetParent(&other->transform, true); }, true, true},
        {"other moved after the re-parent", [&] { other->transform.SetLocalPosition({-2, 0, 0}); }, true, false},
        {"leaf looks at a point", [&] { t.LookAt({5, 0, 5}); }, true, false},
    };
    expectFresh("start");
    for (const auto& c : changes) {
        // Versions are compared only for being different, so a single change may raise them by any
        // amount.
        const uint32_t before = t.worldVersion(), scaleBefore = t.scaleVersion();
        c.change();
        // These reads also leave the world values freshly cached, so the next change has something
        // stale to replace.
        expectFresh(c.name);
        EXPECT_EQ(t.worldVersion() != before, c.moves) << c.name;
        EXPECT_EQ(t.scaleVersion() != scaleBefore, c.scales) << c.name;
    }
}

TEST(TransformHierarchy, LookAtTurnsForwardToThePoint) {
    TestWorld w;
    GameObject* go = w.world().CreateObject();
    go->transform.SetPosition({1, 1, 1});
    // The targets lie ahead, to the side, at a slant and straight above. For the last one the
    // forward axis is parallel to world up, which leaves the roll open, so only forward is checked
    // in the loop.
    for (Vector3 target : {Vector3(1, 1, 5), Vector3(-3, 1, 1), Vector3(4, 5, -2), Vector3(1, 9, 1)}) {
        go->transform.LookAt(target);
        ExpectNear(go->transform.forward(), glm::normalize(target - Vector3(1, 1, 1)));
    }
    // The target is at the object's own height, so looking at it needs no pitch and up must come
    // out exactly vertical.
    go->transform.LookAt({5, 1, 1});
    ExpectNear(go->transform.up(), {0, 1, 0});
}

TEST(Shown, HidingAParentHidesTheSubtreeAndLayersMoveTogether) {
    TestWorld w;
    GameObject* root = w.world().CreateObject("Root");
    GameObject* mid = w.world().CreateObject("Mid");
    GameObject* leaf = w.world().CreateObject("Leaf");
    mid->transform.SetParent(&root->transform);
    leaf->transform.SetParent(&mid->transform);
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    // Hiding the root leaves the leaf's own flag alone, which is why showing the root again is
    // enough to bring the leaf back.
    EXPECT_TRUE(leaf->activeSelf());
    root->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // The leaf is two levels down, so the layer has to pass through the whole subtree and not only
    // to direct children.
    root->SetLayerRecursively(11);
    EXPECT_EQ(leaf->layer, 11);
}

}  // namespace
