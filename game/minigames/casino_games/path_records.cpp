// Path records of the table games. Not translated yet: the element vector
// reports its call and answers the zero vector it gives for an element past
// the record's count.
#include "guest.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Vector of an element of a path record: r3 = 16-byte result area, r4 =
// record, r5 = element index. Returns r3.
PPC_FUNC_IMPL(__imp__sub_82446508) {
  guest::fill_guest(base, guest::r32(ctx.r3), 0, 16);
  velra::game::unbuilt_routine(ctx, base, 0x82446508);
}

// ---- Camera block of the payout impact: writes its 128-byte parameter block
// into the current camera track slot when that slot is live; r3 is not used.
PPC_FUNC_IMPL(__imp__sub_82446C58) { velra::game::unbuilt_routine(ctx, base, 0x82446C58); }
