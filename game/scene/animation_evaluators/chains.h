// Chains of point nodes moved procedurally (position-based, Verlet-style):
// the simulation object, its parameter record and its nodes, and the mesh
// binding that lets a model part follow the chain.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::animation_evaluators {

using guest::be;

// Method table of the chain's base class.
constexpr uint32_t kChainSimTable = 0x823BFC20;

// The game's step value that scales the chain's drift and damping.
constexpr uint32_t kChainStepFloat = 0x833B84CC;

// Floats (K3 a double) of the game image the chain code reads at every use.
constexpr uint32_t kChainK1 = 0x82063DE0;
constexpr uint32_t kChainK2 = 0x820BD90C;
constexpr uint32_t kChainK3 = 0x823EB870;
constexpr uint32_t kChainK4 = 0x823E9434;
constexpr uint32_t kChainK5 = 0x82200B94;
constexpr uint32_t kChainK6 = 0x8228B9B0;

// The chain's tuning, owned by the scene class that owns the chain.
struct ChainParams {
  be<float> rest_length;     // +0: between neighbouring nodes
  be<float> drift;           // +4: added to y, times the step float, per substep
  be<float> damping;         // +8: raised to a step-dependent power per substep
  be<float> stiffness;       // +12: share of a length error corrected per pass
  uint8_t pad16[4];          // +16
  be<uint32_t> node_count;   // +20
  be<uint32_t> rest_table;   // +24: node_count vectors, the rest shape
  be<uint32_t> substeps;     // +28
  be<uint32_t> relaxations;  // +32: relaxation iterations per substep
};
static_assert(sizeof(ChainParams) == 36);

// One node of the chain (vectors x, y, z, w).
struct ChainNode {
  be<float> position[4];       // +0
  be<float> previous[4];       // +16
  be<float> velocity[4];       // +32: displacement per substep
  be<float> last_velocity[4];  // +48: the velocity as a substep left it
  be<float> spare[4];          // +64: cleared by the reset
  be<float> anchor[4];         // +80: where a pinned node is held
  be<uint32_t> pinned;         // +96
  uint8_t pad100[12];
};
static_assert(sizeof(ChainNode) == 112);
static_assert(offsetof(ChainNode, anchor) == 80 && offsetof(ChainNode, pinned) == 96);

// The chain object (a class of its own; derived classes fill the methods).
struct ChainSim {
  be<uint32_t> table;  // +0
  uint8_t pad4[12];
  be<float> setup_a[4];  // +16
  be<float> setup_b[4];  // +32
  be<uint32_t> params;   // +48: ChainParams
  be<uint32_t> nodes;    // +52: ChainNode array
  uint8_t pad56[24];
  be<uint32_t> binding_word;    // +80: stored by the mesh binding
  be<uint32_t> part_index;      // +84: bound part of the model's first part directory
  be<uint32_t> asset_slot;      // +88: slot of the bound model
  be<uint32_t> node_indices;    // +92: u32 node per bound vertex
  be<uint32_t> vertex_offsets;  // +96: vector per bound vertex
  be<uint32_t> node_matrices;   // +100: 64-byte matrix per node
  be<uint32_t> flip_mark;       // +104: set by a flip without deformation
  be<uint32_t> toggle;          // +108: the write buffer, 0 or 1
};
static_assert(sizeof(ChainSim) == 112);
static_assert(offsetof(ChainSim, params) == 48 && offsetof(ChainSim, binding_word) == 80);
static_assert(offsetof(ChainSim, toggle) == 108);

// Node i of the chain's array.
inline uint32_t chain_node(uint32_t nodes, uint32_t i) { return nodes + 112 * i; }

}  // namespace velra::game::animation_evaluators
