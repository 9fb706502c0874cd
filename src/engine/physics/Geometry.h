#pragma once
// Outline checks and convex splitting, so that no shape Box2D would reject ever reaches it.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace vw::physics_detail {

// Shortest edge Box2D keeps apart (its linear slop).
inline constexpr float kMinEdge = 0.005f;

class ShapeList;

// Splits a simple closed outline into convex pieces of at most 8 vertices (counter-clockwise),
// added to `pieces` as polygons. False with a reason for fewer than 3 distinct points, no area, or
// a self-crossing outline. A convex outline of up to 8 points allocates nothing once warm.
bool ConvexPieces(const std::vector<Vec2>& outline, ShapeList& pieces, std::string& why);

// Whether Box2D's polygon setup accepts these points as they are.
bool PolygonSafe(const std::vector<Vec2>& points);

// For the refusal messages: values as a person would type them.
std::string NumberText(float v);
std::string VectorText(Vec2 v);
// The one finite check for what physics takes in: numbers, and vectors of any kind (x and y).
inline bool Finite(float v) {
  return std::isfinite(v);
}
template <typename V, typename = decltype(std::declval<const V&>().x + std::declval<const V&>().y)>
inline bool Finite(const V& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
template <typename A, typename B, typename... Rest>
inline bool Finite(const A& a, const B& b, const Rest&... rest) {
  return Finite(a) && Finite(b, rest...);
}

}  // namespace vw::physics_detail
