// The course's cells: the successor of a gate on the closed course, the test
// whether a point lies in the cell that starts at a gate, and the course
// heading at a point. Not translated yet: each reports its call and answers
// "nothing there" (no successor gate, outside, the image's zero heading).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_float;
using velra::game::unbuilt_routine_result;

// r4 = group, r5 = index, r6 and r7 = words for the successor's group and
// index; r3 = the successor gate's address.
PPC_FUNC_IMPL(__imp__sub_82639AF8) { unbuilt_routine_result(ctx, base, 0x82639AF8, 0); }
// r4 = the group's entry, r5 = group, r6 = index, v1 = point; r3 nonzero when
// the point lies in the cell.
PPC_FUNC_IMPL(__imp__sub_82639B88) { unbuilt_routine_result(ctx, base, 0x82639B88, 0); }
// v1 = point; f1 = the course heading there.
PPC_FUNC_IMPL(__imp__sub_826396C8) {
  unbuilt_routine_float(ctx, base, 0x826396C8, guest::load_f32(base, 0x823E9434));
}
