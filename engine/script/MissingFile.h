#pragma once
#include <set>
#include <string>

namespace engine {

// One log line for a file the game asked for and does not have: "cannot load image ball.png (from
// Home.lua:12)", naming the script line that asked when a script is running. `reported` holds the names already
// told, so a picture asked for every frame is told once; the caller keeps it for as long as "once" should last.
void logMissingFile(std::set<std::string>& reported, const char* what, const std::string& name);

}  // namespace engine
