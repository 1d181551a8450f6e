#pragma once
// One notification of the advertising SDK: handlers subscribed to it are
// called in subscription order, always on the main thread.
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    // Returns an id for Unsubscribe.
    int Subscribe(Handler handler) {
        handlers_.emplace_back(next_, std::move(handler));
        return next_++;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    void Raise(Args... args) const {
        const auto current = handlers_;  // a handler may unsubscribe while it runs
        for (const auto& h : current) h.second(args...);
    }
    size_t count() const { return handlers_.size(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
};

}  // namespace platform
