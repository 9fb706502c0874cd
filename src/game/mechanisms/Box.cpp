/*
 * Scales the body's mass up once in Awake, then drives the scraping sound from the body's movement
 * in Update. The collision handlers maintain inAir, which Update reads to tell a slide from a
 * fall, and the trigger handler undoes the mass scaling for a rolling ball.
 */
#include "game/mechanisms/Box.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/flow/ActualPlayerModel.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/player/PlayerModel.h"

VW_REGISTER(Box) {
  t.Field("rollingBall", &Box::rollingBall)
      .Field("sound", &Box::sound)
      .State("cnt", &Box::cnt)
      .State("inAir", &Box::inAir);
}

void Box::Awake() {
  rigidBody = GetComponent<vw::Rigidbody2D>();
  lastx = {0, 0, 0};
  cnt = 0;
  if (rigidBody) rigidBody->SetMass(rigidBody->Mass() * kRestFactor);
  if (vw::GameObject* player = vw::GameObject::FindWithTag("Player"))
    playerModel = player->GetComponent<PlayerModel>();
}

void Box::Update() {
  if (!rigidBody) return;
  vw::Vec2 v = rigidBody->Velocity();
  bool sliding = std::fabs(v.x) > 1 && (std::fabs(v.y) < 2 || !inAir);
  vw::AudioSource* src = sound.Get();
  if (!sliding) {
    if (src) src->SetVolume(0);
    return;
  }
  if (src) {
    float volume = 1;
    if (References::player && References::player->model) {
      // With soundVolume 80 and isSound on, volume is 0.8 × 0.85 = 0.68; without a model it stays
      // 1.
      const ActualPlayerModel& m = *References::player->model;
      volume = m.soundVolume / 100.0f * (m.isSound ? 0.85f : 0.0f);
    }
    src->SetVolume(volume);
  }
  cnt = (cnt + 1) % 3;
  float x = transform->Position().x;
  // lastx is a ring of three, so this measures the distance covered over three sliding updates.
  // Between 0.001 and 0.08 the sound is left as it is.
  float d = std::fabs(x - lastx[static_cast<size_t>(cnt)]);
  if (src) {
    if (d > 0.08f && !src->IsPlaying())
      src->Play();
    else if (d <= 0.001f && src->IsPlaying())
      src->Stop();
  }
  lastx[static_cast<size_t>(cnt)] = x;
}

void Box::OnCollisionEnter2D(const vw::Collision2D& c) {
  // The character standing on or against the box must not count as the box resting on the floor.
  inAir = c.gameObject && c.gameObject->CompareTag("Player");
}

void Box::OnCollisionExit2D(const vw::Collision2D& c) {
  inAir = !(c.gameObject && c.gameObject->CompareTag("Player"));
}

void Box::OnTriggerEnter2D(vw::Collider2D& other) {
  if (!rollingBall || !other.gameObject->CompareTag("Player") || !rigidBody) return;
  float m = rigidBody->Mass();
  // A designed mass of 10 rests at 500 and drops back to 10; being under 15, it is not divided
  // again on the next entry.
  if (m > 15 && m < 800) rigidBody->SetMass(m / kRestFactor);
}
