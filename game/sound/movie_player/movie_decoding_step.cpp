// One decoding step of a movie and its playback state machine: the decoder
// instance decodes, then the handle's state moves on from what the instance,
// the StreamReader, the StreamFileQueue and the two track slots report
// (1 starting, 2 playing, 3 finished, 4 failed), and the presentation start
// that the starting phase runs while the instance is in preroll. The server
// step runs it with the movie lock held.
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/track_records.h"
#include "sound/stream_layer/stream_calls.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::movie_player;
using guest::r32;
using H = MovieHandle;
using velra::game::streaming::DataBufferInterface;
using velra::game::streaming::kData;

constexpr uint32_t kTrackSlots[] = {MovieHandle::kTrackSlot0, MovieHandle::kTrackSlot1};
// Track status of a track that is still playing out, and the status taken
// for a slot without a track object.
constexpr uint32_t kTrackPlayingOut = 2;
constexpr uint32_t kNoTrackStatus = 4;

uint32_t word(uint8_t* base, uint32_t handle, uint32_t offset) {
  return guest::load_u32(base, handle + offset);
}

void set_busy(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t value) {
  ctx.r3 = handle;
  ctx.r4 = value;
  sub_829CE1D0(ctx, base);
}

void set_decoding(PPCContext& ctx, uint8_t* base, uint32_t handle, uint32_t value) {
  ctx.r3 = handle;
  ctx.r4 = value;
  sub_829CE1E0(ctx, base);
}

int32_t instance_state(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = word(base, handle, H::kInstance);
  sub_829C4EF0(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

uint32_t track_status(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_829BD520(ctx, base);
  return r32(ctx.r3);
}

// The presentation start common to both forms: the instance's presentation,
// then option 49 for a movie with continuous input.
void start_presentation(PPCContext& ctx, uint8_t* base, uint32_t handle) {
  ctx.r3 = handle;
  sub_829BEA78(ctx, base);
  if (guest::load_u8(base, handle + H::kContinuousInput) != 1) return;
  ctx.r3 = word(base, handle, H::kInstance);
  sub_829D8A50(ctx, base);
  if (r32(ctx.r3) != 0) report_text(ctx, base, "movie presentation: continuous input refused");
}

}  // namespace

// Decoding step of handle r3: the busy word is 1 throughout; a handle in use
// is stored as the one being decoded, its instance decodes between the
// decoding marks and a handle with a non-zero state runs the per-state
// dispatch (live mark 1, else 0). Answers 1 while the instance still has work
// pending, else 0 (also for a handle not in use).
PPC_FUNC_IMPL(__imp__sub_829CE620) {
  const uint32_t handle = r32(ctx.r3);
  set_busy(ctx, base, handle, 1);
  if (word(base, handle, H::kInUse) != 1) {
    set_busy(ctx, base, handle, 0);
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, kDecodingHandle, handle);
  const uint32_t instance = word(base, handle, H::kInstance);
  set_decoding(ctx, base, handle, 1);
  ctx.r3 = instance;
  sub_829C40B0(ctx, base);
  set_decoding(ctx, base, handle, 0);
  if (word(base, handle, H::kState) != kMovieIdle) {
    guest::store_u32(base, handle + H::kLiveMark, 1);
    ctx.r3 = handle;
    sub_829CE5B8(ctx, base);
  } else {
    guest::store_u32(base, handle + H::kLiveMark, 0);
  }
  set_busy(ctx, base, handle, 0);
  ctx.r3 = instance;
  sub_829C2270(ctx, base);
  ctx.r3 = r32(ctx.r3) != 1 ? 1 : 0;
}

// Per-state dispatch of handle r3 after decoding: the starting-phase step in
// state 1, the playing-state step in state 2, the failure detection in every
// state. Answers 0.
PPC_FUNC_IMPL(__imp__sub_829CE5B8) {
  const uint32_t handle = r32(ctx.r3);
  switch (word(base, handle, H::kState)) {
    case kMovieStarting:
      ctx.r3 = handle;
      sub_829CE530(ctx, base);
      break;
    case kMoviePlaying:
      ctx.r3 = handle;
      sub_829CDEC0(ctx, base);
      break;
    default: break;
  }
  ctx.r3 = handle;
  sub_829CDFD0(ctx, base);
  ctx.r3 = 0;
}

// Playing-state step of handle r3. An input that is closing signals the end
// of input once its file queue has no queued data left; a movie without
// continuous input signals it once its reader has finished and the queue is
// empty. Unless a stop-when-possible request is pending, the movie is
// finished once the instance has ended and no track is still playing out (a
// slot without a track object counts as not playing).
PPC_FUNC_IMPL(__imp__sub_829CDEC0) {
  const uint32_t handle = r32(ctx.r3);
  const uint32_t instance = word(base, handle, H::kInstance);
  bool queue_read = false;
  uint32_t queued = 0;
  const auto queued_data = [&] {
    if (!queue_read) {
      ctx.r3 = word(base, handle, H::kFileQueue);
      sub_829B7068(ctx, base);
      queued = r32(ctx.r3);
      queue_read = true;
    }
    return queued;
  };
  if (guest::load_u8(base, handle + H::kInputClosing) == 1 && queued_data() == 0) {
    ctx.r3 = instance;
    sub_829C2DD8(ctx, base);
    if (r32(ctx.r3) != 0) report_text(ctx, base, "movie playing: end of input refused");
    guest::store_u8(base, handle + H::kInputClosing, 0);
  }
  if (guest::load_u8(base, handle + H::kContinuousInput) == 0 &&
      guest::load_u8(base, handle + H::kInputClosing) == 0 && queued_data() == 0) {
    ctx.r3 = handle;
    sub_829BEE08(ctx, base);
  }
  if (word(base, handle, H::kStopRequest) != 0) return;
  const int32_t state = instance_state(ctx, base, handle);
  uint32_t status[2] = {kNoTrackStatus, kNoTrackStatus};
  for (uint32_t kind = 0; kind < 2; ++kind) {
    ctx.r3 = handle;
    ctx.r4 = kind;
    sub_829BD150(ctx, base);
    if (r32(ctx.r3) != 0) status[kind] = track_status(ctx, base, handle + kTrackSlots[kind]);
  }
  if (state == kInstanceEnded && status[0] != kTrackPlayingOut && status[1] != kTrackPlayingOut) {
    guest::store_u32(base, handle + H::kState, kMovieFinished);
  }
}

// Failure detection of handle r3: a failed StreamReader or a failed
// StreamFileQueue puts the movie in state 4.
PPC_FUNC_IMPL(__imp__sub_829CDFD0) {
  const uint32_t handle = r32(ctx.r3);
  if (const uint32_t reader = word(base, handle, H::kReader)) {
    ctx.r3 = reader;
    sub_829CD838(ctx, base);
    if (r32(ctx.r3) != 0) guest::store_u32(base, handle + H::kState, kMovieFailed);
  }
  if (const uint32_t queue = word(base, handle, H::kFileQueue)) {
    ctx.r3 = queue;
    sub_829CD138(ctx, base);
    if (r32(ctx.r3) != 0) guest::store_u32(base, handle + H::kState, kMovieFailed);
  }
}

// Presentation start of handle r3 with track slots, while its instance is in
// preroll: held back as long as an open slot whose track is not playing out
// still has data in its buffer object; then the presentation starts and,
// unless the movie is paused, both tracks resume.
PPC_FUNC_IMPL(__imp__sub_829CDC48) {
  const uint32_t handle = r32(ctx.r3);
  if (instance_state(ctx, base, handle) != kInstancePreroll) return;
  for (uint32_t offset : kTrackSlots) {
    const uint32_t slot = handle + offset;
    if (word(base, slot, AudioOutputSlot::kOpen) != 1) continue;
    if (track_status(ctx, base, slot) == kTrackPlayingOut) continue;
    const uint32_t buffer = word(base, slot, AudioOutputSlot::kBufferObject);
    if (buffer == 0) continue;
    if (velra::game::stream_layer::buffer_call(ctx, base, buffer, DataBufferInterface::kSizeOfKind,
                                               kData) != 0) {
      return;
    }
  }
  start_presentation(ctx, base, handle);
  if (guest::load_u8(base, handle + H::kPauseState) != 0) return;
  for (uint32_t offset : kTrackSlots) {
    ctx.r3 = handle + offset;
    ctx.r4 = 0;
    sub_829BD590(ctx, base);
  }
}

// Presentation start of handle r3 without track slots, while its instance is
// in preroll.
PPC_FUNC_IMPL(__imp__sub_829CDD60) {
  const uint32_t handle = r32(ctx.r3);
  if (instance_state(ctx, base, handle) != kInstancePreroll) return;
  start_presentation(ctx, base, handle);
}
