// Stream slots of a movie player: the eight slots that join the nodes of the
// player graph, their areas carved from the movie's slot memory block, their
// set-up by type, the attaching of a caller's reader as the source stream,
// the release of slot readers, the slot reader query, the end and
// input-complete flags, the 16-byte records of a slot body and the reader
// identities recorded at library start.
#include <cstdint>
#include <iterator>
#include <utility>

#include "sound/video_decoder/stream_slots.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {

using guest::load_u32;
using guest::r32;
using guest::store_u32;
using movie_player::DecoderInstanceConfig;
using movie_player::kChannelCount;
using movie_player::kFrameTableEntries;
using movie_player::kFrameTableEntrySize;
using movie_player::kNoChannel;
using movie_player::MoviePlayer;
using movie_player::SlotReaderRecord;
using streaming::DataBufferInterface;

namespace {

// How a slot's set-up is chosen: the byte streams take a tail margin by
// rule, the queues and the plain slot take none.
enum class SlotKind { kByteStream, kFrameQueue, kSampleQueue, kPlain };
enum class MarginRule { kNone, kWholeGranules, kPictureUnit };

struct SlotSetupRow {
  uint32_t slot;
  SlotKind kind;
  MarginRule margin;
};

// Slot 0 carries the source bytes, its ring a whole number of granules;
// slot 1 the video elementary stream with 2048 bytes past the ring's end for
// a picture unit read in one piece; slot 2 the audio stream; then the
// picture and sample queues of the two chains and the third stream's slot.
constexpr SlotSetupRow kSlotSetup[] = {
    {0, SlotKind::kByteStream, MarginRule::kWholeGranules},
    {1, SlotKind::kByteStream, MarginRule::kPictureUnit},
    {2, SlotKind::kByteStream, MarginRule::kNone},
    {3, SlotKind::kFrameQueue, MarginRule::kNone},
    {4, SlotKind::kSampleQueue, MarginRule::kNone},
    {5, SlotKind::kFrameQueue, MarginRule::kNone},
    {6, SlotKind::kSampleQueue, MarginRule::kNone},
    {7, SlotKind::kPlain, MarginRule::kNone},
};
static_assert(std::size(kSlotSetup) == kChannelCount);

constexpr int32_t kPictureUnitMargin = 2048;

// The bytes of slot 0's area past its last whole granule. A granule of 0
// makes the whole area the ring.
int32_t granule_margin(int32_t size, int32_t granule) {
  if (granule == 0) return 0;
  return static_cast<int32_t>(int64_t{size} % int64_t{granule});
}

int32_t tail_margin(const uint8_t* base, uint32_t setup, const SlotSetupRow& row) {
  switch (row.margin) {
    case MarginRule::kWholeGranules:
      return granule_margin(
          static_cast<int32_t>(load_u32(base, setup + DecoderInstanceConfig::kAreaSizes)),
          static_cast<int32_t>(load_u32(base, setup + DecoderInstanceConfig::kSourceGranule)));
    case MarginRule::kPictureUnit: return kPictureUnitMargin;
    case MarginRule::kNone: break;
  }
  return 0;
}

void call5(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t a, uint32_t b, uint32_t c,
           uint32_t d, uint32_t e) {
  ctx.r3 = a;
  ctx.r4 = b;
  ctx.r5 = c;
  ctx.r6 = d;
  ctx.r7 = e;
  fn(ctx, base);
}

void head_reset(PPCContext& ctx, uint8_t* base, uint32_t slot, int32_t type, uint32_t storage) {
  ctx.r3 = slot;
  ctx.r4 = static_cast<uint32_t>(type);
  ctx.r5 = storage;
  sub_829D23D8(ctx, base);
}

// The slot's address from the first slot and its number, as the set-up
// routines get them.
uint32_t nth_slot(uint32_t first, uint32_t n) { return first + StreamSlot::kSize * n; }

}  // namespace

}  // namespace velra::game::video_decoder

using namespace velra::game::video_decoder;

// Sets up the eight stream slots of the player r3 from slot r4 on, as the
// set-up record r5 gives them: the slot memory block (record +4) is carved
// into one area per slot by the sizes at record +8, then each slot is set up
// by its row. The first failing byte stream's result stops it; else 0.
PPC_FUNC_IMPL(__imp__sub_829D3080) {
  const uint32_t player = r32(ctx.r3), first = r32(ctx.r4), setup = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t areas = frame.local(0x30);  // eight area addresses
  const uint32_t sizes = setup + DecoderInstanceConfig::kAreaSizes;
  ctx.r3 = areas;
  ctx.r4 = sizes;
  ctx.r5 = load_u32(base, setup + DecoderInstanceConfig::kSizeWord);
  sub_829D2290(ctx, base);
  for (const SlotSetupRow& row : kSlotSetup) {
    switch (row.kind) {
      case SlotKind::kByteStream:
        call5(ctx, base, sub_829D2E20, first, areas, sizes, row.slot,
              static_cast<uint32_t>(tail_margin(base, setup, row)));
        if (r32(ctx.r3) != 0) return;
        break;
      case SlotKind::kFrameQueue:
        call5(ctx, base, sub_829D2A78, player, first, areas, sizes, row.slot);
        break;
      case SlotKind::kSampleQueue:
        call5(ctx, base, sub_829D2B10, first, areas, sizes, row.slot, 0);
        break;
      case SlotKind::kPlain:
        call5(ctx, base, sub_829D2B98, first, areas, sizes, row.slot, 0);
        break;
    }
  }
  ctx.r3 = 0;
}

// Carves the areas: out r3[0] = r5, out[i] = out[i-1] + size r4[i-1].
PPC_FUNC_IMPL(__imp__sub_829D2290) {
  const uint32_t out = r32(ctx.r3), sizes = r32(ctx.r4);
  uint32_t area = r32(ctx.r5);
  for (uint32_t i = 0; i < kChannelCount; ++i) {
    if (i != 0) area += load_u32(base, sizes + 4 * (i - 1));
    store_u32(base, out + 4 * i, area);
  }
}

// Byte-stream slot r6 (first slot r3, areas r4, sizes r5, tail margin r7):
// without an area an empty attachable slot (type 4); else a ring reader over
// its area, loaded into the body with an empty time-stamp queue, type 5.
PPC_FUNC_IMPL(__imp__sub_829D2E20) {
  const uint32_t first = r32(ctx.r3), areas = r32(ctx.r4), sizes = r32(ctx.r5);
  const uint32_t n = r32(ctx.r6), margin = r32(ctx.r7);
  const uint32_t slot = nth_slot(first, n);
  const uint32_t size = load_u32(base, sizes + 4 * n);
  if (size == 0) {
    head_reset(ctx, base, slot, kAttachedStreamSlot, 0);
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t record = frame.local(0x50);
  ctx.r3 = record;
  ctx.r4 = load_u32(base, areas + 4 * n);
  ctx.r5 = size;
  ctx.r6 = margin;
  sub_829D22F0(ctx, base);
  if (r32(ctx.r3) != 0) return;
  ctx.r3 = slot + StreamSlot::kBody;
  ctx.r4 = record;
  ctx.r5 = slot;
  ctx.r6 = 1;
  sub_829D2BD0(ctx, base);
  guest::fill_guest(base, slot + StreamSlot::kTimestamps, 0, StreamTimestampQueue::kSize);
  head_reset(ctx, base, slot, kOwnedStreamSlot, 1);
  ctx.r3 = 0;
}

// Fills the reader record r3 for the area r4 of r5 bytes with r6 bytes of
// tail margin and creates its ring reader of size - margin bytes. A ring of
// no bytes records 0xFF00040C, no free reader 0xFF00040A (default record).
PPC_FUNC_IMPL(__imp__sub_829D22F0) {
  const uint32_t record = r32(ctx.r3), area = r32(ctx.r4);
  const int32_t size = static_cast<int32_t>(r32(ctx.r5));
  const int32_t margin = static_cast<int32_t>(r32(ctx.r6));
  const int32_t ring =
      static_cast<int32_t>(static_cast<uint32_t>(size) - static_cast<uint32_t>(margin));
  store_u32(base, record + SlotReaderRecord::kArea, area);
  store_u32(base, record + SlotReaderRecord::kRingSize, static_cast<uint32_t>(ring));
  store_u32(base, record + SlotReaderRecord::kMode, 0);
  if (ring <= 0) {
    ctx.r3 = record_slot_error(ctx, base, 0, kErrRingTooSmall);
    return;
  }
  store_u32(base, record + SlotReaderRecord::kMargin, static_cast<uint32_t>(margin));
  store_u32(base, record + SlotReaderRecord::kWord20, 0);
  ctx.r3 = area;
  ctx.r4 = static_cast<uint32_t>(ring);
  ctx.r5 = static_cast<uint32_t>(margin);
  sub_829A8860(ctx, base);
  const uint32_t reader = r32(ctx.r3);
  store_u32(base, record + SlotReaderRecord::kReader, reader);
  ctx.r3 = reader == 0 ? record_slot_error(ctx, base, 0, kErrNoReader) : 0;
}

// Loads the byte-stream body r3 of slot r5 from the reader record r4 under
// the decoder lock: has-storage := r6, the six record words, mark and totals
// cleared.
PPC_FUNC_IMPL(__imp__sub_829D2BD0) {
  const uint32_t body = r32(ctx.r3), record = r32(ctx.r4), slot = r32(ctx.r5);
  const uint32_t storage = r32(ctx.r6);
  SlotLock lock(ctx, base);
  store_u32(base, slot + StreamSlot::kHasStorage, storage);
  guest::copy_guest(base, body, record, SlotReaderRecord::kSize);
  for (const uint32_t word : {StreamSlot::kMarkAddress, StreamSlot::kMarkValue,
                              StreamSlot::kWritten, StreamSlot::kAmount}) {
    store_u32(base, body + word - StreamSlot::kBody, 0);
  }
}

// Frame-queue slot r7 of the player r3 (first slot r4, areas r5, sizes r6):
// type 1 over its area, pointing at the player's shared 16-entry table,
// whose entries' first words are cleared.
PPC_FUNC_IMPL(__imp__sub_829D2A78) {
  const uint32_t player = r32(ctx.r3), first = r32(ctx.r4), areas = r32(ctx.r5);
  const uint32_t sizes = r32(ctx.r6), n = r32(ctx.r7);
  const uint32_t slot = nth_slot(first, n);
  const uint32_t size = load_u32(base, sizes + 4 * n);
  head_reset(ctx, base, slot, kFrameQueueSlot, size != 0 ? 1 : 0);
  store_u32(base, slot + StreamSlot::kQueueArea, load_u32(base, areas + 4 * n));
  store_u32(base, slot + StreamSlot::kQueueAreaSize, size);
  store_u32(base, slot + StreamSlot::kStart, 0);
  store_u32(base, slot + StreamSlot::kCapacity, 0);
  const uint32_t table = player + MoviePlayer::kFrameTable;
  store_u32(base, slot + StreamSlot::kFrameTable, table);
  for (uint32_t e = 0; e < kFrameTableEntries; ++e) {
    store_u32(base, table + kFrameTableEntrySize * e, 0);
  }
}

// Sample-queue slot r6 (first slot r3, areas r4, sizes r5): type 2 over its
// area, the ten body words after the area cleared.
PPC_FUNC_IMPL(__imp__sub_829D2B10) {
  const uint32_t first = r32(ctx.r3), areas = r32(ctx.r4), sizes = r32(ctx.r5);
  const uint32_t n = r32(ctx.r6);
  const uint32_t slot = nth_slot(first, n);
  const uint32_t size = load_u32(base, sizes + 4 * n);
  head_reset(ctx, base, slot, kSampleQueueSlot, size != 0 ? 1 : 0);
  store_u32(base, slot + StreamSlot::kQueueArea, load_u32(base, areas + 4 * n));
  store_u32(base, slot + StreamSlot::kQueueAreaSize, size);
  guest::fill_guest(base, slot + StreamSlot::kQueueAreaSize + 4, 0, 40);
}

// Plain slot r6 (first slot r3; the tables are not used): type 3 with
// storage, its body cleared.
PPC_FUNC_IMPL(__imp__sub_829D2B98) {
  const uint32_t slot = nth_slot(r32(ctx.r3), r32(ctx.r6));
  head_reset(ctx, base, slot, kPlainSlot, 1);
  ctx.r3 = slot + StreamSlot::kBody;
  sub_829D2400(ctx, base);
}

// Head of the slot r3: type r4, has-storage r5, flags clear, no producer and
// no consumer.
PPC_FUNC_IMPL(__imp__sub_829D23D8) {
  const uint32_t slot = r32(ctx.r3);
  store_u32(base, slot + StreamSlot::kType, r32(ctx.r4));
  store_u32(base, slot + StreamSlot::kHasStorage, r32(ctx.r5));
  store_u32(base, slot + StreamSlot::kSignal, 0);
  store_u32(base, slot + StreamSlot::kFinished, 0);
  store_u32(base, slot + StreamSlot::kProducer, kNoChannel);
  store_u32(base, slot + StreamSlot::kConsumer, kNoChannel);
}

// Clears the twelve words of a plain slot's body r3.
PPC_FUNC_IMPL(__imp__sub_829D2400) { guest::fill_guest(base, r32(ctx.r3), 0, 48); }

// Clears the two words at r3.
PPC_FUNC_IMPL(__imp__sub_829D2488) { guest::fill_guest(base, r32(ctx.r3), 0, 8); }

// Attaches the caller's reader record r4 to the player r3 as its source
// stream: a record that fails the check records 0xFF000408; else it goes to
// slot 0 with a demultiplexer, else to the input of the first decoder
// present (slot 1 video, slot 2 audio), else to slot 0.
PPC_FUNC_IMPL(__imp__sub_829D3198) {
  const uint32_t player = r32(ctx.r3), record = r32(ctx.r4);
  ctx.r3 = record;
  sub_829D2438(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = record_slot_error(ctx, base, player, kErrBadReaderRecord);
    return;
  }
  uint32_t target = 0;
  for (const auto& [node, slot] : {std::pair{1u, 0u}, std::pair{2u, 1u}, std::pair{3u, 2u}}) {
    ctx.r3 = player;
    ctx.r4 = node;
    sub_829D17E0(ctx, base);
    if (r32(ctx.r3) != 0) {
      target = slot;
      break;
    }
  }
  ctx.r3 = player;
  ctx.r4 = record;
  ctx.r5 = target;
  sub_829D2EB0(ctx, base);
}

// Check of the reader record r3: 0 when usable, -1 when not. A record with
// a mode word needs only its reader; a plain ring record also needs its area
// and a ring of some bytes, and a word +20 that is not positive.
PPC_FUNC_IMPL(__imp__sub_829D2438) {
  const uint32_t record = r32(ctx.r3);
  const auto word = [&](uint32_t offset) {
    return static_cast<int32_t>(load_u32(base, record + offset));
  };
  bool usable = false;
  if (word(SlotReaderRecord::kReader) == 0) {
    usable = false;
  } else if (word(SlotReaderRecord::kMode) != 0) {
    usable = true;
  } else {
    usable = word(SlotReaderRecord::kArea) != 0 && word(SlotReaderRecord::kRingSize) > 0 &&
             word(SlotReaderRecord::kWord20) <= 0;
  }
  ctx.r3 = usable ? 0 : guest::sign_extend(-1);
}

// Attaches the reader record r4 to slot r5 of the player r3: only an empty
// attachable slot (type 4) takes it, with storage when the record names a
// reader and its time-stamp queue emptied; any other slot, or a number that
// names none, records 0xFF000409.
PPC_FUNC_IMPL(__imp__sub_829D2EB0) {
  const uint32_t player = r32(ctx.r3), record = r32(ctx.r4);
  const uint32_t slot = slot_of(player, r32(ctx.r5));
  if (slot == 0 || slot_s32(base, slot, StreamSlot::kType) != kAttachedStreamSlot) {
    ctx.r3 = record_slot_error(ctx, base, player, kErrSlotNotAttachable);
    return;
  }
  ctx.r3 = slot + StreamSlot::kBody;
  ctx.r4 = record;
  ctx.r5 = slot;
  ctx.r6 = load_u32(base, record + SlotReaderRecord::kReader) != 0 ? 1 : 0;
  sub_829D2BD0(ctx, base);
  ctx.r3 = slot + StreamSlot::kTimestamps;
  sub_829D4028(ctx, base);
  ctx.r3 = 0;
}

// Releases the ring reader of slot r4 of the player r3 when the slot owns
// one (type 5), and forgets it.
PPC_FUNC_IMPL(__imp__sub_829D2370) {
  const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4));
  if (slot == 0 || slot_s32(base, slot, StreamSlot::kType) != kOwnedStreamSlot) return;
  const uint32_t reader = load_u32(base, slot + StreamSlot::kBuffer);
  if (reader == 0) return;
  reader_call(ctx, base, reader, DataBufferInterface::kRelease);
  store_u32(base, slot + StreamSlot::kBuffer, 0);
}

// Releases the readers of the source, video and audio slots of the player r3.
PPC_FUNC_IMPL(__imp__sub_829D2A30) {
  const uint32_t player = r32(ctx.r3);
  for (uint32_t n = 0; n < 3; ++n) {
    ctx.r3 = player;
    ctx.r4 = n;
    sub_829D2370(ctx, base);
  }
}

// Reader of slot r4 of the player r3 into the word r5: 0 and the reader, or
// 0xFF000401 (word 0) when the slot has no storage or the number names none.
PPC_FUNC_IMPL(__imp__sub_829D2770) {
  const uint32_t player = r32(ctx.r3), out = r32(ctx.r5);
  const uint32_t slot = slot_of(player, r32(ctx.r4));
  store_u32(base, out, 0);
  if (slot == 0 || load_u32(base, slot + StreamSlot::kHasStorage) == 0) {
    ctx.r3 = record_slot_error(ctx, base, player, kErrNoStorage);
    return;
  }
  store_u32(base, out, load_u32(base, slot + StreamSlot::kBuffer));
  ctx.r3 = 0;
}

// Records the reader identities at library start (library state +452 in r3).
PPC_FUNC_IMPL(__imp__sub_829D2A28) { sub_829D28D0(ctx, base); }

// Makes a ring reader and a memory interface object over 8 bytes of stack,
// keeps each one's identity value and releases them again. An object that
// cannot be made leaves its identity as it was.
PPC_FUNC_IMPL(__imp__sub_829D28D0) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t scratch = frame.local(0x50);
  const auto keep = [&](uint32_t object, uint32_t identity) {
    if (object == 0) return;
    store_u32(base, identity, reader_call(ctx, base, object, DataBufferInterface::kTypeTag));
    reader_call(ctx, base, object, DataBufferInterface::kRelease);
  };
  ctx.r3 = scratch;
  ctx.r4 = 8;
  ctx.r5 = 0;
  sub_829A8860(ctx, base);
  keep(r32(ctx.r3), kRingReaderIdentity);
  ctx.r3 = scratch;
  ctx.r4 = 8;
  sub_829B4080(ctx, base);
  keep(r32(ctx.r3), kInterfaceObjectIdentity);
}

namespace {

uint32_t reader_is(PPCContext& ctx, uint8_t* base, uint32_t reader, uint32_t identity) {
  if (reader == 0) return 0;
  return reader_call(ctx, base, reader, DataBufferInterface::kTypeTag) == load_u32(base, identity)
             ? 1
             : 0;
}

}  // namespace

// 1 when the reader r3 is a ring reader, else 0.
PPC_FUNC_IMPL(__imp__sub_829D2978) {
  ctx.r3 = reader_is(ctx, base, r32(ctx.r3), kRingReaderIdentity);
}

// 1 when the reader r3 is a memory interface object, else 0.
PPC_FUNC_IMPL(__imp__sub_829D29B8) {
  ctx.r3 = reader_is(ctx, base, r32(ctx.r3), kInterfaceObjectIdentity);
}

// End flag of slot r4 of the player r3 := r5. A number that names no slot
// (8: none) is ignored.
PPC_FUNC_IMPL(__imp__sub_829D2860) {
  if (const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4))) {
    store_u32(base, slot + StreamSlot::kSignal, r32(ctx.r5));
  }
}

// End flag of slot r4 of the player r3; 0 for no slot.
PPC_FUNC_IMPL(__imp__sub_829D2878) {
  const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4));
  ctx.r3 = slot != 0 ? load_u32(base, slot + StreamSlot::kSignal) : 0;
}

// Input-complete flag of slot r4 of the player r3 := r5. A number that
// names no slot is ignored.
PPC_FUNC_IMPL(__imp__sub_829D2898) {
  if (const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4))) {
    store_u32(base, slot + StreamSlot::kFinished, r32(ctx.r5));
  }
}

// Input-complete flag of slot r4 of the player r3; 1 for no slot, whose
// input never comes.
PPC_FUNC_IMPL(__imp__sub_829D28B0) {
  const uint32_t slot = slot_of(r32(ctx.r3), r32(ctx.r4));
  ctx.r3 = slot != 0 ? load_u32(base, slot + StreamSlot::kFinished) : 1;
}
