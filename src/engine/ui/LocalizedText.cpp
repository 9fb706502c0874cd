/*
 * Keeps a Text showing the translation of a key. Enabling subscribes to locale changes and writes
 * the string at once; disabling unsubscribes. The callbacks hold a Ref instead of `this`, so one
 * that runs after the component is destroyed does nothing.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/core/Serialization.h"
#include "engine/localization/Localization.h"

namespace vw {

VW_REGISTER(LocalizedText) {
  t.Field("key", &LocalizedText::key)
      .Field("context", &LocalizedText::context)
      .Field("target", &LocalizedText::target)
      .Method("Refresh", &LocalizedText::Refresh)
      .Method("SetKey", &LocalizedText::SetKey);
}

void LocalizedText::Refresh() {
  Text* t = target;
  if (!t) t = GetComponent<Text>();
  // An empty key leaves the text as it stands.
  if (!t || key.empty()) return;
  Localization& loc = Localization::Instance();
  t->text = context.empty() ? loc.GetString(key) : loc.GetString(key, context);
}

void LocalizedText::OnEnable() {
  Localization& loc = Localization::Instance();
  Ref<LocalizedText> self(this);
  subscription_ = loc.Subscribe([self](const Locale&) {
    if (LocalizedText* t = self.Get()) t->Refresh();
  });
  // The first choice of locale is not a change: pick it up when the initialization ends.
  if (!loc.IsInitialized() && !waitingForInit_) {
    // Stays set across a disable, so enabling again before initialization ends adds no second
    // completion callback.
    waitingForInit_ = true;
    loc.InitializationOperation().OnCompleted([self] {
      if (LocalizedText* t = self.Get()) {
        t->waitingForInit_ = false;
        if (t->IsActiveAndEnabled()) t->Refresh();
      }
    });
  }
  Refresh();
}

void LocalizedText::OnDisable() {
  if (subscription_) Localization::Instance().Unsubscribe(subscription_);
  subscription_ = 0;
}

}  // namespace vw
