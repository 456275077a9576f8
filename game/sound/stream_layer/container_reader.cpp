// The interleaved container reader's service: the pass over the four
// readers, the chunk scan that moves data chunks into their tracks' outputs,
// the chunk header reader, reset, release and the segment table queries. The
// callers (the container player's server callback and operations) hold the
// library's global lock.
#include <algorithm>

#include "sound/stream_layer/audio_streams.h"
#include "sound/stream_layer/container_reader.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;
using C = ContainerReader;

namespace {

constexpr int32_t kScanNothing = -3;
constexpr int32_t kScanAgain = -1;  // chunk value after which the pass scans once more

constexpr uint32_t kFrameSize = 0x90;
constexpr uint32_t kRegion = 0x50;
constexpr uint32_t kHead = 0x58;
constexpr uint32_t kRest = 0x60;
constexpr uint32_t kPayloadRegion = 0x68;
constexpr uint32_t kOutRegion = 0x70;
constexpr uint32_t kChunk = 0x78;  // 16 bytes

bool is_tag(const uint8_t* base, uint32_t address) {
  const uint32_t word = guest::load_u32(base, address);
  return word == kTagEnd || word == kTagData;
}

// The first offset from `from` at which a tag lies wholly inside the region,
// or the region's length when there is none.
uint32_t find_tag(const uint8_t* base, uint32_t address, int32_t length, uint32_t from) {
  const auto end = static_cast<uint32_t>(std::max(length, 0));
  for (uint32_t i = from; i + 4 <= end; ++i) {
    if (is_tag(base, address + i)) return i;
  }
  return end;
}

void set_state(uint8_t* base, uint32_t reader, ContainerState state) {
  guest::store_u8(base, reader + C::kState, state);
}

void report(PPCContext& ctx, uint8_t* base, uint32_t text) {
  ctx.r3 = text;
  sub_829B05E0(ctx, base);
}

// Splits the region at `region` after `head` bytes: the head is dropped
// (committed as free space), the rest given back as data.
void drop_head(PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t region, uint32_t head,
               const guest::Frame& frame) {
  split_region(ctx, base, region, head, frame.local(kHead), frame.local(kRest));
  give_back_region(ctx, base, source, kData, frame.local(kRest));
  commit_region(ctx, base, source, kFreeSpace, frame.local(kHead));
}

// Copies `count` payload bytes (at most `length`) from `payload` into the
// track's output, in as many pieces as its free space comes in. An output
// that stops offering room ends the copy.
void copy_payload(PPCContext& ctx, uint8_t* base, uint32_t output, uint32_t payload, int32_t length,
                  int32_t count, const guest::Frame& frame) {
  const uint32_t out = frame.local(kOutRegion);
  int32_t copied = 0;
  while (copied < count) {
    const int32_t got =
        acquire_region(ctx, base, output, kFreeSpace, static_cast<uint32_t>(length - copied), out);
    if (got <= 0) {
      give_back_region(ctx, base, output, kFreeSpace, out);
      return;
    }
    guest::copy_guest(base, guest::load_u32(base, out), payload + static_cast<uint32_t>(copied),
                      static_cast<uint32_t>(got));
    commit_region(ctx, base, output, kData, out);
    copied += got;
  }
}

}  // namespace

// Service pass of the four container readers, in address order.
PPC_FUNC_IMPL(__imp__sub_82A07230) {
  for (uint32_t i = 0; i < kContainerReaderCount; ++i) {
    ctx.r3 = container_reader(i);
    sub_82A07190(ctx, base);
  }
}

// One service pass of container reader r3 (in use only): the header step in
// state 1; in state 2, unless paused, the chunk scan of mode 0 (run once
// more at once when it answers -1) or the running step of mode 1.
PPC_FUNC_IMPL(__imp__sub_82A07190) {
  const uint32_t reader = r32(ctx.r3);
  if (guest::load_u8(base, reader + C::kInUse) != 1) return;
  const uint8_t state = guest::load_u8(base, reader + C::kState);
  if (state == kContainerHeader) {
    ctx.r3 = reader;
    sub_82A06FE0(ctx, base);
    return;
  }
  if (state != kContainerRunning || guest::load_u8(base, reader + C::kPaused) != 0) return;
  const uint32_t mode = guest::load_u32(base, reader + C::kMode);
  if (mode == 0) {
    ctx.r3 = reader;
    sub_82A065F0(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) == kScanAgain) {
      ctx.r3 = reader;
      sub_82A065F0(ctx, base);
    }
  } else if (mode == 1) {
    ctx.r3 = reader;
    sub_82A06A68(ctx, base);
  }
}

// Chunk scan of container reader r3: takes at most one data chunk per
// announced track from the source, each into its track's output, dropping
// bytes that do not begin with a tag. Data that is not whole yet, or a track
// without room for its payload, stays in the source for a later pass. An end
// chunk ends the reader (state 3) unless it may go on and more data follows;
// a chunk of an unknown track or with a short payload fails it (state 4). r3
// = the value of the last data chunk taken, or -3.
PPC_FUNC_IMPL(__imp__sub_82A065F0) {
  const uint32_t reader = r32(ctx.r3);
  const auto announced = static_cast<int8_t>(guest::load_u8(base, reader + C::kAnnounced));
  int32_t result = kScanNothing;
  if (announced <= 0) {
    ctx.r3 = guest::sign_extend(result);
    return;
  }
  const uint32_t source = guest::load_u32(base, reader + C::kSource);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t region = frame.local(kRegion);
  const uint32_t chunk = frame.local(kChunk);
  const auto finish = [&] { ctx.r3 = guest::sign_extend(result); };
  for (int32_t taken = 0; taken < announced; ++taken) {
    int32_t length = acquire_region(ctx, base, source, kData, kAllBytes, region);
    if (length > 0) {
      const uint32_t at = find_tag(base, guest::load_u32(base, region), length, 0);
      if (at != 0) {
        drop_head(ctx, base, source, region, at, frame);
        length = acquire_region(ctx, base, source, kData, kAllBytes, region);
      }
    }
    if (length < static_cast<int32_t>(ContainerChunk::kHeaderSize)) {
      give_back_region(ctx, base, source, kData, region);
      return finish();
    }
    const uint32_t data = guest::load_u32(base, region);
    ctx.r3 = data;
    ctx.r4 = static_cast<uint32_t>(length);
    ctx.r5 = chunk;
    sub_82A064E0(ctx, base);
    if (guest::load_u32(base, chunk + ContainerChunk::kTag) == kTagEnd) {
      drop_head(ctx, base, source, region, find_tag(base, data, length, 8), frame);
      if (size_of_kind(ctx, base, source, kData) <= 0) guest::store_u8(base, reader + C::kGoOn, 0);
      if (guest::load_u8(base, reader + C::kGoOn) == 0) set_state(base, reader, kContainerEnded);
      return finish();
    }
    const int64_t whole = int64_t{guest::load_u32(base, chunk + ContainerChunk::kSize)} + 8;
    if (length < whole) {
      give_back_region(ctx, base, source, kData, region);
      return finish();
    }
    const uint8_t track = guest::load_u8(base, chunk + ContainerChunk::kTrack);
    const auto tracks = static_cast<int8_t>(guest::load_u8(base, reader + C::kTracks));
    if (track >= tracks || track >= C::kMaxTracks) {
      report(ctx, base, kTextBadTrack);
      give_back_region(ctx, base, source, kData, region);
      set_state(base, reader, kContainerFailed);
      return finish();
    }
    const uint32_t output = guest::load_u32(base, reader + C::kOutputs + 4 * track);
    const int32_t count =
        static_cast<int16_t>(guest::load_u16(base, chunk + ContainerChunk::kPayload));
    if (size_of_kind(ctx, base, output, kFreeSpace) < count) {
      give_back_region(ctx, base, source, kData, region);
      return finish();
    }
    result = static_cast<int32_t>(guest::load_u32(base, chunk + ContainerChunk::kValue));
    const uint32_t payload = frame.local(kPayloadRegion);
    split_region(ctx, base, region, static_cast<uint32_t>(whole), region, frame.local(kRest));
    give_back_region(ctx, base, source, kData, frame.local(kRest));
    split_region(ctx, base, region, ContainerChunk::kHeaderSize, frame.local(kHead), payload);
    commit_region(ctx, base, source, kFreeSpace, frame.local(kHead));
    const int32_t payload_length = load_s32(base, payload + 4);
    if (payload_length < count) {
      report(ctx, base, kTextShortPayload);
      give_back_region(ctx, base, source, kData, payload);
      set_state(base, reader, kContainerFailed);
      return finish();
    }
    copy_payload(ctx, base, output, guest::load_u32(base, payload), payload_length, count, frame);
    commit_region(ctx, base, source, kFreeSpace, payload);
    guest::store_u32(base, reader + C::kConsumed,
                     guest::load_u32(base, reader + C::kConsumed) + static_cast<uint32_t>(whole));
  }
  finish();
}

// Chunk header reader: r3 = container bytes, r4 = bytes available
// (unsigned), r5 = the header to fill. r3 = 16, or 0 with nothing written
// when fewer than 16 bytes are there.
PPC_FUNC_IMPL(__imp__sub_82A064E0) {
  const uint32_t data = r32(ctx.r3);
  const uint32_t out = r32(ctx.r5);
  if (r32(ctx.r4) < ContainerChunk::kHeaderSize) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, out + ContainerChunk::kTag, guest::load_u32(base, data));
  guest::store_u32(base, out + ContainerChunk::kSize, guest::load_u32(base, data + 4));
  guest::store_u8(base, out + ContainerChunk::kTrack, guest::load_u8(base, data + 8));
  guest::store_u8(base, out + ContainerChunk::kByte9, guest::load_u8(base, data + 9));
  guest::store_u16(base, out + ContainerChunk::kPayload, guest::load_u16(base, data + 10));
  guest::store_u32(base, out + ContainerChunk::kValue, guest::load_u32(base, data + 12));
  ctx.r3 = ContainerChunk::kHeaderSize;
}

// Reset of container reader r3: the header is read again (state 1).
PPC_FUNC_IMPL(__imp__sub_82A063F0) {
  const uint32_t reader = r32(ctx.r3);
  guest::store_u32(base, reader + C::kHeaderWord16, 0);
  guest::store_u32(base, reader + C::kConsumed, 0);
  guest::store_u32(base, reader + C::kHeaderWord12, 0);
  set_state(base, reader, kContainerHeader);
}

// Release of container reader r3 (0 is left alone): its 6,500 bytes become
// zero.
PPC_FUNC_IMPL(__imp__sub_82A063A8) {
  if (const uint32_t reader = r32(ctx.r3); reader != 0) {
    guest::fill_guest(base, reader, 0, C::kSize);
  }
}

// r3 = the number of segment entries of container reader r3.
PPC_FUNC_IMPL(__imp__sub_82A06488) {
  ctx.r3 = guest::load_u32(base, r32(ctx.r3) + C::kSegmentCount);
}

// Segment entry r4 of container reader r3: its start to the word at r5 and
// its length to the word at r6, each only when the address is not 0. An
// index past the entries the record holds writes nothing.
PPC_FUNC_IMPL(__imp__sub_82A06490) {
  const uint32_t index = r32(ctx.r4);
  if (index >= C::kMaxSegments) return;
  const uint32_t entry = r32(ctx.r3) + C::kSegments + C::kSegmentSize * index;
  if (const uint32_t start = r32(ctx.r5); start != 0) {
    guest::store_u32(base, start, guest::load_u32(base, entry));
  }
  if (const uint32_t length = r32(ctx.r6); length != 0) {
    guest::store_u32(base, length, guest::load_u32(base, entry + 4));
  }
}
