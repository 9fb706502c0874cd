/*
 * Draws UI images and text on a render device, and registers their fields by name. Each drawing
 * method converts the graphic's canvas rectangle to the screen, fades the colour by the canvas
 * groups above it, and returns early when nothing would show. Images take their texture from a
 * sprite and fall back to a filled rectangle. Text lays out its string and renders it into a
 * texture of its own, kept in a cache until the text, style, size or device changes.
 */
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Serialization.h"
#include "engine/text/Text.h"
#include "engine/ui/Canvas.h"

namespace vw {

VW_REGISTER(Graphic) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

VW_REGISTER(Image) {
  t.Field("sprite", &Image::sprite).Field("preserveAspect", &Image::preserveAspect);
}

VW_REGISTER(RawImage) {
  t.Field("texture", &RawImage::texture)
      .Field("uvPosition", &RawImage::uvPosition)
      .Field("uvSize", &RawImage::uvSize);
}

VW_REGISTER(Text) {
  t.Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("lineSpacing", &Text::lineSpacing);
}

VW_REGISTER(TextMesh) {
  t.Field("fontAsset", &TextMesh::fontAsset).Field("margin", &TextMesh::margin);
}

void FieldCodec<Margins>::Read(const Json& j, Margins& v, LoadContext&) {
  // Starts from the present values, so an element that ReadFloats leaves alone keeps its old
  // value. The order left, top, right, bottom has to match Write.
  float f[4] = {v.left, v.top, v.right, v.bottom};
  ReadFloats(j, f, 4, 4, "margins [left, top, right, bottom]");
  v = {f[0], f[1], f[2], f[3]};
}

Json FieldCodec<Margins>::Write(const Margins& v, DumpContext&) {
  return Json::array({FloatJson(v.left), FloatJson(v.top), FloatJson(v.right), FloatJson(v.bottom)});
}

// ---- graphics

Color Graphic::DrawColor() const {
  // Group alphas multiply all the way up, starting with groups on this object: an alpha of 0.8
  // under two groups of 0.5 draws at 0.2. The groups leave red, green and blue alone.
  Color c = color * tint;
  for (Transform* t = transform; t; t = t->Parent())
    for (auto* g : t->gameObject->GetComponents<CanvasGroup>())
      if (g->Enabled()) c.a *= g->alpha;
  return c;
}

// Draws nothing, but a plain Graphic is still in the draw list and can take touches.
void Graphic::Draw(RenderDevice&, const Canvas&) {}

void Image::SetSprite(const std::string& path) {
  if (path.empty()) {
    sprite = {};
    return;
  }
  std::string error;
  // The path is kept even when loading fails; the sprite then has no asset, and Draw fills the
  // rectangle with the colour.
  sprite.path = path;
  sprite.asset = AssetCache::Load<Sprite>(path, error);
  if (!sprite.asset) Log::Warning("ui: image " + gameObject->name + ": " + error);
}

namespace {

// The largest rectangle of the given width-to-height ratio, centred in r. A 200 by 100 box with
// aspect 1 is too wide, so the width becomes 100 and x moves right by 50. Zero or negative sizes
// return r unchanged, which also avoids dividing by zero.
Rect FitAspect(const Rect& r, float aspect) {
  if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

float ScreenAngle(const Transform* t) {
  return -t->Rotation().ZAngle();  // counter-clockwise in the scene, clockwise on screen
}

// Whether a quad drawn over a screen rectangle, turned about its centre, lies wholly off the
// surface: it shows nothing, so its texture need not be made yet (menu pages waiting beside the
// screen make theirs when they slide in).
bool OffSurface(const RenderDevice& device, const Rect& r, float angleDegrees = 0) {
  float x0 = std::min(r.x, r.x + r.width), x1 = std::max(r.x, r.x + r.width);
  float y0 = std::min(r.y, r.y + r.height), y1 = std::max(r.y, r.y + r.height);
  if (angleDegrees != 0) {  // any turn stays within the circle through the corners
    // A box of 30 by 40 gets a radius of 25, half its diagonal. The circle is wider than the
    // turned quad, so a quad just outside may count as visible, but a visible one does not count
    // as outside.
    const float radius = 0.5f * std::hypot(x1 - x0, y1 - y0);
    const float cx = 0.5f * (x0 + x1), cy = 0.5f * (y0 + y1);
    x0 = cx - radius;
    x1 = cx + radius;
    y0 = cy - radius;
    y1 = cy + radius;
  }
  return x0 >= static_cast<float>(device.Width()) || y0 >= static_cast<float>(device.Height()) || x1 <= 0 ||
         y1 <= 0;
}

}  // namespace

void Image::Draw(RenderDevice& device, const Canvas& canvas) {
  RectTransform* rt = GetRect();
  if (!rt) return;
  Rect r = canvas.CanvasRectToScreen(rt->CanvasRect());
  Color c = DrawColor();
  if (c.a <= 0) return;
  const float angle = ScreenAngle(transform);
  // Must stay ahead of GetTexture, so that an image waiting off the surface does not ask for its
  // texture.
  if (OffSurface(device, r, angle)) return;
  const Texture* tex = sprite && sprite->image ? sprite->image->GetTexture() : nullptr;
  if (!tex) {
    // An Image without a sprite is thus a plain coloured panel.
    device.FillRect(r, c);
    return;
  }
  DrawParams p;
  p.source = sprite->rect;
  // The height test guards the division; a sprite without height fills the whole rectangle.
  p.destination =
      preserveAspect && sprite->rect.height > 0 ? FitAspect(r, sprite->rect.width / sprite->rect.height) : r;
  p.color = c;
  p.angleDegrees = angle;
  device.Draw(*tex, p);
}

void RawImage::Draw(RenderDevice& device, const Canvas& canvas) {
  RectTransform* rt = GetRect();
  if (!rt) return;
  Color c = DrawColor();
  if (c.a <= 0) return;
  Rect r = canvas.CanvasRectToScreen(rt->CanvasRect());
  const float angle = ScreenAngle(transform);
  if (OffSurface(device, r, angle)) return;
  const Texture* tex = texture && texture->image ? texture->image->GetTexture() : nullptr;
  if (!tex) {
    device.FillRect(r, c);
    return;
  }
  const Rect& f = texture->rect;
  DrawParams p;
  p.destination = r;
  // The uv window is a share of the sprite's own rectangle, not of the whole texture. With a
  // rectangle at x = 64 and 32 wide, uvPosition.x = 0.5 and uvSize.x = 0.5 read from x = 80, 16
  // wide.
  p.source = {f.x + uvPosition.x * f.width, f.y + uvPosition.y * f.height, uvSize.x * f.width,
              uvSize.y * f.height};
  p.color = c;
  p.angleDegrees = angle;
  device.Draw(*tex, p);
}

// ---- text

struct Text::Cache {
  // What the picture was rendered from: the text, the family, and the numbers as text (so that
  // changes too small to print render nothing new), compared field by field without allocating.
  std::string text;
  std::string family;
  char numbers[160] = {};
  TexturePtr texture;
  // A texture belongs to the device that made it, so a different device forces a new one.
  RenderDevice* device = nullptr;
  RasterImage image;  // kept for its origin and size
  TextLayout layout;
  bool rendered = false;  // image and texture made from the layout (not while it lies off the surface)
};

// Constructor and destructor are defined here, where Cache is a complete type, because the owning
// pointer needs the full type to delete it.
Text::Text() = default;
Text::~Text() = default;

namespace {

TextAlign HorizontalAlign(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return TextAlign::Left;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return TextAlign::Center;
    default:
      return TextAlign::Right;
  }
}

// The share of the spare width that goes to the left of the text.
float HorizontalShare(TextAnchor a) {
  switch (HorizontalAlign(a)) {
    case TextAlign::Left:
      return 0;
    case TextAlign::Center:
      return 0.5f;
    default:
      return 1;
  }
}

float VerticalShare(TextAnchor a) {
  // Relies on the enum listing its anchors row by row, three to a row from zero: value 4 gives row
  // 1 and a share of 0.5.
  int row = static_cast<int>(a) / 3;  // upper, middle, lower
  return row * 0.5f;
}

}  // namespace

TextLayout Text::Layout(float pixelsPerUnit) const {
  TextStyle style;
  std::string family = FontFamily();
  // An empty name leaves the style's default family in place.
  if (!family.empty()) style.family = family;
  style.sizePx = std::max(1.0f, fontSize * pixelsPerUnit);
  style.bold = Bold();
  style.italic = Italic();
  style.align = HorizontalAlign(alignment);
  style.lineSpacing = lineSpacing;
  if (wrap) {
    if (RectTransform* rt = GetRect()) {
      Margins m = TextMargins();
      // Scaled by the same factor as the font. A width of 200 with margins of 10 on both sides at
      // 2 pixels per unit wraps at 360. Margins wider than the box still leave 1 pixel, not a
      // negative width.
      style.wrapWidth = std::max(1.0f, (rt->Size().x - m.left - m.right) * pixelsPerUnit);
    }
  }
  return LayoutText(text, style);
}

// Measured at one pixel per unit and without a wrap width, so a wrapping text reports the width it
// would need unwrapped, plus its margins.
Vec2 Text::PreferredSize() const {
  TextStyle style;
  std::string family = FontFamily();
  if (!family.empty()) style.family = family;
  style.sizePx = std::max(1.0f, fontSize);
  style.bold = Bold();
  style.italic = Italic();
  style.lineSpacing = lineSpacing;
  Margins m = TextMargins();
  Vec2 s = LayoutText(text, style).size;
  return {s.x + m.left + m.right, s.y + m.top + m.bottom};
}

void Text::Draw(RenderDevice& device, const Canvas& canvas) {
  RectTransform* rt = GetRect();
  if (!rt || text.empty()) return;
  Color c = DrawColor();
  if (c.a <= 0) return;
  UiFrame frame = rt->Frame();
  // Screen pixels per text unit. The absolute value keeps the font size positive when the object
  // is flipped by a negative scale.
  float k = canvas.ScaleFactor() * std::fabs(frame.scale.y);
  Margins m = TextMargins();
  Rect box = frame.CanvasRect();
  // y grows upwards in canvas units, so the bottom margin shifts the origin and the top margin
  // only shrinks the height.
  box = {box.x + m.left * frame.scale.x, box.y + m.bottom * frame.scale.y,
         box.width - (m.left + m.right) * frame.scale.x, box.height - (m.top + m.bottom) * frame.scale.y};
  Rect r = canvas.CanvasRectToScreen(box);

  // Rendered in white at the pixel size it shows at; the colour is applied when drawing.
  char numbers[sizeof(Cache::numbers)];
  // The width is part of the key only when wrapping; otherwise a dash takes its place, and
  // resizing the box moves the text without rendering it again. The separators keep neighbouring
  // numbers from running together.
  if (wrap)
    std::snprintf(numbers, sizeof numbers, "%f\x1f%d\x1f%d\x1f%f\x1f%f", fontSize * k,
                  static_cast<int>(fontStyle), static_cast<int>(alignment), r.width, lineSpacing);
  else
    std::snprintf(numbers, sizeof numbers, "%f\x1f%d\x1f%d\x1f-\x1f%f", fontSize * k,
                  static_cast<int>(fontStyle), static_cast<int>(alignment), lineSpacing);
  std::string family = FontFamily();
  if (!cache_) cache_ = std::make_unique<Cache>();
  if (cache_->text != text || cache_->family != family || std::strcmp(cache_->numbers, numbers) != 0 ||
      cache_->device != &device) {
    cache_->text = text;
    cache_->family = family;
    std::memcpy(cache_->numbers, numbers, sizeof numbers);
    cache_->device = &device;
    // Only the layout is made now, since the position below needs its size; the costly picture
    // waits until the text is near the surface.
    cache_->layout = Layout(k);
    cache_->rendered = false;
    // Dropped together with the layout, so an old picture cannot be drawn at the new position.
    cache_->texture = nullptr;
  }
  const TextLayout& layout = cache_->layout;
  float boxWidth = wrap ? layout.boxWidth : layout.size.x;
  // With the box at x = 100, 200 wide, and centred text 80 wide, the spare 120 is halved and the
  // text starts at 160.
  float left = r.x + (r.width - boxWidth) * HorizontalShare(alignment);
  float top = r.y + (r.height - layout.size.y) * VerticalShare(alignment);
  if (!cache_->rendered) {
    // Ink may reach past the layout box (slants, marks, tall accents), never by two sizes of the
    // font: a text farther than that off the surface shows nothing, and renders once it comes in.
    const float reach = 2 * std::max(fontSize * k, 1.0f);
    if (OffSurface(device, {left - reach, top - reach, boxWidth + 2 * reach, layout.size.y + 2 * reach}))
      return;
    // Set before the result is known, so a text of blanks, whose image is empty, is not rendered
    // again every frame.
    cache_->rendered = true;
    cache_->image = RenderText(cache_->layout, Color::White());
    cache_->texture = cache_->image.Empty()
                          ? nullptr
                          : device.CreateTexture(cache_->image.pixels.data(), cache_->image.width,
                                                 cache_->image.height, cache_->image.width * 4);
    // The texture holds the pixels now, so their memory is given back; clearing alone would keep
    // it reserved. Width, height and origin are still needed below.
    cache_->image.pixels.clear();
    cache_->image.pixels.shrink_to_fit();
  }
  if (!cache_->texture) return;
  DrawParams p;
  // Rounded to whole pixels and drawn at the image's own size, so texture pixels meet screen
  // pixels one to one and the letters stay sharp. The origin offset makes room for ink outside the
  // layout box.
  p.destination = {std::round(left) - static_cast<float>(cache_->image.originX),
                   std::round(top) - static_cast<float>(cache_->image.originY),
                   static_cast<float>(cache_->image.width), static_cast<float>(cache_->image.height)};
  // Because the colour is not part of the cache key, fading a text costs no new rendering.
  p.color = c;
  device.Draw(*cache_->texture, p);
}

}  // namespace vw
