#pragma once
// One enemy of a stage: which template to create, of which kind, with which
// health. Entries are tested in the order IsBoss, isArcher, isRider, isViking;
// one with none of the four creates nothing.
#include "platform/data/Template.h"

namespace game {

struct EnemyLevel {
    // An Enemy, or for a rider the horse that carries it.
    platform::Template prefabEnemy;
    // The world's boss.
    bool IsBoss = false;
    // Index into SpawnPoints; read for boss entries only.
    int IdSpawnPoint = 0;
    // Given to archers and vikings; a boss keeps its template's own.
    float Health = 100;
    bool isArcher = false;
    bool isRider = false;
    bool isViking = false;
    // A rider's horse speed; 0 keeps the template's own.
    float speed = 0;
};

}  // namespace game
