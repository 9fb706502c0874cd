#pragma once
// Texts that follow the language: font, style, size (plain texts) and margins (text-mesh texts)
// switch whenever the selected locale changes, because Arabic, Russian and Chinese need fonts of
// their own.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace vw {
class Text;
class TextMesh;
struct Locale;
struct Margins;
}  // namespace vw

enum class TextTypes { levelSelect = 0, setting = 1, Default = 3, Quotes = 4, ExitPopUp = 5 };

// The part both kinds of text share: listening for locale changes while enabled (through a handle,
// so a destroyed component is never called) and applying the selected locale once localization is
// ready. Each kind finds its text and restyles it in its own way. It has no fields, so the texts'
// reflected base stays Behaviour and their scene files and dumps are those of plain behaviours.
class LocaleFollower : public vw::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  virtual void ChangeHandler(const vw::Locale& value) = 0;

 protected:
  // Looks up the text this component restyles; called on enabling, before listening.
  virtual void FindText() = 0;

 private:
  vw::Routine ApplyWhenReady();
  int subscription_ = 0;
};

class LocalizeFont : public LocaleFollower {
  VW_COMPONENT(LocalizeFont, vw::Behaviour)
 public:
  vw::Ref<vw::Text> text;
  std::string arabicFont = "Amiri";
  std::string englsihFont = "DejaVu Sans";
  std::string russianFont = "DejaVu Sans";
  TextTypes type = TextTypes::levelSelect;

  // The font size for a locale code and a text kind.
  static float SizeFor(const std::string& code, TextTypes type);

  void ChangeHandler(const vw::Locale& value) override;

 protected:
  void FindText() override;
};

class LocalizeMeshFont : public LocaleFollower {
  VW_COMPONENT(LocalizeMeshFont, vw::Behaviour)
 public:
  vw::Ref<vw::TextMesh> text;
  std::string ArabicFont = "Amiri";
  std::string EuropeFont = "DejaVu Sans";
  std::string RussianFont = "DejaVu Sans";
  std::string ChineseFont = "WenQuanYi Micro Hei";

  void ChangeHandler(const vw::Locale& value) override;

 protected:
  void FindText() override;
};

VW_ENUM_NAMES(TextTypes, "levelSelect", "setting", "(unused)", "Default", "Quotes", "ExitPopUp")
