// Big stretched copies are worked out in bands of rows on a few threads: every row exactly once,
// and the same bytes as working out each row alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/render/RowBands.h"
#include "engine/render/SoftStretch.h"

namespace {

TEST(RowBands, CoverEveryRowOnceInBandsOfAtLeastTheGivenHeight) {
  struct Split {
    int rows, minRows;
  };
  for (Split s :
       {Split{1, 1}, Split{7, 1}, Split{720, 16}, Split{721, 100}, Split{50, 200}, Split{1000, 0}}) {
    // Bands may run on several threads at once, so the counters are atomic and the expectations
    // wait until all bands are done.
    std::vector<std::atomic<int>> seen(static_cast<size_t>(s.rows));
    std::atomic<int> shortBands{0};
    vw::ForRowBands(s.rows, s.minRows, [&](int first, int end) {
      // Only the band that ends at the last row may be short: 50 rows with a minimum of 200 have
      // to come as one band of 50.
      if (end - first < s.minRows && end != s.rows) ++shortBands;
      for (int y = first; y < end; ++y) ++seen[static_cast<size_t>(y)];
    });
    int wrong = 0;
    for (auto& n : seen) wrong += n.load() != 1;
    EXPECT_EQ(wrong, 0) << s.rows << " rows";
    EXPECT_EQ(shortBands.load(), 0) << s.rows << " rows";
  }
}

TEST(RowBands, StretchTheSameBytesAsRowByRow) {
  const int srcW = 256, srcH = 256, dstW = 8908, dstH = 1782;
  std::vector<uint8_t> src(static_cast<size_t>(srcW) * srcH * 4);
  uint32_t seed = 5;
  for (uint8_t& b : src) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  // The window lies inside the stretched picture, ending at 4281 of 8908 across and 1420 of 1782
  // down.
  const SDL_Rect window{3001, 700, 1280, 720};
  const int pitch = window.w * 4;
  for (vw::StretchKernel kernel : {vw::StretchKernel::Vector, vw::StretchKernel::Scalar}) {
    std::vector<uint8_t> whole(static_cast<size_t>(pitch) * window.h), rows(whole.size());
    vw::LinearStretch stretch;
    stretch.Plan(src.data(), srcW * 4, srcW, srcH, dstW, dstH, window, kernel);
    // The bands share one plan and one output buffer, each writing only its own rows.
    vw::ForRowBands(window.h, 16, [&](int first, int end) { stretch.Rows(first, end, whole.data(), pitch); });
    for (int y = 0; y < window.h; ++y) {
      vw::LinearStretch one;
      // A window one row high, moved down by y, makes row 0 of this plan match row y of the whole.
      // Each kernel is compared with itself, not with the other.
      one.Plan(src.data(), srcW * 4, srcW, srcH, dstW, dstH, {window.x, window.y + y, window.w, 1}, kernel);
      one.Rows(0, 1, rows.data() + static_cast<size_t>(y) * pitch, pitch);
    }
    EXPECT_TRUE(whole == rows);
  }
}

}  // namespace
