#include "platform/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace detail {
namespace {
struct Table {
    // Slot 0 is never issued and generation 0 never either, so a default Ref
    // (slot 0, generation 0) is always absent: its slot reads "none" as 0 but
    // the slot is kept out of reach by a generation no object gets.
    std::vector<uint32_t> live{~0u};
    std::vector<uint32_t> next{~0u};  // the generation the slot's next object gets
    std::vector<uint32_t> freeSlots;
    void Publish() {
        Handles::live = live.data();
        Handles::liveCount = static_cast<uint32_t>(live.size());
    }
};
Table& T() {
    static Table t;
    return t;
}
uint32_t Following(uint32_t generation) {
    ++generation;
    return generation == 0 || generation == ~0u ? 1 : generation;
}
}  // namespace

uint32_t Handles::Acquire(uint32_t& generation) {
    Table& t = T();
    uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.live.size());
        t.live.push_back(0);
        t.next.push_back(1);
        t.Publish();
    }
    generation = t.next[slot];
    t.live[slot] = generation;
    return slot;
}

void Handles::Kill(uint32_t slot) {
    Table& t = T();
    if (slot != 0 && slot < t.live.size() && t.live[slot] != 0) {
        t.live[slot] = 0;
        t.next[slot] = Following(t.next[slot]);
    }
}

void Handles::Release(uint32_t slot) {
    Kill(slot);
    T().freeSlots.push_back(slot);
}

void AbsentReference(const char* typeName) {
    std::fprintf(stderr, "fatal: dereferenced an absent reference to %s\n", typeName);
    std::abort();
}
}  // namespace detail

Object::Object() { slot_ = detail::Handles::Acquire(generation_); }
Object::~Object() { detail::Handles::Release(slot_); }

}  // namespace platform
