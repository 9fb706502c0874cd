/*
 * Each late update, CameraModule first lets the enabled virtual cameras move their own transforms
 * towards their framing, then lets the brains copy the chosen one, or a blend towards it, onto
 * their own object. Two poses run side by side the whole way: the simulated one kept in
 * transforms, and a drawn one that follows the target's RenderPosition and ends in
 * Camera::SetRenderPosition. Virtual cameras and brains add themselves to the module's lists when
 * enabled and leave them when disabled. The order matters: a brain reads positions that the
 * virtual cameras settled earlier in the same frame.
 */
#include "engine/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraConfiner.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/render/DebugDraw.h"

namespace vw {

VW_REGISTER_MODULE(CameraModule, 700)

namespace {
// The share of a gap closed in dt when `damping` seconds close 99% of it.
float Catch(float damping, float dt) {
  if (damping <= 0) return 1;
  if (dt <= 0) return 0;
  // The share left over is 0.01^(dt / damping), and such shares multiply across frames, so a fixed
  // gap closes equally fast at any frame rate. With damping 1 and dt 1/60, about 7.4% of the gap
  // closes per frame.
  return 1.0f - std::pow(0.01f, dt / damping);
}
float Ease(CameraBlend style, float t) {
  t = Mathf::Clamp01(t);
  if (style == CameraBlend::Linear) return t;
  // Smoothstep, flat at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.156. Every style but Linear
  // comes here.
  return t * t * (3.0f - 2.0f * t);
}
template <typename T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

// ---- VirtualCamera

VW_REGISTER(VirtualCamera) {
  t.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("screenX", &VirtualCamera::screenX)
      .Field("screenY", &VirtualCamera::screenY)
      .Field("cameraDistance", &VirtualCamera::cameraDistance)
      .Field("xDamping", &VirtualCamera::xDamping)
      .Field("yDamping", &VirtualCamera::yDamping)
      .Field("zDamping", &VirtualCamera::zDamping)
      .Field("deadZoneWidth", &VirtualCamera::deadZoneWidth)
      .Field("deadZoneHeight", &VirtualCamera::deadZoneHeight)
      .Field("fieldOfView", &VirtualCamera::fieldOfView);
}

void VirtualCamera::OnEnable() {
  placed_ = false;
  if (CameraModule* m = CameraModule::Get()) {
    // Each enable takes a new number, even if the camera is already listed, so a camera switched
    // off and on again wins ties of priority.
    activation_ = m->nextActivation_++;
    if (std::find(m->vcams_.begin(), m->vcams_.end(), this) == m->vcams_.end()) m->vcams_.push_back(this);
  }
}

void VirtualCamera::OnDisable() {
  if (CameraModule* m = CameraModule::Get()) Erase(m->vcams_, this);
}

Vec3 VirtualCamera::DesiredPosition(float aspect, float fov) const {
  GameObject* target = follow.Get();
  if (!target) return transform->Position();
  return Framing(transform->Position(), target->transform->Position(), aspect, fov);
}

// Works out where `current` shows the target on screen, clamps that spot to the dead zone, then
// solves for the camera position that shows it there. With halfW 10, screenX 0.5 and deadZoneWidth
// 0.2, a target 3 units to the right sits at 0.65, is clamped to 0.6, and moves the camera 1 unit;
// at 1 unit it sits at 0.55 and the camera stays put.
Vec3 VirtualCamera::Framing(Vec3 current, Vec3 t, float aspect, float fov) const {
  // The floor keeps halfH above zero, since both halves are divisors below.
  float distance = std::max(cameraDistance, 0.01f);
  float halfH = distance * std::tan(Mathf::Clamp(fov, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  float halfW = halfH * aspect;
  // Where the target sits on screen now, kept inside the dead zone around the wanted spot.
  float fx = 0.5f + (t.x - current.x) / (2 * halfW);
  // Subtracted, because screen y grows downwards while world y grows upwards.
  float fy = 0.5f - (t.y - current.y) / (2 * halfH);
  // A camera not yet placed has no meaningful current view, so it goes to the exact screen spot
  // instead of the nearest edge of the dead zone.
  if (!placed_) {
    fx = screenX;
    fy = screenY;
  }
  fx = Mathf::Clamp(fx, screenX - deadZoneWidth * 0.5f, screenX + deadZoneWidth * 0.5f);
  fy = Mathf::Clamp(fy, screenY - deadZoneHeight * 0.5f, screenY + deadZoneHeight * 0.5f);
  return {t.x - (fx - 0.5f) * 2 * halfW, t.y + (fy - 0.5f) * 2 * halfH, t.z - distance};
}

void VirtualCamera::UpdateCamera(float dt, float aspect, float fov) {
  Vec3 p = transform->Position();
  // The drawn pose runs the same framing beside the simulated one; when something else moved the
  // camera since the rig last placed it, the drawn pose moves with it.
  if (!rendered_ || renderPosition_ == lastPlaced_)
    renderPosition_ = p;
  else
    renderPosition_ += p - lastPlaced_;
  rendered_ = true;
  GameObject* target = follow.Get();
  if (!target) {
    placed_ = true;
    // Without a target both poses collapse onto the transform, so following can later resume from
    // there with no stale offset.
    renderPosition_ = lastPlaced_ = p;
    return;
  }
  float lens = fieldOfView > 0 ? fieldOfView : fov;
  Vec3 want = Framing(p, target->transform->Position(), aspect, lens);
  // The drawn pose is framed from its own position, so it has its own place within the dead zone.
  Vec3 wantDrawn = Framing(renderPosition_, target->transform->RenderPosition(), aspect, lens);
  if (!placed_) {
    p = want;
    renderPosition_ = wantDrawn;
    placed_ = true;
  } else {
    auto damp = [&](Vec3& at, Vec3 to) {
      at.x += (to.x - at.x) * Catch(xDamping, dt);
      at.y += (to.y - at.y) * Catch(yDamping, dt);
      at.z += (to.z - at.z) * Catch(zDamping, dt);
    };
    damp(p, want);
    damp(renderPosition_, wantDrawn);
  }
  transform->SetPosition(p);
  // Read back from the transform, so next frame's difference measures only what others moved,
  // against the value the transform itself reports.
  lastPlaced_ = transform->Position();
}

// ---- CameraBrain

VW_REGISTER(CameraBrain) {
  t.Field("defaultBlend", &CameraBrain::defaultBlend)
      .Field("blendStyle", &CameraBrain::blendStyle)
      .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale)
      .State("live", &CameraBrain::live_)
      .State("blending", &CameraBrain::blending_)
      .State("blendElapsed", &CameraBrain::blendElapsed_);
}

void CameraBrain::OnEnable() {
  // A brain switched on starts afresh: it cuts to the live camera on its next update.
  live_ = nullptr;
  from_ = nullptr;
  blending_ = false;
  if (CameraModule* m = CameraModule::Get())
    if (std::find(m->brains_.begin(), m->brains_.end(), this) == m->brains_.end()) m->brains_.push_back(this);
}

void CameraBrain::OnDisable() {
  if (CameraModule* m = CameraModule::Get()) Erase(m->brains_, this);
}

float CameraBrain::BlendProgress() const {
  if (!blending_ || blendDuration_ <= 0) return 1;
  return Mathf::Clamp01(blendElapsed_ / blendDuration_);
}

// Activation numbers are handed out once each, so the result does not depend on list order. Null
// when no camera is live.
VirtualCamera* CameraBrain::Choose() const {
  VirtualCamera* best = nullptr;
  CameraModule* m = CameraModule::Get();
  if (!m) return nullptr;
  for (VirtualCamera* v : m->VirtualCameras()) {
    if (!v->IsLive()) continue;
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->ActivationOrder() > best->ActivationOrder()))
      best = v;
  }
  return best;
}

Vec3 CameraBrain::FromPosition() const {
  if (VirtualCamera* f = from_.Get()) return f->transform->Position();
  return fromSnapshot_;
}

void CameraBrain::ManualUpdate(float dt) {
  Camera* camera = GetComponent<Camera>();
  VirtualCamera* best = Choose();
  if (!best) {
    // Forgetting the live camera makes the next one to appear a cut, not a blend. Until then the
    // view stays where it is, still confined.
    live_ = nullptr;
    blending_ = false;
    Vec3 here = Confine(transform->Position(), camera);
    transform->SetPosition(here);
    if (camera) camera->SetRenderPosition(here);
    return;
  }
  float lens = camera ? camera->fieldOfView : 60.0f;
  if (best != live_.Get()) {
    // Nothing was being shown, so there is no view to blend from. If the live camera vanished
    // during a blend, blending_ is still set and the new blend starts from the current view.
    bool cut = !live_.Get() && !blending_;
    if (cut || blendStyle == CameraBlend::Cut || defaultBlend <= 0) {
      blending_ = false;
    } else {
      // Blend from where the view is now; mid-blend that is the blended pose, held still.
      if (blending_ || !live_.Get()) {
        from_ = nullptr;
        fromSnapshot_ = transform->Position();
        fromDrawn_ = camera ? camera->RenderPosition() : fromSnapshot_;
      } else {
        // The outgoing camera may keep moving during the blend; from_ lets the snapshots follow it
        // each frame, and if it goes away the last snapshots serve as the start.
        from_ = live_;
        fromSnapshot_ = live_->transform->Position();
        fromDrawn_ = live_->RenderPosition();
      }
      fromFov_ = lens;
      blending_ = true;
      blendElapsed_ = 0;
      blendDuration_ = defaultBlend;
    }
    live_ = best;
  }
  float targetFov = best->fieldOfView > 0 ? best->fieldOfView : lens;
  Vec3 to = best->transform->Position();
  Vec3 drawn = best->RenderPosition();
  if (blending_) {
    if (VirtualCamera* f = from_.Get()) {
      fromSnapshot_ = f->transform->Position();
      fromDrawn_ = f->RenderPosition();
    }
    // Time is added before weighing, so the frame that starts a blend already moves: dt 0.5 of a 2
    // second blend gives progress 0.25.
    blendElapsed_ += dt;
    // Summed frame times fall a hair short of the whole; that hair is not worth another frame.
    if (blendElapsed_ >= blendDuration_ - 1e-4f) blendElapsed_ = blendDuration_;
    float w = Ease(blendStyle, blendElapsed_ / blendDuration_);
    transform->SetPosition(Vec3::Lerp(fromSnapshot_, to, w));
    drawn = Vec3::Lerp(fromDrawn_, drawn, w);
    if (camera) camera->fieldOfView = Mathf::Lerp(fromFov_, targetFov, w);
    if (blendElapsed_ >= blendDuration_) {
      blending_ = false;
      from_ = nullptr;
    }
  } else {
    transform->SetPosition(to);
    if (camera) camera->fieldOfView = targetFov;
  }
  // Confining is the last move, so whatever placed the view (framing, blend, shake) stays inside.
  transform->SetPosition(Confine(transform->Position(), camera));
  // Confine reads the camera's fieldOfView, so the lens must be set before this point. The drawn
  // pose is confined separately because it can differ from the transform.
  if (camera) camera->SetRenderPosition(Confine(drawn, camera));
}

Vec3 CameraBrain::Confine(Vec3 position, const Camera* camera) const {
  CameraConfiner* confiner = CameraConfiner::Active();
  if (!confiner) return position;
  Vec2 screen = Camera::ScreenSize();
  float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  float fov = camera ? camera->fieldOfView : 60.0f;
  return confiner->Confine(position, fov, aspect);
}

// ---- CameraModule

CameraModule* CameraModule::Get() {
  return Engine::Exists() ? Engine::Get().GetModule<CameraModule>() : nullptr;
}

void CameraModule::OnEngineStart() {
  debugSource_ = DebugDraw::AddSource([this](DebugDraw& draw) {
    for (VirtualCamera* v : vcams_) {
      GameObject* target = v->follow.Get();
      if (!target) continue;
      draw.Cross(target->transform->Position(), 0.5f, DebugDraw::kCameraTarget);
    }
    // The live camera's framing: its screen position and dead zone.
    for (CameraBrain* b : brains_) {
      VirtualCamera* v = b->ActiveVirtualCamera();
      if (!v) continue;
      const ViewProjection& view = draw.View();
      float x = v->screenX * view.width, y = v->screenY * view.height;
      draw.ScreenLine({x - 6, y}, {x + 6, y}, DebugDraw::kCameraTarget);
      draw.ScreenLine({x, y - 6}, {x, y + 6}, DebugDraw::kCameraTarget);
      float w = v->deadZoneWidth * view.width, h = v->deadZoneHeight * view.height;
      if (w > 0 || h > 0) draw.ScreenRect({x - w / 2, y - h / 2, w, h}, DebugDraw::kCameraTarget);
    }
    if (CameraConfiner* c = CameraConfiner::Active()) {
      std::vector<Vec2> outline = c->Outline();
      for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        draw.Line({outline[j].x, outline[j].y, 0}, {outline[i].x, outline[i].y, 0}, DebugDraw::kCameraTarget);
    }
  });
}

void CameraModule::OnEngineStop() {
  // The source's callback captures this module, so it must be gone before the module is.
  DebugDraw::RemoveSource(debugSource_);
  vcams_.clear();
  brains_.clear();
  confiners_.clear();
}

void CameraModule::UpdateRig(float dt, float unscaledDt) {
  // Virtual cameras are shared between brains but advance once per frame, so the first brain in
  // the list picks their clock; each brain's blend uses its own setting.
  bool unscaled = !brains_.empty() && brains_.front()->ignoreTimeScale;
  float step = unscaled ? unscaledDt : dt;
  Vec2 screen = Camera::ScreenSize();
  float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  Camera* main = Camera::Main();
  float fov = main ? main->fieldOfView : 60.0f;
  // Updates may add or remove cameras: walk copies, kept in buffers so a frame allocates nothing.
  vcamsScratch_.assign(vcams_.begin(), vcams_.end());
  for (VirtualCamera* v : vcamsScratch_) v->UpdateCamera(step, aspect, fov);
  brainsScratch_.assign(brains_.begin(), brains_.end());
  for (CameraBrain* b : brainsScratch_) b->ManualUpdate(b->ignoreTimeScale ? unscaledDt : dt);
}

void CameraModule::OnLateUpdate() {
  UpdateRig(Time::deltaTime, Time::unscaledDeltaTime);
}

}  // namespace vw
