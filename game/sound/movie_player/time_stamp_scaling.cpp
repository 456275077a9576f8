// Time stamps of the decoder instance's timing block in a caller's time unit:
// the stream's time base and the first output picture's position, scaled for
// the decoder's audio and video synchronisation; the next deadline of the
// I-picture interval statistics; and the clock stall test turned into a
// recorded error. The conversions leave their last input and result in the
// module's inspection words.
#include "sound/movie_player/time_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using T = InstanceTiming;

int32_t word(const uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}

}  // namespace

// Time base of the timing block r3 at the rate r4: time base x rate / 90,000
// with a 64-bit product and division, or -1 when the stream has no time base
// (negative), in which case nothing is stored.
PPC_FUNC_IMPL(__imp__sub_829C5528) {
  const uint32_t block = r32(ctx.r3);
  const int64_t rate = static_cast<int32_t>(r32(ctx.r4));
  const auto time_base =
      static_cast<int64_t>(guest::load_u64(base, block + from_clock_block(T::kTimeBase)));
  if (time_base < 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::store_u64(base, kLastTimeBase, static_cast<uint64_t>(time_base));
  const auto product =
      static_cast<int64_t>(static_cast<uint64_t>(time_base) * static_cast<uint64_t>(rate));
  const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(guest::divd(product, 90000)));
  guest::store_u32(base, kLastTimeBaseScaled, static_cast<uint32_t>(scaled));
  ctx.r3 = guest::sign_extend(scaled);
}

// Output position of the timing block r3 at the rate r4; the word r5 receives
// the first-output record's valid flag. With that record: its ticks x rate /
// its ticks per second; otherwise the kept early record's, or -1 when there is
// none (negative ticks).
PPC_FUNC_IMPL(__imp__sub_829C5590) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t rate = r32(ctx.r4);
  const uint32_t first = block + from_clock_block(T::kFirstOutput);
  const uint32_t early = block + from_clock_block(T::kEarlyRecord);
  const uint32_t valid = guest::load_u32(base, first + TimeRecord::kValid);
  guest::store_u32(base, r32(ctx.r5), valid);
  const uint32_t record = valid != 0 ? first : early;
  const int32_t ticks = word(base, record + TimeRecord::kTicks);
  if (valid == 0 && ticks < 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = guest::sign_extend(ticks);
  ctx.r4 = rate;
  ctx.r5 = guest::load_u32(base, record + TimeRecord::kRate);
  sub_829C1FE8(ctx, base);
  guest::store_u32(base, kLastFrameNumber, static_cast<uint32_t>(ticks));
  guest::store_u32(base, kLastFrameScaled, r32(ctx.r3));
}

// Next deadline after the time r4 of the I-picture statistics of the timing
// block r3: base + first offset while t is before it, else base + second
// offset while t is before that, else 0x7FFFFFFF (32-bit signed sums).
PPC_FUNC_IMPL(__imp__sub_829C5358) {
  const uint32_t block = r32(ctx.r3);
  const auto t = static_cast<int32_t>(r32(ctx.r4));
  const auto at = [&](uint32_t offset) {
    return guest::load_u32(base, block + from_clock_block(offset));
  };
  const uint32_t start = at(T::kIntervalBase);
  const auto first = static_cast<int32_t>(start + at(T::kIntervalFirst));
  const auto second = static_cast<int32_t>(start + at(T::kIntervalSecond));
  const int32_t deadline = t < first ? first : t < second ? second : 0x7FFFFFFF;
  ctx.r3 = guest::sign_extend(deadline);
}

// 1 when the presentation clock of the instance r3 has stalled beyond its
// limit, after recording 0xFF000222 on the instance; else 0.
PPC_FUNC_IMPL(__imp__sub_829C6348) {
  const uint32_t instance = r32(ctx.r3);
  sub_829C54A0(ctx, base);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = instance;
  ctx.r4 = kErrClockStalled;
  sub_829D0B90(ctx, base);
  ctx.r3 = 1;
}
