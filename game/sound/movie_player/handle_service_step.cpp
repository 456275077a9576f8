// The streaming side's service layer between a movie handle and its player
// engine: the per-handle service step that opens a requested file once the
// stream-layer object is free and moves the handle to presenting, the hold
// switch of the handle and the pause switch of the engine, the engine's
// state request, and the thin wrappers over the stream layer and the movie
// module block.
#include <string>

#include "sound/movie_player/instance_check.h"
#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/track_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using H = MovieHandle;

// The stream-layer object's state byte while it is busy.
constexpr uint32_t kLayerBusy = 2;
// The source object's table entry the open calls before the set-up.
constexpr uint32_t kSourcePrepareSlot = 20 / 4;
constexpr int32_t kLastErrorOpenFailed = -102;
constexpr uint32_t kContinuousInputParam = 49;
// Pause modes of the engine's pause step.
constexpr uint32_t kPauseResume = 0, kPauseFirst = 1, kPauseAgain = 2;
constexpr uint32_t kNameLimit = 255;

uint32_t word(const uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}
bool live(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  return call_routine(ctx, base, sub_829BD930, handle) == 1;
}

}  // namespace

// Service step of the live handle r3: a pending clock mode is completed; a
// waiting start request opens its file (the request stays while the
// stream-layer object is busy); the presentation step runs; an engine that
// presents or has ended (state 4 or 6) puts the handle into presenting (2).
PPC_FUNC_IMPL(__imp__sub_829CE530) {
  const uint32_t handle = r32(ctx.r3);
  call_routine(ctx, base, sub_829BD9F8, handle);
  if (word(base, handle, H::kOpenRequest) == 1 &&
      call_routine(ctx, base, sub_829CDDE0, handle) == 1) {
    guest::store_u32(base, handle + H::kOpenRequest, 0);
  }
  call_routine(ctx, base, sub_829CE4D0, handle);
  const int32_t state = call_routine(ctx, base, sub_829C4EF0, word(base, handle, H::kInstance));
  if (state == kInstancePlaying || state == kInstanceEnded) {
    guest::store_u32(base, handle + H::kState, kMoviePlaying);
  }
}

// Opens the requested file of the handle r3: -1 while the stream-layer
// object (+64) is busy, the request kept. Otherwise the source object, when
// there is one, is told first; the stream-layer object is set up for the
// name and the request words and started. A start that fails puts the
// handle into state 4 with last error -102, reports the name, drops the
// request and answers -1; else the source goes to the engine and the answer
// is 1.
PPC_FUNC_IMPL(__imp__sub_829CDDE0) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t layer = word(base, handle, H::kReader);
  if (static_cast<uint32_t>(call_routine(ctx, base, sub_829CD920, layer)) == kLayerBusy) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (const uint32_t source = word(base, handle, H::kPlayReader); source != 0) {
    ctx.r3 = source;
    guest::call_table_slot(ctx, base, guest::load_u32(base, source), kSourcePrepareSlot);
  }
  const uint32_t name = word(base, handle, H::kNameBuffer);
  ctx.r3 = layer;
  ctx.r4 = name;
  ctx.r5 = word(base, handle, H::kOpenProgress);
  ctx.r6 = word(base, handle, H::kOpenFirst);
  ctx.r7 = word(base, handle, H::kOpenLast);
  sub_829CD890(ctx, base);
  if (call_routine(ctx, base, sub_829CD8E0, layer) == -1) {
    guest::store_u32(base, handle + H::kState, kMovieFailed);
    call_routine(ctx, base, sub_829C0C80, static_cast<uint32_t>(kLastErrorOpenFailed));
    report_text(ctx, base,
                "movie open: cannot open " +
                    (name != 0 ? guest::read_cstring(base, name, kNameLimit) : std::string()));
    guest::store_u32(base, handle + H::kOpenRequest, 0);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  call_routine(ctx, base, sub_829BF588, handle);
  ctx.r3 = 1;
}

// Presentation step of the handle r3: the one with sound outputs when
// either output slot is in use, else the one without.
PPC_FUNC_IMPL(__imp__sub_829CE4D0) {
  const uint32_t handle = r32(ctx.r3);
  const bool outputs = word(base, track_slot(handle, 0), AudioOutputSlot::kOpen) == 1 ||
                       word(base, track_slot(handle, 1), AudioOutputSlot::kOpen) == 1;
  call_routine(ctx, base, outputs ? sub_829CDC48 : sub_829CDD60, handle);
}

// Hold switch of the handle r3 to r4 (1 on, 0 off), kept in byte +116. A
// handle that is not live is reported. Switching off a held handle marks its
// input as closing (+117); switching on a handle that is not held sets the
// engine's parameter 49 (a refusal is reported and the switch goes on) and
// switches both sound outputs on. Only the change from off to on reaches
// the outputs.
PPC_FUNC_IMPL(__imp__sub_829CD198) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t on = r32(ctx.r4);
  if (!live(ctx, base, handle)) {
    report_text(ctx, base, "movie hold: the handle is not live");
    return;
  }
  const uint8_t held = guest::load_u8(base, handle + H::kContinuousInput);
  if (held == 1 && on == 0) guest::store_u8(base, handle + H::kInputClosing, 1);
  if (held == 0 && on == 1) {
    if (call_routine(ctx, base, sub_829D8A50, word(base, handle, H::kInstance)) != 0) {
      report_text(ctx, base, "movie hold: parameter 49 refused");
    }
    for (uint32_t k = 0; k < kTrackKindCount; ++k) {
      call_routine(ctx, base, sub_829BD630, track_slot(handle, k), 1);
    }
  }
  guest::store_u8(base, handle + H::kContinuousInput, static_cast<uint8_t>(on));
}

// Pause switch of the engine r3 to r4 (non-zero on): 0xFF000142 (recorded
// with no player) when it fails the player check. Switching on runs the
// pause step with mode 1, or 2 when the engine is already paused;
// switching a paused engine off runs mode 0; switching an engine that is
// not paused off changes nothing and answers 0. Otherwise the switch is kept
// in +80, a service request is made and the pause step's answer returned.
PPC_FUNC_IMPL(__imp__sub_829CDB78) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t on = r32(ctx.r4);
  if (const uint32_t code = check_instance_for<0x829CDB78>(ctx, base, player)) {
    ctx.r3 = code;
    return;
  }
  const bool paused = guest::load_u32(base, player + MoviePlayer::kPause) != 0;
  if (on == 0 && !paused) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t mode = on != 0 ? (paused ? kPauseAgain : kPauseFirst) : kPauseResume;
  guest::store_u32(base, player + MoviePlayer::kPause, on);
  const auto result = static_cast<uint32_t>(call_routine(ctx, base, sub_829CDB00, player, mode));
  guest::store_u32(base, player + MoviePlayer::kPending, 1);
  ctx.r3 = result;
}

// State request of the engine r3 for the start sequence: its second state
// word becomes 3 and the answer is 0; 0xFF000143 (recorded with no player)
// when it fails the player check.
PPC_FUNC_IMPL(__imp__sub_829CDAA0) {
  const uint32_t player = r32(ctx.r3);
  if (const uint32_t code = check_instance_for<0x829CDAA0>(ctx, base, player)) {
    ctx.r3 = code;
    return;
  }
  ctx.r3 = static_cast<uint32_t>(call_routine(ctx, base, sub_829CD948, player));
}

// The stream-layer object of the file reader r3, 0 when none could be made.
PPC_FUNC_IMPL(__imp__sub_829CD880) {
  ctx.r4 = 0;
  sub_829B33D8(ctx, base);
}

// State byte of the stream-layer object r3 (2 = busy).
PPC_FUNC_IMPL(__imp__sub_829CD920) { sub_829B2AD0(ctx, base); }

// Audio level r4 of the handle r3's engine: the control call's answer.
PPC_FUNC_IMPL(__imp__sub_829CD928) {
  const uint64_t level = ctx.r4;
  ctx.r3 = word(base, r32(ctx.r3), H::kInstance);
  ctx.r4 = level;
  sub_829CEC60(ctx, base);
}

// Module busy mark = r3 (1 while a start sequence runs).
PPC_FUNC_IMPL(__imp__sub_829CE300) {
  guest::store_u32(base, module_word(MovieModuleBlock::kSuspend), r32(ctx.r3));
}

// The module's server placement word (1 = the service step runs on the
// game's thread).
PPC_FUNC_IMPL(__imp__sub_829CE040) {
  ctx.r3 = guest::load_u32(base, module_word(MovieModuleBlock::kServerPlacement));
}

// An empty class method.
PPC_FUNC_IMPL(__imp__sub_829CDB70) {}
