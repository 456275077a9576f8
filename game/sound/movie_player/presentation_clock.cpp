// The presentation clock of a decoder instance. Option 15 picks one of six
// clock sources in the table at +3464; a source writes a reading (time, rate),
// time / rate seconds, or a marker: (-1, 1) while the instance is not active,
// (-2, 1) when the source has no clock. Two sources serve the application's
// callbacks: the time callback answers a reading directly, the counter
// callback reports a wrapping raw counter that the instance accumulates into
// its counter clock (+4204) while it plays. The last sample (+4116, +4120)
// stays in the instance for the presentation decision and the time query; a
// change of the sample re-takes the reference mark (+4184) so that a stalled
// source can be measured.
#include "sound/movie_player/clock_access.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/instance_check.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

constexpr uint32_t kFrameSize = 0x60;
constexpr uint32_t kFirstLocal = 0x50;   // time, or the raw counter reading
constexpr uint32_t kSecondLocal = 0x54;  // rate

void write_reading(uint8_t* base, uint32_t time_address, uint32_t rate_address, uint32_t time,
                   uint32_t rate) {
  guest::store_u32(base, time_address, time);
  guest::store_u32(base, rate_address, rate);
}

// The precondition of every source, with the registers as the source got them.
bool active(PPCContext& ctx, uint8_t* base) {
  sub_829C5640(ctx, base);
  return r32(ctx.r3) != 0;
}

// The callback word at +offset of the source's instance r3 when it is active
// and has one; otherwise 0 after the marker of the case is written to r4 / r5
// ((-1, 1) inactive, (-2, 1) no callback).
uint32_t source_callback(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t time_address = r32(ctx.r4);
  const uint32_t rate_address = r32(ctx.r5);
  if (!active(ctx, base)) return 0;
  const uint32_t callback = guest::load_u32(base, instance + offset);
  if (callback == 0) write_reading(base, time_address, rate_address, kClockNone, 1);
  return callback;
}

bool display_reference(const uint8_t* base, uint32_t instance) {
  return instance_option(base, instance, 71) == 1;
}

}  // namespace

// Clock-source slot r5 of the instance r3 = the routine r4. A slot past the
// six of the table is ignored.
PPC_FUNC_IMPL(__imp__sub_829C57A8) {
  const uint32_t slot = r32(ctx.r5);
  if (slot >= kClockSourceCount) return;
  guest::store_u32(base, r32(ctx.r3) + VDI::kClockBlock + 4 * slot, r32(ctx.r4));
}

// Reads the clock source selected by option 15 of the instance r3 into the
// words r4 (time) and r5 (rate), under the decoder module lock; answers the
// source's result. An empty slot, or an option 15 outside 0..5, reads
// source 0.
PPC_FUNC_IMPL(__imp__sub_829C6950) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t time_address = r32(ctx.r4);
  const uint32_t rate_address = r32(ctx.r5);
  uint64_t result;
  {
    DecoderLock lock(ctx, base, instance);
    const auto source = static_cast<uint32_t>(instance_option(base, instance, 15));
    const uint32_t routine = source < kClockSourceCount
                                 ? guest::load_u32(base, instance + VDI::kClockBlock + 4 * source)
                                 : 0;
    ctx.r3 = instance;
    ctx.r4 = time_address;
    ctx.r5 = rate_address;
    if (routine == 0) {
      sub_829C63B0(ctx, base);
    } else {
      guest::call_indirect(ctx, base, routine);
    }
    result = ctx.r3;
  }
  ctx.r3 = result;
}

// Precondition of the clock sources: 1 when the instance r3 is in an active
// state (4, -4, 6, -6); otherwise the reading (-1, 1) into r4 / r5 and 0.
PPC_FUNC_IMPL(__imp__sub_829C5640) {
  const int32_t state = instance_word(base, r32(ctx.r3), VDI::kState);
  if (state == 4 || state == -4 || state == 6 || state == -6) {
    ctx.r3 = 1;
    return;
  }
  write_reading(base, r32(ctx.r4), r32(ctx.r5), kClockNotActive, 1);
  ctx.r3 = 0;
}

// Clock source 3: no reading; only the precondition's (-1, 1) of an inactive
// instance is written. Answers 0.
PPC_FUNC_IMPL(__imp__sub_829C6438) {
  sub_829C5640(ctx, base);
  ctx.r3 = 0;
}

// Clock source 4, the application's time callback (+4188): it is called with
// (user word +4192, r4, r5) and its result is answered; (-2, 1) and 0 without
// a callback.
PPC_FUNC_IMPL(__imp__sub_829C6460) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t time_address = r32(ctx.r4);
  const uint32_t rate_address = r32(ctx.r5);
  const uint32_t callback = source_callback(ctx, base, VDI::kTimeCallback);
  if (callback == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = guest::load_u32(base, instance + VDI::kTimeCallbackUser);
  ctx.r4 = time_address;
  ctx.r5 = rate_address;
  guest::call_indirect(ctx, base, callback);
}

// Clock source 5, the application's counter callback (+4196): it reports a raw
// counter and its rate into two words of this frame. While the instance plays
// the raw progress since the last reading is added to the counter clock
// (+4204), across the wrap from +4212 to 0; the first reading after set-up
// (+4200 = -5) only records. The raw reading is kept also while not playing,
// so a pause drops the counter's progress. The reading is (counter clock,
// rate); the callback's result is answered. (-2, 1) and 0 without a callback.
PPC_FUNC_IMPL(__imp__sub_829C64D8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t time_address = r32(ctx.r4);
  const uint32_t rate_address = r32(ctx.r5);
  const uint32_t callback = source_callback(ctx, base, VDI::kCounterCallback);
  if (callback == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  ctx.r3 = guest::load_u32(base, instance + VDI::kCounterUser);
  ctx.r4 = frame.local(kFirstLocal);
  ctx.r5 = frame.local(kSecondLocal);
  guest::call_indirect(ctx, base, callback);
  const uint64_t result = ctx.r3;
  const int32_t raw = static_cast<int32_t>(guest::load_u32(base, frame.local(kFirstLocal)));
  const uint32_t rate = guest::load_u32(base, frame.local(kSecondLocal));
  ctx.r3 = instance;
  sub_829C5390(ctx, base);
  const int32_t last = instance_word(base, instance, VDI::kLastRaw);
  if (r32(ctx.r3) != 0 && last != static_cast<int32_t>(kNoRawReading)) {
    int32_t delta = add32(raw, -last);
    if (delta < 0) delta = add32(add32(delta, instance_word(base, instance, VDI::kCounterWrap)), 1);
    add_instance_word(base, instance, VDI::kCounterClock, delta);
  }
  set_instance_word(base, instance, VDI::kLastRaw, raw);
  guest::store_u32(base, instance + VDI::kCounterRate, rate);
  write_reading(base, time_address, rate_address,
                guest::load_u32(base, instance + VDI::kCounterClock), rate);
  ctx.r3 = result;
}

// 1 when the instance r3 plays: state 4, not paused (+80) and not held
// (+2416); else 0.
PPC_FUNC_IMPL(__imp__sub_829C5390) {
  const uint32_t instance = r32(ctx.r3);
  ctx.r3 = instance_word(base, instance, VDI::kState) == 4 &&
                   instance_word(base, instance, VDI::kPause) == 0 &&
                   instance_word(base, instance, VDI::kHold) == 0
               ? 1
               : 0;
}

// Public: installs the time callback r4 with the user word r5 on the instance
// r3 (0 removes it); 0, or the recorded 0xFF000123.
PPC_FUNC_IMPL(__imp__sub_829C56E0) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t callback = r32(ctx.r4);
  const uint32_t user = r32(ctx.r5);
  if (const uint32_t error = check_instance_for<0x829C56E0>(ctx, base, instance)) {
    ctx.r3 = error;
    return;
  }
  guest::store_u32(base, instance + VDI::kTimeCallback, callback);
  guest::store_u32(base, instance + VDI::kTimeCallbackUser, user);
  ctx.r3 = 0;
}

// Public: installs the counter callback r4, the counter's largest raw value r5
// (it wraps from there to 0) and the user word r6 on the instance r3; 0, or
// the recorded 0xFF000129.
PPC_FUNC_IMPL(__imp__sub_829C5730) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t callback = r32(ctx.r4);
  const uint32_t wrap = r32(ctx.r5);
  const uint32_t user = r32(ctx.r6);
  if (const uint32_t error = check_instance_for<0x829C5730>(ctx, base, instance)) {
    ctx.r3 = error;
    return;
  }
  guest::store_u32(base, instance + VDI::kCounterCallback, callback);
  guest::store_u32(base, instance + VDI::kCounterWrap, wrap);
  guest::store_u32(base, instance + VDI::kCounterUser, user);
  ctx.r3 = 0;
}

// Samples the clock of the instance r3: the selected source reads into two
// words that start as the stored sample; a different reading re-takes the
// reference mark and becomes the sample. The work-pending word +68 is set
// either way.
PPC_FUNC_IMPL(__imp__sub_829C69C8) {
  const uint32_t instance = r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t time_address = frame.local(kFirstLocal);
  const uint32_t rate_address = frame.local(kSecondLocal);
  const uint32_t stored_time = guest::load_u32(base, instance + VDI::kSampleTime);
  const uint32_t stored_rate = guest::load_u32(base, instance + VDI::kSampleRate);
  write_reading(base, time_address, rate_address, stored_time, stored_rate);
  ctx.r3 = instance;
  ctx.r4 = time_address;
  ctx.r5 = rate_address;
  sub_829C6950(ctx, base);
  const uint32_t time = guest::load_u32(base, time_address);
  const uint32_t rate = guest::load_u32(base, rate_address);
  if (time != stored_time || rate != stored_rate) {
    ctx.r3 = instance;
    ctx.r4 = instance + VDI::kClockBlock;
    sub_829C53E8(ctx, base);
    guest::store_u32(base, instance + VDI::kSampleTime, time);
    guest::store_u32(base, instance + VDI::kSampleRate, rate);
  }
  guest::store_u32(base, instance + VDI::kPending, 1);
}

// The last clock sample of the instance r3 into the words r4 (time) and r5
// (rate).
PPC_FUNC_IMPL(__imp__sub_829C5620) {
  const uint32_t instance = r32(ctx.r3);
  write_reading(base, r32(ctx.r4), r32(ctx.r5), guest::load_u32(base, instance + VDI::kSampleTime),
                guest::load_u32(base, instance + VDI::kSampleRate));
}
// The same as the sample read above.
PPC_FUNC_IMPL(__imp__sub_829C63A8) { sub_829C5620(ctx, base); }

// Reference mark of the instance r3 (r4 = its clock block): +4184 = the
// display clock when option 71 is 1, else the counter clock.
PPC_FUNC_IMPL(__imp__sub_829C53E8) {
  const uint32_t instance = r32(ctx.r3);
  const uint32_t clock =
      display_reference(base, instance) ? VDI::kDisplayClock : VDI::kCounterClock;
  guest::store_u32(base, instance + VDI::kReferenceMark, guest::load_u32(base, instance + clock));
}

// Time since the sample of the instance r3 (r4 = its clock block) last
// changed, on the reference clock, into the words r5 (time) and r6 (rate):
// with option 71 = 1 on the display clock at the display clock rate, else on
// the counter clock at its rate.
PPC_FUNC_IMPL(__imp__sub_829C5430) {
  const uint32_t instance = r32(ctx.r3);
  const int32_t mark = instance_word(base, instance, VDI::kReferenceMark);
  const bool display = display_reference(base, instance);
  const int32_t clock =
      instance_word(base, instance, display ? VDI::kDisplayClock : VDI::kCounterClock);
  const uint32_t rate = display ? guest::load_u32(base, kDisplayClockRate)
                                : guest::load_u32(base, instance + VDI::kCounterRate);
  write_reading(base, r32(ctx.r5), r32(ctx.r6), static_cast<uint32_t>(add32(clock, -mark)), rate);
}

// Public clock update of the instance r3: the recorded 0xFF00012A when the
// check fails; otherwise the clock is sampled unless the display refresh
// samples it (option 71 = 1); 0.
PPC_FUNC_IMPL(__imp__sub_829C6B48) {
  const uint32_t instance = r32(ctx.r3);
  if (const uint32_t error = check_instance_for<0x829C6B48>(ctx, base, instance)) {
    ctx.r3 = error;
    return;
  }
  if (!display_reference(base, instance)) {
    ctx.r3 = instance;
    sub_829C69C8(ctx, base);
  }
  ctx.r3 = 0;
}

// Clock update of the instance r3, or with 0 of every registered instance in
// registry order: the last non-zero answer among them, 0 when all succeed.
PPC_FUNC_IMPL(__imp__sub_829C6C38) {
  const uint32_t instance = r32(ctx.r3);
  if (instance != 0) {
    sub_829C6B48(ctx, base);
    return;
  }
  uint32_t last = 0;
  for (uint32_t i = 0; i < kRegistrySize; ++i) {
    const uint32_t entry = guest::load_u32(base, kInstanceRegistry + 4 * i);
    if (entry == 0) continue;
    ctx.r3 = entry;
    sub_829C6B48(ctx, base);
    if (r32(ctx.r3) != 0) last = r32(ctx.r3);
  }
  ctx.r3 = last;
}
