/*
 * Projects sprite frames, tiled areas and billboards through the camera's view and sends them to
 * the render device, on behalf of the renderer components below. SpriteRenderer::Draw sets the
 * context's blend mode and calls DrawSprite or DrawSpriteTiled, which fetch the texture.
 * DrawSprite first offers the frame to DrawFlat, which sends one turned copy; what that declines,
 * like tiles and billboards, goes through DrawQuad as two triangles. Corners run top left, top
 * right, bottom right, bottom left throughout, and the texture coordinates must keep the same
 * order.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Serialization.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SortingLayers.h"

namespace vw {

namespace {
// Clamps first, then rounds to nearest: 1.0 gives 255.5, which the cast cuts to 255.
Uint8 ToByte(float v) {
  return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}
// The matrix is three rows of four with the translation in 3, 7 and 11. The point lies in the
// sprite's plane (z = 0), so the third column is not read.
Vec3 Apply(const float m[12], float x, float y) {
  return {m[0] * x + m[1] * y + m[3], m[4] * x + m[5] * y + m[7], m[8] * x + m[9] * y + m[11]};
}
// The frame's corners in its own plane: top left, top right, bottom right, bottom left.
void LocalCorners(const Sprite& s, float scale, bool flipX, bool flipY, float out[8]) {
  // A 100 x 50 frame at 100 pixels per unit with pivot (0.5, 0) gives l = -0.5, r = 0.5, b = 0, t
  // = 0.5.
  Vec2 size = s.Size() * scale;
  float l = -s.pivot.x * size.x, r = (1 - s.pivot.x) * size.x;
  float b = -s.pivot.y * size.y, t = (1 - s.pivot.y) * size.y;
  // Flips mirror about the pivot, not the frame's middle: with pivot.x = 0, a frame 1 wide moves
  // from 0..1 to 0..-1. The texture coordinates stay put, so the picture turns over with its
  // corners.
  if (flipX) {
    l = -l;
    r = -r;
  }
  if (flipY) {
    b = -b;
    t = -t;
  }
  const float c[8] = {l, t, r, t, r, b, l, b};
  std::copy(c, c + 8, out);
}
}  // namespace

// k is the number of pixels a world unit covers at depth d: with a focal length of 500 and d = 10
// it is 50, so a point 2 units right of the camera lands 100 pixels right of the centre. World y
// goes up and screen y down, hence the minus.
bool RenderContext::Project(Vec3 w, SDL_FPoint& out) const {
  float d = w.z - view.position.z;
  if (d < view.nearClip) return false;
  float k = focal_ / d;
  out.x = view.width * 0.5f + (w.x - view.position.x) * k;
  out.y = view.height * 0.5f - (w.y - view.position.y) * k;
  return true;
}

// One corner in front of the near plane's limit drops the whole quad, as nothing is clipped there.
// The screen test uses the bounding box, so a turned quad may be sent although it just misses the
// view.
void RenderContext::DrawQuad(const Texture& texture, const Vec3 corners[4], const float uv[8], Color color) {
  SDL_Vertex v[4];
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  SDL_Color c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (int i = 0; i < 4; ++i) {
    if (!Project(corners[i], v[i].position)) return;
    v[i].color = c;
    v[i].tex_coord = {uv[i * 2], uv[i * 2 + 1]};
    minX = std::min(minX, v[i].position.x);
    maxX = std::max(maxX, v[i].position.x);
    minY = std::min(minY, v[i].position.y);
    maxY = std::max(maxY, v[i].position.y);
  }
  if (maxX < 0 || maxY < 0 || minX > view.width || minY > view.height) return;
  // Both triangles share the diagonal from corner 0 to corner 2.
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  device->DrawGeometry(&texture, v, 4, kIndices, 6, blend);
  ++drawn;
}

// True means the sprite is dealt with, drawn or culled; false sends DrawSprite on to triangles.
bool RenderContext::DrawFlat(const Texture& tex, const Sprite& sprite, const float m[12], Color color,
                             bool flipX, bool flipY, float scale) {
  // Turned only about z and not skewed: a rotated rectangle on screen, which the device draws
  // faster as one copy than as two triangles.
  if (m[2] != 0 || m[6] != 0 || m[8] != 0 || m[9] != 0) return false;
  // a and b are where the matrix takes the local x and y axes. They must be nearly perpendicular,
  // measured against their lengths so that scale does not matter. A zero det means a collapsed
  // axis, and a negative one means the matrix mirrors.
  Vec2 a{m[0], m[4]}, b{m[1], m[5]};
  float det = a.x * b.y - a.y * b.x;
  if (std::fabs(Vec2::Dot(a, b)) > 1e-4f * (a.SqrMagnitude() + b.SqrMagnitude()) || det == 0) return false;
  // A rotation cannot express a mirror, so it becomes an x flip with a turned round. For x scale
  // -1, a = (-1, 0) becomes (1, 0): angle 0, flipped. For y scale -1, a = (1, 0) becomes (-1, 0):
  // flipped and turned by half a circle, which is a y mirror.
  bool mirrorX = (det < 0) != flipX;
  if (det < 0) a = -a;
  // The software renderer turns copies slowly; triangles are quicker there.
  if (softwareDevice && std::fabs(a.y) > 1e-5f * std::fabs(a.x)) return false;
  float d = m[11] - view.position.z;
  // The whole frame shares one z here, so a single depth test does; true, because triangles would
  // be culled as well.
  if (d < view.nearClip) return true;
  float k = focal_ / d;
  Vec2 size = sprite.Size() * scale;
  float w = size.x * a.Magnitude() * k, h = size.y * b.Magnitude() * k;
  // The pivot moves with the flip: 0.25 from the left becomes 0.75 once mirrored.
  float px = mirrorX ? 1 - sprite.pivot.x : sprite.pivot.x;
  float py = flipY ? sprite.pivot.y : 1 - sprite.pivot.y;  // from the top
  float cx = view.width * 0.5f + (m[3] - view.position.x) * k;
  float cy = view.height * 0.5f - (m[7] - view.position.y) * k;
  // No corner is farther from a pivot inside the frame than the diagonal, which is at most w + h,
  // so this holds at any angle.
  float reach = w + h;
  if (cx + reach < 0 || cy + reach < 0 || cx - reach > view.width || cy - reach > view.height) return true;
  DrawParams p;
  p.source = sprite.rect;
  p.destination = {cx - px * w, cy - py * h, w, h};
  // Negated because a turn that is anticlockwise with y up has the opposite sign with y down.
  p.angleDegrees = -std::atan2(a.y, a.x) * Mathf::Rad2Deg;
  p.pivot = {px, py};
  p.flipX = mirrorX;
  p.flipY = flipY;
  p.color = color;
  p.blend = blend;
  device->Draw(tex, p);
  ++drawn;
  return true;
}

// The texture is fetched before any culling, so a sprite off screen still gets its pixels decoded
// and uploaded. A fully transparent one returns before that.
void RenderContext::DrawSprite(const Sprite& sprite, const float m[12], Color color, bool flipX, bool flipY,
                               float scale) {
  if (!sprite.image || color.a <= 0) return;
  const Texture* tex = sprite.image->GetTexture();
  if (!tex) return;
  if (DrawFlat(*tex, sprite, m, color, flipX, flipY, scale)) return;
  float local[8];
  LocalCorners(sprite, scale, flipX, flipY, local);
  Vec3 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = Apply(m, local[i * 2], local[i * 2 + 1]);
  float iw = 1.0f / static_cast<float>(sprite.image->Width());
  float ih = 1.0f / static_cast<float>(sprite.image->Height());
  // A frame at x 32, 32 wide, in an image 128 wide spans 0.25 to 0.5. v grows downwards like the
  // rect, so v0 belongs to the top corners.
  float u0 = sprite.rect.x * iw, u1 = sprite.rect.XMax() * iw;
  float v0 = sprite.rect.y * ih, v1 = sprite.rect.YMax() * ih;
  const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
  DrawQuad(*tex, corners, uv, color);
}

void RenderContext::DrawSpriteTiled(const Sprite& sprite, const float m[12], Color color, bool flipX,
                                    bool flipY, Vec2 area) {
  if (!sprite.image || color.a <= 0) return;
  const Texture* tex = sprite.image->GetTexture();
  if (!tex) return;
  Vec2 tile = sprite.Size();
  if (tile.x <= 0 || tile.y <= 0) return;
  // If either side is missing, both fall back to one frame.
  if (area.x <= 0 || area.y <= 0) area = tile;
  // A runaway size must not stall the frame.
  if (area.x / tile.x * (area.y / tile.y) > 4096) {
    // Enlarges the tiles instead of cutting the area: 128 x 128 units of 1 x 1 tiles would be
    // 16384, so k = 2 and 64 x 64 are left.
    float k = std::sqrt(area.x / tile.x * (area.y / tile.y) / 4096);
    tile = tile * k;
  }
  float iw = 1.0f / static_cast<float>(sprite.image->Width());
  float ih = 1.0f / static_cast<float>(sprite.image->Height());
  // The pivot places the whole area, not a single tile.
  float left = -sprite.pivot.x * area.x, bottom = -sprite.pivot.y * area.y;
  float right = left + area.x, top = bottom + area.y;
  float sx = flipX ? -1.0f : 1.0f, sy = flipY ? -1.0f : 1.0f;
  // Rows start at the bottom, so the cut one is at the top before any flip. The small margin stops
  // rounding in the repeated addition from adding a sliver row.
  for (float y = bottom; y < top - 1e-4f; y += tile.y) {
    float h = std::min(tile.y, top - y);
    // A cut top row keeps the frame's upper part, so a strip of ground keeps its grass.
    float v0 = sprite.rect.y * ih, v1 = (sprite.rect.y + sprite.rect.height * h / tile.y) * ih;
    for (float x = left; x < right - 1e-4f; x += tile.x) {
      float w = std::min(tile.x, right - x);
      // The texture is cut in the same share as the tile: an area 2.5 wide with tiles of 1 ends in
      // a tile 0.5 wide showing the left half of the frame.
      float u0 = sprite.rect.x * iw, u1 = (sprite.rect.x + sprite.rect.width * w / tile.x) * iw;
      // Inner tiles reach a little under their neighbours, which hides seams from rounding.
      float gw = x + w < right - 1e-4f ? w + tile.x * 0.02f : w;
      float gh = y + h < top - 1e-4f ? h + tile.y * 0.02f : h;
      // Only the geometry uses gw and gh, so an inner tile is stretched by 2%; the neighbours to
      // its right and above are drawn later and cover the excess.
      const Vec3 corners[4] = {Apply(m, sx * x, sy * (y + gh)), Apply(m, sx * (x + gw), sy * (y + gh)),
                               Apply(m, sx * (x + gw), sy * y), Apply(m, sx * x, sy * y)};
      const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
      DrawQuad(*tex, corners, uv, color);
    }
  }
}

// All corners share the centre's z, so the square has no turn of its own. A source without width
// stands for the whole texture.
void RenderContext::DrawBillboard(const Texture& texture, const Rect& source, Vec3 c, float size,
                                  Color color) {
  float h = size * 0.5f;
  const Vec3 corners[4] = {
      {c.x - h, c.y + h, c.z}, {c.x + h, c.y + h, c.z}, {c.x + h, c.y - h, c.z}, {c.x - h, c.y - h, c.z}};
  float iw = 1.0f / static_cast<float>(texture.Width());
  float ih = 1.0f / static_cast<float>(texture.Height());
  Rect s = source.width > 0
               ? source
               : Rect{0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
  float u0 = s.x * iw, u1 = s.XMax() * iw, v0 = s.y * ih, v1 = s.YMax() * ih;
  const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
  DrawQuad(texture, corners, uv, color);
}

// ---- Renderer

VW_REGISTER(Renderer) {
  t.Field("sortingLayer", &Renderer::sortingLayer).Field("orderInLayer", &Renderer::orderInLayer);
}

// sortingLayer is a public field that can change without notice, so the name is compared on each
// call, and the version as well, since a reload may move the layers.
int Renderer::SortingLayerIndex() const {
  if (cachedVersion_ != SortingLayers::Version() || cachedLayerName_ != sortingLayer) {
    cachedLayer_ = SortingLayers::Index(sortingLayer);
    cachedLayerName_ = sortingLayer;
    cachedVersion_ = SortingLayers::Version();
  }
  return cachedLayer_;
}

float Renderer::SortDepth() const {
  return transform->Position().z;
}

// Without a RenderModule this does nothing, and OnDisable likewise.
void Renderer::OnEnable() {
  if (RenderModule* m = RenderModule::Get()) m->Add(this);
}

void Renderer::OnDisable() {
  if (RenderModule* m = RenderModule::Get()) m->Remove(this);
}

// ---- SpriteRenderer

VW_REGISTER(SpriteRenderer) {
  t.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("drawMode", &SpriteRenderer::drawMode)
      .Field("size", &SpriteRenderer::size)
      .Field("blendMode", &SpriteRenderer::blendMode);
}

// Asset and path change together; leaving the path out clears the old one, so it cannot name a
// sprite no longer shown.
void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> s, std::string path) {
  sprite.asset = std::move(s);
  sprite.path = std::move(path);
}

// Uses LocalToWorld, while Draw takes its matrix from RenderLocalToWorld.
Bounds SpriteRenderer::GetBounds() const {
  Vec3 p = transform->Position();
  const Sprite* s = sprite.Get();
  if (!s) return {p, {0, 0, 0}};
  float m[12];
  transform->LocalToWorld(m);
  float local[8];
  LocalCorners(*s, 1.0f, flipX, flipY, local);
  // Tiled with a zero side keeps the single frame's corners, matching the fallback in
  // DrawSpriteTiled.
  if (drawMode == SpriteDrawMode::Tiled && size.x > 0 && size.y > 0) {
    float l = -s->pivot.x * size.x, b = -s->pivot.y * size.y;
    const float c[8] = {l, b + size.y, l + size.x, b + size.y, l + size.x, b, l, b};
    std::copy(c, c + 8, local);
  }
  // Starts inside out, so the first corner sets both ends. All four corners are needed: a unit
  // square turned by 45 degrees has a box about 1.41 wide.
  Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 4; ++i) {
    Vec3 w = Apply(m, local[i * 2], local[i * 2 + 1]);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
  }
  return Bounds::FromMinMax(lo, hi);
}

void SpriteRenderer::Draw(RenderContext& context) {
  const Sprite* s = sprite.Get();
  if (!s) return;
  float m[12];
  transform->RenderLocalToWorld(m);
  context.blend = blendMode;
  if (drawMode == SpriteDrawMode::Tiled)
    context.DrawSpriteTiled(*s, m, color, flipX, flipY, size);
  else
    context.DrawSprite(*s, m, color, flipX, flipY);
  // The context is passed in by reference, so the mode is put back for whatever draws next with it
  // and sets none.
  context.blend = BlendMode::Alpha;
}

}  // namespace vw
