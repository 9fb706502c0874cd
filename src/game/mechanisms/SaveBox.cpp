#include "game/mechanisms/SaveBox.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "game/flow/References.h"
#include "game/player/PlayerModel.h"

VW_REGISTER(SaveBox) {}

void SaveBox::Update() {
  // A box that falls while she is dead was not put there by her: it must not count.
  if (transform->Position().y > kLoweredHeight || PlayerModel::isDead) return;
  const std::string& name = gameObject->name;
  if (name == "Box_Big (1)")
    References::box1 = true;
  else if (name == "Box_Big (2)")
    References::box2 = true;
  else if (name == "Box_Big (3)")
    References::box3 = true;
}
