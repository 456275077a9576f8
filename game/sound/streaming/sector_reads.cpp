// Sector reads of the library's file handles: a read of whole sectors from
// the handle's position into caller memory (through a file-reader buffer
// object the handle makes and releases) or into a buffer object of the
// caller's, its stop, the state query, and the service step that the I/O
// tick's file service pass runs on every handle. A read only starts here;
// the passes move it, and the position advances when it finishes or fails.
#include <initializer_list>
#include <utility>

#include "sound/stream_layer/stream_calls.h"
#include "sound/streaming/buffer_objects.h"
#include "sound/streaming/file_handles.h"
#include "velra_pch.h"

using namespace velra::game::streaming;
namespace stream_layer = velra::game::stream_layer;
using guest::r32;
using stream_layer::LibraryLock;

namespace {

int32_t s32(uint64_t reg) { return static_cast<int32_t>(r32(reg)); }

void answer(PPCContext& ctx, int32_t value) { ctx.r3 = guest::sign_extend(value); }

// The reader's position in sectors from its start sector.
int32_t reader_position(PPCContext& ctx, uint8_t* base, uint32_t reader) {
  reader_call(ctx, base, sub_829B2B68, reader);
  return s32(ctx.r3);
}

// Releases a buffer object through its interface's release slot.
void release_object(PPCContext& ctx, uint8_t* base, uint32_t object) {
  stream_layer::buffer_call(ctx, base, object, DataBufferInterface::kRelease, 0);
}

// The text of the first argument check that fails, 0 when all pass.
uint32_t refusal(std::initializer_list<std::pair<bool, uint32_t>> checks) {
  for (const auto& [failed, text] : checks) {
    if (failed) return text;
  }
  return 0;
}

// The answer of a read entry before it starts anything: -3 after the report
// of a refused argument, 0 for a handle whose read still runs. False when the
// read may start.
bool read_refused(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t text) {
  if (text != 0) {
    report_error(ctx, base, text);
    answer(ctx, -3);
    return true;
  }
  if (file_handle_at(base, address).state == kHandleReading) {
    ctx.r3 = 0;
    return true;
  }
  return false;
}

}  // namespace

// Ends the buffer object of handle r3's current read when the handle made it:
// the object is released and +8 cleared. A caller's object stays attached.
PPC_FUNC_IMPL(__imp__sub_829A63F0) {
  auto& handle = file_handle_at(base, r32(ctx.r3));
  const uint32_t object = handle.buffer;
  if (object == 0 || handle.buffer_owner != kOwnedByHandle) return;
  handle.buffer = 0;
  release_object(ctx, base, object);
}

// Starts a read of r4 sectors of handle r3 into buffer object r5 from the
// handle's position, cut to the sectors that remain; a reader still busy is
// cancelled first. With none left the read is finished at once. Runs one
// I/O tick; answers the sectors asked.
PPC_FUNC_IMPL(__imp__sub_829A6468) {
  const uint32_t address = r32(ctx.r3), object = r32(ctx.r5);
  const int32_t count = s32(ctx.r4);
  auto& handle = file_handle_at(base, address);
  const uint32_t reader = handle.reader;
  if (stream_layer::reader_at(base, reader).state != stream_layer::kReaderReady) {
    reader_call(ctx, base, sub_829B3758, reader);
  }
  handle.read_start = handle.position + handle.base_sector;
  const int32_t left = handle.size_sectors - handle.position;
  const int32_t sectors = count < left ? count : left;
  handle.requested = sectors;
  handle.transferred = 0;
  if (sectors == 0) {
    handle.state = kHandleFinished;
  } else {
    reader_call(ctx, base, sub_829B2BE8, reader, guest::sign_extend(-1));
    reader_call(ctx, base, sub_829B3680, reader, object);
    reader_call(ctx, base, sub_829B32D8, reader, guest::sign_extend(handle.max_sectors));
    handle.flag = 0;
    handle.state = kHandleReading;
    reader_call(ctx, base, sub_829B3398, reader, 0);
    reader_call(ctx, base, sub_829B2B10, reader, guest::sign_extend(handle.position));
    reader_call(ctx, base, sub_829B3508, reader, guest::sign_extend(sectors));
  }
  sub_829B0900(ctx, base);
  answer(ctx, sectors);
}

// Reads r4 sectors of handle r3 into memory at r5 through a file-reader
// object of its own. -3 for a null handle, a negative count, a count of
// 0x100000 or more or no destination; 0 while a read runs; -1 when an
// object is still attached; -2 when no file-reader object is free. Else the
// read start's answer; a read that starts nothing releases its object.
PPC_FUNC_IMPL(__imp__sub_829A6550) {
  const uint32_t address = r32(ctx.r3), destination = r32(ctx.r5);
  const int32_t count = s32(ctx.r4);
  trace(ctx, base, kTraceRead, 0, address, static_cast<uint32_t>(count), destination);
  const uint32_t text = refusal({{address == 0, kTextMemoryReadNull},
                                 {count < 0, kTextMemoryReadCount},
                                 {count >= kReadLimit, kTextMemoryReadTooLong},
                                 {destination == 0, kTextMemoryReadNoDestination}});
  if (read_refused(ctx, base, address, text)) return;
  auto& handle = file_handle_at(base, address);
  if (handle.buffer != 0) {
    report_error(ctx, base, kTextBufferAttached);
    answer(ctx, -1);
    return;
  }
  const uint32_t bytes = static_cast<uint32_t>(count) * stream_layer::kSectorBytes;
  ctx.r3 = destination;
  ctx.r4 = bytes;
  ctx.r5 = 0;
  sub_829A8860(ctx, base);
  const uint32_t object = r32(ctx.r3);
  if (object == 0) {
    answer(ctx, -2);
    return;
  }
  handle.destination = destination;
  handle.destination_len = bytes;
  handle.buffer = object;
  // Owned before the start: a read that ends inside the start's own I/O
  // tick releases the object there.
  handle.buffer_owner = kOwnedByHandle;
  ctx.r3 = address;
  ctx.r4 = guest::sign_extend(count);
  ctx.r5 = object;
  sub_829A6468(ctx, base);
  const int32_t started = s32(ctx.r3);
  if (started <= 0) {
    release_object(ctx, base, object);
    handle.buffer = 0;
  }
  trace(ctx, base, kTraceRead, 1, address, static_cast<uint32_t>(count), destination);
  answer(ctx, started);
}

// Stops the read of handle r3 and answers its position, which a stopped read
// leaves where it was: an idle handle only answers, a finished one becomes
// idle, a running or failed one is cancelled and idle. -3 for a null handle,
// -1 for one without a reader.
PPC_FUNC_IMPL(__imp__sub_829A66E0) {
  const uint32_t address = r32(ctx.r3);
  trace(ctx, base, kTraceStop, 0, address);
  if (address == 0) {
    report_error(ctx, base, kTextStopNull);
    answer(ctx, -3);
    return;
  }
  auto& handle = file_handle_at(base, address);
  if (handle.state == kHandleIdle || handle.state == kHandleFinished) {
    handle.state = kHandleIdle;
    answer(ctx, handle.position);
    return;
  }
  const uint32_t reader = handle.reader;
  if (reader == 0) {
    report_error(ctx, base, kTextStopNoReader);
    answer(ctx, -1);
    return;
  }
  reader_call(ctx, base, sub_829B3758, reader);
  handle.transferred = reader_position(ctx, base, reader) - handle.position;
  ctx.r3 = address;
  sub_829A63F0(ctx, base);
  handle.state = kHandleIdle;
  trace(ctx, base, kTraceStop, 1, address);
  answer(ctx, handle.position);
}

// Service step of handle r3: while it reads, its state and the sectors moved
// follow the reader; a read that finished or failed moves the position to
// the reader's and ends the handle's buffer object.
PPC_FUNC_IMPL(__imp__sub_829A67D0) {
  const uint32_t address = r32(ctx.r3);
  auto& handle = file_handle_at(base, address);
  if (handle.state != kHandleReading) return;
  const uint32_t reader = handle.reader;
  reader_call(ctx, base, sub_829B2AD0, reader);
  handle.state = static_cast<uint8_t>(ctx.r3);
  const int32_t position = reader_position(ctx, base, reader);
  handle.transferred = position - handle.position;
  if (handle.state == kHandleFinished || handle.state == kHandleFailed) {
    handle.position = position;
    ctx.r3 = address;
    sub_829A63F0(ctx, base);
  }
}

// File service pass: the service step of every handle in use, in table
// order, under the global lock. Phase 5 of the library's I/O tick.
PPC_FUNC_IMPL(__imp__sub_829A6B90) {
  LibraryLock lock(ctx, base);
  for (uint32_t i = 0; i < kFileHandleCount; ++i) {
    const uint32_t address = file_handle_address(i);
    if (file_handle_at(base, address).in_use != 1) continue;
    ctx.r3 = address;
    sub_829A67D0(ctx, base);
  }
}

// Reads r4 sectors of handle r3 into memory at r5, which must be a multiple
// of 4 (-3 otherwise): as sub_829A6550, under the global lock.
PPC_FUNC_IMPL(__imp__sub_829A6AF0) {
  const uint64_t address = ctx.r3, count = ctx.r4, destination = ctx.r5;
  LibraryLock lock(ctx, base);
  if ((r32(destination) & 3) != 0) {
    report_error(ctx, base, kTextUnaligned);
    answer(ctx, -3);
    return;
  }
  ctx.r3 = address;
  ctx.r4 = count;
  ctx.r5 = destination;
  sub_829A6550(ctx, base);
}

// Reads r4 sectors of handle r3 into the caller's buffer object r5, which
// stays the caller's. -3 for a null handle, a negative count or no object;
// 0 while a read runs; else the sectors asked.
PPC_FUNC_IMPL(__imp__sub_829A6A50) {
  const uint32_t address = r32(ctx.r3), object = r32(ctx.r5);
  const int32_t count = s32(ctx.r4);
  LibraryLock lock(ctx, base);
  const uint32_t text = refusal({{address == 0, kTextObjectReadNull},
                                 {count < 0, kTextObjectReadCount},
                                 {object == 0, kTextObjectReadNoObject}});
  if (read_refused(ctx, base, address, text)) return;
  file_handle_at(base, address).buffer_owner = kOwnedByCaller;
  ctx.r3 = address;
  ctx.r4 = guest::sign_extend(count);
  ctx.r5 = object;
  sub_829A6468(ctx, base);
}

// Stops the read of handle r3 under the global lock: its position, or
// negative on error.
PPC_FUNC_IMPL(__imp__sub_829A6B50) {
  const uint32_t address = r32(ctx.r3);
  LibraryLock lock(ctx, base);
  ctx.r3 = address;
  sub_829A66E0(ctx, base);
}

// The state of handle r3 (1 idle, 2 reading, 3 finished, 4 failed) after one
// I/O tick run outside the lock, so that polling moves the read along; -3
// for a null handle.
PPC_FUNC_IMPL(__imp__sub_829A6C88) {
  const uint32_t address = r32(ctx.r3);
  sub_829B0900(ctx, base);
  LibraryLock lock(ctx, base);
  if (address == 0) {
    report_error(ctx, base, kTextStateNull);
    answer(ctx, -3);
    return;
  }
  ctx.r3 = file_handle_at(base, address).state;
}
