// File-reader buffer objects: the library's ring buffers over caller memory.
// The library never allocates for them: 384 records of 64 bytes at
// 0x83DE4BC0 each point at the caller's buffer. One lock, the file-system
// lock, serialises every operation on every record, their creation and the
// module's start and stop, so the producer (a reader's fill step) and the
// consumer (a decoder step) never see a half-updated ring. The checked
// operations are rows of file_reader_operations.csv, their work below; the
// ring arithmetic is in buffer_ring.cpp.
#include "sound/stream_layer/buffer_checks.h"
#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace velra::game::streaming {

using guest::r32;
using stream_layer::report_bad_request;

namespace {

FileReaderObject& reader_of(uint8_t* base, const PPCContext& ctx) {
  return guest::at<FileReaderObject>(base, r32(ctx.r3));
}

int32_t s32(uint64_t reg) { return static_cast<int32_t>(r32(reg)); }

}  // namespace

void reader_release(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = r32(ctx.r3);
  guest::fill_guest(base, object, 0, sizeof(FileReaderObject));
  guest::store_u32(base, object + 4, 0);
}

void reader_type_tag(PPCContext& ctx, uint8_t* base) { ctx.r3 = reader_of(base, ctx).tag; }

void reader_set_notify(PPCContext& ctx, uint8_t* base) {
  FileReaderObject& o = reader_of(base, ctx);
  o.notify = r32(ctx.r4);
  o.notify_user = r32(ctx.r5);
}

void reader_size_of_kind(PPCContext& ctx, uint8_t* base) {
  FileReaderObject& o = reader_of(base, ctx);
  const int32_t kind = s32(ctx.r4);
  int32_t bytes = 0;
  if (kind == kData) {
    bytes = o.data;
  } else if (kind == kFreeSpace) {
    bytes = o.free;
  } else {
    report_bad_request(ctx, base, o.notify, o.notify_user);
  }
  ctx.r3 = guest::sign_extend(bytes);
}

// r4 = kind, r5 = bytes wanted, r6 = result word: how much of the kind lies in
// one span from its position (limited by size + extra - position and by what
// the kind holds, at most r5); answers 1 when that is all of r5.
void reader_contiguous_span(PPCContext& ctx, uint8_t* base) {
  FileReaderObject& o = reader_of(base, ctx);
  const int32_t kind = s32(ctx.r4), wanted = s32(ctx.r5);
  const uint32_t result = r32(ctx.r6);
  if (kind != kFreeSpace && kind != kData) {
    report_bad_request(ctx, base, o.notify, o.notify_user);
    guest::store_u32(base, result, 0);
    ctx.r3 = wanted == 0 ? 1 : 0;
    return;
  }
  const int32_t held = kind == kData ? o.data : o.free;
  const int32_t position = kind == kData ? o.read_pos : o.write_pos;
  int32_t span =
      static_cast<int32_t>(static_cast<uint32_t>(o.size.get()) +
                           static_cast<uint32_t>(o.extra.get()) - static_cast<uint32_t>(position));
  if (held < span) span = held;
  if (span >= wanted) span = wanted;
  guest::store_u32(base, result, static_cast<uint32_t>(span));
  ctx.r3 = span == wanted ? 1 : 0;
}

void reader_buffer(PPCContext& ctx, uint8_t* base) { ctx.r3 = reader_of(base, ctx).buffer; }

void reader_size(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::sign_extend(reader_of(base, ctx).size);
}

void reader_extra(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::sign_extend(reader_of(base, ctx).extra);
}

// r4 = kind, r5 = index: counter +40 + 8 x kind + 4 x index. Kind and index
// are 0 or 1; anything else answers 0 rather than a word of another field.
void reader_counter(PPCContext& ctx, uint8_t* base) {
  const uint32_t kind = r32(ctx.r4), index = r32(ctx.r5);
  ctx.r3 = kind < 2 && index < 2
               ? guest::sign_extend(reader_of(base, ctx).counters[2 * kind + index])
               : 0;
}

}  // namespace velra::game::streaming

using namespace velra::game::streaming;

// Creates a file-reader object over the buffer r3 of r4 bytes with r5 extra
// bytes usable past its end: the first free record of the pool, empty and
// reset, with the default notify routine and its own address as user word;
// 0 (without a report) when all 384 are in use.
PPC_FUNC_IMPL(__imp__sub_829A8860) {
  const uint32_t buffer = r32(ctx.r3), size = r32(ctx.r4), extra = r32(ctx.r5);
  sub_829B5338(ctx, base);
  uint32_t made = 0;
  for (uint32_t i = 0; i < kFileReaderCount; ++i) {
    const uint32_t record = kFileReaderPool + i * sizeof(FileReaderObject);
    auto& o = guest::at<FileReaderObject>(base, record);
    if (o.in_use != 0) continue;
    o.table = kFileReaderTable;
    o.in_use = 1;
    o.tag = kFileReaderTag;
    o.buffer = buffer;
    o.size = static_cast<int32_t>(size);
    o.extra = static_cast<int32_t>(extra);
    o.notify = 0x829A7C08;
    o.notify_user = record;
    ctx.r3 = record;
    sub_829A7C18(ctx, base);
    made = record;
    break;
  }
  sub_829B5378(ctx, base);
  ctx.r3 = made;
}

// The interface's ring operations (slots +20, +24, +28, +32): the ring
// arithmetic inside the file-system lock, with the caller's r3 to r6.
PPC_FUNC_IMPL(__imp__sub_829A83B0) {
  velra::game::stream_layer::under_file_system_lock(ctx, base, sub_829A7C18);
}
PPC_FUNC_IMPL(__imp__sub_829A84A8) {
  velra::game::stream_layer::under_file_system_lock(ctx, base, sub_829A7C80);
}
PPC_FUNC_IMPL(__imp__sub_829A8520) {
  velra::game::stream_layer::under_file_system_lock(ctx, base, sub_829A7FA0);
}
PPC_FUNC_IMPL(__imp__sub_829A84E8) {
  velra::game::stream_layer::under_file_system_lock(ctx, base, sub_829A7E20);
}
