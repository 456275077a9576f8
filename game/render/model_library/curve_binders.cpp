// Curve builders and the binders that put a new curve into a curve record:
// a keyed curve over a packed key stream played from a window start, a ramp
// from one value to another over a duration, and a transition that plays a
// ramp and then a keyed curve. Every binder first drops the record's old
// curve for the null curve, so a record whose binding fails holds a harmless
// curve and the binder answers 0. All curves live in the second heap.
#include "render/model_library/curve_keys.h"
#include "render/model_library/curve_records.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

constexpr uint32_t kDurationReplacement = 0x823EB800;  // f64

constexpr uint32_t kKeyCurveSize = 36;
constexpr uint32_t kWindowedKeyCurveSize = 52;
constexpr uint32_t kRampCurveSize = 28;
constexpr uint32_t kSequenceSize = 16;

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// A block of the second heap, or 0.
uint32_t allocate_curve(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = kCurveHeap;
  ctx.r4 = size;
  ctx.r5 = 2;
  sub_82751120(ctx, base);
  return guest::r32(ctx.r3);
}

// Releases the record's curve and leaves the null curve in its place.
void drop_curve(PPCContext& ctx, uint8_t* base, uint32_t record) {
  release_curve(ctx, base, guest::at<CurveRecord>(base, record).curve);
  guest::at<CurveRecord>(base, record).curve = kDefaultCurve;
}

// Puts a new curve into the record at the time origin with the given step
// factor and answers 1 in r3; no curve (0) answers 0 and leaves the null
// curve.
void install(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t curve, float step) {
  ctx.r3 = curve != 0 ? 1 : 0;
  if (curve == 0) return;
  auto& r = guest::at<CurveRecord>(base, record);
  r.curve = curve;
  r.parameter = constant(base, kCurveTimeOrigin);
  r.step = step;
}

// A keyed curve over the stream at key played from window_start, or 0.
uint32_t make_key_curve(PPCContext& ctx, uint8_t* base, uint32_t key, double window_start,
                        double window_length) {
  ctx.r3 = key;
  ctx.f1 = window_start;
  ctx.f2 = window_length;
  sub_82760A38(ctx, base);
  return guest::r32(ctx.r3);
}

// A ramp in a new block, or 0 when there is no memory.
uint32_t make_ramp(PPCContext& ctx, uint8_t* base, double from, double to, double duration) {
  const uint32_t memory = allocate_curve(ctx, base, kRampCurveSize);
  if (memory == 0) return 0;
  ctx.r3 = memory;
  ctx.f1 = duration;
  ctx.f2 = from;
  ctx.f3 = to;
  sub_8275FE00(ctx, base);
  return guest::r32(ctx.r3);
}

bool append(PPCContext& ctx, uint8_t* base, uint32_t sequence, uint32_t curve) {
  ctx.r3 = sequence;
  ctx.r4 = curve;
  sub_8275E230(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

}  // namespace

// A keyed curve over the stream whose first key is r3, played from window
// start f1 over window length f2: r3 = a plain key curve when the window
// starts at the time origin and is unbounded, else a windowed key curve; 0
// without a stream or without memory.
PPC_FUNC_IMPL(__imp__sub_82760A38) {
  const uint32_t key = guest::r32(ctx.r3);
  const double window_start = ctx.f1;
  const double window_length = ctx.f2;
  if (key == 0) {
    ctx.r3 = 0;
    return;
  }
  const float origin = constant(base, kCurveTimeOrigin);
  const float zero = constant(base, kCurveZeroCoefficient);
  if (window_start == origin && window_length < zero) {
    const uint32_t curve = allocate_curve(ctx, base, kKeyCurveSize);
    if (curve == 0) return;
    ctx.r3 = curve;
    ctx.r4 = key;
    sub_8275D298(ctx, base);
    guest::store_u32(base, curve, kKeyCurveClassTable);
    ctx.r3 = curve;
    return;
  }
  const uint32_t curve = allocate_curve(ctx, base, kWindowedKeyCurveSize);
  if (curve == 0) return;
  auto& w = guest::at<WindowedKeyCurve>(base, curve);
  w.class_table = kWindowedKeyCurveBaseClassTable;
  for (auto& coefficient : w.cursor.c) coefficient = zero;
  w.cursor.class_table = kCurveCursorClassTable;
  w.cursor.first_key = 0;
  w.cursor.current_key = 0;
  w.cursor.start = origin;
  w.cursor.end = origin;
  ctx.r3 = curve;
  ctx.r4 = key;
  ctx.f1 = window_start;
  ctx.f2 = window_length;
  sub_8275DDD0(ctx, base);
  guest::store_u32(base, curve, kWindowedKeyCurveClassTable);
  ctx.r3 = curve;
}

// Builds a ramp in the 28 bytes at r3: duration f1 (a negative or NaN one is
// replaced), from f2, to f3; its slope comes from the length that the ramp's
// base class reports. r3 = the ramp.
PPC_FUNC_IMPL(__imp__sub_8275FE00) {
  const uint32_t ramp = guest::r32(ctx.r3);
  const double duration = ctx.f1;
  const double from = ctx.f2;
  const double to = ctx.f3;
  guest::store_f32(base, ramp + 0x04, static_cast<float>(from));
  guest::store_f32(base, ramp + 0x08, static_cast<float>(to));
  guest::store_f32(base, ramp + 0x18,
                   duration >= 0.0
                       ? static_cast<float>(duration)
                       : static_cast<float>(guest::load_f64(base, kDurationReplacement)));
  guest::store_u32(base, ramp, kRampCurveBaseClassTable);
  ctx.r3 = ramp;
  guest::call_table_slot(ctx, base, kRampCurveBaseClassTable, kCurveLength);
  const float length = static_cast<float>(ctx.f1);
  const float zero = constant(base, kCurveZeroCoefficient);
  guest::store_f32(base, ramp + 0x10, zero);
  guest::store_f32(base, ramp + 0x14, zero);
  guest::store_u32(base, ramp, kRampCurveClassTable);
  const float difference = static_cast<float>(to - from);
  const float reciprocal = 1.0f / length;
  guest::store_f32(base, ramp + 0x0C, difference * reciprocal);
  ctx.r3 = ramp;
}

// Appends curve r4 to the sequence at r3: r3 = 1 when it took it. A null
// curve is refused; a curve offered to a full sequence is released.
PPC_FUNC_IMPL(__imp__sub_8275E230) {
  const uint32_t sequence = guest::r32(ctx.r3);
  const uint32_t curve = guest::r32(ctx.r4);
  const uint32_t count = guest::load_u32(base, sequence + 12);
  if (count >= 2) {
    release_curve(ctx, base, curve);
    ctx.r3 = 0;
    return;
  }
  if (curve == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, sequence + 4 + 4 * count, curve);
  guest::store_u32(base, sequence + 12, count + 1);
  ctx.r3 = 1;
}

// Keyed curve binder: r3 = record, r4 = first key, f1 = window start,
// f2 = window length; r3 = 1 when bound. The record starts at the time origin
// with the zero coefficient as step factor, so its first advance does not
// move it.
PPC_FUNC_IMPL(__imp__sub_82760B80) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t key = guest::r32(ctx.r4);
  const double window_start = ctx.f1;
  const double window_length = ctx.f2;
  drop_curve(ctx, base, record);
  const uint32_t curve = make_key_curve(ctx, base, key, window_start, window_length);
  install(ctx, base, record, curve, constant(base, kCurveZeroCoefficient));
}

// Ramp binder: r3 = record, f1 = from, f2 = to, f3 = duration; r3 = 1 when
// bound. A negative duration is refused.
PPC_FUNC_IMPL(__imp__sub_82760C30) {
  const uint32_t record = guest::r32(ctx.r3);
  const double from = ctx.f1;
  const double to = ctx.f2;
  const double duration = ctx.f3;
  drop_curve(ctx, base, record);
  if (duration < constant(base, kCurveZeroCoefficient)) {
    ctx.r3 = 0;
    return;
  }
  install(ctx, base, record, make_ramp(ctx, base, from, to, duration),
          constant(base, kCurveTimeOrigin));
}

// Transition binder: r3 = record, f1 = from, f2 = to, f3 = duration,
// r7 = first key, f4 = window start, f5 = window length; r3 = 1 when bound.
// A ramp over the duration followed by the keyed curve; without a positive
// duration only the keyed curve, without a stream only the ramp.
PPC_FUNC_IMPL(__imp__sub_82760D10) {
  const uint32_t record = guest::r32(ctx.r3);
  const double from = ctx.f1;
  const double to = ctx.f2;
  const double duration = ctx.f3;
  const uint32_t key = guest::r32(ctx.r7);
  const double window_start = ctx.f4;
  const double window_length = ctx.f5;
  drop_curve(ctx, base, record);
  const float zero = constant(base, kCurveZeroCoefficient);
  if (duration < zero && key == 0) {
    ctx.r3 = 0;
    return;
  }
  if (!(duration > zero)) {
    ctx.r3 = record;
    ctx.r4 = key;
    ctx.f1 = window_start;
    ctx.f2 = window_length;
    sub_82760B80(ctx, base);
    return;
  }
  if (key == 0) {
    ctx.r3 = record;
    ctx.f1 = from;
    ctx.f2 = to;
    ctx.f3 = duration;
    sub_82760C30(ctx, base);
    return;
  }
  const uint32_t sequence = allocate_curve(ctx, base, kSequenceSize);
  if (sequence == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, sequence, kTransitionCurveClassTable);
  guest::store_u32(base, sequence + 4, 0);
  guest::store_u32(base, sequence + 8, 0);
  guest::store_u32(base, sequence + 12, 0);

  const uint32_t ramp = make_ramp(ctx, base, from, to, duration);
  const bool ramp_held = append(ctx, base, sequence, ramp);
  const uint32_t keyed = make_key_curve(ctx, base, key, window_start, window_length);
  const bool keyed_held = ramp_held && append(ctx, base, sequence, keyed);
  if (!keyed_held) {
    // The sequence releases what it holds; a keyed curve it never took (the
    // ramp failed first) is released on its own.
    guest::call_virtual(ctx, base, sequence, kCurveRelease);
    if (!ramp_held) release_curve(ctx, base, keyed);
    ctx.r3 = 0;
    return;
  }
  install(ctx, base, record, sequence, constant(base, kCurveTimeOrigin));
}
