// Ground height under a horizontal position, asked of the scene's ground
// object (the scene ground when its words +20 and +24 are set, otherwise the
// default ground): f1 = x, f2 = z; the method leaves the height in f1.
#include "guest.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82489918) {
  constexpr uint32_t kSceneGround = 0x82E2DC90, kDefaultGround = 0x82E2DB50;
  constexpr uint32_t kReach = 0x82064494;
  const bool scene = guest::load_u32(base, kSceneGround + 24) != 0 &&
                     guest::load_u32(base, kSceneGround + 20) != 0;
  ctx.r6 = 1;
  ctx.f3 = guest::load_f32(base, kReach);
  guest::call_virtual(ctx, base, scene ? kSceneGround : kDefaultGround, 11);
}
