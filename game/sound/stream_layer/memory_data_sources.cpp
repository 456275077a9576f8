// Memory data sources: a block of guest memory that already holds its data,
// offered through the buffer-object interface as kind-1 data only, so that
// streams and the movie player consume loaded data like streamed data. The
// 48 records at 0x83DD63E0 are taken and changed under the file-system lock;
// the checked operations are rows of data_source_operations.csv, their work
// below.
#include <algorithm>

#include "sound/stream_layer/buffer_checks.h"
#include "sound/stream_layer/data_sources.h"
#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace velra::game::stream_layer {

using guest::r32;
using streaming::kData;
using streaming::kFreeSpace;
using streaming::MemRegion;

namespace {

MemoryDataSource& source(uint8_t* base, const PPCContext& ctx) {
  return guest::at<MemoryDataSource>(base, r32(ctx.r3));
}

void source_error(PPCContext& ctx, uint8_t* base, const MemoryDataSource& s) {
  report_bad_request(ctx, base, s.on_error, s.error_user);
}

int32_t s32(uint64_t reg) { return static_cast<int32_t>(r32(reg)); }

}  // namespace

void source_close(PPCContext& ctx, uint8_t* base) {
  guest::fill_guest(base, r32(ctx.r3), 0, sizeof(MemoryDataSource));
}

void source_name(PPCContext& ctx, uint8_t* base) { ctx.r3 = source(base, ctx).name; }

void source_set_error_callback(PPCContext& ctx, uint8_t* base) {
  MemoryDataSource& s = source(base, ctx);
  s.on_error = r32(ctx.r4);
  s.error_user = r32(ctx.r5);
}

void source_rewind(PPCContext& ctx, uint8_t* base) {
  MemoryDataSource& s = source(base, ctx);
  s.unconsumed = s.size.get();
  s.read_offset = 0;
}

void source_size_of_kind(PPCContext& ctx, uint8_t* base) {
  MemoryDataSource& s = source(base, ctx);
  const int32_t kind = s32(ctx.r4);
  int32_t bytes = 0;
  if (kind == kData) {
    bytes = s.unconsumed;
  } else if (kind != kFreeSpace) {
    source_error(ctx, base, s);
  }
  ctx.r3 = guest::sign_extend(bytes);
}

// Kind 1 hands out the next unconsumed bytes, at most r5 (a negative limit
// hands out nothing); kind 0 has nothing to hand out.
void source_acquire(PPCContext& ctx, uint8_t* base) {
  MemoryDataSource& s = source(base, ctx);
  const int32_t kind = s32(ctx.r4), most = s32(ctx.r5);
  auto& out = guest::at<MemRegion>(base, r32(ctx.r6));
  if (kind != kData) {
    out = MemRegion{};
    if (kind != kFreeSpace) source_error(ctx, base, s);
    return;
  }
  const int32_t length = std::max(0, std::min(s.unconsumed.get(), most));
  out.address = s.block + static_cast<uint32_t>(s.read_offset.get());
  out.length = length;
  s.read_offset = s.read_offset + length;
  s.unconsumed = s.unconsumed - length;
}

void source_commit(PPCContext& ctx, uint8_t* base) {
  const uint32_t region = r32(ctx.r5);
  const auto& r = guest::at<MemRegion>(base, region);
  if (r.length <= 0 || r.address == 0) return;
  const int32_t kind = s32(ctx.r4);
  if (kind == kFreeSpace || kind == kData) return;
  clear_region(base, region);
  source_error(ctx, base, source(base, ctx));
}

// Data handed back moves the read offset back by its length; it fits only
// when it was the tail of the last region handed out, else the error
// callback hears of it (the amounts have moved all the same).
void source_give_back(PPCContext& ctx, uint8_t* base) {
  MemoryDataSource& s = source(base, ctx);
  const uint32_t region = r32(ctx.r5);
  const auto& r = guest::at<MemRegion>(base, region);
  const int32_t length = r.length;
  if (length <= 0 || r.address == 0) return;
  const int32_t kind = s32(ctx.r4);
  if (kind == kData) {
    const int32_t offset =
        static_cast<int32_t>(std::max<int64_t>(0, int64_t{s.read_offset} - length));
    s.read_offset = offset;
    s.unconsumed = static_cast<int32_t>(std::min<int64_t>(s.size, int64_t{s.unconsumed} + length));
    if (static_cast<int32_t>(r.address - s.block) == offset) return;
  } else if (kind != kFreeSpace) {
    clear_region(base, region);
  }
  source_error(ctx, base, s);
}

// Whether r5 bytes of a kind are there at once; the word at r6 receives how
// many are.
void source_available(PPCContext& ctx, uint8_t* base) {
  MemoryDataSource& s = source(base, ctx);
  const int32_t kind = s32(ctx.r4), wanted = s32(ctx.r5);
  int32_t count = 0;
  if (kind == kData) {
    count = std::min(s.unconsumed.get(), wanted);
  } else if (kind != kFreeSpace) {
    source_error(ctx, base, s);
  }
  guest::store_u32(base, r32(ctx.r6), static_cast<uint32_t>(count));
  ctx.r3 = count == wanted ? 1 : 0;
}

void source_total_size(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = guest::sign_extend(source(base, ctx).size);
}

}  // namespace velra::game::stream_layer

using namespace velra::game::stream_layer;

// Creates a memory data source over the block r3 of r4 bytes, everything
// unconsumed: the first free record of the 48, or 0 when all are in use.
PPC_FUNC_IMPL(__imp__sub_829B4080) {
  const uint32_t block = r32(ctx.r3), size = r32(ctx.r4);
  sub_829B5338(ctx, base);
  uint32_t made = 0;
  for (uint32_t i = 0; i < kMemorySourceCount && made == 0; ++i) {
    const uint32_t record = kMemorySourcePool + i * sizeof(MemoryDataSource);
    auto& s = guest::at<MemoryDataSource>(base, record);
    if (s.in_use != 0) continue;
    s.table = kMemorySourceTable;
    s.in_use = 1;
    s.name = kMemorySourceName;
    s.unconsumed = static_cast<int32_t>(size);
    s.read_offset = 0;
    s.block = block;
    s.size = static_cast<int32_t>(size);
    s.on_error = 0x829B38C8;
    s.error_user = record;
    made = record;
  }
  sub_829B5378(ctx, base);
  ctx.r3 = made;
}

// Default error callback of a memory data source: posts its fixed notice,
// whatever the object and the code.
PPC_FUNC_IMPL(__imp__sub_829B38C8) {
  ctx.r3 = kMemorySourceNotice;
  sub_829C14A0(ctx, base);
}

// Give back (interface slot +28): the checked give-back body inside the
// file-system lock.
PPC_FUNC_IMPL(__imp__sub_829B3F00) { under_file_system_lock(ctx, base, sub_829B38D8); }
