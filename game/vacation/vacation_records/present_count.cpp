// The count of presents the current girl holds. Not translated yet: it
// reports its call and answers that she holds none.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the number of the current girl's item entries 0 to 47 that hold a
// present she can give.
PPC_FUNC_IMPL(__imp__sub_826E59E0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E59E0, 0);
}
