// The decoder's colour-conversion table build (eight tables of 256 words from
// seven double constants: one fused multiply-add table, four chroma products,
// the clamp table) against a host loop of the same formulas into a host
// array. Both are checked against each other before timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "guest_world.h"
#include "sound/video_decoder/decoder_tables.h"

namespace velra::bench {
namespace {

using namespace velra::game::video_decoder;
using C = ColourTables;

// Eight tables of 256 words. The C:: offsets are in bytes, hence the division by 4 wherever the
// host array is indexed.
constexpr uint32_t kWords = 2048;

struct Constants {
  double a = 1.164383561643836, k = 0.5, s = 65536.0;
  double b1 = -0.391762290094914, b2 = -0.812967647237771, b3 = 2.017232142857143,
         b4 = 1.596026785714286;
};

// Must run before sub_829DE9B0, so that the guest build works from the same constants as
// host_build.
void set_up(GuestWorld& world, const Constants& c) {
  guest::store_f64(world.base, kColourA, c.a);
  guest::store_f64(world.base, kColourK, c.k);
  guest::store_f64(world.base, kColourS, c.s);
  guest::store_f64(world.base, kColourB1, c.b1);
  guest::store_f64(world.base, kColourB2, c.b2);
  guest::store_f64(world.base, kColourB3, c.b3);
  guest::store_f64(world.base, kColourB4, c.b4);
}

// The formulas over a host array of host-order words.
void host_build(const Constants& c, std::vector<int32_t>& out) {
  for (int32_t v = 0; v < 256; ++v) {
    // The fused form rounds once, which matters because the words are compared exactly. For v = 16
    // the product is 0, leaving 0.5 * 65536 = 32768.
    out[C::kLuma / 4 + v] = guest::to_s32(guest::fma(double(v - 16), c.a, c.k) * c.s);
  }
  for (int32_t v = 0; v < 256; ++v) {
    // Chroma is centred on 128, so entry 128 is 0 in all four tables and the entries below it have
    // the opposite sign to those above.
    const double d = v - 128;
    out[C::kBlue4 / 4 + v] = guest::to_s32(d * c.b4 * c.s);
    out[C::kBlue3 / 4 + v] = guest::to_s32(d * c.b3 * c.s);
    out[C::kBlue2 / 4 + v] = guest::to_s32(d * c.b2 * c.s);
    out[C::kBlue1 / 4 + v] = guest::to_s32(d * c.b1 * c.s);
  }
  for (int32_t i = 0; i < 256; ++i) {
    out[C::kZeros / 4 + i] = 0;
    out[C::kMaxima / 4 + i] = 255;
    // Between the constant runs of 0 and 255 in value, this one maps each index to itself.
    out[C::kClampCentre / 4 + i] = i;
  }
}

void ColourTables_Ours(benchmark::State& state) {
  GuestWorld world;
  const Constants c;
  set_up(world, c);
  sub_829DE9B0(world.ctx, world.base);
  std::vector<int32_t> expected(kWords);
  host_build(c, expected);
  for (uint32_t i = 0; i < kWords; ++i) {
    // Compares bit patterns, so negative entries match as unsigned words. The first mismatch ends
    // the whole benchmark process, not just this case.
    if (guest::load_u32(world.base, C::kAddress + 4 * i) != uint32_t(expected[i])) {
      std::fprintf(stderr, "colour tables: word %u differs from the reference\n", i);
      std::exit(1);
    }
  }
  for (auto _ : state) {
    sub_829DE9B0(world.ctx, world.base);
    benchmark::ClobberMemory();
  }
}

void ColourTables_Host(benchmark::State& state) {
  const Constants c;
  // The -1 fill differs from both values checked below, so an entry host_build failed to write
  // would be noticed there.
  std::vector<int32_t> out(kWords, -1);
  host_build(c, out);
  if (out[C::kClampCentre / 4 + 200] != 200 || out[C::kMaxima / 4] != 255) {
    std::fprintf(stderr, "colour tables: host reference differs\n");
    std::exit(1);
  }
  for (auto _ : state) {
    host_build(c, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(ColourTables_Ours)->Name("colour_tables/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(ColourTables_Host)->Name("colour_tables/host")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velra::bench
