/*
 * Keeps pairs of id and callback in the order of Add.
 */
#include "services/GameEvent.h"

#include <algorithm>

namespace game {

int GameEvent::Add(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void GameEvent::Remove(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void GameEvent::Invoke() {
    // A listener may change the list, so the loop runs over a copy; one removed meanwhile still
    // hears this raise.
    const auto current = listeners_;
    for (const auto& l : current) l.second();
}

}  // namespace game
