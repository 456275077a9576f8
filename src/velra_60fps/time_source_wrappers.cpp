// The timing consumers' wrappers: the engine of the measured ones and the
// hooks of the keyframe advance and the two animation evaluators.
#include "time_source_wrappers.h"

#include <bit>
#include <cmath>

#include "capture_stores.h"
#include "game_step.h"
#include "keyframe_step.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"
#include "write_attribution.h"

namespace velra::native60 {

// Host code that runs around translated guest routines which advance something per update. The
// hooks share one shape: state and registers are read first, the guest body runs once, and then
// the changes are reported and the call is filed. timing_wrapper and call_record serve hook rows,
// while the three hooks written out here combine the same pieces by hand. The census arrays are
// shared between threads through relaxed atomics, whereas the keyframe counts and the capture
// parent belong to the running thread.
std::atomic<uint32_t> time_source_callers[static_cast<size_t>(TimeSourceConsumer::kCount)];

// The writer statistics tell names apart by identity: one string each.
const char* TimeSourceConsumerName(TimeSourceConsumer c) {
  // Without a default label, a compiler that warns about unhandled enumerators can point at a new
  // consumer that has no name yet.
  switch (c) {
    case TimeSourceConsumer::kAnimationKeyframe: return "sub_825A4550";
    case TimeSourceConsumer::kProceduralPhase: return "sub_825B0028";
    case TimeSourceConsumer::kCameraSceneCandidate: return "sub_825E04C8";
    case TimeSourceConsumer::kEffectOscillator: return "sub_82605298";
    case TimeSourceConsumer::kSpring: return "sub_825B7C08";
    case TimeSourceConsumer::kGameplayCountdowns: return "sub_8265E7B8";
    case TimeSourceConsumer::kCameraPublish: return "sub_82740E08";
    case TimeSourceConsumer::kCount: break;
  }
  return "";
}

namespace {

struct KeyframeCounts {
  uint64_t samples = 0;
  uint64_t phases = 0;
  uint64_t subframes = 0;
  uint64_t blends = 0;
  // A signed sum: a phase going from 0.9 back to 0.1 takes 0.8 off the total.
  double phase_delta = 0.0;
};
// Per thread, so no lock is needed; reset_state clears the counts of the thread that calls it.
thread_local KeyframeCounts t_keyframe;

void reset_state() {
  for (auto& c : time_source_callers) c.store(0);
  t_keyframe = KeyframeCounts{};
}
const seam::ResetRegistration g_reset{&reset_state};

}  // namespace

void CountTimeSource(TimeSourceConsumer consumer, const PPCContext& ctx) {
  if (!VELRA_FLAG(velra_time_source_probe)) return;
  const auto i = static_cast<size_t>(consumer);
  time_source_consumers[i].fetch_add(1, std::memory_order_relaxed);
  // The count and the caller are two separate relaxed writes, so a reader may pair a new count
  // with the caller before it.
  time_source_callers[i].store(static_cast<uint32_t>(ctx.lr), std::memory_order_relaxed);
}

void timing_wrapper(PPCContext& ctx, uint8_t* base, const TimingWrapperRow& row, PPCFunc* body) {
  const char* name = TimeSourceConsumerName(row.consumer);
  // Closed on the way out however the body ends.
  Native60WriterScope scope(base, name);
  // Must come before the body, because any call the guest routine makes overwrites lr.
  CountTimeSource(row.consumer, ctx);
  // The key and the scene index are taken before the body, since the two checks after it need the
  // values from before the step.
  const uint64_t key = TakePhaseKey(base);
  const int32_t scene_index = SceneIndex(base);
  body(ctx, base);
  Native60SceneIndexCheck(base, name, scene_index);
  ReportNative60PhaseBoundary(base, name, key);
}

// Follows player to block to record and gives up with an empty snapshot at the first zero link.
// The zero record in it is what makes ReportNative60Keyframe return at once.
KeyframeSnapshot TakeKeyframeSnapshot(const uint8_t* base, uint32_t player) {
  if (!VELRA_FLAG(velra_time_source_probe) || player == 0) return {};
  if (guest::load_u32(base, player + 24) == 0 || guest::load_u32(base, player + 4) == 0) return {};
  const uint32_t block = guest::load_u32(base, player);
  if (block == 0 || guest::load_u32(base, block + 4) == 0) return {};
  const uint32_t record = guest::load_u32(base, block);
  if (record == 0) return {};
  // The values fill the struct by position, so their order must stay that of its fields: offset 16
  // (subframe) comes before offset 12 (blend).
  return {player,
          record,
          guest::load_u32(base, record),
          guest::load_u32(base, record + 16),
          guest::load_u32(base, record + 12),
          guest::load_u32(base, player + 16),
          guest::load_u32(base, player + 12)};
}

void ReportNative60Keyframe(const uint8_t* base, const KeyframeSnapshot& before) {
  if (before.record == 0) return;
  const uint32_t phase = guest::load_u32(base, before.record);
  const uint32_t subframe = guest::load_u32(base, before.record + 16);
  const uint32_t blend = guest::load_u32(base, before.record + 12);
  KeyframeCounts& k = t_keyframe;
  ++k.samples;
  // Phases are compared as raw bits: an unchanged NaN counts as no change, while 0.0 turning into
  // -0.0 counts as one.
  if (phase != before.phase) ++k.phases;
  if (subframe != before.subframe) ++k.subframes;
  if (blend != before.blend) ++k.blends;
  const float was = std::bit_cast<float>(before.phase);
  const float now = std::bit_cast<float>(phase);
  // One infinite or NaN phase would spoil the running total for good, so such samples add nothing.
  if (std::isfinite(was) && std::isfinite(now)) k.phase_delta += static_cast<double>(now) - was;
  if (k.samples != 1 && k.samples % 120 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 keyframe record: samples={} manager={:08X} record={:08X} "
                "phase_before={} phase_after={} subframe_before={} subframe_after={} "
                "integer_step={} modulus={} changed_phase={} changed_subframe={} "
                "changed_blend={} phase_delta_total={}; observed only",
                k.samples, before.player, before.record, was, now, before.subframe, subframe,
                before.step, before.modulus, k.phases, k.subframes, k.blends, k.phase_delta);
}

// The flag is read once into active_. If it flips while the body runs, the destructor still undoes
// exactly what the constructor did.
AnimationCapture::AnimationCapture(uint32_t self, const PPCContext& ctx)
    : active_(VELRA_FLAG(velra_render_queue_probe)) {
  if (!active_) return;
  saved_ = capture_parent;
  // Built before capture_parent is replaced, so the record names the enclosing routine as its
  // parent and not itself.
  record_ = CaptureCallOf(self, ctx, saved_);
  record_.a0 = static_cast<uint32_t>(ctx.r3);
  record_.a1 = static_cast<uint32_t>(ctx.r4);
  record_.a2 = static_cast<uint32_t>(ctx.r5);
  capture_parent = self;
}

AnimationCapture::~AnimationCapture() {
  if (active_) capture_parent = saved_;
}

// To be called after the body, when r3 holds the result. The epoch is read here too, so a call is
// filed under the epoch in which it ended.
void AnimationCapture::Record(const PPCContext& ctx) {
  if (!active_) return;
  record_.epoch = capture_epoch.load(std::memory_order_relaxed);
  record_.result = static_cast<uint32_t>(ctx.r3);
  combined_capture_store.Note(record_);
}

}  // namespace velra::native60

using namespace velra::native60;

// Keyframe advance (r3 = the keyframe player): counted, its key record
// observed and a phase boundary reported around the body.
PPC_FUNC(sub_825A4550) {
  CountTimeSource(TimeSourceConsumer::kAnimationKeyframe, ctx);
  // Taken before the step scope opens and while r3 still holds the player, which the body may
  // overwrite.
  const KeyframeSnapshot snapshot = TakeKeyframeSnapshot(base, static_cast<uint32_t>(ctx.r3));
  const uint64_t key = TakePhaseKey(base);
  AnimationCapture capture(0x825A4550, ctx);
  // The keyframe step hold ends before the reports, and on any way out.
  Native60KeyframeStepScope step(base, static_cast<uint32_t>(ctx.r3));
  __imp__sub_825A4550(ctx, base);
  step.Restore();
  ReportNative60Keyframe(base, snapshot);
  ReportNative60PhaseBoundary(base, "sub_825A4550", key);
  capture.Record(ctx);
}

// Animation manager evaluator: a phase boundary reported around the body.
PPC_FUNC(sub_825B0050) {
  const uint64_t key = TakePhaseKey(base);
  AnimationCapture capture(0x825B0050, ctx);
  __imp__sub_825B0050(ctx, base);
  ReportNative60PhaseBoundary(base, "sub_825B0050", key);
  capture.Record(ctx);
}

// Poolside item evaluator: the same.
PPC_FUNC(sub_825F3110) {
  const uint64_t key = TakePhaseKey(base);
  AnimationCapture capture(0x825F3110, ctx);
  __imp__sub_825F3110(ctx, base);
  ReportNative60PhaseBoundary(base, "sub_825F3110", key);
  capture.Record(ctx);
}

namespace velra::native60 {

void call_record(PPCContext& ctx, uint8_t* base, const CallRecordRow& row, PPCFunc* body) {
  if (!VELRA_FLAG(velra_render_queue_probe)) {
    body(ctx, base);
    return;
  }
  // Registers and parent are read before the body, which may change them. A call that began with
  // the probe off is not filed, even if the probe comes on meanwhile.
  CaptureCall record = CaptureCallOf(row.routine, ctx, capture_parent);
  record.a0 = static_cast<uint32_t>(ctx.r3);
  record.a1 = static_cast<uint32_t>(ctx.r4);
  record.a2 = static_cast<uint32_t>(ctx.r5);
  body(ctx, base);
  record.epoch = capture_epoch.load(std::memory_order_relaxed);
  record.result = static_cast<uint32_t>(ctx.r3);
  combined_capture_store.Note(record);
}

}  // namespace velra::native60
