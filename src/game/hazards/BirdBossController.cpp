/*
 * Flies the bird from the merged device and on-screen input, and reports its death. Each frame
 * Update sets the time scale from the shared pause flag, handles the cancel button, eases the
 * speed and asks the body for a new position. The trigger handler stores checkpoints in
 * References, and Start reads them back after a reload. The parts pass deadly contacts to Die,
 * which stops Update and calls on the GameController for the death scene.
 */
#include "game/hazards/BirdBossController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/flow/GameController.h"
#include "game/flow/GameView.h"
#include "game/flow/PauseView.h"
#include "game/flow/References.h"
#include "game/input/InputManger.h"
#include "game/menus/LevelSelectorView.h"

using namespace vw;

VW_REGISTER(BirdBossController) {
  t.Field("pauseMenu", &BirdBossController::pauseMenu)
      .Field("gameController", &BirdBossController::gameController)
      .Field("slowSpeed", &BirdBossController::slowSpeed)
      .Field("normalSpeed", &BirdBossController::normalSpeed)
      .Field("fastSpeed", &BirdBossController::fastSpeed)
      .State("currentSpeed", &BirdBossController::currentSpeed)
      .Field("autoMove", &BirdBossController::autoMove)
      .Field("birdParts", &BirdBossController::birdParts)
      .State("rigi", &BirdBossController::rigi)
      .State("animator", &BirdBossController::animator)
      .State("dead", &BirdBossController::dead)
      .State("diractions", &BirdBossController::diractions)
      .Method("Die", &BirdBossController::Die);
}

VW_REGISTER(BirdParts) {
  t.Field("bossBird", &BirdParts::bossBird);
}

namespace {

// The movement input of one frame: device axes or the on-screen arrows.
struct FlightInput {
  Vec2 axis;
  bool right = false, left = false, up = false, down = false;  // on-screen arrows
  bool cancel = false;
};

// A missing input manager or view leaves its share at zero or false, so the bird can be flown with
// either source alone.
FlightInput ReadFlightInput(const GameController* gc) {
  FlightInput in;
  if (InputManger* im = InputManger::_instance.Get()) {
    in.axis = im->movementAxis;
    in.cancel = im->GetButton("cancel");
  }
  if (const GameView* view = gc ? gc->gameView.Get() : nullptr) {
    in.right = view->moveRight;
    in.left = view->moveLeft;
    in.up = view->moveUp;
    in.down = view->moveDown;
  }
  return in;
}

}  // namespace

void BirdBossController::Start() {
  rigi = GetComponent<Rigidbody2D>();
  animator = GetComponent<Animator>();
  dead = false;
  // The parts get their way back to the bird here; until then a part's collision finds no bird and
  // is ignored.
  for (auto& part : birdParts)
    if (BirdParts* p = part.Get()) p->bossBird = this;
  int level = LevelSelectorView::thePlayingLevel;
  // Both conditions matter: the flag tells a real checkpoint from a zeroed slot, and the range
  // check keeps the level number within 0 to 24 before it is used as an index.
  if (References::reachedCheckPoint && level >= 0 && level < References::kLevelSlots) {
    auto slot = static_cast<size_t>(level);
    transform->SetPosition({References::x[slot], References::y[slot], 0});
  }
}

void BirdBossController::Update() {
  if (dead) return;
  // Written every frame while the bird lives, so a change to the time scale made elsewhere lasts
  // only until the next Update. Pausing works through the flag.
  Time::timeScale = References::paused ? 0.0f : 1.0f;
  const FlightInput in = ReadFlightInput(gameController.Get());
  if (in.cancel) {
    // The flag flips first and then picks the call: onOpen when it has just become true, onClose
    // otherwise. Both set the flag to that same value again. Without a view the flip alone still
    // pauses, and the time scale follows on the next Update.
    References::paused = !References::paused;
    PauseView* view = pauseMenu ? pauseMenu->GetComponent<PauseView>() : nullptr;
    if (view) References::paused ? view->onOpen() : view->onClose();
  }

  // Left is tested before right below, so it wins when both are held.
  const bool left = in.left || in.axis.x < 0;
  const bool right = in.right || in.axis.x > 0;
  float target = normalSpeed, beat = BirdFlight::kNormalBeat;
  if (left) {
    target = slowSpeed;
    beat = BirdFlight::kSlowBeat;
  } else if (right) {
    target = fastSpeed;
    beat = BirdFlight::kFastBeat;
  }
  if (Animator* a = animator.Get()) a->speed = beat;
  // From 5 toward a fast speed of 10, the first frame gives 5.5 and the next 5.95. The steps
  // shrink as the gap closes, so a change of input does not jerk the bird.
  currentSpeed += (target - currentSpeed) * BirdFlight::kEase;

  // A climb or dive carries the forward move with it, so it stands in for the horizontal one.
  const float dt = Time::deltaTime;
  const bool up = in.up || in.axis.y > 0;
  const bool down = in.down || in.axis.y < 0;
  diractions = up || down;
  if (Animator* a = animator.Get()) {
    // Up wins when both are held, here and in the move below, so the animation and the direction
    // agree.
    a->SetBool("up", up);
    a->SetBool("down", !up && down);
  }
  if (diractions) MoveHorizontal(currentSpeed * dt, (up ? normalSpeed : -normalSpeed) * dt, true);

  // An on-screen arrow held in a climb asks for a level move after it, which replaces the climb;
  // the device axis leaves the climb alone.
  if ((autoMove && !diractions) || in.right || (in.axis.x > 0 && !diractions))
    MoveHorizontal(currentSpeed * dt, normalSpeed * dt, false);
  else if (in.left || (in.axis.x < 0 && !diractions))
    MoveHorizontal(-currentSpeed * dt, normalSpeed * dt, false);
}

// The target is measured from the transform's present position, so a second call in the same frame
// does not add to the first. Ydis counts only for a vertical move; otherwise the height is kept.
void BirdBossController::MoveHorizontal(float Xdis, float Ydis, bool isVerical) {
  Rigidbody2D* body = rigi.Get();
  if (!body) return;
  Vec3 p = transform->Position();
  body->MovePosition({p.x + Xdis, isVerical ? p.y + Ydis : p.y});
}

void BirdBossController::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject->tag != "CheckPoint") return;
  // Build index 7 gives slot 5. Start picks its slot by thePlayingLevel instead, so the two must
  // name the same level for the bird to return here.
  int slot = SceneManager::GetActiveScene().buildIndex - 2;
  // A scene outside the level range has no slot to write.
  if (slot < 0 || slot >= References::kLevelSlots) return;
  Vec3 p = other.gameObject->transform->Position();
  References::x[static_cast<size_t>(slot)] = p.x;
  References::y[static_cast<size_t>(slot)] = p.y;
  References::reachedCheckPoint = true;
}

void BirdBossController::Die() {
  // From here Update returns at its first line: no more steering, pause toggling or time scale
  // writes from the bird.
  dead = true;
  if (GameController* gc = gameController.Get()) gc->ShowDeathScene();
}

void BirdParts::OnCollisionEnter2D(const Collision2D& collision) {
  if (!collision.gameObject || collision.gameObject->tag != "Losing") return;
  BirdBossController* bird = bossBird.Get();
  if (!bird) return;
  // The girl on its back goes down with it; the log names what struck them, as for a death on foot.
  Log::Info("the girl dies by " + collision.gameObject->name);
  bird->Die();
}
