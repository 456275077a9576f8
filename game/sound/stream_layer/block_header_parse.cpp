// Parse of the block format's 0x8000 header. Not translated yet: it reports
// its call and answers -1, the answer for a buffer too short to hold one.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_829B7498) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829B7498, static_cast<uint64_t>(int64_t{-1}));
}
