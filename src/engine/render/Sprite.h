#pragma once
// Sprites: a region of an image with a pivot and a scale (pixels per world unit).
// In files a sprite is a path: "sprites/box" (the whole image, or the first frame of a sheet) or
// "sprites/girl#walk3" (a named frame). The path finds "sprites/box.json" (a sheet description:
// {"image": "box.png", "ppu": 100, "pivot": [0.5, 0], "frames": [{"name", "x", "y", "w", "h"}]})
// or "sprites/box.png", in the content folder first, then among the generated files.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace vw {

class ImageDecodeJob;

// The pixels of one image, shared by every sprite cut from it. The texture is made when first
// drawn, and made again for a new renderer (each engine has its own). An image read from a file
// knows its size from the file's header and decodes its pixels only when they are first needed,
// so a run that never draws never decodes; once a texture holds them they are let go.
class SpriteImage {
 public:
  SpriteImage(std::string file, int width, int height, std::vector<uint8_t> rgba);
  SpriteImage(std::string file, int width, int height);  // pixels decoded from `file` on demand
  const std::string& File() const { return file_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Empty when the file can no longer be decoded (logged).
  const std::vector<uint8_t>& Pixels() const;
  // Null without a render device.
  const Texture* GetTexture();
  // Has a worker decode the pixels now (when the decode pool is on), so the first draw finds them
  // ready; nothing changes but when they are decoded. Nothing while a texture holds them.
  void DecodeAhead();
  // Lets go of pixels decoded ahead that no texture holds yet (they decode again if wanted);
  // returns their bytes.
  size_t DropDecodedAhead();
  // Straight RGBA at a pixel (y down); clear outside the image.
  Color PixelAt(int x, int y) const;
  // Whether a texture of the live renderer holds the pixels now.
  bool HasTexture() const { return texture_ && texture_->Valid(); }
  // The bytes the decoded pixels take in memory now: 0 while a texture alone holds them.
  size_t DecodedBytes() const { return rgba_.capacity(); }

 private:
  std::string file_;
  int width_;
  int height_;
  bool fromFile_ = false;
  mutable bool decoded_ = true;
  mutable std::vector<uint8_t> rgba_;
  mutable std::shared_ptr<ImageDecodeJob> pending_;  // pixels being decoded ahead
  TexturePtr texture_;
};

class Sprite {
 public:
  std::string name;
  std::shared_ptr<SpriteImage> image;
  Rect rect;               // in image pixels, y down
  Vec2 pivot{0.5f, 0.5f};  // fraction of the frame from its bottom-left corner, y up
  float pixelsPerUnit = 100;

  // The frame's size in world units.
  Vec2 Size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

  // A sprite from RGBA pixels (tests, generated bits); the whole image is its frame.
  static std::shared_ptr<Sprite> FromPixels(const std::string& name, const uint8_t* rgba, int width,
                                            int height, float pixelsPerUnit = 100, Vec2 pivot = {0.5f, 0.5f});
  // A plain rectangle of one colour.
  static std::shared_ptr<Sprite> Solid(Color color, int width, int height, float pixelsPerUnit = 100,
                                       Vec2 pivot = {0.5f, 0.5f});
  // Loads by path as described above; null with a reason on error.
  static std::shared_ptr<Sprite> Load(const std::string& path, std::string& error);
  // The image file that Load would read for a sprite path, or empty when it names none (no errors:
  // Load reports those). Touches no shared state, so a worker thread may ask.
  static std::string ImageFileOf(const std::string& path);
  // The frame names of a sheet, in file order ("sprites/girl" gives "idle0", "walk0", ...).
  static std::vector<std::string> FrameNames(const std::string& sheetPath, std::string& error);
  // Lets go of the cached sprites of every image no held sprite shows, and so of those images,
  // their pixels and textures (a scene change calls it once the new scene is built). The frames
  // of an image still in use stay cached: animations swap to them by path. Returns how many
  // sprites went.
  static size_t ReleaseUnused();
  // Lets go of every image's pixels decoded ahead and never drawn (the pages of a menu nobody
  // opened), so that a scene change does not hold them while the next scene's images decode.
  // Returns their bytes. They decode again when wanted.
  static size_t DropUndrawnDecodedAhead();
  // Has the images that held sprites show, and neither a texture nor decoded pixels hold, decoded
  // ahead again (a new scene sharing images the old one never drew).
  static void DecodeHeldAhead();
};

template <>
struct AssetLoader<Sprite> {
  static std::shared_ptr<Sprite> Load(const std::string& path, std::string& error) {
    return Sprite::Load(path, error);
  }
};

}  // namespace vw
