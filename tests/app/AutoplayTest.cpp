// The autoplay bot: its solution of the release rule, played through real
// touches, strikes what it was solved for; and whole bot runs of the binary
// report what they did, the same for the same seed.
#include "app/AutoplayAim.h"
#include "combat/ArcheryScene.h"
#include "combat/Arrow.h"
#include "combat/Weapon.h"
#include "platform/physics/Physics.h"
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using namespace platform;

namespace {

struct AimCase {
    const char* name;
    float distance;   // of the dummy, straight ahead
    const char* aim;  // the part the drag is solved for
};
std::ostream& operator<<(std::ostream& os, const AimCase& c) { return os << c.name; }

class SolvedDrag : public ::testing::TestWithParam<AimCase> {};

// Press mid-screen, drag as solved, solve again once the bow is raised (its
// muzzle moves with the pitch), let go: the arrow sticks in that part.
TEST_P(SolvedDrag, StrikesThePartItWasSolvedFor) {
    const AimCase& c = GetParam();
    archery_test::RangeWorld r;
    ASSERT_TRUE(r.ready());
    r.w.Find("Dummy")->transform.SetPosition({0, 0, c.distance});
    r.player->Change(r.w.Find("Dummy")->GetComponent<game::Character>());
    r.w.Frames(2);
    const Vector2 press(640, 360);
    auto solve = [&] {
        app::AimProblem p;
        p.muzzle = r.bow->startFirePos->transform.position();
        p.aimPoint = r.w.Find("Dummy/Body")->transform.position();
        p.hitPoint = r.w.Find(std::string("Dummy/") + c.aim)->transform.position();
        p.gravity = Physics::gravity();
        p.unitsPerPixel = archery_test::kDragPerPixel;
        p.maxDown = press.y - 5;
        p.maxUp = 720 - 5 - press.y;
        const app::AimSolution s = app::SolveDrag(p);
        EXPECT_TRUE(s.reaches);
        // Within a whole step of the elevation (it is a whole number): well inside the part.
        EXPECT_NEAR(app::MissFor(p, s.pixels), 0, 0.12f) << "the solution passes through the point";
        return s.pixels;
    };
    r.w.Press(0, press.x, press.y);
    r.w.Move(0, press.x, press.y - solve());
    r.w.Frames(3);
    const float pixels = solve();
    r.w.Move(0, press.x, press.y - pixels);
    r.w.Release(0, press.x, press.y - pixels);
    r.w.Seconds(2);
    const std::vector<GameObject*> arrows = r.Arrows();
    ASSERT_EQ(arrows.size(), 1u);
    ASSERT_TRUE(arrows[0]->GetComponent<game::Arrow>()->stuck());
    ASSERT_NE(arrows[0]->transform.parent(), nullptr) << "the arrow fell short or flew over";
    EXPECT_EQ(arrows[0]->transform.parent()->gameObject().name, c.aim);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, SolvedDrag, ::testing::Values(
    AimCase{"body_at_10", 10, "Body"},
    AimCase{"body_at_16", 16, "Body"},
    AimCase{"head_at_10", 10, "Head"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoplayAim, OutOfReachGivesTheNearestMiss) {
    app::AimProblem p;
    p.muzzle = {0, 1.5f, 0};
    p.aimPoint = p.hitPoint = {0, 1.2f, 200};
    p.unitsPerPixel = archery_test::kDragPerPixel;
    p.maxDown = p.maxUp = 350;
    const app::AimSolution s = app::SolveDrag(p);
    EXPECT_FALSE(s.reaches);
    EXPECT_LT(s.miss, 0) << "short of a target far out of range";
    for (float pixels = -350; pixels <= 350; pixels += 10)
        EXPECT_LE(app::MissFor(p, pixels), s.miss + 1e-3f) << pixels << " px would come nearer";
}

class AutoplayRuns : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("archery-autoplay-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Run(const std::string& csv, std::string& out) {
        const int code = testing_support::RunArchery("--autoplay expert --headless --runs 2 --seed 11 --max-minutes 1.5 --csv " +
                                                         (dir / csv).string() + " --save-dir " + (dir / "save").string(),
                                                     out);
        EXPECT_EQ(code, 0) << out;
        std::ifstream in(dir / csv);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
};

TEST_F(AutoplayRuns, ReportEveryStageAndRepeatForTheSameSeed) {
    std::string out1, out2;
    const std::string first = Run("a.csv", out1);
    const std::string second = Run("b.csv", out2);
    EXPECT_EQ(first, second) << "the same seed plays the same game";
    std::istringstream lines(first);
    std::string header, row;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("run,skill,seed,world,stage,attempt,result,seconds,shots,hits,kills", 0), 0u) << header;
    int rows = 0;
    while (std::getline(lines, row)) {
        ++rows;
        EXPECT_NE(row.find(",expert,"), std::string::npos) << row;
        // A minute and a half: the menu's play button, then the first world's first stages.
        EXPECT_NE(row.find(",Goblin,Level - "), std::string::npos) << row;
        if (rows == 1) {
            EXPECT_NE(row.find(",Goblin,Level - 1,1,cleared,"), std::string::npos) << "the first stage is cleared: " << row;
        }
    }
    EXPECT_GE(rows, 4) << "two runs, each past its first stage: " << first;
    EXPECT_NE(out1.find("run 1 (expert, seed 11)"), std::string::npos) << out1;
    EXPECT_NE(out1.find("run 2 (expert, seed 12)"), std::string::npos) << out1;
    EXPECT_NE(out1.find("shots "), std::string::npos) << out1;
}

}  // namespace
