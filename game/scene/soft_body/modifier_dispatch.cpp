// The modifier stage of a sub-step: every node of the unit's modifier list, in
// list order, runs the kernel of its kind with the node as its only argument.
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body_kernels/vertex_jobs.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

// Runs the modifier kernels of unit r3 (already checked by the caller). A node
// of kind 0 or above 9 is stepped over; the next node is read after the
// kernel returns.
PPC_FUNC_IMPL(__imp__sub_824948B8) {
  const uint32_t unit = r32(ctx.r3);
  for (uint32_t node = guest::at<DeformUnit>(base, unit).modifierList; node != 0;
       node = guest::at<DeformModifier>(base, node).next) {
    const JobKind* kind = job_kind(guest::at<DeformModifier>(base, node).kind);
    if (kind == nullptr) continue;
    ctx.r3 = node;
    guest::call_indirect(ctx, base, kind->kernel);
  }
}
