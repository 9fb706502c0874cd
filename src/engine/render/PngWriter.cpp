#include "engine/render/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/render/RowBands.h"

namespace vw {

namespace {
struct PngWriteTuning {
  int zlibLevel = 1;               // zlib level: several times faster than the default, a little larger
  int maxThreads = 4;              // strips the image is cut into, deflated side by side
  int minStripRows = 48;           // rows: a thinner strip costs more to start than it saves
  size_t batchBytes = 32768;       // filtered bytes handed to zlib per call, kept in the cache
  size_t maxStripBytes = 1 << 26;  // filtered bytes per strip: each becomes one IDAT, far below 2^31
  int maxSide = 1000000;           // pixels: what PNG readers accept by default
};
constexpr PngWriteTuning kTuning;

// PNG's filter code for "each byte less the same channel of the pixel to its left".
constexpr uint8_t kFilterSub = 1;
constexpr int kRgbBytes = 3;

/* The image is cut into strips of whole rows, each deflated on its own thread as a raw deflate
 * stream that ends on a byte boundary without a final block (a sync flush), the last strip ending
 * the stream. Back to back after a zlib header they make one valid zlib stream: a SUB-filtered
 * row depends only on its own pixels, and no strip refers back into another. The stream's Adler-32
 * is combined from the strips' own, and each strip is written as one IDAT chunk whose CRC is also
 * combined from the strip's, so the file is a standard PNG any reader decodes to the same pixels. */
struct Strip {
  int firstRow = 0;
  int rows = 0;
  std::vector<uint8_t> deflated;
  uLong adler = 1;  // of the filtered rows
  uLong crc = 0;    // of `deflated`
  size_t filteredBytes = 0;
  bool ok = false;
};

struct Image {
  const uint8_t* pixels;
  int width;
  size_t pitch;
  PixelLayout layout;
};

void FilterRow(const Image& image, int y, uint8_t* out) {
  const uint8_t* src = image.pixels + static_cast<size_t>(y) * image.pitch;
  const int r = image.layout.red, g = image.layout.green, b = image.layout.blue;
  *out++ = kFilterSub;
  uint8_t pr = 0, pg = 0, pb = 0;
  for (int x = 0; x < image.width; ++x, src += 4) {
    const uint8_t cr = src[r], cg = src[g], cb = src[b];
    out[0] = static_cast<uint8_t>(cr - pr);
    out[1] = static_cast<uint8_t>(cg - pg);
    out[2] = static_cast<uint8_t>(cb - pb);
    out += kRgbBytes;
    pr = cr;
    pg = cg;
    pb = cb;
  }
}

void DeflateStrip(const Image& image, Strip& strip, bool last) {
  z_stream z{};
  // Raw deflate: the zlib header and checksum are written once for the whole image.
  if (deflateInit2(&z, kTuning.zlibLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  const size_t rowBytes = 1 + static_cast<size_t>(image.width) * kRgbBytes;
  const int batchRows = static_cast<int>(std::max<size_t>(1, kTuning.batchBytes / rowBytes));
  std::vector<uint8_t> batch(rowBytes * static_cast<size_t>(std::min(batchRows, strip.rows)));
  strip.filteredBytes = rowBytes * static_cast<size_t>(strip.rows);
  strip.deflated.resize(deflateBound(&z, static_cast<uLong>(strip.filteredBytes)) + 64);
  z.next_out = strip.deflated.data();
  z.avail_out = static_cast<uInt>(strip.deflated.size());
  bool ok = true;
  for (int done = 0; done < strip.rows && ok;) {
    const int n = std::min(batchRows, strip.rows - done);
    for (int i = 0; i < n; ++i) FilterRow(image, strip.firstRow + done + i, batch.data() + rowBytes * i);
    done += n;
    const size_t bytes = rowBytes * static_cast<size_t>(n);
    strip.adler = adler32(strip.adler, batch.data(), static_cast<uInt>(bytes));
    z.next_in = batch.data();
    z.avail_in = static_cast<uInt>(bytes);
    const int flush = done < strip.rows ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
      if (z.avail_out == 0) {
        // Past the bound zlib promised: grow rather than fail.
        const size_t used = strip.deflated.size();
        strip.deflated.resize(used * 2);
        z.next_out = strip.deflated.data() + used;
        z.avail_out = static_cast<uInt>(strip.deflated.size() - used);
      }
      const int result = deflate(&z, flush);
      if (result == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      const bool finished = flush == Z_FINISH ? result == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0;
      if (finished) break;
    }
  }
  strip.deflated.resize(strip.deflated.size() - z.avail_out);
  deflateEnd(&z);
  if (!ok) return;
  strip.crc = crc32(0, strip.deflated.data(), static_cast<uInt>(strip.deflated.size()));
  strip.ok = true;
}

// Deflates every strip, side by side on the kept row-band threads.
void DeflateStrips(const Image& image, std::vector<Strip>& strips) {
  ForRowBands(static_cast<int>(strips.size()), 1, [&](int first, int end) {
    for (int i = first; i < end; ++i)
      DeflateStrip(image, strips[static_cast<size_t>(i)], static_cast<size_t>(i) + 1 == strips.size());
  });
}

void PutBigEndian(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v >> 24);
  out[1] = static_cast<uint8_t>(v >> 16);
  out[2] = static_cast<uint8_t>(v >> 8);
  out[3] = static_cast<uint8_t>(v);
}

// A chunk made of up to three pieces of data, the middle one with its CRC already known.
struct ChunkWriter {
  std::FILE* file;
  bool ok = true;
  int failure = 0;  // errno of the first failed write

  void Put(const void* data, size_t bytes) {
    if (ok && bytes > 0 && std::fwrite(data, 1, bytes, file) != bytes) {
      ok = false;
      failure = errno != 0 ? errno : EIO;
    }
  }
  void Chunk(const char type[4], const uint8_t* head, size_t headBytes, const uint8_t* body, size_t bodyBytes,
             uLong bodyCrc, const uint8_t* tail, size_t tailBytes) {
    uint8_t word[4];
    PutBigEndian(word, static_cast<uint32_t>(headBytes + bodyBytes + tailBytes));
    Put(word, 4);
    Put(type, 4);
    Put(head, headBytes);
    Put(body, bodyBytes);
    Put(tail, tailBytes);
    // zlib's crc32 of a null pointer is the starting value, not the running one: skip empty pieces.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (headBytes > 0) crc = crc32(crc, head, static_cast<uInt>(headBytes));
    if (bodyBytes > 0) crc = crc32_combine(crc, bodyCrc, static_cast<z_off_t>(bodyBytes));
    if (tailBytes > 0) crc = crc32(crc, tail, static_cast<uInt>(tailBytes));
    PutBigEndian(word, static_cast<uint32_t>(crc));
    Put(word, 4);
  }
  void Chunk(const char type[4], const uint8_t* data, size_t bytes) {
    Chunk(type, data, bytes, nullptr, 0, 0, nullptr, 0);
  }
};
}  // namespace

bool WriteOpaquePng(const std::string& path, const uint8_t* pixels, int width, int height, size_t pitchBytes,
                    PixelLayout layout, std::string& error) {
  if (width <= 0 || height <= 0 || !pixels) {
    error = "an empty image";
    return false;
  }
  if (width > kTuning.maxSide || height > kTuning.maxSide) {
    error = "an image too large for PNG readers";
    return false;
  }
  auto badChannel = [](int c) { return c < 0 || c > 3; };
  if (badChannel(layout.red) || badChannel(layout.green) || badChannel(layout.blue) ||
      pitchBytes < static_cast<size_t>(width) * 4) {
    error = "a pixel layout that does not fit four-byte pixels";
    return false;
  }
  const Image image{pixels, width, pitchBytes, layout};
  const size_t rowBytes = 1 + static_cast<size_t>(width) * kRgbBytes;
  const int threads = std::max(1, kTuning.maxThreads);
  int stripRows = std::max(kTuning.minStripRows, (height + threads - 1) / threads);
  stripRows =
      std::min<int>(stripRows, static_cast<int>(std::max<size_t>(1, kTuning.maxStripBytes / rowBytes)));
  std::vector<Strip> strips(static_cast<size_t>((height + stripRows - 1) / stripRows));
  for (size_t i = 0; i < strips.size(); ++i) {
    strips[i].firstRow = static_cast<int>(i) * stripRows;
    strips[i].rows = std::min(stripRows, height - strips[i].firstRow);
  }
  DeflateStrips(image, strips);
  uLong adler = 1;
  for (const Strip& s : strips) {
    if (!s.ok) {
      error = "the compressor failed";
      return false;
    }
    adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.filteredBytes));
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  ChunkWriter out{file};
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.Put(kSignature, sizeof kSignature);
  uint8_t header[13];
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;   // bits per channel
  header[9] = 2;   // colour type: RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // the five standard filters
  header[12] = 0;  // not interlaced
  out.Chunk("IHDR", header, sizeof header);
  // A zlib header for deflate with a 32 KB window at the fastest level (its check bits make it a
  // multiple of 31), and the checksum that ends the stream.
  static const uint8_t kZlibHeader[2] = {0x78, 0x01};
  uint8_t checksum[4];
  PutBigEndian(checksum, static_cast<uint32_t>(adler));
  for (size_t i = 0; i < strips.size(); ++i) {
    const bool first = i == 0, last = i + 1 == strips.size();
    out.Chunk("IDAT", kZlibHeader, first ? 2 : 0, strips[i].deflated.data(), strips[i].deflated.size(),
              strips[i].crc, checksum, last ? 4 : 0);
  }
  out.Chunk("IEND", nullptr, 0);
  const bool closed = std::fclose(file) == 0;
  if (!out.ok || !closed) {
    error = std::strerror(out.ok ? errno : out.failure);
    return false;
  }
  return true;
}

bool WriteOpaquePng(const std::string& path, const uint8_t* rgba, int width, int height, std::string& error) {
  const size_t pitch = width > 0 ? static_cast<size_t>(width) * 4 : 0;
  return WriteOpaquePng(path, rgba, width, height, pitch, PixelLayout{}, error);
}

}  // namespace vw
