/*
 * Packs a sheet's pixels into runs and single-pixel spans behind a header that ties them to one
 * PNG by size and CRC-32. WriteRuns reads that PNG back from disk, so the PNG must be written
 * first. EncodeRuns builds the operations before the header, which needs their size and checksum.
 */
#include "Runs.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Png.h"

namespace vw::artgen {

namespace {

// Runs shorter than this are cheaper written as single pixels (a run costs two bytes and a pixel).
constexpr size_t kShortestRun = 2;

// Shifting out the low byte first keeps the file independent of the machine's byte order.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
void PutCount(std::string& out, size_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<char>((n & 0x7f) | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<char>(n));
}

// zlib takes a uInt length, so large input goes through in pieces of at most 1 GiB, carrying the
// checksum along.
uint32_t Crc(const std::string& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
  for (size_t at = 0; at < bytes.size();) {
    const uInt chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - at, 1u << 30));
    crc = crc32(crc, p + at, chunk);
    at += chunk;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace

std::string EncodeRuns(const SheetImage& image, const std::string& png) {
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (image.rgba.size() != count * 4) throw std::runtime_error("a sheet's pixels do not fill it");
  const unsigned char* px = image.rgba.data();
  auto same = [px](size_t a, size_t b) { return std::memcmp(px + a * 4, px + b * 4, 4) == 0; };
  std::string ops;
  size_t singles = 0;  // pixels [at - singles, at) wait to be written as single pixels
  auto flushSingles = [&](size_t at) {
    if (singles == 0) return;
    ops.push_back(1);
    PutCount(ops, singles);
    ops.append(reinterpret_cast<const char*>(px + (at - singles) * 4), singles * 4);
    singles = 0;
  };
  // Pixels A A B C C C become a run of 2 A, one single B and a run of 3 C. Waiting singles are
  // flushed before a run so that pixel order holds.
  for (size_t at = 0; at < count;) {
    size_t end = at + 1;
    while (end < count && same(end, at)) ++end;
    if (end - at >= kShortestRun) {
      flushSingles(at);
      ops.push_back(0);
      PutCount(ops, end - at);
      ops.append(reinterpret_cast<const char*>(px + at * 4), 4);
    } else {
      singles += end - at;
    }
    at = end;
  }
  flushSingles(count);

  std::string out = "VWRUNS1\n";
  PutU32(out, static_cast<uint32_t>(image.width));
  PutU32(out, static_cast<uint32_t>(image.height));
  PutU32(out, static_cast<uint32_t>(png.size()));
  PutU32(out, Crc(png));
  PutU32(out, static_cast<uint32_t>(ops.size()));
  PutU32(out, Crc(ops));
  return out + ops;
}

void WriteRuns(const std::string& path, const SheetImage& image, const std::string& pngPath) {
  std::ifstream f(pngPath, std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The buffer iterators leave the stream's flags alone, so a failed open still shows here.
  if (!f.good() && !f.eof()) throw std::runtime_error("cannot read " + pngPath);
  WriteText(path, EncodeRuns(image, png));
}

}  // namespace vw::artgen
