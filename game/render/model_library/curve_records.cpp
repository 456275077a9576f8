// Curve records and the target animators that keep them: constructing and
// resetting a record, installing it on a channel (one record per channel, new
// records at the head of the animator's list), removing it, and the pass that
// writes every animated channel value of a block.
#include "render/model_library/curve_keys.h"
#include "render/model_library/curve_records.h"
#include "velra_pch.h"

using namespace velra::game;

namespace velra::game {

void destroy_curve_record(PPCContext& ctx, uint8_t* base, uint32_t record) {
  auto& r = guest::at<CurveRecord>(base, record);
  const uint32_t prev = r.prev;
  const uint32_t next = r.next;
  if (prev != 0) guest::at<CurveRecord>(base, prev).next = next;
  if (next != 0) guest::at<CurveRecord>(base, next).prev = prev;
  r.prev = 0;
  r.next = 0;
  release_curve(ctx, base, r.curve);
  guest::at<CurveRecord>(base, record).curve = kDefaultCurve;
  release_library_block(base, record);
}

}  // namespace velra::game

// Constructs a curve record in the memory at r3 for channel r4: the default
// curve, the time origin as parameter and step factor, no neighbours;
// r3 = the record.
PPC_FUNC_IMPL(__imp__sub_8275FF60) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t channel = guest::r32(ctx.r4);
  guest::at<CurveRecord>(base, record).curve = kDefaultCurve;
  ctx.r3 = record;
  sub_827609C8(ctx, base);
  guest::at<CurveRecord>(base, record).channel = channel;
  guest::at<CurveRecord>(base, record).curve = kDefaultCurve;
  ctx.r3 = record;
  sub_827609C8(ctx, base);
  auto& r = guest::at<CurveRecord>(base, record);
  r.prev = 0;
  r.next = 0;
  ctx.r3 = record;
}

// Resets the record at r3: parameter and step factor back to the time origin,
// its curve released and replaced by the default curve; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_827609C8) {
  const uint32_t record = guest::r32(ctx.r3);
  const float origin = guest::load_f32(base, kCurveTimeOrigin);
  guest::at<CurveRecord>(base, record).parameter = origin;
  guest::at<CurveRecord>(base, record).step = origin;
  release_curve(ctx, base, guest::at<CurveRecord>(base, record).curve);
  guest::at<CurveRecord>(base, record).curve = kDefaultCurve;
  guest::at<CurveRecord>(base, record).step = origin;
  ctx.r3 = 1;
}

// Installs record r4 (or none, r4 = 0) on channel r5 of the animator at r3,
// destroying the record that drove the channel before; r3 = 1 when a record
// was installed. A channel beyond the block's count destroys the offered
// record and leaves the channel as it was.
PPC_FUNC_IMPL(__imp__sub_82760F00) {
  const uint32_t animator = guest::r32(ctx.r3);
  const uint32_t record = guest::r32(ctx.r4);
  const uint32_t channel = guest::r32(ctx.r5);
  if (channel >= animator_channel_count(base, animator)) {
    if (record != 0) destroy_curve_record(ctx, base, record);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = animator;
  ctx.r4 = channel;
  sub_82761610(ctx, base);
  if (record == 0) {
    ctx.r3 = 0;
    return;
  }
  auto& a = guest::at<TargetAnimator>(base, animator);
  const uint32_t old_first = a.first;
  if (old_first != 0) {
    guest::at<CurveRecord>(base, old_first).prev = record;
    guest::at<CurveRecord>(base, record).next = old_first;
  }
  a.first = record;
  guest::store_u32(base, a.channels + 4 * channel, record);
  ctx.r3 = 1;
}

// Removes and destroys the record that drives channel r4 of the animator at
// r3; an empty or out-of-range channel is left alone.
PPC_FUNC_IMPL(__imp__sub_82761610) {
  const uint32_t animator = guest::r32(ctx.r3);
  const uint32_t channel = guest::r32(ctx.r4);
  if (channel >= animator_channel_count(base, animator)) return;
  auto& a = guest::at<TargetAnimator>(base, animator);
  const uint32_t entry = a.channels + 4 * channel;
  const uint32_t record = guest::load_u32(base, entry);
  if (record == 0) return;
  if (a.first == record) a.first = guest::at<CurveRecord>(base, record).next;
  destroy_curve_record(ctx, base, record);
  guest::store_u32(base, entry, 0);
}

// The evaluation pass of the animator at r3: every record's curve is
// evaluated at its parameter and the value written into its channel (the
// block marked changed); a record whose curve has ended is removed after its
// last write when the animator removes finished records.
PPC_FUNC_IMPL(__imp__sub_82761470) {
  const uint32_t animator = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t done = frame.local(0x50);
  uint32_t record = guest::at<TargetAnimator>(base, animator).first;
  while (record != 0) {
    const auto& r = guest::at<CurveRecord>(base, record);
    const uint32_t channel = r.channel;
    ctx.f1 = static_cast<double>(static_cast<float>(r.parameter));
    // A curve that leaves the byte alone must not inherit the previous
    // record's end.
    guest::store_u8(base, done, 0);
    ctx.r5 = done;
    guest::call_virtual(ctx, base, r.curve, kCurveEvaluate);
    const uint32_t block = guest::at<TargetAnimator>(base, animator).block;
    guest::store_f32(base, guest::load_u32(base, block + kBlockValues) + 4 * channel,
                     static_cast<float>(ctx.f1));
    guest::store_u8(base, block + kBlockChanged, 1);
    const uint32_t next = guest::at<CurveRecord>(base, record).next;
    if (guest::load_u8(base, done) != 0 &&
        guest::at<TargetAnimator>(base, animator).remove_when_finished != 0) {
      ctx.r3 = animator;
      ctx.r4 = channel;
      sub_82761610(ctx, base);
    }
    record = next;
  }
}
