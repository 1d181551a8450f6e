// After the player's death the hands, with the bow and the drawn arrow, come
// down with the body instead of hanging where the arms were.
#include "combat/ArcheryScene.h"

#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(PlayerDeath, TheBowAndTheHandsFallWithTheBody) {
    archery_test::RangeWorld r;
    ASSERT_TRUE(r.ready());
    r.w.Press(0, 640, 300);
    r.w.Frames(2);  // drawn: the arrow shows in the hand
    GameObject& bow = r.bow->gameObject();
    GameObject* hand = r.player->RightArm.Get();
    ASSERT_NE(hand, nullptr);
    const float bowHeight = bow.transform.position().y, handHeight = hand->transform.position().y;
    r.player->Damage(1000, nullptr, nullptr);  // fatal, through KillPlayer
    ASSERT_TRUE(r.player->isDead);
    r.w.Seconds(3);
    for (GameObject* held : {r.player->LeftArm.Get(), hand}) {
        ASSERT_NE(held->transform.parent(), nullptr);
        EXPECT_NE(held->transform.parent()->gameObject().GetComponent<Rigidbody>(), nullptr)
            << held->name << " rides a falling part";
    }
    EXPECT_LT(bow.transform.position().y, bowHeight - 0.5f) << "the bow came down";
    EXPECT_LT(hand->transform.position().y, handHeight - 0.5f) << "the drawing hand came down";
}

}  // namespace
