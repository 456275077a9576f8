// The ADPCM block decoders over 4,096 blocks of each channel in guest memory,
// through their translated entry points, each against a plain host decoder
// of the same blocks on host-order arrays (bytes in, int16_t planes out):
// the two-plane and the mixing stereo decoders over 4,096 block pairs, the
// mono decoder over 4,096 blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "guest_world.h"

namespace velra::bench {
namespace {

// Every size and address below derives from this count, so changing it moves the right plane and
// the state block as well.
constexpr uint32_t kPairs = 4096;
// Two header bytes and sixteen code bytes, two codes to a byte, so one block yields 32 samples.
constexpr uint32_t kBlockBytes = 18;
constexpr uint32_t kPairBytes = 36;
constexpr uint32_t kSamples = 32 * kPairs;  // per channel
constexpr uint32_t kLowTable = 0x8204AFD0;
constexpr uint32_t kMixWord = 0x82E7D860;
constexpr uint32_t kSource = kBufferA;
constexpr uint32_t kLeft = kBufferB;
constexpr uint32_t kRight = kBufferB + 2 * kSamples;
// Placed after both planes of 16-bit samples. The left history sits at +0, the right one at +4 and
// the sequence word at +8.
constexpr uint32_t kState = kBufferB + 4 * kSamples;  // histories, then the sequence word
constexpr int16_t kC1 = 7000, kC2 = -3000, kMultiplier = 0x1D, kIncrement = 0x3A7;

enum class Rule { kTwoPlanes, kMixed, kMono };

struct Data {
  std::vector<uint8_t> blocks;  // 2 x kPairs blocks: pairs for stereo, a run for mono
  int32_t low[16];
};

const Data& data() {
  // Built once, on first use, from a fixed seed, so both sides of a pair read the same bytes.
  static const Data d = [] {
    Data out;
    std::mt19937 random(1234);
    out.blocks.resize(kPairs * kPairBytes);
    for (auto& b : out.blocks) b = static_cast<uint8_t>(random());
    // Steps through all 8,192 blocks and clears the top bit of each one's first byte, leaving the
    // other header bits random.
    for (uint32_t h = 0; h < 2 * kPairs; ++h) out.blocks[kBlockBytes * h] &= 0x7F;  // no end mark
    // Not a plain sign extension: 3 gives 7, 8 gives -16 and 15 gives -1, so a decoder that
    // extended the low nibble itself would fail the comparison.
    for (int i = 0; i < 16; ++i) out.low[i] = (i < 8 ? i : i - 16) * 2 + (i & 1);
    return out;
  }();
  return d;
}

// The host decoder: the same rule on host arrays. Stereo reads kPairs pairs;
// mono reads the first kPairs blocks one after another into `left`.
void host_decode(Rule rule, const uint8_t* in, int16_t* left, int16_t* right, const int32_t* low) {
  const int channels = rule == Rule::kMono ? 1 : 2;
  // Per channel, the newest sample comes first and the one before it second. The zeros match what
  // reset_state writes for the guest.
  int32_t s[2][2] = {{0, 0}, {0, 0}};
  uint32_t x = 0;
  for (uint32_t p = 0; p < kPairs; ++p, in += kBlockBytes * channels) {
    int32_t scale[2];
    for (int c = 0; c < channels; ++c) {
      const uint32_t h = (uint32_t{in[kBlockBytes * c]} << 8) | in[kBlockBytes * c + 1];
      // The header is unmasked with the running sequence, giving a scale of 1 to 8192. With x = 0,
      // header 0x1234 gives 4661.
      scale[c] = static_cast<int32_t>((h ^ x) & 0x1FFF) + 1;
      // Advances once per block, left before right, so the channels share one sequence: 0, 935,
      // 28050 and so on.
      x = (static_cast<uint32_t>(kMultiplier) * x + static_cast<uint32_t>(kIncrement)) & 0x7FFF;
    }
    auto one = [&](int c, int32_t code) {
      // With history 1000 and 500, scale 100 and code -3, the prediction is 5500000 >> 12 = 1342
      // and the sample 1042. The shift rounds negative sums down, unlike a division.
      const int32_t v =
          std::clamp(scale[c] * code + ((kC1 * s[c][0] + kC2 * s[c][1]) >> 12), -32768, 32767);
      // The older slot must take the previous sample before the newest is overwritten.
      s[c][1] = s[c][0];
      s[c][0] = v;
      return v;
    };
    auto put = [&](int32_t l, int32_t r) {
      // Mixing touches only the output, as the histories already hold the unmixed samples. 1000
      // and 500 give 1050 in both planes; two samples of 30000 clamp to 32767.
      if (rule == Rule::kMixed) l = r = std::clamp((7 * r + 7 * l) / 10, -32768, 32767);
      *left++ = static_cast<int16_t>(l);
      if (rule != Rule::kMono) *right++ = static_cast<int16_t>(r);
    };
    for (int i = 0; i < 16; ++i) {
      if (rule == Rule::kMono) {
        const uint8_t b = in[2 + i];
        // The high nibble is decoded first and sign-extended by the shift: byte 0xA3 gives code
        // -6, then low[3] = 7.
        put(one(0, static_cast<int8_t>(b) >> 4), 0);
        put(one(0, low[b & 15]), 0);
        continue;
      }
      // The right block starts 18 bytes after the left one, so its codes begin at 20.
      const uint8_t l = in[2 + i], r = in[20 + i];
      const int32_t lh = one(0, static_cast<int8_t>(l) >> 4);
      put(lh, one(1, static_cast<int8_t>(r) >> 4));
      const int32_t ll = one(0, low[l & 15]);
      put(ll, one(1, low[r & 15]));
    }
  }
}

void reset_state(GuestWorld& world) {
  // Five halfwords: four history samples and the sequence word.
  for (uint32_t i = 0; i < 10; i += 2) guest::store_u16(world.base, kState + i, 0);
}

void run(GuestWorld& world, Rule rule) {
  PPCContext& ctx = world.ctx;
  const uint32_t sp = guest::r32(ctx.r1);
  ctx.r3 = kSource;
  ctx.r5 = kLeft;
  ctx.r6 = kState;
  if (rule == Rule::kMono) {
    ctx.r4 = kPairs;
    // Mono counts its own blocks, while the stereo calls below pass the blocks of both channels
    // together, 8,192.
    ctx.r7 = static_cast<uint64_t>(int64_t{kC1});
    // Going through int64_t sign-extends the negative coefficient over the whole 64-bit register.
    ctx.r8 = static_cast<uint64_t>(int64_t{kC2});
    ctx.r9 = kState + 8;
    ctx.r10 = static_cast<uint64_t>(int64_t{kMultiplier});
    // Registers r3 to r10 carry arguments 0 to 7, so the ninth goes to the stack as number 8.
    guest::set_stack_arg(world.base, sp, 8, kIncrement);
    sub_829BBB70(ctx, world.base);
    return;
  }
  ctx.r4 = 2 * kPairs;
  ctx.r7 = kRight;
  ctx.r8 = kState + 4;
  ctx.r9 = static_cast<uint64_t>(int64_t{kC1});
  ctx.r10 = static_cast<uint64_t>(int64_t{kC2});
  guest::set_stack_arg(world.base, sp, 8, kState + 8);
  guest::set_stack_arg(world.base, sp, 9, kMultiplier);
  guest::set_stack_arg(world.base, sp, 10, kIncrement);
  if (rule == Rule::kMixed) {
    sub_829BBCC8(ctx, world.base);
  } else {
    sub_829BBFC0(ctx, world.base);
  }
}

void Adpcm_Ours(benchmark::State& state, Rule rule) {
  GuestWorld world;
  const Data& d = data();
  std::memcpy(world.host(kSource), d.blocks.data(), d.blocks.size());
  for (int i = 0; i < 16; ++i)
    guest::store_u32(world.base, kLowTable + 4 * i, static_cast<uint32_t>(d.low[i]));
  // Set for the mixing decoder only and written before the first run.
  guest::store_u32(world.base, kMixWord, rule == Rule::kMixed ? 1 : 0);
  // Both sides of the pair decode the same samples.
  std::vector<int16_t> left(kSamples), right(kSamples);
  host_decode(rule, d.blocks.data(), left.data(), right.data(), d.low);
  reset_state(world);
  run(world, rule);
  // Compares every sample before timing; the right plane is skipped for mono, where the host
  // leaves it untouched.
  for (uint32_t i = 0; i < kSamples; ++i) {
    if (static_cast<int16_t>(guest::load_u16(world.base, kLeft + 2 * i)) != left[i] ||
        (rule != Rule::kMono &&
         static_cast<int16_t>(guest::load_u16(world.base, kRight + 2 * i)) != right[i])) {
      state.SkipWithError("samples differ");
      return;
    }
  }
  for (auto _ : state) {
    // Each timed pass must start from the same zero state as the checked one, so the cost of these
    // five stores is part of the measurement.
    reset_state(world);
    run(world, rule);
    benchmark::DoNotOptimize(world.ctx.r3);
    benchmark::ClobberMemory();
  }
}

void Adpcm_Host(benchmark::State& state, Rule rule) {
  const Data& d = data();
  std::vector<int16_t> left(kSamples), right(kSamples);
  for (auto _ : state) {
    host_decode(rule, d.blocks.data(), left.data(), right.data(), d.low);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(Adpcm_Ours, two_planes, Rule::kTwoPlanes)->Name("adpcm_two_planes/ours");
BENCHMARK_CAPTURE(Adpcm_Host, two_planes, Rule::kTwoPlanes)->Name("adpcm_two_planes/host");
BENCHMARK_CAPTURE(Adpcm_Ours, mixed, Rule::kMixed)->Name("adpcm_mixed/ours");
BENCHMARK_CAPTURE(Adpcm_Host, mixed, Rule::kMixed)->Name("adpcm_mixed/host");
BENCHMARK_CAPTURE(Adpcm_Ours, mono, Rule::kMono)->Name("adpcm_mono/ours");
BENCHMARK_CAPTURE(Adpcm_Host, mono, Rule::kMono)->Name("adpcm_mono/host");

}  // namespace
}  // namespace velra::bench
