// The stream slots of a movie player as their routines share them: the slot
// of a number (slot 8 and above name no slot), the reader identities the
// library records at start, the slots' error codes, the time-stamp queue
// kept beside each byte stream and the reader interface calls the slot
// routines make. Guest memory, big-endian; the slot record itself is
// StreamSlot (movie_player_records.h).
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ppc/ppc_context.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {

using movie_player::StreamSlot;

// Slot types.
constexpr int32_t kFrameQueueSlot = 1;
constexpr int32_t kSampleQueueSlot = 2;
constexpr int32_t kPlainSlot = 3;
constexpr int32_t kAttachedStreamSlot = 4;  // a caller's reader, or none yet
constexpr int32_t kOwnedStreamSlot = 5;     // a ring reader of the slot's own area

// Identity values of the two reader kinds, recorded at library start.
constexpr uint32_t kRingReaderIdentity = 0x82E915B0;
constexpr uint32_t kInterfaceObjectIdentity = 0x82E915AC;

constexpr uint32_t kErrNoStorage = 0xFF000401;
constexpr uint32_t kErrBadReaderRecord = 0xFF000408;
constexpr uint32_t kErrSlotNotAttachable = 0xFF000409;
constexpr uint32_t kErrNoReader = 0xFF00040A;
constexpr uint32_t kErrShortCommit = 0xFF00040B;
constexpr uint32_t kErrRingTooSmall = 0xFF00040C;
constexpr uint32_t kErrTimestampQueueFull = 0xFF000421;
constexpr uint32_t kErrQueueMemoryPlayer = 0xFF000165;

// The video elementary stream's slot: its queue is the one given memory, and
// its reads drop a mark that has left the data.
constexpr uint32_t kVideoSlot = 1;

// StreamTimestampQueue: 20-byte header at slot +56 over caller memory of
// 16-byte TimestampEntry records.
struct StreamTimestampQueue {
  static constexpr uint32_t kSize = 20;
  static constexpr uint32_t kEntries = 0;   // entry array, 0 = no queue
  static constexpr uint32_t kCapacity = 4;  // s32 entries
  static constexpr uint32_t kCount = 8;     // s32 entries queued
  static constexpr uint32_t kWrite = 12;    // s32 next entry to fill
  static constexpr uint32_t kRead = 16;     // s32 oldest entry
};
struct TimestampEntry {
  static constexpr uint32_t kSize = 16;
  static constexpr uint32_t kTime = 0;     // s64 90 kHz ticks, < 0 = none
  static constexpr uint32_t kAddress = 8;  // start of its data in the slot's ring
  static constexpr uint32_t kLength = 12;  // bytes; may run past the ring's end
};

// Slot n of a player, or 0 when n names no slot.
constexpr uint32_t slot_of(uint32_t player, uint32_t n) {
  return n < movie_player::kChannelCount ? movie_player::channel_address(player, n) : 0;
}

inline int32_t slot_s32(const uint8_t* base, uint32_t slot, uint32_t offset) {
  return static_cast<int32_t>(guest::load_u32(base, slot + offset));
}

// The decoder library lock over a scope; r3 survives the release.
using SlotLock = stream_layer::ScopedLock<sub_829D0AE8, sub_829D0AF8>;

// Records `code` against `player` (0 = the default record) and answers the
// recorder's result.
inline uint32_t record_slot_error(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t code) {
  ctx.r3 = player;
  ctx.r4 = code;
  sub_829D0B90(ctx, base);
  return guest::r32(ctx.r3);
}

// Interface entry `entry` (byte offset) of a reader object with r4..r6.
inline uint32_t reader_call(PPCContext& ctx, uint8_t* base, uint32_t reader, uint32_t entry,
                            uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) {
  return stream_layer::buffer_call(ctx, base, reader, entry, r4, r5, r6);
}

}  // namespace velra::game::video_decoder
