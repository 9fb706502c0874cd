/*
 * Runs the quit confirmation over the main menu, and a separate button that leaves a scene for the
 * menu. While the box is up, the three menu buttons behind it are disabled and focus sits on the
 * yes button; closing it reverses both. Enabling the box records the current frame and picks
 * fonts, and the per-frame update then turns jump into quitting and cancel into closing.
 */
#include "game/flow/Dialogs.h"

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "game/audio/AudioManager.h"
#include "game/flow/PlayerController.h"
#include "game/flow/References.h"
#include "game/input/InputManger.h"

using namespace vw;

VW_REGISTER(DialogBox) {
  t.Field("settings", &DialogBox::settings)
      .Field("credit", &DialogBox::credit)
      .Field("levelSelectorButton", &DialogBox::levelSelectorButton)
      .Field("yesButton", &DialogBox::yesButton)
      .Field("fontBoolean", &DialogBox::fontBoolean)
      .Field("textsInDialog", &DialogBox::textsInDialog)
      .Field("arabicFont", &DialogBox::arabicFont)
      .Field("englsihFont", &DialogBox::englsihFont)
      .Field("russianFont", &DialogBox::russianFont)
      .Method("ExitApp", &DialogBox::ExitApp)
      .Method("CloseDialogBox", &DialogBox::CloseDialogBox);
}

namespace {
void Focus(const Ref<Button>& b) {
  if (EventSystem* es = EventSystem::Current(); es && b) es->SetSelected(b.Get());
}
}  // namespace

void DialogBox::SetMenuButtons(bool enabled) {
  for (auto* b : {&settings, &credit, &levelSelectorButton})
    if (Button* button = b->Get()) button->SetEnabled(enabled);
}

void DialogBox::Start() {
  SetMenuButtons(false);
  Focus(yesButton);
}

// A missing player, model or language leaves the string empty, so the texts take the last branch.
// Matching is by substring, so any language name containing "Arabic" gets that font at size 19.
void DialogBox::OnEnable() {
  openedFrame_ = Time::frameCount;
  if (!fontBoolean) return;
  std::string language;
  if (PlayerController* p = References::player.Get(); p && p->model && p->model->language)
    language = *p->model->language;
  for (auto& ref : textsInDialog) {
    Text* text = ref.Get();
    if (!text) continue;
    if (language.find("Arabic") != std::string::npos) {
      text->font = arabicFont;
      text->fontSize = 19;
    } else if (language.find("Russian") != std::string::npos) {
      text->font = russianFont;
    } else {
      text->font = englsihFont;
      text->fontSize = 14;
    }
  }
}

// If the box opens on frame 500, a jump on frame 500 is ignored and one on frame 501 quits. Cancel
// has no such guard.
void DialogBox::Update() {
  InputManger* in = InputManger::_instance.Get();
  if (!in) return;
  // The press that opened the box (space and the pad's south button both press buttons and jump)
  // must not also confirm it.
  if (in->GetButton("jump") && Time::frameCount != openedFrame_) {
    ExitApp();
  } else if (in->GetButton("cancel")) {
    CloseDialogBox();
    Focus(levelSelectorButton);
  }
}

void DialogBox::ExitApp() {
  Engine::Get().RequestQuit();
}

void DialogBox::CloseDialogBox() {
  gameObject->SetActive(false);
  SetMenuButtons(true);
  Focus(levelSelectorButton);
}

VW_REGISTER(Close) {
  t.Method("onCLose", &Close::onCLose);
}

void Close::Start() {
  if (AudioManager* a = AudioManager::instance.Get()) a->StopAll();
}

// The pause flag is static and outlives the scene, so it is cleared before the menu loads.
void Close::onCLose() {
  References::paused = false;
  References::LoadMenu();
}
