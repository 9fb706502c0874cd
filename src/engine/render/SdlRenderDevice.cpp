#include "engine/render/SdlRenderDevice.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StartupReport.h"
#include "engine/render/ImageDecode.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RowBands.h"
#include "engine/render/SoftBlend.h"
#include "engine/render/SoftStretch.h"

namespace vw {

namespace {
RenderDevice* g_device = nullptr;
SdlRenderDevice* g_recording = nullptr;  // the current device: the only one holding recorded calls
uint64_t g_liveGeneration = 0;
uint64_t g_nextGeneration = 1;

Uint8 ToByte(float v) {
  return static_cast<Uint8>(Mathf::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

bool ParseWindowDrawing(const std::string& text, WindowDrawing& out) {
  if (text == "auto")
    out = WindowDrawing::Auto;
  else if (text == "gpu")
    out = WindowDrawing::Gpu;
  else if (text == "software")
    out = WindowDrawing::Software;
  else
    return false;
  return true;
}

WindowDrawing ChooseDrawing(WindowDrawing asked) {
  if (asked != WindowDrawing::Auto) return asked;
#ifdef __linux__
  // GL without a GPU device to open is a software rasteriser.
  std::error_code error;
  for (const char* node : {"/dev/dri", "/dev/nvidiactl"})
    if (std::filesystem::exists(node, error)) return WindowDrawing::Gpu;
  return WindowDrawing::Software;
#else
  return WindowDrawing::Gpu;
#endif
}

namespace {
// Whether an accelerated renderer is GL on a software rasteriser (as Mesa falls back to where it
// finds no GPU it can drive): its context is current just after the renderer is made.
bool GlRasterisesInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const std::string text(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (text.find(soft) != std::string::npos) return true;
  return false;
}
}  // namespace

uint64_t detail::LiveRendererGeneration() {
  return g_liveGeneration;
}

RenderDevice* RenderDevice::Get() {
  return g_device;
}

Texture::~Texture() {
  // A texture that outlives its renderer was freed with it.
  if (texture_ && Valid()) {
    if (g_recording) g_recording->Forget(this);
    SDL_DestroyTexture(texture_);
  }
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::Create(const DeviceOptions& o) {
  std::unique_ptr<SdlRenderDevice> d(new SdlRenderDevice());
  int w = std::max(o.width, 16);
  int h = std::max(o.height, 16);
  d->vsync_ = o.vsync;
  if (!o.headless) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Log::Warning(std::string("no display, drawing off-screen: ") + SDL_GetError());
    } else {
      d->videoInit_ = true;
      Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
      if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      d->window_ =
          SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
      if (!d->window_) {
        Log::Warning(std::string("cannot open a window, drawing off-screen: ") + SDL_GetError());
      } else {
        if (ChooseDrawing(o.drawing) == WindowDrawing::Gpu) {
          Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
          d->renderer_ = SDL_CreateRenderer(d->window_, -1, rflags);
          if (!d->renderer_)
            Log::Warning(std::string("no accelerated renderer, using software: ") + SDL_GetError());
          if (d->renderer_ && o.drawing == WindowDrawing::Auto && GlRasterisesInSoftware(d->renderer_)) {
            Log::Info("GL draws in software here: the window is drawn by the game's own software drawing");
            SDL_DestroyRenderer(d->renderer_);
            d->renderer_ = nullptr;
          }
        }
        if (!d->renderer_) {
          // The window's own surface, never a texture of some other renderer.
          SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
          d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
          d->software_ = true;
        }
        if (!d->renderer_) {
          Log::Warning(std::string("cannot draw to the window, drawing off-screen: ") + SDL_GetError());
          SDL_DestroyWindow(d->window_);
          d->window_ = nullptr;
        } else {
          // The window shows black at once rather than whatever lay there while the first scene's
          // images and fonts load.
          SDL_SetRenderDrawColor(d->renderer_, 0, 0, 0, 255);
          SDL_RenderClear(d->renderer_);
          SDL_RenderPresent(d->renderer_);
          ReportStartupMoment("window-shown");
          d->SetTrimming(true);
          ImageDecodePool::Get().SetReadTrimFacts(d->Trimming());
        }
      }
    }
  }
  if (!d->renderer_) {
    // The software renderer's own format: its fast blitters cover it.
    d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!d->surface_) {
      Log::Error(std::string("cannot make the off-screen surface: ") + SDL_GetError());
      return nullptr;
    }
    d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
    d->software_ = true;
    if (!d->renderer_) {
      Log::Error(std::string("cannot make the off-screen renderer: ") + SDL_GetError());
      return nullptr;
    }
  }
  SDL_SetRenderDrawBlendMode(d->renderer_, SDL_BLENDMODE_BLEND);
  if (g_recording) g_recording->Flush();
  g_recording = d.get();
  d->generation_ = g_nextGeneration++;
  g_liveGeneration = d->generation_;
  g_device = d.get();
  return d;
}

SdlRenderDevice::~SdlRenderDevice() {
  commands_.clear();
  if (g_recording == this) g_recording = nullptr;
  textures_.clear();
  if (g_device == this) g_device = nullptr;
  if (g_liveGeneration == generation_) g_liveGeneration = 0;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Surface* SdlRenderDevice::Target() const {
  if (surface_ || !window_ || !software_) return surface_;
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  // The blenders write 32-bit pixels with red, green and blue where ARGB8888 has them; the byte
  // above goes unshown in an XRGB window.
  if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0x00FF0000u ||
      s->format->Gmask != 0x0000FF00u || s->format->Bmask != 0x000000FFu || SDL_MUSTLOCK(s))
    return nullptr;
  return s;
}

int SdlRenderDevice::Width() const {
  if (surface_) return surface_->w;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderDevice::Height() const {
  if (surface_) return surface_->h;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

TexturePtr SdlRenderDevice::CreateTexture(const uint8_t* rgba, int width, int height, int pitchBytes,
                                          const TexelFacts* known) {
  if (!rgba || width <= 0 || height <= 0) return nullptr;
  Uint32 format = software_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  // Software textures stream: to the software renderer that is the same surface, and it lets a
  // stretched copy read the pixels it shows.
  int access = software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  SDL_Texture* t = SDL_CreateTexture(renderer_, format, access, width, height);
  if (!t) {
    Log::Error(std::string("cannot make a texture: ") + SDL_GetError());
    return nullptr;
  }
  if (format == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(t, nullptr, rgba, pitchBytes);
  } else {
    // Converted straight into the texture's own pixels: no copy of them on the way.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
      Log::Error(std::string("cannot fill a texture: ") + SDL_GetError());
      SDL_DestroyTexture(t);
      return nullptr;
    }
    for (int y = 0; y < height; ++y)
      RgbaToArgbRow(
          rgba + static_cast<ptrdiff_t>(y) * pitchBytes,
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch),
          width);
    SDL_UnlockTexture(t);
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  auto texture = std::make_shared<Texture>(t, width, height);
  // Only a device that can trim reads the solid box and the parts: they cost passes over the texels.
  const bool trims = window_ && !software_;
  TexelFacts read;
  if (!known) read = ReadTexelFacts(rgba, width, height, pitchBytes, trims);
  const TexelFacts& facts = known ? *known : read;
  texture->SetOpaque(facts.opaque);
  texture->SetVisible({facts.visible.x0, facts.visible.y0, facts.visible.x1, facts.visible.y1});
  if (trims) {
    texture->SetSolid({facts.solid.x0, facts.solid.y0, facts.solid.x1, facts.solid.y1});
    std::vector<Texture::TexelBox> parts;
    for (const PixelBox& b : facts.parts) parts.push_back({b.x0, b.y0, b.x1, b.y1});
    texture->SetVisibleParts(std::move(parts));
  }
  return texture;
}

TexturePtr SdlRenderDevice::LoadTexture(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  std::string file = Files::Exists(path) ? path : ResolveContentPath(path);
  if (file.empty()) {
    Log::Error("no image at " + path);
    return nullptr;
  }
  std::string bytes, why;
  if (!Files::ReadText(file, bytes, FileLimits::kMediaBytes, &why)) {
    Log::Error("the image " + file + " " + why);
    return nullptr;
  }
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!loaded) {
    Log::Error("cannot read the image " + file + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Error("cannot convert the image " + file + ": " + SDL_GetError());
    return nullptr;
  }
  TexturePtr t = CreateTexture(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
  SDL_FreeSurface(rgba);
  if (t) textures_[path] = t;
  return t;
}

namespace {
SDL_BlendMode ToSdl(BlendMode mode) {
  return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}
// An opaque texture at full alpha covers what is under it whether blended or not: copied, it
// leaves the same pixels for less work.
SDL_BlendMode BlendFor(const Texture& texture, BlendMode mode, Uint8 alpha) {
  if (mode == BlendMode::Alpha && alpha == 255 && texture.Opaque()) return SDL_BLENDMODE_NONE;
  return ToSdl(mode);
}
}  // namespace

void SdlRenderDevice::Draw(const Texture& texture, const DrawParams& p) {
  if (!texture.Valid() || p.destination.width <= 0 || p.destination.height <= 0) return;
  Uint8 alpha = ToByte(p.color.a);
  // At no alpha a blended copy leaves every pixel as it was.
  if (alpha == 0) return;
  Command c;
  c.kind = CommandKind::Copy;
  c.texture = &texture;
  c.params = p;
  bool covers = BlendFor(texture, p.blend, alpha) == SDL_BLENDMODE_NONE && p.angleDegrees == 0 &&
                CoversSurface(p.destination);
  Record(c, covers);
}

void SdlRenderDevice::ExecuteCopy(const Texture& texture, const DrawParams& p) {
  SDL_Texture* t = texture.Handle();
  SDL_SetTextureColorMod(t, ToByte(p.color.r), ToByte(p.color.g), ToByte(p.color.b));
  SDL_SetTextureAlphaMod(t, ToByte(p.color.a));
  SDL_SetTextureBlendMode(t, BlendFor(texture, p.blend, ToByte(p.color.a)));
  SDL_Rect src;
  const SDL_Rect* srcp = nullptr;
  if (p.source.width > 0 && p.source.height > 0) {
    src = {static_cast<int>(p.source.x), static_cast<int>(p.source.y), static_cast<int>(p.source.width),
           static_cast<int>(p.source.height)};
    srcp = &src;
  }
  SDL_FRect dst{p.destination.x, p.destination.y, p.destination.width, p.destination.height};
  SDL_FPoint centre{p.pivot.x * dst.w, p.pivot.y * dst.h};
  int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
  const BlendOp op{ToByte(p.color.r), ToByte(p.color.g), ToByte(p.color.b), ToByte(p.color.a),
                   BlendFor(texture, p.blend, ToByte(p.color.a))};
  if (flip == 0 && SoftCopy(texture, srcp, dst, p.angleDegrees, op)) return;
  SDL_RenderCopyExF(renderer_, t, srcp, &dst, p.angleDegrees, &centre, static_cast<SDL_RendererFlip>(flip));
}

namespace {
struct SoftCopyTuning {
  // Pixels per band run on a thread of its own: a band must outweigh waking a thread on a loaded
  // machine; most layers of a level span the whole screen's width.
  int bandPixels = 48000;
  int minBandRows = 8;
};
constexpr SoftCopyTuning kSoftCopyTuning;

// Rows of a band of `rows` rows of `width` pixels each, for ForRowBands.
int BandRows(int width) {
  return std::max(kSoftCopyTuning.minBandRows, kSoftCopyTuning.bandPixels / std::max(width, 1));
}
}  // namespace

/* A copy as the software renderer makes it, done here so that its rows can be split over the
 * row-band threads: SDL turns the destination into whole pixels (towards zero); a copy of the
 * source's size is blended pixel for pixel; a scaled one is stretched with SDL's linear filter
 * (SoftStretch reproduces it bit for bit) to the destination's size and then blended. Every
 * pixel's bytes depend only on its own place in the copy, never on where the drawing is cut, so
 * only what lies on the surface and inside the clip is worked out, in any bands. The exception is
 * a scaled copy wholly on the surface that the clip cuts: SDL stretches the cut part on its own, so
 * that is left to SDL, as is anything turned, mirrored, filtered otherwise, or of a size SDL
 * refuses to stretch. */
bool SdlRenderDevice::SoftCopy(const Texture& texture, const SDL_Rect* source, const SDL_FRect& dst,
                               double angle, const BlendOp& op) {
  // SDL copies a copy turned by whole turns as an upright one.
  SDL_Surface* surface = Target();
  if (!surface || static_cast<int>(angle / 360) != angle / 360 || !BlendRowCovers(op)) return false;
  SDL_Texture* t = texture.Handle();
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(t, &mode) != 0 || mode != SDL_ScaleModeLinear) return false;
  SDL_Rect src{0, 0, texture.Width(), texture.Height()};
  if (source && !SDL_IntersectRect(source, &src, &src)) return false;
  // The software renderer's own rounding of the destination.
  SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
             static_cast<int>(dst.h)};
  if (d.w < 1 || d.h < 1) return false;
  const bool scaled = src.w != d.w || src.h != d.h;
  const int kMaxStretch = 65535;  // pixels: SDL refuses to stretch to or from more
  if (scaled && (src.w < 2 || src.h < 2 || d.w > kMaxStretch || d.h > kMaxStretch)) return false;
  SDL_Rect seen{0, 0, surface->w, surface->h};
  const bool past = d.x < 0 || d.y < 0 || d.x + d.w > seen.w || d.y + d.h > seen.h;
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_Rect inClip;
    if (scaled && !past && !(SDL_IntersectRect(&d, &clip, &inClip) && SDL_RectEquals(&inClip, &d)))
      return false;
    if (!SDL_IntersectRect(&clip, &seen, &seen)) return true;
  }
  if (!SDL_IntersectRect(&d, &seen, &seen)) return true;
  SDL_Rect window{seen.x - d.x, seen.y - d.y, seen.w, seen.h};
  if (op.mode != SDL_BLENDMODE_NONE && !NarrowToVisible(texture, src, d, scaled, window)) return true;
  seen = {d.x + window.x, d.y + window.y, window.w, window.h};
  void* pixels = nullptr;
  int pitch = 0;
  SDL_RenderFlush(renderer_);  // what was drawn before lies under this
  if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
  const uint8_t* first =
      static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(src.y) * pitch + src.x * 4;
  if (scaled) stretch_.Plan(first, pitch, src.w, src.h, d.w, d.h, window, LinkedStretchKernel());
  uint8_t* target =
      static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(seen.y) * surface->pitch + seen.x * 4;
  const int targetPitch = surface->pitch;
  const LinearStretch& stretch = stretch_;
  ForRowBands(seen.h, BandRows(seen.w), [&](int firstRow, int endRow) {
    // Each thread stretches a row at a time into its own line, kept between calls.
    thread_local std::vector<uint32_t> line;
    if (scaled) line.resize(static_cast<size_t>(window.w));
    for (int y = firstRow; y < endRow; ++y) {
      const uint32_t* from = nullptr;
      if (scaled) {
        // Row y of the window, written where row 0 would go.
        stretch.Rows(y, y + 1, reinterpret_cast<uint8_t*>(line.data()), 0);
        from = line.data();
      } else {
        from = reinterpret_cast<const uint32_t*>(first + static_cast<ptrdiff_t>(window.y + y) * pitch) +
               window.x;
      }
      auto* to = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * targetPitch);
      BlendRow(from, to, window.w, op);
    }
  });
  SDL_UnlockTexture(t);
  return true;
}

/* Blended or added, a pixel that reads only fully transparent texels (alpha 0 stays 0 through any
 * modulation and any linear weights) leaves the pixel under it as it was: the window of a copy is
 * narrowed to the pixels that read any of the texture's visible texels. False: none do. */
bool SdlRenderDevice::NarrowToVisible(const Texture& texture, const SDL_Rect& src, const SDL_Rect& d,
                                      bool scaled, SDL_Rect& window) {
  const Texture::TexelBox& v = texture.Visible();
  // The visible texels in the source rectangle's own terms.
  const int x0 = std::max(v.x0 - src.x, 0), x1 = std::min(v.x1 - src.x, src.w);
  const int y0 = std::max(v.y0 - src.y, 0), y1 = std::min(v.y1 - src.y, src.h);
  if (x0 >= x1 || y0 >= y1) return false;
  int left = window.x, right = window.x + window.w, top = window.y, bottom = window.y + window.h;
  if (scaled) {
    NarrowToReaders(src.w, d.w, x0, x1, left, right);
    NarrowToReaders(src.h, d.h, y0, y1, top, bottom);
  } else {
    left = std::max(left, x0);
    right = std::min(right, x1);
    top = std::max(top, y0);
    bottom = std::min(bottom, y1);
  }
  if (left >= right || top >= bottom) return false;
  window = {left, top, right - left, bottom - top};
  return true;
}

/* A fill as the software renderer makes it (blended at the renderer's blend mode): the rectangle
 * turned into whole pixels towards zero, cut to the clip, each pixel blended alone, so it can be
 * worked out in bands. Fills narrower or lower than a pixel are left to SDL. */
bool SdlRenderDevice::SoftFill(const Rect& r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
  SDL_Surface* surface = Target();
  if (!surface || !(r.width >= 1 && r.height >= 1)) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (SDL_GetRenderDrawBlendMode(renderer_, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
  // Far past the surface, a float does not fit an int: SDL's own rounding is then not ours.
  const float kFar = 1e8f;
  if (!(std::fabs(r.x) < kFar && std::fabs(r.y) < kFar && r.width < kFar && r.height < kFar)) return false;
  SDL_Rect box{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
               static_cast<int>(r.height)};
  SDL_Rect seen{0, 0, surface->w, surface->h};
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (!SDL_IntersectRect(&clip, &seen, &seen)) return true;
  }
  if (!SDL_IntersectRect(&box, &seen, &seen)) return true;
  SDL_RenderFlush(renderer_);
  uint8_t* target =
      static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(seen.y) * surface->pitch + seen.x * 4;
  const int targetPitch = surface->pitch;
  ForRowBands(seen.h, BandRows(seen.w), [&](int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y)
      BlendFillRow(reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * targetPitch), seen.w, red,
                   green, blue, alpha);
  });
  return true;
}

/* The software renderer draws two triangles that make an upright rectangle, one colour, the
 * texture's corners on its corners, as one copy: the source rectangle is the texture coordinates
 * scaled to pixels and cut towards zero, the destination the rectangle itself, tinted by the
 * vertices' colour. Drawn here as that same copy (a tile of sky far past the surface is stretched
 * only where it shows). Mirrored rectangles and anything SDL would not take for a copy are left
 * to SDL. */
bool SdlRenderDevice::DrawQuadAsCopy(const Texture& texture, const SDL_Vertex* v, int vertexCount,
                                     const int* indices, int indexCount) {
  if (!Target() || vertexCount != 4 || indexCount != 6 || !indices) return false;
  const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i)
    if (indices[i] != kQuad[i]) return false;
  const SDL_Color c = v[0].color;
  for (int i = 1; i < 4; ++i)
    if (v[i].color.r != c.r || v[i].color.g != c.g || v[i].color.b != c.b || v[i].color.a != c.a)
      return false;
  // Top left, top right, bottom right, bottom left, on screen and in the texture alike.
  const SDL_FPoint p0 = v[0].position, p2 = v[2].position, t0 = v[0].tex_coord, t2 = v[2].tex_coord;
  if (!(v[1].position.x == p2.x && v[1].position.y == p0.y && v[3].position.x == p0.x &&
        v[3].position.y == p2.y && p0.x < p2.x && p0.y < p2.y))
    return false;
  if (!(v[1].tex_coord.x == t2.x && v[1].tex_coord.y == t0.y && v[3].tex_coord.x == t0.x &&
        v[3].tex_coord.y == t2.y && t0.x < t2.x && t0.y < t2.y && t0.x >= 0 && t0.y >= 0))
    return false;
  const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
  SDL_Rect src;
  src.x = static_cast<int>(t0.x * tw);
  src.y = static_cast<int>(t0.y * th);
  src.w = static_cast<int>(t2.x * tw - static_cast<float>(src.x));
  src.h = static_cast<int>(t2.y * th - static_cast<float>(src.y));
  if (src.w <= 0 || src.h <= 0) return false;
  SDL_Texture* t = texture.Handle();
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(t, &blend);
  SDL_FRect dst{p0.x, p0.y, p2.x - p0.x, p2.y - p0.y};
  return SoftCopy(texture, &src, dst, 0, BlendOp{c.r, c.g, c.b, c.a, blend});
}

void SdlRenderDevice::FillRect(const Rect& r, Color c) {
  Uint8 alpha = ToByte(c.a);
  if (alpha == 0) return;  // blended at no alpha: nothing changes
  Command command;
  command.kind = CommandKind::Fill;
  command.rect = r;
  command.color = c;
  Record(command, alpha == 255 && CoversSurface(r));
}

void SdlRenderDevice::DrawLine(Vec2 a, Vec2 b, Color c) {
  Command command;
  command.kind = CommandKind::Line;
  command.rect = {a.x, a.y, b.x, b.y};
  command.color = c;
  Record(command, false);
}

void SdlRenderDevice::DrawGeometry(const Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount, BlendMode blend) {
  if (texture && !texture->Valid()) return;
  if (!vertices || vertexCount <= 0) return;
  Command c;
  c.kind = CommandKind::Geometry;
  c.texture = texture;
  c.params.blend = blend;
  c.firstVertex = static_cast<int>(vertices_.size());
  c.vertexCount = vertexCount;
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  c.firstIndex = static_cast<int>(indices_.size());
  c.indexCount = indices ? indexCount : 0;
  if (indices && indexCount > 0) indices_.insert(indices_.end(), indices, indices + indexCount);
  Record(c, false);
}

void SdlRenderDevice::SetClip(const Rect& r) {
  Command c;
  c.kind = CommandKind::Clip;
  if (r.width > 0 && r.height > 0) c.rect = r;
  clipRecorded_ = r.width > 0 && r.height > 0;
  Record(c, false);
}

// Whether a draw over `r` reaches every pixel of the surface, both as the software renderer rounds
// a rectangle (towards zero) and as a GPU samples pixel centres.
bool SdlRenderDevice::CoversSurface(const Rect& r) const {
  if (clipRecorded_) return false;
  float w = static_cast<float>(Width()), h = static_cast<float>(Height());
  if (r.x > 0 || r.y > 0 || r.x + r.width < w || r.y + r.height < h) return false;
  int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
  return x + static_cast<int>(r.width) >= static_cast<int>(w) &&
         y + static_cast<int>(r.height) >= static_cast<int>(h);
}

/* Recorded calls are drawn in order at the flush. What an opaque draw over the whole surface
 * covers can never show, so such a draw drops every call recorded before it: the picture ends the
 * same, pixel for pixel, since the covering draw's result does not depend on what was under it.
 * A clip in force makes no draw a cover; a dropped clip leaves none in force (a cover needs none). */
void SdlRenderDevice::Record(const Command& command, bool coversSurface) {
  ++stats_.recorded;
  if (coversSurface) {
    stats_.skipped += static_cast<int>(commands_.size());
    commands_.clear();
    vertices_.clear();
    indices_.clear();
  }
  commands_.push_back(command);
}

void SdlRenderDevice::Forget(const Texture* texture) {
  for (const Command& c : commands_)
    if (c.texture == texture) {
      Flush();
      return;
    }
}

/* What a call may touch, and what it surely overwrites, are boxes of whole pixels with a pixel of
 * margin: the software renderer rounds a rectangle towards zero, a GPU takes the pixels whose
 * centres fall inside, and either way the touched pixels lie within the first box and the
 * overwritten ones include the second. */
PixelBox SdlRenderDevice::Reach(const Command& c) const {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  switch (c.kind) {
    case CommandKind::Copy: {
      const Rect& d = c.params.destination;
      x0 = d.x;
      y0 = d.y;
      x1 = d.x + d.width;
      y1 = d.y + d.height;
      if (c.params.angleDegrees != 0) {
        // Turned about the pivot: the circle through the corners holds it.
        float px = d.x + c.params.pivot.x * d.width, py = d.y + c.params.pivot.y * d.height;
        float r = std::max(std::hypot(x0 - px, y0 - py), std::hypot(x1 - px, y1 - py));
        r = std::max(r, std::max(std::hypot(x0 - px, y1 - py), std::hypot(x1 - px, y0 - py)));
        x0 = px - r;
        x1 = px + r;
        y0 = py - r;
        y1 = py + r;
      }
      break;
    }
    case CommandKind::Fill:
      x0 = std::min(c.rect.x, c.rect.x + c.rect.width);
      x1 = std::max(c.rect.x, c.rect.x + c.rect.width);
      y0 = std::min(c.rect.y, c.rect.y + c.rect.height);
      y1 = std::max(c.rect.y, c.rect.y + c.rect.height);
      break;
    case CommandKind::Line:
      x0 = std::min(c.rect.x, c.rect.width);
      x1 = std::max(c.rect.x, c.rect.width);
      y0 = std::min(c.rect.y, c.rect.height);
      y1 = std::max(c.rect.y, c.rect.height);
      break;
    case CommandKind::Geometry: {
      const SDL_Vertex* v = vertices_.data() + c.firstVertex;
      x0 = x1 = v[0].position.x;
      y0 = y1 = v[0].position.y;
      for (int i = 1; i < c.vertexCount; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
      }
      break;
    }
    case CommandKind::Clear:
    case CommandKind::Clip:
      return {0, 0, flushWidth_, flushHeight_};
  }
  // Far outside the surface, a box is only cut down to it (and NaN reaches everywhere).
  auto low = [](float v, int limit) {
    if (!(v >= 0)) return 0;
    return v >= static_cast<float>(limit) ? limit : static_cast<int>(std::floor(v)) - 1;
  };
  auto high = [](float v, int limit) {
    if (!(v <= static_cast<float>(limit))) return limit;
    return v < 0 ? 0 : static_cast<int>(std::ceil(v)) + 1;
  };
  int w = flushWidth_, h = flushHeight_;
  return {std::max(low(x0, w), 0), std::max(low(y0, h), 0), std::min(high(x1, w), w),
          std::min(high(y1, h), h)};
}

namespace {
// Clamps a box to the range where floats still count whole pixels; false for an empty, inverted
// or NaN box.
bool ClampToFar(float& x0, float& y0, float& x1, float& y1) {
  if (!(x0 < x1 && y0 < y1)) return false;
  const float kFar = 1e8f;  // pixels
  x0 = std::max(x0, -kFar);
  y0 = std::max(y0, -kFar);
  x1 = std::min(x1, kFar);
  y1 = std::min(y1, kFar);
  return true;
}
}  // namespace

bool SdlRenderDevice::OpaqueInterior(const Command& c, PixelBox& out) const {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (c.kind == CommandKind::Copy) {
    if (c.params.angleDegrees != 0 ||
        BlendFor(*c.texture, c.params.blend, ToByte(c.params.color.a)) != SDL_BLENDMODE_NONE)
      return false;
    x0 = c.params.destination.x;
    y0 = c.params.destination.y;
    x1 = x0 + c.params.destination.width;
    y1 = y0 + c.params.destination.height;
  } else if (c.kind == CommandKind::Fill) {
    if (ToByte(c.color.a) != 255) return false;
    x0 = c.rect.x;
    y0 = c.rect.y;
    x1 = x0 + c.rect.width;
    y1 = y0 + c.rect.height;
  } else if (c.kind == CommandKind::Geometry) {
    // Two triangles making a rectangle along the axes, textured opaque at full alpha.
    if (!c.texture || c.vertexCount != 4 || c.indexCount != 6) return false;
    const SDL_Vertex* v = vertices_.data() + c.firstVertex;
    Uint8 alpha = 255;
    for (int i = 0; i < 4; ++i) alpha = std::min(alpha, v[i].color.a);
    if (BlendFor(*c.texture, c.params.blend, alpha) != SDL_BLENDMODE_NONE) return false;
    const int* idx = indices_.data() + c.firstIndex;
    const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
      if (idx[i] != kQuad[i]) return false;
    bool alongX = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                  v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x;
    bool alongY = v[0].position.x == v[1].position.x && v[1].position.y == v[2].position.y &&
                  v[2].position.x == v[3].position.x && v[3].position.y == v[0].position.y;
    if (!alongX && !alongY) return false;
    x0 = std::min(v[0].position.x, v[2].position.x);
    x1 = std::max(v[0].position.x, v[2].position.x);
    y0 = std::min(v[0].position.y, v[2].position.y);
    y1 = std::max(v[0].position.y, v[2].position.y);
  } else {
    return false;
  }
  if (!ClampToFar(x0, y0, x1, y1)) return false;
  if (trim_) return GpuInterior(x0, y0, x1, y1, out);
  int w = flushWidth_, h = flushHeight_;
  out = {std::max(static_cast<int>(std::ceil(x0)) + 1, 0), std::max(static_cast<int>(std::ceil(y0)) + 1, 0),
         std::min(static_cast<int>(std::floor(x1)) - 1, w),
         std::min(static_cast<int>(std::floor(y1)) - 1, h)};
  return !out.Empty();
}

// Boxes that share a side's whole span and overlap merge, so that the tiles of a strip of ground
// become one box that hides whatever lies wholly behind the strip.
void SdlRenderDevice::AddOccluder(PixelBox b) {
  const size_t kMaxOccluders = 64;  // past this, the smallest box is given up
  for (size_t i = 0; i < occluders_.size();) {
    const PixelBox& o = occluders_[i];
    bool rows = o.y0 == b.y0 && o.y1 == b.y1 && o.x0 <= b.x1 && b.x0 <= o.x1;
    bool columns = o.x0 == b.x0 && o.x1 == b.x1 && o.y0 <= b.y1 && b.y0 <= o.y1;
    if (o.Contains(b)) return;
    if (b.Contains(o) || rows || columns) {
      b = {std::min(o.x0, b.x0), std::min(o.y0, b.y0), std::max(o.x1, b.x1), std::max(o.y1, b.y1)};
      occluders_[i] = occluders_.back();
      occluders_.pop_back();
      i = 0;  // the grown box may now merge with one already passed
      continue;
    }
    ++i;
  }
  if (occluders_.size() >= kMaxOccluders) {
    auto area = [](const PixelBox& x) { return static_cast<long>(x.x1 - x.x0) * (x.y1 - x.y0); };
    auto smallest = std::min_element(occluders_.begin(), occluders_.end(),
                                     [&](const PixelBox& x, const PixelBox& y) { return area(x) < area(y); });
    if (area(*smallest) >= area(b)) return;
    *smallest = b;
    return;
  }
  occluders_.push_back(b);
}

/* A call whose every pixel later opaque calls overwrite can leave no trace, so it is skipped; the
 * frame ends with the same bytes. Walking back from the last call, each call is tested against the
 * boxes the calls after it overwrite, then adds its own. Calls under a clip hide nothing (their
 * clip is not tracked), and a clip change or clear is never skipped. */
void SdlRenderDevice::MarkHidden() {
  hidden_.assign(commands_.size(), 0);
  trims_.assign(commands_.size(), Pieces{});
  pieces_.clear();
  occluders_.clear();
  flushWidth_ = Width();
  flushHeight_ = Height();
  // Whether a clip is in force at each call, from the first call on.
  bool clipped = false;
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (c.kind == CommandKind::Clip) clipped = c.rect.width > 0 && c.rect.height > 0;
    if (c.kind == CommandKind::Clear) clipped = false;
    hidden_[i] = clipped ? 2 : 0;
  }
  for (size_t n = commands_.size(); n-- > 0;) {
    const Command& c = commands_[n];
    bool underClip = hidden_[n] == 2;
    hidden_[n] = 0;
    if (c.kind == CommandKind::Clip || c.kind == CommandKind::Clear) continue;
    PixelBox reach = Reach(c);
    bool covered = reach.Empty() || std::any_of(occluders_.begin(), occluders_.end(),
                                                [&](const PixelBox& o) { return o.Contains(reach); });
    if (covered) {
      hidden_[n] = 1;
      ++stats_.hidden;
      continue;
    }
    if (trim_ && c.kind != CommandKind::Line) {
      Trim(n, reach);
      if (hidden_[n]) continue;
    }
    PixelBox inside;
    if (!underClip && (OpaqueInterior(c, inside) || (trim_ && SolidInterior(c, inside)))) AddOccluder(inside);
  }
}

bool SdlRenderDevice::QuadMaps(const Command& c, AxisMap& across, AxisMap& down, Uint8& alpha) const {
  if (!c.texture) return false;
  const Texture& t = *c.texture;
  if (c.kind == CommandKind::Copy) {
    const DrawParams& p = c.params;
    if (p.angleDegrees != 0) return false;
    // The source as the copy takes it: whole texels, or the whole texture.
    float sx = 0, sy = 0, sw = static_cast<float>(t.Width()), sh = static_cast<float>(t.Height());
    if (p.source.width > 0 && p.source.height > 0) {
      sx = static_cast<float>(static_cast<int>(p.source.x));
      sy = static_cast<float>(static_cast<int>(p.source.y));
      sw = static_cast<float>(static_cast<int>(p.source.width));
      sh = static_cast<float>(static_cast<int>(p.source.height));
    }
    const Rect& d = p.destination;
    across = {sx, sx + sw, p.flipX ? d.x + d.width : d.x, p.flipX ? d.x : d.x + d.width};
    down = {sy, sy + sh, p.flipY ? d.y + d.height : d.y, p.flipY ? d.y : d.y + d.height};
    alpha = ToByte(p.color.a);
    return true;
  }
  if (c.kind != CommandKind::Geometry) return false;
  // A quad along the axes whose u follows x alone and v follows y alone.
  if (c.vertexCount != 4 || c.indexCount != 6) return false;
  const int* idx = indices_.data() + c.firstIndex;
  const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i)
    if (idx[i] != kQuad[i]) return false;
  const SDL_Vertex* v = vertices_.data() + c.firstVertex;
  int low = 0, high = 0;  // the corners nearest the top left and the bottom right
  for (int i = 1; i < 4; ++i) {
    if (v[i].position.x + v[i].position.y < v[low].position.x + v[low].position.y) low = i;
    if (v[i].position.x + v[i].position.y > v[high].position.x + v[high].position.y) high = i;
  }
  const SDL_Vertex &a = v[low], &b = v[high];
  if (!(a.position.x < b.position.x && a.position.y < b.position.y)) return false;
  alpha = 255;
  for (int i = 0; i < 4; ++i) {
    const SDL_Vertex& q = v[i];
    bool left = q.position.x == a.position.x, top = q.position.y == a.position.y;
    if (!left && q.position.x != b.position.x) return false;
    if (!top && q.position.y != b.position.y) return false;
    if (q.tex_coord.x != (left ? a : b).tex_coord.x || q.tex_coord.y != (top ? a : b).tex_coord.y)
      return false;
    alpha = std::min(alpha, q.color.a);
  }
  float w = static_cast<float>(t.Width()), h = static_cast<float>(t.Height());
  float ua = a.tex_coord.x * w, ub = b.tex_coord.x * w, va = a.tex_coord.y * h, vb = b.tex_coord.y * h;
  across =
      ua <= ub ? AxisMap{ua, ub, a.position.x, b.position.x} : AxisMap{ub, ua, b.position.x, a.position.x};
  down = va <= vb ? AxisMap{va, vb, a.position.y, b.position.y} : AxisMap{vb, va, b.position.y, a.position.y};
  return true;
}

bool SdlRenderDevice::TexelReach(const Command& c, PixelBox& out) const {
  AxisMap across, down;  // texture x and y, in texels
  Uint8 alpha = 0;
  if (!QuadMaps(c, across, down, alpha)) return false;
  TexelsReach(*c.texture, c.texture->Visible(), across, down, out);
  return true;
}

void SdlRenderDevice::TexelsReach(const Texture& t, const Texture::TexelBox& seen, const AxisMap& across,
                                  const AxisMap& down, PixelBox& out) const {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!VisibleSpan(across, seen.x0, seen.x1, t.Width(), x0, x1) ||
      !VisibleSpan(down, seen.y0, seen.y1, t.Height(), y0, y1)) {
    out = {};
    return;
  }
  // Cut down to the surface before turning into whole pixels, so that no far value overflows.
  auto whole = [](float v, int limit, bool up) {
    v = std::clamp(v, 0.0f, static_cast<float>(limit));
    return static_cast<int>(up ? std::ceil(v) : std::floor(v));
  };
  out = {whole(x0, flushWidth_, false), whole(y0, flushHeight_, false), whole(x1, flushWidth_, true),
         whole(y1, flushHeight_, true)};
}

// Blended at full alpha, texels of alpha 255 replace what is under them, as an opaque copy does.
bool SdlRenderDevice::SolidInterior(const Command& c, PixelBox& out) const {
  AxisMap across, down;
  Uint8 alpha = 0;
  if (c.params.blend != BlendMode::Alpha || !QuadMaps(c, across, down, alpha) || alpha != 255) return false;
  const Texture& t = *c.texture;
  const Texture::TexelBox& solid = t.Solid();
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!SolidSpan(across, solid.x0, solid.x1, t.Width(), x0, x1) ||
      !SolidSpan(down, solid.y0, solid.y1, t.Height(), y0, y1))
    return false;
  return GpuInterior(x0, y0, x1, y1, out);
}

bool SdlRenderDevice::GpuInterior(float x0, float y0, float x1, float y1, PixelBox& out) const {
  if (!ClampToFar(x0, y0, x1, y1)) return false;
  // A GPU fills the pixels whose centres lie inside, edges shared exactly leaving no gap, so
  // tiles laid edge to edge still meet; a sixteenth of a pixel allows for its rounding.
  const float kSlack = 1.0f / 16;
  out = {std::max(static_cast<int>(std::ceil(x0 + kSlack - 0.5f)), 0),
         std::max(static_cast<int>(std::ceil(y0 + kSlack - 0.5f)), 0),
         std::min(static_cast<int>(std::floor(x1 - kSlack - 0.5f)) + 1, flushWidth_),
         std::min(static_cast<int>(std::floor(y1 - kSlack - 0.5f)) + 1, flushHeight_)};
  return !out.Empty();
}

/* A GPU shades every pixel a draw covers, whatever it leaves. Two kinds of pixel cannot change:
 * those where the texture's sampled texels are all fully transparent (blended, they leave the
 * pixel as it was; opaque textures have none), and those a later opaque draw overwrites. The call
 * is then drawn once per piece of what is left, each time scissored to the piece: the pixels
 * inside a piece come out exactly as from the whole draw, since the geometry is the same. Each
 * piece costs a draw of its own, so a call is cut only when that saves enough pixels. */
void SdlRenderDevice::Trim(size_t index, const PixelBox& reach) {
  const long kMinSaving = 4096;  // pixels saved per draw, to be worth a scissored draw more
  const size_t kMaxPieces = 16;
  const Command& c = commands_[index];
  PixelBox useful = reach, texels;
  if (TexelReach(c, texels)) useful = useful.Intersect(texels);
  SubtractBoxes(useful, occluders_.data(), occluders_.size(), kMaxPieces, cut_);
  // What drawing these pieces saves over drawing the call whole, less what the extra draws cost.
  auto gain = [&](const std::vector<PixelBox>& pieces) {
    long kept = 0;
    for (const PixelBox& p : pieces) kept += p.Area();
    return reach.Area() - kept - kMinSaving * static_cast<long>(pieces.size());
  };
  const std::vector<PixelBox>* best = &cut_;
  if (!cut_.empty() && PartPieces(c, reach, partCut_) && (partCut_.empty() || gain(partCut_) > gain(cut_)))
    best = &partCut_;
  if (best->empty()) {
    hidden_[index] = 1;
    ++stats_.hidden;
    return;
  }
  if (gain(*best) < 0) return;
  trims_[index] = {static_cast<uint32_t>(pieces_.size()), static_cast<uint32_t>(best->size())};
  pieces_.insert(pieces_.end(), best->begin(), best->end());
  ++stats_.trimmed;
  stats_.parted += best == &partCut_;
}

/* A pixel can change only where the draw samples a visible texel, and every visible texel lies in
 * one of the texture's parts, so the screen boxes of the parts hold every pixel that can change.
 * Those boxes overlap by their margins, and a blended pixel drawn twice would blend twice: each
 * box is first cut apart from the boxes placed before it (exactly, with no limit on pieces), and
 * only then by the later opaque draws (which may be given up, since drawing under them is only
 * wasted). The pieces never overlap. */
bool SdlRenderDevice::PartPieces(const Command& c, const PixelBox& reach, std::vector<PixelBox>& out) {
  const size_t kMaxPieces = 16;  // per part's piece, once cut by the later opaque draws
  out.clear();
  if (!c.texture || c.texture->VisibleParts().empty()) return false;
  AxisMap across, down;
  Uint8 alpha = 0;
  if (!QuadMaps(c, across, down, alpha)) return false;
  made_.clear();
  for (const Texture::TexelBox& part : c.texture->VisibleParts()) {
    PixelBox box;
    TexelsReach(*c.texture, part, across, down, box);
    box = box.Intersect(reach);
    if (box.Empty()) continue;
    SubtractBoxes(box, made_.data(), made_.size(), SIZE_MAX, piece_);
    made_.insert(made_.end(), piece_.begin(), piece_.end());
  }
  for (const PixelBox& p : made_) {
    SubtractBoxes(p, occluders_.data(), occluders_.size(), kMaxPieces, sub_);
    out.insert(out.end(), sub_.begin(), sub_.end());
  }
  return true;
}

void SdlRenderDevice::ExecutePieces(const Command& c, size_t first, size_t count) {
  bool clipped = activeClip_.w > 0 && activeClip_.h > 0;
  PixelBox clip{activeClip_.x, activeClip_.y, activeClip_.x + activeClip_.w, activeClip_.y + activeClip_.h};
  for (size_t i = first; i < first + count; ++i) {
    PixelBox p = clipped ? pieces_[i].Intersect(clip) : pieces_[i];
    if (p.Empty()) continue;  // an empty clip rectangle would turn clipping off
    SDL_Rect r{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
    SDL_RenderSetClipRect(renderer_, &r);
    Execute(c);
  }
  SDL_RenderSetClipRect(renderer_, clipped ? &activeClip_ : nullptr);
}

void SdlRenderDevice::Flush() {
  MarkHidden();
  for (size_t i = 0; i < commands_.size(); ++i) {
    if (hidden_[i]) continue;
    if (trims_[i].count > 0)
      ExecutePieces(commands_[i], trims_[i].first, trims_[i].count);
    else
      Execute(commands_[i]);
  }
  commands_.clear();
  vertices_.clear();
  indices_.clear();
}

void SdlRenderDevice::Execute(const Command& c) {
  switch (c.kind) {
    case CommandKind::Clear:
      SDL_RenderSetClipRect(renderer_, nullptr);
      activeClip_ = {};
      SDL_SetRenderDrawColor(renderer_, ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b), 255);
      SDL_RenderClear(renderer_);
      break;
    case CommandKind::Copy:
      ExecuteCopy(*c.texture, c.params);
      break;
    case CommandKind::Fill: {
      if (SoftFill(c.rect, ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b), ToByte(c.color.a))) break;
      SDL_SetRenderDrawColor(renderer_, ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b),
                             ToByte(c.color.a));
      SDL_FRect f{c.rect.x, c.rect.y, c.rect.width, c.rect.height};
      SDL_RenderFillRectF(renderer_, &f);
      break;
    }
    case CommandKind::Line:
      SDL_SetRenderDrawColor(renderer_, ToByte(c.color.r), ToByte(c.color.g), ToByte(c.color.b),
                             ToByte(c.color.a));
      SDL_RenderDrawLineF(renderer_, c.rect.x, c.rect.y, c.rect.width, c.rect.height);
      break;
    case CommandKind::Geometry: {
      SDL_Texture* t = nullptr;
      const SDL_Vertex* v = vertices_.data() + c.firstVertex;
      if (c.texture) {
        t = c.texture->Handle();
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        Uint8 alpha = 255;
        for (int i = 0; i < c.vertexCount; ++i) alpha = std::min(alpha, v[i].color.a);
        SDL_SetTextureBlendMode(t, BlendFor(*c.texture, c.params.blend, alpha));
        const int* indices = c.indexCount > 0 ? indices_.data() + c.firstIndex : nullptr;
        if (DrawQuadAsCopy(*c.texture, v, c.vertexCount, indices, c.indexCount)) break;
      }
      SDL_RenderGeometry(renderer_, t, v, c.vertexCount,
                         c.indexCount > 0 ? indices_.data() + c.firstIndex : nullptr, c.indexCount);
      break;
    }
    case CommandKind::Clip:
      if (c.rect.width <= 0 || c.rect.height <= 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        activeClip_ = {};
      } else {
        SDL_Rect r{static_cast<int>(c.rect.x), static_cast<int>(c.rect.y), static_cast<int>(c.rect.width),
                   static_cast<int>(c.rect.height)};
        SDL_RenderSetClipRect(renderer_, &r);
        activeClip_ = r;
      }
      break;
  }
}

int SdlRenderDevice::AddOverlay(int priority, std::function<void()> draw) {
  int id = nextOverlay_++;
  overlays_.push_back({id, priority, std::move(draw)});
  std::stable_sort(overlays_.begin(), overlays_.end(),
                   [](const Overlay& a, const Overlay& b) { return a.priority < b.priority; });
  return id;
}

void SdlRenderDevice::RemoveOverlay(int id) {
  overlays_.erase(
      std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
      overlays_.end());
}

void SdlRenderDevice::BeginFrame(Color clear) {
  Flush();
  lastStats_ = stats_;
  stats_ = {};
  SDL_RenderSetClipRect(renderer_, nullptr);
  activeClip_ = {};
  clipRecorded_ = false;
  Command c;
  c.kind = CommandKind::Clear;
  c.color = clear;
  Record(c, true);
}

void SdlRenderDevice::DrawOverlays() {
  // Overlays may add or remove overlays while they draw: the ones present now draw, unless removed.
  overlayOrder_.clear();
  for (const Overlay& o : overlays_) overlayOrder_.push_back(o.id);
  for (size_t i = 0; i < overlayOrder_.size(); ++i) {
    int id = overlayOrder_[i];
    auto it = std::find_if(overlays_.begin(), overlays_.end(), [id](const Overlay& x) { return x.id == id; });
    if (it == overlays_.end() || !it->draw) continue;
    std::function<void()> draw = it->draw;  // adding an overlay may move the list
    draw();
    SetClip({});
  }
}

void SdlRenderDevice::EndFrame() {
  Flush();
  lastStats_ = stats_;
  if (!window_) return;
  if (keepFrame_) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    lastFrame_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, lastFrame_.data(), w * 4) == 0) {
      lastWidth_ = w;
      lastHeight_ = h;
    } else {
      lastWidth_ = lastHeight_ = 0;
    }
  }
  SDL_RenderPresent(renderer_);
}

bool SdlRenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (window_) {
    // After presenting, the back buffer is undefined: use the copy kept before.
    if (lastWidth_ <= 0) return false;
    rgba = lastFrame_;
    width = lastWidth_;
    height = lastHeight_;
    return true;
  }
  Flush();
  width = surface_->w;
  height = surface_->h;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  if (SDL_LockSurface(surface_) != 0) return false;
  int r = SDL_ConvertPixels(width, height, surface_->format->format, surface_->pixels, surface_->pitch,
                            SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
  SDL_UnlockSurface(surface_);
  return r == 0;
}

bool SdlRenderDevice::SavePng(const std::string& path) {
  if (surface_) return SaveSurfacePng(path);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) return false;
  return SavePixels(path, std::move(rgba), w, h);
}

bool SdlRenderDevice::SavePixels(const std::string& path, std::vector<uint8_t> rgba, int w, int h) {
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return false;
  // Screenshots are opaque, whatever the last draw left in the alpha channel: written as RGB.
  std::string error;
  bool ok = WriteOpaquePng(path, rgba.data(), w, h, error);
  if (!ok) Log::Error("cannot write the image " + path + ": " + error);
  return ok;
}

// Off screen the surface is written straight from its own memory: no copy of the frame is made.
bool SdlRenderDevice::SaveSurfacePng(const std::string& path) {
  Flush();
  const SDL_PixelFormat* f = surface_->format;
  // Where a channel's byte lies in a 32-bit pixel stored in memory, or -1 if it is not a whole byte.
  auto byteOf = [](Uint32 mask, Uint8 shift) {
    if (mask != (Uint32{0xFF} << shift) || shift % 8 != 0) return -1;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : 3 - shift / 8;
  };
  PixelLayout layout{byteOf(f->Rmask, f->Rshift), byteOf(f->Gmask, f->Gshift), byteOf(f->Bmask, f->Bshift)};
  if (f->BytesPerPixel != 4 || layout.red < 0 || layout.green < 0 || layout.blue < 0) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) return false;
    return SavePixels(path, std::move(rgba), w, h);
  }
  if (SDL_LockSurface(surface_) != 0) return false;
  std::string error;
  bool ok = WriteOpaquePng(path, static_cast<const uint8_t*>(surface_->pixels), surface_->w, surface_->h,
                           static_cast<size_t>(surface_->pitch), layout, error);
  SDL_UnlockSurface(surface_);
  if (!ok) Log::Error("cannot write the image " + path + ": " + error);
  return ok;
}

void SdlRenderDevice::MakeCurrent() {
  if (g_recording && g_recording != this) g_recording->Flush();
  g_recording = this;
  g_liveGeneration = generation_;
  g_device = this;
}

double SdlRenderDevice::ShortestFrame() const {
  const double kFastest = 1.0 / 240;  // seconds: no screen shows more frames than this
  if (!window_ || !vsync_) return kFastest;
  // The software renderer claims vsync but presents at once (it waits at most whole milliseconds,
  // and not at all where the screen reports no rate): the frames keep the screen's pace themselves.
  SDL_RendererInfo info;
  if (!software_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC))
    return kFastest;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  const int kAssumedHz = 60;
  int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  if (hz <= 0) hz = kAssumedHz;
  return 1.0 / hz;
}

bool SdlRenderDevice::Fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlRenderDevice::SetFullscreen(bool on) {
  if (!window_ || Fullscreen() == on) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("cannot switch full screen: ") + SDL_GetError());
}

}  // namespace vw
