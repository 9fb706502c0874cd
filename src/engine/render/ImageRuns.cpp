#include "engine/render/ImageRuns.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Files.h"

namespace vw {

namespace {

constexpr char kMagic[8] = {'V', 'W', 'R', 'U', 'N', 'S', '1', '\n'};
constexpr size_t kHeaderBytes = 32;
constexpr uint32_t kMaxSide = 1u << 15;  // as PNG headers are taken

uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t Crc(const uint8_t* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (size_t at = 0; at < size;) {
    const uInt chunk = static_cast<uInt>(std::min<size_t>(size - at, 1u << 30));
    crc = crc32(crc, data + at, chunk);
    at += chunk;
  }
  return static_cast<uint32_t>(crc);
}

// The bytes of a run file in order, from memory or from an open file a block at a time: a decode
// holds one block of the file, never all of it, so a worker's memory is the pixels it makes. The
// CRC-32 of the bytes past the header is kept as they come.
class RunBytes {
 public:
  explicit RunBytes(const std::string& bytes)
      : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()) {
    Count(data_, size_);
  }
  // Takes `fd`, open for reading a regular file, and closes it.
  explicit RunBytes(int fd) : fd_(fd), block_(kBlockBytes) {}
  ~RunBytes() {
    if (fd_ >= 0) ::close(fd_);
  }
  RunBytes(const RunBytes&) = delete;
  RunBytes& operator=(const RunBytes&) = delete;

  bool Read(uint8_t* dst, size_t n) {
    while (n > 0) {
      if (at_ == size_ && !Refill()) return false;
      const size_t take = std::min(n, size_ - at_);
      std::memcpy(dst, data_ + at_, take);
      at_ += take;
      dst += take;
      n -= take;
    }
    return true;
  }
  bool Byte(uint8_t& b) {
    if (at_ == size_ && !Refill()) return false;
    b = data_[at_++];
    return true;
  }
  // True once every byte is read and none follows.
  bool AtEnd() { return at_ == size_ && !Refill(); }
  size_t BytesPastHeader() const { return total_ > kHeaderBytes ? total_ - kHeaderBytes : 0; }
  uint32_t CrcPastHeader() const { return static_cast<uint32_t>(crc_); }

 private:
  static constexpr size_t kBlockBytes = size_t(64) << 10;

  bool Refill() {
    if (fd_ < 0) return false;
    for (;;) {
      const ssize_t n = ::read(fd_, block_.data(), block_.size());
      if (n < 0 && errno == EINTR) continue;
      // The file may grow while it is read.
      if (n <= 0 || total_ + static_cast<size_t>(n) > FileLimits::kMediaBytes) return false;
      data_ = block_.data();
      size_ = static_cast<size_t>(n);
      at_ = 0;
      Count(data_, size_);
      return true;
    }
  }
  void Count(const uint8_t* p, size_t n) {
    const size_t skip = total_ < kHeaderBytes ? std::min(n, kHeaderBytes - total_) : 0;
    for (size_t at = skip; at < n;) {
      const uInt chunk = static_cast<uInt>(std::min<size_t>(n - at, 1u << 30));
      crc_ = crc32(crc_, p + at, chunk);
      at += chunk;
    }
    total_ += n;
  }

  int fd_ = -1;
  std::vector<uint8_t> block_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0, at_ = 0, total_ = 0;
  uLong crc_ = crc32(0L, Z_NULL, 0);
};

// An unsigned LEB128 count; false past the end or beyond 2^35.
bool ReadCount(RunBytes& in, size_t& count) {
  count = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    uint8_t b = 0;
    if (!in.Byte(b)) return false;
    count |= size_t(b & 0x7f) << shift;
    if (b < 0x80) return true;
  }
  return false;
}

// Fills `n` pixels at `dst` with the one RGBA at `colour`: a memset for a grey that is its own
// alpha (clear, white), else the pixel doubled by copies of what is written already.
void FillRun(uint8_t* dst, const uint8_t* colour, size_t n) {
  if (colour[0] == colour[1] && colour[1] == colour[2] && colour[2] == colour[3]) {
    std::memset(dst, colour[0], n * 4);
    return;
  }
  std::memcpy(dst, colour, 4);
  for (size_t done = 1; done < n;) {
    const size_t copy = std::min(done, n - done);
    std::memcpy(dst + done * 4, dst, copy * 4);
    done += copy;
  }
}

}  // namespace

std::string RunsFileOf(const std::string& pngFile) {
  if (pngFile.size() < 4 || pngFile.compare(pngFile.size() - 4, 4, ".png") != 0) return {};
  return pngFile.substr(0, pngFile.size() - 4) + ".runs";
}

namespace {
bool Decode(RunBytes& in, const std::string& png, int& width, int& height, std::vector<uint8_t>& rgba) {
  uint8_t head[kHeaderBytes];
  if (!in.Read(head, kHeaderBytes) || std::memcmp(head, kMagic, sizeof kMagic) != 0) return false;
  const uint32_t w = U32(head + 8), h = U32(head + 12);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
  if (U32(head + 16) != png.size() ||
      U32(head + 20) != Crc(reinterpret_cast<const uint8_t*>(png.data()), png.size()))
    return false;

  const size_t pixels = size_t(w) * size_t(h);
  std::vector<uint8_t> out(pixels * 4);
  for (size_t done = 0; done < pixels;) {
    uint8_t kind = 0;
    size_t n = 0;
    if (!in.Byte(kind) || kind > 1 || !ReadCount(in, n) || n == 0 || n > pixels - done) return false;
    uint8_t* dst = out.data() + done * 4;
    if (kind == 0) {
      uint8_t colour[4];
      if (!in.Read(colour, 4)) return false;
      FillRun(dst, colour, n);
    } else if (!in.Read(dst, n * 4)) {
      return false;
    }
    done += n;
  }
  // Whole: nothing after the last pixel, and the operations' size and CRC-32 as recorded.
  if (!in.AtEnd() || in.BytesPastHeader() != U32(head + 24) || in.CrcPastHeader() != U32(head + 28))
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  rgba = std::move(out);
  return true;
}
}  // namespace

bool DecodeRuns(const std::string& runs, const std::string& png, int& width, int& height,
                std::vector<uint8_t>& rgba) {
  RunBytes in(runs);
  return Decode(in, png, width, height, rgba);
}

bool DecodeRunsBeside(const std::string& pngFile, const std::string& png, int& width, int& height,
                      std::vector<uint8_t>& rgba) {
  const std::string file = RunsFileOf(pngFile);
  if (file.empty()) return false;
  // Quietly: a missing or unreadable run file only means the PNG is decoded. Non-blocking, so a
  // FIFO in its place does not wait for a writer; only a regular file within the cap is read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  RunBytes in(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<unsigned long long>(st.st_size) > FileLimits::kMediaBytes)
    return false;
  return Decode(in, png, width, height, rgba);
}

}  // namespace vw
