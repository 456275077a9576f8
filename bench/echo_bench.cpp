// The echo effect's processing of one six-channel block of 256 frames,
// through its translated entry point on guest memory, against a plain scalar
// loop on host arrays that computes the same echoes (same taps, same fused
// sums, same limit) in host byte order.
//
// The pair is echo/ours/<echoes> and echo/host/<echoes>.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "guest_world.h"

namespace velra::bench {
namespace {

using namespace velra::game::audio;

constexpr uint32_t kFrames = 256, kChannels = 6, kLineFrames = 4096, kSpacing = 300;
constexpr uint32_t kEffect = kBufferA, kGains = kBufferA + 0x100, kBlock = kBufferA + 0x200;
constexpr uint32_t kSamples = kBufferA + 0x1000, kInput = kBufferA + 0x3000, kLine = kBufferB;

float input_sample(uint32_t c, uint32_t f) {
  return 0.001f * static_cast<float>((f * 37 + c * 11) % 200) - 0.1f;
}
float gain(uint32_t k) { return 0.6f / static_cast<float>(k + 1); }

void Echo_Ours(benchmark::State& state) {
  GuestWorld world;
  uint8_t* base = world.base;
  const auto echoes = static_cast<uint32_t>(state.range(0));
  guest::store_f32(base, 0x823E9434, 0.0f);
  guest::store_f32(base, 0x82063DE0, 1.0f);
  kEchoDelayFrames(base) = kLineFrames;
  kEchoGainCapacity(base) = 16u;
  auto& e = guest::at<EchoEffect>(base, kEffect);
  e.echoes = static_cast<float>(echoes);
  e.spacing = static_cast<int32_t>(kSpacing);
  e.delay_line = kLine;
  e.gains = kGains;
  for (uint32_t k = 0; k < 16; ++k) guest::store_f32(base, kGains + 4 * k, gain(k));
  guest::store_u8(base, kBlock + 21, kChannels);
  guest::store_u32(base, kBlock + 28, kSamples);
  // The block's input in guest byte order, copied in afresh each time as the
  // mixer would hand over a new block.
  for (uint32_t c = 0; c < kChannels; ++c)
    for (uint32_t f = 0; f < kFrames; ++f)
      guest::store_f32(base, kInput + 4 * (kFrames * c + f), input_sample(c, f));
  for (auto _ : state) {
    std::memcpy(world.host(kSamples), world.host(kInput), 4 * kChannels * kFrames);
    world.ctx.r3 = kEffect;
    world.ctx.r4 = kBlock + 8;
    sub_827560E8(world.ctx, base);
    benchmark::ClobberMemory();
  }
}

void Echo_Host(benchmark::State& state) {
  const auto echoes = static_cast<uint32_t>(state.range(0));
  std::vector<float> line(5 * kLineFrames, 0.0f), gains(16), samples(kChannels * kFrames);
  std::vector<float> input(kChannels * kFrames);
  for (uint32_t k = 0; k < 16; ++k) gains[k] = gain(k);
  for (uint32_t c = 0; c < kChannels; ++c)
    for (uint32_t f = 0; f < kFrames; ++f) input[kFrames * c + f] = input_sample(c, f);
  uint32_t position = 0;
  for (auto _ : state) {
    std::memcpy(samples.data(), input.data(), 4 * kChannels * kFrames);
    benchmark::DoNotOptimize(samples.data());
    for (uint32_t c = 0; c < kChannels; ++c) {
      if (c == 3) continue;
      float* segment = line.data() + kLineFrames * (c < 3 ? c : c - 1);
      float* s = samples.data() + kFrames * c;
      for (uint32_t f = 0; f < kFrames; ++f) {
        const float x = s[f];
        float a = 0.0f;
        for (uint32_t k = 1; k <= echoes; ++k)
          a = std::fma(gains[k], segment[(position + kLineFrames + f - k * kSpacing) % kLineFrames],
                       a);
        const float y = x + a;
        segment[(position + f) % kLineFrames] = x;
        s[f] = y > 1.0f ? 1.0f : y;
      }
    }
    position = (position + kFrames) % kLineFrames;
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Echo_Ours)->Name("echo/ours")->Arg(4)->Arg(12);
BENCHMARK(Echo_Host)->Name("echo/host")->Arg(4)->Arg(12);

}  // namespace
}  // namespace velra::bench
