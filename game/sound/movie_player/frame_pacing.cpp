// The display refresh tick of the decoder instances, their clock advance and
// the frame pacing. Every refresh counts in 0x83DEF010, moves each playing
// instance's display clock (+4144) and running frame clock (+4180) on by one
// refresh at its playback speed, advances the pacing phase and, for
// instances whose option 71 is 1, samples the presentation clock. Pacing
// spreads a movie's pictures over the refreshes by a pattern of m frames per
// d refreshes (+4940, +4944): the gate lets a picture through at phase p of
// the pattern while m * p >= d * (frames taken so far in it). The frame-rate
// index of the sequence (+2336) is a stream value: one outside the rate table
// reads as no rate at all.
#include "sound/movie_player/clock_access.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/instance_check.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

constexpr uint32_t kFrameSize = 0x60;
constexpr uint32_t kScaleLocal = 0x50;
constexpr uint32_t kRateLocal = 0x54;
constexpr int32_t kRateOfNoSequence = 29970;  // the duration (0, 29970) adds nothing

// The frame rate of the instance's sequence in thousandths into rate; false
// when the sequence has no frame-rate code of the table.
bool sequence_frame_rate(const uint8_t* base, uint32_t instance, int32_t& rate) {
  const int32_t code = instance_word(base, instance, VDI::kFrameRateIndex);
  if (code < kFirstFrameRateCode || code > kLastFrameRateCode) return false;
  rate = module_word(base, kFrameRateTable + 4 * static_cast<uint32_t>(code));
  return true;
}

// The pacing bands: the first whose bound lies above the ratio of the display
// refresh rate to the movie's frame rate gives the pattern (m, d), which fits
// a ratio of about d / m. The first band computes m from the ratio (several
// frames in one refresh), the open band past the last computes d.
enum class Pattern { kFramesPerRefresh, kFixed, kRefreshesPerFrame };
struct PacingBand {
  float below;
  Pattern pattern;
  int32_t m, d;
};
constexpr PacingBand kPacingBands[] = {
    {0.4f, Pattern::kFramesPerRefresh, 0, 1},
    {0.75f, Pattern::kFixed, 2, 1},
    {1.1f, Pattern::kFixed, 1, 1},
    {1.6f, Pattern::kFixed, 5, 6},
    {2.2f, Pattern::kFixed, 1, 2},
    {2.45f, Pattern::kFixed, 5, 12},
    {2.75f, Pattern::kFixed, 2, 5},
    {3.5f, Pattern::kFixed, 1, 3},
};
constexpr PacingBand kLastBand = {0.0f, Pattern::kRefreshesPerFrame, 1, 0};
constexpr float kRoundingHalf = 0.5f;  // the computed counts round to nearest
constexpr float kOneFrame = 1.0f;

const PacingBand& pacing_band(float ratio) {
  for (const PacingBand& band : kPacingBands) {
    if (ratio < band.below) return band;
  }
  return kLastBand;
}

}  // namespace

// Refresh tick of the module: counts the refresh and runs the per-refresh
// work of every registered instance that passes the instance check, in
// registry order. Answers 0.
PPC_FUNC_IMPL(__imp__sub_829C6BE0) {
  guest::store_u32(base, kRefreshCount, guest::load_u32(base, kRefreshCount) + 1);
  for (uint32_t i = 0; i < kRegistrySize; ++i) {
    const uint32_t instance = guest::load_u32(base, kInstanceRegistry + 4 * i);
    ctx.r3 = instance;
    sub_829D09F8(ctx, base);
    if (r32(ctx.r3) != 0) continue;
    ctx.r3 = instance;
    sub_829C6AA8(ctx, base);
  }
  ctx.r3 = 0;
}

// Per-refresh work of the instance r3: the clock advance, then the clock
// sampling when option 71 is 1.
PPC_FUNC_IMPL(__imp__sub_829C6AA8) {
  const uint32_t instance = r32(ctx.r3);
  sub_829C62C0(ctx, base);
  if (instance_option(base, instance, 71) == 1) {
    ctx.r3 = instance;
    sub_829C69C8(ctx, base);
  }
}

// Clock advance of the instance r3 by one refresh at its speed: inc = speed
// (+4148) * ticks per refresh (0x83DEF020) / 1000. A playing instance's
// display clock moves on by inc and its pacing phase by one refresh; a
// running frame clock moves on by inc whether or not the instance plays.
PPC_FUNC_IMPL(__imp__sub_829C62C0) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t inc = guest::divw(
      mul32(instance_word(base, instance, VDI::kSpeed), module_word(base, kTicksPerRefresh)), 1000);
  sub_829C5390(ctx, base);
  if (r32(ctx.r3) != 0) {
    add_instance_word(base, instance, VDI::kDisplayClock, inc);
    ctx.r3 = instance;
    sub_829C6080(ctx, base);
  }
  ctx.r3 = instance;
  ctx.r4 = instance + VDI::kClockBlock;
  sub_829C53C0(ctx, base);
  if (r32(ctx.r3) != 0) add_instance_word(base, instance, VDI::kFrameClock, inc);
}

// Pacing phase of the instance r3 on by one refresh, under the decoder module
// lock: a phase reaching d starts the next pattern (phase 0, nothing taken).
// Nothing while pacing is off (d = 0) or a restart is armed (phase -1).
PPC_FUNC_IMPL(__imp__sub_829C6080) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t d = instance_word(base, instance, VDI::kPaceRefreshes);
  if (d == 0) return;
  DecoderLock lock(ctx, base, instance);
  int32_t phase = instance_word(base, instance, VDI::kPacePhase);
  if (phase == -1) return;
  phase = add32(phase, 1);
  if (phase >= d) {
    phase = 0;
    set_instance_word(base, instance, VDI::kPaceTaken, 0);
  }
  set_instance_word(base, instance, VDI::kPacePhase, phase);
}

// Pacing gate of the instance r3: 1 when a new picture may be taken at this
// refresh, else 0; always 1 while pacing is off. An armed restart starts a
// fresh pattern here. Under the decoder module lock.
PPC_FUNC_IMPL(__imp__sub_829C5FE0) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t d = instance_word(base, instance, VDI::kPaceRefreshes);
  if (d == 0) {
    ctx.r3 = 1;
    return;
  }
  bool take;
  {
    DecoderLock lock(ctx, base, instance);
    if (instance_word(base, instance, VDI::kPacePhase) == -1) {
      set_instance_word(base, instance, VDI::kPacePhase, 0);
      set_instance_word(base, instance, VDI::kPaceTaken, 0);
    }
    const int32_t m = instance_word(base, instance, VDI::kPaceFrames);
    const int32_t phase = instance_word(base, instance, VDI::kPacePhase);
    const int32_t taken = instance_word(base, instance, VDI::kPaceTaken);
    take = mul32(m, phase) >= mul32(d, taken);
    if (take) set_instance_word(base, instance, VDI::kPaceTaken, add32(taken, 1));
  }
  ctx.r3 = take ? 1 : 0;
}

// Public: pacing pattern of the instance r3 = r4 frames per r5 refreshes
// (d = 0: off); a pattern with d != 0 restarts at the next gate. 0, or the
// recorded 0xFF00012B.
PPC_FUNC_IMPL(__imp__sub_829C5F70) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t m = r32(ctx.r4);
  const uint32_t d = r32(ctx.r5);
  if (const uint32_t error = check_instance_for<0x829C5F70>(ctx, base, instance)) {
    ctx.r3 = error;
    return;
  }
  {
    DecoderLock lock(ctx, base, instance);
    guest::store_u32(base, instance + VDI::kPaceFrames, m);
    guest::store_u32(base, instance + VDI::kPaceRefreshes, d);
    if (d != 0) set_instance_word(base, instance, VDI::kPacePhase, -1);
  }
  ctx.r3 = 0;
}

// Pacing pattern for the movie frame rate r3 (thousandths): m into the word
// r4, d into r5, by the band of the single-precision ratio of the display
// refresh rate (0x83DEF018) to the frame rate. The computed counts are
// truncated with the guest's saturation.
PPC_FUNC_IMPL(__imp__sub_829C60F0) {
  const auto rate = static_cast<float>(static_cast<int32_t>(r32(ctx.r3)));
  const auto display = static_cast<float>(module_word(base, kDisplayRefreshRate));
  const float ratio = display / rate;
  const PacingBand& band = pacing_band(ratio);
  int32_t m = band.m;
  int32_t d = band.d;
  if (band.pattern == Pattern::kFramesPerRefresh) {
    const float frames = kOneFrame / ratio;
    m = guest::to_s32(kRoundingHalf + frames);
  } else if (band.pattern == Pattern::kRefreshesPerFrame) {
    d = guest::to_s32(kRoundingHalf + ratio);
  }
  guest::store_u32(base, r32(ctx.r4), static_cast<uint32_t>(m));
  guest::store_u32(base, r32(ctx.r5), static_cast<uint32_t>(d));
}

// Public: frame rate in thousandths of the current sequence of the instance
// r3 into the word r4, -1 while no sequence header has given one; 0, or the
// recorded 0xFF00011B with the word -1.
PPC_FUNC_IMPL(__imp__sub_829C5C50) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  if (const uint32_t error = check_instance_for<0x829C5C50>(ctx, base, instance)) {
    guest::store_u32(base, out, 0xFFFFFFFFu);
    ctx.r3 = error;
    return;
  }
  int32_t rate = -1;
  sequence_frame_rate(base, instance, rate);
  guest::store_u32(base, out, static_cast<uint32_t>(rate));
  ctx.r3 = 0;
}

// Duration of one frame of the instance r3 as the fraction (scale into the
// word r4) / (rate into r5) seconds: (1000, frame rate); (0, 29970) without a
// frame-rate code of the table, so a step by it adds nothing.
PPC_FUNC_IMPL(__imp__sub_829C5C10) {
  int32_t rate = kRateOfNoSequence;
  const bool known = sequence_frame_rate(base, r32(ctx.r3), rate);
  guest::store_u32(base, r32(ctx.r4), known ? 1000 : 0);
  guest::store_u32(base, r32(ctx.r5), static_cast<uint32_t>(rate));
}

// Adds one frame duration r4 / r5 at the display clock rate to the display
// clock and the frame clock of the instance r3, under the decoder module lock.
PPC_FUNC_IMPL(__imp__sub_829C5B48) {
  const uint32_t instance = r32(ctx.r3);
  const uint64_t scale = ctx.r4;
  const uint64_t rate = ctx.r5;
  ctx.r3 = guest::load_u32(base, kDisplayClockRate);
  ctx.r4 = scale;
  ctx.r5 = rate;
  sub_829C1FE8(ctx, base);
  const auto ticks = static_cast<int32_t>(r32(ctx.r3));
  DecoderLock lock(ctx, base, instance);
  add_instance_word(base, instance, VDI::kDisplayClock, ticks);
  add_instance_word(base, instance, VDI::kFrameClock, ticks);
}

// Adds one frame duration r4 / r5 at the counter rate to the counter clock of
// the instance r3, under the decoder module lock.
PPC_FUNC_IMPL(__imp__sub_829C5BB8) {
  const uint32_t instance = r32(ctx.r3);
  const uint64_t scale = ctx.r4;
  const uint64_t rate = ctx.r5;
  ctx.r3 = guest::load_u32(base, instance + VDI::kCounterRate);
  ctx.r4 = scale;
  ctx.r5 = rate;
  sub_829C1FE8(ctx, base);
  const auto ticks = static_cast<int32_t>(r32(ctx.r3));
  DecoderLock lock(ctx, base, instance);
  add_instance_word(base, instance, VDI::kCounterClock, ticks);
}

// Step of kind r4 on the instance r3: kind 2 (repeat hold) moves all three
// clocks on by one frame duration; every other kind does nothing.
PPC_FUNC_IMPL(__imp__sub_829C65B8) {
  const uint32_t instance = r32(ctx.r3);
  if (r32(ctx.r4) != 2) return;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t scale_address = frame.local(kScaleLocal);
  const uint32_t rate_address = frame.local(kRateLocal);
  ctx.r3 = instance;
  ctx.r4 = scale_address;
  ctx.r5 = rate_address;
  sub_829C5C10(ctx, base);
  for (PPCFunc* step : {sub_829C5B48, sub_829C5BB8}) {
    ctx.r3 = instance;
    ctx.r4 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, scale_address)));
    ctx.r5 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, rate_address)));
    step(ctx, base);
  }
}

// Playback speed of the instance r3 = r4 (thousandths); answers the speed.
PPC_FUNC_IMPL(__imp__sub_829C5F60) {
  guest::store_u32(base, r32(ctx.r3) + VDI::kSpeed, r32(ctx.r4));
  ctx.r3 = ctx.r4;
}
