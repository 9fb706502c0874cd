#pragma once
// Writes the events of a run as an input script in the runner's own format, so that a level
// played once in a window can be kept and replayed headless as its solution.
#include <string>
#include <vector>

#include "engine/core/PlatformEvent.h"

namespace vw {

class InputRecorder {
 public:
  // `header` goes first as comment lines (how the run was started).
  explicit InputRecorder(std::string header) : text_(std::move(header)) {}
  void Record(long frame, const std::vector<PlatformEvent>& events);
  // The script so far, ending with the "#! frames N" line the solution tests read.
  std::string Script() const;
  // One event as a script line without its frame; empty for events a script cannot express.
  static std::string Line(const PlatformEvent& e);

 private:
  std::string text_;
  long lastFrame_ = 0;
};

}  // namespace vw
