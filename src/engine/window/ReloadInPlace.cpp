#include "engine/window/ReloadInPlace.h"

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/localization/Localization.h"
#include "engine/render/RenderModule.h"

namespace vw {

namespace {

struct ReloadState {
  bool succeeded = true;
  std::string error;
};
ReloadState& State() {
  static ReloadState state;
  return state;
}

bool Rebuild() {
  const SceneInfo scene = SceneManager::GetActiveScene();
  Camera* camera = Camera::Main();
  const bool hadCamera = camera != nullptr;
  const Vec3 view = hadCamera ? camera->transform->Position() : Vec3{};

  // Everything read from files is read again.
  AssetCache::ClearAll();
  if (RenderDevice* device = RenderDevice::Get()) device->ForgetTextures();
  Localization::Instance().ReloadTables();

  std::string firstError;
  int listener = Log::AddListener([&](LogLevel level, std::string_view message) {
    if (level == LogLevel::Error && firstError.empty()) firstError = message;
  });
  // A designer's broken draft is not the run's failure: the count of rejected loads stays.
  const int errorsBefore = SceneManager::sceneErrors;
  bool ok = SceneManager::LoadSceneFileNow(SceneManager::ScenePath(scene.name), scene.name, scene.buildIndex);
  Log::RemoveListener(listener);

  State().succeeded = ok;
  State().error = ok ? "" : firstError;
  if (!ok) {
    SceneManager::sceneErrors = errorsBefore;
    if (RenderModule* render = RenderModule::Get())
      render->ShowNotice(firstError.empty() ? "the scene could not be reloaded" : firstError,
                         ReloadInPlace::kNoticeSeconds);
    return false;
  }
  Log::Info("reloaded " + scene.name + " from its files");
  // The new scene's cameras start where the old view was and move on from there.
  if (hadCamera) {
    if (Camera* fresh = Camera::Main()) fresh->transform->SetPosition(view);
    for (VirtualCamera* v : FindObjectsOfType<VirtualCamera>()) v->transform->SetPosition(view);
  }
  return true;
}

// F5 asks for the reload; it happens at the end of the frame, where scene loads happen.
class ReloadModule : public EngineModule {
 public:
  void OnFrameBegin(const std::vector<PlatformEvent>& events) override {
    for (const PlatformEvent& e : events)
      if (e.type == PlatformEventType::KeyDown && e.key == "f5") ReloadInPlace::Request();
  }
};
VW_REGISTER_MODULE(ReloadModule, 50)

}  // namespace

void ReloadInPlace::Request() {
  if (SceneManager::GetActiveScene().name.empty()) return;
  Engine::Get().RequestSceneLoad(Rebuild);
}

bool ReloadInPlace::LastSucceeded() {
  return State().succeeded;
}

const std::string& ReloadInPlace::LastError() {
  return State().error;
}

}  // namespace vw
