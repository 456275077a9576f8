// The ball trail of the volleyball scenes: construction of the record that
// each of the four trail scenes keeps as a global.
#include "scene/animation_evaluators/ball_trail.h"
#include "velra_pch.h"

using namespace velra::game::animation_evaluators;

namespace {

// The embedded draw object's class and starting fields.
constexpr uint32_t kTrailObjectClass = 0x823BFC84;
constexpr uint32_t kObjectDrawFlags = 8;  // 16-bit
constexpr uint32_t kObjectQueueKey = 12;
constexpr uint32_t kObjectCamera = 16;
constexpr uint32_t kObjectPartIndex = 20;
constexpr uint32_t kObjectFactorSlot = 24;
constexpr uint32_t kObjectOptionBits = 28;
constexpr uint32_t kObjectWord32 = 32;
constexpr uint32_t kObjectViewMask = 36;
constexpr uint32_t kBindMethod = 8 / 4;

}  // namespace

// Builds a BallTrail: r3 = the record. No draw object chosen yet; the
// embedded one gets its class, draw flags 1, no camera, part 0, no factor
// slot, the view modes 0 to 3, and is unbound; then the trail state is
// cleared and the object prepared. N, C and S are left to the reset. Returns
// r3 = the record.
PPC_FUNC_IMPL(__imp__sub_82606450) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t object = record + kEmbeddedObject;
  guest::at<BallTrail>(base, record).draw_object = 0;
  guest::store_u32(base, object, kTrailObjectClass);
  guest::store_u16(base, object + kObjectDrawFlags, 1);
  guest::store_u32(base, object + kObjectQueueKey, 0);
  guest::store_u32(base, object + kObjectCamera, 0);
  guest::store_u32(base, object + kObjectPartIndex, 0);
  guest::store_u32(base, object + kObjectFactorSlot, 255);
  guest::store_u32(base, object + kObjectOptionBits, 0);
  guest::store_u32(base, object + kObjectWord32, 1);
  guest::store_u32(base, object + kObjectViewMask, 15);
  ctx.r4 = 0;
  guest::call_virtual(ctx, base, object, kBindMethod);
  ctx.r3 = record;
  sub_825B94B8(ctx, base);
  sub_825B9330(ctx, base);
  ctx.r3 = record;
}
