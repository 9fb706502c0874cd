/*
 * Start records the resting angle, position and scale that the later motions are measured from,
 * and Update then runs whichever motions their flags switch on. The watch is separate:
 * StartSearchPlayer and EndSearchPlayer set and clear searchPlayer, and while it is set
 * SearchPlayer casts a ray from the lights every frame and kills the girl if it reaches her.
 * MiniDethEye copies the same flag to an animator, so the look follows the watch.
 */
#include "game/hazards/MiniDethController.h"

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "game/player/CharacterController2D.h"

using namespace vw;

VW_REGISTER(MiniDethController) {
  t.Field("AllLights", &MiniDethController::AllLights)
      .Field("DLight1", &MiniDethController::DLight1)
      .Field("DLight2", &MiniDethController::DLight2)
      .Field("CLight", &MiniDethController::CLight)
      .Field("rotateAngle", &MiniDethController::rotateAngle)
      .Field("moveDistance", &MiniDethController::moveDistance)
      .Field("changeScaleDifInPersent", &MiniDethController::changeScaleDifInPersent)
      .Field("rotateType", &MiniDethController::rotateType)
      .Field("fullRotation", &MiniDethController::fullRotation)
      .Field("moveTypeX", &MiniDethController::moveTypeX)
      .Field("moveTypeY", &MiniDethController::moveTypeY)
      .Field("changeScaleType", &MiniDethController::changeScaleType)
      .Field("moveSpeed", &MiniDethController::moveSpeed)
      .Field("rotateSpeed", &MiniDethController::rotateSpeed)
      .Field("showOneDirectionlLight", &MiniDethController::showOneDirectionlLight)
      .Field("showTwoDirectionLights", &MiniDethController::showTwoDirectionLights)
      .Field("showCircleLight", &MiniDethController::showCircleLight)
      .Field("rotateDirection", &MiniDethController::rotateDirection)
      .Field("moveDirection", &MiniDethController::moveDirection)
      .Field("scaleDirection", &MiniDethController::scaleDirection)
      .State("searchPlayer", &MiniDethController::searchPlayer)
      .State("startAngle", &MiniDethController::startAngle)
      .State("startPosX", &MiniDethController::startPosX)
      .State("startPosY", &MiniDethController::startPosY)
      .State("startScale", &MiniDethController::startScale)
      .Field("startLightRadius", &MiniDethController::startLightRadius)
      .State("player", &MiniDethController::player)
      .Field("lightDis", &MiniDethController::lightDis);
}

int MiniDethController::SightMask() {
  return ~Physics2D::GetMask({"Ignore Raycast"});
}

// These values are the centres and limits of the sway, patrol and pulse, so they must be read
// before the first Update moves anything.
void MiniDethController::Start() {
  if (GameObject* lights = AllLights.Get()) startAngle = lights->transform->EulerAngles().z;
  Vec3 p = transform->Position();
  startPosX = p.x;
  startPosY = p.y;
  if (GameObject* c = CLight.Get()) startScale = c->transform->LocalScale().x;
  SetLights();
}

// Lights are switched on here but not off: one that no flag asks for keeps the state it has in the
// scene.
void MiniDethController::SetLights() {
  if (showOneDirectionlLight)
    if (GameObject* l = DLight1.Get()) l->SetActive(true);
  if (showTwoDirectionLights) {
    if (GameObject* l = DLight1.Get()) l->SetActive(true);
    if (GameObject* l = DLight2.Get()) l->SetActive(true);
  }
  if (showCircleLight)
    if (GameObject* l = CLight.Get()) l->SetActive(true);
}

void MiniDethController::Update() {
  if (rotateType) Rotate();
  if (moveTypeX) Move();
  if (moveTypeY) MoveY();
  if (changeScaleType) ScaleChange();
  if (searchPlayer) SearchPlayer();
}

// The sway compares the angle folded into (-180, 180] with bounds about the start angle, so a start
// angle near 0 sways through 0 without a jump; with a full rotation the lights only ever turn up.
void MiniDethController::Rotate() {
  GameObject* lights = AllLights.Get();
  if (!lights) return;
  Vec3 e = lights->transform->EulerAngles();
  float z = e.z;
  // Angles above 180 become negative, so 350 reads as -10. With startAngle 10 and rotateAngle 60
  // the sway turns just past 40 and just past -20.
  auto folded = [](float a) { return a > 180.0f ? a - 360.0f : a; };
  // fullRotation forces this branch, so the flips of rotateDirection below have no effect on a
  // full turn.
  if (rotateDirection || fullRotation) {
    z += rotateSpeed * Time::deltaTime;
    if (folded(z) > startAngle + rotateAngle * 0.5f) rotateDirection = !rotateDirection;
  } else {
    z -= rotateSpeed * Time::deltaTime;
    if (folded(z) < startAngle - rotateAngle * 0.5f) rotateDirection = !rotateDirection;
  }
  lights->transform->SetEulerAngles({e.x, e.y, z});
}

// Patrols moveDistance to either side of the start and turns on the first frame past a bound: from
// x 10 with a distance of 3 it runs between about 7 and 13.
void MiniDethController::Move() {
  Vec3 p = transform->Position();
  if (moveDirection) {
    p.x += moveSpeed * Time::deltaTime;
    if (p.x > startPosX + moveDistance) moveDirection = !moveDirection;
  } else {
    p.x -= moveSpeed * Time::deltaTime;
    if (p.x < startPosX - moveDistance) moveDirection = !moveDirection;
  }
  transform->SetPosition(p);
}

// Shares moveDirection with Move, so when both axes are on, a turn on one also reverses the other.
void MiniDethController::MoveY() {
  Vec3 p = transform->Position();
  if (moveDirection) {
    p.y += moveSpeed * Time::deltaTime;
    if (p.y > startPosY + moveDistance) moveDirection = !moveDirection;
  } else {
    p.y -= moveSpeed * Time::deltaTime;
    if (p.y < startPosY - moveDistance) moveDirection = !moveDirection;
  }
  transform->SetPosition(p);
}

// A fixed step per frame, not per second: the pulse runs with the frame rate.
void MiniDethController::ScaleChange() {
  GameObject* c = CLight.Get();
  if (!c) return;
  constexpr float kStep = 0.01f;
  Vec3 s = c->transform->LocalScale();
  if (scaleDirection) {
    s = {s.x + kStep, s.y + kStep, s.z + kStep};
    if (s.x > startScale) scaleDirection = false;
  } else {
    s = {s.x - kStep, s.y - kStep, s.z - kStep};
    // The lower limit is a percentage below the starting scale: with startScale 2 and a difference
    // of 25 the light pulses between about 1.5 and 2. Only x is compared, while all three axes
    // change by the same step.
    if (s.x < startScale * (100.0f - changeScaleDifInPersent) / 100.0f) scaleDirection = true;
  }
  c->transform->SetLocalScale(s);
}

// Remembers whoever entered as the ray's target. Objects without the Player tag are ignored, so
// they neither start a watch nor, in EndSearchPlayer, end one.
void MiniDethController::StartSearchPlayer(GameObject* triggerEnter) {
  if (!triggerEnter || !triggerEnter->CompareTag("Player")) return;
  player = triggerEnter;
  searchPlayer = true;
}

void MiniDethController::EndSearchPlayer(GameObject* triggerEnter) {
  // The player reference stays set; clearing the flag is enough, since Update calls SearchPlayer
  // only while it is set.
  if (triggerEnter && triggerEnter->CompareTag("Player")) searchPlayer = false;
}

// Aims at a point one unit above her feet; only a ray whose first hit is her kills, so any
// collider in between (a wall, a box, a hiding place) is cover, and so is distance.
void MiniDethController::SearchPlayer() {
  GameObject* target = player.Get();
  GameObject* lights = AllLights.Get();
  if (!target || !lights) return;
  Vec3 o3 = lights->transform->Position();
  Vec3 t3 = target->transform->Position() + Vec3{0, 1, 0};
  Vec2 o{o3.x, o3.y};
  // Normalized so that the direction carries no length and the reach is set by lightDis alone.
  Vec2 d = Vec2{t3.x - o3.x, t3.y - o3.y}.Normalized();
  RaycastHit2D hit = Physics2D::Raycast(o, d, lightDis, SightMask());
  if (!hit) return;
  GameObject* first = hit.collider->gameObject;
  if (!first || !first->CompareTag("Player")) return;
  // The controller is taken from the object the ray hit, not from the remembered target, and the
  // call repeats each frame she stays in sight during the watch.
  if (auto* cc = first->GetComponent<CharacterController2D>()) cc->DeadBy(gameObject);
}

VW_REGISTER(MiniDethEye) {
  t.Field("watcher", &MiniDethEye::watcher).Field("animator", &MiniDethEye::animator);
}

void MiniDethEye::Update() {
  MiniDethController* w = watcher.Get();
  Animator* a = animator.Get();
  if (!w || !a) return;
  // Compared first, so the animator is written to only when the watch starts or ends.
  if (a->GetBool("Searching") != w->searchPlayer) a->SetBool("Searching", w->searchPlayer);
}
