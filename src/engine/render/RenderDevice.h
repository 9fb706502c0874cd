#pragma once
// The drawing surface every part of the engine draws through: the window's renderer, or an
// off-screen surface when headless. World sprites are drawn first; overlays (the user interface,
// the debug overlay) are drawn after them in the order of their priority.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TexelFacts.h"

namespace vw {

namespace detail {
// Textures belong to one renderer; this names the live one (0: none).
uint64_t LiveRendererGeneration();
}  // namespace detail

class Texture {
 public:
  Texture(SDL_Texture* texture, int width, int height)
      : texture_(texture), width_(width), height_(height), visible_{0, 0, width, height} {}
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  SDL_Texture* Handle() const { return texture_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // False once the renderer that made it is gone (the handle must not be used then).
  bool Valid() const { return generation_ != 0 && generation_ == detail::LiveRendererGeneration(); }
  // Every pixel fully opaque: drawn over the picture at full alpha it may skip blending.
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool opaque) { opaque_ = opaque; }
  // Texels [x0, x1) x [y0, y1) hold every texel that is not fully transparent (x0 >= x1: none).
  struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  const TexelBox& Visible() const { return visible_; }
  void SetVisible(const TexelBox& box) { visible_ = box; }
  // A rectangle of texels all fully opaque (the largest; x0 >= x1: none).
  const TexelBox& Solid() const { return solid_; }
  void SetSolid(const TexelBox& box) { solid_ = box; }
  // Rectangles of texels, not overlapping, that hold every visible texel while leaving much of the
  // visible box out (a few clouds in a wide layer); empty: the visible box is as good.
  const std::vector<TexelBox>& VisibleParts() const { return parts_; }
  void SetVisibleParts(std::vector<TexelBox> parts) { parts_ = std::move(parts); }

 private:
  uint64_t generation_ = detail::LiveRendererGeneration();
  SDL_Texture* texture_;
  int width_;
  int height_;
  bool opaque_ = false;
  TexelBox visible_;
  TexelBox solid_;
  std::vector<TexelBox> parts_;
};
using TexturePtr = std::shared_ptr<Texture>;

// How a texture's colour meets what is already drawn: over it by its alpha, or added to it (light,
// glow: black adds nothing, overlapping lights brighten each other).
enum class BlendMode { Alpha, Additive };

// How one textured quad is drawn, in screen pixels (origin top left, y down).
struct DrawParams {
  Rect source;             // in texture pixels; empty: the whole texture
  Rect destination;        // in screen pixels
  float angleDegrees = 0;  // clockwise on screen, about the pivot
  Vec2 pivot{0.5f, 0.5f};  // 0..1 within the destination
  bool flipX = false;
  bool flipY = false;
  Color color = Color::White();  // multiplies the texture, alpha included
  BlendMode blend = BlendMode::Alpha;
};

class RenderDevice {
 public:
  // The engine's drawing surface; null before the renderer exists.
  static RenderDevice* Get();

  virtual ~RenderDevice() = default;
  virtual SDL_Renderer* Renderer() = 0;
  virtual int Width() const = 0;  // the surface in pixels
  virtual int Height() const = 0;

  // Textures from straight (not premultiplied) RGBA8 pixels, or from a PNG file. `known`: the
  // pixels' facts read already (by a decode worker), so they are not read again here.
  virtual TexturePtr CreateTexture(const uint8_t* rgba, int width, int height, int pitchBytes,
                                   const TexelFacts* known = nullptr) = 0;
  virtual TexturePtr LoadTexture(
      const std::string& path) = 0;  // cached by path; null and a log line on error

  virtual void Draw(const Texture& texture, const DrawParams& params) = 0;
  virtual void FillRect(const Rect& screenRect, Color color) = 0;
  virtual void DrawLine(Vec2 a, Vec2 b, Color color) = 0;
  // Triangles in screen pixels, textured (null: plain colour); vertex colours multiply the texture.
  virtual void DrawGeometry(const Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount, BlendMode blend = BlendMode::Alpha) = 0;
  // Limits drawing to a screen rectangle (scroll views); an empty rect clears the clip.
  virtual void SetClip(const Rect& screenRect) = 0;

  // Overlays draw after the world each frame, lower priority first. Returns an id for removal.
  virtual int AddOverlay(int priority, std::function<void()> draw) = 0;
  virtual void RemoveOverlay(int id) = 0;

  // The pixels of the last drawn frame as RGBA8 rows, and a PNG of them.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  virtual bool SavePng(const std::string& path) = 0;
  // Forgets the images loaded from files, so the next load reads them again.
  virtual void ForgetTextures() = 0;
};

}  // namespace vw
