// Start-up initialisers of the platform libraries that stand in the game's
// initialiser table. Their library set-up is not translated yet; the lock-set
// initialiser already registers the exit routine that releases its lock set.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kLockSetRelease = 0x82A72C40;

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82A71418) { velra::game::unbuilt_routine(ctx, base, 0x82A71418); }
PPC_FUNC_IMPL(__imp__sub_82A71428) { velra::game::unbuilt_routine(ctx, base, 0x82A71428); }
PPC_FUNC_IMPL(__imp__sub_82A71440) { velra::game::unbuilt_routine(ctx, base, 0x82A71440); }

// Registers the lock set's release with atexit; atexit's 0 or -1 is left in r3.
PPC_FUNC_IMPL(__imp__sub_82A714A0) {
  velra::game::unbuilt_routine(ctx, base, 0x82A714A0);
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(kLockSetRelease));
  sub_829ECB08(ctx, base);
}

PPC_FUNC_IMPL(__imp__sub_82A714D8) { velra::game::unbuilt_routine(ctx, base, 0x82A714D8); }
