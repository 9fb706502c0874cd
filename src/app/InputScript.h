#pragma once
// The runner's input script: device events and UI commands by frame.
#include <map>
#include <string>
#include <vector>

#include "engine/core/PlatformEvent.h"

namespace vw {

class InputScript {
 public:
  // Parses the script text; on error returns false with "line N: reason".
  bool Parse(const std::string& text, std::string& error);
  const std::vector<PlatformEvent>& EventsAt(long frame) const;
  long LastFrame() const { return events_.empty() ? 0 : events_.rbegin()->first; }

 private:
  std::map<long, std::vector<PlatformEvent>> events_;
};

}  // namespace vw
