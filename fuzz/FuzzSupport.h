#pragma once
// What the fuzz targets share: a private copy of the game's data folder to
// write inputs into, a fresh headless world per input (so a finding replays
// from its input alone), and quiet logs.
#include "platform/core/World.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz {

// The input as text.
std::string Text(const uint8_t* data, size_t size);
// A copy of data/ made once per process in a temporary folder (tmpfs when
// there is one), removed at exit. Inputs are written into it, and links out
// of it would be refused by the data folder's own check.
const std::string& DataDir();
// Writes `bytes` to DataDir()/relative.
void Put(const std::string& relative, const std::string& bytes);
// A headless world on DataDir() with an empty save folder and logs dropped.
std::unique_ptr<platform::World> FreshWorld();
// Aborts (a finding) with `what` when `ok` is false: a property that must hold for every input.
void Require(bool ok, const char* what);

}  // namespace fuzz
