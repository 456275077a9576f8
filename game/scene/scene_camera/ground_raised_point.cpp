// The point of one record of the 736-byte record array, raised so that it is
// at least a fixed clearance above the ground under it.
#include "velra_pch.h"

namespace {

constexpr uint32_t kRecords = 0x83CA3120;
constexpr uint32_t kRecordSize = 736;
constexpr uint32_t kClearance = 0x82064494;  // also the ground query's third float
constexpr uint32_t kSceneQuery = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;

}  // namespace

// r3 = 16-byte output vector, r4 = passed on to the ground query, r5 = record
// index. The query gets r3 = the scene object, r4 and r5 as given, r6 = 0,
// f1 = x, f2 = z and f3 = the clearance; r7 and up stay as the caller left them.
PPC_FUNC_IMPL(__imp__sub_8242E1C8) {
  guest::Frame frame(ctx, base, 128);
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t record = kRecords + kRecordSize * guest::r32(ctx.r5);
  float v[4];
  for (uint32_t i = 0; i < 4; ++i) v[i] = guest::load_f32(base, record + 4 * i);

  ctx.r6 = 0;
  ctx.f1 = v[0];
  ctx.f2 = v[2];
  ctx.f3 = guest::load_f32(base, kClearance);
  guest::call_virtual(ctx, base, kSceneQuery, kGroundHeightSlot);
  const float lowest = static_cast<float>(ctx.f1) + guest::load_f32(base, kClearance);
  if (!(v[1] - lowest >= 0.0f)) v[1] = lowest;
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, out + 4 * i, v[i]);
}
