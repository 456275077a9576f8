// Byte transfer through the byte-stream slots of a movie player. A slot's
// reader has two sides: side 1 the readable data, side 0 the free space.
// Writers take free space and commit it as data, readers take data and
// commit it back as free space; the slot counts both totals (a negative
// total is no longer counted) and the video slot keeps a mark that is
// dropped once the data it points into has been read.
#include <cstdint>
#include <utility>

#include "sound/video_decoder/stream_slots.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {

using guest::load_u32;
using guest::r32;
using guest::store_u32;
using movie_player::MoviePlayer;
using streaming::DataBufferInterface;
using streaming::kData;
using streaming::kFreeSpace;

namespace {

constexpr uint32_t kWholeRing = 0x7FFFFFFF;
constexpr uint32_t kRegionPairWords = 7;

int32_t s32(uint32_t value) { return static_cast<int32_t>(value); }

// The reader of slot n when the slot has storage and a reader, else 0.
uint32_t slot_reader(const uint8_t* base, uint32_t slot) {
  if (slot == 0 || load_u32(base, slot + StreamSlot::kHasStorage) == 0) return 0;
  return load_u32(base, slot + StreamSlot::kBuffer);
}

// Adds count to the total at slot + offset unless that total is negative.
void count_into(uint8_t* base, uint32_t slot, uint32_t offset, uint32_t count) {
  const uint32_t total = load_u32(base, slot + offset);
  if (s32(total) >= 0) store_u32(base, slot + offset, total + count);
}

// Takes at most `most` bytes from side `side` and hands them to the other
// side; the bytes moved.
uint32_t move_bytes(PPCContext& ctx, uint8_t* base, uint32_t reader, uint32_t side, uint32_t most) {
  ctx.r3 = reader;
  ctx.r4 = side;
  ctx.r5 = most;
  sub_829D25E0(ctx, base);
  return r32(ctx.r3);
}

bool inside(uint32_t address, uint32_t start, uint32_t length) {
  return address >= start && address - start < length;
}

}  // namespace

}  // namespace velra::game::video_decoder

using namespace velra::game::video_decoder;

// Region pair of side r4 of the reader r3 into r5 (region 1) and r6 (region
// 2, the part after the ring's wrap): both are taken and given back, so the
// reader keeps them; region 2 is {0, 0} when region 1 holds all of the side.
PPC_FUNC_IMPL(__imp__sub_829D2508) {
  const uint32_t reader = r32(ctx.r3), side = r32(ctx.r4);
  const uint32_t first = r32(ctx.r5), second = r32(ctx.r6);
  const int32_t total = s32(reader_call(ctx, base, reader, DataBufferInterface::kSizeOfKind, side));
  reader_call(ctx, base, reader, DataBufferInterface::kAcquire, side, kWholeRing, first);
  if (s32(load_u32(base, first + 4)) < total) {
    reader_call(ctx, base, reader, DataBufferInterface::kAcquire, side, kWholeRing, second);
    reader_call(ctx, base, reader, DataBufferInterface::kGiveBack, side, second);
  } else {
    store_u32(base, second, 0);
    store_u32(base, second + 4, 0);
  }
  reader_call(ctx, base, reader, DataBufferInterface::kGiveBack, side, first);
}

// Regions of side r6 of slot r4 of the player r3 into the seven words at
// r5: zeros, then the region pair when the slot has storage and a reader.
PPC_FUNC_IMPL(__imp__sub_829D2C40) {
  const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4));
  const uint32_t out = r32(ctx.r5), side = r32(ctx.r6);
  guest::fill_guest(base, out, 0, 4 * kRegionPairWords);
  if (const uint32_t reader = slot_reader(base, slot)) {
    ctx.r3 = reader;
    ctx.r4 = side;
    ctx.r5 = out;
    ctx.r6 = out + 8;
    sub_829D2508(ctx, base);
  }
  ctx.r3 = 0;
}

// Free space (side 0) / data (side 1) regions of slot r4 of the player r3
// into the seven words at r5.
PPC_FUNC_IMPL(__imp__sub_829D2F38) {
  ctx.r6 = kFreeSpace;
  sub_829D2C40(ctx, base);
}
PPC_FUNC_IMPL(__imp__sub_829D2F40) {
  ctx.r6 = kData;
  sub_829D2C40(ctx, base);
}

// Bytes buffered in slot r4 of the player r3: both data regions' lengths.
PPC_FUNC_IMPL(__imp__sub_829D3050) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t regions = frame.local(0x50);
  ctx.r5 = regions;
  sub_829D2F40(ctx, base);
  ctx.r3 = load_u32(base, regions + 4) + load_u32(base, regions + 12);
}

// Moves at most r5 bytes of side r4 of the reader r3 to the other side: the
// contiguous part taken is committed there; its length.
PPC_FUNC_IMPL(__imp__sub_829D25E0) {
  const uint32_t reader = r32(ctx.r3), side = r32(ctx.r4), most = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t region = frame.local(0x50);
  reader_call(ctx, base, reader, DataBufferInterface::kAcquire, side, most, region);
  reader_call(ctx, base, reader, DataBufferInterface::kCommit,
              side == static_cast<uint32_t>(kFreeSpace) ? kData : kFreeSpace, region);
  ctx.r3 = load_u32(base, region + 4);
}

// Commits r5 bytes of side r6 of slot r4 of the player r3: written bytes
// (side 0) become data, read bytes (side 1) free space, in at most two
// contiguous parts. Fewer bytes than asked records 0xFF00040B; the slot's
// total counts the bytes asked all the same, a read of the video slot drops
// a stale mark, and the player's service-request word is set.
PPC_FUNC_IMPL(__imp__sub_829D2F48) {
  const uint32_t player = r32(ctx.r3), n = r32(ctx.r4), count = r32(ctx.r5);
  const uint32_t side = r32(ctx.r6);
  const uint32_t slot = slot_of(player, n);
  const uint32_t reader = slot_reader(base, slot);
  if (count == 0 || reader == 0) {
    ctx.r3 = 0;
    return;
  }
  uint32_t result = 0;
  const uint32_t moved = move_bytes(ctx, base, reader, side, count);
  if (s32(moved) < s32(count)) {
    const uint32_t rest = count - moved;
    if (s32(move_bytes(ctx, base, reader, side, rest)) < s32(rest)) {
      result = record_slot_error(ctx, base, player, kErrShortCommit);
    }
  }
  if (side == static_cast<uint32_t>(kData)) {
    if (n == kVideoSlot) {
      ctx.r3 = slot + StreamSlot::kBody;
      sub_829D2CE0(ctx, base);
    }
    count_into(base, slot, StreamSlot::kAmount, count);
  } else {
    count_into(base, slot, StreamSlot::kWritten, count);
  }
  store_u32(base, player + MoviePlayer::kPending, 1);
  ctx.r3 = result;
}

// Commits r5 written bytes / r5 read bytes of slot r4 of the player r3.
PPC_FUNC_IMPL(__imp__sub_829D3248) {
  ctx.r6 = kFreeSpace;
  sub_829D2F48(ctx, base);
}
PPC_FUNC_IMPL(__imp__sub_829D3250) {
  ctx.r6 = kData;
  sub_829D2F48(ctx, base);
}

// Drops the mark of the byte-stream body r3 when its address lies in
// neither data region.
PPC_FUNC_IMPL(__imp__sub_829D2CE0) {
  const uint32_t slot = r32(ctx.r3) - StreamSlot::kBody;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t regions = frame.local(0x50);
  ctx.r3 = load_u32(base, slot + StreamSlot::kBuffer);
  ctx.r4 = kData;
  ctx.r5 = regions;
  ctx.r6 = regions + 8;
  sub_829D2508(ctx, base);
  const uint32_t mark = load_u32(base, slot + StreamSlot::kMarkAddress);
  const bool kept = inside(mark, load_u32(base, regions), load_u32(base, regions + 4)) ||
                    inside(mark, load_u32(base, regions + 8), load_u32(base, regions + 12));
  if (!kept) {
    store_u32(base, slot + StreamSlot::kMarkAddress, 0);
    store_u32(base, slot + StreamSlot::kMarkValue, 0);
  }
}

// Sets the mark {r5, r6} of slot r4 of the player r3, under the decoder lock.
PPC_FUNC_IMPL(__imp__sub_829D2698) {
  const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4));
  const uint32_t address = r32(ctx.r5), value = r32(ctx.r6);
  SlotLock lock(ctx, base);
  if (slot == 0) return;
  store_u32(base, slot + StreamSlot::kMarkAddress, address);
  store_u32(base, slot + StreamSlot::kMarkValue, value);
}

// The mark of slot r4 of the player r3 into the words r5 and r6, under the
// decoder lock; a number that names no slot gives {0, 0}.
PPC_FUNC_IMPL(__imp__sub_829D2650) {
  const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4));
  const uint32_t address_out = r32(ctx.r5), value_out = r32(ctx.r6);
  SlotLock lock(ctx, base);
  store_u32(base, address_out, slot != 0 ? load_u32(base, slot + StreamSlot::kMarkAddress) : 0);
  store_u32(base, value_out, slot != 0 ? load_u32(base, slot + StreamSlot::kMarkValue) : 0);
}

// Ring size of slot r4 of the player r3 (0 for a number that names no slot).
PPC_FUNC_IMPL(__imp__sub_829D26D8) {
  const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4));
  ctx.r3 = slot != 0 ? guest::sign_extend(slot_s32(base, slot, StreamSlot::kCapacity)) : 0;
}

// Read-bytes total of slot r4 of the player r3.
PPC_FUNC_IMPL(__imp__sub_829D26E8) {
  const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4));
  ctx.r3 = slot != 0 ? guest::sign_extend(slot_s32(base, slot, StreamSlot::kAmount)) : 0;
}

// Adds r5 to the read-bytes total of slot r4 of the player r3 unless it is
// negative.
PPC_FUNC_IMPL(__imp__sub_829D27A8) {
  const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4));
  if (slot != 0) count_into(base, slot, StreamSlot::kAmount, r32(ctx.r5));
}

// Bytes delivered into slot r4 of the player r3, under the decoder lock: the
// written total when there is one (0x7FFFFFFF once it stopped counting);
// with nothing written but something read, the read total plus the data
// still held (0x7FFFFFFF past the positive range); else 0.
PPC_FUNC_IMPL(__imp__sub_829D26F8) {
  const uint32_t player = r32(ctx.r3), slot = slot_of(player, r32(ctx.r4));
  SlotLock lock(ctx, base);
  int32_t result = 0;
  if (slot != 0) {
    const int32_t written = slot_s32(base, slot, StreamSlot::kWritten);
    const int32_t read = slot_s32(base, slot, StreamSlot::kAmount);
    if (written > 0) {
      result = written;
    } else if (written < 0) {
      result = 0x7FFFFFFF;
    } else if (read != 0) {
      const uint32_t reader = load_u32(base, slot + StreamSlot::kBuffer);
      const int32_t held =
          reader != 0 ? s32(reader_call(ctx, base, reader, DataBufferInterface::kSizeOfKind, kData))
                      : 0;
      const int32_t sum =
          static_cast<int32_t>(static_cast<uint32_t>(read) + static_cast<uint32_t>(held));
      result = sum < 0 ? 0x7FFFFFFF : sum;
    }
  }
  ctx.r3 = guest::sign_extend(result);
}

// Counters of the reader r3 into the words r4 and r5: a ring reader's
// committed data and committed free-space counters; an interface object's
// size and the bytes of it already consumed; 0 and 0 for any other reader.
PPC_FUNC_IMPL(__imp__sub_829D2D68) {
  const uint32_t reader = r32(ctx.r3), first = r32(ctx.r4), second = r32(ctx.r5);
  uint32_t a = 0, b = 0;
  ctx.r3 = reader;
  sub_829D2978(ctx, base);
  if (r32(ctx.r3) != 0) {
    for (const auto& [out, kind] : {std::pair{&a, 1u}, std::pair{&b, 0u}}) {
      ctx.r3 = reader;
      ctx.r4 = kind;
      ctx.r5 = 1;
      sub_829A87D8(ctx, base);
      *out = r32(ctx.r3);
    }
  } else {
    ctx.r3 = reader;
    sub_829D29B8(ctx, base);
    if (r32(ctx.r3) != 0) {
      ctx.r3 = reader;
      sub_829B4000(ctx, base);
      a = r32(ctx.r3);
      b = a - reader_call(ctx, base, reader, DataBufferInterface::kSizeOfKind, kData);
    }
  }
  store_u32(base, first, a);
  store_u32(base, second, b);
}

// Extends the 64-bit count r3 by the wrapping 32-bit counter r4: the high
// word grows by one when the new value is below the old low word.
PPC_FUNC_IMPL(__imp__sub_829D29F8) {
  const uint64_t previous = ctx.r3;
  const uint32_t value = r32(ctx.r4);
  const uint64_t high = (previous >> 32) + (value < static_cast<uint32_t>(previous) ? 1 : 0);
  ctx.r3 = (high << 32) + value;
}

namespace {

// Record i (16 bytes) of slot n's body; 0 for a slot number or index past
// the three records the body holds whole.
uint32_t body_record(uint32_t player, uint32_t n, uint32_t index) {
  constexpr uint32_t kRecords = 3;
  const uint32_t slot = slot_of(player, n);
  if (slot == 0 || index >= kRecords) return 0;
  return slot + StreamSlot::kBody + 16 * index;
}

}  // namespace

// Copies the four words at r6 into record r5 of slot r4 of the player r3.
// A record past the body's three is not written.
PPC_FUNC_IMPL(__imp__sub_829D2498) {
  const uint32_t record = body_record(r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
  if (record != 0) guest::copy_guest(base, record, r32(ctx.r6), 16);
}

// Copies record r5 of slot r4 of the player r3 out to the four words at r6;
// a record past the body's three reads as zeros.
PPC_FUNC_IMPL(__imp__sub_829D24D0) {
  const uint32_t record = body_record(r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
  const uint32_t out = r32(ctx.r6);
  if (record != 0) {
    guest::copy_guest(base, out, record, 16);
  } else {
    guest::fill_guest(base, out, 0, 16);
  }
}
