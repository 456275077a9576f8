// The session object's handling of other sessions' advertisements and its
// protocol version. Not translated yet: each reports its call and does
// nothing; the version answers -1 (none).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// An advertisement r4 of another session reaching the session object r3.
PPC_FUNC_IMPL(__imp__sub_82528C90) { unbuilt_routine(ctx, base, 0x82528C90); }
// The protocol version value of the record r3.
PPC_FUNC_IMPL(__imp__sub_82525028) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82525028, 0xFFFFFFFFFFFFFFFFull);
}
