/*
 * Moves its children to the scene root from a copied list, then destroys the group object they
 * left.
 */
#include "game/flow/PersistentGroup.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"

using namespace vw;

VW_REGISTER(PersistentGroup) {}

void PersistentGroup::Awake() {
  std::vector<Transform*> children = transform->Children();
  for (Transform* child : children) child->SetParent(nullptr, true);
  Destroy(gameObject);
}
