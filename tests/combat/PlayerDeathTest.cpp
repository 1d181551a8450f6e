// After the player's death the hands, with the bow and the drawn arrow, come
// down with the body instead of hanging where the arms were; at rest the body
// freezes where it lies, as the other dead do, and is never cleared away.
#include "combat/ArcheryScene.h"
#include "combat/DestroyerCharacter.h"

#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(PlayerDeath, TheFallenArcherFreezesWhereItLiesAndIsNeverListed) {
    archery_test::RangeWorld r(
        R"({"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})");
    ASSERT_TRUE(r.ready());
    r.player->Damage(1000, nullptr, nullptr);
    ASSERT_TRUE(r.player->isDead);
    r.w.Seconds(8);
    std::vector<Rigidbody*> parts;
    std::vector<Vector3> lying;
    for (const game::CharacterBody& entry : r.player->CharacterBodies)
        if (entry.part && entry.part->activeSelf())
            if (Rigidbody* rb = entry.part->GetComponent<Rigidbody>()) {
                parts.push_back(rb);
                lying.push_back(rb->transform().position());
            }
    ASSERT_GE(parts.size(), 8u);
    for (Rigidbody* rb : parts) EXPECT_TRUE(rb->isKinematic) << rb->gameObject().name << " frozen once at rest";
    auto& listed = game::DestroyerCharacter::Instance->DeadCharacters;
    EXPECT_EQ(std::find(listed.begin(), listed.end(), &r.player->gameObject()), listed.end())
        << "the archer's body is not in the list that clears old bodies away";

    // A target elsewhere (the dead archer used to turn to it, swinging the frozen body round).
    GameObject* dummy = r.w.Find("Dummy");
    dummy->transform.SetPosition({6, 0, 6});
    r.player->Change(dummy->GetComponent<game::Character>());
    r.w.Seconds(2);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_LT(glm::distance(parts[i]->transform().position(), lying[i]), 1e-4f) << parts[i]->gameObject().name;
}

}  // namespace
