// The movie server: the three callbacks the module registers with the
// library (the tick in group 2, the main-thread callback in group 5, the
// stream-thread callback in group 6), the server step that advances every
// live handle by one decoding step under the movie lock, the loop-playback
// and automatic-stop passes of the game's thread, the stop-time drain and
// the server's words in MovieModuleBlock and in each MovieHandle.
//
// The placement word decides which of the two movie callbacks runs the
// server step, so the pipeline runs in one thread only. Re-entry of the step
// and of the tick is refused by test-and-set busy words, never waited for.
#include "sound/movie_player/module_lock.h"
#include "sound/movie_player/movie_module_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using M = MovieModuleBlock;
using H = MovieHandle;

bool initialised(uint8_t* base) { return guest::load_u32(base, kInitialised) == 1; }

uint32_t module_load(uint8_t* base, uint32_t offset) {
  return guest::load_u32(base, module_word(offset));
}

bool suspended(PPCContext& ctx, uint8_t* base) {
  sub_829CE330(ctx, base);
  return r32(ctx.r3) == 1;
}

bool draining(PPCContext& ctx, uint8_t* base) {
  sub_829CE2A0(ctx, base);
  return r32(ctx.r3) == 1;
}

// The library's test-and-set on the busy word at module +offset: true when
// this thread won it.
bool enter(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  ctx.r3 = module_word(offset);
  sub_829C1498(ctx, base);
  return r32(ctx.r3) == 1;
}

// Calls the hook whose function word is at module +offset with its user word
// (the next word) as the only argument; nothing when the function word is 0.
void call_hook(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  const uint32_t function = module_load(base, offset);
  if (function == 0) return;
  ctx.r3 = module_load(base, offset + 4);
  guest::call_indirect(ctx, base, function);
}

bool placed_in_main_thread(PPCContext& ctx, uint8_t* base) {
  sub_829CE040(ctx, base);
  return r32(ctx.r3) == 1;
}

void drain_marks(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t flag) {
  ctx.r3 = handle;
  ctx.r4 = flag;
  sub_829CE258(ctx, base);
}

bool handle_busy(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_829CE1D8(ctx, base);
  return r32(ctx.r3) == 1;
}

}  // namespace

namespace velra::game::movie_player {

uint32_t drain_busy_handle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  uint32_t passes = 0;
  while (passes < kStopDrainPasses) {
    drain_marks(ctx, base, handle, 1);
    sub_829A5C80(ctx, base);
    drain_marks(ctx, base, handle, 0);
    ++passes;
    if (!handle_busy(ctx, base, handle)) break;
  }
  return passes;
}

}  // namespace velra::game::movie_player

// ---- Callbacks -----------------------------------------------------------------

// Tick body: counts the tick in both tick counters (counter B whether or not
// the module is up) and, while the module is initialised and no other thread
// is inside the tick, runs the per-refresh tick of the decoder instances.
// Answers 0.
PPC_FUNC_IMPL(__imp__sub_829CE068) {
  guest::store_u32(base, kTickCounterA, guest::load_u32(base, kTickCounterA) + 1);
  const bool up = initialised(base);
  guest::store_u32(base, kTickCounterB, guest::load_u32(base, kTickCounterB) + 1);
  if (up && enter(ctx, base, M::kTickBusy)) {
    if (initialised(base)) sub_829C2268(ctx, base);
    guest::store_u32(base, module_word(M::kTickBusy), 0);
  }
  ctx.r3 = 0;
}

// Runs the tick body; answers 0.
PPC_FUNC_IMPL(__imp__sub_829CE4F0) {
  sub_829CE068(ctx, base);
  ctx.r3 = 0;
}

// Tick callback of group 2 (r3 = user word, not read); answers 0.
PPC_FUNC_IMPL(__imp__sub_829CE618) {
  sub_829CE4F0(ctx, base);
  ctx.r3 = 0;
}

// Main-thread movie callback of group 5 (r3 = user word, not read): the
// loop-playback pass and the automatic-stop pass on every call; the server
// step only when the placement word is 1, answering its result, else 0.
PPC_FUNC_IMPL(__imp__sub_829CE910) {
  sub_829CE358(ctx, base);
  sub_829CE3D0(ctx, base);
  if (!placed_in_main_thread(ctx, base)) {
    ctx.r3 = 0;
    return;
  }
  sub_829CE908(ctx, base);
}

// Stream-thread movie callback of group 6 (r3 = user word, not read): 0 when
// the placement word is 1, else the server step's result, which keeps the
// stream thread going while a decoder has work.
PPC_FUNC_IMPL(__imp__sub_829CE970) {
  if (placed_in_main_thread(ctx, base)) {
    ctx.r3 = 0;
    return;
  }
  sub_829CE908(ctx, base);
}

// Forwards to the server step.
PPC_FUNC_IMPL(__imp__sub_829CE908) { sub_829CE820(ctx, base); }

// ---- Server step -----------------------------------------------------------------

// Server step: 0 unless the module is initialised and this thread wins the
// server busy word (a thread that finds it set leaves it alone). Between the
// pre-pass and post-pass hooks, unless suspended, each of the eight handles
// gets one gated decoding step under the movie lock. Answers 1 while a
// registered decoder instance still has work, else 0 (always 0 while
// suspended); with no work and no drain running the idle hook is called.
PPC_FUNC_IMPL(__imp__sub_829CE820) {
  if (!initialised(base) || !enter(ctx, base, M::kServerBusy)) {
    ctx.r3 = 0;
    return;
  }
  sub_829CE0F8(ctx, base);
  if (!suspended(ctx, base)) {
    for (uint32_t index = 0; index < kHandleCount; ++index) {
      ctx.r3 = movie_handle(index);
      sub_829CE7E0(ctx, base);
    }
  }
  ctx.r3 = 0;
  sub_829CE1A0(ctx, base);
  uint32_t pending = 0;
  if (!suspended(ctx, base)) {
    sub_829C22B0(ctx, base);
    pending = r32(ctx.r3) == 1 ? 0 : 1;
  }
  sub_829CE130(ctx, base);
  if (pending == 0 && !draining(ctx, base)) sub_829CE168(ctx, base);
  ctx.r3 = pending;
}

// The gate of handle r3 run with the movie lock held; answers the gate's
// result.
PPC_FUNC_IMPL(__imp__sub_829CE7E0) { under_module_lock(ctx, base, sub_829CE740); }

// Per-handle gate (r3 = handle): the decoding step's result for a live handle
// that the server is not inside already, with no drain running and no
// stop-when-possible request; else 0. A null handle is reported.
PPC_FUNC_IMPL(__imp__sub_829CE740) {
  const uint32_t handle = r32(ctx.r3);
  if (!initialised(base)) {
    ctx.r3 = 0;
    return;
  }
  if (handle == 0) {
    report_text(ctx, base, "movie server: no handle to step");
    ctx.r3 = 0;
    return;
  }
  if (guest::load_u32(base, handle + H::kInUse) != 1 ||
      guest::load_u32(base, handle + H::kBusy) == 1 || draining(ctx, base) ||
      guest::load_u32(base, handle + H::kStopRequest) == 1) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = handle;
  sub_829CE620(ctx, base);
}

// ---- Passes of the game's thread ------------------------------------------------

// Loop-playback pass: one loop step for each handle in index order, while the
// module is initialised and not suspended.
PPC_FUNC_IMPL(__imp__sub_829CE358) {
  if (!initialised(base) || suspended(ctx, base)) return;
  for (uint32_t index = 0; index < kHandleCount; ++index) {
    ctx.r3 = movie_handle(index);
    sub_829CD790(ctx, base);
  }
}

// Automatic-stop pass: each handle (in index order) with a stop-when-possible
// request is stopped through the public stop once it can be stopped (its
// reader holds no open file and the server is not inside it), while the
// module is initialised and not suspended.
PPC_FUNC_IMPL(__imp__sub_829CE3D0) {
  if (!initialised(base) || suspended(ctx, base)) return;
  for (uint32_t index = 0; index < kHandleCount; ++index) {
    const uint32_t handle = movie_handle(index);
    if (guest::load_u32(base, handle + H::kStopRequest) != 1) continue;
    ctx.r3 = handle;
    sub_829BEF40(ctx, base);
    if (r32(ctx.r3) != 1) continue;
    ctx.r3 = handle;
    sub_829BF168(ctx, base);
  }
}

// ---- Stop-time drain ----------------------------------------------------------

// Stop-time drain of handle r3, run by a stop or pause before it changes the
// handle's decoding set-up: the drain marks are set and cleared once, then a
// handle the server step is inside is waited for.
PPC_FUNC_IMPL(__imp__sub_829CE6E8) {
  const uint32_t handle = r32(ctx.r3);
  drain_marks(ctx, base, handle, 1);
  drain_marks(ctx, base, handle, 0);
  ctx.r3 = handle;
  sub_829CE518(ctx, base);
}

// Runs the drain loop when the server step is inside handle r3.
PPC_FUNC_IMPL(__imp__sub_829CE518) {
  const uint32_t handle = r32(ctx.r3);
  if (!handle_busy(ctx, base, handle)) return;
  ctx.r3 = handle;
  sub_829CE468(ctx, base);
}

// Drain loop of handle r3: at most ten frame waits, each with the drain marks
// set so that a server step entered meanwhile touches no handle, while the
// step already inside the handle finishes it; it ends as soon as the handle
// is no longer busy, and gives up after the tenth.
PPC_FUNC_IMPL(__imp__sub_829CE468) { drain_busy_handle(ctx, base, r32(ctx.r3)); }

// Drain marks: r3 = handle or 0, r4 = flag. The handle's mark (when a handle
// is given) and the module's drain flag = flag.
PPC_FUNC_IMPL(__imp__sub_829CE258) {
  const uint32_t handle = r32(ctx.r3), flag = r32(ctx.r4);
  if (handle != 0) guest::store_u32(base, handle + H::kDrainMark, flag);
  guest::store_u32(base, module_word(M::kDrainFlag), flag);
}

// ---- Words -------------------------------------------------------------------

// The module's drain flag.
PPC_FUNC_IMPL(__imp__sub_829CE2A0) { ctx.r3 = module_load(base, M::kDrainFlag); }
// Server busy word = r3.
PPC_FUNC_IMPL(__imp__sub_829CE1A0) {
  guest::store_u32(base, module_word(M::kServerBusy), r32(ctx.r3));
}
// The suspend word.
PPC_FUNC_IMPL(__imp__sub_829CE330) { ctx.r3 = module_load(base, M::kSuspend); }
// Calls the pre-pass hook.
PPC_FUNC_IMPL(__imp__sub_829CE0F8) { call_hook(ctx, base, M::kPrePassHook); }
// Calls the post-pass hook.
PPC_FUNC_IMPL(__imp__sub_829CE130) { call_hook(ctx, base, M::kPostPassHook); }
// Calls the idle hook.
PPC_FUNC_IMPL(__imp__sub_829CE168) { call_hook(ctx, base, M::kIdleHook); }
// Busy word of handle r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829CE1D0) { guest::store_u32(base, r32(ctx.r3) + H::kBusy, r32(ctx.r4)); }
// Busy word of handle r3.
PPC_FUNC_IMPL(__imp__sub_829CE1D8) { ctx.r3 = guest::load_u32(base, r32(ctx.r3) + H::kBusy); }
// Decoding mark of handle r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829CE1E0) {
  guest::store_u32(base, r32(ctx.r3) + H::kDecodingMark, r32(ctx.r4));
}

// Stop test of handle r3: 1 when its StreamReader holds no open file (its
// file-open byte is not 1), else 0.
PPC_FUNC_IMPL(__imp__sub_829CE2C8) {
  ctx.r3 = guest::load_u32(base, r32(ctx.r3) + H::kReader);
  sub_829CD878(ctx, base);
  ctx.r3 = r32(ctx.r3) != 1 ? 1 : 0;
}

// Stop test of handle r3: 1 for a live handle the server step is not inside,
// else 0; a null or dead handle is reported.
PPC_FUNC_IMPL(__imp__sub_829CE1E8) {
  const uint32_t handle = r32(ctx.r3);
  if (handle != 0) sub_829BD930(ctx, base);
  if (handle == 0 || r32(ctx.r3) != 1) {
    report_text(ctx, base, "movie server: not a live handle");
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = guest::load_u32(base, handle + H::kBusy) == 1 ? 0 : 1;
}

// Returns at once.
PPC_FUNC_IMPL(__imp__sub_829CE528) {}
