// The chain simulation: integration with a vertical drift, relaxation towards
// the rest length between neighbours and a minimum distance between
// next-but-one neighbours, pinned nodes held at their anchors, and a damped
// velocity from each substep's displacement; with the chain's small methods.
#include <cmath>

#include "core/engine/vector_lanes.h"
#include "render/model_slots/model_slot_math.h"
#include "scene/animation_evaluators/chains.h"
#include "scene/animation_sampling/mesh_streams.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
namespace vm = velra::game::model_slots;
namespace lanes = velra::game::engine::lanes;
using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_u32;
using vm::Vec4;

// Node vectors move as whole 16-byte words, as the vector unit loads and
// stores them (so a load right after a store reads it in one piece).
Vec4 load_vec4(const uint8_t* base, uint32_t address) {
  return lanes::vec(lanes::load_vec(base, address));
}
void store_vec4(uint8_t* base, uint32_t address, const Vec4& v) {
  lanes::store_vec(base, address, lanes::of(v));
}

constexpr uint32_t kPauseWord = 0x82E2DD3C;  // FrameTimingBlock +0x2C

Vec4 position(const uint8_t* base, uint32_t node) { return load_vec4(base, node); }

// Pushes node `outer` away from node `inner` until they are at least `limit`
// apart; a pair already that far apart is left alone.
void spread_pair(uint8_t* base, uint32_t outer, uint32_t inner, float limit) {
  const Vec4 d = vm::sub(position(base, outer), position(base, inner));
  const float len = vm::length3(d);
  if (!(len < limit)) return;
  store_vec4(base, outer,
             vm::madd(vm::normalize3(d), vm::flush(limit - len), position(base, outer)));
}

// Moves the pair (from, to) along their join by the share of their length
// error; `from` takes -c and `to` +c. A pair on one spot has no direction and
// is left alone.
void relax_pair(uint8_t* base, uint32_t from, uint32_t to, const ChainParams& p) {
  const lanes::Lanes d = lanes::sub(lanes::of(position(base, to)), lanes::of(position(base, from)));
  const float len = vm::length3(lanes::vec(d));
  if (len == 0.0f) return;
  const float share = vm::flush(vm::flush(p.rest_length - len) * p.stiffness);
  const lanes::Lanes c =
      lanes::mul(lanes::mul(d, lanes::splat(vm::flush(1.0f / len))), lanes::splat(share));
  store_vec4(base, from, lanes::vec(lanes::sub(lanes::of(position(base, from)), c)));
  store_vec4(base, to, lanes::vec(lanes::add(lanes::of(position(base, to)), c)));
}

bool pinned(const uint8_t* base, uint32_t node) { return load_u32(base, node + 96) != 0; }
void hold_at_anchor(uint8_t* base, uint32_t node) {
  store_vec4(base, node, load_vec4(base, node + 80));
}

// The sweep from the middle outwards: for k = K4, 1, 2, ... below m - K1,
// the pairs around trunc(m - k) and trunc(k + m) are spread to the limit.
// A pair whose outer or inner node would lie outside the chain is skipped.
void sweep_from_middle(uint8_t* base, uint32_t params, uint32_t nodes, uint32_t n, float m,
                       float kmax) {
  const auto& p = guest::at<ChainParams>(base, params);
  const auto inside = [n](int64_t i) { return i >= 0 && i < static_cast<int64_t>(n); };
  float k = load_f32(base, kChainK4);
  for (uint32_t j = 0; k < kmax;) {
    const float limit = vm::flush(p.rest_length * load_f32(base, kChainK5));
    const int64_t a = guest::to_s32(vm::flush(m - k));
    if (inside(a - 1) && inside(a + 1)) {
      spread_pair(base, chain_node(nodes, static_cast<uint32_t>(a - 1)),
                  chain_node(nodes, static_cast<uint32_t>(a + 1)), limit);
    }
    const int64_t b = guest::to_s32(vm::flush(k + m));
    if (inside(b - 1) && inside(b + 1)) {
      spread_pair(base, chain_node(nodes, static_cast<uint32_t>(b + 1)),
                  chain_node(nodes, static_cast<uint32_t>(b - 1)), limit);
    }
    ++j;
    k = static_cast<float>(j);
  }
}

void relax(uint8_t* base, uint32_t params, uint32_t nodes, uint32_t n) {
  const auto& p = guest::at<ChainParams>(base, params);
  const float m = vm::flush(static_cast<float>(n) * load_f32(base, kChainK2));
  const float kmax = vm::flush(m - load_f32(base, kChainK1));
  for (uint32_t iteration = 0; iteration < p.relaxations; ++iteration) {
    sweep_from_middle(base, params, nodes, n, m, kmax);
    for (uint32_t i = 0; i + 1 < n; ++i) {
      const uint32_t node = chain_node(nodes, i);
      if (pinned(base, node)) {
        hold_at_anchor(base, node);
        continue;
      }
      relax_pair(base, node, chain_node(nodes, i + 1), p);
    }
    for (uint32_t j = n - 1; n >= 2 && j >= 1; --j) {
      const uint32_t node = chain_node(nodes, j);
      if (pinned(base, node)) {
        hold_at_anchor(base, node);
        continue;
      }
      relax_pair(base, node, chain_node(nodes, j - 1), p);
    }
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t node = chain_node(nodes, i);
      if (!pinned(base, node)) continue;
      hold_at_anchor(base, node);
      store_vec4(base, node + 32, vm::splat(0.0f));
    }
  }
}

// pow(damping, K3 / step) through the C runtime, the quotient in double and
// both results taken to single.
float damping_factor(PPCContext& ctx, uint8_t* base, const ChainParams& p, float step) {
  ctx.f1 = static_cast<double>(static_cast<float>(p.damping));
  ctx.f2 = static_cast<double>(
      static_cast<float>(guest::load_f64(base, kChainK3) / static_cast<double>(step)));
  sub_829ED880(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Step the chain r3 by ChainParams +28 substeps of integration (drift times
// the step float on y, then the velocity), relaxation (+32 iterations of the
// middle-out sweep, the forward and backward neighbour passes and the pinned
// nodes put back), the damped velocity and the copy of each node's state.
// Nothing happens with 0 substeps.
PPC_FUNC_IMPL(__imp__sub_825B1348) {
  const uint32_t sim = r32(ctx.r3);
  const uint32_t params = load_u32(base, sim + 48), nodes = load_u32(base, sim + 52);
  const auto& p = guest::at<ChainParams>(base, params);
  const uint32_t n = p.node_count;
  for (uint32_t s = 0; s < p.substeps; ++s) {
    const float step = load_f32(base, kChainStepFloat);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t node = chain_node(nodes, i);
      // The drifted y is stored, then the whole position moved by the velocity.
      Vec4 at = position(base, node);
      at[1] = vm::flush(guest::fma(p.drift, step, at[1]));
      guest::store_f32(base, node + 4, at[1]);
      store_vec4(base, node, vm::add(at, load_vec4(base, node + 32)));
    }
    if (p.relaxations != 0) relax(base, params, nodes, n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t node = chain_node(nodes, i);
      const float f = damping_factor(ctx, base, p, load_f32(base, kChainStepFloat));
      store_vec4(base, node + 32,
                 vm::scale(vm::sub(position(base, node), load_vec4(base, node + 16)), f));
    }
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t node = chain_node(nodes, i);
      guest::copy_guest(base, node + 16, node, 16);
      guest::copy_guest(base, node + 48, node + 32, 16);
    }
  }
}

// Pin node r4 of the chain r3 at v1: pinned flag 1, anchor and position v1,
// velocity zero. Nothing without a node array or parameters, or for r4 not
// below the node count.
PPC_FUNC_IMPL(__imp__sub_825B1938) {
  const uint32_t sim = r32(ctx.r3), index = r32(ctx.r4);
  const uint32_t nodes = load_u32(base, sim + 52), params = load_u32(base, sim + 48);
  if (nodes == 0 || params == 0 || index >= load_u32(base, params + 20)) return;
  const uint32_t node = chain_node(nodes, index);
  store_u32(base, node + 96, 1);
  store_vec4(base, node + 80, velra::game::engine::vreg(ctx, 1));
  store_vec4(base, node, velra::game::engine::vreg(ctx, 1));
  store_vec4(base, node + 32, vm::splat(0.0f));
}

// Set the chain r3 up from its rest shape: v1 at +16, v2 at +32, and every
// node's previous and current position the rest-table entry. Velocity,
// anchor and pinned flag stay.
PPC_FUNC_IMPL(__imp__sub_825B12C8) {
  const uint32_t sim = r32(ctx.r3);
  store_vec4(base, sim + 16, velra::game::engine::vreg(ctx, 1));
  store_vec4(base, sim + 32, velra::game::engine::vreg(ctx, 2));
  const auto& p = guest::at<ChainParams>(base, load_u32(base, sim + 48));
  const uint32_t nodes = load_u32(base, sim + 52);
  for (uint32_t i = 0; i < p.node_count; ++i) {
    const uint32_t node = chain_node(nodes, i);
    guest::copy_guest(base, node + 16, p.rest_table + 16 * i, 16);
    guest::copy_guest(base, node, node + 16, 16);
  }
}

// Reset the chain r3 to its rest shape with every node unpinned and still,
// then run its methods +64, +52, +64 and +52.
PPC_FUNC_IMPL(__imp__sub_825B2DD0) {
  const uint32_t sim = r32(ctx.r3);
  const auto& p = guest::at<ChainParams>(base, load_u32(base, sim + 48));
  const uint32_t nodes = load_u32(base, sim + 52);
  for (uint32_t i = 0; i < p.node_count; ++i) {
    const uint32_t node = chain_node(nodes, i);
    guest::copy_guest(base, node, p.rest_table + 16 * i, 16);
    guest::copy_guest(base, node + 16, p.rest_table + 16 * i, 16);
    for (const uint32_t field : {32u, 48u, 64u, 80u}) {
      store_vec4(base, node + field, vm::splat(0.0f));
    }
    store_u32(base, node + 96, 0);
  }
  for (const uint32_t offset : {64u, 52u, 64u, 52u})
    guest::call_virtual(ctx, base, sim, offset / 4);
}

// The chain r3's methods +4 and +60 in that order (v1 and v2 reach the first
// as they came).
PPC_FUNC_IMPL(__imp__sub_825B1E00) {
  const uint32_t sim = r32(ctx.r3);
  guest::call_virtual(ctx, base, sim, 4 / 4);
  guest::call_virtual(ctx, base, sim, 60 / 4);
}

// The chain r3's frame: methods +8, +12 and +56 unless the game is paused,
// then method +52 in every case.
PPC_FUNC_IMPL(__imp__sub_825B1E50) {
  const uint32_t sim = r32(ctx.r3);
  if (load_u32(base, kPauseWord) == 0) {
    for (const uint32_t offset : {8u, 12u, 56u}) guest::call_virtual(ctx, base, sim, offset / 4);
  }
  guest::call_virtual(ctx, base, sim, 52 / 4);
}

// Deleting destructor of the chain's base class: r3 = object, r4 = flags
// (bit 0 frees it); r3 = the object.
PPC_FUNC_IMPL(__imp__sub_825B1040) {
  velra::game::animation_sampling::destroy_deformer(ctx, base, r32(ctx.r3), kChainSimTable, ctx.r4);
}
