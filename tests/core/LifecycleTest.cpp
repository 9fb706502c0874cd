#include <cstring>
#include "CoreFixture.h"

using namespace vw;
using vwtest::Calls;
using vwtest::Recorder;
using vwtest::Scripted;

namespace {
using Strings = std::vector<std::string>;

class Lifecycle : public vwtest::CoreTest {
 protected:
  void LoadTwo() {
    std::string path = WriteScene("Two", R"({"objects": [
      {"id": 1, "name": "A", "components": [{"type": "Recorder", "label": "a"}],
       "children": [{"id": 2, "name": "B", "components": [{"type": "Recorder", "label": "b", "other": 1}]}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneFileNow(path, "Two", -1)) << LogText();
  }
};

TEST_F(Lifecycle, LoadThenFramesRunEveryCallInOrder) {
  LoadTwo();
  EXPECT_EQ(Calls(), (Strings{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  Calls().clear();
  Frame();  // 1/60 s: no physics step yet
  EXPECT_EQ(Calls(), (Strings{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  Calls().clear();
  Frame();  // 2/60 s: one step of 0.02
  EXPECT_EQ(Calls(), (Strings{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                              "b.LateUpdate"}));
  auto* b = GameObject::Find("B")->GetComponent<Recorder>();
  EXPECT_EQ(b->other.Get(), GameObject::Find("A"));
}

TEST_F(Lifecycle, ObjectInstantiatedMidFrameStartsNextFrame) {
  GameObject* spawner = engine_->CreateGameObject("Spawner");
  GameObject* original = engine_->CreateGameObject("Template");
  original->AddComponent<Recorder>()->label = "t";
  original->SetActive(false);
  Calls().clear();
  auto* s = spawner->AddComponent<Scripted>();
  GameObject* copy = nullptr;
  s->onUpdate = [&](Scripted&) {
    if (copy) return;
    copy = Instantiate(original);
    copy->SetActive(true);
    Calls().push_back("after Instantiate");
  };
  Frame();
  // An inactive template's copy is inactive: its Awake waits for activation. No late call
  // comes before Start.
  EXPECT_EQ(Calls(), (Strings{"t.Awake", "t.OnEnable", "after Instantiate"}));
  EXPECT_EQ(copy->name, "Template(Clone)");
  Calls().clear();
  Frame();
  EXPECT_EQ(Calls(), (Strings{"t.Start", "t.FixedUpdate", "t.Update", "t.LateUpdate"}));
}

TEST_F(Lifecycle, StartComesBeforeTheFirstFixedUpdateOfAComponentMadeInAStep) {
  GameObject* go = engine_->CreateGameObject("Maker");
  auto* s = go->AddComponent<Scripted>();
  s->onFixedUpdate = [&](Scripted& self) {
    if (self.gameObject->GetComponent<Recorder>()) return;
    self.gameObject->AddComponent<Recorder>()->label = "n";
  };
  engine_->RunFrame(0.05);  // two physics steps in one frame; the first adds the recorder
  // Awake and OnEnable run inside AddComponent, before the label is set.
  EXPECT_EQ(Calls(),
            (Strings{"r.Awake", "r.OnEnable", "n.Start", "n.FixedUpdate", "n.Update", "n.LateUpdate"}));
}

TEST_F(Lifecycle, DeactivatedMidFrameGetsDisableAndNoMoreCalls) {
  LoadTwo();
  Frame();
  auto* a = GameObject::Find("A");
  auto* b = GameObject::Find("B");
  auto* killer = engine_->CreateGameObject("Killer")->AddComponent<Scripted>();
  (void)a;
  killer->onUpdate = [&](Scripted&) { b->SetActive(false); };
  Frame();  // the killer starts this frame and runs its Update after a's and b's
  Calls().clear();
  Frame();
  EXPECT_EQ(Calls(), (Strings{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  // Reactivation brings OnEnable back but not Awake or Start.
  killer->SetEnabled(false);
  Calls().clear();
  b->SetActive(true);
  EXPECT_EQ(Calls(), (Strings{"b.OnEnable"}));
}

TEST_F(Lifecycle, ParentDeactivationReachesChildrenAndDisabledBehaviourSkipsUpdate) {
  LoadTwo();
  Frame();
  GameObject* a = GameObject::Find("A");
  GameObject* b = GameObject::Find("B");
  Calls().clear();
  a->SetActive(false);
  EXPECT_EQ(Calls(), (Strings{"a.OnDisable", "b.OnDisable"}));
  EXPECT_FALSE(b->ActiveInHierarchy());
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_EQ(GameObject::Find("B"), nullptr);  // look-ups see active objects only
  a->SetActive(true);
  b->GetComponent<Recorder>()->SetEnabled(false);
  Calls().clear();
  Frame();
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "b.Update"), 0);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "a.Update"), 1);
}

TEST_F(Lifecycle, DestroyTakesEffectAtFrameEndAndHandlesTurnNull) {
  LoadTwo();
  Frame();
  GameObject* a = GameObject::Find("A");
  auto* b = GameObject::Find("B")->GetComponent<Recorder>();
  Ref<Recorder> handle = b;
  Ref<GameObject> other = b->other;
  auto* s = engine_->CreateGameObject("Destroyer")->AddComponent<Scripted>();
  bool stillThere = false;
  s->onUpdate = [&](Scripted&) {
    if (!other) return;
    Destroy(a);
    stillThere = other.Get() != nullptr && GameObject::Find("A") == nullptr;
  };
  Calls().clear();
  Frame();
  EXPECT_TRUE(stillThere);  // until the end of the frame the object is there, but not found
  EXPECT_EQ(other.Get(), nullptr);
  EXPECT_EQ(handle.Get(), nullptr);  // its child went with it
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "b.OnDestroy"), Calls().end());
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "a.OnDisable"), Calls().end());
  Calls().clear();
  Frame();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Lifecycle, FocusChangesReachOnApplicationPause) {
  LoadTwo();
  Calls().clear();
  PlatformEvent lost;
  lost.type = PlatformEventType::FocusLost;
  engine_->RunFrame(1.0 / 60, {lost});
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "a.Pause"), 1);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "b.Pause"), 1);
}

TEST_F(Lifecycle, InstantiateCopiesFieldsAndPointsInnerReferencesAtTheCopy) {
  LoadTwo();
  GameObject* a = GameObject::Find("A");
  a->GetComponent<Recorder>()->number = 7;
  GameObject* outside = engine_->CreateGameObject("Outside");
  a->transform->SetPosition({3, 4, 0});
  GameObject* copy = Instantiate(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Recorder>()->number, 7);
  GameObject* copyB = copy->transform->Find("B")->gameObject;
  EXPECT_EQ(copyB->GetComponent<Recorder>()->other.Get(), copy);  // not the original A
  EXPECT_EQ(copy->transform->Position(), Vec3(3, 4, 0));
  // A reference out of the copied tree still points at the same object.
  copyB->GetComponent<Recorder>()->other = outside;
  GameObject* copy2 = Instantiate(copyB, Vec3(1, 1, 0), Quat::Identity());
  EXPECT_EQ(copy2->GetComponent<Recorder>()->other.Get(), outside);
  EXPECT_EQ(copy2->transform->Position(), Vec3(1, 1, 0));
}

TEST_F(Lifecycle, TransformsComposeThroughParents) {
  GameObject* p = engine_->CreateGameObject("P");
  GameObject* c = engine_->CreateGameObject("C", p->transform);
  p->transform->SetPosition({10, 0, 0});
  p->transform->SetLocalEulerAngles({0, 0, 90});
  p->transform->SetLocalScale({2, 2, 1});
  c->transform->SetLocalPosition({1, 0, 0});
  EXPECT_EQ(c->transform->Position(), Vec3(10, 2, 0));
  c->transform->SetPosition({10, 4, 0});
  EXPECT_EQ(c->transform->LocalPosition(), Vec3(2, 0, 0));
  // Re-parenting keeps the world pose by default.
  c->transform->SetParent(nullptr);
  EXPECT_EQ(c->transform->Position(), Vec3(10, 4, 0));
  EXPECT_NEAR(c->transform->EulerAngles().z, 90, 1e-3);
  c->transform->SetParent(p->transform, true);
  EXPECT_EQ(c->transform->LocalPosition(), Vec3(2, 0, 0));
  EXPECT_EQ(c->transform->Parent(), p->transform);
  EXPECT_EQ(Engine::Get().Roots().size(), 1u);
}

}  // namespace

// World values are kept between reads; every kind of change up the chain must still reach them.
TEST_F(Lifecycle, EveryChangeUpTheChainReachesTheWorldValues) {
  GameObject* g = engine_->CreateGameObject("G");
  GameObject* p = engine_->CreateGameObject("P", g->transform);
  GameObject* c = engine_->CreateGameObject("C", p->transform);
  GameObject* other = engine_->CreateGameObject("Other");
  other->transform->SetPosition({100, 0, 0});
  c->transform->SetLocalPosition({1, 0, 0});
  struct Step {
    const char* change;
    std::function<void()> apply;
    Vec3 leaf;       // where C is in the world afterwards
    float leafTurn;  // its world turn, degrees
  };
  const Step steps[] = {
      {"nothing", [] {}, {1, 0, 0}, 0},
      {"the grandparent moves",
       [&] {
         g->transform->SetPosition({10, 0, 0});
       },
       {11, 0, 0},
       0},
      {"the parent turns",
       [&] {
         p->transform->SetLocalEulerAngles({0, 0, 90});
       },
       {10, 1, 0},
       90},
      {"the grandparent grows",
       [&] {
         g->transform->SetLocalScale({2, 2, 1});
       },
       {10, 2, 0},
       90},
      {"the parent goes under another root, local values kept",
       [&] { p->transform->SetParent(other->transform, false); },
       {100, 1, 0},
       90},
      {"that root moves",
       [&] {
         other->transform->SetPosition({50, 5, 0});
       },
       {50, 6, 0},
       90},
      {"the parent becomes a root, local values kept",
       [&] { p->transform->SetParent(nullptr, false); },
       {0, 1, 0},
       90},
  };
  for (const Step& s : steps) {
    s.apply();
    // Read twice: the second read comes from what the first kept.
    for (int read = 0; read < 2; ++read) {
      Vec3 at = c->transform->Position();
      EXPECT_NEAR(at.x, s.leaf.x, 1e-4) << s.change;
      EXPECT_NEAR(at.y, s.leaf.y, 1e-4) << s.change;
      EXPECT_NEAR(c->transform->Rotation().ZAngle(), s.leafTurn, 1e-3) << s.change;
      float m[12];
      c->transform->LocalToWorld(m);
      EXPECT_NEAR(m[3], s.leaf.x, 1e-4) << s.change;
      EXPECT_NEAR(m[7], s.leaf.y, 1e-4) << s.change;
    }
  }
  // A copy made under a parent that was read before: the copy sits where the parent now puts it.
  other->transform->SetPosition({7, 7, 0});
  (void)other->transform->Position();
  GameObject* copy = Instantiate(c, other->transform);
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(copy->transform->Position().x, 7 + copy->transform->LocalPosition().x, 1e-4);
  EXPECT_NEAR(copy->transform->Position().y, 7 + copy->transform->LocalPosition().y, 1e-4);
  GameObject* placed = Instantiate(c, Vec3(3, 4, 0), Quat::Identity(), other->transform);
  ASSERT_NE(placed, nullptr);
  EXPECT_NEAR(placed->transform->Position().x, 3, 1e-4);
  EXPECT_NEAR(placed->transform->Position().y, 4, 1e-4);
}

// The z turn alone must be the very number the full Euler angles give, wrapped to (-180, 180],
// through the tilted cases where the x angle locks z at 0.
TEST(QuatTurn, ZAngleIsTheEulerZBitForBit) {
  std::vector<Quat> turns;
  for (float z :
       {0.0f, 1e-5f, 0.5f, 45.0f, 90.0f, 179.99f, 180.0f, 180.01f, 270.0f, 359.99995f, -30.0f, 725.0f})
    for (float x : {0.0f, 10.0f, 89.9f, 90.0f, -90.0f})
      for (float y : {0.0f, 33.0f}) turns.push_back(Quat::Euler({x, y, z}));
  turns.push_back(Quat{0.3f, -0.2f, 0.9f, 0.1f}.Normalized());
  turns.push_back(Quat{0, 0, 0.70710677f, 0.70710677f});
  turns.push_back(Quat{0, 0, 1, 0});
  for (const Quat& q : turns) {
    float full = q.EulerAngles().z;
    float expected = full > 180.0f ? full - 360.0f : full;
    float got = q.ZAngle();
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
        << q.x << " " << q.y << " " << q.z << " " << q.w << ": " << got << " against " << expected;
  }
}
