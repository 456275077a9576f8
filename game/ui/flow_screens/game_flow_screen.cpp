// The game-flow screen object. Not translated yet: the constructor reports its
// call and leaves the object as it is, answering its address.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Constructs the game-flow screen object r3; r3 = the object.
PPC_FUNC_IMPL(__imp__sub_82593B88) {
  const uint64_t object = ctx.r3;
  velra::game::unbuilt_routine_result(ctx, base, 0x82593B88, object);
}
