#pragma once
// What the UI draws: coloured or textured rectangles (Image, RawImage) and texts (Text,
// TextMesh). Every graphic can take touches (raycastTarget) or let them through.
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"

namespace vw {

struct TextLayout;

class Graphic : public Behaviour {
  VW_COMPONENT(Graphic, Behaviour)
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // The tint a control's state lays over the colour (not saved).
  Color tint = Color::White();

  RectTransform* GetRect() const { return GetComponent<RectTransform>(); }
  // The colour drawn: colour x tint x the alpha of enclosing canvas groups.
  Color DrawColor() const;
  virtual void Draw(RenderDevice& device, const Canvas& canvas);
};

class Image : public Graphic {
  VW_COMPONENT(Image, Graphic)
 public:
  Asset<Sprite> sprite;  // none: a plain colour
  bool preserveAspect = false;

  // By path ("sprites/ui#button"); an empty path shows the plain colour.
  void SetSprite(const std::string& path);
  void SetSprite(const Asset<Sprite>& s) { sprite = s; }
  void Draw(RenderDevice& device, const Canvas& canvas) override;
};

class RawImage : public Graphic {
  VW_COMPONENT(RawImage, Graphic)
 public:
  Asset<Sprite> texture;  // the sprite's whole frame, or the part uvPosition/uvSize pick
  Vec2 uvPosition{0, 0};  // the part of the texture shown, 0..1 from the top left
  Vec2 uvSize{1, 1};

  void SetTexture(const Asset<Sprite>& t) { texture = t; }
  void Draw(RenderDevice& device, const Canvas& canvas) override;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// Edges kept free inside a text's rectangle, in canvas units.
struct Margins {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  bool operator==(const Margins&) const = default;
};

template <>
struct FieldCodec<Margins> {
  static void Read(const Json& j, Margins& v, LoadContext&);
  static Json Write(const Margins& v, DumpContext&);
};

// A paragraph in a font family found by name. Right-to-left scripts are reordered and shaped
// by their content; lines wrap at the rectangle's width.
class Text : public Graphic {
  VW_COMPONENT(Text, Graphic)
 public:
  Text();
  ~Text() override;
  std::string text;
  std::string font;  // a font family ("DejaVu Sans", "Amiri", ...); empty: the default
  float fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;

  void SetText(const std::string& value) { text = value; }
  bool Bold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic; }
  bool Italic() const { return fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic; }
  // Lays the text out at `pixelsPerUnit` pixels per canvas unit inside its rectangle.
  TextLayout Layout(float pixelsPerUnit) const;
  // The size the text needs without wrapping, in canvas units.
  Vec2 PreferredSize() const;
  void Draw(RenderDevice& device, const Canvas& canvas) override;

 protected:
  virtual std::string FontFamily() const { return font; }
  virtual Margins TextMargins() const { return {}; }

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

// A text set up with a font asset name and margins, as the story and credit screens use.
class TextMesh : public Text {
  VW_COMPONENT(TextMesh, Text)
 public:
  std::string fontAsset;  // a font family name; empty: the Text font
  Margins margin;

 protected:
  std::string FontFamily() const override { return fontAsset.empty() ? font : fontAsset; }
  Margins TextMargins() const override { return margin; }
};

}  // namespace vw

VW_ENUM_NAMES(vw::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
VW_ENUM_NAMES(vw::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic")
