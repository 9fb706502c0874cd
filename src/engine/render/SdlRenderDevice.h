#pragma once
// The render device on SDL: a window drawn by the GPU through an accelerated renderer, or drawn in
// software into the window's own surface (where the machine has no GPU, GL is a software
// rasteriser, or the accelerated renderer fails), or, without a display, a software renderer
// drawing into an off-screen surface of the same size. Software drawing gives the same picture in
// a window as off screen.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawTrim.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftBlend.h"
#include "engine/render/SoftStretch.h"

namespace vw {

// How a window is drawn: by the GPU through SDL's accelerated renderer, or by the device's own
// software drawing into the window's surface. A 3D rasteriser in software (what GL falls back to
// without a GPU) is slower at this game's flat copies than drawing them directly.
enum class WindowDrawing { Auto, Gpu, Software };

// "gpu", "software" or "auto", as the setting and the command line name them; false: none of these.
bool ParseWindowDrawing(const std::string& text, WindowDrawing& out);

// How a window asked to be drawn `asked` is drawn on this machine: Auto is software where no GPU
// device can be opened (Linux), else GPU; a GPU renderer found to rasterise in software is then
// replaced by software drawing too.
WindowDrawing ChooseDrawing(WindowDrawing asked);

struct DeviceOptions {
  bool headless = true;
  WindowDrawing drawing = WindowDrawing::Auto;  // Auto: software when the machine shows no GPU
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Veilwood";
};

class SdlRenderDevice final : public RenderDevice {
 public:
  // Falls back to off-screen drawing when no window can be opened; null only if even that fails.
  static std::unique_ptr<SdlRenderDevice> Create(const DeviceOptions& options);
  ~SdlRenderDevice() override;

  // Whoever draws on the SDL renderer directly draws after everything recorded so far.
  SDL_Renderer* Renderer() override {
    Flush();
    return renderer_;
  }
  int Width() const override;
  int Height() const override;
  TexturePtr CreateTexture(const uint8_t* rgba, int width, int height, int pitchBytes,
                           const TexelFacts* known = nullptr) override;
  TexturePtr LoadTexture(const std::string& path) override;
  void Draw(const Texture& texture, const DrawParams& params) override;
  void FillRect(const Rect& screenRect, Color color) override;
  void DrawLine(Vec2 a, Vec2 b, Color color) override;
  void DrawGeometry(const Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                    int indexCount, BlendMode blend) override;
  void SetClip(const Rect& screenRect) override;
  int AddOverlay(int priority, std::function<void()> draw) override;
  void RemoveOverlay(int id) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool SavePng(const std::string& path) override;
  // Writes RGBA8 rows as an opaque PNG.
  static bool SavePixels(const std::string& path, std::vector<uint8_t> rgba, int width, int height);
  // Makes this the device that textures are made for and RenderDevice::Get returns (again).
  void MakeCurrent();

  // The frame: clear, (world), overlays, present.
  void BeginFrame(Color clear);
  void DrawOverlays();
  void EndFrame();

  // Draws what was recorded since the last flush (the frame's end and reading pixels do it).
  void Flush();
  // Drawing calls recorded and drawn in the last flushes of this frame, and those skipped because
  // something opaque drawn later covered the whole surface.
  struct FrameStats {
    int recorded = 0;
    int skipped = 0;
    int hidden = 0;   // skipped since later opaque calls together overwrite all they touch
    int trimmed = 0;  // drawn only where they can still show (GPU devices)
    int parted = 0;   // of those, drawn by the parts of their texture that hold its visible texels
  };
  const FrameStats& LastFrameStats() const { return lastStats_; }
  // A texture about to go: recorded drawing that uses it is drawn first.
  void Forget(const Texture* texture);

  bool Headless() const { return window_ == nullptr; }
  bool Software() const { return software_; }
  SDL_Window* Window() const { return window_; }
  bool Fullscreen() const;
  // Seconds a frame should last at least: the screen's refresh when vsync is asked for and
  // presenting does not wait for it (software drawing), else short enough for any screen.
  double ShortestFrame() const;
  void SetFullscreen(bool on);
  size_t OverlayCount() const { return overlays_.size(); }

 private:
  SdlRenderDevice() = default;
  bool SaveSurfacePng(const std::string& path);
  struct Overlay {
    int id;
    int priority;
    std::function<void()> draw;
  };
  // One recorded drawing call. Calls are kept until the frame is flushed, so that everything under
  // an opaque full-surface draw (a sky, a fade, a menu backdrop) is never drawn at all.
  enum class CommandKind : uint8_t { Clear, Copy, Fill, Line, Geometry, Clip };
  struct Command {
    CommandKind kind = CommandKind::Copy;
    const Texture* texture = nullptr;  // Copy and Geometry (null: untextured geometry)
    DrawParams params;                 // Copy
    Rect rect;                         // Fill, Clip (empty: none); Line: from (x, y) to (width, height)
    Color color;                       // Clear, Fill, Line
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;  // Geometry
  };
  void Record(const Command& command, bool coversSurface);
  void MarkHidden();
  PixelBox Reach(const Command& command) const;
  bool OpaqueInterior(const Command& command, PixelBox& out) const;
  void AddOccluder(PixelBox box);
  // GPU devices: the screen box a copy or an axis-aligned quad can change, from its texture's
  // visible texels; false when that does not apply (rotated, untextured, not a rectangle).
  bool TexelReach(const Command& command, PixelBox& out) const;
  // The screen box a quad mapped by `across` and `down` can change with the texels in `seen`.
  void TexelsReach(const Texture& texture, const Texture::TexelBox& seen, const AxisMap& across,
                   const AxisMap& down, PixelBox& out) const;
  // Pieces of the call at `index` in `out`, drawn part by part of its texture's visible parts:
  // false when the texture has no parts or the call maps it other than as a quad.
  bool PartPieces(const Command& command, const PixelBox& reach, std::vector<PixelBox>& out);
  // How a copy or an axis-aligned quad maps its texture's x and y to the screen, and its alpha.
  bool QuadMaps(const Command& command, AxisMap& across, AxisMap& down, Uint8& alpha) const;
  // GPU devices: the pixels a blended call overwrites with its texture's solid texels.
  bool SolidInterior(const Command& command, PixelBox& out) const;
  // The pixels a GPU surely fills for a rectangle from (x0, y0) to (x1, y1).
  bool GpuInterior(float x0, float y0, float x1, float y1, PixelBox& out) const;
  // GPU devices: keeps the call at `index` to where it can still show, as scissored pieces, or
  // marks it hidden when nothing of it can.
  void Trim(size_t index, const PixelBox& reach);
  void ExecutePieces(const Command& command, size_t first, size_t count);
  struct Pieces {
    uint32_t first = 0, count = 0;  // in pieces_; none: drawn whole
  };
  bool trim_ = false;             // scissor draws to their visible pieces (GPU devices)
  std::vector<Pieces> trims_;     // scratch of the flush: per call
  std::vector<PixelBox> pieces_;  // scratch of the flush: the pieces of every trimmed call
  std::vector<PixelBox> cut_;     // scratch of Trim
  std::vector<PixelBox> partCut_, made_, piece_, sub_;  // scratch of PartPieces
  SDL_Rect activeClip_{};                 // the clip the renderer has from recorded calls (w 0: none)
  std::vector<uint8_t> hidden_;           // scratch of the flush: per call, drawn over entirely later
  std::vector<PixelBox> occluders_;       // scratch of the flush: what later opaque calls overwrite
  int flushWidth_ = 0, flushHeight_ = 0;  // the surface's size during the flush
  bool CoversSurface(const Rect& r) const;
  void Execute(const Command& command);
  void ExecuteCopy(const Texture& texture, const DrawParams& params);
  std::vector<Command> commands_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  bool clipRecorded_ = false;  // a clip is in force at the end of the recorded calls
  FrameStats stats_, lastStats_;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Off screen: draws an upright copy as the software renderer would, in bands of rows; false: left
  // to SDL.
  bool SoftCopy(const Texture& texture, const SDL_Rect* source, const SDL_FRect& dst, double angle,
                const BlendOp& op);
  // Narrows the window of a copy (in the destination's pixels) to what its visible texels reach.
  static bool NarrowToVisible(const Texture& texture, const SDL_Rect& src, const SDL_Rect& d, bool scaled,
                              SDL_Rect& window);
  // Off screen: draws a fill as the software renderer would, in bands of rows; false: left to SDL.
  bool SoftFill(const Rect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
  // A textured rectangle of two triangles, drawn as the copy the software renderer makes of it.
  bool DrawQuadAsCopy(const Texture& texture, const SDL_Vertex* v, int vertexCount, const int* indices,
                      int indexCount);
  // The surface software drawing goes to: the off-screen one, or a software window's own (which
  // SDL makes again when the window changes size); null on a GPU device.
  SDL_Surface* Target() const;
  SDL_Surface* surface_ = nullptr;  // the off-screen target
  LinearStretch stretch_;           // scratch for SoftCopy
  bool software_ = false;
  bool videoInit_ = false;
  bool vsync_ = true;  // asked for
  uint64_t generation_ = 0;
  std::map<std::string, TexturePtr> textures_;

 public:
  void ForgetTextures() override { textures_.clear(); }
  std::vector<Overlay> overlays_;
  std::vector<int> overlayOrder_;  // scratch: the ids drawn this frame
  int nextOverlay_ = 1;
  std::vector<uint8_t> lastFrame_;  // windowed: the frame kept just before presenting, when asked
  bool keepFrame_ = false;
  int lastWidth_ = 0;
  int lastHeight_ = 0;

 public:
  // Windowed: keep a copy of each frame before presenting, so ReadPixels sees the last one.
  void SetKeepFrames(bool keep) { keepFrame_ = keep; }
  // GPU devices scissor each draw to where it can still show: to its texture's visible texels and
  // outside what later opaque draws overwrite (on by default; the picture is the same either way).
  void SetTrimming(bool on) { trim_ = on && window_ && !software_; }
  bool Trimming() const { return trim_; }
};

}  // namespace vw
