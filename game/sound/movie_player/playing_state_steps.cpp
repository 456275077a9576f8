// The player engine's steps on its MoviePlayer: the handler of state 2
// that moves the player toward its requested state, the stall step of a
// playing player, the choice of the streams to play, the end tests, the
// work test, the flush and the node broadcast of a step, and the reset that
// rebuilds the object in place for the next movie while keeping its
// settings.
#include <algorithm>
#include <array>
#include <climits>

#include "sound/movie_player/decoder_lock.h"
#include "sound/movie_player/instance_check.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/video_decoder/stream_slots.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using VDI = MoviePlayer;

// The position test's "no end position" value of parameter 20.
constexpr int32_t kNoEndPosition = -4;
constexpr uint32_t kEndPositionParam = 20, kEndPositionRateParam = 21;
constexpr uint32_t kStreamChoiceParam = 25, kFlushModeParam = 47, kCounterChoiceParam = 72;
constexpr uint32_t kStreamsBoth = 3;
// Flush state request and the error codes of the engine steps.
constexpr int32_t kRequestPresenting = 4;
constexpr uint32_t kErrRebuildFailed = 0xFF000202;
constexpr uint32_t kNormalSpeed = 1000;
// The saved-core-options buffer of the reset.
constexpr uint32_t kCoreOptionsSize = 64;
constexpr uint32_t kParameterTableSize = 4 * kOptionCount;
constexpr uint32_t kResetFrameSize = 0x100;
constexpr uint32_t kQueueEntrySize = velra::game::video_decoder::TimestampEntry::kSize;
static_assert(0x50 + DecoderInstanceConfig::kSize + kCoreOptionsSize <= kResetFrameSize);

int32_t word_of(const uint8_t* base, uint32_t player, uint32_t offset) {
  return instance_word(base, player, offset);
}
void answer_state(PPCContext& ctx, int32_t state) { ctx.r3 = guest::sign_extend(state); }

void set_parameter(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t n, int32_t value) {
  ctx.r3 = player;
  ctx.r4 = n;
  ctx.r5 = static_cast<uint32_t>(value);
  sub_829C4FF8(ctx, base);
}

// What the reset keeps of a player besides its settings block.
struct KeptSettings {
  std::array<uint8_t, VDI::kCallbacksSize> callbacks{};
  std::array<uint8_t, kParameterTableSize> parameters{};
  uint32_t error_callback = 0, error_user = 0;
  uint32_t save_area = 0;
  uint32_t caller_base = 0, divisor = 0, multiplier = 0, forced = 0, offset = 0;
  uint32_t skip_callback = 0, speed = 0;
  uint32_t time_callback = 0, time_user = 0;
  uint32_t counter_callback = 0, counter_wrap = 0, counter_user = 0;
  uint32_t pace_frames = 0, pace_refreshes = 0;
  uint32_t queue_memory = 0, queue_capacity = 0;
};

}  // namespace

// Handler of state 2 of the player r3: its next state. Until every enabled
// stream has data the state stays; then the stream housekeeping runs and the
// request decides: 2 and 3 are taken as they are, 4 and 6 start the playing
// output and present (4) once the preroll test passes, else 3; 5 and any
// other request keep the state.
PPC_FUNC_IMPL(__imp__sub_829C35D8) {
  const uint32_t player = r32(ctx.r3);
  const int32_t state = word_of(base, player, VDI::kState);
  if (call_routine(ctx, base, sub_829C2348, player) == 0) return answer_state(ctx, state);
  call_routine(ctx, base, sub_829C2FF0, player);
  switch (word_of(base, player, VDI::kRequested)) {
    case 2: return answer_state(ctx, 2);
    case 3: return answer_state(ctx, 3);
    case 4:
    case 6:
      if (call_routine(ctx, base, sub_829C3030, player) == 0) return answer_state(ctx, 3);
      call_routine(ctx, base, sub_829C2C70, player);
      return answer_state(ctx, 4);
    default: return answer_state(ctx, state);
  }
}

// Stall step of the playing player r3, under the library lock: a player
// that is not stalled stalls when the stall test says so (the stall counter
// +2420 counts each entry); a stalled one resumes when the recovery test
// says so. Answers 0.
PPC_FUNC_IMPL(__imp__sub_829C3728) {
  const uint32_t player = r32(ctx.r3);
  {
    DecoderLock lock(ctx, base, player);
    if (guest::load_u32(base, player + VDI::kHold) == 0) {
      if (call_routine(ctx, base, sub_829C30A8, player) != 0) {
        guest::store_u32(base, player + VDI::kHold, 1);
        guest::store_u32(base, player + VDI::kHoldCount,
                         guest::load_u32(base, player + VDI::kHoldCount) + 1);
      }
    } else if (call_routine(ctx, base, sub_829C3228, player) != 0) {
      guest::store_u32(base, player + VDI::kHold, 0);
    }
  }
  ctx.r3 = 0;
}

// Node method 2 on every node of the player r3: the first non-zero answer,
// else 0.
PPC_FUNC_IMPL(__imp__sub_829C2318) {
  ctx.r4 = 2;
  sub_829D16F0(ctx, base);
}

// Stream choice of the player r3 (parameter 25): only stream flag +2596
// gives 1, only +2592 gives 2, neither gives 3; with both the parameter
// stays when it is already set, else it becomes 3 when the time counter is
// unusable, 0 when parameter 72 is set, and 3 otherwise.
PPC_FUNC_IMPL(__imp__sub_829C2518) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t m = (word_of(base, player, VDI::kStreamFlagB) == 1 ? 1 : 0) +
                     (word_of(base, player, VDI::kStreamFlagA) == 1 ? 2 : 0);
  int32_t choice = kStreamsBoth;
  if (m == 1 || m == 2) {
    choice = static_cast<int32_t>(m);
  } else if (m == 3) {
    choice = instance_option(base, player, kStreamChoiceParam);
    if (choice == 0) {
      sub_829D32E8(ctx, base);
      if (r32(ctx.r3) != 0) {
        choice = kStreamsBoth;
      } else {
        choice = instance_option(base, player, kCounterChoiceParam) != 0 ? 0 : kStreamsBoth;
      }
    }
  }
  set_parameter(ctx, base, player, kStreamChoiceParam, choice);
}

// End-position test of the player r3: 1 when an end position is set
// (parameters 20 and 21 as a fraction; -4 = none) and the play clock, once
// it reads a time that is not negative, has passed it; else 0.
PPC_FUNC_IMPL(__imp__sub_829C27B8) {
  const uint32_t player = r32(ctx.r3);
  const int32_t end = instance_option(base, player, kEndPositionParam);
  uint32_t reached = 0;
  if (end != kNoEndPosition) {
    guest::Frame frame(ctx, base, 112);
    const uint32_t time_word = frame.local(80), rate_word = frame.local(84);
    guest::store_u32(base, time_word, 0);
    guest::store_u32(base, rate_word, 0);
    call_routine(ctx, base, sub_829C5620, player, time_word, rate_word);
    const auto time = static_cast<int32_t>(guest::load_u32(base, time_word));
    if (time >= 0) {
      ctx.r3 = static_cast<uint32_t>(time);
      ctx.r4 = guest::load_u32(base, rate_word);
      ctx.r5 = static_cast<uint32_t>(end);
      ctx.r6 = static_cast<uint32_t>(instance_option(base, player, kEndPositionRateParam));
      sub_829CDC18(ctx, base);
      reached = r32(ctx.r3) == 0 ? 1 : 0;
    }
  }
  ctx.r3 = reached;
}

// Stall end test of the player r3: 1 when it presents (state 4), is neither
// paused nor stalled, and the stall test of the timing record fires (which
// records its own code); else 0.
PPC_FUNC_IMPL(__imp__sub_829C2908) {
  const uint32_t player = r32(ctx.r3);
  ctx.r3 = word_of(base, player, VDI::kState) == kInstancePlaying &&
                   word_of(base, player, VDI::kPause) != 1 &&
                   word_of(base, player, VDI::kHold) != 1 &&
                   call_routine(ctx, base, sub_829C6348, player) != 0
               ? 1
               : 0;
}

// Work test of the player r3: 0 while it is in state 1 to 4 with a service
// request pending, else 1.
PPC_FUNC_IMPL(__imp__sub_829C2270) {
  const uint32_t player = r32(ctx.r3);
  const int32_t state = word_of(base, player, VDI::kState);
  ctx.r3 = state >= 1 && state <= 4 && guest::load_u32(base, player + VDI::kPending) != 0 ? 0 : 1;
}

// Flush of the player r3: 0xFF000132 (recorded with no player) when it
// fails the player check; otherwise, with parameter 47 at 1, the preroll
// request (its answer), else the presenting request (0); a service request
// is then pending.
PPC_FUNC_IMPL(__imp__sub_829C33E0) {
  const uint32_t player = r32(ctx.r3);
  if (const uint32_t code = check_instance_for<0x829C33E0>(ctx, base, player)) {
    ctx.r3 = code;
    return;
  }
  uint32_t result = 0;
  if (instance_option(base, player, kFlushModeParam) == 1) {
    result = static_cast<uint32_t>(call_routine(ctx, base, sub_829CD948, player));
  } else {
    call_routine(ctx, base, sub_829C2C58, player);
  }
  guest::store_u32(base, player + VDI::kPending, 1);
  ctx.r3 = result;
}

// Requested state of the player r3 = 4 (present); answers 0.
PPC_FUNC_IMPL(__imp__sub_829C2C58) {
  guest::store_u32(base, r32(ctx.r3) + VDI::kRequested, static_cast<uint32_t>(kRequestPresenting));
  ctx.r3 = 0;
}

// Late library step: 0xFF000201 goes into the default error record and the
// frame hook is cleared.
PPC_FUNC_IMPL(__imp__sub_829C2F88) {
  sub_829C2258(ctx, base);
  guest::store_u32(base, kFrameHook, 0);
}

// Reset of the player r3 keeping its settings: the settings block it was
// built from, its callbacks, error callback, save-area link with the caller's
// rate settings, time, counter and skip callbacks, speed, pacing pattern,
// queue memory, saved parameter table and core options survive a rebuild of
// the object in place. The reader state is closed first; when the nodes
// refuse to release their work (method 4) that answer ends the reset with
// nothing rebuilt. A failed rebuild records 0xFF000202 in the default
// error record and answers it; else the answer is 0.
PPC_FUNC_IMPL(__imp__sub_829C39D8) {
  const uint32_t player = r32(ctx.r3);
  const auto w = [&](uint32_t offset) { return guest::load_u32(base, player + offset); };
  guest::Frame frame(ctx, base, kResetFrameSize);
  const uint32_t settings = frame.local(0x50);
  const uint32_t core_options = settings + DecoderInstanceConfig::kSize;

  guest::copy_guest(base, settings, player + VDI::kConfig, DecoderInstanceConfig::kSize);
  KeptSettings kept;
  guest::copy_from_guest(base, player + VDI::kCallbacks, kept.callbacks.data(),
                         VDI::kCallbacksSize);
  kept.error_callback = w(VDI::kErrorRecord);
  kept.error_user = w(VDI::kErrorRecord + 4);
  kept.save_area = w(VDI::kBlock13760);
  if (kept.save_area != 0) {
    const auto sa = [&](uint32_t offset) { return guest::load_u32(base, kept.save_area + offset); };
    kept.caller_base = sa(PlayerSaveArea::kCallerBase);
    kept.divisor = sa(PlayerSaveArea::kCallerDivisor);
    kept.multiplier = sa(PlayerSaveArea::kCallerMultiplier);
    kept.forced = sa(PlayerSaveArea::kForcedRate);
    kept.offset = sa(PlayerSaveArea::kCallerOffset);
  }
  kept.skip_callback = w(VDI::kSkipCallback);
  kept.speed = w(VDI::kSpeed);
  kept.time_callback = w(VDI::kTimeCallback);
  kept.time_user = w(VDI::kTimeCallbackUser);
  kept.counter_callback = w(VDI::kCounterCallback);
  kept.counter_wrap = w(VDI::kCounterWrap);
  kept.counter_user = w(VDI::kCounterUser);
  kept.pace_frames = w(VDI::kPaceFrames);
  kept.pace_refreshes = w(VDI::kPaceRefreshes);
  kept.queue_memory = w(VDI::kQueueMemory);
  kept.queue_capacity = w(VDI::kQueueCapacity);

  call_routine(ctx, base, sub_829D3658, player + VDI::kBlock120);
  call_routine(ctx, base, sub_829D2A30, player);
  const auto saved_options = static_cast<uint32_t>(
      call_routine(ctx, base, sub_829C6E68, player, core_options, kCoreOptionsSize));
  if (const int32_t refused = call_routine(ctx, base, sub_829C2C40, player)) {
    ctx.r3 = static_cast<uint32_t>(refused);
    return;
  }

  guest::copy_from_guest(base, player + VDI::kRetained, kept.parameters.data(),
                         kParameterTableSize);
  const auto rebuilt = static_cast<uint32_t>(call_routine(ctx, base, sub_829C3848, settings, 0));
  if (rebuilt == 0) {
    ctx.r3 = 0;
    ctx.r4 = kErrRebuildFailed;
    sub_829D0B90(ctx, base);
    ctx.r3 = kErrRebuildFailed;
    return;
  }

  guest::copy_to_guest(base, rebuilt + VDI::kOptions, kept.parameters.data(), kParameterTableSize);
  guest::copy_to_guest(base, rebuilt + VDI::kRetained, kept.parameters.data(), kParameterTableSize);
  call_routine(ctx, base, sub_829C6EE0, rebuilt, core_options, saved_options);
  guest::copy_to_guest(base, rebuilt + VDI::kCallbacks, kept.callbacks.data(), VDI::kCallbacksSize);
  call_routine(ctx, base, sub_829D0C18, rebuilt, kept.error_callback, kept.error_user);
  call_routine(ctx, base, sub_829C56E0, rebuilt, kept.time_callback, kept.time_user);
  ctx.r3 = rebuilt;
  ctx.r4 = kept.counter_callback;
  ctx.r5 = kept.counter_wrap;
  ctx.r6 = kept.counter_user;
  sub_829C5730(ctx, base);
  call_routine(ctx, base, sub_829C5688, rebuilt, kept.skip_callback);
  if (kept.speed != kNormalSpeed) call_routine(ctx, base, sub_829CD960, rebuilt, kept.speed);
  call_routine(ctx, base, sub_829C5F70, rebuilt, kept.pace_frames, kept.pace_refreshes);
  call_routine(ctx, base, sub_829D1C38, rebuilt, kept.save_area);
  if (kept.save_area != 0) {
    call_routine(ctx, base, sub_829D2118, rebuilt, kept.forced);
    call_routine(ctx, base, sub_829D2040, rebuilt, kept.caller_base);
    call_routine(ctx, base, sub_829D20B0, rebuilt, kept.divisor, kept.multiplier);
    call_routine(ctx, base, sub_829D1DC0, rebuilt, kept.offset);
  }
  // The queue keeps its capacity in entries; the memory is given again in
  // bytes, so that the rebuilt queue holds as many entries as before.
  const int32_t capacity = std::clamp(static_cast<int32_t>(kept.queue_capacity), 0,
                                      INT32_MAX / static_cast<int32_t>(kQueueEntrySize));
  call_routine(ctx, base, sub_829D4210, rebuilt, kept.queue_memory,
               static_cast<uint32_t>(capacity) * kQueueEntrySize);
  ctx.r3 = 0;
}
