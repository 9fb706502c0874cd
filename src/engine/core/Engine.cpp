/*
 * Takes game objects through their lives and calls them step by step in each frame. New components
 * are registered, woken and enabled, and their Start waits in a queue that is emptied before
 * updates. Destroying has two stages: requests are marked and queued, then late in the frame the
 * handlers run and CompactLists frees the memory. Routines are tasks that run until their next
 * wait, record it through SuspendTask and are resumed by ResumeRoutines once it is due. The lists
 * shared by these parts may grow while handlers run, so loops that call handlers go by index or
 * over a copy.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace vw {

namespace {
Engine* g_engine = nullptr;

struct ModuleEntry {
  std::string name;
  int priority;
  ModuleRegistration::Factory factory;
};
// A static inside a function is built on first use, so modules can register during static
// initialization whatever order the source files are initialized in.
std::vector<ModuleEntry>& ModuleEntries() {
  static std::vector<ModuleEntry> entries;
  return entries;
}
}  // namespace

ModuleRegistration::ModuleRegistration(const char* name, int priority, Factory factory) {
  ModuleEntries().push_back({name, priority, std::move(factory)});
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  if (g_engine) Log::Error("a second engine was made while one runs");
  g_engine = this;
  Time::Reset();
  Random::InitState(config_.seed);
  // Sorts a copy and leaves the registry as it was. The sort is stable, so modules of equal
  // priority keep their order of registration.
  auto entries = ModuleEntries();
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ModuleEntry& a, const ModuleEntry& b) { return a.priority < b.priority; });
  for (auto& e : entries) modules_.push_back(e.factory());
  // Starts only after all modules were made, so a module can already find the others with
  // GetModule.
  for (auto& m : modules_) m->OnEngineStart();
}

Engine::~Engine() {
  // Everything goes, persistent objects too, with their OnDestroy calls.
  unloading_++;
  // DestroyNow takes each root out of roots_, so the loop needs its own copy.
  auto roots = roots_;
  for (GameObject* r : roots) DestroyNow(r);
  for (auto& t : tasks_)
    if (t->root) t->root.destroy();
  tasks_.clear();
  // Modules stop in reverse order of their start, after the OnDestroy calls but while the objects'
  // memory still exists.
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) (*it)->OnEngineStop();
  objects_.clear();
  byInstanceId_.clear();
  modules_.clear();
  // Cleared last, so handlers and modules can still use Engine::Get() during the shutdown. The
  // test keeps one engine's end from clearing another's pointer.
  if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Get() {
  VW_ASSERT(g_engine, "Engine::Get() was called with no engine running");
  return *g_engine;
}
bool Engine::Exists() {
  return g_engine != nullptr;
}

// ---- objects

GameObject* Engine::CreateStaged(const std::string& name) {
  auto go = std::make_unique<GameObject>(name);
  GameObject* raw = go.get();
  byInstanceId_[raw->InstanceId()] = raw;
  objects_.push_back(std::move(go));
  return raw;
}

Component* Engine::AddComponentStaged(GameObject* object, const TypeInfo& type) {
  return object->CreateComponent(type);
}

// Puts a staged tree into the scene. Without a given parent, the one set while staging is kept,
// and a tree with neither becomes a root.
void Engine::CommitStaged(GameObject* root, Transform* parent) {
  if (!parent) parent = root->transform->Parent();
  // Register every component in hierarchy order, then bring the new objects to life.
  std::function<void(GameObject*)> reg = [&](GameObject* go) {
    go->inScene_ = true;
    for (auto& c : go->components_) Register(c.get());
    for (Transform* ch : go->transform->Children()) reg(ch->gameObject);
  };
  // No handler has run yet, so the whole tree has its sequence numbers and list places before the
  // first Awake.
  reg(root);
  if (parent) {
    if (root->transform->parent_ != parent) {
      root->transform->parent_ = parent;
      parent->children_.push_back(root->transform);
      Transform::HierarchyChanged();
    }
  } else {
    roots_.push_back(root);
  }
  std::vector<GameObject*> became, stopped;
  bool parentActive = !parent || parent->gameObject->ActiveInHierarchy();
  // Staged objects start out counted as inactive so that activation reaches all of them.
  std::function<void(GameObject*)> clear = [&](GameObject* go) {
    go->activeInHierarchy_ = false;
    for (Transform* ch : go->transform->Children()) clear(ch->gameObject);
  };
  clear(root);
  UpdateActiveInHierarchy(root, parentActive, became, stopped);
  for (GameObject* go : became) Activate(go);
}

void Engine::DiscardStaged(GameObject* object) {
  // Only this object: a builder discards every object it made, one by one.
  if (Transform* p = object->transform->Parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), object->transform), sib.end());
  }
  byInstanceId_.erase(object->InstanceId());
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == object; });
  if (it != objects_.end()) objects_.erase(it);
}

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
  GameObject* go = CreateStaged(name);
  CommitStaged(go, parent);
  return go;
}

// Adds a component to the list of each update kind its type implements, so the frame loop makes no
// empty calls. The flag keeps a second call from listing it twice.
void Engine::Register(Component* c) {
  if (c->registered_) return;
  c->registered_ = true;
  c->sequence_ = nextSequence_++;
  components_.push_back(c);
  const TypeInfo& t = c->Type();
  if (t.hasUpdate) updaters_.push_back(c);
  if (t.hasFixedUpdate) fixedUpdaters_.push_back(c);
  if (t.hasLateUpdate) lateUpdaters_.push_back(c);
}

void Engine::EnableNow(Component* c) {
  if (c->liveEnabled_) return;
  // Set before the handler: if OnEnable switches the component off, OnEnabledChanged sees it as
  // live and sends the matching OnDisable. Start is then still queued, but RunPendingStarts passes
  // over it.
  c->liveEnabled_ = true;
  c->OnEnable();
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.push_back(c);
  }
}

// Wakes a component added to an object already in the scene. On an inactive object it is only
// registered, and Activate wakes it later.
void Engine::OnComponentAdded(Component* c) {
  Register(c);
  if (!c->gameObject->ActiveInHierarchy()) return;
  c->awoken_ = true;
  c->Awake();
  // Asked again after Awake, which may have switched off the object or the component, or destroyed
  // it.
  if (c->Enabled() && c->gameObject->ActiveInHierarchy() && !c->IsDestroyPending()) EnableNow(c);
}

// Works out the active state from the top down and sorts the objects whose state changed into two
// lists, parents before children. An object that is off itself stays off when its parent comes on,
// and so does all below it. No handlers run here, so the walk sees a hierarchy that stands still.
void Engine::UpdateActiveInHierarchy(GameObject* go, bool parentActive, std::vector<GameObject*>& became,
                                     std::vector<GameObject*>& stopped) {
  bool now = parentActive && go->activeSelf_;
  if (now != go->activeInHierarchy_) {
    go->activeInHierarchy_ = now;
    (now ? became : stopped).push_back(go);
  }
  for (Transform* ch : go->transform->Children())
    UpdateActiveInHierarchy(ch->gameObject, now, became, stopped);
}

void Engine::OnActiveChanged(GameObject* go) {
  Transform* parent = go->transform->Parent();
  bool parentActive = !parent || parent->gameObject->ActiveInHierarchy();
  std::vector<GameObject*> became, stopped;
  UpdateActiveInHierarchy(go, parentActive, became, stopped);
  // Both lists are complete before the first handler runs, and the objects that stop are told
  // before those that start.
  for (GameObject* o : stopped) Deactivate(o);
  for (GameObject* o : became) Activate(o);
}

// Called once the new parent is set; wasRoot tells what the object was before. A move under an
// inactive parent can switch the whole subtree off, hence the last call.
void Engine::OnParentChanged(GameObject* go, bool wasRoot) {
  bool isRoot = go->transform->Parent() == nullptr;
  if (wasRoot && !isRoot) RemoveRoot(go);
  if (!wasRoot && isRoot) AddRoot(go);
  OnActiveChanged(go);
}

void Engine::AddRoot(GameObject* go) {
  // Back before the sweep: it keeps its listed place.
  if (go->rootLeaving_) {
    go->rootLeaving_ = false;
    return;
  }
  roots_.push_back(go);
}

// Inside a destroy batch roots are only marked, and the list is swept once at the batch's end:
// taking each out at once made destroying many roots quadratic.
void Engine::RemoveRoot(GameObject* go) {
  // A marked root stays in roots_ until SweepRoots, which removes all marked ones in one pass and
  // keeps the order of the rest.
  if (rootBatch_ > 0) {
    go->rootLeaving_ = true;
    rootsToSweep_ = true;
    return;
  }
  roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
}

void Engine::SweepRoots() {
  if (!rootsToSweep_) return;
  rootsToSweep_ = false;
  roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                              [](GameObject* go) {
                                bool leaving = go->rootLeaving_;
                                // Cleared on every root, so no mark is carried into the next
                                // batch.
                                go->rootLeaving_ = false;
                                return leaving;
                              }),
               roots_.end());
}

void Engine::Activate(GameObject* go) {
  // By index with the size read each time, since Awake and OnEnable may add components. Those were
  // already woken by OnComponentAdded, and the awoken_ and liveEnabled_ flags prevent a second
  // call.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (!go->ActiveInHierarchy()) return;  // a handler switched it off again
    if (c->IsDestroyPending()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    // A disabled component still gets Awake above, but OnEnable and Start wait until it is
    // enabled.
    if (c->Enabled()) EnableNow(c);
  }
}

void Engine::Deactivate(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    // Routines end with the object's activity, even those of disabled components. Disabling a
    // single component goes through OnEnabledChanged and leaves its routines running.
    StopAll(c);
    if (c->liveEnabled_) {
      c->liveEnabled_ = false;
      c->OnDisable();
    }
  }
}

void Engine::OnEnabledChanged(Component* c) {
  // Before Awake nothing is sent: Activate reads Enabled() when the object first becomes active.
  if (!c->gameObject->ActiveInHierarchy() || !c->awoken_) return;
  if (c->Enabled() && !c->liveEnabled_) {
    EnableNow(c);
  } else if (!c->Enabled() && c->liveEnabled_) {
    c->liveEnabled_ = false;
    c->OnDisable();
  }
}

// Only marks and queues; the handlers run in step 10 or, for a whole scene, when it is unloaded.
// The mark also makes repeated requests harmless, as an object is queued once.
void Engine::Destroy(Object* object) {
  if (!object || object->destroyPending_) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->destroyPending_ = true;
    // Marks the whole subtree at once, so that IsDestroyPending() is true at once for every child
    // and component, and a later request for one of them queues nothing.
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
      for (auto& c : o->components_) c->destroyPending_ = true;
      for (Transform* ch : o->transform->Children()) {
        ch->gameObject->destroyPending_ = true;
        mark(ch->gameObject);
      }
    };
    mark(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("a Transform cannot be destroyed; destroy its object");
      return;
    }
    c->destroyPending_ = true;
  }
  destroyQueue_.push_back(object);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object->transform->Root()->gameObject;
  if (root != object)
    Log::Warning("DontDestroyOnLoad works on root objects; keeping the root of " + object->name);
  root->persistent_ = true;
}

void Engine::ForEachObject(const std::function<void(GameObject*)>& fn) const {
  std::function<void(GameObject*)> walk = [&](GameObject* go) {
    fn(go);
    for (size_t i = 0; i < go->transform->Children().size(); ++i)
      walk(go->transform->Children()[i]->gameObject);
  };
  // Indexes instead of iterators, because fn may create objects and so make the vectors
  // reallocate.
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i]->inScene_ && !roots_[i]->destroyPending_) walk(roots_[i]);
}

GameObject* Engine::FindByInstanceId(uint64_t id) const {
  // Copies resolve every outside reference through this, so it must not walk all objects.
  auto it = byInstanceId_.find(id);
  return it == byInstanceId_.end() ? nullptr : it->second;
}

// Ends an object and everything below it, but frees nothing. The phases run over the whole subtree
// one after another, so every OnDisable comes before the first OnDestroy, and all lives still
// count during the handlers.
void Engine::DestroyNow(GameObject* go) {
  std::vector<GameObject*> all;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    all.push_back(o);
    for (Transform* ch : o->transform->Children()) collect(ch->gameObject);
  };
  collect(go);
  for (GameObject* o : all) {
    o->destroyPending_ = true;
    for (auto& c : o->components_) c->destroyPending_ = true;
  }
  // Disable first, then destroy, parent before children.
  for (GameObject* o : all)
    if (o->activeInHierarchy_) {
      Deactivate(o);
      o->activeInHierarchy_ = false;
    }
  for (GameObject* o : all)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      StopAll(c);
      // A component that never woke, because its object was never active, gets no OnDestroy
      // either.
      if (c->awoken_) c->OnDestroy();
    }
  if (Transform* p = go->transform->Parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), go->transform), sib.end());
    go->transform->parent_ = nullptr;
    Transform::HierarchyChanged();
  } else {
    RemoveRoot(go);
  }
  for (GameObject* o : all) {
    o->inScene_ = false;
    for (auto& c : o->components_) {
      c->registered_ = false;
      // Ending the life clears the object pointer in the shared ObjectLife, which ProcessDestroys,
      // StopAll and the routine scan test. The memory itself stays until CompactLists.
      c->Life()->End();
    }
    o->Life()->End();
  }
  listsDirty_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
  StopAll(c);
  if (c->liveEnabled_) {
    c->liveEnabled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->registered_ = false;
  c->Life()->End();
  listsDirty_ = true;
}

void Engine::ProcessDestroys() {
  ++rootBatch_;
  // Loops because OnDisable and OnDestroy may queue more. The queue is moved out first, so
  // additions go into a fresh one and leave the loop's own alone.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (Object* o : queue) {
      // The entry can still be read here, since memory is freed only by CompactLists after the
      // loop.
      if (o->Life()->object == nullptr) continue;  // already gone with its parent
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }
  --rootBatch_;
  if (rootBatch_ == 0) SweepRoots();
  CompactLists();
}

void Engine::UnloadSceneObjects() {
  unloading_++;
  auto roots = roots_;
  ++rootBatch_;
  for (GameObject* r : roots)
    if (!r->persistent_) DestroyNow(r);
  --rootBatch_;
  if (rootBatch_ == 0) SweepRoots();
  unloading_--;
  CompactLists();
  for (auto& m : modules_) m->OnSceneUnloaded();
}

// Drops what is dead from the lists before freeing it, since these lists hold plain pointers. The
// order matters: call lists first, then routines, then components and objects.
void Engine::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  auto dead = [](Component* c) { return !c->registered_; };
  for (auto* list : {&components_, &updaters_, &fixedUpdaters_, &lateUpdaters_})
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead), startQueue_.end());
  // Routines of what has gone end before its memory does.
  for (auto& t : tasks_)
    if (!t->done && !t->ownerLife->object && !t->running) FinishTask(t.get());
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->done && !t->running; }),
               tasks_.end());
  // Free dead components of live objects, then dead objects.
  for (auto& o : objects_) {
    if (!o->Life()->object) continue;
    auto& comps = o->components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(), [](auto& c) { return !c->Life()->object; }),
                comps.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [this](auto& o) {
                                  // The id is unmapped in the same step that frees the object, so
                                  // the map holds no dangling pointer.
                                  if (o->Life()->object) return false;
                                  byInstanceId_.erase(o->InstanceId());
                                  return true;
                                }),
                 objects_.end());
}

// ---- routines

void Routine::Awaiter::SetLeaf(RoutineTask* task, std::coroutine_handle<> leaf) noexcept {
  // The leaf is the innermost suspended routine of a task, the one ResumeTask must continue.
  if (task) task->leaf = leaf;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // When a routine awaited by another ends, the outer one becomes the leaf and runs on at once,
  // with no frame between. Only the outermost marks the task done; the no-op handle then returns
  // control to ResumeTask, which destroys the frame.
  if (p.continuation) {
    if (p.task) p.task->leaf = p.continuation;
    return p.continuation;
  }
  if (p.task) p.task->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type for the log; the exception goes no further.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("a routine failed: ") + e.what());
  } catch (...) {
    Log::Error("a routine failed");
  }
  // Ends the whole task, not only the failed routine, once control is back in ResumeTask.
  if (task) task->stopRequested = true;
}

void SuspendTask(RoutineTask* task, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
                 std::function<bool()> predicate) {
  if (!task) return;
  task->leaf = leaf;
  task->kind = kind;
  // ResumeRoutines wants a later frame than this one, so even a wait of 0 seconds lasts until the
  // next frame.
  task->frame = Time::frameCount;
  task->predicate = std::move(predicate);
  switch (kind) {
    case WaitKind::Seconds:
      task->until = Time::time + seconds;
      break;
    case WaitKind::RealSeconds:
      task->until = Time::unscaledTime + seconds;
      break;
    case WaitKind::EndOfFrame:
      // From step 9 itself or later, the next frame's end.
      task->until = static_cast<double>(
          Engine::Exists() && Engine::Get().CurrentStep() >= 9 ? Time::frameCount + 1 : Time::frameCount);
      break;
    default:
      task->until = 0;
      break;
  }
  // Without this the scan's bounds could miss a wait set after the last scan, and the routine
  // would be skipped while due.
  if (Engine::Exists()) Engine::Get().NoteWait(*task);
}

// Makes a task that owns the coroutine and runs it at once to its first wait. A short routine may
// thus have ended already when its handle is returned.
Coroutine Engine::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (!owner || !owner->gameObject || !owner->gameObject->ActiveInHierarchy() || owner->IsDestroyPending()) {
    Log::Warning("a routine cannot start on " +
                 (owner && owner->gameObject ? owner->gameObject->name : "nothing") +
                 ": its object is inactive");
    return {};
  }
  auto task = std::make_unique<RoutineTask>();
  task->id = nextTaskId_++;
  task->owner = owner;
  task->ownerLife = owner->Life();
  // Release hands the frame over to the task; from here on FinishTask or the engine's destructor
  // destroys it.
  Routine::Handle h = routine.Release();
  h.promise().task = task.get();
  task->root = h;
  task->leaf = h;
  RoutineTask* raw = task.get();
  // Goes to the front of the owner's list, the list that StopAll walks.
  raw->nextOfOwner = owner->routines_;
  if (owner->routines_) owner->routines_->prevOfOwner = raw;
  owner->routines_ = raw;
  tasks_.push_back(std::move(task));
  ResumeTask(raw);
  return Coroutine{raw->id};
}

void Engine::ResumeTask(RoutineTask* t) {
  // Saved because a running routine may start another, which nests this call; afterwards the outer
  // task is current again.
  RoutineTask* previous = currentTask_;
  currentTask_ = t;
  t->running = true;
  // Clears the old wait. The routine sets a new one through SuspendTask before control returns, or
  // it ends.
  t->kind = WaitKind::None;
  t->leaf.resume();
  t->running = false;
  currentTask_ = previous;
  // Comes after running is false, as FinishTask would otherwise only mark the task again.
  if (t->done || t->stopRequested) FinishTask(t);
}

void Engine::FinishTask(RoutineTask* t) {
  // A coroutine cannot be destroyed while it executes, as when a routine stops itself. The mark
  // lets ResumeTask finish it at its next suspension.
  if (t->running) {
    t->stopRequested = true;
    return;
  }
  if (t->root) t->root.destroy();
  t->root = {};
  t->leaf = {};
  t->predicate = nullptr;
  // The task object stays in tasks_ until a later sweep, so loops that hold a pointer to it can go
  // on.
  t->done = true;
  // Out of its owner's list; an owner already gone keeps no list to mend.
  if (t->prevOfOwner)
    t->prevOfOwner->nextOfOwner = t->nextOfOwner;
  else if (t->ownerLife->object && t->owner->routines_ == t)
    t->owner->routines_ = t->nextOfOwner;
  if (t->nextOfOwner) t->nextOfOwner->prevOfOwner = t->prevOfOwner;
  t->prevOfOwner = t->nextOfOwner = nullptr;
}

void Engine::Stop(Coroutine routine) {
  if (!routine) return;
  // Goes by id, not by pointer, so a handle to a routine that ended long ago matches nothing.
  for (auto& t : tasks_)
    if (t->id == routine.id && !t->done) FinishTask(t.get());
}

void Engine::StopAll(Component* owner) {
  // A destroyed owner's routines were stopped when it went; its list may be stale.
  if (!owner->Life()->object) return;
  // A running routine is only marked here and stays listed until it comes back.
  for (RoutineTask* t = owner->routines_; t;) {
    // Read first, because FinishTask clears the links.
    RoutineTask* next = t->nextOfOwner;
    if (!t->done) FinishTask(t);
    t = next;
  }
}

size_t Engine::RoutineCount() const {
  size_t n = 0;
  for (auto& t : tasks_)
    if (!t->done) ++n;
  return n;
}

void Engine::NoteWait(const RoutineTask& t) {
  switch (t.kind) {
    case WaitKind::Seconds:
      waits_.seconds = std::min(waits_.seconds, t.until);
      break;
    case WaitKind::RealSeconds:
      waits_.realSeconds = std::min(waits_.realSeconds, t.until);
      break;
    case WaitKind::NextFrame:
    case WaitKind::EndOfFrame:
    case WaitKind::Until:
      waits_.other = true;
      break;
    case WaitKind::None:
      break;
  }
}

// A scan that would resume nothing and finish nothing is skipped: waits_ bounds every pending
// wait from below (each scan starts it afresh and folds in every wait it leaves pending, and
// every wait set meanwhile is folded in as it is set), so while no owner has gone since the last
// scan, no wait is for a frame, a frame's end or a condition, and the earliest timed wait lies
// ahead (the very test a task's own wait gets), no task is ready.
void Engine::ResumeRoutines(bool endOfFrame) {
  const bool timedAhead =
      Time::time + 1e-7 < waits_.seconds && Time::unscaledTime + 1e-7 < waits_.realSeconds;
  // Owners are all live while no life has ended since the last scan began: that scan finished
  // every task whose owner had gone, save one it found running.
  const bool ownersLive = waits_.livesEnded == ObjectLife::ended && !waits_.skippedRunning;
  if (!waits_.other && ownersLive && (endOfFrame || timedAhead)) return;
  // Emptied before any task runs, so waits set during the scan are kept, and an owner that goes
  // during it is noticed by the next one.
  waits_ = RoutineWaits{};
  waits_.livesEnded = ObjectLife::ended;
  const int64_t frame = Time::frameCount;
  // Fixed at the start: routines started during the scan have already run to their first wait and
  // are not visited again.
  size_t n = tasks_.size();
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    RoutineTask* t = tasks_[i].get();
    if (t->done) continue;
    if (t->running) {
      waits_.skippedRunning = true;
      continue;
    }
    if (!ownersLive && !t->ownerLife->object) {
      FinishTask(t);
      any = true;
      continue;
    }
    bool ready = false;
    switch (t->kind) {
      case WaitKind::EndOfFrame:
        // The stored end is a frame number. A wait begun during step 9 of frame 10 holds 11 and is
        // not resumed twice in one frame.
        ready = endOfFrame && static_cast<double>(frame) >= t->until;
        break;
      case WaitKind::NextFrame:
        ready = !endOfFrame && frame > t->frame;
        break;
      case WaitKind::Seconds:
        // The tolerance absorbs rounding: ten frames of 0.1 seconds add up to 0.9999999999999999,
        // which must count as the end of a wait of 1 second.
        ready = !endOfFrame && frame > t->frame && Time::time + 1e-7 >= t->until;
        break;
      case WaitKind::RealSeconds:
        ready = !endOfFrame && frame > t->frame && Time::unscaledTime + 1e-7 >= t->until;
        break;
      case WaitKind::Until:
        ready = !endOfFrame && frame > t->frame && t->predicate && t->predicate();
        break;
      case WaitKind::None:
        break;
    }
    if (!ready) {
      NoteWait(*t);
      continue;
    }
    // The routine may start others and make tasks_ reallocate; t stays valid because the vector
    // holds pointers to the tasks.
    ResumeTask(t);
    if (t->done) any = true;
  }
  if (any)
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->done && !t->running; }),
                 tasks_.end());
}

// ---- the frame

void Engine::RunPendingStarts() {
  // The size is read each time, so a component queued by another's Start gets its own in the same
  // pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    // Cleared even if Start is then skipped; otherwise a component disabled before its Start could
    // not be queued again when enabled later.
    c->startQueued_ = false;
    if (c->started_ || !c->liveEnabled_ || c->IsDestroyPending()) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

void Engine::CallAll(std::vector<Component*>& list, void (Component::*fn)()) {
  // Components added during the calls are left for the next round.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Dead components stay listed until CompactLists, so each is checked right before its call. A
    // component made during Update has no Start yet and gets its first LateUpdate in the next
    // frame.
    if (c->liveEnabled_ && c->started_ && c->registered_) (c->*fn)();
  }
}

void Engine::BroadcastApplicationPause(bool paused) {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // Does not ask for started_, so a component may get this message before its Start.
    if (c->liveEnabled_ && c->registered_) c->OnApplicationPause(paused);
  }
}

void Engine::RequestSceneLoad(std::function<bool()> builder) {
  // A second request before the end of the frame replaces the first.
  pendingLoad_ = std::move(builder);
}

void Engine::NotifySceneLoading() {
  for (auto& m : modules_) m->OnSceneLoading();
}

void Engine::NotifySceneLoaded() {
  for (auto& m : modules_) m->OnSceneLoaded();
}

// Runs the ten steps in order. Real time is held between 0 and maximumDeltaTime, so a long stall
// does not become one huge step. With a timeScale of 0, game time and physics stand still while
// unscaledTime and Update go on.
void Engine::RunFrame(double realDeltaTime, const std::vector<PlatformEvent>& events) {
  Time::frameCount++;
  double dt = std::min(std::max(realDeltaTime, 0.0), static_cast<double>(Time::maximumDeltaTime));
  Time::unscaledDeltaTime = static_cast<float>(dt);
  float scale = std::max(Time::timeScale, 0.0f);
  Time::deltaTime = static_cast<float>(dt * scale);
  Time::unscaledTime += dt;
  Time::time += dt * scale;

  // 1. platform events and input
  step_ = 1;
  for (const PlatformEvent& e : events) {
    if (e.type == PlatformEventType::Quit) quitRequested_ = true;
  }
  for (auto& m : modules_) m->OnFrameBegin(events);
  // A second pass over the events, so that modules have handled input before components hear of a
  // focus change.
  for (const PlatformEvent& e : events) {
    if (e.type == PlatformEventType::FocusLost) BroadcastApplicationPause(true);
    if (e.type == PlatformEventType::FocusGained) BroadcastApplicationPause(false);
  }

  // 2. Start
  step_ = 2;
  RunPendingStarts();

  // 3. physics steps
  step_ = 3;
  const double fixed = Time::fixedDeltaTime;
  // Frame time is saved up and spent in whole steps. With steps of 0.02, a frame of 0.05 runs two
  // and keeps 0.01; the next such frame has 0.06 and runs three.
  accumulator_ += dt * scale;
  // Caps the steps of one frame: a maximum of 0.1 with steps of 0.02 allows five. The small
  // addition keeps a quotient just under 5 from being cut to 4.
  int maxSteps = static_cast<int>(std::floor(Time::maximumDeltaTime / fixed + 1e-9));
  int steps = 0;
  float frameDelta = Time::deltaTime;
  while (accumulator_ + 1e-9 >= fixed && steps < maxSteps) {
    accumulator_ -= fixed;
    ++steps;
    Time::fixedTime += fixed;
    Time::inFixedStep = true;
    // Code called inside a physics step reads the fixed step as deltaTime; the frame's own value
    // is put back after each step.
    Time::deltaTime = Time::fixedDeltaTime;
    // Repeated before every step, so that components enabled by the previous one get Start before
    // their first FixedUpdate.
    RunPendingStarts();
    CallAll(fixedUpdaters_, &Component::FixedUpdate);
    for (auto& m : modules_) m->OnPhysicsStep();
    Time::inFixedStep = false;
    Time::deltaTime = frameDelta;
  }
  // With the same numbers and a timeScale of 2, a frame may add 0.2; five steps use 0.1, and the
  // rest is dropped instead of burdening later frames.
  if (steps == maxSteps && accumulator_ >= fixed) accumulator_ = 0;  // past the cap, time is dropped

  // 4. Update
  step_ = 4;
  RunPendingStarts();
  CallAll(updaters_, &Component::Update);

  // 5. routines
  step_ = 5;
  ResumeRoutines(false);
  for (auto& m : modules_) m->OnAfterUpdate();

  // 6. animation
  step_ = 6;
  for (auto& m : modules_) m->OnAnimate();

  // 7. LateUpdate and the camera rig
  step_ = 7;
  CallAll(lateUpdaters_, &Component::LateUpdate);
  for (auto& m : modules_) m->OnLateUpdate();

  // 8. drawing
  step_ = 8;
  for (auto& m : modules_) m->OnRender();

  // 9. end of frame routines
  step_ = 9;
  ResumeRoutines(true);

  // 10. destroyed objects go; a requested scene load happens
  step_ = 10;
  ProcessDestroys();
  if (pendingLoad_) {
    // Moved out before the call, so a load requested by the builder itself is kept for the next
    // frame.
    auto load = std::move(pendingLoad_);
    pendingLoad_ = nullptr;
    load();
    // Objects destroyed while the scene was being built go in this frame too.
    ProcessDestroys();
  }
  for (auto& m : modules_) m->OnFrameEnd();
  step_ = 0;
}

// ---- free functions

void Destroy(Object* object) {
  // Needs a running engine, as Get() asserts one.
  Engine::Get().Destroy(object);
}
void DontDestroyOnLoad(GameObject* object) {
  Engine::Get().DontDestroyOnLoad(object);
}

}  // namespace vw
