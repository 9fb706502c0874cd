/*
 * Turns sorting layer names into positions in the project's list. One shared table is filled from
 * the settings on the first lookup and kept until a reload marks it stale; the next lookup then
 * reads it again.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace vw {

namespace {
struct Table {
  bool loaded = false;
  int version = 0;
  std::vector<std::string> names;
  std::set<std::string> warned;
};
Table& TheTable() {
  static Table t;
  return t;
}
void Ensure() {
  Table& t = TheTable();
  if (t.loaded) return;
  t.loaded = true;
  t.names.clear();
  const Json& raw = ProjectSettings::Get().raw;
  if (raw.is_object() && raw.contains("sortingLayers") && raw["sortingLayers"].is_array())
    for (const Json& n : raw["sortingLayers"])
      if (n.is_string()) t.names.push_back(n.get<std::string>());
  // Index falls back to this entry, and its recursion ends because the entry is sure to exist.
  // Settings listing only "Sky" put Default at 1.
  if (std::find(t.names.begin(), t.names.end(), "Default") == t.names.end()) t.names.push_back("Default");
}
}  // namespace

const std::vector<std::string>& SortingLayers::Names() {
  Ensure();
  return TheTable().names;
}

int SortingLayers::Index(const std::string& name) {
  Ensure();
  Table& t = TheTable();
  // A name listed twice resolves to its first position.
  for (size_t i = 0; i < t.names.size(); ++i)
    if (t.names[i] == name) return static_cast<int>(i);
  // Warns once per name until Reload clears the set.
  if (t.warned.insert(name).second) Log::Warning("unknown sorting layer \"" + name + "\", drawn as Default");
  return Index("Default");
}

void SortingLayers::Reload() {
  Table& t = TheTable();
  t.loaded = false;
  t.warned.clear();
  // Changes at once, before the names are read again, so an index kept from an earlier version can
  // be recognised as stale.
  ++t.version;
}

int SortingLayers::Version() {
  return TheTable().version;
}

}  // namespace vw
