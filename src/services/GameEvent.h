#pragma once
// A list of listeners raised in registration order; a listener may add or
// remove listeners (itself included) while it runs.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace game {

class GameEvent {
public:
    using Listener = std::function<void()>;
    // Returns an id for Remove.
    int Add(Listener listener);
    void Remove(int id);
    // Calls every listener registered before the call, in registration order.
    void Invoke();
    size_t Count() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace game
