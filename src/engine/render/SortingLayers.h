#pragma once
// Sorting layers by name, from the "sortingLayers" list of the project data (drawn in list order).
#include <string>
#include <vector>

namespace vw {

class SortingLayers {
 public:
  static const std::vector<std::string>& Names();
  // The layer's place in the list; unknown names warn once and sort as "Default".
  static int Index(const std::string& name);
  // Read the project data again (after ProjectSettings changed).
  static void Reload();
  static int Version();  // grows with every reload
};

}  // namespace vw
