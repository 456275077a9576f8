// The per-update work of a blend slot: its two channel steps and its layer
// set step, the deformation front-end's own per-slot work, and the queueing
// of the slot's four shape-blend jobs (channel 0, channel 1, layer 2,
// layer 1) onto the current list of the shape-blend queue, which the
// shape-blend workers drain in the same frame.
#include "orun/logging.h"
#include "platform/kernel/kernel_exports.h"
#include "render/model_instances/blend_slots.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::model_instances;

namespace {

constexpr uint32_t kSlotInUse = 0x833B8510;      // u8 per slot
constexpr uint32_t kResetRequests = 0x833B4048;  // u32 per slot, raised by the slot set-up
constexpr uint32_t kSlotJobRecords = 0x833B3848;
constexpr uint32_t kSlotJobRecordBytes = 116;
constexpr uint32_t kResetMark = 112;                  // word of a slot job record
constexpr uint32_t kShapeBlendPause = 0x832D474A;     // u8
constexpr uint32_t kShapeBlendFeatures = 0x832D4749;  // u8
constexpr uint8_t kRunChannels = 0x80, kRunSlotDeformation = 0x10;

// The shape-blend queue: two lists of 20 job addresses, their counts, the
// index of the list being filled and read, and its lock.
constexpr uint32_t kQueueLists = 0x833B3A18;
constexpr uint32_t kQueueCounts = 0x833B3AB8;
constexpr uint32_t kQueueCurrent = 0x833A234C;
constexpr uint32_t kQueueLock = 0x83C0DFF8;
constexpr uint32_t kQueueCapacity = 20;

// Shape-blend job words that decide whether a job is queued.
constexpr uint32_t kJobShapeSet = 0, kJobModel = 8, kJobPendingMask = 80;

void queue_job(PPCContext& ctx, uint8_t* base, uint32_t job) {
  ctx.r3 = job;
  sub_824B30E8(ctx, base);
}

}  // namespace

// Slot update: r3 = character number, r4 = blend slot. Does nothing for a
// slot not in use. A reset request of the slot set-up replaces the front-end's
// per-slot step by its per-slot reset for one update. While the shape-blend
// pause byte is set the steps are skipped (the layer step tests it itself),
// but the jobs are still queued: a job whose mask was not set again drops
// out once both buffer parities have been built.
PPC_FUNC_IMPL(__imp__sub_824B1198) {
  const uint32_t character = r32(ctx.r3), slot = r32(ctx.r4);
  if (guest::load_u8(base, kSlotInUse + slot) == 0) return;
  const uint32_t reset_request = kResetRequests + 4 * slot;
  const uint32_t reset_mark = kSlotJobRecords + kSlotJobRecordBytes * slot + kResetMark;
  if (guest::load_u32(base, reset_request) != 0) {
    guest::store_u32(base, reset_request, 0);
    guest::store_u32(base, reset_mark, 1);
  }
  const auto paused = [&] { return guest::load_u8(base, kShapeBlendPause) != 0; };
  const auto feature = [&](uint8_t bit) {
    return (guest::load_u8(base, kShapeBlendFeatures) & bit) != 0;
  };
  if (!paused() && feature(kRunChannels)) {
    for (uint32_t channel = 0; channel < 2; ++channel) {
      ctx.r3 = slot;
      ctx.r4 = channel;
      sub_824B1A70(ctx, base);
    }
  }
  ctx.r3 = slot;
  sub_824B2108(ctx, base);
  if (guest::load_u32(base, reset_mark) != 0) {
    guest::store_u32(base, reset_mark, 0);
    ctx.r3 = slot;
    sub_8248A530(ctx, base);
  } else if (!paused() && feature(kRunSlotDeformation)) {
    ctx.r3 = character;
    ctx.r4 = slot;
    sub_8248A640(ctx, base);
  }
  const uint32_t set = layer_set(slot);
  queue_job(ctx, base, shape_channel(slot, 0) + offsetof(ShapeChannel, job));
  queue_job(ctx, base, shape_channel(slot, 1) + offsetof(ShapeChannel, job));
  queue_job(ctx, base, set + offsetof(ShapeLayerSet, job2));
  queue_job(ctx, base, set + offsetof(ShapeLayerSet, job1));
}
