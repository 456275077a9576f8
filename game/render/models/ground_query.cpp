// Ground query of the model layer: the height and normal of the scene ground
// at a horizontal position, asked of the scene's ground object.
#include "guest.h"
#include "velra_pch.h"

using guest::r32;

namespace {
constexpr uint32_t kSceneGround = 0x82E2DC90;    // used when its words +20 and +24 are set
constexpr uint32_t kDefaultGround = 0x82E2DB50;  // otherwise
constexpr uint32_t kReach = 0x82064494;          // the query's third float
constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
}  // namespace

// f1 = x, f2 = z (world), r5 = 16-byte vector that receives the ground
// normal. Stores the upright default normal (K0, K1, K0, K0), then lets the
// ground object's method (class-table word +52) refine it; returns the
// ground height in f1.
PPC_FUNC_IMPL(__imp__sub_82489988) {
  const uint32_t normal = r32(ctx.r5);
  const uint32_t k0 = guest::load_u32(base, kK0), k1 = guest::load_u32(base, kK1);
  const uint32_t words[4] = {k0, k1, k0, k0};
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, normal + 4 * i, words[i]);
  const bool scene = guest::load_u32(base, kSceneGround + 20) != 0 &&
                     guest::load_u32(base, kSceneGround + 24) != 0;
  const double x = ctx.f1, z = ctx.f2;
  ctx.r5 = normal;
  ctx.r6 = normal;
  ctx.r7 = 1;
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = guest::load_f32(base, kReach);
  guest::call_virtual(ctx, base, scene ? kSceneGround : kDefaultGround, 13);
}
