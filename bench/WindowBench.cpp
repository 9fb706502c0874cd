// What a window frame costs at the game's window size, piece by piece: the
// floor (a clear and the present), a sky over the whole window, N small sprites (the cost of a
// draw call), the translucent full-window passes a dark level makes (a dimming fill, a fog
// texture, sparse rain tiles), and a wide layer of a few clouds with clear sky between them. Each
// iteration is one whole frame, presented. Needs a display: without one every benchmark is skipped.
// VW_DRAWING=gpu measures the GPU renderer (Mesa's llvmpipe will do), software the device's own
// drawing (VW_DRAW_THREADS=2 holds it to two threads).
//   DISPLAY=:NN SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 build/release/bench/WindowBench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SdlRenderDevice.h"

namespace {

struct Window {
  std::unique_ptr<vw::SdlRenderDevice> device;
  vw::TexturePtr sky, sprite, fog, rain, clouds;
};

// RGBA8 pixels of a texture `w` x `h`: a gradient, with alpha from `alpha(x, y)`.
template <typename Alpha>
vw::TexturePtr Make(vw::SdlRenderDevice& d, int w, int h, Alpha alpha) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = 128;
      p[3] = alpha(x, y);
    }
  return d.CreateTexture(px.data(), w, h, w * 4);
}

// One window for the whole run: opening one costs far more than a frame.
Window* Open() {
  static Window* window = [] {
    auto* w = new Window;
    vw::DeviceOptions o;
    o.headless = false;
    o.vsync = false;
    // VW_DRAWING=gpu or software: how the window is drawn (unset: as the game chooses here).
    if (const char* drawing = std::getenv("VW_DRAWING")) vw::ParseWindowDrawing(drawing, o.drawing);
    w->device = vw::SdlRenderDevice::Create(o);
    if (!w->device || w->device->Headless()) return w;
    vw::SdlRenderDevice& d = *w->device;
    w->sky = Make(d, 256, 256, [](int, int) { return uint8_t{255}; });
    // A sprite with a soft edge, like the game's silhouettes.
    w->sprite = Make(d, 32, 32, [](int x, int y) {
      int dx = x - 16, dy = y - 16;
      return static_cast<uint8_t>(dx * dx + dy * dy < 196 ? 255 : 0);
    });
    w->fog = Make(d, 256, 128, [](int x, int) { return static_cast<uint8_t>(40 + x / 4); });
    // Rain: thin slanted streaks, about 7 % of the texels visible.
    w->rain = Make(d, 256, 256,
                   [](int x, int y) { return static_cast<uint8_t>(((x + y / 4) % 28) < 2 ? 140 : 0); });
    // Clouds: a few soft blobs in a wide texture, most of it clear, as a far layer has.
    w->clouds = Make(d, 512, 256, [](int x, int y) {
      const int centres[4][3] = {{80, 60, 50}, {300, 90, 70}, {430, 200, 40}, {200, 210, 30}};
      for (const auto& c : centres) {
        int dx = x - c[0], dy = y - c[1];
        if (dx * dx + dy * dy < c[2] * c[2]) return uint8_t{200};
      }
      return uint8_t{0};
    });
    return w;
  }();
  return window->device && !window->device->Headless() ? window : nullptr;
}

vw::DrawParams Whole(vw::SdlRenderDevice& d) {
  vw::DrawParams p;
  p.destination = {0, 0, static_cast<float>(d.Width()), static_cast<float>(d.Height())};
  return p;
}

enum class Pass { Clear, Sky, Sprites, DimFill, Fog, Rain, Clouds };

void RunFrames(benchmark::State& state, Pass pass) {
  Window* w = Open();
  if (!w) {
    state.SkipWithError("no GPU window here");
    return;
  }
  vw::SdlRenderDevice& d = *w->device;
  const int count = pass == Pass::Sprites ? static_cast<int>(state.range(0)) : 0;
  // Clouds with and without their parts, to show what drawing a sparse texture by parts saves.
  if (pass == Pass::Clouds) {
    static const std::vector<vw::Texture::TexelBox> parts = w->clouds->VisibleParts();
    w->clouds->SetVisibleParts(state.range(0) ? parts : std::vector<vw::Texture::TexelBox>{});
  }
  const float size = pass == Pass::Sprites ? static_cast<float>(state.range(1)) : 0;
  for (auto _ : state) {
    d.BeginFrame({0.1f, 0.1f, 0.2f, 1});
    if (pass != Pass::Clear && pass != Pass::Sprites) d.Draw(*w->sky, Whole(d));
    switch (pass) {
      case Pass::Sprites:
        for (int i = 0; i < count; ++i) {
          vw::DrawParams p;
          p.destination = {static_cast<float>((i * 37) % 1240) + 0.3f,
                           static_cast<float>((i * 53) % 680) + 0.6f, size, size};
          d.Draw(*w->sprite, p);
        }
        break;
      case Pass::DimFill:
        d.FillRect({0, 0, static_cast<float>(d.Width()), static_cast<float>(d.Height())}, {0, 0, 0.1f, 0.5f});
        break;
      case Pass::Fog: {
        vw::DrawParams p = Whole(d);
        p.color.a = 0.6f;
        d.Draw(*w->fog, p);
        break;
      }
      case Pass::Clouds:
        d.Draw(*w->clouds, Whole(d));
        break;
      case Pass::Rain:
        // Tiles of 256 pixels over the window, as a rain layer lays them.
        for (int y = 0; y < d.Height(); y += 256)
          for (int x = 0; x < d.Width(); x += 256) {
            vw::DrawParams p;
            p.destination = {static_cast<float>(x), static_cast<float>(y), 256, 256};
            d.Draw(*w->rain, p);
          }
        break;
      default:
        break;
    }
    d.EndFrame();
  }
  state.counters["trimmed"] = d.LastFrameStats().trimmed;
  state.counters["parted"] = d.LastFrameStats().parted;
}

void BM_WindowClear(benchmark::State& state) {
  RunFrames(state, Pass::Clear);
}
BENCHMARK(BM_WindowClear)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_WindowSky(benchmark::State& state) {
  RunFrames(state, Pass::Sky);
}
BENCHMARK(BM_WindowSky)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_WindowSprites(benchmark::State& state) {
  RunFrames(state, Pass::Sprites);
}
BENCHMARK(BM_WindowSprites)
    ->ArgNames({"count", "size"})
    ->Args({1, 32})
    ->Args({100, 32})
    ->Args({400, 32})
    ->Args({1600, 32})
    ->Args({400, 2})
    ->Args({1600, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
void BM_WindowSkyDimFill(benchmark::State& state) {
  RunFrames(state, Pass::DimFill);
}
BENCHMARK(BM_WindowSkyDimFill)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_WindowSkyFog(benchmark::State& state) {
  RunFrames(state, Pass::Fog);
}
BENCHMARK(BM_WindowSkyFog)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_WindowSkyRain(benchmark::State& state) {
  RunFrames(state, Pass::Rain);
}
BENCHMARK(BM_WindowSkyRain)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_WindowSkyClouds(benchmark::State& state) {
  RunFrames(state, Pass::Clouds);
}
BENCHMARK(BM_WindowSkyClouds)->ArgName("parts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
