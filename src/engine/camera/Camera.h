#pragma once
// The main camera: a pinhole looking along +z from negative z. A sprite's depth (its z) sets how
// large it appears and how much it moves when the camera moves, which gives the parallax.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace vw {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A camera pose and lens against a screen size; what drawing and picking both use.
struct ViewProjection {
  Vec3 position{0, 0, -10};
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float width = 1280;  // screen pixels
  float height = 720;

  // Pixels per world unit at depth 1; divide by a depth for the scale there.
  float Focal() const;
  // Screen pixels (origin top left, y down) and, in z, the depth in front of the camera.
  Vec3 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec3 screen) const;  // screen.z: depth in front of the camera
  Ray ScreenPointToRay(Vec2 screen) const;
  // Half the visible height in world units at a depth.
  float HalfHeightAt(float depth) const;
  float Aspect() const { return height > 0 ? width / height : 1.0f; }
};

class Camera : public Behaviour {
  VW_COMPONENT(Camera, Behaviour)
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  // The camera tagged "MainCamera" if any is enabled, else the first enabled camera; or null.
  static Camera* Main();
  static const std::vector<Camera*>& AllCameras();

  // The screen this camera draws to: the render surface, or the engine's configured size.
  static Vec2 ScreenSize();
  // The pose and lens the frame is drawn with: the rig's drawn pose (which follows interpolated
  // bodies) while the transform stays where the rig put it, else the transform's.
  ViewProjection View() const;
  void SetRenderPosition(Vec3 p);
  Vec3 RenderPosition() const;
  Vec3 WorldToScreenPoint(Vec3 world) const { return View().WorldToScreen(world); }
  Vec3 ScreenToWorldPoint(Vec3 screen) const { return View().ScreenToWorld(screen); }
  Ray ScreenPointToRay(Vec2 screen) const { return View().ScreenPointToRay(screen); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec3 renderPosition_;
  uint64_t renderVersion_ = 0;
};

}  // namespace vw
