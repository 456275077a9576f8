// The batched dynamic chain step: all chains of a model slot in one call, on
// two roads. The direct road (worker 0) only draws them; the worker road
// (worker 1 or 2) simulates each chain in its own scratch bank, or carries it
// rigidly with its matrix, keeps the chain's matrix for the next frame and
// rebuilds the chains' geometry.
#include "render/models/chain_step.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using guest::r32;

namespace {

constexpr uint32_t kSlotCarry = 0xD820;  // bit 1: carry the chains rigidly this frame
constexpr uint32_t kCarryChains = 0x2;
constexpr uint16_t kNoMeshPart = 0x00FF;
constexpr uint32_t kCarriedMatrix = offsetof(DynamicChain, carried);

// Moves the pass states 1..m of every point rigidly from the carried matrix's
// frame into M1's: through the carried matrix's inverse, then through M1.
void carry_chain(PPCContext& ctx, uint8_t* base, uint32_t chain, const engine::Mat4& m1) {
  const engine::Mat4 n =
      engine::scene_inverse(ctx, base, engine::load_mat4(base, chain + kCarriedMatrix));
  const auto& c = guest::at<DynamicChain>(base, chain);
  const uint32_t points = c.point_count, passes = c.pass_count;
  for (uint32_t i = 0; i < points; ++i) {
    const uint32_t states = guest::load_u32(base, c.links + sizeof(ChainLink) * i + 20);
    for (uint32_t j = 1; j <= passes; ++j) {
      const uint32_t at = (states + sizeof(ChainPassState) * j) & ~15u;
      store_vec4(base, at, map_point(m1, map_point(n, load_vec4(base, at))));
    }
  }
}

}  // namespace

// r3 = the first DynamicChain of the slot (208 bytes apart), r4 = their
// count, r5 = the owner value, r6 = the freeze word, r7 = the pass word
// (0 = build no geometry), r8 = worker number w. Sets bank w's cursor word.
// On the worker road every chain that passes the index-128 gate is carried
// (slot word +0xD820 bit 1), kept (freeze word set) or simulated, and its
// first-set matrix is kept for the next frame; then each chain with a mesh
// part is built (worker road) or drawn (direct road). A chain too long for
// the scratch arrays is skipped.
PPC_FUNC_IMPL(__imp__sub_8247DD50) {
  const uint32_t first = r32(ctx.r3), owner = r32(ctx.r5);
  const int32_t count = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t freeze = r32(ctx.r6), pass_word = r32(ctx.r7), w = r32(ctx.r8);
  guest::store_u32(base, vector_scratch_cursor(w), vector_scratch(w) + kChainScratchEnd);
  auto chain_at = [&](int32_t i) {
    return first + sizeof(DynamicChain) * static_cast<uint32_t>(i);
  };

  if (w != 0) {
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t chain = chain_at(i);
      const auto& c = guest::at<DynamicChain>(base, chain);
      const uint32_t slot = c.owner;
      if (c.matrix_index == 128 && guest::load_u8(base, slot + kSlotMatrixGate) == 0) continue;
      if (!chain_fits(base, chain)) continue;
      const ChainFrame f = chain_frame(base, chain);
      const engine::Mat4 m1 = engine::load_mat4(base, f.m1);
      if (guest::load_u32(base, slot + kSlotCarry) & kCarryChains) {
        carry_chain(ctx, base, chain, m1);
      } else if (freeze == 0) {
        simulate_chain(ctx, base, kBatchedStep, f, w, owner, static_cast<uint32_t>(i));
      }
      guest::copy_guest(base, chain + kCarriedMatrix, f.m1, 64);
    }
  }

  for (int32_t i = 0; i < count; ++i) {
    const uint32_t chain = chain_at(i);
    const auto& c = guest::at<DynamicChain>(base, chain);
    if (c.mesh_part == kNoMeshPart || !chain_fits(base, chain)) continue;
    const uint32_t slot = c.owner;
    if (w == 0) {
      if (c.draw == 0) continue;
      draw_chain(ctx, base, chain, sub_record_model_data(base, slot, c.model_index),
                 bone_matrix_address(base, slot, c.matrix_index));
      continue;
    }
    if (pass_word == 0) continue;
    build_chain_geometry(ctx, base, chain, w);
    if (c.extra_list != 0) {
      ctx.r3 = c.mesh_part;
      ctx.r4 = c.extra_list;
      ctx.r5 = slot;
      ctx.r6 = w;
      ctx.r7 = c.model_index;
      sub_82479820(ctx, base);
    }
  }
}
