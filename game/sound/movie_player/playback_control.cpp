// Playback control of a live movie handle: the file start, the status the
// game polls every frame, the player stop with its sound outputs and reader,
// the pause switch, the clock mode, the hand-over of the current source to
// the player, the start request, the player flush and release, the picture
// counters and the player value setter. Start and stop run inside the module
// lock (their wrappers take it); the status takes no lock and reads the
// handle state and the player's state word as it finds them.
#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/timed_data.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

constexpr uint32_t kTrackSlots[] = {MovieHandle::kTrackSlot0, MovieHandle::kTrackSlot1};

// Player values this module sets.
constexpr uint32_t kValueAudioEnable = 6;
constexpr uint32_t kValueClockMode = 15;
// The rate the provisional pacing pair of clock mode 6 is computed for.
constexpr uint32_t kProvisionalRate = 30000;

uint32_t word(const uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}
void set_word(uint8_t* base, uint32_t handle, uint32_t offset, uint32_t value) {
  guest::store_u32(base, handle + offset, value);
}

// Stores code as the module's last error and posts the routine's text.
void fail(PPCContext& ctx, uint8_t* base, int32_t code, std::string_view text) {
  ctx.r3 = guest::sign_extend(code);
  sub_829C0C80(ctx, base);
  report_text(ctx, base, text);
}

void call1(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t r3) {
  ctx.r3 = r3;
  fn(ctx, base);
}
void call2(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t r3, uint32_t r4) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  fn(ctx, base);
}
void call3(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t r3, uint32_t r4, uint32_t r5) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  ctx.r5 = r5;
  fn(ctx, base);
}

// Value 15 of each clock mode; 0xFF marks a mode outside the table.
constexpr uint32_t kNoMode = 0xFF;
uint32_t clock_value(uint32_t mode, uint32_t kind) {
  switch (mode) {
    case 0: return 0;
    case 1: return 1;
    case 2: return kind == 1 ? 2 : 1;
    case 4: return 4;
    case 5: return 5;
    case 6: return 0;
    default: return kNoMode;
  }
}

}  // namespace

// File start of the handle r3 with the NUL-terminated name r4: a handle that
// is not live or a missing name is reported and nothing else happens;
// otherwise the start sequence stops what plays, prepares the handle (state
// 1) and queues the whole file for the service step.
PPC_FUNC_IMPL(__imp__sub_829BF270) {
  const uint32_t handle = r32(ctx.r3), name = r32(ctx.r4);
  call1(ctx, base, sub_829BD930, handle);
  if (r32(ctx.r3) != 1) {
    report_text(ctx, base, "movie start: the handle is not live");
    return;
  }
  if (name == 0) {
    report_text(ctx, base, "movie start: no file name");
    return;
  }
  ctx.r3 = handle;
  ctx.r4 = name;
  ctx.r5 = 0;
  ctx.r6 = guest::sign_extend(-1);
  sub_829BF1B0(ctx, base);
}

// Movie status of the handle r3: 0 for a handle that is not live (last error
// -12, reported); the handle state when it is not 2; in state 2 the player
// decides: 2 while it presents (state 4 or 6), 4 when it failed (negative),
// else 1. A player word already cleared by a stop running at the same time
// counts as stopped (0).
PPC_FUNC_IMPL(__imp__sub_829BD948) {
  const uint32_t handle = r32(ctx.r3);
  if (!handle_is_live(base, handle)) {
    fail(ctx, base, -12, "movie status: the handle is not live");
    ctx.r3 = 0;
    return;
  }
  const uint32_t state = word(base, handle, MovieHandle::kState);
  if (state != kMoviePlaying) {
    ctx.r3 = state;
    return;
  }
  const uint32_t player = word(base, handle, MovieHandle::kInstance);
  if (player == 0) {
    ctx.r3 = 0;
    return;
  }
  call1(ctx, base, sub_829C4EF0, player);
  const auto engine = static_cast<int32_t>(r32(ctx.r3));
  if (engine == 4 || engine == 6) {
    ctx.r3 = 2;
  } else if (engine < 0) {
    ctx.r3 = 4;
  } else {
    ctx.r3 = 1;
  }
}

// Player stop of the handle r3, when it has a player: the service step is
// drained off the handle, the state set to 0 and the player word cleared
// while the player stops (a failure is last error -308, reported), both
// sound outputs stopped, the timed-data cursor, reader and read stream
// stopped, the follow-on words reset (a restart in progress only moves to
// phase 2), the stop request cleared and the stream side reset.
PPC_FUNC_IMPL(__imp__sub_829BEAE0) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t player = word(base, handle, MovieHandle::kInstance);
  if (player == 0) return;
  call1(ctx, base, sub_829CE6E8, handle);
  set_word(base, handle, MovieHandle::kState, kMovieIdle);
  set_word(base, handle, MovieHandle::kInstance, 0);
  call1(ctx, base, sub_829C4048, player);
  if (r32(ctx.r3) != 0) fail(ctx, base, -308, "movie stop: the player did not stop");
  set_word(base, handle, MovieHandle::kInstance, player);
  for (uint32_t slot : kTrackSlots) call1(ctx, base, sub_829BD4C8, handle + slot);
  set_word(base, handle, MovieHandle::kTimedDataCursor + MovieTimedDataCursor::kLastItem, 0);
  if (const uint32_t reader = word(base, handle, MovieHandle::kReader)) {
    call1(ctx, base, sub_829CD8E8, reader);
  }
  if (const uint32_t stream = word(base, handle, MovieHandle::kFileQueue)) {
    call1(ctx, base, sub_829B71F8, stream);
  }
  if (word(base, handle, MovieHandle::kRestarting) != 0) {
    set_word(base, handle, MovieHandle::kLoopPhase, 2);
  } else {
    for (uint32_t offset : {MovieHandle::kLoopPhase, MovieHandle::kLoopSource,
                            MovieHandle::kSourceRecorded, MovieHandle::kLoopCount}) {
      set_word(base, handle, offset, 0);
    }
    set_word(base, handle, MovieHandle::kEndMark, 0xFFFFFFFFu);
  }
  set_word(base, handle, MovieHandle::kStopRequest, 0);
  call2(ctx, base, sub_829CD180, handle, 0);
}

// Pause (r4 = 1) or resume (0) of the handle r3: nothing for a running movie
// asked to run; a paused movie asked to pause again goes on only when the
// track readiness test lets it. With the module word 1 and parameter kind
// 1, the service step is drained off the handle first when the player's
// audio enable is 1 or cannot be read. The player's pause switch (a failure
// is last error -310, reported with the state asked for), both sound outputs
// and the pause byte follow.
PPC_FUNC_IMPL(__imp__sub_829BEC98) {
  const uint32_t handle = r32(ctx.r3), on = r32(ctx.r4);
  if (!handle_is_live(base, handle)) {
    report_text(ctx, base, "movie pause: the handle is not live");
    return;
  }
  const uint32_t paused = guest::load_u8(base, handle + MovieHandle::kPauseState);
  if (paused == 0 && on == 0) return;
  if (paused == 1 && on == 1) {
    call1(ctx, base, sub_829BEC28, handle);
    if (r32(ctx.r3) != 1) return;
  }
  const uint32_t player = word(base, handle, MovieHandle::kInstance);
  sub_829C0C08(ctx, base);
  if (r32(ctx.r3) == 1 && word(base, handle, MovieHandle::kParams) == 1) {
    guest::Frame frame(ctx, base, 96);
    const uint32_t value = frame.local(80);
    call3(ctx, base, sub_829C5068, player, kValueAudioEnable, value);
    if (r32(ctx.r3) != 0 || guest::load_u32(base, value) == 1) {
      call1(ctx, base, sub_829CE6E8, handle);
    }
  }
  call2(ctx, base, sub_829CDB78, player, on);
  if (r32(ctx.r3) != 0) {
    fail(ctx, base, -310,
         on == 1 ? "movie pause: the player refused to pause"
                 : "movie pause: the player refused to resume");
  }
  for (uint32_t slot : kTrackSlots) call2(ctx, base, sub_829BD590, handle + slot, on);
  guest::store_u8(base, handle + MovieHandle::kPauseState, static_cast<uint8_t>(on));
}

// Clock mode r4 of the handle r3: player value 15 by the mode (mode 2 is 2
// only for parameter kind 1) and the pacing pair handed to the player. Mode
// 6 paces by the game's own pair when it stored one, else by the pair for
// 30000 marked provisional (+1364 = 1) until the stream's rate is known.
// Other modes clear the pair; a mode outside the table is reported and
// leaves value 15 as it is.
PPC_FUNC_IMPL(__imp__sub_829BDA78) {
  const uint32_t handle = r32(ctx.r3), mode = r32(ctx.r4);
  if (!handle_is_live(base, handle)) {
    report_text(ctx, base, "movie clock mode: the handle is not live");
    return;
  }
  const uint32_t player = word(base, handle, MovieHandle::kInstance);
  const uint32_t value = clock_value(mode, word(base, handle, MovieHandle::kParams));
  if (value == kNoMode) {
    report_text(ctx, base, "movie clock mode: no such mode");
  } else {
    call3(ctx, base, sub_829C51A0, player, kValueClockMode, value);
  }
  uint32_t first = 0, second = 0;
  if (mode == 6) {
    set_word(base, handle, MovieHandle::kClockPaced, 1);
    if (word(base, handle, MovieHandle::kClockSecond) != 0) {
      first = word(base, handle, MovieHandle::kClockFirst);
      second = word(base, handle, MovieHandle::kClockSecond);
      set_word(base, handle, MovieHandle::kRateChange, 0);
    } else {
      guest::Frame frame(ctx, base, 96);
      const uint32_t m = frame.local(80), d = frame.local(84);
      call3(ctx, base, sub_829C60F0, kProvisionalRate, m, d);
      first = guest::load_u32(base, m);
      second = guest::load_u32(base, d);
      set_word(base, handle, MovieHandle::kRateChange, 1);
    }
  } else {
    set_word(base, handle, MovieHandle::kClockPaced, 0);
    set_word(base, handle, MovieHandle::kRateChange, 0);
  }
  call3(ctx, base, sub_829C5F70, player, first, second);
}

// Hands the handle r3's current source to its player as a six-word
// descriptor {kind, source, a, b, c, 0}: the memory-region source as kind 1
// with its area, the file reader as kind 0 with its three creation words,
// any other source with the words the reader start stored. A refusal is last
// error -312, reported.
PPC_FUNC_IMPL(__imp__sub_829BF588) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t source = word(base, handle, MovieHandle::kPlayReader);
  uint32_t d[6] = {0, source, 0, 0, 0, 0};
  if (source == word(base, handle, MovieHandle::kBufferObject)) {
    d[0] = 1;
    d[2] = word(base, handle, MovieHandle::kBufferArea);
    d[3] = word(base, handle, MovieHandle::kBufferLength);
  } else if (source == word(base, handle, MovieHandle::kFileReader)) {
    for (uint32_t i = 0; i < 3; ++i)
      d[2 + i] = word(base, handle, MovieHandle::kReaderWords + 4 * i);
  } else {
    d[0] = word(base, handle, MovieHandle::kSourceMode);
    d[2] = word(base, handle, MovieHandle::kSourceWord1052);
    d[3] = word(base, handle, MovieHandle::kSourceWord1056);
    d[4] = word(base, handle, MovieHandle::kSourceWord1060);
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t descriptor = frame.local(80);
  for (uint32_t i = 0; i < 6; ++i) guest::store_u32(base, descriptor + 4 * i, d[i]);
  call2(ctx, base, sub_829C2F28, word(base, handle, MovieHandle::kInstance), descriptor);
  if (r32(ctx.r3) != 0) fail(ctx, base, -312, "movie source: the player refused the source");
}

// Start request of the handle r3: the name r4 copied into its buffer, units
// r5 to r6 to play, and the request marked waiting for the service step.
PPC_FUNC_IMPL(__imp__sub_829BEF00) {
  const uint32_t handle = r32(ctx.r3), first = r32(ctx.r5), last = r32(ctx.r6);
  sub_829BEE58(ctx, base);
  set_word(base, handle, MovieHandle::kOpenFirst, first);
  set_word(base, handle, MovieHandle::kOpenLast, last);
  set_word(base, handle, MovieHandle::kOpenProgress, 0);
  set_word(base, handle, MovieHandle::kOpenRequest, 1);
}

// Player flush of the handle r3: 0, or -307 (last error, reported) when the
// player refuses.
PPC_FUNC_IMPL(__imp__sub_829BEA78) {
  call1(ctx, base, sub_829C33E0, word(base, r32(ctx.r3), MovieHandle::kInstance));
  if (r32(ctx.r3) == 0) return;
  fail(ctx, base, -307, "movie flush: the player refused");
  ctx.r3 = guest::sign_extend(-307);
}

// Releases the player r3: its engine closed; a failure is last error -306,
// reported.
PPC_FUNC_IMPL(__imp__sub_829BF730) {
  sub_829C3FA0(ctx, base);
  if (r32(ctx.r3) != 0) fail(ctx, base, -306, "movie release: the player did not close");
}

// Clears the picture counters of the handle r3.
PPC_FUNC_IMPL(__imp__sub_829BEAD0) {
  const uint32_t handle = r32(ctx.r3);
  set_word(base, handle, MovieHandle::kHandedOut, 0);
  set_word(base, handle, MovieHandle::kGivenBack, 0);
}

// Player value r4 = r5 of the handle r3's player (the default for handle 0).
PPC_FUNC_IMPL(__imp__sub_829BD8B0) {
  const uint32_t handle = r32(ctx.r3);
  ctx.r3 = handle != 0 ? word(base, handle, MovieHandle::kInstance) : 0;
  sub_829C51A0(ctx, base);
}
