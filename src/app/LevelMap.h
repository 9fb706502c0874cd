#pragma once
// The runner's level map: one PNG of a whole level within its camera bounds, drawn from far away
// with a narrow lens so every layer shows at its own place, optionally with the colliders, the
// trigger areas and the path the player took through the run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"

namespace vw {

struct MapOptions {
  std::string file;  // empty: no map
  float pixelsPerUnit = 16;
  long frame = 1;  // the frame whose state is drawn
  bool colliders = false;
  bool triggers = false;
  bool path = false;  // the player's path from that frame to the end of the run
};

class LevelMap {
 public:
  // Draws the level as it stands now; false, with a log line, when it cannot.
  bool Capture(const MapOptions& options);
  bool Captured() const { return !rgba_.empty(); }
  int BuildIndex() const { return buildIndex_; }
  // One point of the path; a jump of more than a few units (a restart) starts a new stretch.
  void AddPathPoint(Vec2 p);
  // Writes the PNG, with the path when asked.
  bool Write(const MapOptions& options);

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  void Line(Vec2 a, Vec2 b, const uint8_t rgb[3], int radius);
  std::vector<uint8_t> rgba_;
  int width_ = 0;
  int height_ = 0;
  int buildIndex_ = -1;
  ViewProjection view_;
  std::vector<std::vector<Vec2>> path_;
};

}  // namespace vw
