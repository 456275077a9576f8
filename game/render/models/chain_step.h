// The pass engine of the dynamic chains, shared by the per-chain step (one
// chain per call, direct road) and the batched step (all chains of a slot,
// simulated on the worker road). Both lay the rest pose out in the scratch
// bank of their worker number, ask the ground once and run the chain's
// passes; they differ only in the first step of each pass, which the road's
// ChainStepKind names.
#pragma once

#include <cstdint>

#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"

namespace velra::game::model_slots {

// The first step of every pass.
enum class ChainFirstStep : uint8_t {
  kPull,      // a pull toward gravity and toward the previous pass
  kVelocity,  // a velocity carried from frame to frame, pushed by force and motion
};

// What one road's simulation does besides the common steps.
struct ChainStepKind {
  ChainFirstStep first;
  bool scene_force;      // queries the scene force and scales it into the slot
  bool lower_clearance;  // the ground clearance drops after every pass
};
extern const ChainStepKind kPerChainStep;
extern const ChainStepKind kBatchedStep;

// The values of one chain for one frame.
struct ChainFrame {
  uint32_t chain;  // the DynamicChain
  uint32_t slot;   // its ModelSlot
  uint32_t model;  // U: the model resource word
  uint32_t m1;     // first-set matrix of the chain's index
  uint32_t m2;     // second-set matrix of the same index
  float g, k, f, q;
};

// Whether the scratch arrays hold the chain: at most 30 points, 1 to 29
// when ring-then-strand mode duplicates point 0 behind the last one.
bool chain_fits(const uint8_t* base, uint32_t chain);

// The frame values of a chain; also writes the constraint mode word.
ChainFrame chain_frame(const uint8_t* base, uint32_t chain);

// Simulates one chain in the scratch bank of worker w: yaw and rest pose,
// the scene force (batched), the ground query and the passes. `owner` is the
// owner value handed to the force query, `position` the chain's place in the
// call (its force phase).
void simulate_chain(PPCContext& ctx, uint8_t* base, const ChainStepKind& kind, const ChainFrame& c,
                    uint32_t w, uint32_t owner, uint32_t position);

// The chain's geometry builder with worker number w.
void build_chain_geometry(PPCContext& ctx, uint8_t* base, uint32_t chain, uint32_t w);

// Draws the chain's mesh part with the matrix at m1.
void draw_chain(PPCContext& ctx, uint8_t* base, uint32_t chain, uint32_t model, uint32_t m1);

// A point and a direction through a matrix: x*row0 + y*row1 + z*row2 (+ row3),
// each product and sum rounded on its own.
Vec4 map_point(const engine::Mat4& m, const Vec4& v);
Vec4 map_direction(const engine::Mat4& m, const Vec4& v);

}  // namespace velra::game::model_slots
