// Curve sequences play up to two child curves one after the other: the first
// until its end, then the second with the time that remains. The transition
// curve (a ramp into a keyed curve) is a sequence of this kind. Also the
// destructor step of the windowed key curve, whose cursor is embedded.
#include "render/model_library/curve_keys.h"
#include "render/model_library/curve_records.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

struct CurveSequence {
  be<uint32_t> class_table;  // +0x00
  be<uint32_t> child[2];     // +0x04, +0x08
  be<uint32_t> count;        // +0x0C 0..2
};
static_assert(offsetof(CurveSequence, child) == 0x04);
static_assert(offsetof(CurveSequence, count) == 0x0C);
static_assert(sizeof(CurveSequence) == 16);

// Releases both children (first, then second) and clears their words.
void release_children(PPCContext& ctx, uint8_t* base, uint32_t sequence) {
  for (int n = 0; n < 2; ++n) {
    const uint32_t child = guest::at<CurveSequence>(base, sequence).child[n];
    if (child == 0) continue;
    guest::call_virtual(ctx, base, child, kCurveRelease);
    guest::at<CurveSequence>(base, sequence).child[n] = 0;
  }
}

}  // namespace

// The sequence's value at f1 (r3 = sequence, r5 = end byte): the first child
// while t is before its end (never reporting the end), then the second child
// at t less the first child's length, whose end is the sequence's end. An
// empty sequence has ended at once with the zero coefficient.
PPC_FUNC_IMPL(__imp__sub_8275E2B0) {
  const uint32_t sequence = guest::r32(ctx.r3);
  const uint32_t done = guest::r32(ctx.r5);
  const double t = ctx.f1;
  const auto& s = guest::at<CurveSequence>(base, sequence);
  const uint32_t count = s.count;
  const uint32_t first = s.child[0];
  const uint32_t second = s.child[1];
  if (count == 0) {
    guest::store_u8(base, done, 1);
    ctx.f1 = static_cast<double>(guest::load_f32(base, kCurveZeroCoefficient));
    return;
  }
  if (count == 1) {
    ctx.f1 = t;
    ctx.r5 = done;
    guest::call_virtual(ctx, base, first, kCurveEvaluate);
    return;
  }
  guest::call_virtual(ctx, base, first, kCurveEnd);
  const double end = ctx.f1;
  if (t < end) {
    ctx.f1 = t;
    guest::call_virtual(ctx, base, first, kCurveValue);
    guest::store_u8(base, done, 0);
    return;
  }
  guest::call_virtual(ctx, base, first, kCurveLength);
  ctx.f1 = static_cast<double>(static_cast<float>(t - ctx.f1));
  ctx.r5 = done;
  guest::call_virtual(ctx, base, second, kCurveEvaluate);
}

// Release of a transition curve (r3 = sequence): its children, then its own
// block in the second heap.
PPC_FUNC_IMPL(__imp__sub_8275FEA0) {
  const uint32_t sequence = guest::r32(ctx.r3);
  release_children(ctx, base, sequence);
  release_library_block(base, sequence);
}

// The sequence's destructor body (r3 = sequence): releases the children and
// leaves the curve interface's class table; the block stays.
PPC_FUNC_IMPL(__imp__sub_8275E1C0) {
  const uint32_t sequence = guest::r32(ctx.r3);
  guest::at<CurveSequence>(base, sequence).class_table = kCurveSequenceClassTable;
  release_children(ctx, base, sequence);
  guest::at<CurveSequence>(base, sequence).class_table = kCurveBaseClassTable;
  ctx.r3 = sequence;
}

// The sequence's destructor (r3 = sequence); r3 = the sequence.
PPC_FUNC_IMPL(__imp__sub_8275E190) {
  const uint32_t sequence = guest::r32(ctx.r3);
  sub_8275E1C0(ctx, base);
  ctx.r3 = sequence;
}

// The transition curve's destructor (r3 = object); r3 = the object.
PPC_FUNC_IMPL(__imp__sub_8275FF20) {
  const uint32_t sequence = guest::r32(ctx.r3);
  guest::at<CurveSequence>(base, sequence).class_table = kTransitionCurveClassTable;
  ctx.r3 = sequence;
  sub_8275E1C0(ctx, base);
  ctx.r3 = sequence;
}

// Destructor step of the windowed key curve (r3 = object): its embedded
// cursor and the object itself fall back to the curve interface.
PPC_FUNC_IMPL(__imp__sub_8275FDE8) {
  const uint32_t object = guest::r32(ctx.r3);
  auto& curve = guest::at<WindowedKeyCurve>(base, object);
  curve.cursor.class_table = kCurveBaseClassTable;
  curve.class_table = kCurveBaseClassTable;
}
