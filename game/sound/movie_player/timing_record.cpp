// The player's timing record (MoviePlayer +3464 to +4955): its set-up with
// the six clock sources and the initial clocks, positions and counters, the
// sources 0 (no clock) and 1 (the display clock), the position offset and the
// start test of mode 4. The presentation clock (+4224) and the display-order
// table (+4672) inside it belong to their owners and are left alone here.
#include "sound/movie_player/clock_access.h"
#include "sound/movie_player/time_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;
using T = InstanceTiming;

// Clock sources 0 to 5 (2 has none).
constexpr uint32_t kSources[kClockSourceCount] = {0x829C63B0, 0x829C63F0, 0,
                                                  0x829C6438, 0x829C6460, 0x829C64D8};

// The words of the record that start other than 0 (offsets from the player).
struct InitialWord {
  uint32_t offset;
  int32_t value;
};
constexpr InitialWord kInitialWords[] = {
    {T::kStreamBase, -1},
    {T::kStreamBase + 4, -1},
    {T::kTimeBase, -1},
    {T::kTimeBase + 4, -1},
    {T::kQueueCompanion, 1},
    {VDI::kLastFrameWords, -5},
    {VDI::kLastFrameWords + 4, 1},
    {VDI::kLatestTime, -5},
    {VDI::kLatestRate, 1},
    {VDI::kSampleTime, -1},
    {VDI::kSampleRate, 1},
    {T::kIntervalBase, -5},
    {T::kIntervalFirst, 0x7FFFFFFF},
    {T::kSmallestStep, 0x7FFFFFFF},
    {VDI::kSpeed, 1000},
    {T::kWord4160, 1},
    {VDI::kLateCount, 100},
    {VDI::kLastLate, -1},
    {VDI::kWindowPicture, -1},
    {VDI::kFrameClock, -1},
    {VDI::kReferenceMark, 100},
    {VDI::kLastRaw, -5},
    {VDI::kCounterRate, 1},
    {VDI::kCounterWrap, -1},
};
// Time records and the value each starts with.
constexpr InitialWord kInitialRecords[] = {
    {VDI::kStartRecord, 0x7FFFFFFF}, {T::kLatestRecord, -1}, {VDI::kEndTimeRecord, -1},
    {T::kCurrentRecord, 0},          {T::kEarlyRecord, -1},  {T::kFirstOutput, 0x7FFFFFFF},
};
// The words before the presentation clock and those after the display-order
// table.
constexpr uint32_t kTailWords = 4928;

}  // namespace

// Sets up the timing record r4 of the player r3: the clock sources, the
// cleared current time code, the six time records, and the initial clocks,
// positions and counters (-5 and 0x7FFFFFFF mark "none yet").
PPC_FUNC_IMPL(__imp__sub_829C66E8) {
  const uint32_t player = r32(ctx.r3);
  guest::fill_guest(base, player + VDI::kClockBlock, 0, T::kPresentationClock - VDI::kClockBlock);
  guest::fill_guest(base, player + kTailWords, 0, T::kEnd - kTailWords);
  for (uint32_t n = 0; n < kClockSourceCount; ++n) {
    guest::store_u32(base, player + VDI::kClockBlock + 4 * n, kSources[n]);
  }
  ctx.r3 = player + T::kTimeCode;
  sub_829C52A0(ctx, base);
  for (const InitialWord& record : kInitialRecords) {
    ctx.r3 = player + record.offset;
    ctx.r4 = guest::sign_extend(record.value);
    sub_829C6280(ctx, base);
  }
  for (const InitialWord& w : kInitialWords) set_instance_word(base, player, w.offset, w.value);
}

// Clock source 0 of the player r3: the reading (-2, 1) into r4 / r5 while
// the player is active; 0.
PPC_FUNC_IMPL(__imp__sub_829C63B0) {
  const uint32_t value = r32(ctx.r4), rate = r32(ctx.r5);
  sub_829C5640(ctx, base);
  if (r32(ctx.r3) != 0) {
    guest::store_u32(base, value, kClockNone);
    guest::store_u32(base, rate, 1);
  }
  ctx.r3 = 0;
}

// Clock source 1 of the player r3: the display clock (+4144) at the
// library's tick rate into r4 / r5 while the player is active; 0.
PPC_FUNC_IMPL(__imp__sub_829C63F0) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t value = r32(ctx.r4), rate = r32(ctx.r5);
  sub_829C5640(ctx, base);
  if (r32(ctx.r3) != 0) {
    guest::store_u32(base, value, guest::load_u32(base, player + VDI::kDisplayClock));
    guest::store_u32(base, rate, guest::load_u32(base, kDisplayClockRate));
  }
  ctx.r3 = 0;
}

// 1 when the frame clock of the timing record r4 has started (+716 not -1)
// and the player r3's second state word is 4; else 0.
PPC_FUNC_IMPL(__imp__sub_829C53C0) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t timing = r32(ctx.r4);
  const int32_t mark =
      static_cast<int32_t>(guest::load_u32(base, timing + from_clock_block(VDI::kFrameClock)));
  ctx.r3 = mark != -1 && instance_word(base, player, VDI::kRequested) == kInstancePlaying ? 1 : 0;
}

// Position offset of the timing record r3: the value r4 at the rate r5.
PPC_FUNC_IMPL(__imp__sub_829C5610) {
  const uint32_t timing = r32(ctx.r3);
  guest::store_u32(base, timing + from_clock_block(T::kOffsetValue), r32(ctx.r4));
  guest::store_u32(base, timing + from_clock_block(T::kOffsetRate), r32(ctx.r5));
}
