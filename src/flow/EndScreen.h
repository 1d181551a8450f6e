#pragma once
// What the defeat and stage-complete screens share: filling a screen with the
// run's counts, and the doubling of the run's coins by a rewarded video.
namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game::end_screen {

// Shows or hides a screen's panel, through its PanelAnimation when it has one.
void ShowPanel(platform::GameObject* panel);
void HidePanel(platform::GameObject* panel);

// Shows the panel (opening it with its PanelAnimation when it has one), writes
// the run's kills, headshots and coins into the labels, and hides the reward
// button for good when no video is loaded (asking for one).
void Fill(platform::GameObject* panel, platform::Text* kill, platform::Text* headShoot, platform::Text* earnedcoin,
          platform::GameObject* rewardBtn);

// The doubling reward of a screen: the run's coins go into the wallet once
// more and the reward button hides. `paid` is the screen's own flag, cleared
// when it opens: one opening pays once, however many listeners a press left
// behind (a press while no video could be shown keeps its listener). False
// when this opening was paid already.
bool PayDoubleCoins(bool& paid, platform::GameObject* rewardBtn);

}  // namespace game::end_screen
