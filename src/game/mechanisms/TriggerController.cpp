/*
 * Runs the actions wired to a trigger area when something enters it. Without needActionPress,
 * entries go straight to DoAction and exits to DoEndAction; with it, admitted colliders are
 * counted and the GameController is told of entries and of the last exit. DoAction works through
 * the configured targets in order, skips unset ones, and sets ActionEnded once an action has run,
 * which blocks further runs until DoEndAction or Start clears it. The death camera switch sits
 * outside that latch.
 */
#include "game/mechanisms/TriggerController.h"

#include <algorithm>

#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/hazards/BoyDeathController.h"
#include "game/hazards/DeathController.h"
#include "game/hazards/MiniDethController.h"
#include "game/mechanisms/InteractableObjectsController.h"
#include "game/mechanisms/PlatformController.h"
#include "game/player/CharacterController2D.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerMovement.h"

VW_REGISTER(TriggerController) {
  t.State("totInTrigger", &TriggerController::totInTrigger)
      .Field("game", &TriggerController::game)
      .Field("tagNamesThatAccessTrigger", &TriggerController::tagNamesThatAccessTrigger)
      .Field("platform", &TriggerController::platform)
      .Field("miniDeth", &TriggerController::miniDeth)
      .Field("deathController", &TriggerController::deathController)
      .Field("characterController", &TriggerController::characterController)
      .Field("gameController", &TriggerController::gameController)
      .Field("AnotherTrigger", &TriggerController::AnotherTrigger)
      .Field("ObjectToPush", &TriggerController::ObjectToPush)
      .Field("needActionPress", &TriggerController::needActionPress)
      .State("ActionEnded", &TriggerController::ActionEnded)
      .Field("endLevelTrigger", &TriggerController::endLevelTrigger)
      .State("totSarasEnteredTrigger", &TriggerController::totSarasEnteredTrigger)
      .Field("DeathAreaAtEnd", &TriggerController::DeathAreaAtEnd)
      .Field("boyDeath", &TriggerController::boyDeath)
      .State("PlayerTag", &TriggerController::PlayerTag)
      .State("ReflectedTag", &TriggerController::ReflectedTag)
      .Field("fadeAnimation", &TriggerController::fadeAnimation)
      .Field("deathCameraScene", &TriggerController::deathCameraScene)
      .Field("deathCamera", &TriggerController::deathCamera);
}

void TriggerController::Start() {
  totInTrigger = 0;
  totSarasEnteredTrigger = 0;
  ActionEnded = false;
}

bool TriggerController::Admits(const vw::GameObject* obj) const {
  // An empty list admits anything, even a null object; otherwise the tag must equal one of the
  // entries.
  if (tagNamesThatAccessTrigger.empty()) return true;
  return obj && std::find(tagNamesThatAccessTrigger.begin(), tagNamesThatAccessTrigger.end(), obj->tag) !=
                    tagNamesThatAccessTrigger.end();
}

namespace {
void PlaySound(const char* name, bool play) {
  if (AudioManager* am = AudioManager::instance.Get()) {
    if (play)
      am->Play(name);
    else
      am->Stop(name);
  }
}
}  // namespace

void TriggerController::OnTriggerEnter2D(vw::Collider2D& other) {
  vw::GameObject* obj = other.gameObject;
  if (needActionPress) {
    if (Admits(obj)) {
      ++totInTrigger;
      if (GameController* g = game.Get()) g->OnCharacterEnterTrigger(this);
    }
  } else {
    DoAction(obj);
  }
  // Runs for whatever collider enters, regardless of tag and ActionEnded. Exit lowers the camera
  // priority again, while the sounds and the animator stay as switched here.
  if (deathCameraScene) {
    if (deathCamera) deathCamera->SetPriority(100);
    PlaySound("DeathFollow", true);
    PlaySound("Forrest", false);
    if (deathController && deathController->animator) deathController->animator->SetEnabled(true);
  }
}

void TriggerController::OnTriggerExit2D(vw::Collider2D& other) {
  vw::GameObject* obj = other.gameObject;
  if (needActionPress) {
    if (Admits(obj)) {
      // The count before the decrement shows whether this was the last one: with two inside, the
      // first exit sees 2 and stays quiet, the second sees 1 and reports.
      int before = totInTrigger--;
      if (before == 1)
        if (GameController* g = game.Get()) g->OnCharacterExitTrigger(this);
    }
  } else {
    DoEndAction(obj);
  }
  if (deathCameraScene && deathCamera) deathCamera->SetPriority(0);
}

void TriggerController::DoAction(vw::GameObject* obj) {
  // Tested only at the top, so one call can run several configured actions although the first has
  // already set the flag.
  if (ActionEnded) return;
  auto tagged = [obj](const char* tag) { return obj && obj->CompareTag(tag); };

  if (MiniDethController* m = miniDeth.Get()) {
    m->StartSearchPlayer(obj);
    ActionEnded = true;
  }
  if (endLevelTrigger) {
    // Each tag counts once, however often it comes and goes. With totSaras at 2, Player raises the
    // count to 1 and Reflected to 2, which meets the test below.
    if (tagged("Player") && !PlayerTag) {
      PlayerTag = true;
      ++totSarasEnteredTrigger;
    }
    if (tagged("Reflected") && !ReflectedTag) {
      ReflectedTag = true;
      ++totSarasEnteredTrigger;
    }
    GameController* g = gameController.Get();
    // Arriving while she is dead does not win. This block then leaves ActionEnded clear, so a
    // later entry can be tested again.
    if (g && totSarasEnteredTrigger >= g->totSaras && !PlayerModel::isDead) {
      StartCoroutine(g->GameWin());
      if (fadeAnimation) fadeAnimation->SetTrigger("fadein");
      ActionEnded = true;
    }
    // Stops an arriving character even while the count is short, so the first one waits for the
    // other.
    if (obj)
      if (auto* pm = obj->GetComponent<PlayerMovement>()) pm->stopMoving = true;
  }
  if (DeathController* d = deathController.Get()) {
    d->StartGoAfterPlayer();
    if (AnotherTrigger) AnotherTrigger->SetActive(true);
    // Deactivating the object does not end this call: the blocks below still run.
    gameObject->SetActive(false);
    if (DeathAreaAtEnd) DeathAreaAtEnd->SetActive(false);
    ActionEnded = true;
  }
  // Compares identity, not tag, so another box of the same kind does nothing.
  if (ObjectToPush && obj == ObjectToPush.Get()) {
    if (auto* ioc = obj->GetComponent<InteractableObjectsController>()) ioc->MakeAlwaysPushable(2);
    ActionEnded = true;
  }
  if (CharacterController2D* cc = characterController.Get()) {
    cc->TakeControll();
    ActionEnded = true;
  }
  if (PlatformController* p = platform.Get()) {
    p->StartAction();
    ActionEnded = true;
  }
  if (!boyDeath.empty() && tagged("Player")) {
    for (auto& b : boyDeath)
      if (BoyDeathController* bd = b.Get()) bd->Activate();
    gameObject->SetActive(false);
    ActionEnded = true;
  }
}

void TriggerController::DoEndAction(vw::GameObject* obj) {
  if (MiniDethController* m = miniDeth.Get()) m->EndSearchPlayer(obj);
  // Without needActionPress, this lets the next entry run the actions again.
  ActionEnded = false;
}
