// Result rows of the online statistics: values of a row's columns.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Value of column 1 of the result row r3; 0 when the row has none.
PPC_FUNC_IMPL(__imp__sub_82525408) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82525408, 0);
}
