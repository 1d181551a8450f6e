#include "platform/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {
namespace detail {
namespace {
struct Table {
    // Generation 0 is never issued, so a default Ref (slot 0, gen 0) is always absent.
    std::vector<uint32_t> generation{1};
    std::vector<bool> live{false};
    std::vector<uint32_t> freeSlots;
};
Table& T() {
    static Table t;
    return t;
}
}  // namespace

uint32_t Handles::Acquire(uint32_t& generation) {
    Table& t = T();
    uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.generation.size());
        t.generation.push_back(1);
        t.live.push_back(false);
    }
    t.live[slot] = true;
    generation = t.generation[slot];
    return slot;
}

void Handles::Kill(uint32_t slot) {
    Table& t = T();
    if (slot < t.live.size() && t.live[slot]) {
        t.live[slot] = false;
        ++t.generation[slot];
    }
}

void Handles::Release(uint32_t slot) {
    Kill(slot);
    T().freeSlots.push_back(slot);
}

bool Handles::Alive(uint32_t slot, uint32_t generation) {
    const Table& t = T();
    return slot < t.generation.size() && t.live[slot] && t.generation[slot] == generation;
}

void AbsentReference(const char* typeName) {
    std::fprintf(stderr, "fatal: dereferenced an absent reference to %s\n", typeName);
    std::abort();
}
}  // namespace detail

Object::Object() { slot_ = detail::Handles::Acquire(generation_); }
Object::~Object() { detail::Handles::Release(slot_); }

}  // namespace platform
