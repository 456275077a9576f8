// Control of a container player around its creation and service step: stop,
// pause, channel levels, the rewind of a file-sourced player, its data rate
// and the module shut-down. Stop, rewind and data rate expect the caller to
// hold the library's global lock; the others take it.
#include <algorithm>

#include "sound/stream_layer/container_player_calls.h"
#include "sound/stream_layer/container_reader.h"
#include "sound/stream_layer/stream_calls.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using P = ContainerPlayer;
using guest::r32;

uint32_t word(uint8_t* base, uint32_t player, uint32_t offset) {
  return guest::load_u32(base, player + offset);
}

uint32_t call(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t r3, uint32_t r4 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  routine(ctx, base);
  return r32(ctx.r3);
}

// The global lock with the library's empty hook run inside it on both ends.
class HookedLock {
 public:
  HookedLock(PPCContext& ctx, uint8_t* base) : ctx_(ctx), base_(base), lock_(ctx, base) {
    sub_829DEB28(ctx_, base_);
  }
  ~HookedLock() {
    const uint64_t result = ctx_.r3;
    sub_829DEB28(ctx_, base_);
    ctx_.r3 = result;
  }

 private:
  PPCContext& ctx_;
  uint8_t* base_;
  DecoderLock lock_;
};

constexpr uint32_t kServerGroup = 2, kServerEntry = 0, kIdleGroup = 5;
constexpr uint32_t kHeaderSectors = kHeaderChunkBytes / kSectorBytes;
constexpr uint32_t kNoReadLimit = 0x7FFFFFFF;
constexpr int32_t kBytesPerBlock = 18, kSamplesPerBlock = 32;

}  // namespace

// Stop with the lock held: r3 = player. Stops every track handle and the
// reader's pending read, returns the container reader to idle, closes a
// source object the player owns and lets go of the source. A null player is
// reported.
PPC_FUNC_IMPL(__imp__sub_82A04A10) {
  const uint32_t player = r32(ctx.r3);
  if (player == 0) {
    report_player_error(ctx, base, kTextStopNull);
    return;
  }
  for (uint32_t i = 0; i < player_tracks(base, player); ++i) {
    call(ctx, base, sub_829AEC28, player_handle(base, player, i));
  }
  if (const uint32_t reader = word(base, player, P::kReader); reader != 0) {
    call(ctx, base, sub_829B3590, reader);
  }
  sub_829DEB28(ctx, base);
  if (const uint32_t container = word(base, player, P::kContainer); container != 0) {
    call(ctx, base, sub_829B6B68, container);
  }
  if (word(base, player, P::kSourceMode) == kSourceOwned) {
    const uint32_t source = word(base, player, P::kSource);
    guest::store_u32(base, player + P::kSource, 0);
    if (source != 0) buffer_call(ctx, base, source, DataBufferInterface::kRelease, 0);
  }
  guest::store_u32(base, player + P::kSource, 0);
  guest::store_u8(base, player + P::kState, kPlayerCreated);
  guest::store_u32(base, player + P::kWaiting, 0);
}

// Stop under the global lock: r3 = player.
PPC_FUNC_IMPL(__imp__sub_82A05330) {
  const uint64_t player = ctx.r3;
  DecoderLock held(ctx, base);
  ctx.r3 = player;
  sub_82A04A10(ctx, base);
}

// Pause (r4 = 1) or resume (0) of player r3. The flag is kept; the tracks'
// voices get it unless the player is still preparing, whose service step
// applies the kept flag when every track plays.
PPC_FUNC_IMPL(__imp__sub_82A05368) {
  const uint32_t player = r32(ctx.r3), flag = r32(ctx.r4);
  HookedLock held(ctx, base);
  if (player == 0) {
    report_player_error(ctx, base, kTextPauseNull);
    return;
  }
  guest::store_u32(base, player + P::kHold, flag);
  if (guest::load_u8(base, player + P::kState) == kPlayerPreparing) return;
  for (uint32_t i = 0; i < player_tracks(base, player); ++i) {
    const uint32_t handle = player_handle(base, player, i);
    if (handle != 0) call(ctx, base, sub_829AF2E0, handle, flag);
  }
}

// Level r5 of channel r4 of player r3: kept per channel and given to that
// channel's handle plus the player's level offset. Channels run 0..31 and
// stay below the player's tracks: one past would read the word behind the
// handles as a handle and keep the level past the per-channel words.
PPC_FUNC_IMPL(__imp__sub_82A05400) {
  const uint32_t player = r32(ctx.r3), channel = r32(ctx.r4);
  const auto level = static_cast<int32_t>(r32(ctx.r5));
  HookedLock held(ctx, base);
  if (player == 0) {
    report_player_error(ctx, base, kTextLevelNull);
    return;
  }
  if (channel >= P::kMaxTracks || channel >= player_tracks(base, player)) {
    report_player_error(ctx, base, kTextLevelChannel);
    return;
  }
  guest::store_u32(base, player + P::kLevels + 4 * channel, static_cast<uint32_t>(level));
  const uint32_t applied = static_cast<uint32_t>(level) + word(base, player, P::kLevelOffset);
  ctx.r3 = player_handle(base, player, channel);
  ctx.r4 = guest::sign_extend(static_cast<int32_t>(applied));
  sub_829AEFB0(ctx, base);
}

// Rewind of a file-sourced player r3 (lock held): the reader stops, the
// source and every track buffer are emptied, and the reader is set up again
// on the kept file to deliver the header chunk's three sectors; the container
// reader holds its streaming and parses the header again.
PPC_FUNC_IMPL(__imp__sub_82A04930) {
  const uint32_t player = r32(ctx.r3);
  const uint32_t reader = word(base, player, P::kReader);
  call(ctx, base, sub_829B37B8, reader);
  if (const uint32_t source = word(base, player, P::kSource); source != 0) {
    buffer_call(ctx, base, source, DataBufferInterface::kReset, 0);
  }
  for (uint32_t i = 0; i < player_tracks(base, player); ++i) {
    const uint32_t object = word(base, player, P::kTrackObjects + 4 * i);
    if (object != 0) buffer_call(ctx, base, object, DataBufferInterface::kReset, 0);
  }
  ctx.r3 = reader;
  ctx.r4 = word(base, player, P::kFileName);
  ctx.r5 = word(base, player, P::kFileMode);
  ctx.r6 = word(base, player, P::kFileStart);
  ctx.r7 = word(base, player, P::kFileSectors);
  sub_829B3428(ctx, base);
  const int32_t threshold = static_cast<int32_t>(word(base, player, P::kReadSize)) / 2;
  ctx.r3 = reader;
  ctx.r4 = guest::sign_extend(threshold);
  ctx.r5 = kNoReadLimit;
  sub_829B32A0(ctx, base);
  call(ctx, base, sub_829B2B10, reader, 0);
  call(ctx, base, sub_829B2BE8, reader, kHeaderSectors);
  call(ctx, base, sub_829B3488, reader);
  const uint32_t container = word(base, player, P::kContainer);
  call(ctx, base, sub_82A06440, container, 1);
  call(ctx, base, sub_82A063F0, container);
}

// Data rate of player r3 in bytes a second: over the container's tracks, 18
// bytes per 32 samples per channel, each track's term in 32-bit signed
// arithmetic. 0 while the player is not started; -1 after a text for a null
// player.
PPC_FUNC_IMPL(__imp__sub_82A04718) {
  const uint32_t player = r32(ctx.r3);
  if (player == 0) {
    report_player_error(ctx, base, kTextDataRateNull);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const uint8_t state = guest::load_u8(base, player + P::kState);
  if (state < kPlayerPreparing || state > kPlayerEnded) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t container = word(base, player, P::kContainer);
  const auto tracks = static_cast<int8_t>(call(ctx, base, sub_82A06450, container));
  const int32_t count = std::clamp<int32_t>(tracks, 0, ContainerHeaderInfo::kMaxTracks);
  uint32_t total = 0;
  for (uint32_t t = 0; t < static_cast<uint32_t>(count); ++t) {
    const auto channels = static_cast<int8_t>(call(ctx, base, sub_82A06470, container, t));
    const uint32_t rate = call(ctx, base, sub_82A06460, container, t);
    const auto bytes =
        static_cast<int32_t>(static_cast<uint32_t>(channels) * rate * kBytesPerBlock);
    total += static_cast<uint32_t>(bytes / kSamplesPerBlock);
  }
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(total));
}

// Module shut-down: the last one destroys every player in use, clears the
// four records, removes the module's callbacks and shuts the container
// readers and the library down.
PPC_FUNC_IMPL(__imp__sub_82A05480) {
  const uint32_t count = guest::load_u32(base, kPlayerModuleCount) - 1;
  guest::store_u32(base, kPlayerModuleCount, count);
  if (count != 0) return;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    if (guest::load_u8(base, container_player(i) + P::kInUse) == 1) {
      call(ctx, base, sub_82A051E0, container_player(i));
    }
  }
  guest::fill_guest(base, kPlayerTable, 0, P::kSize * kPlayerCount);
  call(ctx, base, sub_829B11A8, kServerGroup, kServerEntry);
  call(ctx, base, sub_829B11A8, kIdleGroup, guest::load_u32(base, kPlayerIdleEntry));
  sub_82A06358(ctx, base);
  sub_829A5650(ctx, base);
}
