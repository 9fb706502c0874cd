#include "engine/render/ImageRuns.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Files.h"

namespace vw {

namespace {

constexpr char kMagic[8] = {'V', 'W', 'R', 'U', 'N', 'S', '1', '\n'};
constexpr size_t kHeaderBytes = 32;
constexpr uint32_t kMaxSide = 1u << 15;  // as PNG headers are taken

uint32_t U32(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data() + at);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t Crc(const char* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* p = reinterpret_cast<const Bytef*>(data);
  for (size_t at = 0; at < size;) {
    const uInt chunk = static_cast<uInt>(std::min<size_t>(size - at, 1u << 30));
    crc = crc32(crc, p + at, chunk);
    at += chunk;
  }
  return static_cast<uint32_t>(crc);
}

// An unsigned LEB128 count at `at`, moved past it; false past the end or beyond 2^35.
bool ReadCount(const uint8_t* p, size_t size, size_t& at, size_t& count) {
  count = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (at >= size) return false;
    const uint8_t b = p[at++];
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

bool DecodeRuns(const std::string& runs, const std::string& png, int& width, int& height,
                std::vector<uint8_t>& rgba) {
  if (runs.size() < kHeaderBytes || std::memcmp(runs.data(), kMagic, sizeof kMagic) != 0) return false;
  const uint32_t w = U32(runs, 8), h = U32(runs, 12);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
  if (U32(runs, 16) != png.size() || U32(runs, 20) != Crc(png.data(), png.size())) return false;
  const size_t opsBytes = U32(runs, 24);
  if (opsBytes != runs.size() - kHeaderBytes) return false;
  const char* opsData = runs.data() + kHeaderBytes;
  if (U32(runs, 28) != Crc(opsData, opsBytes)) return false;

  const size_t pixels = size_t(w) * size_t(h);
  std::vector<uint8_t> out(pixels * 4);
  const auto* ops = reinterpret_cast<const uint8_t*>(opsData);
  size_t at = 0, done = 0;
  while (at < opsBytes) {
    const uint8_t kind = ops[at++];
    size_t n = 0;
    if (kind > 1 || !ReadCount(ops, opsBytes, at, n) || n == 0 || n > pixels - done) return false;
    const size_t data = kind == 0 ? 4 : n * 4;
    if (data > opsBytes - at) return false;
    if (kind == 0)
      FillRun(out.data() + done * 4, ops + at, n);
    else
      std::memcpy(out.data() + done * 4, ops + at, data);
    at += data;
    done += n;
  }
  if (done != pixels) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  rgba = std::move(out);
  return true;
}

bool DecodeRunsBeside(const std::string& pngFile, const std::string& png, int& width, int& height,
                      std::vector<uint8_t>& rgba) {
  const std::string file = RunsFileOf(pngFile);
  std::string runs;
  // Quietly: a missing or unreadable run file only means the PNG is decoded.
  if (file.empty() || !Files::ReadText(file, runs, FileLimits::kMediaBytes)) return false;
  return DecodeRuns(runs, png, width, height, rgba);
}

}  // namespace vw
