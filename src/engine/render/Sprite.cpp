/*
 * Turns sprite paths into regions of shared images, and decides when an image's pixels are
 * decoded, handed to a texture and let go. Load resolves a path to a sheet or a bare .png, and
 * LoadImage hands out one SpriteImage per file through a map of weak pointers, so the map itself
 * keeps no image alive. For a file whose header gives its size, pixels move from a decode job
 * (pending_) to rgba_ and then to texture_, and the copy in rgba_ goes once the texture exists.
 * The static functions near the end sweep the cached sprites or live images around a scene change.
 */
#include "engine/render/Sprite.h"

#include <map>
#include <set>

#include "engine/core/Files.h"
#include "engine/core/HeapTrim.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/render/ImageDecode.h"

namespace vw {

// With fromFile_ left false, GetTexture keeps rgba_ after the upload, so a new renderer can be
// served from it. FromPixels relies on this, since its `file` is only a label.
SpriteImage::SpriteImage(std::string file, int width, int height, std::vector<uint8_t> rgba)
    : file_(std::move(file)), width_(width), height_(height), rgba_(std::move(rgba)) {}

// Width and height are a promise made before decoding: rects are built on them, and Pixels refuses
// data of another size.
SpriteImage::SpriteImage(std::string file, int width, int height)
    : file_(std::move(file)), width_(width), height_(height), fromFile_(true), decoded_(false) {}

// decoded_ is set before the attempt, so a failure is logged once and later calls return the empty
// vector without trying the file again.
const std::vector<uint8_t>& SpriteImage::Pixels() const {
  if (!decoded_) {
    decoded_ = true;
    int w = 0, h = 0;
    std::string error;
    bool ok = false;
    // Pixels decoded ahead are the same bytes; a file the workers left is decoded here as ever.
    if (auto job = std::move(pending_)) ok = job->Take(w, h, rgba_);
    if (!ok) ok = DecodeImageFile(file_, w, h, rgba_, error);
    // CreateTexture is given width_ and height_ rather than the buffer's length, so pixels of
    // another size must not get through. The emptied vector is the failure mark that GetTexture
    // and PixelAt test for.
    if (!ok || w != width_ || h != height_) {
      if (error.empty()) error = "the image " + file_ + " changed its size";
      Log::Error(error);
      std::vector<uint8_t>().swap(rgba_);
    }
  }
  return rgba_;
}

// Makes the texture on first use and again when Valid() turns false. For an image from a file, the
// second making decodes the file anew.
const Texture* SpriteImage::GetTexture() {
  RenderDevice* device = RenderDevice::Get();
  if (!device) return nullptr;
  if (!texture_ || !texture_->Valid()) {
    const std::vector<uint8_t>& px = Pixels();
    if (px.empty()) return nullptr;
    texture_ = device->CreateTexture(px.data(), width_, height_, width_ * 4);
    // The texture holds the pixels now; a file can give them again if they are asked for. Swapped
    // out, not assigned `{}`: that would keep the vector's whole capacity.
    if (fromFile_ && texture_) {
      // Read before the swap, after which the capacity would be 0.
      const size_t freed = rgba_.capacity();
      std::vector<uint8_t>().swap(rgba_);
      // Without this reset the next Pixels() call would return the emptied vector, which callers
      // take for a failed decode.
      decoded_ = false;
      NoteFreedBytes(freed);
    }
  }
  return texture_.get();
}

// The tests rule out images without a file, pixels already at hand, a second job for the same
// image, and pixels a live texture holds. If pending_ stays null, Pixels decodes the file itself.
void SpriteImage::DecodeAhead() {
  if (fromFile_ && !decoded_ && !pending_ && !HasTexture())
    pending_ = ImageDecodePool::Get().Start(file_, width_, height_);
}

// The size is worked out, not measured: a pending 512 x 512 image counts 1,048,576 bytes however
// far its job has got.
size_t SpriteImage::DropDecodedAhead() {
  if (!pending_) return 0;
  pending_.reset();
  return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
}

// On an image whose texture took the pixels, this decodes the whole file again and leaves the
// result in rgba_. The offset counts whole rows first: pixel (3, 2) of an image 10 wide starts at
// byte (2 * 10 + 3) * 4 = 92.
Color SpriteImage::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const std::vector<uint8_t>& px = Pixels();
  if (px.empty()) return Color::Clear();
  const uint8_t* p = px.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

namespace {
// A sheet number that is not a finite float reads as 0, which every caller then rejects as a size.
float SheetNumber(const Json& j) {
  float f = 0;
  return JsonToFloat(j, f) ? f : 0.0f;
}

// Images by file, shared while any sprite uses them; forgotten with the asset caches, so a
// reload in place reads changed files again.
std::map<std::string, std::weak_ptr<SpriteImage>>& Images() {
  static std::map<std::string, std::weak_ptr<SpriteImage>> images;
  // A static initialiser runs once, so the hook is registered on the first call only. Clearing
  // drops weak entries: sprites still held keep their old image, while the next load of that file
  // builds a new one.
  static const bool cleared = [] {
    AssetCache::OnClearAll([] {
      Images().clear();
      ImageDecodePool::Get().ForgetPrefetched();
    });
    return true;
  }();
  (void)cleared;
  return images;
}

std::shared_ptr<SpriteImage> LoadImage(const std::string& file, std::string& error) {
  auto& images = Images();
  // operator[] adds an empty entry for a new file; if the load then fails, the entry stays expired
  // until ReleaseUnused erases it.
  if (auto live = images[file].lock()) return live;
  std::shared_ptr<SpriteImage> image;
  int w = 0, h = 0;
  // When the header gives a size, only that is read here, so damaged pixel data shows up later, in
  // Pixels. Other files are decoded in full at once and report their error from here.
  if (PngFileSize(file, w, h)) {
    image = std::make_shared<SpriteImage>(file, w, h);
    image->DecodeAhead();
  } else {
    std::vector<uint8_t> rgba;
    if (!DecodeImageFile(file, w, h, rgba, error)) return nullptr;
    image = std::make_shared<SpriteImage>(file, w, h, std::move(rgba));
  }
  images[file] = image;
  return image;
}

// Keeps the slash, so "a/b.json" gives "a/" and the sheet's image name can be appended directly.
std::string Directory(const std::string& file) {
  auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// True means a sheet file exists, even a broken one, and `error` then tells whether it is usable;
// only false lets Load try the .png. `error` must come in empty, since callers read any text in it
// as failure.
bool ReadSheet(const std::string& base, std::string& sheetFile, Json& sheet, std::string& error) {
  sheetFile = ResolveContentPath(base + ".json");
  if (sheetFile.empty()) return false;
  if (!ReadJsonFile(sheetFile, sheet, error)) return true;
  if (!sheet.is_object() || !sheet.contains("image") || !sheet["image"].is_string())
    error = sheetFile + ": a sprite sheet needs \"image\"";
  return true;
}

}  // namespace

// Copies the pixels, so the caller's buffer may go afterwards; rows must be packed at width * 4
// bytes. A scale of zero or less becomes 100, which keeps Size() from dividing by zero.
std::shared_ptr<Sprite> Sprite::FromPixels(const std::string& name, const uint8_t* rgba, int width,
                                           int height, float pixelsPerUnit, Vec2 pivot) {
  if (!rgba || width <= 0 || height <= 0) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->image = std::make_shared<SpriteImage>(
      name, width, height,
      std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4));
  s->rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return s;
}

std::shared_ptr<Sprite> Sprite::Solid(Color color, int width, int height, float pixelsPerUnit, Vec2 pivot) {
  std::vector<uint8_t> px(static_cast<size_t>(std::max(width, 1)) * static_cast<size_t>(std::max(height, 1)) *
                          4);
  // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
  auto b = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = b(color.r);
    px[i + 1] = b(color.g);
    px[i + 2] = b(color.b);
    px[i + 3] = b(color.a);
  }
  return FromPixels("solid", px.data(), std::max(width, 1), std::max(height, 1), pixelsPerUnit, pivot);
}

// A sheet wins over a bare image of the same name, and "box.png" and "box" both look for the sheet
// first.
std::shared_ptr<Sprite> Sprite::Load(const std::string& path, std::string& error) {
  std::string base = path;
  std::string frame;
  if (auto hash = path.find('#'); hash != std::string::npos) {
    base = path.substr(0, hash);
    frame = path.substr(hash + 1);
  }
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  if (base.empty()) {
    error = "empty sprite path";
    return nullptr;
  }

  auto s = std::make_shared<Sprite>();
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole base becomes the name.
  s->name = frame.empty() ? base.substr(base.rfind('/') + 1) : frame;
  std::string sheetFile;
  Json sheet;
  if (ReadSheet(base, sheetFile, sheet, error)) {
    if (!error.empty()) return nullptr;
    // Typed reads throw when a sheet holds the wrong kind of value, such as a frame that is not an
    // object; the catch turns that into an error text.
    try {
      s->image = LoadImage(Directory(sheetFile) + sheet["image"].get<std::string>(), error);
      if (!s->image) return nullptr;
      s->pixelsPerUnit = SheetNumber(sheet.value("ppu", Json(100)));
      if (!(s->pixelsPerUnit > 0)) s->pixelsPerUnit = 100;
      if (sheet.contains("pivot") && sheet["pivot"].is_array() && sheet["pivot"].size() == 2)
        s->pivot = {SheetNumber(sheet["pivot"][0]), SheetNumber(sheet["pivot"][1])};
      s->rect = {0, 0, static_cast<float>(s->image->Width()), static_cast<float>(s->image->Height())};
      // Points into `sheet`, which must stay unchanged while it is used. With no frame asked for,
      // the first in the list is taken; a sheet without frames keeps the whole image.
      const Json* chosen = nullptr;
      if (sheet.contains("frames") && sheet["frames"].is_array()) {
        for (const Json& f : sheet["frames"])
          if (frame.empty() || f.value("name", std::string()) == frame) {
            chosen = &f;
            break;
          }
      }
      if (!frame.empty() && !chosen) {
        error = sheetFile + " has no frame named \"" + frame + "\"";
        return nullptr;
      }
      if (chosen) {
        s->rect = {SheetNumber(chosen->value("x", Json(0))), SheetNumber(chosen->value("y", Json(0))),
                   SheetNumber(chosen->value("w", Json(0))), SheetNumber(chosen->value("h", Json(0)))};
        if (chosen->contains("pivot") && (*chosen)["pivot"].is_array() && (*chosen)["pivot"].size() == 2)
          s->pivot = {SheetNumber((*chosen)["pivot"][0]), SheetNumber((*chosen)["pivot"][1])};
        // A missing "w" or "h" reads as 0 and fails here. In an image 128 wide, x 100 with w 32
        // ends at 132 and is refused, so texture coordinates stay within 0 to 1.
        if (s->rect.width <= 0 || s->rect.height <= 0 || s->rect.x < 0 || s->rect.y < 0 ||
            s->rect.XMax() > s->image->Width() || s->rect.YMax() > s->image->Height()) {
          error =
              sheetFile + ": frame \"" + chosen->value("name", std::string()) + "\" lies outside the image";
          return nullptr;
        }
        if (frame.empty()) s->name = chosen->value("name", s->name);
      }
    } catch (const Json::exception& e) {
      error = sheetFile + ": " + e.what();
      return nullptr;
    }
    return s;
  }

  if (!frame.empty()) {
    error = "no sprite sheet " + base + ".json for the frame \"" + frame + "\"";
    return nullptr;
  }
  std::string png = ResolveContentPath(base + ".png");
  if (png.empty()) {
    error = "no sprite " + base + " (.json or .png) in " + ContentDir() + " or " + GeneratedDir();
    return nullptr;
  }
  s->image = LoadImage(png, error);
  if (!s->image) return nullptr;
  s->rect = {0, 0, static_cast<float>(s->image->Width()), static_cast<float>(s->image->Height())};
  return s;
}

namespace {
// The images some sprite held beyond the cache shows.
std::set<SpriteImage*> ImagesInUse() {
  // The cache's own reference counts as one, so a count above 1 means something else holds the
  // sprite.
  std::set<SpriteImage*> inUse;
  AssetCache::ForEach<Sprite>([&](const std::shared_ptr<Sprite>& sprite) {
    if (sprite.use_count() > 1 && sprite->image) inUse.insert(sprite->image.get());
  });
  return inUse;
}
}  // namespace

// Expired map entries are erased last, because letting the sprites go is what expires their
// images.
size_t Sprite::ReleaseUnused() {
  const std::set<SpriteImage*> inUse = ImagesInUse();
  const size_t released = AssetCache::ReleaseUnused<Sprite>(
      [&](const Sprite& sprite) { return sprite.image && inUse.count(sprite.image.get()) != 0; });
  auto& images = Images();
  std::erase_if(images, [](const auto& entry) { return entry.second.expired(); });
  return released;
}

// Held sprites lose their pending jobs too; DecodeHeldAhead can start those again.
size_t Sprite::DropUndrawnDecodedAhead() {
  size_t dropped = 0;
  for (auto& [file, weak] : Images())
    if (auto image = weak.lock()) dropped += image->DropDecodedAhead();
  return dropped;
}

void Sprite::DecodeHeldAhead() {
  for (SpriteImage* image : ImagesInUse()) image->DecodeAhead();
}

// The path is cut up as in Load, and the two must stay in step. A frame name is ignored, even one
// the sheet lacks.
std::string Sprite::ImageFileOf(const std::string& path) {
  std::string base = path.substr(0, path.find('#'));
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  if (base.empty()) return {};
  std::string sheetFile, error;
  Json sheet;
  if (ReadSheet(base, sheetFile, sheet, error)) {
    if (!error.empty()) return {};
    return Directory(sheetFile) + sheet["image"].get<std::string>();
  }
  return ResolveContentPath(base + ".png");
}

// Takes the path without ".json" or "#frame". Unnamed frames give empty strings, so positions
// match the sheet's list.
std::vector<std::string> Sprite::FrameNames(const std::string& sheetPath, std::string& error) {
  std::vector<std::string> names;
  std::string sheetFile;
  Json sheet;
  if (!ReadSheet(sheetPath, sheetFile, sheet, error)) {
    error = "no sprite sheet " + sheetPath + ".json";
    return names;
  }
  if (!error.empty()) return names;
  if (sheet.contains("frames") && sheet["frames"].is_array())
    for (const Json& f : sheet["frames"]) names.push_back(f.value("name", std::string()));
  return names;
}

}  // namespace vw
