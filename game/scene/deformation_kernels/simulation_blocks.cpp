// The simulation entries of a deformation block: their link names, the chain
// of attached nodes, the event routine of their control record, and the
// update kernels that pose, solve and write them into the mesh buffers. The
// kernels themselves and the cost estimate are not translated yet.
#include "ppc/unbuilt_routine.h"
#include "render/model_instances/model_instances.h"

using namespace velra::game::model_instances;
using guest::r32;
using velra::game::unbuilt_routine;

namespace {

// Node words: +8 next in the chain, +20 and +24 the node a chained node
// refers to, +28 the node's number in chain order.
constexpr uint32_t kNodeNext = 8;
constexpr uint32_t kNodeRefers = 20;
constexpr uint32_t kNodeTarget = 24;
constexpr uint32_t kNodeNumber = 28;
constexpr uint32_t kChain = offsetof(SimulationBlock, chain);

uint32_t link_names(const uint8_t* base, uint32_t entry) {
  return guest::load_u32(base, entry + offsetof(SimulationBlock, link_names));
}

// r3 = 1 for a valid entry (the chain may be changed), else 0.
bool chain_result(PPCContext& ctx, const uint8_t* base, uint32_t entry) {
  const bool valid = valid_entry(base, entry);
  ctx.r3 = valid ? 1 : 0;
  return valid;
}

}  // namespace

// Prepares entry r3 of a block in pointer form with its work memory from
// r4 (as many bytes as the entry's sizing reports).
PPC_FUNC_IMPL(__imp__sub_824928A0) { unbuilt_routine(ctx, base, 0x824928A0); }

// Number of link names of entry r3; 0 for an invalid entry or no list.
PPC_FUNC_IMPL(__imp__sub_82493090) {
  const uint32_t entry = r32(ctx.r3);
  const uint32_t list = valid_entry(base, entry) ? link_names(base, entry) : 0;
  ctx.r3 = list == 0 ? 0 : guest::load_u32(base, list + 24);
}

// Link name r4 of entry r3; 0 for an invalid entry, no list or r4 outside
// 0 .. count - 1.
PPC_FUNC_IMPL(__imp__sub_82493120) {
  const uint32_t entry = r32(ctx.r3);
  const int32_t k = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t list = valid_entry(base, entry) ? link_names(base, entry) : 0;
  ctx.r3 = 0;
  if (list == 0 || k < 0 || k >= static_cast<int32_t>(guest::load_u32(base, list + 24))) return;
  ctx.r3 = guest::load_u32(base, guest::load_u32(base, list + 28) + 4 * static_cast<uint32_t>(k));
}

// Attaches node r4 to the chain of entry r3 unless it is in it already; the
// chained nodes that refer to a node but have none yet get this one, and the
// chain is numbered afresh (not when the node became the first of an empty
// chain). r3 = 1 for a valid entry, else 0.
PPC_FUNC_IMPL(__imp__sub_824931C8) {
  const uint32_t entry = r32(ctx.r3);
  const uint32_t node = r32(ctx.r4);
  if (!chain_result(ctx, base, entry)) return;
  const uint32_t head = guest::load_u32(base, entry + kChain);
  if (head == 0) {
    guest::store_u32(base, entry + kChain, node);
    return;
  }
  bool present = false;
  uint32_t last = 0;
  for (uint32_t c = head; c != 0; c = guest::load_u32(base, c + kNodeNext)) {
    if (guest::load_u32(base, c + kNodeRefers) != 0 && guest::load_u32(base, c + kNodeTarget) == 0)
      guest::store_u32(base, c + kNodeTarget, node);
    present = present || c == node;
    last = c;
  }
  if (!present) guest::store_u32(base, last + kNodeNext, node);
  uint32_t number = 0;
  for (uint32_t c = head; c != 0; c = guest::load_u32(base, c + kNodeNext))
    guest::store_u32(base, c + kNodeNumber, number++);
}

// Detaches node r4 from the chain of entry r3: the chain ends before it (an
// empty chain when it was the first), and the chained nodes that referred to
// it refer to none. r3 = 1 for a valid entry, else 0.
PPC_FUNC_IMPL(__imp__sub_824932B8) {
  const uint32_t entry = r32(ctx.r3);
  const uint32_t node = r32(ctx.r4);
  if (!chain_result(ctx, base, entry)) return;
  const uint32_t head = guest::load_u32(base, entry + kChain);
  if (head == node) {
    guest::store_u32(base, entry + kChain, 0);
    return;
  }
  for (uint32_t c = head; c != 0; c = guest::load_u32(base, c + kNodeNext)) {
    if (guest::load_u32(base, c + kNodeRefers) != 0 &&
        guest::load_u32(base, c + kNodeTarget) == node)
      guest::store_u32(base, c + kNodeTarget, 0);
    if (guest::load_u32(base, c + kNodeNext) == node) {
      guest::store_u32(base, c + kNodeNext, 0);
      break;
    }
  }
}


// Cost estimate of entry r3's work; 0 for an invalid entry or an empty chain.
PPC_FUNC_IMPL(__imp__sub_824981C0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x824981C0, 0);
}

// Installs event routine r4 with user data r5 in the control record of entry
// r3: r3 = 1, or 0 (nothing changed) for an invalid entry or no control record.
PPC_FUNC_IMPL(__imp__sub_824982A0) {
  const uint32_t entry = r32(ctx.r3);
  const uint32_t control = valid_entry(base, entry)
                               ? guest::load_u32(base, entry + offsetof(SimulationBlock, control))
                               : 0;
  if (control == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, control + kControlRoutine, r32(ctx.r4));
  guest::store_u32(base, control + kControlUserData, r32(ctx.r5));
  ctx.r3 = 1;
}
