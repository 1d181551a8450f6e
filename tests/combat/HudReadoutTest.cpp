// The level's HUD figures: the stage's enemies still to kill beside the stage
// label, and the chosen target's health kept above it; both go when there is
// nothing to show.
#include "combat/BloodController.h"
#include "combat/Character.h"
#include "combat/FloatText.h"
#include "combat/HelpHandHorse.h"
#include "combat/HudReadout.h"
#include "combat/Player.h"
#include "economy/Data_LoaderController.h"
#include "enemies/Boss.h"
#include "enemies/EnemyScene.h"
#include "enemies/Horse.h"
#include "enemies/SelectedEnemy.h"
#include "enemies/SpawnManager.h"
#include "platform/data/Template.h"
#include "platform/input/Camera.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using game::HelpHandHorse;
using testing_support::TestWorld;

namespace {

TEST(HudReadout, ShowsTheEnemiesLeftAndTheTargetsHealthAboveIt) {
    TestWorld w;
    game::Data_LoaderController::SetBool("Tutorial", true);  // no demonstration holding the first wave
    w.LoadScene("Goblin");
    for (int i = 0; i < 100 && !(game::SelectedEnemy::Instance && game::SelectedEnemy::Instance->character); ++i)
        w.Seconds(0.1);
    ASSERT_TRUE(game::SelectedEnemy::Instance && game::SelectedEnemy::Instance->character);
    game::HudReadout* hud = FindObjectOfType<game::HudReadout>();
    ASSERT_NE(hud, nullptr) << "the level's HUD carries the readout";
    game::Character& target = *game::SelectedEnemy::Instance->character;
    w.Frames(1);

    const int left = game::SpawnManager::Instance->enemiesLeft();
    ASSERT_GT(left, 0);
    EXPECT_TRUE(hud->enemiesLeft->gameObject().activeInHierarchy());
    EXPECT_EQ(hud->enemiesLeft->text, "\u2620 " + std::to_string(left));

    ASSERT_TRUE(hud->targetHealth->gameObject().activeInHierarchy());
    target.Health = 37.4f;
    w.Frames(1);
    EXPECT_EQ(hud->targetHealth->text, "\u2665 38");
    const Vector3 above =
        Camera::main()->WorldToScreenPoint(target.transform().position() + Vector3(0, hud->targetHeight, 0));
    const Vector2 at = hud->targetHealth->gameObject().GetComponent<ScreenRect>()->screenPosition();
    EXPECT_NEAR(at.x, above.x, 2);
    EXPECT_GE(at.y, above.y - 1) << "at that height or, over a taller fighter's head, higher";

    // The figure follows the camera over a target standing still (the game paused): moved or zoomed.
    w.world().clock().timeScale = 0;
    const auto figureFollowsTheCamera = [&] {
        w.Frames(2);
        const Vector3 now =
            Camera::main()->WorldToScreenPoint(target.transform().position() + Vector3(0, hud->targetHeight, 0));
        const Vector2 shown = hud->targetHealth->gameObject().GetComponent<ScreenRect>()->screenPosition();
        EXPECT_NEAR(shown.x, now.x, 2);
        EXPECT_GE(shown.y, now.y - 1);
        return shown;
    };
    Camera* camera = Camera::main();
    const Vector2 before = figureFollowsTheCamera();
    camera->transform().SetPosition(camera->transform().position() + Vector3(1.5f, 0, 0));
    const Vector2 moved = figureFollowsTheCamera();
    EXPECT_GT(std::fabs(moved.x - before.x), 10) << "the camera's move shows";
    camera->fieldOfView *= 0.5f;
    const Vector2 zoomed = figureFollowsTheCamera();
    EXPECT_GT(std::fabs(zoomed.x - moved.x) + std::fabs(zoomed.y - moved.y), 10) << "the zoom shows";
    w.world().clock().timeScale = 1;

    // Goblin's first stage brings a goblin and a walking viking.
    ASSERT_EQ(left, 2);
    target.Damage(1000, nullptr, nullptr);  // killed, contactless
    w.Frames(2);
    EXPECT_FALSE(hud->targetHealth->gameObject().activeSelf()) << "no figure over a body";
    EXPECT_EQ(hud->enemiesLeft->text, "\u2620 1") << "one of the two down";

    // A fallen fighter whose count is still held (a boss's, until the stage-complete screen's Continue) is not
    // one left: with both of the first stage's fighters dead, a count of one shows nothing.
    for (game::Character* c : FindObjectsOfType<game::Character>())
        if (c != game::Player::Instance.Get() && !c->isDead) c->Damage(1000, nullptr, nullptr);
    game::SpawnManager::Instance->SetEnemiesLeft(1);
    w.Frames(1);
    EXPECT_FALSE(hud->enemiesLeft->gameObject().activeSelf()) << hud->enemiesLeft->text;
}

TEST(HudReadout, TheHealthFigureWaitsWhileTheHorseTutorialsRingMarksTheHorse) {
    TestWorld w;
    ASSERT_EQ(w.Build(enemy_test::Scene(R"(
      {"name": "HelpHandHorse", "template": "@templates/ui/help_hand_horse"},
      {"name": "Selection", "components": [{"type": "SelectedEnemy", "selectedParticle": "Marker", "selectedParticleHp": "Ring"}]},
      {"name": "Marker", "active": false},
      {"name": "Ring", "active": false, "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [{"name": "HudReadout", "template": "@templates/ui/hud_readout"}]},
      )" + enemy_test::FromTemplate("Rider", "rider", "[3, 0, 15]"))),
              "");
    w.Frames(2);
    ASSERT_TRUE(HelpHandHorse::Instance && HelpHandHorse::Instance->hand->activeInHierarchy());
    ASSERT_TRUE(game::SelectedEnemy::Instance->horse) << "the horse is the target";
    game::HudReadout* hud = FindObjectOfType<game::HudReadout>();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->targetHealth->gameObject().activeSelf());
    HelpHandHorse::Instance->EndHelp();  // the horse tapped
    w.Frames(2);
    EXPECT_TRUE(hud->targetHealth->gameObject().activeSelf());
    EXPECT_EQ(hud->targetHealth->text, "\u2665 " + std::to_string(static_cast<int>(game::SelectedEnemy::Instance->horse->Health)));
}

// A damage number rising where the figure is moves aside, and a tall boss's figure is over its head and
// under the boss bar.
TEST(HudReadout, TheFigureStaysClearOfDamageNumbersAndOverABossHead) {
    TestWorld w;
    game::Data_LoaderController::SetBool("Tutorial", true);
    game::Data_LoaderController::SetBool("TutorialHorse", true);  // no tutorial hiding the figure
    w.LoadScene("Goblin");
    for (int i = 0; i < 100 && !(game::SelectedEnemy::Instance && game::SelectedEnemy::Instance->character); ++i)
        w.Seconds(0.1);
    ASSERT_TRUE(game::SelectedEnemy::Instance && game::SelectedEnemy::Instance->character);
    game::HudReadout* hud = FindObjectOfType<game::HudReadout>();
    ASSERT_NE(hud, nullptr);
    w.Frames(1);
    ScreenRect& figure = *hud->targetHealth->gameObject().GetComponent<ScreenRect>();
    GameObject* holder = w.Find("Level/Canvas/FloatTexts");
    ASSERT_TRUE(holder && game::BloodController::Instance);
    GameObject* made = Instantiate(game::BloodController::Instance->FloatText, &holder->transform);
    ASSERT_NE(made, nullptr);
    made->GetComponent<game::FloatText>()->SetText("25", false);
    ScreenRect& number = *made->GetComponent<ScreenRect>();
    number.SetScreenPosition(figure.screenPosition() + Vector2(5, 0));  // right on it, leaning right
    w.Frames(1);
    EXPECT_GT(number.screenPosition().x - figure.screenPosition().x, 50) << "the number moved aside, to the right";
    EXPECT_NEAR(number.screenPosition().y, figure.screenPosition().y, 5) << "and only sideways";
    // A number from a later hit, put on the figure leaning left, moves aside too (to the left).
    GameObject* later = Instantiate(game::BloodController::Instance->FloatText, &holder->transform);
    ASSERT_NE(later, nullptr);
    later->GetComponent<game::FloatText>()->SetText("7", false);
    ScreenRect& second = *later->GetComponent<ScreenRect>();
    second.SetScreenPosition(figure.screenPosition() - Vector2(5, 0));
    w.Frames(1);
    EXPECT_LT(second.screenPosition().x - figure.screenPosition().x, -30) << "the later number moved aside, to the left";

    // The Goblin boss, chosen: its figure sits over its head, and never on the bar at the top.
    for (game::Character* c : FindObjectsOfType<game::Character>())
        if (c != game::Player::Instance.Get() && !c->isDead) c->Damage(1000, nullptr, nullptr);
    platform::Template boss;
    std::string error;
    ASSERT_TRUE(data::LoadTemplate("@templates/enemies/boss", boss, error)) << error;
    GameObject* b = Instantiate(boss, Vector3(0, 0, 14), math::FromEuler({0, 180, 0}));
    game::Character* bc = b->GetComponentInChildren<game::Character>();
    ASSERT_NE(bc, nullptr);
    bc->Health = 300;  // the stage table's, when the spawner makes it
    w.Seconds(6);  // its entrance
    ASSERT_FALSE(bc->isDead);
    game::SelectedEnemy::Instance->character = bc;
    if (game::Boss::Instance) game::Boss::Instance->OpenBoss();
    w.Frames(2);
    ASSERT_TRUE(hud->targetHealth->gameObject().activeInHierarchy());
    GameObject* head = nullptr;
    for (const game::CharacterBody& e : bc->CharacterBodies)
        if (e.partType == game::CharacterBody::PartTypes::Head) head = e.part.Get();
    ASSERT_NE(head, nullptr);
    const float headY = Camera::main()->WorldToScreenPoint(head->transform.position()).y;
    EXPECT_GT(figure.screenPosition().y, headY + 15) << "over the head, not across the face";
    const Rect bar = w.Find("Level/Canvas/BossHp/Back")->GetComponent<ScreenRect>()->screenRect();
    EXPECT_LT(figure.screenRect().center().y + hud->targetHealth->fontSize * 0.5f, bar.yMin()) << "under the boss bar";
}

}  // namespace
