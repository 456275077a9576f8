// Methods of the animator set: it keeps one target animator per channel
// block of the channel store it is attached to. These methods answer which
// animators exist, read, seek and advance the parameters of their curve
// records, run the evaluation passes that write the channel values, and
// remove records. Parameters move only here; an evaluation only writes.
#include <cmath>

#include "render/model_library/curve_records.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

// Animator set slots these methods call on the set itself.
constexpr uint32_t kSetHasAnimator = 6;      // r4 = i -> r3
constexpr uint32_t kSetIndexedCount = 7;     // -> r3
constexpr uint32_t kSetDenseCount = 8;       // -> r3
constexpr uint32_t kSetGetStep = 15;         // -> f1
constexpr uint32_t kSetAdvanceAll = 17;      // f1 = step
constexpr uint32_t kSetAdvanceOne = 19;      // r4 = i, f1 = step
constexpr uint32_t kSetAdvanceChannel = 21;  // r4 = i, r5 = j, f1 = step

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

const AnimatorSet& set_at(uint8_t* base, uint32_t set) { return guest::at<AnimatorSet>(base, set); }

// The set's slot 6: whether indexed animator i exists.
bool has_animator(PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t index) {
  ctx.r4 = index;
  guest::call_virtual(ctx, base, set, kSetHasAnimator);
  return guest::r32(ctx.r3) != 0;
}

uint32_t indexed_animator(uint8_t* base, uint32_t set, uint32_t index) {
  return guest::load_u32(base, set_at(base, set).indexed + 4 * index);
}

uint32_t dense_count(PPCContext& ctx, uint8_t* base, uint32_t set) {
  guest::call_virtual(ctx, base, set, kSetDenseCount);
  return guest::r32(ctx.r3);
}

uint32_t dense_animator(uint8_t* base, uint32_t set, uint32_t k) {
  return guest::load_u32(base, set_at(base, set).dense + 4 * k);
}

// The record on channel j of the animator, or 0 (also for j beyond its
// block's channel count).
uint32_t channel_record(uint8_t* base, uint32_t animator, uint32_t channel) {
  if (channel >= animator_channel_count(base, animator)) return 0;
  return guest::load_u32(base, guest::at<TargetAnimator>(base, animator).channels + 4 * channel);
}

// Visits the animator's records from the most recently installed on.
template <typename Visit>
void for_each_record(uint8_t* base, uint32_t animator, Visit visit) {
  for (uint32_t record = guest::at<TargetAnimator>(base, animator).first; record != 0;
       record = guest::at<CurveRecord>(base, record).next) {
    visit(guest::at<CurveRecord>(base, record));
  }
}

// A seek puts the record at x and gives it the full step factor.
void seek(const uint8_t* base, CurveRecord& record, double x) {
  record.parameter = static_cast<float>(x);
  record.step = constant(base, kLibraryUnit);
}

// An advance moves the record by its step factor times s in one fused step,
// then gives it the full step factor.
void advance(const uint8_t* base, CurveRecord& record, double s) {
  record.parameter = static_cast<float>(guest::fma(static_cast<double>(float{record.step}), s,
                                                   static_cast<double>(float{record.parameter})));
  record.step = constant(base, kLibraryUnit);
}

// Visits every record of every dense animator (k below the set's slot 8
// count).
template <typename Visit>
void on_all_records(PPCContext& ctx, uint8_t* base, uint32_t set, Visit visit) {
  const uint32_t count = dense_count(ctx, base, set);
  for (uint32_t k = 0; k < count; ++k) for_each_record(base, dense_animator(base, set, k), visit);
}

// Visits every record of indexed animator i when the set's slot 6 accepts i.
template <typename Visit>
void on_animator_records(PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t index,
                         Visit visit) {
  if (has_animator(ctx, base, set, index))
    for_each_record(base, indexed_animator(base, set, index), visit);
}

// Visits the record on channel j of indexed animator i when slot 6 accepts i
// and the channel has one.
template <typename Visit>
void on_channel_record(PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t index,
                       uint32_t channel, Visit visit) {
  if (!has_animator(ctx, base, set, index)) return;
  const uint32_t record = channel_record(base, indexed_animator(base, set, index), channel);
  if (record != 0) visit(guest::at<CurveRecord>(base, record));
}

// Passes the call on to a slot of the attached store, arguments unchanged.
void to_store(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  guest::call_virtual(ctx, base, set_at(base, guest::r32(ctx.r3)).store, slot);
}

}  // namespace

// Slot 6: r3 = 1 when indexed animator r4 exists (r4 below the indexed
// count and its entry set), else 0.
PPC_FUNC_IMPL(__imp__sub_82760038) {
  const uint32_t set = guest::r32(ctx.r3);
  const uint32_t index = guest::r32(ctx.r4);
  guest::call_virtual(ctx, base, set, kSetIndexedCount);
  const uint32_t count = guest::r32(ctx.r3);
  ctx.r3 = index < count && indexed_animator(base, set, index) != 0 ? 1 : 0;
}

// Slot 7: the length of the attached store's indexed table.
PPC_FUNC_IMPL(__imp__sub_827600C0) { to_store(ctx, base, kStoreIndexedCount); }

// Slot 8: the length of the attached store's dense table.
PPC_FUNC_IMPL(__imp__sub_827600D8) { to_store(ctx, base, kStoreDenseCount); }

// Slot 9: r3 = the channel count of animator r4's block, 0 without the
// animator.
PPC_FUNC_IMPL(__imp__sub_827600F0) {
  const uint32_t set = guest::r32(ctx.r3);
  const uint32_t index = guest::r32(ctx.r4);
  if (!has_animator(ctx, base, set, index)) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = animator_channel_count(base, indexed_animator(base, set, index));
}

// Slot 10: f1 = the parameter of the record on channel r5 of animator r4, or
// the zero coefficient when there is none.
PPC_FUNC_IMPL(__imp__sub_82760160) {
  float value = constant(base, kLibraryZero);
  on_channel_record(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5),
                    [&](CurveRecord& r) { value = r.parameter; });
  ctx.f1 = static_cast<double>(value);
}

// Slot 11: every record of every animator seeks to f1.
PPC_FUNC_IMPL(__imp__sub_82760220) {
  const double x = ctx.f1;
  on_all_records(ctx, base, guest::r32(ctx.r3), [&](CurveRecord& r) { seek(base, r, x); });
}

// Slot 12: every record of animator r4 seeks to f1.
PPC_FUNC_IMPL(__imp__sub_827602B0) {
  const double x = ctx.f1;
  on_animator_records(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4),
                      [&](CurveRecord& r) { seek(base, r, x); });
}

// Slot 13: the record on channel r5 of animator r4 seeks to f1.
PPC_FUNC_IMPL(__imp__sub_82760340) {
  const double x = ctx.f1;
  on_channel_record(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5),
                    [&](CurveRecord& r) { seek(base, r, x); });
}

// Slot 14: the step per advance = f1.
PPC_FUNC_IMPL(__imp__sub_82760408) {
  guest::at<AnimatorSet>(base, guest::r32(ctx.r3)).step = static_cast<float>(ctx.f1);
}

// Slot 15: f1 = the step per advance.
PPC_FUNC_IMPL(__imp__sub_82760410) {
  ctx.f1 = static_cast<double>(float{set_at(base, guest::r32(ctx.r3)).step});
}

// Slot 16: advances every record by the set's own step.
PPC_FUNC_IMPL(__imp__sub_82760640) {
  const uint32_t set = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, set, kSetGetStep);
  guest::call_virtual(ctx, base, set, kSetAdvanceAll);
}

// Slot 17: every record of every animator advances by its step factor times
// f1.
PPC_FUNC_IMPL(__imp__sub_82760418) {
  const double s = ctx.f1;
  on_all_records(ctx, base, guest::r32(ctx.r3), [&](CurveRecord& r) { advance(base, r, s); });
}

// Slot 18: advances the records of animator r4 by the set's own step.
PPC_FUNC_IMPL(__imp__sub_82760690) {
  const uint32_t set = guest::r32(ctx.r3);
  const uint64_t index = ctx.r4;
  guest::call_virtual(ctx, base, set, kSetGetStep);
  ctx.r4 = index;
  guest::call_virtual(ctx, base, set, kSetAdvanceOne);
}

// Slot 19: every record of animator r4 advances by its step factor times f1.
PPC_FUNC_IMPL(__imp__sub_827604C0) {
  const double s = ctx.f1;
  on_animator_records(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4),
                      [&](CurveRecord& r) { advance(base, r, s); });
}

// Slot 20: advances the record on channel r5 of animator r4 by the set's own
// step.
PPC_FUNC_IMPL(__imp__sub_827606F0) {
  const uint32_t set = guest::r32(ctx.r3);
  const uint64_t index = ctx.r4;
  const uint64_t channel = ctx.r5;
  guest::call_virtual(ctx, base, set, kSetGetStep);
  ctx.r4 = index;
  ctx.r5 = channel;
  guest::call_virtual(ctx, base, set, kSetAdvanceChannel);
}

// Slot 21: the record on channel r5 of animator r4 advances by its step
// factor times f1.
PPC_FUNC_IMPL(__imp__sub_82760568) {
  const double s = ctx.f1;
  on_channel_record(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5),
                    [&](CurveRecord& r) { advance(base, r, s); });
}

// Slot 22: the evaluation pass of every animator.
PPC_FUNC_IMPL(__imp__sub_82760740) {
  const uint32_t set = guest::r32(ctx.r3);
  const uint32_t count = dense_count(ctx, base, set);
  for (uint32_t k = 0; k < count; ++k) {
    ctx.r3 = dense_animator(base, set, k);
    sub_82761470(ctx, base);
  }
}

// Slot 23: the evaluation pass of animator r4.
PPC_FUNC_IMPL(__imp__sub_82760798) {
  const uint32_t set = guest::r32(ctx.r3);
  const uint32_t index = guest::r32(ctx.r4);
  if (!has_animator(ctx, base, set, index)) return;
  ctx.r3 = indexed_animator(base, set, index);
  sub_82761470(ctx, base);
}

// Slot 26: removes and destroys the record on channel r5 of animator r4.
PPC_FUNC_IMPL(__imp__sub_827608B0) {
  const uint32_t set = guest::r32(ctx.r3);
  const uint32_t index = guest::r32(ctx.r4);
  const uint64_t channel = ctx.r5;
  if (!has_animator(ctx, base, set, index)) return;
  ctx.r3 = indexed_animator(base, set, index);
  ctx.r4 = channel;
  sub_82761610(ctx, base);
}

// Slot 27: every animator removes finished records from now on when the low
// byte of r4 is non-zero, keeps them otherwise.
PPC_FUNC_IMPL(__imp__sub_82760900) {
  const uint32_t set = guest::r32(ctx.r3);
  const uint8_t flag = static_cast<uint8_t>(ctx.r4);
  const uint32_t count = dense_count(ctx, base, set);
  for (uint32_t k = 0; k < count; ++k)
    guest::at<TargetAnimator>(base, dense_animator(base, set, k)).remove_when_finished = flag;
}

// The animator set interface's parameter query: f1 = the zero coefficient.
PPC_FUNC_IMPL(__imp__sub_827609B8) { ctx.f1 = static_cast<double>(constant(base, kLibraryZero)); }

// Destructor step of the animator set interface (r3 = object): its class
// table.
PPC_FUNC_IMPL(__imp__sub_8275FFC8) {
  guest::store_u32(base, guest::r32(ctx.r3), kAnimatorSetBaseClassTable);
}
