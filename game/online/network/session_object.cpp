// The network session object's state machine (its reset and its events),
// and its protocol version.
// Not translated yet: each reports its call and does nothing; the version
// answers -1 (none).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Resets session object r3 (request and list state).
PPC_FUNC_IMPL(__imp__sub_82527B80) { unbuilt_routine(ctx, base, 0x82527B80); }
// Posts event r5 with value r4 to session object r3.
PPC_FUNC_IMPL(__imp__sub_82527470) { unbuilt_routine(ctx, base, 0x82527470); }
// The protocol version value of the record r3.
PPC_FUNC_IMPL(__imp__sub_82525028) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82525028, 0xFFFFFFFFFFFFFFFFull);
}
