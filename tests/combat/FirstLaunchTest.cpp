// The first launch of the first world on a fresh save, with the game's own
// scenes: the hand demonstrates six shots, the first wave comes only after them, "Tutorial" is on disk, and the next
// launch on the same save has no overlay and starts its waves by itself.
#include "combat/HelpHand.h"
#include "combat/Player.h"
#include "combat/Projectile.h"
#include "economy/SaveFixture.h"
#include "enemies/Enemy.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace platform;
using namespace game;

namespace {

class FirstLaunch : public save_test::SaveTest {
protected:
    // Every projectile the player has shot so far, by handle.
    std::set<std::pair<uint32_t, uint32_t>> playerShots;
    double firstEnemyAt = -1;  // game seconds since the level loaded

    // Runs `seconds` of frames, noting the player's shots and the first enemy's arrival.
    void Play(double seconds, double since) {
        const double end = Time::time() + seconds;
        while (Time::time() < end) {
            w->Frames(1);
            for (Projectile* p : FindObjectsOfType<Projectile>())
                if (Player::Instance && p->parentCharacter.Get() == Player::Instance.Get())
                    playerShots.insert({p->HandleSlot(), p->HandleGeneration()});
            if (firstEnemyAt < 0 && !FindObjectsOfType<Enemy>().empty()) firstEnemyAt = Time::time() - since;
        }
    }
};

TEST_F(FirstLaunch, SixDemonstratedShotsThenTheFirstWaveAndTheNextLaunchHasNoOverlay) {
    Launch();
    w->LoadScene("Goblin");
    const double loaded = Time::time();
    ASSERT_TRUE(HelpHand::Instance) << "a fresh save sees the shooting tutorial";

    Play(10.4, loaded);
    EXPECT_EQ(playerShots.size(), 5u) << "the sixth shot is due at 10.55 s";
    EXPECT_LT(firstEnemyAt, 0) << "no wave during the demonstration";

    Play(2.5, loaded);
    EXPECT_EQ(playerShots.size(), 6u);
    EXPECT_EQ(w->Find("HelpHandOverlay"), nullptr);
    // The sixth shot starts the first pass, which waits 1.5 s.
    EXPECT_NEAR(firstEnemyAt, 10.55 + 1.5, 0.1);
    EXPECT_NE(RecordOnDisk().find("Tutorial&1"), std::string::npos) << RecordOnDisk();

    // The next launch: no overlay, and the first wave after the pass's own wait.
    Launch();
    w->LoadScene("Goblin");
    const double again = Time::time();
    EXPECT_FALSE(HelpHand::Instance);
    playerShots.clear();
    firstEnemyAt = -1;
    Play(2, again);
    EXPECT_EQ(w->Find("HelpHandOverlay"), nullptr) << "gone with the level's first frame";
    EXPECT_NEAR(firstEnemyAt, 1.5, 0.1);
    EXPECT_TRUE(playerShots.empty()) << "no demonstration";
}

}  // namespace
