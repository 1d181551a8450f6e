#pragma once
// The rate-the-game popup: offered each time its screen opens once the boss of
// "Goblin" has been beaten, until the player answers. Rate opens the game's
// store page (the popup stays until closed); either button stores the answer
// under "RateGame", whose presence alone stops the popup from then on.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class RateGame : public platform::Component {
public:
    platform::Ref<platform::GameObject> PanelRateGame;  // hidden until opened

    // The store page of a package: this followed by the package identifier.
    static constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";

    // Opens the popup when it is due.
    void OnStart() override;
    void OpenRate();
    // Close button: hides the popup; stores "RateGame" false; reports "False".
    void CloseRate();
    // Rate button: opens the store page; stores "RateGame" true; reports "True".
    void Rate();
};

}  // namespace game
