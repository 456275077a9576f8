// The container player's module, creation and destruction in caller work
// memory, and its small locked operations. A player carves its track
// handles, track buffers and read buffer out of the work area, allocates
// nothing, and is serviced once per server pass through the callback the
// module registers in group 2.
#include "sound/stream_layer/container_player.h"

#include <algorithm>

#include "sound/stream_layer/container_player_calls.h"
#include "sound/stream_layer/stream_calls.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using P = ContainerPlayer;
using guest::r32;

uint32_t word(uint8_t* base, uint32_t player, uint32_t offset) {
  return guest::load_u32(base, player + offset);
}
void set_word(uint8_t* base, uint32_t player, uint32_t offset, uint32_t value) {
  guest::store_u32(base, player + offset, value);
}

// Clears the field at offset before its object goes through release().
template <typename Release>
void release_field(uint8_t* base, uint32_t player, uint32_t offset, Release release) {
  const uint32_t object = word(base, player, offset);
  if (object == 0) return;
  set_word(base, player, offset, 0);
  release(object);
}

struct Layout {
  uint32_t handles;       // first track handle's memory
  uint32_t handle_bytes;  // T, per track
  uint32_t buffers;       // first track buffer
  uint32_t read_buffer;
  int32_t read_size;  // Z
};

// The work area's layout for the parameters, or false when it does not fit.
bool plan_layout(uint32_t work, uint32_t size, uint32_t tracks, uint32_t channels, uint32_t mode,
                 Layout& layout) {
  const uint32_t aligned = (work + kWorkAlign - 1) & ~(kWorkAlign - 1);
  if (aligned < work) return false;  // rounded past the top of guest memory
  const int64_t usable = static_cast<int64_t>(size) - (aligned - work);
  const int64_t per_track =
      mode == 1 ? kOneChannelHandleBytes
                : static_cast<int64_t>(channels) * kChannelHandleBytes + kHandleExtraBytes;
  const int64_t handles = per_track * tracks;
  const int64_t buffers = static_cast<int64_t>(kTrackBufferBytes + kTrackBufferExtra) * tracks;
  const int64_t rest = usable - handles - buffers;
  // Toward zero, as the size is worked out: a rest just short of the read
  // buffer's extra bytes still gives 0 and is then refused by the spare test.
  const int64_t read = (rest - kReadBufferExtra - kReadSpareBytes) / kSectorSize * kSectorSize;
  if (read < 0 || rest - read - kReadBufferExtra < kReadSpareBytes) return false;
  layout.handles = aligned;
  layout.handle_bytes = static_cast<uint32_t>(per_track);
  layout.buffers = aligned + static_cast<uint32_t>(handles);
  layout.read_buffer = layout.buffers + static_cast<uint32_t>(buffers);
  layout.read_size = static_cast<int32_t>(read);
  return true;
}

// Builds the player in the free record: false when a part cannot be made.
bool build_player(PPCContext& ctx, uint8_t* base, uint32_t player, const Layout& layout,
                  uint32_t tracks, uint32_t channels, uint32_t mode) {
  for (uint32_t i = 0; i < tracks; ++i) {
    const uint32_t memory = layout.handles + layout.handle_bytes * i;
    if (mode == 1) {
      ctx.r3 = memory, ctx.r4 = layout.handle_bytes;
      sub_829AFAF0(ctx, base);
    } else {
      ctx.r3 = channels, ctx.r4 = memory, ctx.r5 = layout.handle_bytes;
      sub_829AFAB0(ctx, base);
    }
    const uint32_t handle = r32(ctx.r3);
    if (handle == 0) return false;
    set_word(base, player, P::kHandles + 4 * i, handle);
  }
  for (uint32_t i = 0; i < tracks; ++i) {
    const uint32_t buffer = layout.buffers + (kTrackBufferBytes + kTrackBufferExtra) * i;
    set_word(base, player, P::kTrackBuffers + 4 * i, buffer);
    ctx.r3 = buffer, ctx.r4 = kTrackBufferBytes, ctx.r5 = kTrackBufferExtra;
    sub_829A8860(ctx, base);
    if (r32(ctx.r3) == 0) return false;
    set_word(base, player, P::kTrackObjects + 4 * i, r32(ctx.r3));
  }
  const uint32_t read_size = static_cast<uint32_t>(layout.read_size);
  set_word(base, player, P::kReadExtra, kReadBufferExtra);
  set_word(base, player, P::kReadBuffer, layout.read_buffer);
  set_word(base, player, P::kReadSize, read_size);
  set_word(base, player, P::kReadEnd, layout.read_buffer + read_size + kReadBufferExtra);
  set_word(base, player, P::kSource, 0);
  ctx.r3 = layout.read_buffer, ctx.r4 = read_size, ctx.r5 = kReadBufferExtra;
  sub_829A8860(ctx, base);
  if (r32(ctx.r3) == 0) return false;
  set_word(base, player, P::kReadObject, r32(ctx.r3));

  ctx.r3 = tracks, ctx.r4 = word(base, player, P::kSource), ctx.r5 = player + P::kTrackObjects;
  sub_82A06B68(ctx, base);
  if (r32(ctx.r3) == 0) return false;
  set_word(base, player, P::kContainer, r32(ctx.r3));
  ctx.r3 = word(base, player, P::kReadObject), ctx.r4 = 0;
  sub_829B33D8(ctx, base);
  const uint32_t reader = r32(ctx.r3);
  if (reader == 0) return false;
  set_word(base, player, P::kReader, reader);
  ctx.r3 = reader, ctx.r4 = kSegmentEndCallback, ctx.r5 = player;
  sub_829B2BB8(ctx, base);

  for (uint32_t offset : {P::kHold, P::kCleared, P::kSegment, P::kFirstSegment, P::kLoopBack,
                          P::kSegmentCallback, P::kSegmentUser}) {
    set_word(base, player, offset, 0);
  }
  guest::store_u8(base, player + P::kLoop, 0);
  set_word(base, player, P::kBuffering, guest::load_u32(base, kInitialBuffering));
  guest::store_u8(base, player + P::kPlayList, 1);
  set_word(base, player, P::kLoopEnd, 1);
  guest::store_u8(base, player + P::kInUse, 1);
  return true;
}

}  // namespace

namespace velra::game::stream_layer {

void report_player_error(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_82A062F0(ctx, base);
}

uint32_t player_tracks(uint8_t* base, uint32_t player) {
  const int8_t tracks = static_cast<int8_t>(guest::load_u8(base, player + P::kTracks));
  return static_cast<uint32_t>(std::clamp<int32_t>(tracks, 0, P::kMaxTracks));
}

uint32_t player_handle(uint8_t* base, uint32_t player, uint32_t track) {
  return guest::load_u32(base, player + P::kHandles + 4 * track);
}

}  // namespace velra::game::stream_layer

// Module start: the first brings the library up, starts the container
// readers, clears the four players and registers the player service in
// group 2, slot 0, and the idle routine in group 5. Every call counts.
PPC_FUNC_IMPL(__imp__sub_82A059A8) {
  if (guest::load_u32(base, kPlayerModuleCount) == 0) {
    sub_829A5510(ctx, base);
    sub_82A062F8(ctx, base);
    guest::fill_guest(base, kPlayerTable, 0, P::kSize * kPlayerCount);
    ctx.r3 = 2, ctx.r4 = 0, ctx.r5 = kPlayerServerCallback, ctx.r6 = 0;
    ctx.r7 = kTextPlayerServerName;
    sub_829B1258(ctx, base);
    ctx.r3 = 5, ctx.r4 = kPlayerIdleRoutine, ctx.r5 = 0, ctx.r6 = kTextPlayerIdleName;
    sub_829B10D0(ctx, base);
    guest::store_u32(base, kPlayerIdleEntry, r32(ctx.r3));
  }
  guest::store_u32(base, kPlayerModuleCount, guest::load_u32(base, kPlayerModuleCount) + 1);
}

// Creation under the global lock: r3 = tracks, r4 = channels per track, r5 =
// work address, r6 = work size; the player or 0.
PPC_FUNC_IMPL(__imp__sub_82A05A50) {
  const uint32_t tracks = r32(ctx.r3), channels = r32(ctx.r4);
  const uint64_t work = ctx.r5, size = ctx.r6;
  DecoderLock held(ctx, base);
  guest::Frame frame(ctx, base, 112);
  const uint32_t params = frame.local(80);
  guest::store_u32(base, params, tracks);
  guest::store_u32(base, params + 4, channels);
  guest::store_u32(base, params + 8, 0);
  ctx.r3 = params;
  ctx.r4 = work;
  ctx.r5 = size;
  sub_82A05548(ctx, base);
}

// Creation: r3 = address of {tracks, channels per track, creation mode}, r4 =
// work address, r5 = work size. The work area is used from its next multiple
// of 64: track handles, track buffers of 8192 + 64 bytes, then the read
// buffer (a multiple of 2048, with 8192 extra bytes and at least 256 more
// behind). The player, or 0 with nothing left behind: no work area (a text),
// more tracks than the per-track arrays hold, no free record, too little
// memory, or a part that cannot be made.
PPC_FUNC_IMPL(__imp__sub_82A05548) {
  const uint32_t params = r32(ctx.r3);
  const uint32_t work = r32(ctx.r4), size = r32(ctx.r5);
  const uint32_t tracks = guest::load_u32(base, params);
  const uint32_t channels = guest::load_u32(base, params + 4);
  const uint32_t mode = guest::load_u32(base, params + 8);
  if (work == 0) {
    report_player_error(ctx, base, kTextCreateNoWork);
    ctx.r3 = 0;
    return;
  }
  if (tracks > P::kMaxTracks) {
    ctx.r3 = 0;
    return;
  }
  uint32_t player = 0;
  for (uint32_t i = 0; i < kPlayerCount && player == 0; ++i) {
    if (guest::load_u8(base, container_player(i) + P::kInUse) == 0) player = container_player(i);
  }
  if (player == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::fill_guest(base, player, 0, P::kSize);
  guest::store_u8(base, player + P::kTracks, static_cast<uint8_t>(tracks));
  guest::store_u8(base, player + P::kChannels, static_cast<uint8_t>(channels));
  set_word(base, player, P::kTrackSize, kTrackBufferBytes);
  set_word(base, player, P::kTrackExtra, kTrackBufferExtra);
  set_word(base, player, P::kCreationMode, mode);
  Layout layout{};
  if (!plan_layout(work, size, tracks, channels, mode, layout) ||
      !build_player(ctx, base, player, layout, tracks, channels, mode)) {
    ctx.r3 = player;
    sub_82A051E0(ctx, base);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = player;
}

// Destruction under the global lock: r3 = player.
PPC_FUNC_IMPL(__imp__sub_82A05840) {
  const uint64_t player = ctx.r3;
  DecoderLock held(ctx, base);
  ctx.r3 = player;
  sub_82A051E0(ctx, base);
}

// Destruction: r3 = player. Stops it, then lets go of its reader, its track
// handles, its buffer objects and its container reader, each field cleared
// before its object goes, and clears the record. A null player is reported.
PPC_FUNC_IMPL(__imp__sub_82A051E0) {
  const uint32_t player = r32(ctx.r3);
  if (player == 0) {
    report_player_error(ctx, base, kTextDestroyNull);
    return;
  }
  ctx.r3 = player;
  sub_82A04A10(ctx, base);
  release_field(base, player, P::kReader, [&](uint32_t reader) {
    ctx.r3 = reader, ctx.r4 = 0, ctx.r5 = 0;
    sub_829B2BB8(ctx, base);
    ctx.r3 = reader;
    sub_829B3868(ctx, base);
  });
  const uint32_t tracks = player_tracks(base, player);
  if (player_handle(base, player, 0) != 0) {
    for (uint32_t i = 0; i < tracks; ++i) {
      release_field(base, player, P::kHandles + 4 * i, [&](uint32_t handle) {
        ctx.r3 = handle;
        sub_829AF7A8(ctx, base);
      });
    }
  }
  const auto release_object = [&](uint32_t object) {
    buffer_call(ctx, base, object, DataBufferInterface::kRelease, 0);
  };
  for (uint32_t i = 0; i < tracks; ++i) {
    release_field(base, player, P::kTrackObjects + 4 * i, release_object);
  }
  release_field(base, player, P::kReadObject, release_object);
  release_field(base, player, P::kContainer, [&](uint32_t container) {
    ctx.r3 = container;
    sub_82A063A8(ctx, base);
  });
  guest::fill_guest(base, player, 0, P::kSize);
}

// Start from a source: r3 = player, r4 = source buffer object. Stops the
// player, gives the source to it and its container reader, and prepares.
PPC_FUNC_IMPL(__imp__sub_82A05878) {
  const uint32_t player = r32(ctx.r3), source = r32(ctx.r4);
  DecoderLock held(ctx, base);
  if (player == 0 || source == 0) {
    report_player_error(ctx, base, kTextStartSourceNull);
    return;
  }
  ctx.r3 = player;
  sub_82A04A10(ctx, base);
  set_word(base, player, P::kSource, source);
  ctx.r3 = word(base, player, P::kContainer), ctx.r4 = source;
  sub_82A06438(ctx, base);
  set_word(base, player, P::kSourceMode, 3);
  guest::store_u8(base, player + P::kState, kPlayerPreparing);
}

// State: r3 = player; its state byte, or 255 after a text for a null player.
PPC_FUNC_IMPL(__imp__sub_82A04AD8) {
  const uint32_t player = r32(ctx.r3);
  DecoderLock held(ctx, base);
  if (player == 0) {
    report_player_error(ctx, base, kTextPlayerStateNull);
    ctx.r3 = 255;
    return;
  }
  ctx.r3 = guest::load_u8(base, player + P::kState);
}

// Position: r3 = player, r4 and r5 = addresses of words or 0. Track 0's
// smoothed position and its rate, each 0 when the query leaves it unwritten.
PPC_FUNC_IMPL(__imp__sub_82A04B30) {
  const uint32_t player = r32(ctx.r3), position_out = r32(ctx.r4), rate_out = r32(ctx.r5);
  DecoderLock held(ctx, base);
  if (player == 0) {
    report_player_error(ctx, base, kTextPlayerPositionNull);
    return;
  }
  guest::Frame frame(ctx, base, 112);
  const uint32_t position = frame.local(80), rate = frame.local(84);
  guest::store_u32(base, position, 0);
  guest::store_u32(base, rate, 0);
  ctx.r3 = player_handle(base, player, 0), ctx.r4 = position, ctx.r5 = rate;
  sub_829AECB8(ctx, base);
  if (position_out != 0) guest::store_u32(base, position_out, guest::load_u32(base, position));
  if (rate_out != 0) guest::store_u32(base, rate_out, guest::load_u32(base, rate));
}

// Track handle: r3 = player, r4 = track; 0 after a text for a null player or
// a track outside 0..31 (a negative one too: it would read before the array).
PPC_FUNC_IMPL(__imp__sub_82A04BB0) {
  const uint32_t player = r32(ctx.r3), track = r32(ctx.r4);
  DecoderLock held(ctx, base);
  if (player == 0) {
    report_player_error(ctx, base, kTextTrackHandleNull);
    ctx.r3 = 0;
    return;
  }
  if (track >= P::kMaxTracks) {
    report_player_error(ctx, base, kTextTrackIndex);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = player_handle(base, player, track);
}

// Play-list flag: r3 = player, r4 = flag (its low byte).
PPC_FUNC_IMPL(__imp__sub_82A04C30) {
  const uint32_t player = r32(ctx.r3);
  const auto flag = static_cast<uint8_t>(ctx.r4);
  DecoderLock held(ctx, base);
  if (player == 0) {
    report_player_error(ctx, base, kTextPlayListNull);
    return;
  }
  guest::store_u8(base, player + P::kPlayList, flag);
}

// The module's server callback: every player, then every container reader,
// inside the global lock. Answers 0.
PPC_FUNC_IMPL(__imp__sub_82A05978) {
  {
    DecoderLock held(ctx, base);
    sub_82A05908(ctx, base);
    sub_82A07230(ctx, base);
  }
  ctx.r3 = 0;
}

// Services every player in use, in address order, each only while the busy
// word can be won, so that a pass reached from inside a pass does nothing.
PPC_FUNC_IMPL(__imp__sub_82A05908) {
  DecoderLock held(ctx, base);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const uint32_t player = container_player(i);
    if (guest::load_u8(base, player + P::kInUse) != 1) continue;
    ctx.r3 = kPlayerBusy;
    sub_829B1050(ctx, base);
    if (r32(ctx.r3) == 0) continue;
    ctx.r3 = player;
    sub_82A04C88(ctx, base);
    guest::store_u32(base, kPlayerBusy, 0);
  }
}
