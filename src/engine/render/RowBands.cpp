#include "engine/render/RowBands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vw {

namespace {
struct RowBandTuning {
  int threads = 4;  // bands run at once, the caller's thread included; the machine is often shared
};
constexpr RowBandTuning kTuning;

/* One job at a time: the caller publishes it under the lock and bumps the generation; woken
 * threads and the caller take bands from an atomic counter until none is left. A thread counts
 * itself busy while it may still take a band, and the caller returns only once all bands are
 * taken and no thread is busy, so the job's context is never touched after the call. A thread
 * that wakes late finds no band left and touches nothing; a new job waits until no thread is
 * busy before it replaces the old one. */
class BandPool {
 public:
  ~BandPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Run(int rows, int bandRows, void (*band)(void*, int, int), void* context) {
    std::lock_guard<std::mutex> one(runMutex_);
    std::unique_lock<std::mutex> lock(mutex_);
    if (!started_) Start();
    idle_.wait(lock, [&] { return busy_ == 0; });
    band_ = band;
    context_ = context;
    rows_ = rows;
    bandRows_ = bandRows;
    bands_ = (rows + bandRows - 1) / bandRows;
    next_.store(0);
    ++generation_;
    lock.unlock();
    wake_.notify_all();
    Work();
    lock.lock();
    idle_.wait(lock, [&] { return busy_ == 0; });
  }

 private:
  void Start() {
    started_ = true;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int threads = kTuning.threads;
    // A benchmark may hold drawing to fewer threads, to set it beside a GL driver held the same way.
    if (const char* asked = std::getenv("VW_DRAW_THREADS"))
      threads = std::clamp(std::atoi(asked), 1, kTuning.threads);
    const int helpers = std::min(threads, cores) - 1;
    for (int i = 0; i < helpers; ++i) {
      try {
        threads_.emplace_back([this] { Loop(); });
      } catch (const std::system_error&) {
        break;  // fewer helpers: the caller does the rest
      }
    }
  }

  void Work() {
    for (int b = next_++; b < bands_; b = next_++)
      band_(context_, b * bandRows_, std::min(rows_, (b + 1) * bandRows_));
  }

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    uint64_t seen = generation_;
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      ++busy_;
      lock.unlock();
      Work();
      lock.lock();
      if (--busy_ == 0) idle_.notify_all();
    }
  }

  std::mutex runMutex_;  // one job at a time
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::vector<std::thread> threads_;
  bool started_ = false;
  bool stop_ = false;
  uint64_t generation_ = 0;
  int busy_ = 0;
  void (*band_)(void*, int, int) = nullptr;
  void* context_ = nullptr;
  int rows_ = 0, bandRows_ = 1, bands_ = 0;
  std::atomic<int> next_{0};
};
}  // namespace

void ForRowBands(int rows, int minRows, void (*band)(void* context, int first, int end), void* context) {
  if (rows <= 0) return;
  minRows = std::max(minRows, 1);
  const int bandRows = std::max(minRows, (rows + kTuning.threads - 1) / kTuning.threads);
  if (bandRows >= rows) {
    band(context, 0, rows);
    return;
  }
  static BandPool pool;
  pool.Run(rows, bandRows, band, context);
}

}  // namespace vw
