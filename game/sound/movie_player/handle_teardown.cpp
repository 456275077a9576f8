// The player engine's close, which a movie's release reaches. Not built
// yet: it reports its call and answers 0 (closed).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Closes the engine of the MoviePlayer r3: the result of its last node
// broadcast, 0 when every node agreed.
PPC_FUNC_IMPL(__imp__sub_829C3FA0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829C3FA0, 0);
}
