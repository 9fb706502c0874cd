/*
 * Projects between world and screen for a camera that never rotates, and tracks the enabled
 * cameras. OnEnable and OnDisable maintain a shared list that Main searches. View gathers pose,
 * lens and screen size into a ViewProjection, whose conversions all take their scale from Focal.
 */
#include "engine/camera/Camera.h"

#include <algorithm>

#include "engine/core/Serialization.h"
#include "engine/render/RenderDevice.h"

namespace vw {

float ViewProjection::Focal() const {
  // The clamp keeps the tangent finite and above zero. At 60 degrees and height 720 the result is
  // 360 / tan(30°), about 623.5.
  float half = Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
  return height * 0.5f / std::tan(half);
}

float ViewProjection::HalfHeightAt(float depth) const {
  return depth * height * 0.5f / Focal();
}

Vec3 ViewProjection::WorldToScreen(Vec3 world) const {
  float d = world.z - position.z;
  float f = Focal();
  // Depth 0 has no projection, so such points land on the screen centre. Behind the camera k is
  // negative and the image is mirrored, so check the returned z.
  float k = d != 0 ? f / d : 0.0f;
  return {width * 0.5f + (world.x - position.x) * k, height * 0.5f - (world.y - position.y) * k, d};
}

Vec3 ViewProjection::ScreenToWorld(Vec3 screen) const {
  float f = Focal();
  float d = screen.z;
  return {position.x + (screen.x - width * 0.5f) * d / f, position.y - (screen.y - height * 0.5f) * d / f,
          position.z + d};
}

Ray ViewProjection::ScreenPointToRay(Vec2 screen) const {
  // Any positive depth gives the same direction; depth 0 would collapse onto the camera position.
  Vec3 through = ScreenToWorld({screen.x, screen.y, 1.0f});
  return {position, (through - position).Normalized()};
}

namespace {
// Holds non-owning pointers in enable order, so a camera must leave before it is destroyed.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

VW_REGISTER(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor);
}

void Camera::OnEnable() {
  auto& list = Cameras();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
  auto& list = Cameras();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<Camera*>& Camera::AllCameras() {
  return Cameras();
}

Camera* Camera::Main() {
  auto& list = Cameras();
  for (Camera* c : list)
    if (c->CompareTag("MainCamera")) return c;
  return list.empty() ? nullptr : list.front();
}

Vec2 Camera::ScreenSize() {
  if (RenderDevice* d = RenderDevice::Get())
    return {static_cast<float>(d->Width()), static_cast<float>(d->Height())};
  if (Engine::Exists())
    return {static_cast<float>(Engine::Get().Config().width),
            static_cast<float>(Engine::Get().Config().height)};
  return {1280, 720};
}

void Camera::SetRenderPosition(Vec3 p) {
  renderPosition_ = p;
  // Set the transform first: any later version change drops this pose.
  renderVersion_ = transform->Version();
}

Vec3 Camera::RenderPosition() const {
  // A transform moved since the rig ran (by code, or the rig switched off) is shown as it stands.
  return renderVersion_ != 0 && transform->Version() == renderVersion_ ? renderPosition_
                                                                       : transform->Position();
}

ViewProjection Camera::View() const {
  ViewProjection v;
  v.position = RenderPosition();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  Vec2 s = ScreenSize();
  v.width = s.x;
  v.height = s.y;
  return v;
}

}  // namespace vw
