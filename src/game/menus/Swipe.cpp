/*
 * Scrolls the level strip and highlights the tab nearest to scroll_pos, the value that dragging,
 * clicking and stepping all set. Start gives each child tab a snap position between 0 and 1. While
 * changeLevel is true, Scrolling takes the frame's input, eases the scroll bar towards the chosen
 * position, then updates levelIndex, focus, sizes and colours from the tab whose window holds
 * scroll_pos. A click passes from WhichBtnClicked to GecisiDuzenle through runIt, takeTheBtn and
 * btnNumber.
 */
#include "game/menus/Swipe.h"

#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/input/InputManger.h"

using namespace vw;

VW_REGISTER(Swipe) {
  t.Field("colors", &Swipe::colors)
      .Field("scrollbar", &Swipe::scrollbar)
      .Field("imageContent", &Swipe::imageContent)
      .State("scroll_pos", &Swipe::scroll_pos)
      .State("pos", &Swipe::pos)
      .State("runIt", &Swipe::runIt)
      .State("time", &Swipe::time)
      .State("takeTheBtn", &Swipe::takeTheBtn)
      .State("btnNumber", &Swipe::btnNumber)
      .Field("allButton", &Swipe::allButton)
      .State("currentNum", &Swipe::currentNum)
      .State("distance", &Swipe::distance)
      .State("levelIndex", &Swipe::levelIndex)
      .Field("maxTimeToIncress", &Swipe::maxTimeToIncress)
      .Field("timerDecressAmount", &Swipe::timerDecressAmount)
      .Field("maxAmountDecressAmount", &Swipe::maxAmountDecressAmount)
      .State("currentTime", &Swipe::currentTime)
      .State("currentMaxTimeToIncress", &Swipe::currentMaxTimeToIncress)
      .State("index", &Swipe::index)
      .Method("WhichBtnClicked", &Swipe::WhichBtnClicked)
      .Method("getIndex", &Swipe::getIndex)
      .Method("ChangeToNumber", &Swipe::ChangeToNumber)
      .Method("SetChangeLevel", &Swipe::SetChangeLevel);
}

void Swipe::Start() {
  int n = transform->ChildCount();
  pos.assign(static_cast<size_t>(n), 0.0f);
  // Spreads the tabs evenly over the scroll bar's range: five tabs give a distance of 0.25 and
  // positions 0, 0.25, 0.5, 0.75 and 1. A single tab gets distance 1, which avoids dividing by
  // zero. Tabs added after Start get no position.
  distance = n > 1 ? 1.0f / static_cast<float>(n - 1) : 1.0f;
  for (int i = 0; i < n; ++i) pos[static_cast<size_t>(i)] = distance * static_cast<float>(i);
}

void Swipe::Update() {
  if (changeLevel) Scrolling();
}

// The window reaches half a distance to either side, both ends excluded. With a distance of 0.25,
// tab 1 owns the values between 0.125 and 0.375, and a value exactly on a border selects no tab.
// The index must be valid for pos.
bool Swipe::InWindow(int i) const {
  float p = pos[static_cast<size_t>(i)];
  return p - distance / 2 < scroll_pos && scroll_pos < p + distance / 2;
}

// One auto-repeat tick of a held direction: the countdown runs at timerDecressAmount times real
// time; when it is out, the selection moves one tab and the next interval is shorter by
// maxAmountDecressAmount, down to 0. Releasing resets the interval, so the first step of every
// press happens in the frame the direction goes down.
void Swipe::Step(int direction) {
  if (currentTime > 0) {
    currentTime -= Time::deltaTime * timerDecressAmount;
    return;
  }
  // With the default values a held direction waits about 0.4 seconds after the first step, then
  // 0.3, 0.2 and 0.1, and finally moves one tab per frame.
  currentMaxTimeToIncress =
      Mathf::Clamp(currentMaxTimeToIncress - maxAmountDecressAmount, 0.0f, maxTimeToIncress);
  if (direction < 0 && levelIndex > 0) levelIndex--;
  if (direction > 0 && levelIndex <= SwipeEasing::kLastSteppedTab - 1) levelIndex++;
  currentTime = currentMaxTimeToIncress;
  // With fewer tabs than kLastSteppedTab allows, levelIndex can run past the end. scroll_pos then
  // stays put, and Scrolling sets levelIndex back to the tab in the window.
  if (levelIndex >= 0 && levelIndex < static_cast<int>(pos.size()))
    scroll_pos = pos[static_cast<size_t>(levelIndex)];
}

void Swipe::Scrolling() {
  Scrollbar* bar = scrollbar.Get();
  InputManger* in = InputManger::_instance.Get();
  int n = static_cast<int>(pos.size());
  if (!bar || n == 0) return;

  if (runIt) {
    // For about a second after a click this adds its own pull on the bar, on top of the snapping
    // below.
    GecisiDuzenle(distance, pos, takeTheBtn.Get());
    time += Time::deltaTime;
    if (time > SwipeEasing::kClickScrollSeconds) {
      runIt = false;
      time = 0;
    }
  }

  if (in && in->GetButton("mouse")) {
    // During mouse input the bar leads and scroll_pos follows it; otherwise the bar is eased
    // towards the tab that scroll_pos selects.
    scroll_pos = bar->Value();
  } else {
    float a = in ? in->GetUiAxis() : 0.0f;
    // Only a full deflection counts as held. A stick value such as 0.9 falls to the last branch,
    // which resets the repeat.
    if (a == -1.0f) {
      Step(-1);
    } else if (a == 1.0f) {
      Step(1);
    } else {
      currentTime = 0;
      currentMaxTimeToIncress = maxTimeToIncress;
    }
    // Covers a tenth of the remaining way per frame, so a bar at 0.5 heading for 0.25 goes to
    // 0.475 first. The speed therefore depends on the frame rate.
    for (int i = 0; i < n; ++i)
      if (InWindow(i))
        bar->SetValue(bar->Value() + (pos[static_cast<size_t>(i)] - bar->Value()) * SwipeEasing::kSnap);
  }

  GameObject* pictures = imageContent.Get();
  auto ease = [](Transform* t, float target) {
    Vec3 s = t->LocalScale();
    Vec2 now = Vec2::Lerp({s.x, s.y}, {target, target}, SwipeEasing::kScale);
    t->SetLocalScale({now.x, now.y, 0});
  };
  auto tint = [&](int i, const Color& c) {
    if (!pictures || i >= pictures->transform->ChildCount()) return;
    Transform* pic = pictures->transform->GetChild(i);
    if (Image* img = pic->gameObject->GetComponent<Image>()) img->color = c;
  };
  for (int i = 0; i < n; ++i) {
    if (!InWindow(i)) continue;
    // Keeps levelIndex in line with drags and clicks, so the next key step starts from the tab on
    // show.
    levelIndex = i;
    // Selects the tab's button only when something else has the focus, which spares repeated
    // select events. It also means the strip takes the focus back for as long as changeLevel stays
    // true.
    if (i < static_cast<int>(allButton.size()))
      if (Button* b = allButton[static_cast<size_t>(i)].Get(); b && EventSystem::Current())
        if (EventSystem::Current()->Selected() != b->gameObject) EventSystem::Current()->SetSelected(b);
    if (i < transform->ChildCount()) ease(transform->GetChild(i), 1.0f);
    if (pictures && i < pictures->transform->ChildCount()) ease(pictures->transform->GetChild(i), 1.2f);
    if (colors.size() > 1) tint(i, colors[1]);
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      if (!colors.empty()) tint(j, colors[0]);
      if (pictures && j < pictures->transform->ChildCount()) ease(pictures->transform->GetChild(j), 0.8f);
      if (j < transform->ChildCount()) ease(transform->GetChild(j), 0.8f);
    }
  }
}

// Marks the button by renaming it "clicked", then searches its siblings for that name to learn its
// index. GecisiDuzenle later renames it ".", so the button's own name is not restored and cannot
// be used to find it afterwards.
void Swipe::WhichBtnClicked(Button* btn) {
  if (!btn) return;
  index = btn->transform->GetSiblingIndex();
  btn->gameObject->name = "clicked";
  Transform* parent = btn->transform->Parent();
  if (!parent) return;
  for (int k = 0; k < parent->ChildCount(); ++k) {
    if (parent->GetChild(k)->gameObject->name != "clicked") continue;
    time = 0;
    takeTheBtn = btn;
    btnNumber = k;
    runIt = true;
    // Jumps to the target at once, so the tab is highlighted immediately while the bar catches up.
    if (k < static_cast<int>(pos.size())) scroll_pos = pos[static_cast<size_t>(k)];
  }
}

// Moves the bar towards btnNumber's tab by deltaTime of the remaining way, about a sixtieth per
// frame at 60 frames per second. scroll_pos itself is not changed.
void Swipe::GecisiDuzenle(float dist, const std::vector<float>& p, Button* btn) {
  Scrollbar* bar = scrollbar.Get();
  if (!bar || btnNumber < 0 || btnNumber >= static_cast<int>(p.size())) return;
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i] - dist / 2 < scroll_pos && scroll_pos < p[i] + dist / 2)
      bar->SetValue(Mathf::Lerp(bar->Value(), p[static_cast<size_t>(btnNumber)], Time::deltaTime));
  if (btn) btn->gameObject->name = ".";
}

// Stores the given number in index and returns nothing.
void Swipe::getIndex(int i) {
  index = i;
}

// Selects the tab of the last level played; the bar glides there once Scrolling runs. Start must
// have filled pos first, or only levelIndex is set.
void Swipe::ChangeToNumber() {
  PlayerController* p = References::player.Get();
  if (!p || !p->model) return;
  int last = p->model->lastLevelPlayed;
  levelIndex = last;
  if (last >= 0 && last < static_cast<int>(pos.size())) scroll_pos = pos[static_cast<size_t>(last)];
}
