/*
 * Awake sorts the children by name into edges and destinations and switches them off; RefreshEdges
 * then reactivates the edges that currently face up. Update repeats that test while the box moves,
 * and LedgeDestination supplies the marker whose height the test compares.
 */
#include "game/mechanisms/BoxEdgeManager.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Physics2D.h"

VW_REGISTER(BoxEdgeManager) {
  t.State("edges", &BoxEdgeManager::edges).State("destinations", &BoxEdgeManager::destinations);
}

void BoxEdgeManager::Awake() {
  rigi = GetComponent<vw::Rigidbody2D>();
  edges.clear();
  destinations.clear();
  for (vw::Transform* child : transform->Children()) {
    vw::GameObject* go = child->gameObject;
    if (go->name.find("Edge") != std::string::npos) {
      go->SetActive(false);
      edges.emplace_back(child);
    } else if (go->name.find("position") != std::string::npos) {
      go->SetActive(false);
      destinations.emplace_back(child);
    }
  }
  RefreshEdges();
}

void BoxEdgeManager::Update() {
  if (!rigi) return;
  vw::Vec2 v = rigi->Velocity();
  // Skipped without sideways movement, and while both speeds are 2 or more, so a fast tumble is
  // tested once it slows.
  if (std::fabs(v.x) > 0.05f && (std::fabs(v.x) < 2 || std::fabs(v.y) < 2)) RefreshEdges();
}

void BoxEdgeManager::RefreshEdges() {
  float boxY = transform->Position().y;
  for (auto& edge : edges) {
    vw::Transform* e = edge.Get();
    if (!e) continue;
    e->gameObject->SetActive(false);
    float y = e->Position().y;
    vw::GameObject* dest = LedgeDestination(e->gameObject);
    // With the box at y 10, an edge at 11 with its marker at 12 goes live; turned over to 9, it
    // stays off.
    if (y > boxY && dest && dest->transform->Position().y > y) e->gameObject->SetActive(true);
  }
}

vw::GameObject* BoxEdgeManager::LedgeDestination(const vw::GameObject* ledge) {
  if (!ledge) return nullptr;
  for (const auto& c : ledge->Components()) {
    if (c->Type().name != "Edge") continue;
    const vw::FieldInfo* f = c->Type().FindField("Dest");
    if (!f) return nullptr;
    // With an empty id table every reference writes the target's instance id.
    std::map<const vw::GameObject*, int64_t> none;
    vw::DumpContext ctx;
    ctx.localIds = &none;
    vw::Json j = f->write(*c, ctx);
    if (!j.is_object() || !j.contains("ext")) return nullptr;
    vw::GameObject* hit = vw::Engine::Get().FindByInstanceId(j["ext"].get<uint64_t>());
    // A target outside the scene counts as no destination, which keeps its edge off.
    return hit && hit->IsInScene() ? hit : nullptr;
  }
  return nullptr;
}
