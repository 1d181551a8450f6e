#pragma once
// `archery save show [--save-dir DIR]`: prints the saved record's three tables
// decoded, one key a line, so a player or tester can see what the game stored.
// It only reads: a damaged file is reported, never moved or rewritten.
#include "app/Options.h"

#include <iosfwd>
#include <string>

namespace app {

// Shows the save of --save-dir (or the default folder) on standard output.
int SaveShow(const RunOptions& options);
// Shows the save of `folder`. 0 when it reads cleanly (or there is none yet),
// 1 when the file or the record is damaged (what could be read is still shown).
int ShowSave(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace app
