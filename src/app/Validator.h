#pragma once
// The level validator: loads scenes of the build list and reports what a level designer must
// mend, one line a finding ("<file>: <object path>: <what is wrong>").
#include <string>
#include <vector>

namespace vw {

class Engine;

struct ValidatorTunables {
  float boundsSlack = 1;     // units a collider may poke out of the camera bounds
  float dropSampleStep = 1;  // units between the columns sampled for open drops
  int settleFrames = 2;      // frames run after loading so every first frame has happened
  int firstLevelIndex = 2;   // build index of level 0
  int lastLevelNumber = 22;  // the last playable level
};

// `targets`: level numbers or scene names; empty means every entry of the build list.
// Returns the findings; an entry that cannot be loaded is one finding.
std::vector<std::string> ValidateScenes(Engine& engine, const std::vector<std::string>& targets);

}  // namespace vw
