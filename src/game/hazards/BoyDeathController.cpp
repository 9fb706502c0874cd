/*
 * Drives a pursuer that flies at the player after a delayed wake-up and dies on deadly objects.
 * Activate starts the wait that sets MoveAfterPlayer, and Update chases while that flag holds.
 * Collisions and triggers both end in Touched, which clears the flag on death or on reaching the
 * player.
 */
#include "game/hazards/BoyDeathController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "game/flow/GameController.h"
#include "game/player/CharacterController2D.h"

using namespace vw;

VW_REGISTER(BoyDeathController) {
  t.Field("Speed", &BoyDeathController::Speed)
      .State("MoveAfterPlayer", &BoyDeathController::MoveAfterPlayer)
      .State("Death", &BoyDeathController::Death)
      .Field("gameController", &BoyDeathController::gameController)
      .Method("Activate", &BoyDeathController::Activate);
}

void BoyDeathController::Update() {
  if (MoveAfterPlayer) MoveAfterSara();
}

void BoyDeathController::MoveAfterSara() {
  GameController* g = gameController.Get();
  CharacterController2D* cc = g ? g->chatacterController.Get() : nullptr;
  if (!cc) return;
  Vec3 p = transform->Position();
  Vec2 from{p.x, p.y};
  Vec2 target = cc->GetActualPosition() + Vec2{0, PursuerTuning::kAimAbove};
  // The step is capped at the distance left, so it cannot overshoot: at Speed 3 a frame of 0.02
  // seconds moves at most 0.06 units.
  Vec2 to = Vec2::MoveTowards(from, target, Speed * Time::deltaTime);
  transform->SetPosition({to.x, to.y, 0});
  // A target to the left turns the object half round; straight above or below counts as facing
  // right.
  transform->SetLocalEulerAngles({0, from.x > target.x ? 180.0f : 0.0f, 0});
}

void BoyDeathController::Activate() {
  StartCoroutine(waitForActivate());
}

Routine BoyDeathController::waitForActivate() {
  co_await Wait(PursuerTuning::kWakeDelay);
  MoveAfterPlayer = true;
}

Routine BoyDeathController::waitToDestroy() {
  co_await Wait(PursuerTuning::kDyingTime);
  Destroy(gameObject);
}

void BoyDeathController::OnCollisionEnter2D(const Collision2D& collision) {
  Touched(collision.gameObject, false);
}

void BoyDeathController::OnTriggerEnter2D(Collider2D& other) {
  Touched(other.gameObject, true);
}

void BoyDeathController::Touched(GameObject* other, bool throughTrigger) {
  if (!other) return;
  if (other->CompareTag("Losing") || other->name == "BigRockLosing") {
    // This comes before the pursuer check, so a trigger contact changes the tag even when the
    // other object is a pursuer and this one lives on.
    if (throughTrigger) gameObject->tag = "Lever";
    // Pursuers never kill one another.
    if (other->GetComponent<BoyDeathController>()) return;
    // The chase stops at once, while the object itself stays for kDyingTime so that the death
    // animation can play.
    MoveAfterPlayer = false;
    Death = true;
    if (auto* a = GetComponent<Animator>()) a->SetTrigger("toDie");
    StartCoroutine(waitToDestroy());
    return;
  }
  if (other->CompareTag("Player")) MoveAfterPlayer = false;
}
