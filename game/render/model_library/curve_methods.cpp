// Curve methods of the model object library: the windowed key curve, which
// plays its key stream inside a window of time, the ramp, a polynomial from
// one value to another over a duration, and the default methods of the curve
// interface that the other curve classes use.
#include <cmath>

#include "render/model_library/curve_keys.h"
#include "render/model_library/curve_records.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

// Replacement of a time or duration that is not usable (f64).
constexpr uint32_t kDurationReplacement = 0x823EB800;

// Curve slot 4: a further time that the default end adds to the length.
constexpr uint32_t kCurveOffset = 4;

struct RampCurve {
  be<uint32_t> class_table;  // +0x00
  be<float> from;            // +0x04
  be<float> to;              // +0x08
  be<float> slope;           // +0x0C
  be<float> c2;              // +0x10
  be<float> c3;              // +0x14
  be<float> duration;        // +0x18
};
static_assert(offsetof(RampCurve, slope) == 0x0C);
static_assert(offsetof(RampCurve, duration) == 0x18);
static_assert(sizeof(RampCurve) == 28);

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

}  // namespace

// The windowed key curve's value at f1 (r3 = curve, r5 = end byte): the key
// stream is played from the window start. A bounded window holds the value
// at its end and reports the end from there on; an unbounded one reports the
// stream's own end, but never while the time lies before the window start.
PPC_FUNC_IMPL(__imp__sub_8275D0B0) {
  const uint32_t curve = guest::r32(ctx.r3);
  const uint32_t done = guest::r32(ctx.r5);
  const auto& record = guest::at<WindowedKeyCurve>(base, curve);
  const float w0 = record.window_start;
  const float w1 = record.window_end;
  const float x =
      static_cast<float>(static_cast<float>(w0 + ctx.f1) - constant(base, kCurveTimeOrigin));
  const float u = x - w0 >= 0.0f ? x : w0;
  const uint32_t cursor = curve + offsetof(WindowedKeyCurve, cursor);
  if (record.unbounded == 0) {
    const float clamped = u - w1 >= 0.0f ? w1 : u;
    guest::store_u8(base, done, x < w1 ? 0 : 1);
    ctx.f1 = static_cast<double>(clamped);
    guest::call_virtual(ctx, base, cursor, kCurveValue);
    return;
  }
  ctx.f1 = static_cast<double>(u);
  ctx.r5 = done;
  guest::call_virtual(ctx, base, cursor, kCurveEvaluate);
  if (guest::load_u8(base, done) != 0) guest::store_u8(base, done, x < w0 ? 0 : 1);
}

// The ramp's value at f1 (r3 = ramp, r5 = end byte): the to value once the
// time since the origin has reached the length (the end reported), before
// that from + slope x + c2 x^2 + c3 x^3.
PPC_FUNC_IMPL(__imp__sub_8275E0E8) {
  const uint32_t ramp = guest::r32(ctx.r3);
  const uint32_t done = guest::r32(ctx.r5);
  const float x = static_cast<float>(ctx.f1 - constant(base, kCurveTimeOrigin));
  guest::call_virtual(ctx, base, ramp, kCurveLength);
  const double length = ctx.f1;
  const auto& r = guest::at<RampCurve>(base, ramp);
  if (!(length > x)) {
    guest::store_u8(base, done, 1);
    ctx.f1 = static_cast<double>(float{r.to});
    return;
  }
  const float t = x >= 0.0f ? x : static_cast<float>(guest::load_f64(base, kDurationReplacement));
  const float s = t * t;
  const float a = float{r.c3} * s;
  const float b = guest::fma(a, t, s * float{r.c2});
  const float c = guest::fma(float{r.slope}, t, b);
  guest::store_u8(base, done, 0);
  ctx.f1 = static_cast<double>(c + float{r.from});
}

// The ramp's length (r3 = ramp): f1 = its duration.
PPC_FUNC_IMPL(__imp__sub_8275D1C0) {
  ctx.f1 = static_cast<double>(float{guest::at<RampCurve>(base, guest::r32(ctx.r3)).duration});
}

// Slot 3 of a curve that has nothing to play: the zero coefficient, and the
// end reported at once in the byte at r5.
PPC_FUNC_IMPL(__imp__sub_8275D098) {
  guest::store_u8(base, guest::r32(ctx.r5), 1);
  ctx.f1 = static_cast<double>(constant(base, kCurveZeroCoefficient));
}

// Default slot 2: the curve's own slot 3 at f1 with the end byte dropped
// (r3 = curve; r4 is handed on).
PPC_FUNC_IMPL(__imp__sub_8275D190) {
  const uint32_t curve = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  ctx.r5 = frame.local(0x50);
  guest::call_virtual(ctx, base, curve, kCurveEvaluate);
}

// Default slot 6: the curve's end, its slot 4 plus its length (slot 5).
PPC_FUNC_IMPL(__imp__sub_8275D228) {
  const uint32_t curve = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, curve, kCurveOffset);
  const double offset = ctx.f1;
  guest::call_virtual(ctx, base, curve, kCurveLength);
  ctx.f1 = static_cast<double>(static_cast<float>(offset + ctx.f1));
}

// Destructor step of the curve interface (r3 = object): its class table.
PPC_FUNC_IMPL(__imp__sub_8275D288) {
  guest::store_u32(base, guest::r32(ctx.r3), kCurveBaseClassTable);
}

// Release of a plain curve sequence (r3 = sequence): its children (first,
// then second) are released and their words cleared, then the object goes
// back to the C runtime's heap.
PPC_FUNC_IMPL(__imp__sub_8275D1C8) {
  const uint32_t sequence = guest::r32(ctx.r3);
  for (const uint32_t word : {sequence + 4, sequence + 8}) {
    const uint32_t child = guest::load_u32(base, word);
    if (child == 0) continue;
    guest::call_virtual(ctx, base, child, kCurveRelease);
    guest::store_u32(base, word, 0);
  }
  ctx.r3 = sequence;
  sub_829F3338(ctx, base);
}
