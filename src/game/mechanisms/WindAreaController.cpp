#include "game/mechanisms/WindAreaController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "game/mechanisms/HidePlaceController.h"
#include "game/mechanisms/WindController.h"
#include "game/player/CharacterController2D.h"

using vw::Routine;
using vw::Wait;

VW_REGISTER(WindAreaController) {
  t.Field("mintime_toWait", &WindAreaController::mintime_toWait)
      .Field("maxtime_toWait", &WindAreaController::maxtime_toWait)
      .Field("direction", &WindAreaController::direction)
      .Field("power", &WindAreaController::power)
      .Field("hidePlaces", &WindAreaController::hidePlaces)
      .State("Playing", &WindAreaController::Playing)
      .State("totGenerated", &WindAreaController::totGenerated)
      .Field("windVis", &WindAreaController::windVis)
      .State("player", &WindAreaController::player)
      .State("first_time", &WindAreaController::first_time)
      .Method("Action", &WindAreaController::Action)
      .Method("EndAction", &WindAreaController::EndAction);
}

void WindAreaController::OnTriggerEnter2D(vw::Collider2D& other) {
  if (Playing || !other.gameObject || !other.gameObject->CompareTag("Player")) return;
  Action();
  player = other.gameObject->GetComponent<CharacterController2D>();
}

void WindAreaController::OnTriggerExit2D(vw::Collider2D& other) {
  if (other.gameObject && other.gameObject->CompareTag("Player")) Playing = false;
}

void WindAreaController::Action() {
  first_time = true;
  Playing = true;
  ++totGenerated;
  StartCoroutine(waitForWind(totGenerated));
}

void WindAreaController::EndAction() {
  Playing = false;
}

// Guarantees: gusts of one schedule start between mintime and maxtime apart, the first one sooner
// (from kFirstGustDelay on); only the newest schedule, and only while she is inside, brings one.
// Each wake checks its number against totGenerated, which every new schedule and every gust bumps,
// so at most one routine per area ever goes on.
Routine WindAreaController::waitForWind(int32_t generateId) {
  float t = vw::Random::Range(mintime_toWait, maxtime_toWait);
  if (first_time) t = std::max(t - (mintime_toWait - kFirstGustDelay), 0.0f);
  co_await Wait(t);
  first_time = false;
  if (!Playing || totGenerated != generateId) co_return;
  WindController* gust = windVis.Get();
  if (gust) {
    gust->gameObject->SetActive(true);
    gust->SetAllData(player.Get(), direction, power, this);
  }
  ++totGenerated;
  StartCoroutine(waitForWind(totGenerated));
  for (auto& h : hidePlaces)
    if (HidePlaceController* place = h.Get()) place->OnStartWind();
}

void WindAreaController::WindEnd() {
  for (auto& h : hidePlaces)
    if (HidePlaceController* place = h.Get()) place->OnEndWind();
  if (WindController* gust = windVis.Get()) gust->gameObject->SetActive(false);
}
