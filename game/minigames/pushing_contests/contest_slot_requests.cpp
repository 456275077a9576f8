// Requests that a contestant's motion script makes of the pushing contest's
// per-slot records (208 bytes each).
#include "velra_pch.h"

namespace {

constexpr uint32_t kRecordSize = 208;
constexpr uint32_t kState = 132;    // u32: 1, 2 and 3 are the states a request moves on
constexpr uint32_t kMode = 136;     // u32
constexpr uint32_t kRequest = 168;  // u32, 1 while a push is requested
constexpr uint32_t kValue = 176;    // f32
constexpr uint32_t kVector = 192;   // 16 bytes
constexpr uint32_t kPushMode = 2;

}  // namespace

// Push request: r3 = the array of per-slot records, r4 = slot, v1 = the
// push vector, f1 = its value. Marks the request and, in states 1 to 3,
// switches the record to the push mode.
PPC_FUNC_IMPL(__imp__sub_8269DA70) {
  const uint32_t record = guest::r32(ctx.r3) + kRecordSize * guest::r32(ctx.r4);
  guest::store_f32(base, record + kValue, static_cast<float>(ctx.f1));
  guest::store_u32(base, record + kRequest, 1);
  guest::store_v128(base, record + kVector, ctx.v[1]);
  const uint32_t state = guest::load_u32(base, record + kState);
  if (state >= 1 && state <= 3) guest::store_u32(base, record + kMode, kPushMode);
}
