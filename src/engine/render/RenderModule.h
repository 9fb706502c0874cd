#pragma once
// The render module: makes the device when the engine starts and draws each frame (step 8):
// clear to the main camera's background, the world as the main camera sees it, then the overlays
// by priority, then present. The debug overlay (F1, or the setting "debugOverlay" = 1) is one of
// those overlays.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SpriteRenderer.h"

namespace vw {

class RenderModule : public EngineModule {
 public:
  static constexpr int kDebugOverlayPriority = 1000000;

  static RenderModule* Get();  // null without a running engine
  // How a window is to be drawn: the command line's choice, else the "drawing" setting.
  static WindowDrawing AskedDrawing();

  void OnEngineStart() override;
  void OnFrameBegin(const std::vector<PlatformEvent>& events) override;
  void OnRender() override;
  void OnEngineStop() override;

  SdlRenderDevice* Device() const { return device_.get(); }
  // The view the world is drawn with: the main camera's, or a default one at (0, 0, -10).
  ViewProjection MainView() const;
  // Draws every enabled renderer in draw order; returns how many were drawn.
  int DrawWorld(const ViewProjection& view);
  // The whole frame, as step 8 draws it.
  void RenderFrame();
  // Draws the world once with `view` into an off-screen surface of width x height (the frame's
  // device is set aside meanwhile), then `over` on top, and reads the pixels back as RGBA8 rows.
  bool DrawOffscreen(const ViewProjection& view, Color background, int width, int height,
                     const std::function<void(RenderDevice&)>& over, std::vector<uint8_t>& rgba);

  bool DebugOverlay() const { return debugOverlay_; }
  void SetDebugOverlay(bool on) { debugOverlay_ = on; }
  int LastDrawCount() const { return lastDrawn_; }
  size_t RendererCount() const { return renderers_.size(); }
  // Turns drawing off and on (a headless run that never reads pixels may skip it).
  void SetDrawing(bool on) { drawing_ = on; }
  // Draws the world alone, without the UI and the other overlays (pictures of a level).
  void SetOverlaysShown(bool on) { overlaysShown_ = on; }

  void Add(Renderer* r);
  void Remove(Renderer* r);

  // One line across the top of the screen for a while (a designer's reload that failed).
  void ShowNotice(const std::string& text, float seconds);
  const std::string& NoticeText() const { return notice_; }
  bool NoticeShowing() const;

 private:
  void DrawNotice();
  std::string notice_;
  double noticeUntil_ = 0;  // real seconds since start
  TexturePtr noticeTexture_;
  int noticeTextureWidth_ = 0;
  int noticeTextureHeight_ = 0;

  std::unique_ptr<SdlRenderDevice> device_;
  std::vector<Renderer*> renderers_;
  struct DrawKey {
    int layer;
    int order;
    float depth;
    uint64_t id;
    Renderer* r;
  };
  std::vector<DrawKey> keys_;
  int debugOverlayId_ = 0;
  bool debugOverlay_ = false;
  bool drawing_ = true;
  bool overlaysShown_ = true;
  int lastDrawn_ = 0;
};

}  // namespace vw
