// MotionProp: the base of the moving props and actors of the second group of
// location scenes (position, a further vector, an orientation quaternion, a
// countdown timer and two run flags), with the accessor engine that its
// small methods are rows of.
#include "scene/motion_prop_scenes/motion_prop.h"

#include "velra_pch.h"

namespace velra::game::location_scenes {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

void accessor(PPCContext& ctx, uint8_t* base, const AccessorRow& row) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t word = object + row.offset + (row.indexed ? 4 * r32(ctx.r4) : 0);
  switch (row.kind) {
    case AccessorKind::kLoadWord: ctx.r3 = load_u32(base, word); break;
    case AccessorKind::kStoreWord:
      store_u32(base, word, r32(ctx.r4));
      if (row.second != 0) store_u32(base, object + row.second, r32(ctx.r5));
      break;
    case AccessorKind::kClear:
      store_u32(base, word, 0);
      if (row.second != 0) store_u32(base, object + row.second, 0);
      break;
    case AccessorKind::kLoadFloat: ctx.f1 = load_f32(base, word); break;
    case AccessorKind::kStoreFloat: store_f32(base, word, static_cast<float>(ctx.f1)); break;
    case AccessorKind::kAddress: ctx.r3 = word; break;
    case AccessorKind::kCopyOut:
      guest::copy_guest(base, object, r32(ctx.r4) + row.offset, 16);
      break;
  }
  if (row.then != nullptr) row.then(ctx, base, object);
}

}  // namespace velra::game::location_scenes

namespace ls = velra::game::location_scenes;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kTimingModeWord = 0x82E2DD24;

constexpr uint32_t kNotifySlot = 13;
constexpr uint32_t kNotifiedValue = 88;
constexpr uint32_t kRecordState = 100;
constexpr uint32_t kRecordWords = 188;

// The store-and-notify step: the derived class's slot 13 sees the new value
// (r4 as given) and the old state word, which then becomes 1.
void notify_value(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_virtual(ctx, base, object, kNotifySlot);
  store_u32(base, object + ls::kMotionState, 1);
}

using ls::AccessorKind;
using ls::AccessorRow;
constexpr AccessorRow kSetDuration{AccessorKind::kStoreFloat, ls::kMotionDuration};
constexpr AccessorRow kGetDuration{AccessorKind::kLoadFloat, ls::kMotionDuration};
constexpr AccessorRow kSetRunA{AccessorKind::kStoreWord, ls::kMotionRunA};
constexpr AccessorRow kSetRunB{AccessorKind::kStoreWord, ls::kMotionRunB};
constexpr AccessorRow kCopyPosition{AccessorKind::kCopyOut, ls::kMotionPosition};
constexpr AccessorRow kCopyVector{AccessorKind::kCopyOut, ls::kMotionVector};
// The quaternion's four lanes go out as stored: three through float
// registers, which carry single values bit for bit, and the fourth as a word.
constexpr AccessorRow kCopyOrientation{AccessorKind::kCopyOut, ls::kMotionOrientation};
constexpr AccessorRow kSetWords96And92{AccessorKind::kStoreWord, 96, false, 92};
constexpr AccessorRow kStop{AccessorKind::kClear, ls::kMotionRunA, false, ls::kMotionRunB};
constexpr AccessorRow kSetRecordState{AccessorKind::kStoreWord, kRecordState};
constexpr AccessorRow kGetRecordState{AccessorKind::kLoadWord, kRecordState};
constexpr AccessorRow kRecordWord{AccessorKind::kLoadWord, kRecordWords, true};
constexpr AccessorRow kStoreAndNotify{AccessorKind::kStoreWord, kNotifiedValue, false, 0,
                                      notify_value};

// Remaining time = duration x fraction, then both run flags raised.
void start_timer(PPCContext& ctx, uint8_t* base, bool part_way) {
  const uint32_t object = r32(ctx.r3);
  const double fraction = ctx.f1;
  guest::call_virtual(ctx, base, object, ls::kMotionStartSlot);
  const float duration = load_f32(base, object + ls::kMotionDuration);
  store_f32(base, object + ls::kMotionRemaining,
            part_way ? static_cast<float>(duration * fraction) : duration);
  store_u32(base, object + ls::kMotionRunA, 1);
  store_u32(base, object + ls::kMotionRunB, 1);
}

}  // namespace

// Duration of the timer = f1 (r3 = the prop).
PPC_FUNC_IMPL(__imp__sub_825D9798) { ls::accessor(ctx, base, kSetDuration); }

// f1 = the float at +80 of the prop or item in r3.
PPC_FUNC_IMPL(__imp__sub_825D97A0) { ls::accessor(ctx, base, kGetDuration); }

// Run flag A = r4.
PPC_FUNC_IMPL(__imp__sub_825D97C0) { ls::accessor(ctx, base, kSetRunA); }

// Run flag B = r4.
PPC_FUNC_IMPL(__imp__sub_825D97C8) { ls::accessor(ctx, base, kSetRunB); }

// Copies the position of the prop in r4 to the 16 bytes at r3.
PPC_FUNC_IMPL(__imp__sub_825D97D0) { ls::accessor(ctx, base, kCopyPosition); }

// Copies the vector +48 of the prop in r4 to the 16 bytes at r3.
PPC_FUNC_IMPL(__imp__sub_825D97E0) { ls::accessor(ctx, base, kCopyVector); }

// Copies the orientation quaternion of the prop in r4 to the 16 bytes at r3.
PPC_FUNC_IMPL(__imp__sub_825D97F0) { ls::accessor(ctx, base, kCopyOrientation); }

// Word +96 = r4, word +92 = r5.
PPC_FUNC_IMPL(__imp__sub_825D9818) { ls::accessor(ctx, base, kSetWords96And92); }

// Word +100 = r4.
PPC_FUNC_IMPL(__imp__sub_825D9828) { ls::accessor(ctx, base, kSetRecordState); }

// r3 = word +100.
PPC_FUNC_IMPL(__imp__sub_825D9830) { ls::accessor(ctx, base, kGetRecordState); }

// Stop: both run flags 0.
PPC_FUNC_IMPL(__imp__sub_825D98E8) { ls::accessor(ctx, base, kStop); }

// r3 = word i (r4) of the derived objects' word array at +188; i is not
// checked against anything.
PPC_FUNC_IMPL(__imp__sub_825D9FC8) { ls::accessor(ctx, base, kRecordWord); }

// Store and notify: word +88 = r4, the object's slot 13 with r4, then the
// state word +24 = 1.
PPC_FUNC_IMPL(__imp__sub_825D9BB8) { ls::accessor(ctx, base, kStoreAndNotify); }

// r3 = 1 while the timing block's mode word is 0, else 0.
PPC_FUNC_IMPL(__imp__sub_825D9780) { ctx.r3 = load_u32(base, kTimingModeWord) == 0 ? 1 : 0; }

// f1 = the elapsed fraction of the timer, (duration - remaining) / duration.
PPC_FUNC_IMPL(__imp__sub_825D97A8) {
  const uint32_t object = r32(ctx.r3);
  const float duration = load_f32(base, object + ls::kMotionDuration);
  const float remaining = load_f32(base, object + ls::kMotionRemaining);
  ctx.f1 = (duration - remaining) / duration;
}

// Start: the derived class's start work (slot 16), then the full duration
// remains and both run flags are raised.
PPC_FUNC_IMPL(__imp__sub_825D9838) { start_timer(ctx, base, false); }

// Start part-way: as the start, with duration x f1 remaining.
PPC_FUNC_IMPL(__imp__sub_825D9888) { start_timer(ctx, base, true); }

// Base constructor (r3 = the prop): the base class table, cleared words and
// vectors, the identity quaternion and a zero timer. Run flag B is left as it
// was.
PPC_FUNC_IMPL(__imp__sub_825D9AD8) {
  const uint32_t object = r32(ctx.r3);
  const float zero = load_f32(base, kZero);
  const float one = load_f32(base, kOne);
  store_u32(base, object, ls::kMotionPropTable);
  for (uint32_t word : {16u, 24u, 88u, 92u, 96u, 100u}) store_u32(base, object + word, 0);
  guest::fill_guest(base, object + ls::kMotionPosition, 0, 32);
  const float orientation[4] = {zero, zero, one, zero};
  for (uint32_t i = 0; i < 4; ++i)
    store_f32(base, object + ls::kMotionOrientation + 4 * i, orientation[i]);
  store_f32(base, object + ls::kMotionDuration, zero);
  store_f32(base, object + ls::kMotionRemaining, zero);
}

// World matrix of the prop (r3) into the 64 bytes at r4: the rotation of its
// quaternion with its position as the translation row.
PPC_FUNC_IMPL(__imp__sub_825D98F8) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t out = r32(ctx.r4);
  float q[4], p[3];
  for (uint32_t i = 0; i < 4; ++i) q[i] = load_f32(base, object + ls::kMotionOrientation + 4 * i);
  for (uint32_t i = 0; i < 3; ++i) p[i] = load_f32(base, object + ls::kMotionPosition + 4 * i);
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  const float x2 = x * 2.0f, y2 = y * 2.0f, z2 = z * 2.0f, w2 = w * 2.0f;
  const float m[16] = {
      1.0f - y2 * y - z2 * z,
      x2 * y + w2 * z,
      x2 * z - w2 * y,
      0.0f,
      x2 * y - w2 * z,
      1.0f - x2 * x - z2 * z,
      y2 * z + w2 * x,
      0.0f,
      x2 * z + w2 * y,
      y2 * z - w2 * x,
      1.0f - x2 * x - y2 * y,
      0.0f,
      p[0],
      p[1],
      p[2],
      1.0f,
  };
  for (uint32_t i = 0; i < 16; ++i) store_f32(base, out + 4 * i, m[i]);
}
