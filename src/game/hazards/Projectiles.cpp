#include "game/hazards/Projectiles.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"

using namespace vw;

VW_REGISTER(ArrowController) {
  t.Field("speedX", &ArrowController::speedX)
      .Field("speedY", &ArrowController::speedY)
      .Field("Move", &ArrowController::Move)
      .Method("MoveToDirection", &ArrowController::MoveToDirection);
}

void ArrowController::Update() {
  if (Move) MoveToDirection();
}

void ArrowController::SetData(float SpX, float SpY) {
  speedX = SpX;
  speedY = SpY;
  Move = true;
}

// Moved directly, not by the body: nothing it meets slows or stops it.
void ArrowController::MoveToDirection() {
  Vec3 p = transform->Position();
  transform->SetPosition({p.x + speedX * Time::deltaTime, p.y + speedY * Time::deltaTime, 0});
}

namespace {
GameObject* SpawnCopy(Component& spawner, const Asset<Prefab>& templ, Vec3 at) {
  const Prefab* p = templ.Get();
  if (!p) return nullptr;
  GameObject* copy = Instantiate(*p, spawner.transform);
  if (copy) copy->transform->SetPosition(at);
  return copy;
}

Routine DestroyLater(float seconds, Ref<GameObject> copy) {
  co_await Wait(seconds);
  if (GameObject* g = copy.Get()) Destroy(g);
}
}  // namespace

// One launch of either spawner. The order is part of the game: the launch point is drawn, the
// copy made, the next pause drawn, then the copy's removal started before the next launch, so
// seeded runs draw the same numbers and routines run in the same order. Each launch is a fresh
// routine that starts the next one, so the chain lasts as long as the spawner and only one wait
// is ever pending. `S` gives LaunchPoint(), Template(), Arm(copy) and Removal(copy).
struct SpawnerLoop {
  template <class S>
  static Routine LaunchAfter(S& spawner, float time);
};

template <class S>
Routine SpawnerLoop::LaunchAfter(S& spawner, float time) {
  co_await Wait(time);
  GameObject* copy = SpawnCopy(spawner, spawner.Template(), spawner.LaunchPoint());
  if (copy) spawner.Arm(*copy);
  float next = Random::Range(spawner.mintimeToWait, spawner.maxTimeToWait);
  if (spawner.destroyAfterTime && copy) spawner.StartCoroutine(spawner.Removal(copy));
  spawner.StartCoroutine(spawner.WaitToGenerate(next));
}

VW_REGISTER(ArrawGenerator) {
  t.Field("startLinePos", &ArrawGenerator::startLinePos)
      .Field("EndLinePos", &ArrawGenerator::EndLinePos)
      .Field("mintimeToWait", &ArrawGenerator::mintimeToWait)
      .Field("maxTimeToWait", &ArrawGenerator::maxTimeToWait)
      .Field("ArrowTemplate", &ArrawGenerator::ArrowTemplate)
      .Field("destroyAfterTime", &ArrawGenerator::destroyAfterTime);
}

void ArrawGenerator::Start() {
  StartCoroutine(WaitToGenerate(0));
}

Routine ArrawGenerator::WaitToGenerate(float time) {
  return SpawnerLoop::LaunchAfter(*this, time);
}

Routine ArrawGenerator::destroyArrow(Ref<GameObject> arrow) {
  co_await DestroyLater(ProjectileTuning::kArrowLifetime, arrow);
}

Vec3 ArrawGenerator::LaunchPoint() const {
  float h = Random::Range(startLinePos.y, EndLinePos.y + ProjectileTuning::kRangeOverhang);
  return {startLinePos.x, h, 0};
}

void ArrawGenerator::Arm(GameObject& copy) const {
  if (auto* arrow = copy.GetComponent<ArrowController>())
    arrow->SetData(ProjectileTuning::kArrowSpeedX, ProjectileTuning::kArrowSpeedY);
}

VW_REGISTER(RockGenerator) {
  t.Field("startLinePos", &RockGenerator::startLinePos)
      .Field("EndLinePos", &RockGenerator::EndLinePos)
      .Field("mintimeToWait", &RockGenerator::mintimeToWait)
      .Field("maxTimeToWait", &RockGenerator::maxTimeToWait)
      .Field("RockTemplate", &RockGenerator::RockTemplate)
      .Field("destroyAfterTime", &RockGenerator::destroyAfterTime);
}

void RockGenerator::Start() {
  StartCoroutine(WaitToGenerate(0));
}

Routine RockGenerator::WaitToGenerate(float time) {
  return SpawnerLoop::LaunchAfter(*this, time);
}

Routine RockGenerator::destroyRock(Ref<GameObject> rock) {
  co_await DestroyLater(ProjectileTuning::kRockLifetime, rock);
}

Vec3 RockGenerator::LaunchPoint() const {
  float x = Random::Range(startLinePos.x, EndLinePos.x + ProjectileTuning::kRangeOverhang);
  return {x, startLinePos.y, 0};
}

VW_REGISTER(FallingRock) {
  t.Field("look", &FallingRock::look).Field("dust", &FallingRock::dust).State("broken", &FallingRock::broken);
}

void FallingRock::OnCollisionEnter2D(const Collision2D& collision) {
  if (broken || (collision.gameObject && collision.gameObject->CompareTag("Player"))) return;
  broken = true;
  for (auto* c : GetComponents<Collider2D>()) c->SetEnabled(false);
  if (auto* rb = GetComponent<Rigidbody2D>()) rb->SetSimulated(false);
  if (GameObject* l = look.Get()) l->SetActive(false);
  if (ParticleSystem* d = dust.Get()) d->Play();
  StartCoroutine(Vanish());
}

Routine FallingRock::Vanish() {
  co_await Wait(ProjectileTuning::kRockDustTime);
  Destroy(gameObject);
}
