// The per-chain dynamic chain step: the direct road's simulation and draw of
// one chain of a model slot, called by the per-object dispatcher once per
// chain in index order. It works in scratch bank 0.
#include "render/models/chain_step.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

// r3 = the DynamicChain, r4 = the slot's pass word (0 = build no geometry).
// Sets bank 0's cursor word, skips a chain on matrix index 128 while the
// slot's index-128 matrices are not set (and a chain too long for the
// scratch arrays), simulates the chain unless the slot is frozen, then
// builds its geometry and draws its mesh part with its first-set matrix.
PPC_FUNC_IMPL(__imp__sub_8247CC50) {
  const uint32_t chain = r32(ctx.r3), pass_word = r32(ctx.r4);
  guest::store_u32(base, vector_scratch_cursor(0), vector_scratch(0) + kChainScratchEnd);
  const auto& c = guest::at<DynamicChain>(base, chain);
  const uint32_t slot = c.owner;
  if (c.matrix_index == 128 && guest::load_u8(base, slot + kSlotMatrixGate) == 0) return;
  if (!chain_fits(base, chain)) return;
  const ChainFrame f = chain_frame(base, chain);
  if (guest::load_u32(base, slot + kSlotFreeze) == 0)
    simulate_chain(ctx, base, kPerChainStep, f, 0, 0, 0);
  if (pass_word != 0) build_chain_geometry(ctx, base, chain, 0);
  if (c.draw != 0) draw_chain(ctx, base, chain, f.model, f.m1);
}
