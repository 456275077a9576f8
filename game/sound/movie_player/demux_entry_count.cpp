// The demultiplexer node's count of the header entries it has taken (its
// state +32), as the player's header record asks for it. Not built yet: it
// reports its call and answers 0 (none taken).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Header entries the demultiplexer of the player r3 has taken.
PPC_FUNC_IMPL(__imp__sub_829CBE78) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829CBE78, 0);
}
