// Time-stamp queues of the byte-stream slots: beside each slot's ring a ring
// of 16-byte entries, each tying a 64-bit time stamp to the range of ring
// bytes it came with. The demultiplexer pushes an entry per payload; the
// video node looks a ring position up, which drops every older entry. The
// entry memory is the caller's; only the video slot's queue is given any.
#include <algorithm>
#include <cstdint>

#include "sound/video_decoder/stream_slots.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {

using guest::load_u32;
using guest::r32;
using guest::store_u32;
using Q = StreamTimestampQueue;

namespace {

int32_t word(const uint8_t* base, uint32_t queue, uint32_t offset) {
  return static_cast<int32_t>(load_u32(base, queue + offset));
}
void set_word(uint8_t* base, uint32_t queue, uint32_t offset, int32_t value) {
  store_u32(base, queue + offset, static_cast<uint32_t>(value));
}

// The queue of slot n of a player when it has entry memory, else 0.
uint32_t queue_of(const uint8_t* base, uint32_t player, uint32_t n) {
  const uint32_t slot = slot_of(player, n);
  if (slot == 0) return 0;
  const uint32_t queue = slot + StreamSlot::kTimestamps;
  return load_u32(base, queue + Q::kEntries) != 0 ? queue : 0;
}

// Entry i of the queue with its index brought into 0..capacity-1.
uint32_t entry_at(const uint8_t* base, uint32_t queue, int32_t index) {
  const int32_t capacity = word(base, queue, Q::kCapacity);
  const uint32_t i =
      capacity > 0 ? static_cast<uint32_t>(index) % static_cast<uint32_t>(capacity) : 0;
  return load_u32(base, queue + Q::kEntries) + TimestampEntry::kSize * i;
}

// Entries the queue holds: its count, never more than its capacity.
int32_t queued(const uint8_t* base, uint32_t queue) {
  return std::min(word(base, queue, Q::kCount), std::max(0, word(base, queue, Q::kCapacity)));
}

}  // namespace

}  // namespace velra::game::video_decoder

using namespace velra::game::video_decoder;

// Gives the player r3 the memory r4 of r5 bytes for the video slot's
// time-stamp queue. No memory, or no positive size, does nothing (0); a
// player that fails the check records 0xFF000165 in the default record.
PPC_FUNC_IMPL(__imp__sub_829D4210) {
  const uint32_t player = r32(ctx.r3), memory = r32(ctx.r4), size = r32(ctx.r5);
  if (memory == 0 || static_cast<int32_t>(size) <= 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = player;
  sub_829D09F8(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = record_slot_error(ctx, base, 0, kErrQueueMemoryPlayer);
    return;
  }
  ctx.r3 = velra::game::movie_player::channel_address(player, kVideoSlot) + StreamSlot::kTimestamps;
  ctx.r4 = memory;
  ctx.r5 = size;
  sub_829D4040(ctx, base);
  ctx.r3 = 0;
}

// Sets up the queue r3 in the memory r4 of r5 bytes: the address aligned up
// to 8, the bytes skipped taken off the size, the rest zeroed and cut into
// whole 16-byte entries; the queue empty.
PPC_FUNC_IMPL(__imp__sub_829D4040) {
  const uint32_t queue = r32(ctx.r3), memory = r32(ctx.r4);
  const uint32_t aligned = (memory + 7) & ~7u;
  const int32_t size = static_cast<int32_t>(r32(ctx.r5) - (aligned - memory));
  if (size > 0) guest::fill_guest(base, aligned, 0, static_cast<uint32_t>(size));
  store_u32(base, queue + Q::kEntries, aligned);
  set_word(base, queue, Q::kCapacity, std::max(0, size / 16));
  ctx.r3 = queue;
  sub_829D4028(ctx, base);
}

// Empties the queue r3; its memory stays.
PPC_FUNC_IMPL(__imp__sub_829D4028) {
  const uint32_t queue = r32(ctx.r3);
  set_word(base, queue, Q::kCount, 0);
  set_word(base, queue, Q::kWrite, 0);
  set_word(base, queue, Q::kRead, 0);
}

// Pushes the entry r5 into the queue of slot r4 of the player r3; the word
// r6 is 1 afterwards when the queue is full. An entry without a time stamp
// and a slot without queue memory push nothing; a full queue loses the
// entry and records 0xFF000421.
PPC_FUNC_IMPL(__imp__sub_829D4278) {
  const uint32_t player = r32(ctx.r3), entry = r32(ctx.r5), full = r32(ctx.r6);
  store_u32(base, full, 0);
  const uint32_t queue = queue_of(base, player, r32(ctx.r4));
  if (static_cast<int64_t>(guest::load_u64(base, entry + TimestampEntry::kTime)) < 0 ||
      queue == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = queue;
  ctx.r4 = entry;
  ctx.r5 = full;
  sub_829D40A0(ctx, base);
  ctx.r3 = r32(ctx.r3) != 0 ? record_slot_error(ctx, base, player, kErrTimestampQueueFull) : 0;
}

// Pushes the entry r4 into the queue r3: -1 (and the full word r5 = 1) when
// it is full; else 0, the full word 1 when this entry filled it.
PPC_FUNC_IMPL(__imp__sub_829D40A0) {
  const uint32_t queue = r32(ctx.r3), entry = r32(ctx.r4), full = r32(ctx.r5);
  const int32_t capacity = word(base, queue, Q::kCapacity);
  const int32_t count = word(base, queue, Q::kCount);
  if (count >= capacity) {
    store_u32(base, full, 1);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const int32_t write = word(base, queue, Q::kWrite);
  guest::copy_guest(base, entry_at(base, queue, write), entry, TimestampEntry::kSize);
  const int32_t next =
      static_cast<int32_t>((static_cast<uint32_t>(write) % static_cast<uint32_t>(capacity) + 1) %
                           static_cast<uint32_t>(capacity));
  set_word(base, queue, Q::kWrite, next);
  set_word(base, queue, Q::kCount, count + 1);
  store_u32(base, full, count + 1 >= capacity ? 1 : 0);
  ctx.r3 = 0;
}

// 1 when slot r4 of the player r3 has queue memory and its queue is full.
PPC_FUNC_IMPL(__imp__sub_829D41E0) {
  const uint32_t queue = queue_of(base, r32(ctx.r3), r32(ctx.r4));
  ctx.r3 = queue != 0 && word(base, queue, Q::kCount) >= word(base, queue, Q::kCapacity) ? 1 : 0;
}

// Time stamp of the ring position r5 of slot r4 of the player r3 into the
// 16 bytes at r6: time -1 first; with queue memory the position is brought
// into the ring (a position at or past its end loses one ring size) and the
// covering entry is taken, dropping the older ones. 0.
PPC_FUNC_IMPL(__imp__sub_829D4390) {
  const uint32_t player = r32(ctx.r3), n = r32(ctx.r4), result = r32(ctx.r6);
  uint32_t position = r32(ctx.r5);
  guest::store_u64(base, result + TimestampEntry::kTime, ~0ull);
  if (const uint32_t queue = queue_of(base, player, n)) {
    const uint32_t slot = slot_of(player, n);
    const uint32_t start = load_u32(base, slot + StreamSlot::kStart);
    const uint32_t size = load_u32(base, slot + StreamSlot::kCapacity);
    if (position >= start + size) position -= size;
    ctx.r3 = queue;
    ctx.r4 = position;
    ctx.r5 = result;
    ctx.r6 = start;
    ctx.r7 = size;
    sub_829D4310(ctx, base);
  }
  ctx.r3 = 0;
}

// Takes the entry of the queue r3 that covers the position r4 (ring r6 of
// r7 bytes) into the 16 bytes at r5: the entries before it are dropped, it
// stays the oldest. Nothing changes when none covers the position.
PPC_FUNC_IMPL(__imp__sub_829D4310) {
  const uint32_t queue = r32(ctx.r3), result = r32(ctx.r5);
  const uint32_t position = r32(ctx.r4), start = r32(ctx.r6), size = r32(ctx.r7);
  if (word(base, queue, Q::kCount) == 0) return;
  ctx.r3 = queue;
  ctx.r4 = position;
  ctx.r5 = start;
  ctx.r6 = size;
  sub_829D4128(ctx, base);
  const int32_t k = static_cast<int32_t>(r32(ctx.r3));
  if (k < 0) return;
  const int32_t capacity = word(base, queue, Q::kCapacity);
  const int32_t read = static_cast<int32_t>(
      (static_cast<uint32_t>(word(base, queue, Q::kRead)) + static_cast<uint32_t>(k)) %
      static_cast<uint32_t>(capacity));
  set_word(base, queue, Q::kRead, read);
  set_word(base, queue, Q::kCount, word(base, queue, Q::kCount) - k);
  guest::copy_guest(base, result, entry_at(base, queue, read), TimestampEntry::kSize);
}

// How many entries after the oldest of the queue r3 lies the first one that
// covers the position r4 in the ring r5 of r6 bytes (0 = the oldest), or -1.
// An entry whose range runs past the ring's end covers its tail and the
// ring's first bytes. All comparisons are unsigned.
PPC_FUNC_IMPL(__imp__sub_829D4128) {
  const uint32_t queue = r32(ctx.r3), position = r32(ctx.r4);
  const uint32_t start = r32(ctx.r5), size = r32(ctx.r6);
  const uint32_t ring_end = start + size;
  const int32_t count = queued(base, queue), read = word(base, queue, Q::kRead);
  int32_t found = -1;
  for (int32_t i = 0; i < count && found < 0; ++i) {
    const uint32_t entry = entry_at(base, queue, read + i);
    const uint32_t from = load_u32(base, entry + TimestampEntry::kAddress);
    const uint32_t end = from + load_u32(base, entry + TimestampEntry::kLength);
    const bool covers = ring_end >= end ? from <= position && position < end
                                        : (from <= position && position < ring_end) ||
                                              (start <= position && position < end - size);
    if (covers) found = i;
  }
  ctx.r3 = guest::sign_extend(found);
}
