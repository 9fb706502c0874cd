#include "engine/animation/StateMachineBehaviour.h"

#include <map>

namespace vw {

namespace {
// Filled by static registrars, so it must exist before the first of them runs.
std::map<std::string, const StateBehaviourType*>& Types() {
  static std::map<std::string, const StateBehaviourType*> types;
  return types;
}
}  // namespace

const StateBehaviourField* StateBehaviourType::FindField(const std::string& fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

void StateBehaviourRegistry::Register(const StateBehaviourType& type) {
  Types()[type.name] = &type;
}

const StateBehaviourType* StateBehaviourRegistry::Find(const std::string& name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

}  // namespace vw
