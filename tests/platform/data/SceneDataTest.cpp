// Scene and template data: every field kind reads into a component, and every
// fault stops the load with one message naming file, object and field.
#include "platform/data/Registry.h"
#include "platform/data/StateDump.h"
#include "platform/data/Template.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::LoudProbe;
using testing_support::Probe;
using testing_support::ProbeMood;
using testing_support::TestWorld;

namespace {

// Builds scenes from JSON text in a test world and looks at the components that come out, or at
// the message when the text is faulty. The good cases follow the data from text to field, from
// template to instance and from a running world back to text. The fault table feeds in one broken
// scene at a time and expects a message that leads to the fault, with no object added to the
// world. References are written as object paths and must end up pointing at the objects built from
// the same file or template.
TEST(SceneData, EveryFieldKindReads) {
    TestWorld w(TestWorld::FixtureData());
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Hero", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "LoudProbe", "label": "hi", "speed": 2.5, "count": -4, "flag": true,
                         "offset": [0.5, 0, -1], "tint": "#ff000080", "mood": "Angry", "volume": 0.3,
                         "other": "Hero/Bow", "buddy": "Friend", "prefab": "@templates/probe",
                         "numbers": [1, 2, 3],
                         "parts": [{"name": "head", "part": "Hero/Head", "mood": "Calm"},
                                   {"name": "none", "part": null}]}],
         "children": [{"name": "Bow"}, {"name": "Head", "active": false}]},
        {"name": "Friend", "components": [{"type": "Probe"}]}
    ]})"), "");
    GameObject* hero = w.Find("Hero");
    ASSERT_NE(hero, nullptr);
    auto* p = hero->GetComponent<LoudProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(hero->tag, "Player");
    EXPECT_EQ(hero->layer, 3);
    EXPECT_EQ(hero->transform.position(), Vector3(1, 2, 3));
    EXPECT_EQ(p->label, "hi");
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->count, -4);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, Vector3(0.5f, 0, -1));
    // The last two hex digits are the alpha: 0x80 is 128, so about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(p->mood, ProbeMood::Angry);
    EXPECT_FLOAT_EQ(p->volume, 0.3f);
    EXPECT_EQ(p->other.Get(), w.Find("Hero/Bow"));
    // Friend comes after Hero in the file, so a reference has to be looked up among the objects of
    // the whole file and not just those read so far. The path names an object, but the field
    // receives that object's Probe.
    EXPECT_EQ(p->buddy.Get(), w.Find("Friend")->GetComponent<Probe>());
    ASSERT_TRUE(p->prefab);
    // A template goes by the name of its root object, not by its file name "probe".
    EXPECT_EQ(p->prefab.name(), "ProbeRoot");
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(p->parts.size(), 2u);
    EXPECT_EQ(p->parts[0].part.Get(), w.Find("Hero/Head"));
    // A null in the data is allowed and leaves the reference empty, unlike a path that matches
    // nothing, which is a fault.
    EXPECT_FALSE(p->parts[1].part);
    // Head is inactive and is still found by its path, here and by the reference in parts[0].
    EXPECT_FALSE(w.Find("Hero/Head")->activeSelf());
}

TEST(SceneData, OperationsByNameIncludeThoseOfTheBaseKind) {
    TestWorld w;
    LoudProbe* p = w.world().CreateObject()->AddComponent<LoudProbe>();
    EXPECT_TRUE(data::Registry::Get().Call(*p, "Poke"));
    EXPECT_FALSE(data::Registry::Get().Call(*p, "Nothing"));
    // Only the known name had an effect; the unknown one was reported by the false result and ran
    // nothing.
    EXPECT_EQ(p->pokes, 1);
}

TEST(SceneData, TemplatesInstantiateWithTheirOwnReferencesAndPlacement) {
    TestWorld w(TestWorld::FixtureData());
    Template t;
    std::string error;
    ASSERT_TRUE(data::LoadTemplate("@templates/probe", t, error)) << error;
    // The two copies use different forms of Instantiate: this one takes a position and a rotation,
    // the next a parent.
    GameObject* a = Instantiate(t, {5, 0, 0}, math::FromEuler({0, 90, 0}));
    GameObject* b = Instantiate(t, &a->transform);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto* pa = a->GetComponent<Probe>();
    auto* pb = b->GetComponent<Probe>();
    EXPECT_EQ(pa->created, 1) << "OnCreate has run when Instantiate returns";
    // The conditional keeps a missing Arm from being dereferenced while the expected value is
    // worked out.
    EXPECT_EQ(pa->other.Get(), a->transform.Find("Arm") ? &a->transform.Find("Arm")->gameObject() : nullptr);
    EXPECT_EQ(pb->other.Get(), &b->transform.Find("Arm")->gameObject()) << "each copy refers to its own parts";
    EXPECT_EQ(b->transform.parent(), &a->transform);
    // The arm lies one unit up from the root at (5, 0, 0). That offset is along the axis of the 90
    // degree turn, so the turn leaves it alone and the sum is (5, 1, 0).
    EXPECT_NEAR(glm::distance(a->transform.Find("Arm")->gameObject().transform.position(), Vector3(5, 1, 0)), 0, 1e-5);
    EXPECT_TRUE(pa->prefab) << "a template may refer to itself";
}

// One row of the fault table. Its pointers refer to string literals, which live as long as the
// program, so copies of a row stay valid.
struct Fault {
    const char* what;
    // The whole text of the scene, with one thing wrong in it.
    const char* scene;
    const char* message;  // expected fragment: file, object and field
};

class SceneDataFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(SceneDataFaults, StopTheLoadWithOneMessage) {
    TestWorld w(TestWorld::FixtureData());
    // Taken before the load, so the check does not depend on how many objects a new test world
    // holds.
    const size_t before = w.world().objects().size();
    // The second argument is the file name that messages must quote; the rows that expect
    // "scenes/Faulty.json" rely on it.
    const std::string message = w.Build(GetParam().scene, "scenes/Faulty.json");
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << "got: " << message;
    // Holds also when the objects themselves read well and only a link between them fails, as with
    // the buddy 'B' that has no Probe.
    EXPECT_EQ(w.world().objects().size(), before) << "nothing of a faulty file runs";
}

// Places in a message count from zero and follow the nesting: in the nested record "A" at parts[0]
// resolves and "Z" at parts[1] does not, so the message names components[0].parts[1].part. A fault
// inside a template is reported under the template's own file and object path, 'Bad/Inner', and
// not under the scene object 'A' that uses it. The last row stops inside the list, so it fails as
// JSON before any object is looked at.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneDataFaults,
    ::testing::Values(
        Fault{"unknown field", R"({"objects": [{"name": "A", "children": [{"name": "B",
              "components": [{"type": "Probe", "lable": "x"}]}]}]})",
              "scenes/Faulty.json: object 'A/B', field 'components[0].lable': unknown field of Probe"},
        Fault{"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "fast"}]}]})",
              "scenes/Faulty.json: object 'A', field 'components[0].speed': expected a number, found text"},
        Fault{"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "A/Nope"}]}]})",
              "scenes/Faulty.json: object 'A', field 'components[0].other': no object \"A/Nope\" in this file"},
        Fault{"reference in a nested record",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "parts": [{"part": "A"}, {"part": "Z"}]}]}]})",
              "object 'A', field 'components[0].parts[1].part': no object \"Z\""},
        Fault{"component reference without the component",
              R"({"objects": [{"name": "A", "components": [{"type": "Probe", "buddy": "B"}]}, {"name": "B"}]})",
              "field 'components[0].buddy': object 'B' has no component of the field's kind"},
        Fault{"unknown kind", R"({"objects": [{"name": "A", "components": [{"type": "Nobody"}]}]})",
              "object 'A', field 'components[0]': unknown component kind \"Nobody\""},
        Fault{"unknown enum name", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": "Sad"}]}]})",
              "field 'components[0].mood': \"Sad\" is not a value of ProbeMood (Calm, Angry)"},
        Fault{"missing template", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": "@templates/none"}]}]})",
              "field 'components[0].prefab': no template file templates/none.json"},
        Fault{"fault inside a template", R"({"objects": [{"name": "A", "template": "@templates/badfield"}]})",
              "templates/badfield.json: object 'Bad/Inner', field 'components[0].lable': unknown field of Probe"},
        Fault{"template outside the data folder", R"({"objects": [{"name": "A", "template": "@../secret"}]})",
              "leaves the data folder"},
        Fault{"unknown object key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
              "object 'A', field 'postion': unknown object field"},
        Fault{"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})",
              "object 'A', field 'layer': a layer is 0..31"},
        Fault{"not JSON", R"({"objects": [})", "scenes/Faulty.json: not valid JSON"}));

TEST(SceneData, StateDumpListsObjectsAndRegisteredFields) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "A", "tag": "Enemy", "position": [1, 0, 0],
        "components": [{"type": "Probe", "label": "x", "mood": "Angry", "other": "A/B"}],
        "children": [{"name": "B"}]}]})"), "");
    const std::string dump = data::DumpState(w.world());
    // Looks for fragments and not the whole dump, so new fields do not break the test, though the
    // spacing after the colon has to match. The enum appears by name and the reference as a path,
    // the same forms the scene text uses.
    for (const char* fragment : {"\"path\": \"A/B\"", "\"tag\": \"Enemy\"", "\"type\": \"Probe\"", "\"label\": \"x\"",
                                 "\"mood\": \"Angry\"", "\"other\": \"A/B\""})
        EXPECT_NE(dump.find(fragment), std::string::npos) << fragment;
}

}  // namespace
