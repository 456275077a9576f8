// The container player's service step and its segment callback. The step
// starts every track together: it holds each track's voice paused, starts
// the track handles, waits until every announced track plays and only then
// releases all voices in one pass and paces the reader. The segment callback
// moves the reader on through the container's segment table, with looping.
// Both run inside the library's global lock.
#include <algorithm>

#include "sound/stream_layer/container_player_calls.h"
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/stream_handles.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using velra::game::streaming::StreamHandle;
using P = ContainerPlayer;
using guest::r32;

uint32_t word(uint8_t* base, uint32_t player, uint32_t offset) {
  return guest::load_u32(base, player + offset);
}
uint8_t byte(uint8_t* base, uint32_t player, uint32_t offset) {
  return guest::load_u8(base, player + offset);
}
void set_state(uint8_t* base, uint32_t player, uint8_t state) {
  guest::store_u8(base, player + P::kState, state);
}

constexpr uint32_t kToFileEnd = 0xFFFFFFFF;  // -1 as an end sector

uint32_t query(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t r3, uint32_t r4 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  routine(ctx, base);
  return r32(ctx.r3);
}

// Tracks the container announces, held within the player's own tracks: a
// track the player has no handle for cannot be started or waited for.
uint32_t announced_tracks(PPCContext& ctx, uint8_t* base, uint32_t player) {
  const int32_t announced =
      static_cast<int8_t>(query(ctx, base, sub_82A06450, word(base, player, P::kContainer)));
  return static_cast<uint32_t>(
      std::clamp<int32_t>(announced, 0, static_cast<int32_t>(player_tracks(base, player))));
}

uint8_t handle_state(uint8_t* base, uint32_t handle) {
  return handle == 0 ? velra::game::streaming::kHandleIdle
                     : guest::load_u8(base, handle + StreamHandle::kState);
}
uint8_t reader_state(uint8_t* base, uint32_t reader) {
  return guest::load_u8(base, reader + offsetof(StreamReader, state));
}

// Pauses (1) or releases (0) the voice of every track that has a handle.
void hold_voices(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t hold) {
  for (uint32_t i = 0; i < player_tracks(base, player); ++i) {
    const uint32_t handle = player_handle(base, player, i);
    if (handle != 0) query(ctx, base, sub_829AF2E0, handle, hold);
  }
}

void start_track(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t track) {
  query(ctx, base, sub_829AFB48, player_handle(base, player, track),
        word(base, player, P::kTrackObjects + 4 * track));
}

// The go-on flag of the container reader when looping or playing a list.
void keep_going(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t container) {
  if (byte(base, player, P::kLoop) == 1 || byte(base, player, P::kPlayList) == 1) {
    query(ctx, base, sub_82A06448, container, 1);
  }
}

// Sets the reader onto segment `segment`: its start and end sectors.
void place_reader_on_segment(PPCContext& ctx, uint8_t* base, uint32_t player, int32_t segment) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t start = frame.local(80), length = frame.local(84);
  guest::store_u32(base, start, 0);
  guest::store_u32(base, length, 0);
  ctx.r3 = word(base, player, P::kContainer);
  ctx.r4 = guest::sign_extend(segment);
  ctx.r5 = start, ctx.r6 = length;
  sub_82A06490(ctx, base);
  const int32_t first = static_cast<int32_t>(guest::load_u32(base, start));
  const int32_t end = first + static_cast<int32_t>(guest::load_u32(base, length));
  const uint32_t reader = word(base, player, P::kReader);
  query(ctx, base, sub_829B2B10, reader, static_cast<uint32_t>(first / kSectorSize));
  query(ctx, base, sub_829B2BE8, reader, static_cast<uint32_t>(end / kSectorSize));
}

int32_t segment_count(PPCContext& ctx, uint8_t* base, uint32_t player) {
  return static_cast<int32_t>(query(ctx, base, sub_82A06488, word(base, player, P::kContainer)));
}

enum class Start { kNotYet, kStarted, kNoSegment };

// Starts the tracks once: started means they are now to be waited for.
Start start_tracks(PPCContext& ctx, uint8_t* base, uint32_t player) {
  const uint32_t container = word(base, player, P::kContainer);
  const uint32_t reader = word(base, player, P::kReader);
  const int32_t source_mode = static_cast<int32_t>(word(base, player, P::kSourceMode));
  if (source_mode != 0 && source_mode != 1) {
    const uint8_t state = guest::load_u8(base, container + ContainerReader::kState);
    if (state == kContainerStopped) {
      for (uint32_t i = 0; i < player_tracks(base, player); ++i) {
        const uint32_t object = word(base, player, P::kTrackObjects + 4 * i);
        if (object != 0) buffer_call(ctx, base, object, DataBufferInterface::kReset, 0);
      }
      keep_going(ctx, base, player, container);
      query(ctx, base, sub_82A063F0, container);
      return Start::kNotYet;
    }
    if (state != kContainerRunning) return Start::kNotYet;
    const uint32_t announced = announced_tracks(ctx, base, player);
    for (uint32_t i = 0; i < announced; ++i) start_track(ctx, base, player, i);
    return Start::kStarted;
  }
  if (byte(base, player, P::kReopen) == 1 && reader_state(base, reader) != kReaderReading) {
    guest::store_u8(base, player + P::kReopen, 0);
    query(ctx, base, sub_82A04930, player);
  }
  if (guest::load_u8(base, container + ContainerReader::kState) != kContainerRunning)
    return Start::kNotYet;
  const uint32_t running = query(ctx, base, sub_82A064C8, container);
  if (running == kRunChunkScan) {
    const int32_t first = static_cast<int32_t>(word(base, player, P::kFirstSegment));
    guest::store_u32(base, player + P::kSegment, static_cast<uint32_t>(first));
    if (first < 0 || first >= segment_count(ctx, base, player)) {
      set_state(base, player, kPlayerEnded);
      return Start::kNoSegment;
    }
    place_reader_on_segment(ctx, base, player, first);
    query(ctx, base, sub_82A06440, container, 0);
    keep_going(ctx, base, player, container);
    const uint32_t announced = announced_tracks(ctx, base, player);
    for (uint32_t i = 0; i < announced; ++i) {
      query(ctx, base, sub_829AF440, player_handle(base, player, i), 1);
      start_track(ctx, base, player, i);
    }
  } else if (running == kRunWhole) {
    query(ctx, base, sub_829B2BE8, reader, kToFileEnd);
    query(ctx, base, sub_82A06440, container, 0);
    keep_going(ctx, base, player, container);
    if (player_handle(base, player, 0) == 0) {
      report_player_error(ctx, base, kTextNoFirstTrack);
      set_state(base, player, kPlayerFailed);
    } else {
      query(ctx, base, sub_829AF440, player_handle(base, player, 0), 1);
      start_track(ctx, base, player, 0);
    }
  }
  return Start::kStarted;
}

// The read pace once every track plays: half the read buffer as the refill
// threshold at the initial buffering factor, else the container's data rate
// times the factor.
void pace_reader(PPCContext& ctx, uint8_t* base, uint32_t player) {
  const int32_t read_size = static_cast<int32_t>(word(base, player, P::kReadSize));
  const float factor = guest::load_f32(base, player + P::kBuffering);
  int32_t threshold = read_size / 2;
  if (factor != guest::load_f32(base, kInitialBuffering)) {
    const auto rate = static_cast<int32_t>(query(ctx, base, sub_82A04718, player));
    threshold = guest::to_s32(static_cast<float>(rate) * factor);
  }
  ctx.r3 = word(base, player, P::kReader);
  ctx.r4 = guest::sign_extend(threshold);
  ctx.r5 = guest::sign_extend(read_size);
  sub_829B32A0(ctx, base);
}

// While waiting: every announced track playing releases the voices at once.
void await_tracks(PPCContext& ctx, uint8_t* base, uint32_t player) {
  const uint32_t running = query(ctx, base, sub_82A064C8, word(base, player, P::kContainer));
  if (running == kRunWhole) {
    set_state(base, player, kPlayerPlaying);
    return;
  }
  if (running != kRunChunkScan) return;
  const uint32_t announced = announced_tracks(ctx, base, player);
  for (uint32_t i = 0; i < announced; ++i) {
    const uint8_t state = handle_state(base, player_handle(base, player, i));
    if (state == velra::game::streaming::kHandleFailed) set_state(base, player, kPlayerFailed);
    if (state != velra::game::streaming::kHandlePlaying) return;
  }
  if (word(base, player, P::kHold) == 0) hold_voices(ctx, base, player, 0);
  pace_reader(ctx, base, player);
  guest::store_u32(base, player + P::kWaiting, 0);
  set_state(base, player, kPlayerPlaying);
}

bool finished(uint8_t state) {
  return state == velra::game::streaming::kHandleEnded ||
         state == velra::game::streaming::kHandleIdle;
}

void watch_end(PPCContext& ctx, uint8_t* base, uint32_t player) {
  const uint32_t container = word(base, player, P::kContainer);
  const uint32_t running = query(ctx, base, sub_82A064C8, container);
  if (running == kRunChunkScan) {
    if (guest::load_u8(base, container + ContainerReader::kState) != kContainerEnded) return;
    for (uint32_t i = 0; i < player_tracks(base, player); ++i) {
      if (!finished(handle_state(base, player_handle(base, player, i)))) return;
    }
    set_state(base, player, kPlayerEnded);
  } else if (running == kRunWhole) {
    if (reader_state(base, word(base, player, P::kReader)) == kReaderReading) return;
    if (finished(handle_state(base, player_handle(base, player, 0)))) {
      set_state(base, player, kPlayerEnded);
    }
  }
}

}  // namespace

// Service step of one player (r3), once per server pass: preparing holds the
// voices and starts the tracks, then waits for all of them to play; playing
// watches for the end of the container; a failed reader fails the player.
PPC_FUNC_IMPL(__imp__sub_82A04C88) {
  const uint32_t player = r32(ctx.r3);
  if (byte(base, player, P::kState) == kPlayerPreparing) {
    hold_voices(ctx, base, player, 1);
    if (word(base, player, P::kWaiting) == 0) {
      const Start start = start_tracks(ctx, base, player);
      if (start == Start::kNoSegment) return;  // ended: nothing more this pass
      if (start == Start::kStarted) guest::store_u32(base, player + P::kWaiting, 1);
    } else {
      await_tracks(ctx, base, player);
    }
  }
  if (byte(base, player, P::kState) == kPlayerPlaying) watch_end(ctx, base, player);
  const uint32_t reader = word(base, player, P::kReader);
  if (reader != 0 && reader_state(base, reader) == kReaderFailed) {
    set_state(base, player, kPlayerFailed);
  }
}

// Segment callback, the end callback of the player's reader (r3 = player):
// the next segment (from the player's segment callback when it has one),
// looping back at the loop end, and with the play list on the reader set
// onto that segment and reset. Only while the tracks are awaited or playing.
PPC_FUNC_IMPL(__imp__sub_82A047C8) {
  const uint32_t player = r32(ctx.r3);
  if (word(base, player, P::kWaiting) != 1 && byte(base, player, P::kState) != kPlayerPlaying) {
    return;
  }
  const int32_t count = segment_count(ctx, base, player);
  int32_t segment = static_cast<int32_t>(word(base, player, P::kSegment));
  if (const uint32_t callback = word(base, player, P::kSegmentCallback)) {
    ctx.r3 = word(base, player, P::kSegmentUser);
    ctx.r4 = guest::sign_extend(segment);
    ctx.r5 = guest::sign_extend(count - 1);
    guest::call_indirect(ctx, base, callback);
    segment = static_cast<int32_t>(r32(ctx.r3));
    if (segment < 0) {
      guest::store_u8(base, player + P::kLoop, 0);
      guest::store_u8(base, player + P::kPlayList, 0);
    }
  } else {
    segment += 1;
  }
  if (byte(base, player, P::kLoop) == 1 &&
      segment == static_cast<int32_t>(word(base, player, P::kLoopEnd))) {
    segment = static_cast<int32_t>(word(base, player, P::kLoopBack));
  }
  guest::store_u32(base, player + P::kSegment, static_cast<uint32_t>(segment));
  // A segment outside the table leaves the reader where it is.
  if (byte(base, player, P::kPlayList) != 1 || segment < 0 || segment >= count) return;
  const uint32_t reader = word(base, player, P::kReader);
  const uint32_t running = query(ctx, base, sub_82A064C8, word(base, player, P::kContainer));
  if (running == kRunChunkScan) {
    place_reader_on_segment(ctx, base, player, segment);
  } else if (running == kRunWhole) {
    query(ctx, base, sub_829B2B10, reader, 0);
    query(ctx, base, sub_829B2BE8, reader, kToFileEnd);
  } else {
    return;
  }
  query(ctx, base, sub_829B3488, reader);
}
