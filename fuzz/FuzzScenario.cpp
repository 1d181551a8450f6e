// A scenario file (--script). One that loads must write back (as a recorded
// replay is written) to a file that loads to the same steps.
#include "FuzzSupport.h"

#include "app/Scenario.h"

#include <unistd.h>

namespace {
// Numbers are compared exactly, with no tolerance, so a value that loses digits on its way through
// the file counts as a difference.
bool SameSteps(const app::Scenario& a, const app::Scenario& b) {
    if (a.steps.size() != b.steps.size() || a.scene != b.scene || a.seed != b.seed || a.saveDir != b.saveDir ||
        a.frameTime != b.frameTime)
        return false;
    // The sizes are known to be equal here, so i is in range for both lists.
    for (size_t i = 0; i < a.steps.size(); ++i) {
        const app::ScenarioStep &x = a.steps[i], &y = b.steps[i];
        if (x.kind != y.kind || x.frames != y.frames || x.seconds != y.seconds || x.text != y.text ||
            x.touch.fingerId != y.touch.fingerId || x.touch.phase != y.touch.phase || x.touch.position != y.touch.position)
            return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Put("fuzz-scenario.json", fuzz::Text(data, size));
    const std::string path = fuzz::DataDir() + "/fuzz-scenario.json";
    const std::string again = fuzz::DataDir() + "/fuzz-scenario-again.json";
    app::Scenario s;
    std::string error;
    // Input that does not load is a pass; the checks below hold for accepted scenarios only.
    if (!app::LoadScenario(path, s, error)) return 0;
    fuzz::Require(app::SaveScenario(again, s, error), "a loaded scenario can be written");
    app::Scenario back;
    // Read into a new Scenario, not into s, so that a field missing from the written file cannot
    // be hidden by its old value.
    fuzz::Require(app::LoadScenario(again, back, error), "a written scenario loads");
    fuzz::Require(SameSteps(s, back), "a written scenario loads to the same steps");
    return 0;
}
