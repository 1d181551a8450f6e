// Controller files: the game's own loads through scene data, and every fault
// gives one message naming the file and the field.
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(ControllerFile, TheArchersControllerLoadsFromSceneData) {
    TestWorld w;
    // Build returns an empty string on success and the error text otherwise, so comparing with ""
    // prints the reason when it fails. The children are there because the controller's clips key
    // objects by path, and a missing one would be logged, which the last check rules out.
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Archer",
        "components": [{"type": "Animator", "controller": "@anim/archer.json", "speed": 0.5}],
        "children": [{"name": "Body", "children": [{"name": "ArmRight"}, {"name": "ArmLeft"}]}]}]})"), "");
    auto* a = w.Find("Archer")->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->controller);
    // The loaded controller keeps the reference text from the scene data, with its leading "@".
    EXPECT_EQ(a->controller->ref, "@anim/archer.json");
    EXPECT_FLOAT_EQ(a->speed, 0.5f);
    // The states and triggers the player's code relies on.
    for (const char* state : {"ArcherIdle", "HahahaBoss_1", "HahahaBoss_2"}) EXPECT_TRUE(a->HasState(0, state)) << state;
    // Trigger and state share this name. The trigger is used up by the next animation step, so one
    // frame is enough to arrive.
    a->SetTrigger("HahahaBoss_2");
    w.Frames(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("HahahaBoss_2"));
    EXPECT_FALSE(w.Logged("Animator on")) << "every keyed path of the example exists and no name is wrong";
}

// The message has to lead an author from the scene to the fault: scene file, object, component
// field, controller file, the field inside it, and what is wrong there.
TEST(ControllerFile, ABadOrMissingFileStopsTheSceneNamingBothFiles) {
    TestWorld::Options o;
    // The faulty controller lives in the tests' own data folder, so the world is pointed there
    // before it is built.
    o.dataDir = ARCHERY_TESTS_DIR "/fixtures/data";
    TestWorld w(o);
    // The second argument is the name the scene text goes by in messages, which is why
    // "scenes/Walk.json" is expected although the scene is given as a string.
    const std::string bad = w.Build(R"({"objects": [{"name": "Walker",
        "components": [{"type": "Animator", "controller": "@anim/badclip.json"}]}]})", "scenes/Walk.json");
    for (const char* part : {"scenes/Walk.json", "'Walker'", "'components[0].controller'", "anim/badclip.json", "'states[0].clip'",
                             "no clip \"run\""})
        EXPECT_NE(bad.find(part), std::string::npos) << part << " in: " << bad;
    EXPECT_EQ(w.Find("Walker"), nullptr) << "nothing of a faulty file is built";

    // The same scene with a controller file that does not exist: this too must come back as an
    // error text naming the file.
    const std::string missing = w.Build(R"({"objects": [{"name": "Walker",
        "components": [{"type": "Animator", "controller": "@anim/none.json"}]}]})");
    EXPECT_NE(missing.find("anim/none.json"), std::string::npos) << missing;
}

TEST(ControllerFile, TheDocumentedExampleLoads) {
    // Reads the format document itself, so that the example in it cannot drift away from what the
    // parser accepts.
    std::ifstream in(ARCHERY_TESTS_DIR "/../docs/animation-format.md");
    ASSERT_TRUE(in) << "docs/animation-format.md";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string doc = ss.str();
    // If the heading is gone this is npos, and a search starting from npos finds nothing. The
    // single check on `start` therefore covers a missing heading as well as a missing code block.
    const size_t heading = doc.find("## A small example");
    const size_t start = doc.find("```json\n", heading);
    ASSERT_NE(start, std::string::npos);
    // The opening fence, "```json" and its line break, is 8 characters long, so start + 8 is the
    // first character of the JSON and the search for the closing fence cannot match the opening
    // one.
    const size_t end = doc.find("```", start + 8);
    std::string error;
    auto c = AnimatorController::Parse(doc.substr(start + 8, end - start - 8), "animation-format.md", error);
    ASSERT_TRUE(c) << error;
    // defaultState is an index into states, not a name.
    EXPECT_EQ(c->states[c->defaultState].name, "Stand");
}

// A valid controller with one part replaced.
std::string Doc(const std::string& params, const std::string& clips, const std::string& states,
                const std::string& transitions) {
    // The brackets are added here, so each argument is the inside of an array, and an empty string
    // gives an empty array.
    return "{\"parameters\": [" + params + "], \"clips\": [" + clips + "], \"states\": [" + states +
           "], \"transitions\": [" + transitions + "]}";
}
// One parameter each of trigger, int and float type, so that the rows below can build a condition
// of the wrong form for each. There is no "q", which one row relies on.
const std::string P = R"({"name": "go", "type": "trigger"}, {"name": "n", "type": "int"}, {"name": "f", "type": "float"})";
const std::string C = R"({"name": "c", "length": 1})";
// Both states are needed by T, which leads from A to B. Rows that define A without B pass empty
// transitions, so that the fault they test is the only one.
const std::string S = R"({"name": "A", "clip": "c"}, {"name": "B", "clip": "c"})";
// Depends on the trigger "go" in P. Rows that replace the parameters therefore leave the
// transitions empty too.
const std::string T = R"({"from": "A", "to": "B", "conditions": [{"parameter": "go"}]})";

// The first row, made of the four unchanged parts, must load. That is what ties each later failure
// to the part its row replaced and not to the shared text.
TEST(ControllerFile, EveryFaultNamesTheFieldAndWhatIsWrong) {
    struct Case {
        // `parts` lists fragments that must all appear in the message: usually the quoted path of
        // the field, counted from 0, and a few words of the reason. The full wording stays free to
        // change.
        std::string text;
        std::vector<std::string> parts;  // empty: loads
    } cases[] = {
        {Doc(P, C, S, T), {}},
        {"{\"states\": [", {"test.json: not valid JSON"}},
        {R"({"stats": []})", {"field 'stats'", "unknown field"}},
        {Doc(P, C, "", T), {"'states'", "at least one state"}},
        {Doc(R"({"name": "x", "type": "vector"})", C, S, ""), {"'parameters[0].type'", "\"vector\""}},
        {Doc(R"({"name": "x", "type": "int", "default": 0.5})", C, S, ""), {"'parameters[0].default'", "whole number"}},
        {Doc(P, R"({"name": "c", "length": 0})", S, T), {"'clips[0].length'", "more than 0"}},
        {Doc(P, R"({"name": "c"})", S, T), {"'clips[0]'", "missing field 'length'"}},
        {Doc(P, R"({"name": "c", "length": 1, "events": [{"time": 1.5, "function": "Hit"}]})", S, T),
         {"'clips[0].events[0].time'", "within the clip"}},
        {Doc(P, R"({"name": "c", "length": 1, "tracks": [{"path": "Arm", "position": [[0.5, 0, 0, 0], [0.2, 1, 1, 1]]}]})", S, T),
         {"'clips[0].tracks[0].position[1]'", "time order"}},
        {Doc(P, R"({"name": "c", "length": 1, "tracks": [{"path": "Arm", "rotation": [[0, 1, 2]]}]})", S, T),
         {"'clips[0].tracks[0].rotation[0]'", "[time, x, y, z]"}},
        {Doc(P, C, R"({"name": "A", "clip": "d"})", ""), {"'states[0].clip'", "no clip \"d\""}},
        {Doc(P, C, R"({"name": "A", "clip": "c"}, {"name": "A", "clip": "c"})", ""), {"'states[1]'", "second state"}},
        {Doc(P, C, R"({"name": "A", "clip": "c", "rootMotion": {"parameter": "n"}})", ""),
         {"'states[0].rootMotion.parameter'", "float parameter"}},
        {Doc(P, C, R"({"name": "A", "clip": "c", "speed": -1})", ""), {"'states[0].speed'"}},
        {Doc(P, C, S, R"({"from": "A", "to": "Z", "exitTime": 1})"), {"'transitions[0].to'", "no state \"Z\""}},
        {Doc(P, C, S, R"({"from": "A", "to": "B"})"), {"'transitions[0]'", "conditions or an exit time"}},
        {Doc(P, C, S, R"({"from": "*", "to": "B", "exitTime": 1})"), {"'transitions[0].exitTime'", "any state"}},
        {Doc(P, C, S, R"({"from": "A", "to": "B", "conditions": [{"parameter": "q"}]})"),
         {"'transitions[0].conditions[0].parameter'", "no parameter \"q\""}},
        {Doc(P, C, S, R"({"from": "A", "to": "B", "conditions": [{"parameter": "go", "value": 1}]})"),
         {"'transitions[0].conditions[0]'", "trigger condition"}},
        {Doc(P, C, S, R"({"from": "A", "to": "B", "conditions": [{"parameter": "f", "op": "==", "value": 1}]})"),
         {"'transitions[0].conditions[0].op'", "float condition"}},
        {Doc(P, C, S, R"({"from": "A", "to": "B", "conditions": [{"parameter": "n", "value": "three"}]})"),
         {"'transitions[0].conditions[0].value'", "whole number"}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto controller = AnimatorController::Parse(c.text, "test.json", error);
        // A row without parts expects success and has no message to check.
        if (c.parts.empty()) {
            EXPECT_TRUE(controller) << error;
            continue;
        }
        EXPECT_FALSE(controller) << c.text;
        // rfind with position 0 can match only at the very start, so this requires the message to
        // begin with the file name.
        EXPECT_EQ(error.rfind("test.json: ", 0), 0u) << error;
        // Each fragment is checked by itself, so one run shows all that are missing, along with
        // the message received.
        for (const std::string& part : c.parts) EXPECT_NE(error.find(part), std::string::npos) << part << " in: " << error;
    }
}

}  // namespace
