// The pushing contest's floating platform. Not translated yet: the height
// query reports its call and answers a level floor.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Floor height: r3 = the contest record, v1 = a point; f1 = the height of the
// tilted floor at the point relative to the centre height.
PPC_FUNC_IMPL(__imp__sub_8269C220) {
  velra::game::unbuilt_routine_float(ctx, base, 0x8269C220, 0.0);
}
