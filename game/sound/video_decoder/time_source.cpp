// The movie side's time source, shared by every player: the performance
// counter while it is enabled (its frequency word not 0 or 1), else the time
// callback of the player that passed the validity check last, else the
// library's frame-rate record. Starts and stops are counted; the first start
// (or a start with another mode) fixes the mode and the frequency. The unit
// of the last time handed out is kept at 0x82E915B8.
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/time_source_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;
using velra::game::movie_player::MoviePlayer;

int32_t s32_at(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

}  // namespace

// Starts the time source with the mode r3 (a setting named by the guest text
// 0x8204D41C overrides it): one user more; the first user, or a new mode,
// fixes the mode and the frequency (1 for mode -1 or when the counter's
// frequency cannot be had).
PPC_FUNC_IMPL(__imp__sub_829D3330) {
  auto mode = static_cast<int32_t>(r32(ctx.r3));
  {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t value = frame.local(0x50);
    guest::store_u32(base, value, static_cast<uint32_t>(mode));
    ctx.r3 = kTimeSourceSetting;
    ctx.r4 = value;
    sub_82A06240(ctx, base);
    if (r32(ctx.r3) == 0) mode = s32_at(base, value);
  }
  const int32_t users = s32_at(base, kTimeSourceUsers) + 1;
  guest::store_u32(base, kTimeSourceUsers, static_cast<uint32_t>(users));
  if (users != 1 && s32_at(base, kTimeSourceMode) == mode) return;
  guest::store_u32(base, kTimeSourceMode, static_cast<uint32_t>(mode));
  uint64_t frequency = 1;
  if (mode != -1) {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t out = frame.local(0x50);
    guest::store_u64(base, out, 0);
    ctx.r3 = out;
    sub_82782490(ctx, base);
    if (r32(ctx.r3) != 0 && guest::load_u64(base, out) != 0) frequency = guest::load_u64(base, out);
  }
  guest::store_u64(base, kCounterFrequency, frequency);
}

// Stops the time source: one user fewer, never below 0.
PPC_FUNC_IMPL(__imp__sub_829D3258) {
  const int32_t users = s32_at(base, kTimeSourceUsers) - 1;
  guest::store_u32(base, kTimeSourceUsers, static_cast<uint32_t>(users < 0 ? 0 : users));
}

// The performance counter's count (64-bit); 0 without a user, in mode -1 or
// when the counter cannot be read.
PPC_FUNC_IMPL(__imp__sub_829D3288) {
  if (s32_at(base, kTimeSourceUsers) <= 0 || s32_at(base, kTimeSourceMode) == -1) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t out = frame.local(0x50);
  guest::store_u64(base, out, 0);
  ctx.r3 = out;
  sub_82782470(ctx, base);
  ctx.r3 = r32(ctx.r3) != 0 ? guest::load_u64(base, out) : 0;
}

// 1 when the performance counter is not used (frequency 0 or 1), else 0.
PPC_FUNC_IMPL(__imp__sub_829D32E8) {
  const uint64_t frequency = guest::load_u64(base, kCounterFrequency);
  ctx.r3 = frequency == 0 || frequency == 1 ? 1 : 0;
}

// The performance counter's frequency (64-bit).
PPC_FUNC_IMPL(__imp__sub_829D3310) { ctx.r3 = guest::load_u64(base, kCounterFrequency); }

// Sets the performance counter's frequency to r3 (64-bit).
PPC_FUNC_IMPL(__imp__sub_829D3320) { guest::store_u64(base, kCounterFrequency, ctx.r3); }

// Now, in the unit it leaves at 0x82E915B8: the performance counter (64-bit)
// when it is used; else the time callback (+4196, user word +4216) of the
// last checked player while that player is live, which writes a time and its
// unit; else the fallback count times its denominator in 32 bits, at the
// numerator's rate.
PPC_FUNC_IMPL(__imp__sub_829D3498) {
  const uint64_t frequency = guest::load_u64(base, kCounterFrequency);
  if (frequency != 0 && frequency != 1) {
    guest::store_u64(base, kTimeUnit, frequency);
    sub_829D3288(ctx, base);
    return;
  }
  const uint32_t player = guest::load_u32(base, kLastCheckedPlayer);
  const uint32_t callback =
      player != 0 ? guest::load_u32(base, player + MoviePlayer::kCounterCallback) : 0;
  if (player != 0 && guest::load_u32(base, player + MoviePlayer::kState) != 0 && callback != 0) {
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t time = frame.local(0x50), unit = frame.local(0x54);
    guest::store_u32(base, time, 0);
    guest::store_u32(base, unit, 0);
    ctx.r3 = guest::load_u32(base, player + MoviePlayer::kCounterUser);
    ctx.r4 = time;
    ctx.r5 = unit;
    guest::call_indirect(ctx, base, callback);
    guest::store_u64(base, kTimeUnit, guest::sign_extend(s32_at(base, unit)));
    ctx.r3 = guest::sign_extend(s32_at(base, time));
    return;
  }
  guest::store_u64(base, kTimeUnit, guest::sign_extend(s32_at(base, kFallbackNumerator)));
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(guest::load_u32(base, kFallbackCount) *
                                                   guest::load_u32(base, kFallbackDenominator)));
}

// The unit of the time source (64-bit, per second); the first query asks for
// the time once to fix it.
PPC_FUNC_IMPL(__imp__sub_829D3570) {
  if (guest::load_u64(base, kTimeUnit) == 0) sub_829D3498(ctx, base);
  ctx.r3 = guest::load_u64(base, kTimeUnit);
}
