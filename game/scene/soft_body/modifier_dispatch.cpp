// The modifier stage of a sub-step: every node of the unit's modifier list, in
// list order, runs the kernel of its kind with the node as its only argument.
#include <array>

#include "scene/soft_body/soft_body.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

// Kernel of modifier kinds 1 to 9, by kind - 1.
constexpr std::array<uint32_t, 9> kModifierKernels = {
    0x824A77D8, 0x824A79C0, 0x824A8BB8, 0x824A9450, 0x824A97A0,
    0x824A9A98, 0x824AA118, 0x824AA610, 0x824AA7E8,
};

}  // namespace

// Runs the modifier kernels of unit r3 (already checked by the caller). A node
// of kind 0 or above 9 is stepped over; the next node is read after the
// kernel returns.
PPC_FUNC_IMPL(__imp__sub_824948B8) {
  const uint32_t unit = r32(ctx.r3);
  for (uint32_t node = guest::at<DeformUnit>(base, unit).modifierList; node != 0;
       node = guest::at<DeformModifier>(base, node).next) {
    const uint32_t k = guest::at<DeformModifier>(base, node).kind - 1u;
    if (k >= kModifierKernels.size()) continue;
    ctx.r3 = node;
    guest::call_indirect(ctx, base, kModifierKernels[k]);
  }
}
