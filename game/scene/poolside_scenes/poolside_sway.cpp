// The poolside scene's four sway records: restored from their templates and
// bound to the scene object's model at set-up, then pushed each force step by
// the force field's value at the origin.
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::r32;

// Two entry points share one global array of 24-byte records, so the set-up one has to run before
// the one that pushes them. Running set-up again discards the records' state and binds them anew.
constexpr uint32_t kSwayRecords = 0x83C67F60;
constexpr uint32_t kSwayTemplates = 0x82E3AD7C;
constexpr uint32_t kSwaySize = 24;
constexpr uint32_t kSwayCount = 4;

constexpr uint32_t kBindSway = 0x825B8948;
constexpr uint32_t kFieldQuery = 0x825C9D08;
constexpr uint32_t kPushSway = 0x825B91A0;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kForceScale = 0x8228A5F0;

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825F2028) {
  const uint32_t object = r32(ctx.r3);
  // Copies all 96 bytes before the first bind, so template data cannot overwrite anything a bind
  // stores in a record.
  guest::copy_guest(base, kSwayRecords, kSwayTemplates, kSwaySize * kSwayCount);
  for (uint32_t k = 0; k < kSwayCount; ++k) {
    ctx.r3 = kSwayRecords + kSwaySize * k;
    ctx.r4 = object;
    guest::call_indirect(ctx, base, kBindSway);
  }
}

PPC_FUNC_IMPL(__imp__sub_825F2110) {
  guest::Frame frame(ctx, base, 128);
  // The two 16-byte vectors sit side by side, at 80 to 95 and 96 to 111, inside the 128-byte
  // frame.
  const uint32_t result = frame.local(80);
  const uint32_t point = frame.local(96);
  const float c0 = guest::load_f32(base, kZero);
  for (uint32_t lane = 0; lane < 4; ++lane) {
    guest::store_f32(base, result + 4 * lane, c0);
    guest::store_f32(base, point + 4 * lane, 0.0f);
  }
  ctx.r3 = result;
  ctx.r4 = 0;
  ctx.r5 = point;
  ctx.r6 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, kFieldQuery);
  const float scale = guest::load_f32(base, kForceScale);
  guest::v128 force = guest::load_v128(base, result);
  for (int lane = 0; lane < 4; ++lane)
    guest::v128_set_element(force, lane, guest::v128_element(force, lane) * scale);
  for (uint32_t k = 0; k < kSwayCount; ++k) {
    ctx.r3 = kSwayRecords + kSwaySize * k;
    // Loaded again for each record because v1 belongs to the shared context and the previous call
    // may have changed it.
    ctx.v[1] = force;
    guest::call_indirect(ctx, base, kPushSway);
  }
}
