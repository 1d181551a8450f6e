/*
 * Holds three running totals for the current run, reached through the static Instance. The
 * counting methods only add, and the reset zeroes all three together so that the figures describe
 * the same run.
 */
#include "flow/StatisticController.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

namespace game {

ARCHERY_KIND(StatisticController) {
    kind.Field("kill", &StatisticController::kill)
        .Field("headShoot", &StatisticController::headShoot)
        .Field("coin", &StatisticController::coin)
        .Op("Kill", &StatisticController::Kill)
        .Op("HeadShoot", &StatisticController::HeadShoot)
        .Op("ResetStatisctick", &StatisticController::ResetStatisctick);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { StatisticController::Instance = nullptr; });
}  // namespace

// The newest component takes the reference over without a check, bringing its own counters with
// it.
void StatisticController::OnCreate() { Instance = this; }

void StatisticController::Kill() { kill += 1; }

void StatisticController::HeadShoot() { headShoot += 1; }

void StatisticController::Coin(int countCoin) { coin += countCoin; }

void StatisticController::ResetStatisctick() {
    kill = 0;
    headShoot = 0;
    coin = 0;
}

}  // namespace game
