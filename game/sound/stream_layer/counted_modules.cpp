// The engine of the counted module start-ups and shut-downs (the rows of
// module_counters.csv and of the core's library_modules.csv).
#include "sound/stream_layer/counted_modules.h"

#include "sound/stream_layer/module_records.h"
#include "sound/streaming/library_records.h"

namespace velra::game::stream_layer {

namespace {

using guest::r32;
using streaming::report_text;

// Adds delta to the count word and answers the new count; an atomic count
// changes in one indivisible step, as the guest's reserved load and
// conditional store do.
int32_t add_to_count(uint8_t* base, uint32_t address, int32_t delta, bool atomic) {
  if (atomic) return streaming::atomic_add_s32(base, address, delta);
  const int32_t value = static_cast<int32_t>(guest::load_u32(base, address)) + delta;
  guest::store_u32(base, address, static_cast<uint32_t>(value));
  return value;
}

// One entry and exit of a section, each failure reported with its text.
void probe_section(PPCContext& ctx, uint8_t* base, uint32_t section, const CountedModuleRow& row) {
  ctx.r3 = section;
  sub_829B6048(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) report_text(ctx, base, row.probe_enter);
  ctx.r3 = section;
  sub_829B60E0(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) report_text(ctx, base, row.probe_leave);
}

// The work at the edge that both directions share.
void edge_work(PPCContext& ctx, uint8_t* base, const CountedModuleRow& row) {
  if (row.call) row.call(ctx, base);
  if (row.cleared) guest::store_u32(base, row.cleared, 0);
  if (row.pool) guest::fill_guest(base, row.pool, 0, row.pool_size);
  if (row.reset) row.reset(base);
}

}  // namespace

void reset_file_layer(uint8_t* base) {
  guest::fill_guest(base, kFileHandles, 0, kFileHandlesSize);
  guest::fill_guest(base, kArchiveTable, 0, kArchiveTableSize);
  guest::fill_guest(base, kTraceRing, 0xFF, kTraceRingSize);
  guest::fill_guest(base, kBeginCounts, 0, kBeginCountsSize);
  guest::store_u32(base, kTraceNext, 0);
  guest::store_u32(base, kFileLayerWord1C4, 0);
  guest::store_u32(base, kFileLayerWord200, 0);
  guest::store_u32(base, kFileLayerWord204, 0);
  guest::store_u32(base, kFileLayerWord0A0, 0xFFFFFFFFu);
  guest::store_u32(base, kFileLayerWord0A4, 1);
}

void counted_module(PPCContext& ctx, uint8_t* base, const CountedModuleRow& row) {
  const bool starting = row.step == CountStep::start;
  if (row.mark) guest::store_u32(base, row.mark, row.mark_text);
  if (row.shared_lock) {
    if (starting) sub_829B5250(ctx, base);
    sub_829B5338(ctx, base);
  }
  const int32_t count = add_to_count(base, row.count, starting ? 1 : -1, row.atomic != 0);
  const bool edge = starting ? count == 1 : count == 0;
  bool made = true;
  if (edge) {
    edge_work(ctx, base, row);
    if (row.section && starting) {
      ctx.r3 = row.section_memory;
      ctx.r4 = kSectionMemorySize;
      sub_829B5ED8(ctx, base);
      const uint32_t section = r32(ctx.r3);
      guest::store_u32(base, row.section, section);
      if (section == 0 && row.create_failed) {
        report_text(ctx, base, row.create_failed);
        made = false;
      } else if (section != 0 && row.probe_enter) {
        probe_section(ctx, base, section, row);
      }
    } else if (row.section) {
      const uint32_t section = guest::load_u32(base, row.section);
      if (row.probe_enter) probe_section(ctx, base, section, row);
      if (section != 0) {
        ctx.r3 = section;
        sub_829B5FB8(ctx, base);
        guest::store_u32(base, row.section, 0);
      }
    }
  }
  if (row.shared_lock) {
    sub_829B5378(ctx, base);
    if (!starting) sub_829B52C0(ctx, base);
  }
  switch (row.answer) {
    case CountAnswer::none: break;
    case CountAnswer::one: ctx.r3 = 1; break;
    case CountAnswer::status: ctx.r3 = made ? 0 : 0xFFFFFFFFFFFFFFFFull; break;
  }
}

}  // namespace velra::game::stream_layer
