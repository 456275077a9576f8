// The echo effect's processing method: the voice library's mixer hands it one
// block of 256 frames at a time, in place. Every channel but the
// low-frequency one (channel 3 of the six-channel order) gets a train of
// decaying echoes of its own past input from its segment of the delay line,
// limited from above; the block's dry input then goes into the line and the
// write position moves on by one block.
#include <algorithm>
#include <cmath>

#include "core/engine_audio/audio_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;
using guest::r32;

constexpr uint32_t kBlockFrames = 256;
constexpr uint32_t kLowFrequencyChannel = 3;
constexpr uint32_t kMaxChannels = 6;  // five delay-line segments and the low-frequency channel
constexpr uint32_t kEchoSumStart = 0x823E9434;  // where the echo sum starts
constexpr uint32_t kSampleLimit = 0x82063DE0;   // upper limit of a sample, dry gain at spacing 0
constexpr uint32_t kDivideByZeroTrap = 6;

// The voice library's block record, addressed by its interface part at +8.
struct AudioBlock {
  uint8_t library0[21];
  be<uint8_t> channels;  // +21
  uint8_t library22[6];
  be<uint32_t> samples;  // +28 channel after channel, 256 f32 each
};
static_assert(offsetof(AudioBlock, channels) == 21);
static_assert(offsetof(AudioBlock, samples) == 28);

// i mod n in [0, n) for any sign of i (n > 0).
uint32_t wrap(int64_t i, uint32_t n) {
  const int64_t r = i % static_cast<int64_t>(n);
  return static_cast<uint32_t>(r < 0 ? r + n : r);
}

}  // namespace

// Echo of one 256-frame block in place (r3 = effect, r4 = the block's interface
// part, block + 8); r3 = 0.
// Channels 0-2 use delay-line segments 0-2, channels 4 and 5 segments 3 and 4.
// Tap k of frame f reads the dry input k x spacing frames back, weighted by
// gain k; a tap that falls inside this block reads what this call stored a
// few frames earlier, since a frame is stored only after its taps are read.
// Both the tap and the write index are taken into [0, N) so that no spacing,
// echo count or write position reaches outside the line; channels beyond the
// five segments are left as they are, and no more echoes are summed than the
// gain table holds.
PPC_FUNC_IMPL(__imp__sub_827560E8) {
  const uint32_t effect = r32(ctx.r3);
  const auto& block = guest::at<AudioBlock>(base, r32(ctx.r4) - 8);
  auto& e = guest::at<EchoEffect>(base, effect);
  const uint32_t frames = kEchoDelayFrames(base);
  if (frames == 0) {
    guest::trap(ctx, kDivideByZeroTrap);  // no line to echo from or write to
    ctx.r3 = 0;
    return;
  }
  const uint32_t channels = std::min<uint32_t>(block.channels, kMaxChannels);
  const uint32_t samples = block.samples;
  const uint32_t line = e.delay_line;
  const uint32_t gains = e.gains;
  const int64_t spacing = e.spacing;
  const int64_t position = e.write_position;
  const int32_t echoes = std::min<int64_t>(guest::to_s32(static_cast<float>(e.echoes)),
                                           int64_t{kEchoGainCapacity(base)} - 1);
  const float sum_start = guest::load_f32(base, kEchoSumStart);
  const float limit = guest::load_f32(base, kSampleLimit);
  const float dry_gain = limit + guest::load_f32(base, gains);

  // Tap k of a frame lies k spacings before the frame's own slot; stepping
  // back one spacing at a time in [0, N) gives the same slots as reducing
  // each tap on its own.
  const uint32_t step = wrap(spacing, frames);
  for (uint32_t c = 0; c < channels; ++c) {
    if (c == kLowFrequencyChannel) continue;
    const uint32_t segment = line + 4 * frames * (c < kLowFrequencyChannel ? c : c - 1);
    const uint32_t channel = samples + 4 * kBlockFrames * c;
    for (uint32_t f = 0; f < kBlockFrames; ++f) {
      const float x = guest::load_f32(base, channel + 4 * f);
      const uint32_t slot = wrap(position + f, frames);
      float y;
      if (spacing == 0) {
        y = x * dry_gain;
      } else {
        float a = sum_start;
        uint32_t j = slot;
        for (int32_t k = 1; k <= echoes; ++k) {
          j = j >= step ? j - step : j + (frames - step);
          a = guest::fma(guest::load_f32(base, gains + 4 * k),
                         guest::load_f32(base, segment + 4 * j), a);
        }
        y = x + a;
      }
      if (y > limit) y = limit;
      guest::store_f32(base, segment + 4 * slot, x);
      guest::store_f32(base, channel + 4 * f, y);
    }
  }
  e.write_position = static_cast<int32_t>(wrap(position + kBlockFrames, frames));
  ctx.r3 = 0;
}
