#pragma once
// Run-wide state shared by every level, and loading scenes by level number.
// Level number N is the scene at build index N + 2; 23 is the closing scene.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

class PlayerController;

class References : public vw::Behaviour {
  VW_COMPONENT(References, vw::Behaviour)
 public:
  static constexpr int kLevelSlots = 25;
  using Positions = std::array<float, kLevelSlots>;

  static inline vw::Ref<PlayerController> player;
  static inline bool notFirstTime = false;
  static inline bool reachedCheckPoint = false;
  static inline Positions x{};  // checkpoint position per level number
  static inline bool box1 = false;
  static inline bool box2 = false;
  static inline bool box3 = false;
  static inline bool rock = false;
  static inline bool leverForBox2 = false;
  static inline bool boxLVL8 = false;
  static inline bool boxLvl1 = false;
  static inline vw::Vec3 positionOfBoxLvl1;
  static inline Positions y{};
  static inline bool paused = false;

  static Positions& X() { return x; }
  static void X(const Positions& v) { x = v; }
  static Positions& Y() { return y; }
  static void Y(const Positions& v) { y = v; }

  static void LoadLevel(int levelNum, bool again);
  static void LoadLevelAgain(int levelNum);
  static void LoadMenu();

  // Back to the state of a fresh run (tests run many games in one process).
  static void ResetStatics();
};

// Resets the statics of every game class.
void ResetGameStatics();
