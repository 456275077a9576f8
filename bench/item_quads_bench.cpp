// The vertex build of 10,000 rotated item quads: ours is the translated
// rotation routine writing the corners of four 24-byte vertices per quad in
// big-endian guest memory (sine and cosine through the guest runtime), the
// host reference a plain loop over host-order arrays of the same rectangles
// and angles that writes the corners into a host vertex array.
//
// Before timing, ours checks every corner against the host's within
// kTolerance.
//
// The pair is item_quads/{ours,host}.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

constexpr uint32_t kQuads = 10000;
constexpr uint32_t kVertexBytes = 24;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kOffsetX = 0x839848B4, kOffsetY = 0x83C0EED0;
constexpr float kOffX = 1.5f, kOffY = -2.0f;
constexpr float kTolerance = 1e-3f;

struct Rect {
  float x, y, w, h, angle;
};
struct HostVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

std::vector<Rect> make_rects() {
  std::vector<Rect> out(kQuads);
  uint32_t seed = 77;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (auto& r : out)
    r = {1280 * next(), 720 * next(), 8 + 120 * next(), 8 + 60 * next(),
         6.2831853f * next() - 3.14159265f};
  return out;
}

void host_build(const std::vector<Rect>& rects, std::vector<HostVertex>& out) {
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    const float c = std::cos(r.angle), s = std::sin(r.angle);
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    const float dx[4] = {r.x - cx, r.x - cx, r.x + r.w - cx, r.x + r.w - cx};
    const float dy[4] = {r.y - cy, r.y + r.h - cy, r.y + r.h - cy, r.y - cy};
    for (int k = 0; k < 4; ++k) {
      HostVertex& v = out[4 * i + k];
      v.x = c * dx[k] + s * dy[k] + kOffX + cx;
      v.y = c * dy[k] - s * dx[k] + kOffY + cy;
    }
  }
}

struct Setup {
  GuestWorld world;
  std::vector<Rect> rects = make_rects();
  Setup() {
    guest::store_f32(world.base, kHalf, 0.5f);
    guest::store_f32(world.base, kOffsetX, kOffX);
    guest::store_f32(world.base, kOffsetY, kOffY);
  }
  void ours() {
    PPCContext& ctx = world.ctx;
    for (uint32_t i = 0; i < kQuads; ++i) {
      const Rect& r = rects[i];
      ctx.r3 = kBufferB + 4 * kVertexBytes * i;
      ctx.f1 = r.x, ctx.f2 = r.y, ctx.f3 = r.w, ctx.f4 = r.h, ctx.f5 = r.angle;
      sub_824E5A78(ctx, world.base);
    }
  }
};

// Ours against the host, corner by corner; false on the first difference.
bool corners_match(Setup& s) {
  s.ours();
  std::vector<HostVertex> host(4 * kQuads);
  host_build(s.rects, host);
  for (uint32_t i = 0; i < 4 * kQuads; ++i) {
    const float x = guest::load_f32(s.world.base, kBufferB + kVertexBytes * i);
    const float y = guest::load_f32(s.world.base, kBufferB + kVertexBytes * i + 4);
    if (std::fabs(x - host[i].x) > kTolerance || std::fabs(y - host[i].y) > kTolerance) {
      std::fprintf(stderr, "item_quads: corner %u differs: %f %f against %f %f\n", i, x, y,
                   host[i].x, host[i].y);
      return false;
    }
  }
  return true;
}

void BM_ItemQuadsOurs(benchmark::State& state) {
  Setup s;
  if (!corners_match(s)) {
    state.SkipWithError("corners differ from the host's");
    return;
  }
  for (auto _ : state) {
    s.ours();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}

void BM_ItemQuadsHost(benchmark::State& state) {
  const std::vector<Rect> rects = make_rects();
  std::vector<HostVertex> out(4 * kQuads);
  for (auto _ : state) {
    host_build(rects, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}

BENCHMARK(BM_ItemQuadsOurs)->Name("item_quads/ours");
BENCHMARK(BM_ItemQuadsHost)->Name("item_quads/host");

}  // namespace
}  // namespace velra::bench
