#pragma once
// What draws in the world: sprites and particle effects. Draw order is the sorting layer, then the
// order in the layer, then depth (greater z is farther and drawn first), then creation order.
#include <memory>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Bounds.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

namespace vw {

// One frame's drawing: the device and the view of the main camera.
struct RenderContext {
  RenderDevice* device = nullptr;
  ViewProjection view;
  int drawn = 0;                       // quads sent this frame
  BlendMode blend = BlendMode::Alpha;  // how the quads being drawn meet the picture
  bool softwareDevice = false;
  RenderContext(RenderDevice* d, const ViewProjection& v) : device(d), view(v), focal_(v.Focal()) {}
  // A sprite frame placed by a local-to-world matrix (Transform::LocalToWorld layout), scaled by
  // `scale` in its own plane. Culled when off screen or behind the near plane.
  void DrawSprite(const Sprite& sprite, const float matrix[12], Color color, bool flipX, bool flipY,
                  float scale = 1.0f);
  // The frame repeated over `area` (in the sprite's own plane, placed by its pivot); tiles at the
  // far edges are cut.
  void DrawSpriteTiled(const Sprite& sprite, const float matrix[12], Color color, bool flipX, bool flipY,
                       Vec2 area);
  // A textured square of `size` world units centred at a world point (particles).
  void DrawBillboard(const Texture& texture, const Rect& source, Vec3 centre, float size, Color color);

 private:
  bool Project(Vec3 world, SDL_FPoint& out) const;
  bool DrawFlat(const Texture& texture, const Sprite& sprite, const float matrix[12], Color color, bool flipX,
                bool flipY, float scale);
  void DrawQuad(const Texture& texture, const Vec3 corners[4], const float uv[8], Color color);
  float focal_;
};

class Renderer : public Behaviour {
  VW_COMPONENT(Renderer, Behaviour)
 public:
  std::string sortingLayer = "Default";
  int orderInLayer = 0;

  int SortingLayerIndex() const;
  virtual void Draw(RenderContext& context) = 0;
  // The depth used for sorting: the object's world z.
  virtual float SortDepth() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderModule;
  mutable std::string cachedLayerName_;
  mutable int cachedLayer_ = 0;
  mutable int cachedVersion_ = -1;
  int listIndex_ = -1;
};

// Simple draws the frame once, scaled by the transform; Tiled repeats it at its own size over
// `size`, so ground and walls keep their texture however long they are.
enum class SpriteDrawMode { Simple, Tiled };

class SpriteRenderer : public Renderer {
  VW_COMPONENT(SpriteRenderer, Renderer)
 public:
  Asset<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 size{0, 0};                         // Tiled: the area in local units; zero means one frame
  BlendMode blendMode = BlendMode::Alpha;  // Additive for lights: the colour, scaled by alpha, adds

  // Sets the sprite from code (animation frames, swaps); null clears it.
  void SetSprite(std::shared_ptr<Sprite> s, std::string path = {});
  // The sprite's box in world space, through the whole transform (rotation and negative scale
  // included). Without a sprite: an empty box at the object's position.
  ::vw::Bounds GetBounds() const;
  ::vw::Bounds Bounds() const { return GetBounds(); }
  void Draw(RenderContext& context) override;
};

}  // namespace vw

VW_ENUM_NAMES(vw::SpriteDrawMode, "Simple", "Tiled")
VW_ENUM_NAMES(vw::BlendMode, "Alpha", "Additive")
