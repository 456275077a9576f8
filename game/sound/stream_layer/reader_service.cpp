// The stream readers' service: the pass over the pool that the library's
// server step runs twice per round, the step of one reader (deferred stops,
// closing, opening and sizing its file, failed files, then the fill step),
// and the two file-layer passes that frame it.
#include "sound/stream_layer/stream_calls.h"
#include "sound/stream_layer/stream_readers.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

constexpr uint32_t kStatusFailed = 3;
constexpr uint32_t kSeekStart = 0;
constexpr uint32_t kSeekEnd = 2;

void seek(PPCContext& ctx, uint8_t* base, uint32_t request, uint32_t origin) {
  ctx.r3 = request;
  ctx.r4 = 0;
  ctx.r5 = origin;
  sub_829AB440(ctx, base);
}

void report(PPCContext& ctx, uint8_t* base, uint32_t text, uint32_t name) {
  ctx.r3 = text;
  ctx.r4 = name;
  sub_829B0660(ctx, base);
}

void release_request(PPCContext& ctx, uint8_t* base, StreamReader& reader) {
  const uint32_t request = reader.request;
  if (request == 0) return;
  reader.request = 0;
  ctx.r3 = request;
  sub_829AB2D0(ctx, base);
}

void fail(StreamReader& reader) {
  reader.file_open = 0;
  reader.open_pending = 0;
  reader.state = kReaderFailed;
}

// The opened file's size: its data is cut to the file, and a whole-file
// reader takes the file's size.
void size_file(PPCContext& ctx, uint8_t* base, uint32_t address) {
  auto& reader = reader_at(base, address);
  const uint32_t request = reader.request;
  seek(ctx, base, request, kSeekEnd);
  ctx.r3 = request;
  sub_829AB380(ctx, base);
  const auto file_sectors = static_cast<int32_t>(r32(ctx.r3));
  int64_t bytes = 0;
  if (reader.open_mode != 0) {
    bytes = int64_t{file_sectors} * kSectorBytes;
  } else {
    ctx.r3 = request;
    sub_829AB908(ctx, base);
    bytes = static_cast<int64_t>(ctx.r3);
    if (bytes < 0) {
      ctx.r3 = reader.name.get();
      sub_829ABF28(ctx, base);
      bytes = static_cast<int64_t>(ctx.r3);
    }
  }
  seek(ctx, base, request, kSeekStart);
  if (static_cast<uint64_t>(reader.size_bytes.get()) == kWholeFileBytes) {
    reader.size_bytes = bytes;
    reader.size_sectors = file_sectors;
  }
  if (reader.start_sector > file_sectors) reader.start_sector = file_sectors;
  if (int64_t{reader.start_sector} + reader.size_sectors > file_sectors) {
    const int32_t left = file_sectors - reader.start_sector;
    reader.size_sectors = left;
    reader.size_bytes = int64_t{left} * kSectorBytes;
  }
  ctx.r3 = address;
  ctx.r4 = 0;
  sub_829B2B10(ctx, base);
  reader.open_pending = 0;
}

}  // namespace

// Service step of reader r3 (run by the pass with the global lock held).
PPC_FUNC_IMPL(__imp__sub_829B3000) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  auto& reader = reader_at(base, address);
  if (reader.read_in_flight == 0) {
    if (reader.stop_pending == 1) {
      reader.stop_pending = 0;
      if (reader.reset_mark == 0) reader.state = kReaderReady;
    }
    if (reader.close_pending == 1) {
      release_request(ctx, base, reader);
      reader.close_pending = 0;
      reader.file_open = 0;
    }
    if (reader.open_pending == 1) {
      if (reader.file_open == 0) {
        reader.file_open = 1;
        if (reader.request == 0) {
          ctx.r3 = reader.name.get();
          ctx.r4 = reader.open_mode.get();
          ctx.r5 = 0;
          sub_829ABD90(ctx, base);
          reader.request = r32(ctx.r3);
          if (reader.request == 0) {
            report(ctx, base, kTextOpenFailed, reader.name);
            fail(reader);
            return;
          }
        }
      }
      ctx.r3 = reader.request.get();
      sub_829AB760(ctx, base);
      if (r32(ctx.r3) != 0) {
        if (reader.open_pending == 1 && reader.close_pending == 1) return;
        size_file(ctx, base, address);
      }
      ctx.r3 = reader.request.get();
      sub_829AB6A0(ctx, base);
      if (r32(ctx.r3) == kStatusFailed) {
        report(ctx, base, kTextRequestFailed, reader.name);
        release_request(ctx, base, reader);
        fail(reader);
        return;
      }
    }
    if (reader.reset_mark == 1) reader.reset_mark = 0;
  }
  if (reader.state == kReaderReading && reader.file_open == 1 && reader.open_pending == 0) {
    ctx.r3 = address;
    sub_829B2C40(ctx, base);
  }
}

// Pass over the reader pool under the global lock: the step of every reader
// in use, in pool order. A pass entered again from inside one (a callback)
// returns at once; the busy word 0x82E7D63C keeps them apart.
PPC_FUNC_IMPL(__imp__sub_829B3610) {
  LibraryLock lock(ctx, base);
  ctx.r3 = kReaderServiceBusy;
  sub_829B1050(ctx, base);
  if (r32(ctx.r3) == 0) return;
  for (uint32_t i = 0; i < kReaderCount; ++i) {
    const uint32_t reader = reader_address(i);
    if (reader_at(base, reader).in_use != 1) continue;
    ctx.r3 = reader;
    sub_829B3000(ctx, base);
  }
  guest::store_u32(base, kReaderServiceBusy, 0);
}

// The file devices' service pass under the global lock.
PPC_FUNC_IMPL(__imp__sub_829B3278) {
  LibraryLock lock(ctx, base);
  sub_829AB5C0(ctx, base);
}

// The device list pass, then control code 500 to every device.
PPC_FUNC_IMPL(__imp__sub_829B2888) {
  sub_829AAF60(ctx, base);
  sub_829AB628(ctx, base);
}
