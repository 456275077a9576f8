// The stream reader's fill step: it collects the read in flight, hands the
// filled sectors to the reader's buffer object as data, advances the
// position, decides when the reader has finished or failed, and starts the
// next read while the buffer holds less than the refill threshold. It never
// waits: one completion and at most one new read per call.
#include <algorithm>

#include "sound/stream_layer/stream_calls.h"
#include "sound/stream_layer/stream_readers.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

constexpr uint32_t kStatusDone = 1;
constexpr uint32_t kStatusFailed = 3;

uint32_t request_status(PPCContext& ctx, uint8_t* base, uint32_t request) {
  ctx.r3 = request;
  sub_829AB6A0(ctx, base);
  return r32(ctx.r3);
}

// One more failed read: counted while the library's limit allows it (a
// negative limit allows any number), else the reader fails.
void count_read_error(uint8_t* base, StreamReader& reader) {
  const auto limit = static_cast<int32_t>(guest::load_u32(base, kReadErrorLimit));
  const uint32_t errors = reader.errors;
  if (limit < 0 || static_cast<int32_t>(errors) < limit) {
    if (errors != kErrorCeiling) reader.errors = errors + 1;
  } else {
    reader.state = kReaderFailed;
  }
}

// The read in flight has completed: its sectors go to the buffer as data,
// the unused tail of the region back as free space.
void complete_read(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t head, uint32_t rest) {
  auto& reader = reader_at(base, address);
  reader.read_in_flight = 0;
  const uint32_t sectors = static_cast<uint32_t>(reader.sectors_asked.get());
  const uint32_t bytes = sectors * kSectorBytes;
  ctx.r3 = address + offsetof(StreamReader, region);
  ctx.r4 = bytes;
  ctx.r5 = head;
  ctx.r6 = rest;
  sub_829B67B8(ctx, base);
  buffer_call(ctx, base, reader.buffer, DataBufferInterface::kCommit, kData, head);
  buffer_call(ctx, base, reader.buffer, DataBufferInterface::kGiveBack, kFreeSpace, rest);
  reader.region.address = 0;
  reader.region.length = 0;
  reader.delivered = reader.delivered + bytes;
  reader.position = static_cast<int32_t>(static_cast<uint32_t>(reader.position) + sectors);
  if (reader.position == reader.marker_sector && reader.end_callback != 0) {
    ctx.r3 = reader.end_user.get();
    guest::call_indirect(ctx, base, reader.end_callback);
  }
  const uint32_t limit = reader.stop_limit;
  if (static_cast<uint32_t>(reader.position) >= static_cast<uint32_t>(reader.size_sectors) ||
      (limit < kWholeFile && (reader.delivered >> kSectorShift) >= limit)) {
    reader.state = kReaderFinished;
  }
  reader.errors = 0;
}

// The read in flight has failed: its region goes back as free space.
void fail_read(PPCContext& ctx, uint8_t* base, uint32_t address) {
  auto& reader = reader_at(base, address);
  reader.read_in_flight = 0;
  buffer_call(ctx, base, reader.buffer, DataBufferInterface::kGiveBack, kFreeSpace,
              address + offsetof(StreamReader, region));
  reader.region.address = 0;
  reader.region.length = 0;
  count_read_error(base, reader);
}

}  // namespace

// Fill step of reader r3 (run by its service step under the global lock
// while it reads with its file open). No result.
PPC_FUNC_IMPL(__imp__sub_829B2C40) {
  const uint32_t address = r32(ctx.r3);
  if (address == 0) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t head = frame.local(0x50), rest = frame.local(0x58);
  const uint32_t acquired = frame.local(0x60);
  auto& reader = reader_at(base, address);

  const uint32_t status = request_status(ctx, base, reader.request);
  if (reader.read_in_flight == 1) {
    if (status == kStatusDone) {
      complete_read(ctx, base, address, head, rest);
    } else if (status == kStatusFailed) {
      fail_read(ctx, base, address);
    }
  }
  if (reader.state == kReaderFailed || reader.read_in_flight == 1) return;

  reader.region.length = 0;
  reader.read_in_flight = 1;
  reader.region.address = 0;
  if (reader.pause == 1 || reader.stop_pending == 1) {
    reader.read_in_flight = 0;
    return;
  }
  if (reader.size_sectors == 0) {
    reader.sectors_asked = 0;
    reader.state = kReaderFinished;
    reader.read_in_flight = 0;
    return;
  }
  const uint32_t buffer = reader.buffer;
  if (buffer == 0 || guest::load_u32(base, buffer) == 0) {
    guest::store_u32(base, kNoBufferSteps, guest::load_u32(base, kNoBufferSteps) + 1);
    reader.read_in_flight = 0;
    return;
  }
  const auto free_space = static_cast<int32_t>(
      buffer_call(ctx, base, buffer, DataBufferInterface::kSizeOfKind, kFreeSpace));
  if (reader.capacity - free_space >= reader.threshold) {
    reader.read_in_flight = 0;
    return;
  }

  guest::at<MemRegion>(base, acquired) = MemRegion{};
  buffer_call(ctx, base, buffer, DataBufferInterface::kAcquire, kFreeSpace,
              static_cast<uint32_t>(reader.read_size.get()), acquired);
  const MemRegion region = guest::at<MemRegion>(base, acquired);
  const int32_t position = reader.position;
  int32_t sectors = static_cast<int32_t>(region.length) / static_cast<int32_t>(kSectorBytes);
  sectors = std::min<int32_t>(sectors, reader.marker_sector - position);
  sectors = std::min<int32_t>(sectors, reader.size_sectors - position);
  sectors = std::min<int32_t>(sectors, reader.max_sectors);
  ctx.r3 = reader.request.get();
  ctx.r4 = guest::sign_extend(position + reader.start_sector);
  ctx.r5 = 0;
  sub_829AB440(ctx, base);
  const uint32_t limit = reader.stop_limit;
  if (limit != kWholeFile) {
    sectors = std::min<int32_t>(sectors,
                                static_cast<int32_t>(limit - (reader.delivered >> kSectorShift)));
  }
  ctx.r3 = reader.request.get();
  ctx.r4 = guest::sign_extend(sectors);
  ctx.r5 = region.address.get();
  sub_829AB500(ctx, base);
  const auto started = static_cast<int32_t>(r32(ctx.r3));
  reader.sectors_asked = started;
  reader.region = region;
  if (started > 0) return;

  buffer_call(ctx, base, buffer, DataBufferInterface::kGiveBack, kFreeSpace, acquired);
  reader.region.address = 0;
  reader.region.length = 0;
  reader.read_in_flight = 0;
  if (request_status(ctx, base, reader.request) == kStatusFailed) count_read_error(base, reader);
}
