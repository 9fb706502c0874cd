#pragma once
// Image files decoded to straight RGBA, on the calling thread or ahead of their first use on a few
// worker threads. Workers take only the plain PNG path (libpng's simple reader, which keeps no
// shared state); a file they cannot decode that way they leave alone, and whoever wants its pixels
// decodes it the careful way as before, so errors are logged on the main thread, in the same words
// and at the same moment as without workers. The pixels never depend on who decoded them.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/TexelFacts.h"

namespace vw {

// Decodes an image file to straight RGBA rows without padding; false with a reason. A PNG with
// the art generator's run form beside it is decoded from that (the same pixels, sooner).
bool DecodeImageFile(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error);
// The same pixels by the plain PNG path (or its run form) only; false (no reason) for anything
// that path does not take: another format, colour-space chunks, sixteen-bit samples, a missing or
// corrupt file.
bool DecodePlainPngFile(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba);
// The size of a PNG from its header, without decoding it; false for anything else.
bool PngFileSize(const std::string& file, int& width, int& height);

// One image decoded ahead of its use: queued, being decoded, or done.
class ImageDecodeJob {
 public:
  // `pending` counts the bytes of jobs not yet taken; this job's are added now and taken off once,
  // when it is taken or when it goes untaken.
  ImageDecodeJob(std::string file, size_t bytes, std::shared_ptr<std::atomic<size_t>> pending);
  ~ImageDecodeJob();
  ImageDecodeJob(const ImageDecodeJob&) = delete;
  ImageDecodeJob& operator=(const ImageDecodeJob&) = delete;
  const std::string& File() const { return file_; }
  // The pixels and their texel facts (with the solid box): waits for a worker that has begun them,
  // or decodes them here when none has. False when the plain path could not decode the file;
  // `rgba` and `facts` are then left as they were.
  bool Take(int& width, int& height, std::vector<uint8_t>& rgba, TexelFacts& facts);
  // Whether the pixels were handed over already.
  bool Taken();

 private:
  friend class ImageDecodePool;
  enum class State { Queued, Decoding, Done };
  // True for the one caller that gets to decode a queued job.
  bool Claim();
  void Decode();
  void ReleaseBytes();

  std::string file_;
  size_t bytes_;  // the decoded size from the header, counted against the pool's budget
  std::shared_ptr<std::atomic<size_t>> pending_;
  std::mutex mutex_;
  std::condition_variable done_;
  State state_ = State::Queued;
  bool ok_ = false;
  bool taken_ = false;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;
  TexelFacts facts_;
};

// Tunables of decoding ahead.
struct ImageDecodeTuning {
  unsigned maxWorkers = 4;  // threads at most, and one fewer than the machine's cores
  // Bytes of decoded pixels that may wait for their first use at once: past it an image is left to
  // be decoded when first drawn, so a level with many images not yet shown keeps its memory.
  size_t aheadBytes = size_t(64) << 20;
};

class ImageDecodePool {
 public:
  static ImageDecodePool& Get();
  ~ImageDecodePool();
  ImageDecodePool(const ImageDecodePool&) = delete;
  ImageDecodePool& operator=(const ImageDecodePool&) = delete;

  // Off (the start, and always for headless runs): nothing is queued and no thread is made.
  void SetEnabled(bool on);
  bool Enabled() const;
  // Whether decodes also read the facts only a trimming device draws by (the solid box and the
  // parts): passes over the pixels a software device does not need. On at the start.
  void SetReadTrimFacts(bool on) { readTrimFacts_ = on; }
  bool ReadsTrimFacts() const { return readTrimFacts_; }
  // A job for `file` of `width` x `height` pixels, queued for the workers: the one already made for
  // the file (by Prefetch, say) while that lives. Null when the pool is off or the budget is spent.
  std::shared_ptr<ImageDecodeJob> Start(const std::string& file, int width, int height);
  // Queues `file` (a PNG whose size its header gives) and keeps its job for Start to pick up;
  // nothing when a job for the file lives already.
  void Prefetch(const std::string& file);
  // Drops the jobs Prefetch kept that nobody picked up (the files may change, or never be used).
  void ForgetPrefetched();
  // Runs `task` on a worker; nothing waits for it. Dropped when the pool is off.
  void Post(std::function<void()> task);
  // Waits until every queued task and job is done (tests, and before the pool stops).
  void Drain();
  // Stops and joins the workers; queued work is dropped. The pool starts again when next used.
  void Shutdown();

  // Bytes of pixels decoded ahead and not yet taken, with those being decoded.
  size_t PendingBytes() const;

 private:
  ImageDecodePool() = default;
  void EnsureWorkers();  // with mutex_ held
  void WorkerLoop();
  std::shared_ptr<ImageDecodeJob> NewJob(const std::string& file, size_t bytes);  // with mutex_ held

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  bool enabled_ = false;
  std::atomic<bool> readTrimFacts_{true};
  bool stopping_ = false;
  int busy_ = 0;
  std::shared_ptr<std::atomic<size_t>> pendingBytes_ = std::make_shared<std::atomic<size_t>>(0);
  std::deque<std::function<void()>> queue_;
  std::map<std::string, std::shared_ptr<ImageDecodeJob>> prefetched_;
  // Every job by file while anyone holds it, so that a file is decoded once however it is asked for.
  std::map<std::string, std::weak_ptr<ImageDecodeJob>> live_;
  std::vector<std::thread> workers_;
};

}  // namespace vw
