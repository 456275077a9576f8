// Reference-counted buffer objects of the platform's D3DX library: r3 = size
// in bytes, r4 = where the object pointer goes. Not translated yet: it reports
// its call and stores no object (0).
#include "ppc/unbuilt_routine.h"
#include "guest.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8278D700) {
  guest::store_u32(base, guest::r32(ctx.r4), 0);
  velra::game::unbuilt_routine(ctx, base, 0x8278D700);
}
