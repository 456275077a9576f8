// Stream decoders: a queue of up to 16 file requests that one StreamReader
// reads one after another into its buffer object. Owners queue requests,
// start, stop and query a decoder; the library's pass over the table runs
// each decoder's service step, which hands the front request to the reader,
// follows it and retires it when it is read. Every operation runs under the
// library's global lock, taken through the stream layer's lock entries.
#include "sound/stream_layer/stream_calls.h"
#include "sound/stream_layer/stream_readers.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

// Fixed texts of the decoder reports (formatted decoder error).
constexpr uint32_t kTextEnqueueNoDecoder = 0x8204A33C;
constexpr uint32_t kTextEnqueueNoName = 0x8204A310;
constexpr uint32_t kTextEmptyNoDecoder = 0x8204A368;
constexpr uint32_t kTextStateNoDecoder = 0x8204A3C0;
constexpr uint32_t kTextCountNoDecoder = 0x8204A3EC;
constexpr uint32_t kTextThresholdRange = 0x8204A418;
constexpr uint32_t kTextThresholdNoDecoder = 0x8204A444;
constexpr uint32_t kTextStopNoDecoder = 0x8204A49C;
constexpr uint32_t kTextStartNoDecoder = 0x8204A4C8;
constexpr uint32_t kTextNameChanged = 0x8204AF30;
constexpr uint32_t kTextNoReader = 0x8204AF70;
constexpr uint32_t kTextCreateNoRecord = 0x8204A2B0;
constexpr uint32_t kTextCreateNoBuffer = 0x8204A2E0;
constexpr uint32_t kTextHoldNoDecoder = 0x8204A394;
constexpr uint32_t kTextRepeatNoDecoder = 0x8204A470;

// The queue-end hook: function, first and second argument words.
constexpr uint32_t kQueueEndHook = 0x82E7D81C;

constexpr int32_t kLastId = 0x7FFFFFFF;

void report(PPCContext& ctx, uint8_t* base, uint32_t text, uint64_t value = 0) {
  ctx.r3 = text;
  ctx.r4 = value;
  sub_829B1358(ctx, base);
}

// Calls reader routine `routine` with r3 = reader and r4, r5 as given.
template <typename Routine>
void reader_call(PPCContext& ctx, uint8_t* base, Routine routine, uint32_t reader, uint64_t r4 = 0,
                 uint64_t r5 = 0) {
  ctx.r3 = reader;
  ctx.r4 = r4;
  ctx.r5 = r5;
  routine(ctx, base);
}

}  // namespace

// Queues a request on decoder r3 (the caller holds the global lock): file
// name r4, open mode r5, start sector r6, r7 sectors. r3 = the request's id,
// one more than the id of the slot before it in the ring (0 after
// 0x7FFFFFFF), or -1 for a full queue (no report), no decoder or no name.
// A started decoder with an empty queue moves to state 2.
PPC_FUNC_IMPL(__imp__sub_829B6C98) {
  const uint32_t address = r32(ctx.r3), name = r32(ctx.r4), mode = r32(ctx.r5);
  const auto start = static_cast<int32_t>(r32(ctx.r6));
  const auto sectors = static_cast<int32_t>(r32(ctx.r7));
  if (address == 0) {
    report(ctx, base, kTextEnqueueNoDecoder);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  auto& decoder = decoder_at(base, address);
  if (decoder.count > static_cast<int32_t>(kRequestSlots) - 1) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  if (name == 0) {
    report(ctx, base, kTextEnqueueNoName);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const int32_t write = decoder.write_index;
  const int32_t previous = request_slot(decoder, write + kRequestSlots - 1).id;
  const int32_t id = previous == kLastId ? 0 : previous + 1;
  auto& slot = request_slot(decoder, write);
  slot.id = id;
  slot.name = name;
  slot.name_check = name_check(base, name);
  slot.open_mode = mode;
  slot.start_sector = start;
  slot.size_sectors = sectors;
  slot.state = kRequestQueued;
  slot.progress = 0;
  decoder.write_index = static_cast<int32_t>(static_cast<uint32_t>(write + 1) % kRequestSlots);
  decoder.count = decoder.count + 1;
  if (decoder.state == kDecoderIdle) decoder.state = kDecoderQueued;
  ctx.r3 = guest::sign_extend(id);
}

// Queues a request on decoder r3 under the lock: file name r4, open mode r5,
// start sector r6, r7 sectors. r3 = its id, or -1.
PPC_FUNC_IMPL(__imp__sub_829B6E90) {
  const uint64_t decoder = ctx.r3, name = ctx.r4, mode = ctx.r5, start = ctx.r6, size = ctx.r7;
  DecoderLock lock(ctx, base);
  ctx.r3 = decoder;
  ctx.r4 = name;
  ctx.r5 = mode;
  ctx.r6 = start;
  ctx.r7 = size;
  sub_829B6C98(ctx, base);
}

// Queues the whole file named r4 on decoder r3. r3 = its id, or -1.
PPC_FUNC_IMPL(__imp__sub_829B7198) {
  const uint64_t decoder = ctx.r3, name = ctx.r4;
  DecoderLock lock(ctx, base);
  ctx.r3 = decoder;
  ctx.r4 = name;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = kWholeFile;
  sub_829B6C98(ctx, base);
}

// Empties the queue of decoder r3 while it is stopped.
PPC_FUNC_IMPL(__imp__sub_829B6EE0) {
  const uint32_t address = r32(ctx.r3);
  DecoderLock lock(ctx, base);
  if (address == 0) {
    report(ctx, base, kTextEmptyNoDecoder);
    return;
  }
  auto& decoder = decoder_at(base, address);
  if (decoder.state != kDecoderStopped) return;
  decoder.write_index = 0;
  decoder.read_index = 0;
  decoder.count = 0;
}

// The state of decoder r3; -1 for no decoder.
PPC_FUNC_IMPL(__imp__sub_829B7010) {
  const uint32_t address = r32(ctx.r3);
  DecoderLock lock(ctx, base);
  if (address == 0) {
    report(ctx, base, kTextStateNoDecoder);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = decoder_at(base, address).state;
}

// The number of requests queued on decoder r3; -1 for no decoder.
PPC_FUNC_IMPL(__imp__sub_829B7068) {
  const uint32_t address = r32(ctx.r3);
  DecoderLock lock(ctx, base);
  if (address == 0) {
    report(ctx, base, kTextCountNoDecoder);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  ctx.r3 = guest::sign_extend(decoder_at(base, address).count);
}

// Sets the refill threshold decoder r3 hands its reader to r4 bytes, from 0
// up to its read size; any other value is reported and not stored.
PPC_FUNC_IMPL(__imp__sub_829B70C0) {
  const uint32_t address = r32(ctx.r3);
  const auto bytes = static_cast<int32_t>(r32(ctx.r4));
  DecoderLock lock(ctx, base);
  if (address == 0) {
    report(ctx, base, kTextThresholdNoDecoder);
    return;
  }
  auto& decoder = decoder_at(base, address);
  if (bytes < 0 || bytes > decoder.read_size) {
    report(ctx, base, kTextThresholdRange, guest::sign_extend(bytes));
    return;
  }
  decoder.threshold = bytes;
}

// Stops decoder r3: state 0, a running reader cancelled and waited for, the
// queue emptied.
PPC_FUNC_IMPL(__imp__sub_829B71F8) {
  const uint32_t address = r32(ctx.r3);
  DecoderLock lock(ctx, base);
  if (address == 0) {
    report(ctx, base, kTextStopNoDecoder);
    return;
  }
  auto& decoder = decoder_at(base, address);
  if (decoder.state == kDecoderStopped) return;
  decoder.state = kDecoderStopped;
  if (decoder.reader != 0 && decoder.reader_running == 1) {
    reader_call(ctx, base, sub_829B3758, decoder.reader);
    decoder.reader_running = 0;
  }
  decoder.handed_sectors = 0;
  ctx.r3 = address;
  sub_829B6EE0(ctx, base);
  decoder.word52 = 0;
}

// Destroys decoder r3 (0 is allowed): stops it and clears its 568 bytes,
// which frees the record.
PPC_FUNC_IMPL(__imp__sub_829B7290) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  DecoderLock lock(ctx, base);
  ctx.r3 = address;
  sub_829B71F8(ctx, base);
  guest::fill_guest(base, address, 0, kDecoderSize);
}

// Starts decoder r3 (stopping it first when it runs, which empties the
// queue): state 2 with requests queued, else 1.
PPC_FUNC_IMPL(__imp__sub_829B72E8) {
  const uint32_t address = r32(ctx.r3);
  DecoderLock lock(ctx, base);
  if (address == 0) {
    report(ctx, base, kTextStartNoDecoder);
    return;
  }
  auto& decoder = decoder_at(base, address);
  if (decoder.state != kDecoderStopped) {
    ctx.r3 = address;
    sub_829B71F8(ctx, base);
  }
  decoder.state = decoder.count > 0 ? kDecoderQueued : kDecoderIdle;
}

// Hands the front request of decoder r3 to its reader: the reader is
// stopped, set up on the request's file and reset. A name whose byte sum
// changed since it was queued is reported and stays queued.
PPC_FUNC_IMPL(__imp__sub_829B9A68) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  auto& decoder = decoder_at(base, address);
  if (decoder.count <= 0) return;
  const uint32_t reader = decoder.reader;
  reader_call(ctx, base, sub_829B3590, reader);
  reader_call(ctx, base, sub_829B37B8, reader);
  auto& slot = request_slot(decoder, decoder.read_index);
  if (name_check(base, slot.name) != slot.name_check) {
    report(ctx, base, kTextNameChanged);
    return;
  }
  const int32_t sectors = slot.size_sectors;
  ctx.r3 = reader;
  ctx.r4 = slot.name.get();
  ctx.r5 = slot.open_mode.get();
  ctx.r6 = guest::sign_extend(slot.start_sector);
  ctx.r7 = guest::sign_extend(sectors);
  sub_829B3428(ctx, base);
  reader_call(ctx, base, sub_829B2BE8, reader, guest::sign_extend(sectors));
  decoder.handed_sectors = sectors;
  slot.progress = 0;
  reader_call(ctx, base, sub_829B32A0, reader, guest::sign_extend(decoder.threshold),
              guest::sign_extend(decoder.read_size));
  decoder.reader_running = 0;
  reader_call(ctx, base, sub_829B2B10, reader, 0);
  reader_call(ctx, base, sub_829B3488, reader);
  decoder.reader_running = 1;
  slot.state = kRequestReading;
}

// Follows the reader of decoder r3's front request: its position while it
// reads, the request done when it has finished, the decoder failed when it
// has failed.
PPC_FUNC_IMPL(__imp__sub_829B9B78) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  auto& decoder = decoder_at(base, address);
  const uint32_t reader = decoder.reader;
  if (reader == 0) {
    report(ctx, base, kTextNoReader);
    return;
  }
  reader_call(ctx, base, sub_829B2AD0, reader);
  const uint32_t state = r32(ctx.r3);
  auto& slot = request_slot(decoder, decoder.read_index);
  if (state == kReaderReading) {
    reader_call(ctx, base, sub_829B2B68, reader);
    slot.progress = static_cast<int32_t>(r32(ctx.r3));
  } else if (state == kReaderFinished) {
    slot.progress = decoder.handed_sectors.get();
    slot.state = kRequestDone;
  } else if (state == kReaderFailed) {
    decoder.state = kDecoderFailed;
  }
}

// Service step of decoder r3 (run by the pass over the table, lock held):
// follows the front request, retires it once read and hands the next one to
// the reader, so one step can do all three.
PPC_FUNC_IMPL(__imp__sub_829B9CD0) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  auto& decoder = decoder_at(base, address);
  if (decoder.hold == 1 || decoder.state != kDecoderQueued || decoder.count <= 0) return;
  if (request_slot(decoder, decoder.read_index).state == kRequestReading) {
    ctx.r3 = address;
    sub_829B9B78(ctx, base);
  }
  if (request_slot(decoder, decoder.read_index).state == kRequestDone) {
    ctx.r3 = address;
    sub_829B9C18(ctx, base);
  }
  if (request_slot(decoder, decoder.read_index).state == kRequestQueued) {
    ctx.r3 = address;
    sub_829B9A68(ctx, base);
  }
}

// Retires the front request of decoder r3 once it is read (the service step
// runs it with the lock held): the read index moves on and the count falls;
// an emptied queue calls the queue-end hook and waits in state 1. In repeat
// mode the request is queued again at the back with a new id, which starts
// the queue streaming again. A decoder without a reader is left alone.
PPC_FUNC_IMPL(__imp__sub_829B9C18) {
  const uint32_t address = r32(ctx.r3);
  auto& decoder = decoder_at(base, address);
  if (decoder.reader == 0) return;
  const StreamRequest done = request_slot(decoder, decoder.read_index);
  const bool repeat = decoder.repeat == 1;
  decoder.read_index =
      static_cast<int32_t>(static_cast<uint32_t>(decoder.read_index + 1) % kRequestSlots);
  decoder.count = decoder.count - 1;
  if (decoder.count <= 0) {
    sub_829B6DE0(ctx, base);
    decoder.state = kDecoderIdle;
  }
  if (!repeat) return;
  ctx.r3 = address;
  ctx.r4 = done.name.get();
  ctx.r5 = done.open_mode.get();
  ctx.r6 = guest::sign_extend(done.start_sector);
  ctx.r7 = guest::sign_extend(done.size_sectors);
  sub_829B6E90(ctx, base);
}

// The library-wide queue-end hook: its function (0 = none) with its two
// argument words.
PPC_FUNC_IMPL(__imp__sub_829B6DE0) {
  const uint32_t hook = guest::load_u32(base, kQueueEndHook);
  if (hook == 0) return;
  ctx.r3 = guest::load_u32(base, kQueueEndHook + 4);
  ctx.r4 = guest::load_u32(base, kQueueEndHook + 8);
  guest::call_indirect(ctx, base, hook);
}

// Creates a decoder over buffer object r3 (the caller holds the global lock):
// the first free record of the 64, stopped, whose read size is what the
// buffer holds of both kinds and whose refill threshold is 80 % of it. r3 =
// the record, or 0 (reported) for no buffer object or no free record.
PPC_FUNC_IMPL(__imp__sub_829B6B80) {
  const uint32_t buffer = r32(ctx.r3);
  if (buffer == 0) {
    report(ctx, base, kTextCreateNoBuffer);
    ctx.r3 = 0;
    return;
  }
  uint32_t address = 0;
  for (uint32_t i = 0; i < kDecoderCount && address == 0; ++i) {
    if (decoder_at(base, decoder_address(i)).in_use == 0) address = decoder_address(i);
  }
  if (address == 0) {
    report(ctx, base, kTextCreateNoRecord);
    ctx.r3 = 0;
    return;
  }
  auto& decoder = decoder_at(base, address);
  decoder.buffer = buffer;
  decoder.state = kDecoderStopped;
  const uint32_t free_space = buffer_call(ctx, base, buffer, DataBufferInterface::kSizeOfKind, 0);
  const uint32_t data = buffer_call(ctx, base, buffer, DataBufferInterface::kSizeOfKind, 1);
  const auto size = static_cast<int32_t>(free_space + data);
  decoder.read_size = size;
  decoder.threshold = static_cast<int32_t>(static_cast<uint32_t>(size) * 8u) / 10;
  for (auto& slot : decoder.requests) slot.state = kRequestQueued;
  decoder.in_use = 1;
  ctx.r3 = address;
}

// Creates a decoder over buffer object r3 under the global lock. r3 = the
// record, or 0.
PPC_FUNC_IMPL(__imp__sub_829B6E10) {
  const uint64_t buffer = ctx.r3;
  DecoderLock lock(ctx, base);
  ctx.r3 = buffer;
  sub_829B6B80(ctx, base);
}

// Attaches reader r4 to decoder r3 (a valid record) under the global lock.
PPC_FUNC_IMPL(__imp__sub_829B6E50) {
  const uint32_t address = r32(ctx.r3), reader = r32(ctx.r4);
  DecoderLock lock(ctx, base);
  decoder_at(base, address).reader = reader;
}

// Holds decoder r3 (r4 exactly 1) or lets it run (anything else): the pass
// over the table leaves a held decoder alone.
PPC_FUNC_IMPL(__imp__sub_829B6F40) {
  const uint32_t address = r32(ctx.r3), hold = r32(ctx.r4);
  DecoderLock lock(ctx, base);
  if (address == 0) {
    report(ctx, base, kTextHoldNoDecoder);
    return;
  }
  decoder_at(base, address).hold = hold == 1 ? 1 : 0;
}

// Repeat mode of decoder r3: the low byte of r4 (1 = a finished request is
// queued again).
PPC_FUNC_IMPL(__imp__sub_829B7140) {
  const uint32_t address = r32(ctx.r3);
  const auto repeat = static_cast<uint8_t>(ctx.r4);
  DecoderLock lock(ctx, base);
  if (address == 0) {
    report(ctx, base, kTextRepeatNoDecoder);
    return;
  }
  decoder_at(base, address).repeat = repeat;
}

// The pass over the decoders: the service step of every decoder in use, in
// table order, under the global lock.
PPC_FUNC_IMPL(__imp__sub_829B6FA8) {
  DecoderLock lock(ctx, base);
  for (uint32_t i = 0; i < kDecoderCount; ++i) {
    if (decoder_at(base, decoder_address(i)).in_use != 1) continue;
    ctx.r3 = decoder_address(i);
    sub_829B9CD0(ctx, base);
  }
}
