// Hands the colliders, triggers and joints to the debug overlay (F1).
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/DebugDraw.h"

namespace vw {
namespace {
// Keeps one drawing callback registered from engine start to stop; each call asks the physics
// module for its shapes anew and joins their points with coloured lines.
class PhysicsDebugSource final : public EngineModule {
 public:
  void OnEngineStart() override {
    id_ = DebugDraw::AddSource([](DebugDraw& draw) {
      auto* physics = Engine::Get().GetModule<PhysicsModule>();
      if (!physics) return;
      for (const DebugShape& s : physics->DebugShapes()) {
        Color c = s.kind == DebugShapeKind::Trigger ? DebugDraw::kTrigger
                  : s.kind == DebugShapeKind::Joint ? DebugDraw::kJoint
                                                    : DebugDraw::kCollider;
        // Adding to i, not subtracting from the unsigned size, keeps an empty list from wrapping
        // round.
        for (size_t i = 0; i + 1 < s.points.size(); ++i) draw.Line(s.points[i], s.points[i + 1], c);
        // A circle's 24 points give 23 lines above; this one closes the ring.
        if (s.closed && s.points.size() > 2) draw.Line(s.points.back(), s.points.front(), c);
      }
    });
  }
  void OnEngineStop() override { DebugDraw::RemoveSource(id_); }

 private:
  int id_ = 0;
};
}  // namespace
VW_REGISTER_MODULE(PhysicsDebugSource, 900)
}  // namespace vw
