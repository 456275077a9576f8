// Playback start, restart and stop of a movie: the file start and the reader
// start, both running one preparation that rewinds the handle (decoder reset,
// tracks, memory source and header fields, pause state, options) with the
// movie server suspended, the stop, the file name copy and the small
// per-frame and test routines around them.
#include "sound/movie_player/module_lock.h"
#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/track_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;

void report(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829C14A8(ctx, base);
}

void set_suspend(PPCContext& ctx, uint8_t* base, uint32_t value) {
  ctx.r3 = value;
  sub_829CE300(ctx, base);
}

bool is_live(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_829BD930(ctx, base);
  return r32(ctx.r3) == 1;
}

void call_with_handle(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t handle) {
  ctx.r3 = handle;
  fn(ctx, base);
}

constexpr uint32_t kTrackSlots[] = {MovieHandle::kTrackSlot0, MovieHandle::kTrackSlot1};

}  // namespace

// Starts the movie of the handle r3 from the file named r4 under the module
// lock, through the file start.
PPC_FUNC_IMPL(__imp__sub_829BF2F0) { under_module_lock(ctx, base, sub_829BF270); }

// Restarts the movie of the handle r3 from the reader object r4 under the
// module lock.
PPC_FUNC_IMPL(__imp__sub_829BF228) { under_module_lock(ctx, base, sub_829BF0D0); }

// Reader start of the handle r3 from the reader object r4: a dead handle is
// reported; otherwise, with the server suspended, whatever runs stops, the
// handle plays from r4 (source mode 2) and is prepared; then reading starts.
PPC_FUNC_IMPL(__imp__sub_829BF0D0) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t reader = r32(ctx.r4);
  if (!is_live(ctx, base, handle)) {
    report(ctx, base, kTextReaderStartDead);
    return;
  }
  set_suspend(ctx, base, 1);
  call_with_handle(ctx, base, sub_829BEAE0, handle);
  const auto word = [&](uint32_t offset, uint32_t value) {
    guest::store_u32(base, handle + offset, value);
  };
  word(MovieHandle::kPlayReader, reader);
  word(MovieHandle::kSourceWord1052, 0);
  word(MovieHandle::kSourceMode, 2);
  word(MovieHandle::kSourceWord1056, 0);
  word(MovieHandle::kSourceWord1060, 0);
  call_with_handle(ctx, base, sub_829BEFA0, handle);
  set_suspend(ctx, base, 0);
  call_with_handle(ctx, base, sub_829BF588, handle);
}

// File start of the handle r3 with the name r4 (r5, r6 not used): with the
// server suspended the handle is set to play from its own file reader, what
// runs is stopped and the handle prepared; after the server resumes, the
// file is named and its open requested for the server step.
PPC_FUNC_IMPL(__imp__sub_829BF1B0) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t name = r32(ctx.r4);
  set_suspend(ctx, base, 1);
  guest::store_u32(base, handle + MovieHandle::kPlayReader,
                   guest::load_u32(base, handle + MovieHandle::kFileReader));
  call_with_handle(ctx, base, sub_829BEAE0, handle);
  call_with_handle(ctx, base, sub_829BEFA0, handle);
  set_suspend(ctx, base, 0);
  ctx.r3 = handle;
  ctx.r4 = name;
  sub_829BF1A0(ctx, base);
}

// Names the file r4 of the handle r3 from sector 0 up to the whole file.
PPC_FUNC_IMPL(__imp__sub_829BF1A0) {
  ctx.r5 = 0;
  ctx.r6 = 0x000FFFFF;
  sub_829BEF00(ctx, base);
}

// Copies the name r4 into the name buffer of the handle r3; a name that does
// not fit is reported and cut to the buffer's capacity less one.
PPC_FUNC_IMPL(__imp__sub_829BEE58) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t name = r32(ctx.r4);
  const uint32_t buffer = guest::load_u32(base, handle + MovieHandle::kNameBuffer);
  const auto capacity =
      static_cast<int32_t>(guest::load_u32(base, handle + MovieHandle::kNameCapacity));
  if (capacity <= 0) {
    // No room even for the terminator: nothing is written.
    report(ctx, base, kTextNameCut);
    return;
  }
  // Only the capacity's worth of the name is looked at.
  const std::string text = guest::read_cstring(base, name, static_cast<uint32_t>(capacity));
  uint32_t length = static_cast<uint32_t>(text.size());
  if (length >= static_cast<uint32_t>(capacity)) {
    report(ctx, base, kTextNameCut);
    length = static_cast<uint32_t>(capacity) - 1;
  }
  guest::copy_guest(base, buffer, name, length);
  guest::store_u8(base, buffer + length, 0);
}

// Preparation of the handle r3 for a start: the stop request cleared; with a
// decoder instance, the instance reset (a failure is reported and ends the
// preparation, the state left as it was), both track slots stopped, the
// memory reader reset and attached again (a refusal is reported and ends it)
// and the header fields reset; then the picture counters cleared, the
// decoder re-armed, the pause state re-applied, both tracks paused and
// started, options 6 and 5 re-applied, and the state set to 1 (starting).
PPC_FUNC_IMPL(__imp__sub_829BEFA0) {
  const uint32_t handle = r32(ctx.r3);
  guest::store_u32(base, handle + MovieHandle::kStopRequest, 0);
  ctx.r3 = handle;
  ctx.r4 = 0;
  sub_829CD180(ctx, base);

  if (guest::load_u32(base, handle + MovieHandle::kInstance) != 0) {
    call_with_handle(ctx, base, sub_829BF8B0, handle);
    if (r32(ctx.r3) != 0) {
      report(ctx, base, kTextPrepareReset);
      return;
    }
    for (uint32_t slot = 0; slot < 2; ++slot) {
      ctx.r3 = handle;
      ctx.r4 = slot;
      sub_829BD798(ctx, base);
    }
    call_with_handle(ctx, base, sub_829C1A40, handle);
    call_with_handle(ctx, base, sub_829C19B8, handle);
    if (r32(ctx.r3) != 0) {
      report(ctx, base, kTextPrepareAttach);
      return;
    }
    call_with_handle(ctx, base, sub_829C1A20, handle);
    call_with_handle(ctx, base, sub_829BC818, handle);
  }
  call_with_handle(ctx, base, sub_829BEAD0, handle);
  call_with_handle(ctx, base, sub_829BEA20, handle);
  ctx.r3 = handle;
  ctx.r4 = guest::load_u8(base, handle + MovieHandle::kPauseState);
  sub_829BEC98(ctx, base);
  for (uint32_t slot : kTrackSlots) {
    ctx.r3 = handle + slot;
    ctx.r4 = 1;
    sub_829BD590(ctx, base);
  }
  for (uint32_t slot : kTrackSlots) call_with_handle(ctx, base, sub_829BD470, handle + slot);
  ctx.r3 = handle;
  ctx.r4 = guest::load_u32(base, handle + MovieHandle::kOption6);
  sub_829BD890(ctx, base);
  ctx.r3 = handle;
  ctx.r4 = guest::load_u32(base, handle + MovieHandle::kOption5);
  sub_829BD8A0(ctx, base);
  guest::store_u32(base, handle + MovieHandle::kSkippedPictures, 0);
  guest::store_u8(base, handle + MovieHandle::kInputClosing, 0);
  guest::store_u32(base, handle + MovieHandle::kAccessMode, 0);
  guest::store_u32(base, handle + MovieHandle::kState, 1);
}

// Re-arms the decoder instance of the handle r3: 0, or -311 as the module's
// last error with a report.
PPC_FUNC_IMPL(__imp__sub_829BEA20) {
  ctx.r3 = guest::load_u32(base, r32(ctx.r3) + MovieHandle::kInstance);
  sub_829CDAA0(ctx, base);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = guest::sign_extend(kLastErrorRearm);
  sub_829C0C80(ctx, base);
  report(ctx, base, kTextRearmFailed);
  ctx.r3 = guest::sign_extend(kLastErrorRearm);
}

// Stop of the handle r3 (under the module lock): playback stopped, the
// continuous input switched off, +120 cleared and the file queue stopped; a
// dead handle is reported.
PPC_FUNC_IMPL(__imp__sub_829BEBB0) {
  const uint32_t handle = r32(ctx.r3);
  if (!is_live(ctx, base, handle)) {
    report(ctx, base, kTextStopDead);
    return;
  }
  call_with_handle(ctx, base, sub_829BEAE0, handle);
  ctx.r3 = handle;
  ctx.r4 = 0;
  sub_829CD198(ctx, base);
  guest::store_u32(base, handle + MovieHandle::kWord120, 0);
  ctx.r3 = guest::load_u32(base, handle + MovieHandle::kFileQueue);
  sub_829B71F8(ctx, base);
}

// Track readiness of the handle r3: 0 when the audio stream table is built
// and an open track slot's selected stream is present in it, else 1.
PPC_FUNC_IMPL(__imp__sub_829BEC28) {
  const uint32_t handle = r32(ctx.r3);
  uint32_t result = 1;
  if (guest::load_u32(base, handle + MovieHandle::kStreamTableBuilt) == 1) {
    for (uint32_t slot : kTrackSlots) {
      if (guest::load_u32(base, handle + slot + AudioOutputSlot::kOpen) != 1) continue;
      const uint32_t stream = guest::load_u32(base, handle + slot + AudioOutputSlot::kStream);
      // The table holds one entry per stream id of the 32 audio streams.
      if (stream >= kAudioStreamCount) continue;
      const uint32_t entry =
          handle + MovieHandle::kStreamTable + MovieHandle::kStreamTableEntry * stream;
      if (guest::load_u32(base, entry) == 1) result = 0;
    }
  }
  ctx.r3 = result;
}

// End-of-input signal of the handle r3: when its StreamReader has finished,
// the decoder instance is told that no more input comes.
PPC_FUNC_IMPL(__imp__sub_829BEE08) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t reader = guest::load_u32(base, handle + MovieHandle::kReader);
  if (reader == 0) return;
  ctx.r3 = reader;
  sub_829CD920(ctx, base);
  if (r32(ctx.r3) != 3) return;
  ctx.r3 = guest::load_u32(base, handle + MovieHandle::kInstance);
  sub_829C2DD8(ctx, base);
}

// 1 when the server may stop the handle r3 now (both stop tests pass), else 0.
PPC_FUNC_IMPL(__imp__sub_829BEF40) {
  const uint32_t handle = r32(ctx.r3);
  call_with_handle(ctx, base, sub_829CE2C8, handle);
  if (r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  call_with_handle(ctx, base, sub_829CE1E8, handle);
  ctx.r3 = r32(ctx.r3) != 0 ? 1 : 0;
}

// Per-frame clock sampling of the handle r3's decoder instance (every
// instance for a null handle).
PPC_FUNC_IMPL(__imp__sub_829C0EC0) {
  const uint32_t handle = r32(ctx.r3);
  uint32_t instance = 0;
  if (handle != 0) {
    call_with_handle(ctx, base, sub_829BDD28, handle);
    instance = r32(ctx.r3);
  }
  ctx.r3 = instance;
  sub_829C6C38(ctx, base);
}

// Installs the time callback r4 with the user word r5 on the handle r3's
// decoder instance.
PPC_FUNC_IMPL(__imp__sub_829C0F08) {
  const uint32_t function = r32(ctx.r4);
  const uint32_t user = r32(ctx.r5);
  sub_829BDD28(ctx, base);
  ctx.r4 = function;
  ctx.r5 = user;
  sub_829C56E0(ctx, base);
}
