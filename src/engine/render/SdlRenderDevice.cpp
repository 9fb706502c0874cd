#include "engine/render/SdlRenderDevice.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StartupReport.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SoftStretch.h"

namespace vw {

namespace {
RenderDevice* g_device = nullptr;
uint64_t g_liveGeneration = 0;
uint64_t g_nextGeneration = 1;

Uint8 ToByte(float v) {
  return static_cast<Uint8>(Mathf::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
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
  if (texture_ && Valid()) SDL_DestroyTexture(texture_);
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::Create(const DeviceOptions& o) {
  std::unique_ptr<SdlRenderDevice> d(new SdlRenderDevice());
  int w = std::max(o.width, 16);
  int h = std::max(o.height, 16);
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
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        d->renderer_ = SDL_CreateRenderer(d->window_, -1, rflags);
        if (!d->renderer_) {
          Log::Warning(std::string("no accelerated renderer, using software: ") + SDL_GetError());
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
  d->generation_ = g_nextGeneration++;
  g_liveGeneration = d->generation_;
  g_device = d.get();
  return d;
}

SdlRenderDevice::~SdlRenderDevice() {
  textures_.clear();
  if (g_device == this) g_device = nullptr;
  if (g_liveGeneration == generation_) g_liveGeneration = 0;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (visiblePart_) SDL_FreeSurface(visiblePart_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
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

TexturePtr SdlRenderDevice::CreateTexture(const uint8_t* rgba, int width, int height, int pitchBytes) {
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
    std::vector<uint8_t> converted(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, pitchBytes, format, converted.data(),
                      width * 4);
    SDL_UpdateTexture(t, nullptr, converted.data(), width * 4);
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  auto texture = std::make_shared<Texture>(t, width, height);
  bool opaque = true;
  for (int y = 0; y < height && opaque; ++y) {
    const uint8_t* row = rgba + static_cast<ptrdiff_t>(y) * pitchBytes;
    for (int x = 0; x < width; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  texture->SetOpaque(opaque);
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
  if (flip == 0 && DrawVisiblePart(texture, srcp, dst, p.angleDegrees)) return;
  SDL_RenderCopyExF(renderer_, t, srcp, &dst, p.angleDegrees, &centre, static_cast<SDL_RendererFlip>(flip));
}

/* A stretched copy that reaches past the surface: the software renderer would stretch the whole
 * copy into a temporary first and then blend the part on the surface. This stretches only that part
 * (SoftStretch reproduces SDL's filter bit for bit) and blends it with the same blitter, so the
 * surface ends with the same bytes. Anything else (turned, mirrored, unscaled, clipped, wholly on
 * the surface, or a size SDL refuses) is left to SDL. */
bool SdlRenderDevice::DrawVisiblePart(const Texture& texture, const SDL_Rect* source, const SDL_FRect& dst,
                                      double angle) {
  if (!surface_ || static_cast<int>(angle / 360) != angle / 360 || SDL_RenderIsClipEnabled(renderer_))
    return false;
  SDL_Texture* t = texture.Handle();
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(t, &mode) != 0 || mode != SDL_ScaleModeLinear) return false;
  SDL_Rect src{0, 0, texture.Width(), texture.Height()};
  if (source && !SDL_IntersectRect(source, &src, &src)) return false;
  // The software renderer's own rounding of the destination.
  SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
             static_cast<int>(dst.h)};
  const int kMaxStretch = 65535;  // pixels: SDL refuses to stretch to or from more
  if (src.w < 2 || src.h < 2 || d.w < 1 || d.h < 1 || d.w > kMaxStretch || d.h > kMaxStretch) return false;
  bool scaled = src.w != d.w || src.h != d.h;
  bool past = d.x < 0 || d.y < 0 || d.x + d.w > surface_->w || d.y + d.h > surface_->h;
  if (!scaled || !past) return false;
  SDL_Rect whole{0, 0, surface_->w, surface_->h}, seen;
  if (!SDL_IntersectRect(&d, &whole, &seen)) return true;
  if (!visiblePart_) {
    visiblePart_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, surface_->format->format);
    if (!visiblePart_) return false;
  }
  void* pixels = nullptr;
  int pitch = 0;
  SDL_RenderFlush(renderer_);  // what was drawn before lies under this
  if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
  const uint8_t* first =
      static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(src.y) * pitch + src.x * 4;
  SDL_Rect window{seen.x - d.x, seen.y - d.y, seen.w, seen.h};
  StretchLinearWindow(first, pitch, src.w, src.h, d.w, d.h, window,
                      static_cast<uint8_t*>(visiblePart_->pixels), visiblePart_->pitch,
                      LinkedStretchKernel());
  SDL_UnlockTexture(t);
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureColorMod(t, &r, &g, &b);
  SDL_GetTextureAlphaMod(t, &a);
  SDL_GetTextureBlendMode(t, &blend);
  SDL_SetSurfaceColorMod(visiblePart_, r, g, b);
  SDL_SetSurfaceAlphaMod(visiblePart_, a);
  SDL_SetSurfaceBlendMode(visiblePart_, blend);
  SDL_Rect part{0, 0, seen.w, seen.h};
  SDL_SetClipRect(surface_, nullptr);
  SDL_BlitSurface(visiblePart_, &part, surface_, &seen);
  return true;
}

void SdlRenderDevice::FillRect(const Rect& r, Color c) {
  SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_FRect f{r.x, r.y, r.width, r.height};
  SDL_RenderFillRectF(renderer_, &f);
}

void SdlRenderDevice::DrawLine(Vec2 a, Vec2 b, Color c) {
  SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
  SDL_RenderDrawLineF(renderer_, a.x, a.y, b.x, b.y);
}

void SdlRenderDevice::DrawGeometry(const Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount, BlendMode blend) {
  SDL_Texture* t = nullptr;
  if (texture) {
    if (!texture->Valid()) return;
    t = texture->Handle();
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    Uint8 alpha = 255;
    for (int i = 0; i < vertexCount; ++i) alpha = std::min(alpha, vertices[i].color.a);
    SDL_SetTextureBlendMode(t, BlendFor(*texture, blend, alpha));
  }
  SDL_RenderGeometry(renderer_, t, vertices, vertexCount, indices, indexCount);
}

void SdlRenderDevice::SetClip(const Rect& r) {
  if (r.width <= 0 || r.height <= 0) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_Rect c{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
             static_cast<int>(r.height)};
  SDL_RenderSetClipRect(renderer_, &c);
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
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderDevice::DrawOverlays() {
  // Overlays may add or remove overlays while they draw.
  std::vector<Overlay> snapshot = overlays_;
  for (const Overlay& o : snapshot) {
    bool live =
        std::any_of(overlays_.begin(), overlays_.end(), [&](const Overlay& x) { return x.id == o.id; });
    if (!live || !o.draw) continue;
    o.draw();
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
}

void SdlRenderDevice::EndFrame() {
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

void SdlRenderDevice::MakeCurrent() {
  g_liveGeneration = generation_;
  g_device = this;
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
