// Ground query of the model layer: the height (and, for the second form,
// the normal) of the scene ground at a horizontal position, asked of the
// scene's ground object when it is enabled, else of the default one.
#include "guest.h"
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kSceneGround = 0x82E2DC90;    // used when its words +24 and +20 are set
constexpr uint32_t kDefaultGround = 0x82E2DB50;  // otherwise, untested
constexpr uint32_t kReach = 0x82064494;          // the query's third float
constexpr uint32_t kK0 = 0x823E9434, kK1 = 0x82063DE0;
constexpr uint32_t kHeightSlot = 11, kHeightNormalSlot = 13;

// Calls the method `slot` of the enabled ground object with r3 = the
// object and f3 = the reach; f1 (x), f2 (z) and the other registers pass
// as the caller left them. The caller's r3 is never read.
void ask_ground(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const bool scene = guest::load_u32(base, kSceneGround + 24) != 0 &&
                     guest::load_u32(base, kSceneGround + 20) != 0;
  ctx.f3 = guest::load_f32(base, kReach);
  guest::call_virtual(ctx, base, scene ? kSceneGround : kDefaultGround, slot);
}

}  // namespace

// Ground height: f1 = x, f2 = z; returns the height in f1. The method gets
// r6 = 1.
PPC_FUNC_IMPL(__imp__sub_82489918) {
  ctx.r6 = 1;
  ask_ground(ctx, base, kHeightSlot);
}

// Ground height and normal: f1 = x, f2 = z, r5 = 16-byte vector that
// receives the normal. Stores the upright normal (K0, K1, K0, K0) at r5
// rounded down to 16 bytes, then lets the method refine it with r6 = r5 (as
// given) and r7 = 1; returns the height in f1.
PPC_FUNC_IMPL(__imp__sub_82489988) {
  const uint32_t normal = r32(ctx.r5) & ~15u;
  const uint32_t k0 = guest::load_u32(base, kK0), k1 = guest::load_u32(base, kK1);
  const uint32_t words[4] = {k0, k1, k0, k0};
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, normal + 4 * i, words[i]);
  ctx.r6 = ctx.r5;
  ctx.r7 = 1;
  ask_ground(ctx, base, kHeightNormalSlot);
}
