#include "game/mechanisms/Wegan.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "game/audio/AudioManager.h"

VW_REGISTER(Wegan) {
  t.State("cnt", &Wegan::cnt);
}

void Wegan::Start() {
  lastPos = {vw::Vec2{}, vw::Vec2{}, vw::Vec2{}};
}

// A ring of the last three positions: the slot about to be overwritten holds the position of three
// frames ago, so a cart creeping slower than the threshold per frame still reads as rolling.
void Wegan::Update() {
  cnt = (cnt + 1) % 3;
  vw::Vec2 p = transform->Position().XY();
  vw::Vec2& q = lastPos[static_cast<size_t>(cnt)];
  AudioManager* audio = AudioManager::instance.Get();
  if (audio) {
    bool moved = std::fabs(p.x - q.x) > kMoveThreshold || std::fabs(p.y - q.y) > kMoveThreshold;
    if (moved) {
      if (!audio->played("Wegan")) audio->Play("Wegan");
      rolling = true;
    } else if (p == q && rolling) {
      if (audio->played("Wegan")) audio->Stop("Wegan");
      rolling = false;
    }
  }
  q = p;
}
