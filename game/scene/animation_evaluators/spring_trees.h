// Spring trees: hierarchies of nodes that sway on damped angular springs. A
// SpringNode carries three spring angles and their angular velocity, and
// composes its world matrix from them, its rest pose and its parent's world
// matrix. A SpringHierarchy places one tree several times in a scene (one root
// per instance) and hands every node's world matrix to an instance matrix list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::animation_evaluators {

using engine::GuestVec4;
using guest::be;

// One node of a spring tree; 16-byte aligned (its vectors are moved as aligned
// vectors), and 144 bytes long so that arrays of nodes stay aligned.
struct SpringNode {
  GuestVec4 angles;          // +0 spring angles about X, Y, Z (w integrated, never used)
  GuestVec4 velocity;        // +16 angular velocity per step
  be<uint32_t> draw_object;  // +32 index into the arena's draw-object array
  be<uint32_t> child_count;  // +36
  be<uint32_t> list_index;   // +40 instance matrix list that takes the world matrix
  be<uint32_t> params;       // +44 SpringParams (shared between nodes)
  be<uint32_t> rest;         // +48 SpringPose of the rest placement
  uint8_t pad52[12];         // +52 not copied with the node
  be<float> world[16];       // +64 world matrix, rewritten by every step
  be<uint32_t> draw_record;  // +128 address of that draw object
  be<uint32_t> word132;      // +132 carried along by the copy
  be<uint32_t> children;     // +136 child array, 144 bytes apart
  uint8_t pad140[4];         // +140 not copied with the node
};
static_assert(offsetof(SpringNode, velocity) == 16);
static_assert(offsetof(SpringNode, draw_object) == 32);
static_assert(offsetof(SpringNode, list_index) == 40);
static_assert(offsetof(SpringNode, rest) == 48);
static_assert(offsetof(SpringNode, world) == 64);
static_assert(offsetof(SpringNode, draw_record) == 128);
static_assert(offsetof(SpringNode, children) == 136);
static_assert(sizeof(SpringNode) == 144);

constexpr uint32_t kSpringNodeBytes = sizeof(SpringNode);
constexpr uint32_t kNodeWorld = offsetof(SpringNode, world);

// The spring constants of a node.
struct SpringParams {
  be<float> stiffness;     // +0 k
  be<float> divisor;       // +4 m: an impulse is scaled by K1 / m
  be<float> child_factor;  // +8 the share of an impulse handed to each child
  be<float> damping;       // +12 velocity factor per step
};
static_assert(sizeof(SpringParams) == 16);

// A placement: S(scale) x Rx(x) x Ry(y) x Rz(z) x T(translation).
struct SpringPose {
  GuestVec4 translation;  // +0 (w ignored)
  be<float> angle_x;      // +16
  be<float> angle_y;      // +20
  be<float> angle_z;      // +24
  uint8_t pad28[4];
  GuestVec4 scale;  // +32 (w ignored)
};
static_assert(offsetof(SpringPose, angle_x) == 16);
static_assert(offsetof(SpringPose, scale) == 32);
static_assert(sizeof(SpringPose) == 48);

// One tree placed root_count times.
struct SpringHierarchy {
  be<uint32_t> roots;       // +0 SpringNode per instance, 144 bytes apart
  be<uint32_t> placements;  // +4 SpringPose per root
  be<uint32_t> lists;       // +8 140-byte instance matrix lists
  be<uint32_t> bindings;    // +12 SpringListBinding per list
  be<uint32_t> list_count;  // +16
  be<uint32_t> root_count;  // +20
};
static_assert(sizeof(SpringHierarchy) == 24);

// The draw object and capacity of one list of a hierarchy.
struct SpringListBinding {
  be<uint32_t> draw_object;  // +0 index into the arena's draw-object array
  be<uint32_t> capacity;     // +4 copied into the list's +4
  be<uint32_t> draw_record;  // +8 address of that draw object
};
static_assert(sizeof(SpringListBinding) == 12);

// The matrix work shared by the spring step and the hierarchy packet.
namespace springs {

// One spring step of `node` against `parent` (sub_825B7C08), then the walk of
// each child (sub_825B87B8) against the node's new world matrix.
void step_subtree(PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t parent);
// Runs a rotation builder of the game (r3 = result, f1 = angle) into `out`.
void build_rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder, uint32_t out, float angle);
// Builds acc = acc x Rx(pose+16) x Ry(pose+20) x Rz(pose+24) x T(pose+0) with
// the rotation builders of the game, each partial product stored at acc;
// `scratch` is a 64-byte guest buffer for the factors.
void rotate_and_translate(PPCContext& ctx, uint8_t* base, uint32_t acc, uint32_t pose,
                          uint32_t scratch);
// acc = acc x M for the matrix M at `factor` (four-lane dot products).
void multiply_into(uint8_t* base, uint32_t acc, uint32_t factor);
void multiply_into(uint8_t* base, uint32_t acc, const engine::Mat4& factor);
// S(v) for the scale vector at `scale`: the diagonal (x, y, z, 1), zeros elsewhere.
engine::Mat4 scale_matrix(const uint8_t* base, uint32_t scale);

}  // namespace springs

}  // namespace velra::game::animation_evaluators
