// Creation of curve records: a motion or a fade starts a curve on one channel
// of one channel block through the animator set, which picks the block's
// target animator. The three shapes of curve (keyed, ramp, transition) share
// every step but the binder that builds the curve, so one engine runs them
// all from a table.
#include "render/model_library/curve_records.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

// Animator set fields and slots used here.
constexpr uint32_t kAnimatorTable = 16;  // +16: indexed target animators
constexpr uint32_t kAnimatorExists = 6;  // slot 6: r4 = block index -> r3 non-zero

struct CreationShape {
  PPCFunc* binder;
  // Register of the first key at the creation routine (0 for a ramp, which
  // has none); the binder receives it one register down, because its record
  // takes r3 where the creation routine has the animator and the channel.
  int key_register;
};

enum Shape { kKeyed, kRamp, kTransition };
constexpr CreationShape kShapes[] = {
    {sub_82760B80, 5},  // keyed curve: r5 = first key, f1 = window start, f2 = length
    {sub_82760C30, 0},  // ramp: f1 = from, f2 = to, f3 = duration
    {sub_82760D10, 8},  // transition: ramp arguments, r8 = first key, f4, f5 as keyed
};

// r3 = animator, r4 = channel j, the curve arguments of the shape; r3 = 1
// when the new record drives channel j. Any failure after the channel check
// leaves the channel without an animation.
void create_curve_record(PPCContext& ctx, uint8_t* base, const CreationShape& shape) {
  const uint32_t animator = guest::r32(ctx.r3);
  const uint32_t channel = guest::r32(ctx.r4);
  if (channel >= animator_channel_count(base, animator)) {
    ctx.r3 = 0;
    return;
  }
  const uint64_t key = shape.key_register != 0 ? ctx.gpr(shape.key_register) : 0;
  const double f1 = ctx.f1, f2 = ctx.f2, f3 = ctx.f3, f4 = ctx.f4, f5 = ctx.f5;

  ctx.r3 = kCurveHeap;
  ctx.r4 = kCurveRecordSize;
  ctx.r5 = 2;
  sub_82751120(ctx, base);
  uint32_t record = guest::r32(ctx.r3);
  if (record != 0) {
    ctx.r3 = record;
    ctx.r4 = channel;
    sub_8275FF60(ctx, base);
    guest::at<CurveRecord>(base, record).channel = channel;
    ctx.r3 = record;
    sub_827609C8(ctx, base);

    ctx.r3 = record;
    if (shape.key_register != 0) ctx.gpr(shape.key_register - 1) = key;
    ctx.f1 = f1;
    ctx.f2 = f2;
    ctx.f3 = f3;
    ctx.f4 = f4;
    ctx.f5 = f5;
    shape.binder(ctx, base);
    if (guest::r32(ctx.r3) == 0) {
      destroy_curve_record(ctx, base, record);
      record = 0;
    }
  }
  ctx.r3 = animator;
  ctx.r4 = record;
  ctx.r5 = channel;
  sub_82760F00(ctx, base);
}

// An animator set entry: r4 = block index; when the set has that animator the
// creation runs on it with the remaining arguments in place, else r3 = 0.
void create_on_block(PPCContext& ctx, uint8_t* base, const CreationShape& shape) {
  const uint32_t set = guest::r32(ctx.r3);
  const uint32_t index = guest::r32(ctx.r4);
  const uint32_t channel = guest::r32(ctx.r5);
  // The shape's arguments sit one register further up at the entry.
  const uint64_t key = shape.key_register != 0 ? ctx.gpr(shape.key_register + 1) : 0;
  const double f1 = ctx.f1, f2 = ctx.f2, f3 = ctx.f3, f4 = ctx.f4, f5 = ctx.f5;
  ctx.r4 = index;
  guest::call_virtual(ctx, base, set, kAnimatorExists);
  if (guest::r32(ctx.r3) == 0) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t table = guest::load_u32(base, set + kAnimatorTable);
  ctx.r3 = guest::load_u32(base, table + 4 * index);
  ctx.r4 = channel;
  if (shape.key_register != 0) ctx.gpr(shape.key_register) = key;
  ctx.f1 = f1;
  ctx.f2 = f2;
  ctx.f3 = f3;
  ctx.f4 = f4;
  ctx.f5 = f5;
  create_curve_record(ctx, base, shape);
}

}  // namespace

// Keyed curve on channel r4 of the animator at r3: r5 = first key,
// f1 = window start, f2 = window length.
PPC_FUNC_IMPL(__imp__sub_82761000) { create_curve_record(ctx, base, kShapes[kKeyed]); }

// Ramp on channel r4 of the animator at r3: f1 = from, f2 = to,
// f3 = duration.
PPC_FUNC_IMPL(__imp__sub_82761170) { create_curve_record(ctx, base, kShapes[kRamp]); }

// Transition (a ramp, then a keyed curve) on channel r4 of the animator at
// r3: f1 = from, f2 = to, f3 = duration, r8 = first key, f4 = window start,
// f5 = window length.
PPC_FUNC_IMPL(__imp__sub_827612E8) { create_curve_record(ctx, base, kShapes[kTransition]); }

// Animator set slot 3: a keyed curve on block r4, channel r5 (r6 = first key,
// f1, f2 as for the keyed creation).
PPC_FUNC_IMPL(__imp__sub_82761BD8) { create_on_block(ctx, base, kShapes[kKeyed]); }

// Animator set slot 4: a ramp on block r4, channel r5 (f1, f2, f3).
PPC_FUNC_IMPL(__imp__sub_82761C68) { create_on_block(ctx, base, kShapes[kRamp]); }

// Animator set slot 5: a transition on block r4, channel r5 (f1, f2, f3,
// r9 = first key, f4, f5).
PPC_FUNC_IMPL(__imp__sub_82761D00) { create_on_block(ctx, base, kShapes[kTransition]); }
