// The container reader's record area, its small accessors, the header step
// with the interleaved container's header chunk, and the pass-through copy
// of a single-stream source. The header step and the copy run in the
// container module's service pass, the accessors from the container player's
// operations; both with the library's global lock held by the caller.
#include <algorithm>

#include "sound/stream_layer/audio_streams.h"
#include "sound/stream_layer/container_player_calls.h"
#include "sound/stream_layer/container_reader.h"
#include "sound/stream_layer/container_stream_header.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::stream_layer;
using C = ContainerReader;
using I = ContainerHeaderInfo;
using guest::r32;

constexpr uint32_t kAreaBytes = C::kSize * kContainerReaderCount;

// Header parse answers besides the chunk's size.
constexpr int32_t kParseWait = -1;
constexpr int32_t kParseNoHeader = 0;
// Counts past the record's tables, or tables or the chunk past its data:
// refused like a chunk of the wrong size.
constexpr int32_t kParseRefused = -2;

// Chunk offsets of the header's fixed part.
constexpr uint32_t kChunkSize = 4, kChunkByte8 = 8, kChunkByte9 = 9, kChunkValue10 = 10;
constexpr uint32_t kChunkWord12 = 12, kChunkSegmentCount = 24, kChunkSegments = 32;
constexpr uint32_t kCountSkip = 8;  // a count byte and 7 bytes not read

void set_state(uint8_t* base, uint32_t reader, ContainerState state) {
  guest::store_u8(base, reader + C::kState, state);
}

uint32_t track_field(uint32_t reader, uint32_t track, uint32_t field) {
  return reader + C::kHeaderInfo + field + I::kTrackSize * track;
}

// The info a source without an interleaved header gets: one track, one
// segment, one second-table entry {0, 1, 0, 0}.
void store_no_header(uint8_t* base, uint32_t info) {
  guest::fill_guest(base, info, 0, I::kSize);
  guest::store_u32(base, info + I::kSegmentCount, 1);
  guest::store_u32(base, info + I::kEntryCount, 1);
  guest::store_u16(base, info + I::kEntries + 2, 1);
  guest::store_u8(base, info + I::kTracks, 1);
}

int32_t parse_header(uint8_t* base, uint32_t data, int32_t length, uint32_t info) {
  if (length < static_cast<int32_t>(kHeaderChunkBytes)) return kParseWait;
  if (guest::load_u32(base, data) != kTagHeader) {
    store_no_header(base, info);
    return kParseNoHeader;
  }
  const uint64_t chunk = uint64_t{guest::load_u32(base, data + kChunkSize)} + 8;
  if (chunk > static_cast<uint64_t>(length)) return kParseRefused;
  const uint32_t tail = data + static_cast<uint32_t>(chunk) - kHeaderTailBytes;
  for (uint32_t i = 0; i < kHeaderTailBytes; ++i) {
    if (guest::load_u8(base, tail + i) != guest::load_u8(base, kHeaderTail + i)) return kParseWait;
  }
  const uint32_t segments = guest::load_u16(base, data + kChunkSegmentCount);
  if (segments > I::kMaxSegments) return kParseRefused;
  const uint64_t p1 = kChunkSegments + uint64_t{I::kSegmentSize} * segments;
  if (p1 + kCountSkip > chunk) return kParseRefused;
  const int32_t entries = static_cast<int8_t>(guest::load_u8(base, data + p1));
  if (entries < 0 || entries > static_cast<int32_t>(I::kMaxEntries)) return kParseRefused;
  const uint64_t p2 = p1 + kCountSkip + uint64_t{I::kEntrySize} * entries;
  if (p2 + kCountSkip > chunk) return kParseRefused;
  const int32_t tracks = static_cast<int8_t>(guest::load_u8(base, data + p2));
  if (tracks < 0 || tracks > static_cast<int32_t>(I::kMaxTracks)) return kParseRefused;
  if (p2 + kCountSkip + 8ull * tracks > chunk) return kParseRefused;

  guest::store_u8(base, info + I::kByte8, guest::load_u8(base, data + kChunkByte8));
  guest::store_u8(base, info + I::kByte9, guest::load_u8(base, data + kChunkByte9));
  guest::store_f32(base, info + I::kValue10,
                   static_cast<float>(guest::load_u16(base, data + kChunkValue10)));
  guest::store_u32(base, info + I::kWord12, guest::load_u32(base, data + kChunkWord12));
  guest::store_u32(base, info + I::kSegmentCount, segments);
  guest::copy_guest(base, info + I::kSegments, data + kChunkSegments, I::kSegmentSize * segments);
  guest::store_u32(base, info + I::kEntryCount, static_cast<uint32_t>(entries));
  const uint32_t entry_data = data + static_cast<uint32_t>(p1) + kCountSkip;
  for (int32_t j = 0; j < entries * 4; ++j) {
    guest::store_u16(base, info + I::kEntries + 2 * j, guest::load_u16(base, entry_data + 2 * j));
  }
  guest::store_u8(base, info + I::kTracks, static_cast<uint8_t>(tracks));
  const uint32_t track_data = data + static_cast<uint32_t>(p2) + kCountSkip;
  for (int32_t t = 0; t < tracks; ++t) {
    const uint32_t field = info + I::kTrackSize * t;
    guest::store_u32(base, field + I::kTrackRate, guest::load_u32(base, track_data + 8 * t));
    guest::store_u8(base, field + I::kTrackChannels, guest::load_u8(base, track_data + 8 * t + 4));
  }
  return static_cast<int32_t>(chunk);
}

constexpr uint32_t kFrameSize = 0xA0;
constexpr uint32_t kRegion = 0x50, kHead = 0x58, kRest = 0x60, kOut = 0x68;
constexpr uint32_t kDescription = 0x70;  // 32 bytes

}  // namespace

// Area start-up: the first clears the four records. Every call counts.
PPC_FUNC_IMPL(__imp__sub_82A062F8) {
  const uint32_t starts = guest::load_u32(base, kContainerReaderStarts);
  if (starts == 0) guest::fill_guest(base, kContainerReaders, 0, kAreaBytes);
  guest::store_u32(base, kContainerReaderStarts, starts + 1);
}

// Area shut-down: the last clears the four records.
PPC_FUNC_IMPL(__imp__sub_82A06358) {
  const uint32_t starts = guest::load_u32(base, kContainerReaderStarts) - 1;
  guest::store_u32(base, kContainerReaderStarts, starts);
  if (starts == 0) guest::fill_guest(base, kContainerReaders, 0, kAreaBytes);
}

// Creation: r3 = destination count, r4 = source object, r5 = address of the
// destination objects. The first free record, cleared, idle, with its
// objects; 0 when all four are in use, or for more destinations than the
// record holds.
PPC_FUNC_IMPL(__imp__sub_82A06B68) {
  const uint32_t count = r32(ctx.r3), source = r32(ctx.r4), objects = r32(ctx.r5);
  ctx.r3 = 0;
  if (count > ContainerPlayer::kMaxTracks) return;
  for (uint32_t i = 0; i < kContainerReaderCount; ++i) {
    const uint32_t reader = container_reader(i);
    if (guest::load_u8(base, reader + C::kInUse) != 0) continue;
    guest::fill_guest(base, reader, 0, C::kSize);
    set_state(base, reader, kContainerStopped);
    guest::store_u32(base, reader + C::kSource, source);
    for (uint32_t d = 0; d < count; ++d) {
      guest::store_u32(base, reader + C::kOutputs + 4 * d, guest::load_u32(base, objects + 4 * d));
    }
    guest::store_u8(base, reader + C::kTracks, static_cast<uint8_t>(count));
    guest::store_u8(base, reader + C::kPaused, 0);
    guest::store_u8(base, reader + C::kGoOn, 0);
    guest::store_u8(base, reader + C::kInUse, 1);
    ctx.r3 = reader;
    return;
  }
}

// r3 = reader, r4 = its source object.
PPC_FUNC_IMPL(__imp__sub_82A06438) {
  guest::store_u32(base, r32(ctx.r3) + C::kSource, r32(ctx.r4));
}
// r3 = reader, r4 = hold byte (low byte).
PPC_FUNC_IMPL(__imp__sub_82A06440) {
  guest::store_u8(base, r32(ctx.r3) + C::kPaused, static_cast<uint8_t>(ctx.r4));
}
// r3 = reader, r4 = go on after an end chunk (low byte).
PPC_FUNC_IMPL(__imp__sub_82A06448) {
  guest::store_u8(base, r32(ctx.r3) + C::kGoOn, static_cast<uint8_t>(ctx.r4));
}
// r3 = reader: the tracks of its header (signed).
PPC_FUNC_IMPL(__imp__sub_82A06450) {
  ctx.r3 =
      guest::sign_extend(static_cast<int8_t>(guest::load_u8(base, r32(ctx.r3) + C::kAnnounced)));
}
// r3 = reader, r4 = track: its sample rate; 0 for a track past the table.
PPC_FUNC_IMPL(__imp__sub_82A06460) {
  const uint32_t track = r32(ctx.r4);
  ctx.r3 = track < I::kMaxTracks
               ? guest::load_u32(base, track_field(r32(ctx.r3), track, I::kTrackRate))
               : 0;
}
// r3 = reader, r4 = track: its channel count (signed); 0 past the table.
PPC_FUNC_IMPL(__imp__sub_82A06470) {
  const uint32_t track = r32(ctx.r4);
  const int8_t channels = track < I::kMaxTracks
                              ? static_cast<int8_t>(guest::load_u8(
                                    base, track_field(r32(ctx.r3), track, I::kTrackChannels)))
                              : 0;
  ctx.r3 = guest::sign_extend(channels);
}
// r3 = reader: its running mode.
PPC_FUNC_IMPL(__imp__sub_82A064C8) { ctx.r3 = guest::load_u32(base, r32(ctx.r3) + C::kMode); }
// r3 = reader, r4 = layout callback, r5 = its user word.
PPC_FUNC_IMPL(__imp__sub_82A064D0) {
  const uint32_t reader = r32(ctx.r3);
  guest::store_u32(base, reader + C::kLayoutCallback, r32(ctx.r4));
  guest::store_u32(base, reader + C::kLayoutUser, r32(ctx.r5));
}

// Header parse: r3 = data, r4 = bytes there (signed), r5 = the header
// information to fill. r3 = -1 while fewer than 6,144 bytes are there or the
// chunk's closing text differs, 0 for data without the header (the
// information of one plain track), -2 for a header whose counts or tables do
// not fit the record or the chunk, else the chunk's size.
PPC_FUNC_IMPL(__imp__sub_82A06C38) {
  ctx.r3 = guest::sign_extend(
      parse_header(base, r32(ctx.r3), static_cast<int32_t>(r32(ctx.r4)), r32(ctx.r5)));
}

// Header step of reader r3 (state 1): reads the header chunk from the first
// 6,144 bytes of the source, or takes the source as one plain stream when its
// header says so (consuming nothing). Success: streaming (state 2), the
// chunk consumed and the layout callback told. Too little data: the step
// waits. A chunk of another size, an unfitting header or a stream that is not
// plain: a report and state 4, the data left in the source.
PPC_FUNC_IMPL(__imp__sub_82A06FE0) {
  const uint32_t reader = r32(ctx.r3);
  const uint32_t source = guest::load_u32(base, reader + C::kSource);
  const uint32_t info = reader + C::kHeaderInfo;
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t region = frame.local(kRegion);
  guest::store_u32(base, region, 0);
  guest::store_u32(base, region + 4, 0);
  const int32_t length = acquire_region(ctx, base, source, kData, kHeaderChunkBytes, region);
  const uint32_t data = guest::load_u32(base, region);
  const auto refuse = [&](uint32_t text) {
    report_player_error(ctx, base, text);
    give_back_region(ctx, base, source, kData, region);
    set_state(base, reader, kContainerFailed);
  };
  ctx.r3 = data, ctx.r4 = guest::sign_extend(length), ctx.r5 = info;
  sub_82A06C38(ctx, base);
  const auto parsed = static_cast<int32_t>(r32(ctx.r3));
  uint32_t consumed = 0;
  if (parsed == kParseWait) {
    give_back_region(ctx, base, source, kData, region);
    return;
  }
  if (parsed == kParseNoHeader) {
    const uint32_t description = frame.local(kDescription);
    guest::fill_guest(base, description, 0, StreamDescription::kSize);
    ctx.r3 = data, ctx.r4 = guest::sign_extend(length), ctx.r5 = description;
    sub_82A07748(ctx, base);
    if (guest::load_u32(base, description + StreamDescription::kKind) != kPlainStream) {
      refuse(kTextSingleStreamRefused);
      return;
    }
    guest::store_u32(base, info + I::kSegmentCount, 1);
    guest::store_u32(base, info + I::kSegments + I::kSampleCount,
                     guest::load_u32(base, description + StreamDescription::kTotalSamples));
    guest::store_u8(
        base, info + I::kTrackChannels,
        static_cast<uint8_t>(guest::load_u32(base, description + StreamDescription::kChannels)));
    guest::store_u32(base, info + I::kTrackRate,
                     guest::load_u32(base, description + StreamDescription::kRate));
    guest::store_u32(base, reader + C::kMode, kRunWhole);
  } else if (parsed < 0 || parsed != length) {
    refuse(kTextHeaderSize);
    return;
  } else {
    guest::store_u32(base, reader + C::kMode, kRunChunkScan);
    if (const uint32_t callback = guest::load_u32(base, reader + C::kLayoutCallback)) {
      ctx.r3 = guest::load_u32(base, reader + C::kLayoutUser);
      ctx.r4 = info;
      guest::call_indirect(ctx, base, callback);
    }
    consumed = static_cast<uint32_t>(parsed);
  }
  // Consumed bytes go back as free space, the rest as data.
  split_region(ctx, base, region, consumed, frame.local(kHead), frame.local(kRest));
  commit_region(ctx, base, source, kFreeSpace, frame.local(kHead));
  give_back_region(ctx, base, source, kData, frame.local(kRest));
  set_state(base, reader, kContainerRunning);
  guest::store_u32(base, reader + C::kConsumed,
                   guest::load_u32(base, reader + C::kConsumed) + consumed);
}

// Pass-through step of reader r3 (mode 1): copies as much of the source as
// the first destination takes, the rest stays in the source.
PPC_FUNC_IMPL(__imp__sub_82A06A68) {
  const uint32_t reader = r32(ctx.r3);
  const uint32_t source = guest::load_u32(base, reader + C::kSource);
  const uint32_t output = guest::load_u32(base, reader + C::kOutputs);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t in = frame.local(kRegion), out = frame.local(kOut);
  guest::store_u32(base, in, 0);
  guest::store_u32(base, in + 4, 0);
  const int32_t available = std::max(acquire_region(ctx, base, source, kData, kAllBytes, in), 0);
  if (output == 0) {
    give_back_region(ctx, base, source, kData, in);
    return;
  }
  guest::store_u32(base, out, 0);
  guest::store_u32(base, out + 4, 0);
  const int32_t room =
      acquire_region(ctx, base, output, kFreeSpace, static_cast<uint32_t>(available), out);
  // A destination that lends more than it was asked for gets only what is there.
  const auto copied = static_cast<uint32_t>(std::clamp(room, 0, available));
  guest::copy_guest(base, guest::load_u32(base, out), guest::load_u32(base, in), copied);
  guest::store_u32(base, out + 4, copied);
  commit_region(ctx, base, output, kData, out);
  split_region(ctx, base, in, copied, frame.local(kHead), frame.local(kRest));
  commit_region(ctx, base, source, kFreeSpace, frame.local(kHead));
  give_back_region(ctx, base, source, kData, frame.local(kRest));
  guest::store_u32(base, reader + C::kConsumed,
                   guest::load_u32(base, reader + C::kConsumed) + copied);
}
