// The wrappers of the game's timing consumers: routines that advance
// something by the common per-update step. Around the translated body they
// count the call for the time-source census (velra_time_source_probe), open
// a write-attribution scope, check the scene index and report a phase
// boundary of the watched manager. They change no guest state.
#pragma once

#include <atomic>
#include <cstdint>

#include "capture_stores.h"
#include "frame_timing.h"
#include "ppc/ppc_context.h"

namespace velra::native60 {

// The guest return address of each consumer's latest counted call.
extern std::atomic<uint32_t> time_source_callers[static_cast<size_t>(TimeSourceConsumer::kCount)];

// A consumer's routine name ("sub_" and its address), one string each.
const char* TimeSourceConsumerName(TimeSourceConsumer consumer);

// The census of one call: counted with its caller while the probe is on.
void CountTimeSource(TimeSourceConsumer consumer, const PPCContext& ctx);

// The engine of the timing-wrapper hook rows.
struct TimingWrapperRow {
  uint32_t routine = 0;
  TimeSourceConsumer consumer = TimeSourceConsumer::kCount;
};
void timing_wrapper(PPCContext& ctx, uint8_t* base, const TimingWrapperRow& row, PPCFunc* body);

// The keyframe player's record as it was before an advance: empty unless
// velra_time_source_probe is on and the player has a key record.
struct KeyframeSnapshot {
  uint32_t player = 0;
  uint32_t record = 0;
  uint32_t phase = 0;  // float bits
  uint32_t subframe = 0;
  uint32_t blend = 0;
  uint32_t step = 0;
  uint32_t modulus = 0;
};
KeyframeSnapshot TakeKeyframeSnapshot(const uint8_t* base, uint32_t player);
// Counts what the advance changed in the record; reports the 1st sample of
// the thread and every 120th.
void ReportNative60Keyframe(const uint8_t* base, const KeyframeSnapshot& before);

// The render queue probe's share of an animation routine's hook: while
// velra_render_queue_probe is on, the routine is the thread's capture parent
// for the length of its body (the previous one back on any way out), and
// Record files its call in the combined capture store with the enclosing
// routine as parent, r3 to r5 at entry and r3 after the body.
class AnimationCapture {
 public:
  AnimationCapture(uint32_t self, const PPCContext& ctx);
  ~AnimationCapture();
  AnimationCapture(const AnimationCapture&) = delete;
  AnimationCapture& operator=(const AnimationCapture&) = delete;
  void Record(const PPCContext& ctx);

 private:
  bool active_;
  uint32_t saved_ = 0;
  CaptureCall record_{};
};

// The engine of the call-record hook rows: with velra_render_queue_probe on,
// the call is filed in the combined capture store under the thread's
// capture parent (r3 to r5 at entry, r3 after); the parent is left as it is.
struct CallRecordRow {
  uint32_t routine = 0;
};
void call_record(PPCContext& ctx, uint8_t* base, const CallRecordRow& row, PPCFunc* body);

}  // namespace velra::native60
