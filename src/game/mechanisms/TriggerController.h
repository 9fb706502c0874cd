/*
 * Declares a trigger area set up through its references: a set platform, miniDeth, deathController
 * or characterController adds its action to DoAction, and unset ones are skipped.
 */
#pragma once
// A trigger area that runs scripted actions once: on entry, or on the action input while a
// admitted collider is inside. Also the level exit.
#include <string>
#include <vector>

#include "engine/camera/CameraRig.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class BoyDeathController;
class CharacterController2D;
class DeathController;
class GameController;
class MiniDethController;
class PlatformController;

class TriggerController : public vw::Behaviour {
  VW_COMPONENT(TriggerController, vw::Behaviour)
 public:
  // Admitted colliders now inside; counted only with needActionPress.
  int totInTrigger = 0;
  vw::Ref<GameController> game;
  // Consulted only with needActionPress; an empty list admits everything.
  std::vector<std::string> tagNamesThatAccessTrigger;
  vw::Ref<PlatformController> platform;
  vw::Ref<MiniDethController> miniDeth;
  vw::Ref<DeathController> deathController;
  vw::Ref<CharacterController2D> characterController;
  vw::Ref<GameController> gameController;
  vw::Ref<vw::GameObject> AnotherTrigger;
  // The push action runs only when this very object is the one passed to DoAction.
  vw::Ref<vw::GameObject> ObjectToPush;
  bool needActionPress = false;
  // Latch that makes DoAction return early; Start and DoEndAction clear it.
  bool ActionEnded = false;
  bool endLevelTrigger = false;
  int totSarasEnteredTrigger = 0;
  vw::Ref<vw::GameObject> DeathAreaAtEnd;
  std::vector<vw::Ref<BoyDeathController>> boyDeath;
  // Together with ReflectedTag, keeps a character from raising totSarasEnteredTrigger twice.
  bool PlayerTag = false;
  bool ReflectedTag = false;
  AnimatorRef fadeAnimation;
  bool deathCameraScene = false;
  // With deathCameraScene, gets priority 100 on entry and 0 on exit.
  vw::Ref<vw::VirtualCamera> deathCamera;

  void Start() override;
  void OnTriggerEnter2D(vw::Collider2D& other) override;
  void OnTriggerExit2D(vw::Collider2D& other) override;

  void DoAction(vw::GameObject* obj);
  void DoEndAction(vw::GameObject* obj);

 private:
  bool Admits(const vw::GameObject* obj) const;
};
