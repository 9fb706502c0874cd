#include "engine/render/ImageDecode.h"

#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Files.h"
#include "engine/render/ImageRuns.h"

namespace vw {

namespace {
// Whether a PNG carries a chunk that could make libpng's simple reader change its values (gamma,
// chromaticities, an ICC profile, significant bits, a transparent colour): those come before the
// first image data chunk. An sRGB chunk alone changes nothing, as sRGB is what it reads to.
bool HasColourChunks(const std::string& bytes) {
  static const char* const kColourChunks[] = {"gAMA", "cHRM", "iCCP", "sBIT", "tRNS"};
  for (size_t pos = 8; pos + 8 <= bytes.size();) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + pos);
    const uint32_t length = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    const char* type = bytes.data() + pos + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) return false;
    for (const char* c : kColourChunks)
      if (std::memcmp(type, c, 4) == 0) return true;
    if (length > bytes.size() - pos - 8) return true;  // let the careful path report it
    pos += 12 + size_t(length);
  }
  return true;
}

// A PNG with no colour-space chunks decodes straight into the RGBA rows, without SDL's surface and
// conversion copies. A PNG that names its gamma or colour space goes through SDL_image, which keeps
// the stored values as they are, where libpng's simple reader would convert them.
bool DecodePlainPng(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  const bool plain = (image.flags & PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB) == 0 && !HasColourChunks(bytes);
  // Sixteen-bit samples are linear to the simple reader, which would convert them.
  const bool linear = (image.format & PNG_FORMAT_FLAG_LINEAR) != 0;
  if (!plain || linear || image.width == 0 || image.height == 0) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgba = std::move(pixels);
  return true;
}
}  // namespace

bool DecodePlainPngFile(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba) {
  std::string bytes;
  if (!Files::ReadText(file, bytes, FileLimits::kMediaBytes)) return false;
  return DecodeRunsBeside(file, bytes, width, height, rgba) || DecodePlainPng(bytes, width, height, rgba);
}

bool DecodeImageFile(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error) {
  std::string bytes, why;
  if (!Files::ReadText(file, bytes, FileLimits::kMediaBytes, &why)) {
    error = "the image " + file + " " + why;
    return false;
  }
  if (DecodeRunsBeside(file, bytes, width, height, rgba) || DecodePlainPng(bytes, width, height, rgba))
    return true;
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!loaded) {
    error = "cannot read the image " + file + ": " + IMG_GetError();
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    error = "cannot convert the image " + file + ": " + SDL_GetError();
    return false;
  }
  width = s->w;
  height = s->h;
  rgba.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
  for (int y = 0; y < s->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4, rgba.data() + static_cast<size_t>(y) * s->w * 4);
  SDL_FreeSurface(s);
  return true;
}

bool PngFileSize(const std::string& file, int& width, int& height) {
  uint8_t head[24];
  if (!Files::IsReadableRegularFile(file, FileLimits::kMediaBytes)) return false;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return false;
  size_t got = SDL_RWread(rw, head, 1, sizeof head);
  SDL_RWclose(rw);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (got != sizeof head || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
    return false;
  auto be32 = [&](int at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
           head[at + 3];
  };
  const uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// ---- jobs

ImageDecodeJob::ImageDecodeJob(std::string file, size_t bytes, std::shared_ptr<std::atomic<size_t>> pending)
    : file_(std::move(file)), bytes_(bytes), pending_(std::move(pending)) {
  *pending_ += bytes_;
}

ImageDecodeJob::~ImageDecodeJob() {
  ReleaseBytes();
}

void ImageDecodeJob::ReleaseBytes() {
  if (pending_) *pending_ -= bytes_;
  pending_ = nullptr;
}

bool ImageDecodeJob::Claim() {
  std::lock_guard lock(mutex_);
  if (state_ != State::Queued) return false;
  state_ = State::Decoding;
  return true;
}

void ImageDecodeJob::Decode() {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const bool ok = DecodePlainPngFile(file_, w, h, rgba);
  // Read here, the facts cost the main thread nothing when it uploads the pixels.
  TexelFacts facts;
  if (ok) facts = ReadTexelFacts(rgba.data(), w, h, w * 4, ImageDecodePool::Get().ReadsTrimFacts());
  {
    std::lock_guard lock(mutex_);
    ok_ = ok;
    width_ = w;
    height_ = h;
    rgba_ = std::move(rgba);
    facts_ = std::move(facts);
    state_ = State::Done;
  }
  done_.notify_all();
}

bool ImageDecodeJob::Taken() {
  std::lock_guard lock(mutex_);
  return taken_;
}

bool ImageDecodeJob::Take(int& width, int& height, std::vector<uint8_t>& rgba, TexelFacts& facts) {
  // Still queued behind others: decoding it here beats waiting for the queue to reach it.
  if (Claim()) Decode();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return state_ == State::Done; });
  if (!ok_ || taken_) return false;
  taken_ = true;
  width = width_;
  height = height_;
  rgba = std::move(rgba_);
  rgba_ = {};
  facts = std::move(facts_);
  ReleaseBytes();
  return true;
}

// ---- the pool

ImageDecodePool& ImageDecodePool::Get() {
  static ImageDecodePool pool;
  return pool;
}

ImageDecodePool::~ImageDecodePool() {
  Shutdown();
}

void ImageDecodePool::SetEnabled(bool on) {
  std::lock_guard lock(mutex_);
  enabled_ = on;
}

bool ImageDecodePool::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

size_t ImageDecodePool::PendingBytes() const {
  return *pendingBytes_;
}

void ImageDecodePool::EnsureWorkers() {
  if (!workers_.empty()) return;
  static constexpr ImageDecodeTuning kTuning;
  const unsigned cores = std::thread::hardware_concurrency();
  const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kTuning.maxWorkers);
  stopping_ = false;
  for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void ImageDecodePool::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    lock.unlock();
    task();
    task = nullptr;  // what it held goes outside the lock
    lock.lock();
    --busy_;
    if (queue_.empty() && busy_ == 0) idle_.notify_all();
  }
}

std::shared_ptr<ImageDecodeJob> ImageDecodePool::NewJob(const std::string& file, size_t bytes) {
  static constexpr ImageDecodeTuning kTuning;
  if (!enabled_ || *pendingBytes_ + bytes > kTuning.aheadBytes) return nullptr;
  EnsureWorkers();
  auto job = std::make_shared<ImageDecodeJob>(file, bytes, pendingBytes_);
  std::erase_if(live_, [](const auto& entry) { return entry.second.expired(); });
  live_[file] = job;
  // The queue holds the job only weakly: one nobody wants any more is not decoded.
  queue_.push_back([weak = std::weak_ptr<ImageDecodeJob>(job)] {
    if (auto j = weak.lock(); j && j->Claim()) j->Decode();
  });
  wake_.notify_one();
  return job;
}

std::shared_ptr<ImageDecodeJob> ImageDecodePool::Start(const std::string& file, int width, int height) {
  std::lock_guard lock(mutex_);
  if (!enabled_) return nullptr;
  std::shared_ptr<ImageDecodeJob> job;
  if (auto it = live_.find(file); it != live_.end()) job = it->second.lock();
  // A job whose pixels went already (one a worker still holds for a moment) has none to give.
  if (job && job->Taken()) job = nullptr;
  prefetched_.erase(file);  // the caller holds it from now on
  if (job) return job;
  if (width <= 0 || height <= 0) return nullptr;
  return NewJob(file, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

void ImageDecodePool::Prefetch(const std::string& file) {
  auto known = [this, &file] {
    auto it = live_.find(file);
    return it != live_.end() && !it->second.expired();
  };
  {
    std::lock_guard lock(mutex_);
    if (!enabled_ || known()) return;
  }
  int w = 0, h = 0;
  if (!PngFileSize(file, w, h)) return;
  std::lock_guard lock(mutex_);
  if (known()) return;
  if (auto job = NewJob(file, static_cast<size_t>(w) * static_cast<size_t>(h) * 4))
    prefetched_[file] = std::move(job);
}

void ImageDecodePool::ForgetPrefetched() {
  std::map<std::string, std::shared_ptr<ImageDecodeJob>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(prefetched_);
  }
}

void ImageDecodePool::Post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (!enabled_) return;
  EnsureWorkers();
  queue_.push_back(std::move(task));
  wake_.notify_one();
}

void ImageDecodePool::Drain() {
  std::unique_lock lock(mutex_);
  if (workers_.empty()) return;
  idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void ImageDecodePool::Shutdown() {
  std::vector<std::thread> workers;
  std::deque<std::function<void()>> dropped;
  std::map<std::string, std::shared_ptr<ImageDecodeJob>> kept;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    workers.swap(workers_);
    dropped.swap(queue_);
    kept.swap(prefetched_);
    live_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : workers) t.join();
  std::lock_guard lock(mutex_);
  stopping_ = false;
  idle_.notify_all();
}

}  // namespace vw
