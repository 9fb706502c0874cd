#pragma once
// The engine: owns every object, runs the frame loop of "one frame" and the routines, and hosts
// the modules (physics, rendering, animation, audio, input, ...) that plug into its steps.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlatformEvent.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace vw {

class Prefab;

struct EngineConfig {
  bool headless = true;
  std::string dataDir;  // empty: the platform's per-user folder
  uint64_t seed = 0;
  int width = 1280;  // the drawing surface
  int height = 720;
};

// A module plugs into the frame loop at fixed points. Modules are made for every engine from a
// static registry, in order of their priority (lower first).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnEngineStart() {}
  virtual void OnFrameBegin(const std::vector<PlatformEvent>& /*events*/) {}  // step 1
  virtual void OnPhysicsStep() {}                                             // step 3, after FixedUpdate
  virtual void OnAfterUpdate() {}                                             // after step 5
  virtual void OnAnimate() {}                                                 // step 6
  virtual void OnLateUpdate() {}                                              // step 7, after LateUpdate
  virtual void OnRender() {}                                                  // step 8
  virtual void OnFrameEnd() {}                                                // after step 10
  virtual void OnSceneLoaded() {}                                             // after a scene is built
  // The old scene's objects are gone; the new ones are built but not yet woken or in the scene.
  virtual void OnSceneUnloaded() {}
  // A scene is about to be built: the old one still stands.
  virtual void OnSceneLoading() {}
  virtual void OnEngineStop() {}
};

struct ModuleRegistration {
  using Factory = std::function<std::unique_ptr<EngineModule>()>;
  ModuleRegistration(const char* name, int priority, Factory factory);
};
#define VW_REGISTER_MODULE(Class, priority)                                 \
  static const ::vw::ModuleRegistration vw_module_##Class(#Class, priority, \
                                                          [] { return std::make_unique<Class>(); });

struct RoutineTask {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::shared_ptr<ObjectLife> ownerLife;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;
  WaitKind kind = WaitKind::None;
  double until = 0;
  int64_t frame = 0;  // the frame in which the wait began
  std::function<bool()> predicate;
  bool running = false;
  bool done = false;
  bool stopRequested = false;
  // The owner's other live routines (a list headed by the owner until the task is done).
  RoutineTask* prevOfOwner = nullptr;
  RoutineTask* nextOfOwner = nullptr;
  static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
  static void operator delete(void* task, std::size_t size) noexcept { BlockPool::Free(task, size); }
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();  // the running engine; there is one at a time
  static bool Exists();
  const EngineConfig& Config() const { return config_; }

  // One frame of the loop, with realDeltaTime seconds of real time and the frame's platform events.
  void RunFrame(double realDeltaTime, const std::vector<PlatformEvent>& events = {});
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Objects.
  GameObject* CreateGameObject(const std::string& name = "GameObject", Transform* parent = nullptr);
  void Destroy(Object* object);
  void DontDestroyOnLoad(GameObject* object);
  const std::vector<GameObject*>& Roots() const { return roots_; }
  // Every object of the scene, depth first in hierarchy order; inactive ones too.
  void ForEachObject(const std::function<void(GameObject*)>& fn) const;
  GameObject* FindByInstanceId(uint64_t id) const;

  // Staged objects are built without lifecycle calls and are invisible until committed.
  GameObject* CreateStaged(const std::string& name);
  void CommitStaged(GameObject* root, Transform* parent);
  void DiscardStaged(GameObject* object);
  Component* AddComponentStaged(GameObject* object, const TypeInfo& type);

  // Lifecycle plumbing used by GameObject and Behaviour.
  void OnActiveChanged(GameObject* object);
  void OnEnabledChanged(Component* component);
  void OnComponentAdded(Component* component);
  void OnParentChanged(GameObject* object, bool wasRoot);

  // Routines.
  Coroutine Start(Component* owner, Routine routine);
  void Stop(Coroutine routine);
  void StopAll(Component* owner);
  RoutineTask* CurrentTask() const { return currentTask_; }
  size_t RoutineCount() const;
  // A task's wait was just set (the scheduler folds it into its bounds).
  void NoteWait(const RoutineTask& task);

  // Messages to every live component (focus changes).
  void BroadcastApplicationPause(bool paused);

  template <typename T>
  T* GetModule() const {
    for (auto& m : modules_)
      if (auto* p = dynamic_cast<T*>(m.get())) return p;
    return nullptr;
  }

  // Scene loading at the end of the frame; the builder is called then.
  void RequestSceneLoad(std::function<bool()> builder);
  bool SceneLoadPending() const { return static_cast<bool>(pendingLoad_); }
  // Destroys every root object not kept across loads, at once (used by the scene loader).
  void UnloadSceneObjects();
  void NotifySceneLoading();
  void NotifySceneLoaded();

  // The frame step currently running (for checks and the log).
  int CurrentStep() const { return step_; }
  // Starts counting frames and physics steps afresh, as at start-up (a runner that prepares a
  // scene before its run begins).
  void RestartFrameClock() {
    accumulator_ = 0;
    Time::frameCount = 0;
  }
  // How far the frame's time has run past the last physics step, in steps (0..1): where drawing
  // stands between the last two physics poses.
  float StepFraction() const {
    double f = Time::fixedDeltaTime > 0 ? accumulator_ / Time::fixedDeltaTime : 0.0;
    return static_cast<float>(f < 0 ? 0 : f > 1 ? 1 : f);
  }

 private:
  void Register(Component* c);
  void Activate(GameObject* object);
  void EnableNow(Component* c);  // OnEnable, and Start queued if it has not run
  void Deactivate(GameObject* object);
  void UpdateActiveInHierarchy(GameObject* object, bool parentActive, std::vector<GameObject*>& became,
                               std::vector<GameObject*>& stopped);
  void RunPendingStarts();
  void CallAll(std::vector<Component*>& list, void (Component::*fn)());
  void ResumeRoutines(bool endOfFrame);
  void ResumeTask(RoutineTask* task);
  void FinishTask(RoutineTask* task);
  void ProcessDestroys();
  void DestroyNow(GameObject* object);
  void AddRoot(GameObject* go);
  void SweepRoots();
  void DestroyComponentNow(Component* component);
  void CompactLists();
  void RemoveRoot(GameObject* object);

  EngineConfig config_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::vector<std::unique_ptr<GameObject>> objects_;        // owned; order does not matter
  std::unordered_map<uint64_t, GameObject*> byInstanceId_;  // every object of objects_
  std::vector<GameObject*> roots_;                          // hierarchy order of the scene
  int rootBatch_ = 0;  // inside a batch of destroys, roots leave the list at its end
  bool rootsToSweep_ = false;
  std::vector<Component*> components_;  // creation order
  std::vector<Component*> updaters_;
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> startQueue_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  // Lower bounds of the pending waits, so that a frame in which none can be due skips the scan:
  // the earliest end of a wait in game and in real seconds, whether any waits for a frame, a
  // frame's end or a condition, ObjectLife::ended when the last scan began, and whether that scan
  // passed over a running task.
  struct RoutineWaits {
    double seconds = std::numeric_limits<double>::infinity();
    double realSeconds = std::numeric_limits<double>::infinity();
    bool other = false;
    uint64_t livesEnded = std::numeric_limits<uint64_t>::max();
    bool skippedRunning = false;
  };
  RoutineWaits waits_;
  std::vector<Object*> destroyQueue_;
  std::function<bool()> pendingLoad_;
  RoutineTask* currentTask_ = nullptr;
  uint64_t nextSequence_ = 1;
  uint64_t nextTaskId_ = 1;
  double accumulator_ = 0;
  bool quitRequested_ = false;
  bool listsDirty_ = false;
  int step_ = 0;
  int unloading_ = 0;
};

// The usual free functions of game code.
void Destroy(Object* object);
inline void Destroy(GameObject* object) {
  Destroy(static_cast<Object*>(object));
}
void DontDestroyOnLoad(GameObject* object);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine::Get().ForEachObject([&](GameObject* go) {
    if (found || (!includeInactive && !go->ActiveInHierarchy())) return;
    if (T* c = go->GetComponent<T>()) found = c;
  });
  return found;
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  Engine::Get().ForEachObject([&](GameObject* go) {
    if (!includeInactive && !go->ActiveInHierarchy()) return;
    for (T* c : go->GetComponents<T>()) out.push_back(c);
  });
  return out;
}

}  // namespace vw
