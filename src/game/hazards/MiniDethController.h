#pragma once
// The searching Death: it sways its lights, patrols, pulses its circular light, and while the girl
// is inside its watch area it looks for her along a sight ray every frame.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/flow/StandIns.h"

class MiniDethController : public vw::Behaviour {
  VW_COMPONENT(MiniDethController, vw::Behaviour)
 public:
  vw::Ref<vw::GameObject> AllLights;
  vw::Ref<vw::GameObject> DLight1;
  vw::Ref<vw::GameObject> DLight2;
  vw::Ref<vw::GameObject> CLight;
  float rotateAngle = 0;   // degrees, full width of the sway
  float moveDistance = 0;  // units either side of the start position
  float changeScaleDifInPersent = 0;
  bool rotateType = false;
  bool fullRotation = false;
  bool moveTypeX = false;
  bool moveTypeY = false;
  bool changeScaleType = false;
  float moveSpeed = 5;     // units per second
  float rotateSpeed = 10;  // degrees per second
  bool showOneDirectionlLight = false;
  bool showTwoDirectionLights = false;
  bool showCircleLight = false;
  bool rotateDirection = false;
  bool moveDirection = false;
  bool scaleDirection = false;
  bool searchPlayer = false;
  float startAngle = 0;
  float startPosX = 0;
  float startPosY = 0;
  float startScale = 0;
  float startLightRadius = 0;
  vw::Ref<vw::GameObject> player;
  float lightDis = 50;  // units, the sight ray's length

  void Start() override;
  void Update() override;

  void StartSearchPlayer(vw::GameObject* triggerEnter);
  void EndSearchPlayer(vw::GameObject* triggerEnter);
  void SetLights();
  void Rotate();
  void Move();
  void MoveY();
  void ScaleChange();
  void SearchPlayer();

  // The layers the sight ray sees: all but "Ignore Raycast", where the watch areas themselves sit,
  // so a ray that starts inside its own area is not stopped there.
  static int SightMask();
};

// Drives the figure's look from its watch: the animator's bool "Searching" follows `searchPlayer`,
// so the states that play the "EyeAttack" and "EyeEnd" cues are entered as the watch starts and ends.
class MiniDethEye : public vw::Behaviour {
  VW_COMPONENT(MiniDethEye, vw::Behaviour)
 public:
  vw::Ref<MiniDethController> watcher;
  AnimatorRef animator;

  void Update() override;
};
