// The GPU-buffer lock tracker (one instance at 0x83C9B828). While the model
// code fills a model's GPU buffers it locks their memory (page protection 4)
// and unlocks it afterwards; the tracker counts the locks per buffer so that
// nested locks change the protection once, remembers which buffers were
// locked exactly once in each of the last two frames, and at every frame's
// end gives every buffer still locked its protection back and forgets all
// locks. A buffer is named by its GPU resource record (the request): word +24
// holds the buffer address in bits 2-31, word +28 its size in bits 2-25.
#include <cstddef>
#include <cstring>

#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace {

using guest::be;

using guest::r32;
constexpr uint32_t kRecordCount = 512;
constexpr uint32_t kLockProtection = 4;

struct LockRecord {
  be<uint32_t> request;
  be<uint32_t> lock_count;
  be<uint32_t> uses;              // locks since the last frame stage
  be<uint32_t> saved_protection;  // before the first lock
};
static_assert(sizeof(LockRecord) == 16);

struct RecordList {
  be<uint32_t> entries[kRecordCount];
  be<uint32_t> count;
};
static_assert(sizeof(RecordList) == 2052);

struct BufferLockTracker {
  uint8_t critical_section[28];
  be<uint32_t> locked_at_release;
  LockRecord records[kRecordCount];
  RecordList in_use;    // A
  RecordList released;  // B
  RecordList free;      // C, a stack
  be<uint32_t> history[2][kRecordCount];
  be<uint32_t> history_count[2];
  be<uint32_t> history_row;
};
static_assert(sizeof(BufferLockTracker) == 18488);
static_assert(offsetof(BufferLockTracker, records) == 32);
static_assert(offsetof(BufferLockTracker, in_use) == 8224);
static_assert(offsetof(BufferLockTracker, released) == 10276);
static_assert(offsetof(BufferLockTracker, free) == 12328);
static_assert(offsetof(BufferLockTracker, history) == 14380);
static_assert(offsetof(BufferLockTracker, history_count) == 18476);
static_assert(offsetof(BufferLockTracker, history_row) == 18484);

uint32_t record_address(uint32_t tracker, uint32_t index) {
  return tracker + offsetof(BufferLockTracker, records) + 16 * index;
}

uint32_t buffer_address(uint8_t* base, uint32_t request) {
  return guest::load_u32(base, request + 24) & 0xFFFFFFFCu;
}
uint32_t buffer_size(uint8_t* base, uint32_t request) {
  return guest::load_u32(base, request + 28) & 0x03FFFFFCu;
}

void enter(PPCContext& ctx, uint8_t* base, uint32_t tracker) {
  ctx.r3 = tracker;
  RtlEnterCriticalSection(ctx, base);
}
void leave(PPCContext& ctx, uint8_t* base, uint32_t tracker) {
  ctx.r3 = tracker;
  RtlLeaveCriticalSection(ctx, base);
}

void set_protection(PPCContext& ctx, uint8_t* base, uint32_t request, uint32_t protection) {
  ctx.r3 = buffer_address(base, request);
  ctx.r4 = buffer_size(base, request);
  ctx.r5 = protection;
  sub_82782550(ctx, base);
}

void append(RecordList& list, uint32_t value) {
  const uint32_t count = list.count;
  if (count >= kRecordCount) return;  // every record is in one list at a time
  list.entries[count] = value;
  list.count = count + 1;
}

// Removes entry k, the last entry taking its place.
void remove_at(RecordList& list, uint32_t k) {
  const uint32_t count = list.count;
  list.entries[k] = list.entries[count - 1].get();
  list.count = count - 1;
}

// Index of the entry of `list` whose record names `request`, or -1.
int32_t find(uint8_t* base, const RecordList& list, uint32_t request) {
  const uint32_t count = list.count;
  for (uint32_t k = 0; k < count && k < kRecordCount; ++k) {
    if (guest::load_u32(base, list.entries[k]) == request) return static_cast<int32_t>(k);
  }
  return -1;
}

bool in_history(const BufferLockTracker& tracker, uint32_t row, uint32_t request) {
  const uint32_t count = tracker.history_count[row];
  for (uint32_t k = 0; k < count && k < kRecordCount; ++k) {
    if (tracker.history[row][k] == request) return true;
  }
  return false;
}

}  // namespace

// Find or take the record of request r4 (the caller holds the lock): r3 =
// the record, or 0 when it has none and no record is free.
PPC_FUNC_IMPL(__imp__sub_8262CCE0) {
  auto& tracker = guest::at<BufferLockTracker>(base, r32(ctx.r3));
  const uint32_t request = r32(ctx.r4);
  if (const int32_t k = find(base, tracker.in_use, request); k >= 0) {
    ctx.r3 = tracker.in_use.entries[k];
    return;
  }
  if (const int32_t k = find(base, tracker.released, request); k >= 0) {
    const uint32_t record = tracker.released.entries[k];
    append(tracker.in_use, record);
    remove_at(tracker.released, static_cast<uint32_t>(k));
    ctx.r3 = record;
    return;
  }
  const uint32_t free_count = tracker.free.count;
  if (free_count == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t record = tracker.free.entries[free_count - 1];
  tracker.free.count = free_count - 1;
  append(tracker.in_use, record);
  ctx.r3 = record;
}

// Lock: r3 = tracker, r4 = request. r3 = the buffer address, also when no
// record was free (the lock then changes nothing).
PPC_FUNC_IMPL(__imp__sub_8262CE20) {
  const uint32_t tracker_address = r32(ctx.r3);
  const uint32_t request = r32(ctx.r4);
  auto& tracker = guest::at<BufferLockTracker>(base, tracker_address);
  enter(ctx, base, tracker_address);
  ctx.r3 = tracker_address;
  ctx.r4 = request;
  sub_8262CCE0(ctx, base);
  if (const uint32_t record_at = r32(ctx.r3); record_at != 0) {
    auto& record = guest::at<LockRecord>(base, record_at);
    uint32_t count = record.lock_count;
    if (count != 0) {
      ++count;
    } else {
      record.request = request;
      ctx.r3 = buffer_address(base, request);
      sub_82782570(ctx, base);
      record.saved_protection = r32(ctx.r3);
      set_protection(ctx, base, request, kLockProtection);
      // A buffer locked exactly once in one of the last two frames is
      // expected to be unlocked once; any other gets a spare count that the
      // next release-all takes back.
      const uint32_t row = tracker.history_row & 1;
      count = (in_history(tracker, row, request) || in_history(tracker, 1 - row, request)) ? 1 : 2;
    }
    record.lock_count = count;
    record.uses = record.uses + 1;
  }
  leave(ctx, base, tracker_address);
  ctx.r3 = buffer_address(base, request);
}

// Unlock: r3 = tracker, r4 = request. The last unlock gives the buffer its
// saved protection and moves the record to the released list.
PPC_FUNC_IMPL(__imp__sub_8262CF50) {
  const uint32_t tracker_address = r32(ctx.r3);
  const uint32_t request = r32(ctx.r4);
  auto& tracker = guest::at<BufferLockTracker>(base, tracker_address);
  enter(ctx, base, tracker_address);
  if (const int32_t k = find(base, tracker.in_use, request); k >= 0) {
    const uint32_t record_at = tracker.in_use.entries[k];
    auto& record = guest::at<LockRecord>(base, record_at);
    const uint32_t count = record.lock_count - 1;
    record.lock_count = count;
    if (count == 0) {
      set_protection(ctx, base, request, record.saved_protection);
      append(tracker.released, record_at);
      remove_at(tracker.in_use, static_cast<uint32_t>(k));
    }
  }
  leave(ctx, base, tracker_address);
}

// Release all: r3 = tracker. Every record still locked gives its buffer the
// saved protection back and moves to the released list; their number is
// kept at +28.
PPC_FUNC_IMPL(__imp__sub_8262D038) {
  const uint32_t tracker_address = r32(ctx.r3);
  auto& tracker = guest::at<BufferLockTracker>(base, tracker_address);
  enter(ctx, base, tracker_address);
  tracker.locked_at_release = tracker.in_use.count.get();
  while (tracker.in_use.count != 0) {
    const uint32_t count = tracker.in_use.count;
    const uint32_t record_at = tracker.in_use.entries[count - 1];
    auto& record = guest::at<LockRecord>(base, record_at);
    record.lock_count = 0;
    set_protection(ctx, base, record.request, record.saved_protection);
    append(tracker.released, record_at);
    tracker.in_use.count = count - 1;
  }
  leave(ctx, base, tracker_address);
}

// Frame stage: r3 = tracker. Releases every lock, records the buffers locked
// exactly once this frame in the current history row, returns every record
// to the free stack and switches rows.
PPC_FUNC_IMPL(__imp__sub_8262D0F8) {
  const uint32_t tracker_address = r32(ctx.r3);
  auto& tracker = guest::at<BufferLockTracker>(base, tracker_address);
  sub_8262D038(ctx, base);
  enter(ctx, base, tracker_address);
  const uint32_t row = tracker.history_row & 1;
  uint32_t kept = 0;
  const uint32_t released = tracker.released.count;
  for (uint32_t k = 0; k < released && k < kRecordCount; ++k) {
    const auto& record = guest::at<LockRecord>(base, tracker.released.entries[k]);
    if (record.uses == 1) tracker.history[row][kept++] = record.request.get();
  }
  tracker.history_count[row] = kept;
  std::memset(tracker.records, 0, sizeof(tracker.records));
  std::memset(&tracker.in_use, 0, sizeof(tracker.in_use));
  std::memset(&tracker.released, 0, sizeof(tracker.released));
  for (uint32_t k = 0; k < kRecordCount; ++k) {
    tracker.free.entries[k] = record_address(tracker_address, kRecordCount - 1 - k);
  }
  tracker.free.count = kRecordCount;
  tracker.in_use.count = 0;
  tracker.released.count = 0;
  tracker.history_row = 1 - row;
  leave(ctx, base, tracker_address);
}
