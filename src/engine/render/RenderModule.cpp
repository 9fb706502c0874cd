/*
 * Keeps the drawing device and a flat list of renderers, and turns that list into a picture by
 * sorting it into draw order and drawing it through the device. Renderers join and leave through
 * Add and Remove, and DrawWorld reads the list afresh on each call. RenderFrame puts DrawWorld and
 * then the overlays between the device's BeginFrame and EndFrame, while DrawOffscreen swaps
 * another device into device_ and reuses DrawWorld. device_ is null before OnEngineStart, after
 * OnEngineStop and when creating it failed; DrawWorld, RenderFrame and DrawNotice then return
 * early.
 */
#include "engine/render/RenderModule.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Files.h"
#include "engine/core/HeapTrim.h"
#include "engine/core/Log.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/SortingLayers.h"
#include "engine/text/Text.h"

namespace vw {

VW_REGISTER_MODULE(RenderModule, 800)

namespace {
// The runner's --screenshot writes the last drawn frame.
const bool g_screenshotHook = [] {
  // Installed during static initialisation, before a device exists, so the device is looked up
  // when the hook is called; with none the result is false.
  AppHooks::Screenshot() = [](const std::string& file) {
    RenderDevice* d = RenderDevice::Get();
    return d && d->SavePng(file);
  };
  return true;
}();
}  // namespace

RenderModule* RenderModule::Get() {
  return Engine::Exists() ? Engine::Get().GetModule<RenderModule>() : nullptr;
}

WindowDrawing RenderModule::AskedDrawing() {
  std::string text = AppHooks::Current().drawing;
  if (text.empty()) text = Settings::GetString("drawing", "auto");
  WindowDrawing drawing = WindowDrawing::Auto;
  ParseWindowDrawing(text, drawing);  // an unknown setting leaves it to the machine
  return drawing;
}

void RenderModule::OnEngineStart() {
  (void)g_screenshotHook;
  const EngineConfig& config = Engine::Get().Config();
  DeviceOptions o;
  o.headless = config.headless;
  o.width = config.width;
  o.height = config.height;
  if (!config.headless) {
    o.fullscreen = AppHooks::Current().fullscreen || Settings::GetInt("fullscreen", 0) != 0;
    o.vsync = Settings::GetInt("vsync", 1) != 0;
    o.drawing = AskedDrawing();
    debugOverlay_ = Settings::GetInt("debugOverlay", 0) != 0;
  }
  SortingLayers::Reload();
  device_ = SdlRenderDevice::Create(o);
  if (!device_) return;
  // A software window's textures live in the heap: blocks freed by one scene's are reused by the
  // next's, where handing them back would have the next fault fresh pages in.
  KeepFreedMemory(!device_->Headless() && device_->Software());
  // Registered once, with debugOverlay_ tested at each draw, so F1 takes effect on the next frame.
  // The notice comes second and lies over the debug drawing.
  debugOverlayId_ = device_->AddOverlay(kDebugOverlayPriority, [this] {
    if (debugOverlay_) DebugDraw::DrawAll(*device_, MainView());
    DrawNotice();
  });
}

void RenderModule::ShowNotice(const std::string& text, float seconds) {
  notice_ = text;
  // Unscaled time lets the notice run out even while game time is paused. Dropping the texture
  // makes DrawNotice lay out the new text on its next draw.
  noticeUntil_ = Time::unscaledTime + seconds;
  noticeTexture_ = nullptr;
}

bool RenderModule::NoticeShowing() const {
  return !notice_.empty() && Time::unscaledTime < noticeUntil_;
}

void RenderModule::DrawNotice() {
  if (!NoticeShowing() || !device_) return;
  const float margin = 16;
  const float width = static_cast<float>(device_->Width());
  if (!noticeTexture_) {
    TextStyle style;
    style.sizePx = 20;
    style.wrapWidth = width - 2 * margin;
    style.color = Color{1.0f, 0.86f, 0.8f, 1.0f};
    RasterImage image = RenderText(LayoutText(notice_, style), AlphaMode::Straight);
    if (image.Empty()) return;
    noticeTexture_ = device_->CreateTexture(image.pixels.data(), image.width, image.height, image.width * 4);
    noticeTextureWidth_ = image.width;
    noticeTextureHeight_ = image.height;
    if (!noticeTexture_) return;
  }
  float h = static_cast<float>(noticeTextureHeight_);
  // The band leaves a margin above and below the text: an image 24 high gives a band of 24 + 2 *
  // 16 = 56.
  device_->FillRect(Rect{0, 0, width, h + 2 * margin}, Color{0.25f, 0.02f, 0.02f, 0.85f});
  DrawParams p;
  p.destination = Rect{margin, margin, static_cast<float>(noticeTextureWidth_), h};
  device_->Draw(*noticeTexture_, p);
}

void RenderModule::OnEngineStop() {
  // Released while the device that made it still exists.
  noticeTexture_ = nullptr;
  renderers_.clear();
  device_.reset();
}

void RenderModule::OnFrameBegin(const std::vector<PlatformEvent>& events) {
  for (const PlatformEvent& e : events)
    if (e.type == PlatformEventType::KeyDown && e.key == "f1") debugOverlay_ = !debugOverlay_;
}

void RenderModule::Add(Renderer* r) {
  if (r->listIndex_ >= 0) return;
  r->listIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(r);
}

void RenderModule::Remove(Renderer* r) {
  int i = r->listIndex_;
  // A stored index that no longer matches the list, as after OnEngineStop emptied it, is ignored.
  if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[static_cast<size_t>(i)] != r) return;
  // The last entry fills the gap, so nothing shifts: removing B from A, B, C, D gives A, D, C,
  // with D's index now 1. Removing the last entry writes it onto itself, which is why its index
  // becomes -1 only at the end.
  renderers_[static_cast<size_t>(i)] = renderers_.back();
  renderers_[static_cast<size_t>(i)]->listIndex_ = i;
  renderers_.pop_back();
  r->listIndex_ = -1;
}

ViewProjection RenderModule::MainView() const {
  if (Camera* c = Camera::Main()) return c->View();
  ViewProjection v;
  if (device_) {
    v.width = static_cast<float>(device_->Width());
    v.height = static_cast<float>(device_->Height());
  }
  return v;
}

int RenderModule::DrawWorld(const ViewProjection& view) {
  if (!device_) return 0;
  std::vector<DrawKey>& keys = keys_;  // kept from frame to frame: a steady frame allocates nothing
  keys.clear();
  for (Renderer* r : renderers_)
    keys.push_back({r->SortingLayerIndex(), r->orderInLayer, r->SortDepth(), r->InstanceId(), r});
  // The id settles ties: std::sort does not keep equal keys in order, and Remove shuffles the
  // list, so overlapping sprites could otherwise swap places between frames.
  std::sort(keys.begin(), keys.end(), [](const DrawKey& a, const DrawKey& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;  // farther first
    return a.id < b.id;
  });
  RenderContext context(device_.get(), view);
  context.softwareDevice = device_->Software();
  // The keys hold raw pointers in a shared member, so a Draw must neither destroy a renderer still
  // to come nor call DrawWorld again.
  for (const DrawKey& k : keys) k.r->Draw(context);
  return context.drawn;
}

void RenderModule::RenderFrame() {
  if (!device_) return;
  Camera* main = Camera::Main();
  device_->BeginFrame(main ? main->backgroundColor : Color::Black());
  // Set here alone, so an off-screen picture leaves the last frame's count as it was.
  lastDrawn_ = DrawWorld(MainView());
  if (overlaysShown_) device_->DrawOverlays();
  device_->EndFrame();
}

bool RenderModule::DrawOffscreen(const ViewProjection& view, Color background, int width, int height,
                                 const std::function<void(RenderDevice&)>& over, std::vector<uint8_t>& rgba) {
  DeviceOptions o;
  o.headless = true;
  o.width = width;
  o.height = height;
  std::unique_ptr<SdlRenderDevice> target = SdlRenderDevice::Create(o);
  if (!target || target->Width() != width || target->Height() != height) {
    target.reset();
    if (device_) device_->MakeCurrent();
    return false;
  }
  // Sprites make their textures again for whichever device is current, and once more after.
  std::swap(device_, target);
  device_->BeginFrame(background);
  DrawWorld(view);
  if (over) over(*device_);
  int w = 0, h = 0;
  bool ok = device_->ReadPixels(rgba, w, h);
  // Swapped back before the reset, so the off-screen device is the one destroyed; device_ may be
  // null again here if there was none before.
  std::swap(device_, target);
  target.reset();
  if (device_) device_->MakeCurrent();
  return ok;
}

void RenderModule::OnRender() {
  if (drawing_) RenderFrame();
}

}  // namespace vw
