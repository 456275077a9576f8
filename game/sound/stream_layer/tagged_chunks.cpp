// The tagged-chunk search over a memory region as the movie player's header
// chunk reaches it. Not built yet: it reports its call and finds nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Chunk with the tag r4 in the region r3, stopping at the tag r5; its
// payload {address, length} into r6: the chunk's address, 0 when none.
PPC_FUNC_IMPL(__imp__sub_829B68C0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829B68C0, 0);
}
