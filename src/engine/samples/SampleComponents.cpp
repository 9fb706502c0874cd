/*
 * Steady motion and timed switching for scene objects, in two styles. Frame or physics callbacks
 * recompute one step from the current pose, while coroutines begun in Start loop without end and
 * suspend between steps. The registration blocks tie string names to members, listing progress
 * counters as State apart from the tunable Fields.
 */
#include "engine/samples/SampleComponents.h"

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"

namespace vw {

VW_REGISTER(Spinner) {
  t.Field("degreesPerSecond", &Spinner::degreesPerSecond);
}

void Spinner::Update() {
  Vec3 e = transform->LocalEulerAngles();
  transform->SetLocalEulerAngles({e.x, e.y, e.z + degreesPerSecond * Time::deltaTime});
}

VW_REGISTER(PingPongMover) {
  t.Field("offset", &PingPongMover::offset)
      .Field("speed", &PingPongMover::speed)
      .Field("pause", &PingPongMover::pause)
      .State("legs", &PingPongMover::legs);
}

void PingPongMover::Start() {
  StartCoroutine(Run());
}

Routine PingPongMover::Run() {
  Vec3 a = transform->LocalPosition();
  Vec3 b = a + offset;
  for (;;) {
    // Parity picks the end: 0 heads for b, 1 returns to a.
    Vec3 target = legs % 2 == 0 ? b : a;
    while (transform->LocalPosition() != target) {
      transform->SetLocalPosition(
          Vec3::MoveTowards(transform->LocalPosition(), target, speed * Time::deltaTime));
      co_await NextFrame();
    }
    ++legs;
    co_await Wait(pause);
  }
}

VW_REGISTER(Blinker) {
  t.Field("target", &Blinker::target).Field("period", &Blinker::period).State("blinks", &Blinker::blinks);
}

void Blinker::Start() {
  StartCoroutine(Run());
}

Routine Blinker::Run() {
  for (;;) {
    co_await Wait(period);
    if (GameObject* go = target) go->SetActive(!go->ActiveSelf());
    // Counts elapsed periods, even when there is no target to switch.
    ++blinks;
  }
}

}  // namespace vw

#include "engine/physics/Rigidbody2D.h"

namespace vw {

VW_REGISTER(KinematicPath) {
  t.Field("offset", &KinematicPath::offset).Field("speed", &KinematicPath::speed);
}

void KinematicPath::Start() {
  start_ = transform->Position();
}

void KinematicPath::FixedUpdate() {
  auto* body = GetComponent<Rigidbody2D>();
  if (!body) return;
  Vec3 target = outward_ ? start_ + offset : start_;
  Vec3 delta = target - transform->Position();
  float step = speed * Time::fixedDeltaTime;
  // Turns once the rest fits in one step: at speed 2 and 0.02 s, within 0.04. This step still uses
  // the old delta.
  if (delta.Magnitude() <= step) outward_ = !outward_;
  body->SetVelocity(Vec2(delta.Normalized().x, delta.Normalized().y) * speed);
}

}  // namespace vw
