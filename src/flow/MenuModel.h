#pragma once
// The archer standing on the main menu wears the equipped skin: one model per
// skin, shown as a child of this object and swapped as soon as the shop equips
// another, so a purchase is seen at once. A skin with no model of its own shows
// the first one.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/data/Template.h"

#include <string>
#include <vector>

namespace platform {
class GameObject;
}

namespace game {

struct MenuModelEntry {
    std::string skinId;        // the catalogue's skin Id
    platform::Template model;  // its menu model
};

class MenuModel : public platform::Component {
public:
    std::vector<MenuModelEntry> models;

    void OnStart() override;
    void OnUpdate() override;

    // The Id of the skin whose model is shown; empty before the first.
    const std::string& shownSkin() const { return shownSkin_; }

private:
    std::string shownSkin_;
    platform::Ref<platform::GameObject> shown_;

    void Show();
};

}  // namespace game
