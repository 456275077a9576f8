// Animation managers: a scene object made of nodes, each node carrying a table
// of groups of rigid parts, every part a track of keys that are drawn as
// instances. The manager turns its phase into node and group matrices and
// appends one matrix per key to the instance matrix list of the key's draw
// object. Also the animation lists and state sets that scene objects walk.
//
// Matrices are 64 bytes, four rows of four big-endian floats, row vectors
// (p' = p x M); A x B applies A first.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace velra::game::animation_evaluators {

using guest::be;
namespace engine = velra::game::engine;

// ---- Records ----

struct AnimationManager {
  be<uint32_t> methods;           // +0
  be<uint32_t> arena;             // +4 the arena the part storage was carved from
  be<uint32_t> rest_nodes;        // +8 AnimationNodeRest[node_count]
  be<uint32_t> pose_nodes;        // +12 AnimationNodePose[node_count]
  be<uint32_t> node_count;        // +16
  be<uint32_t> groups;            // +20 AnimationGroupHeader
  be<uint32_t> parameters;        // +24 ProceduralParameters
  be<float> phase;                // +28
  be<uint32_t> part_entries;      // +32 AnimationPartEntry[part_count]
  be<uint32_t> part_descriptors;  // +36 AnimationPartDescriptor[part_count]
  be<uint32_t> part_count;        // +40
  be<uint32_t> owner_word;        // +44 kept for the owning class
  be<uint32_t> active;            // +48 0 stopped, else running
};
static_assert(sizeof(AnimationManager) == 52);
static_assert(offsetof(AnimationManager, phase) == 28);
static_assert(offsetof(AnimationManager, active) == 48);

struct AnimationNodeRest {
  be<float> rest[16];         // +0 rest matrix
  be<float> pivot[4];         // +64 x, y, z used
  be<int32_t> attachment;     // +80 index of the attached draw object, -1 none
  be<uint32_t> attach_mode;   // +84 read by the draw steps
  be<uint32_t> draw_objects;  // +88 read by the draw steps
  uint8_t pad92[4];
};
static_assert(sizeof(AnimationNodeRest) == 96);
static_assert(offsetof(AnimationNodeRest, attachment) == 80);

struct AnimationNodePose {
  be<float> pose[16];  // +0 pose matrix
  be<float> pivot[4];  // +64 x, y, z used
};
static_assert(sizeof(AnimationNodePose) == 80);

struct AnimationGroupHeader {
  be<uint32_t> transforms;   // +0 GroupTransform[group_count], one per group
  be<uint32_t> group_count;  // +4
  be<uint32_t> groups;       // +8 AnimationGroup[group_count]
};
static_assert(sizeof(AnimationGroupHeader) == 12);

struct AnimationGroup {
  be<uint32_t> transforms;  // +0 GroupTransform[part_count], one per part
  be<uint32_t> part_count;  // +4
  be<uint32_t> tracks;      // +8 addresses of the parts' GroupTrack records
};
static_assert(sizeof(AnimationGroup) == 12);

struct GroupTransform {
  be<float> position[4];  // +0 x, y, z used
  be<float> angles[4];    // +16 radians about x, y, z
  be<float> scale[4];     // +32 x, y, z used
};
static_assert(sizeof(GroupTransform) == 48);

struct GroupTrack {
  be<uint32_t> key_offsets;     // +0 16 bytes per key, x, y, z used
  be<uint32_t> key_count;       // +4
  be<uint32_t> target_indices;  // +8 one word per key: index into `targets`
  be<uint32_t> targets;         // +12 40-byte draw objects
};
static_assert(sizeof(GroupTrack) == 16);

// Static description of one part, handed to the initialisation.
struct AnimationPartDescriptor {
  be<uint32_t> capacity;     // +0 matrices per list
  be<uint32_t> list_count;   // +4
  be<uint32_t> word8;        // +8
  be<uint32_t> draw_object;  // +12 compared with track targets
};
static_assert(sizeof(AnimationPartDescriptor) == 16);

// One part's storage, carved from the arena.
struct AnimationPartEntry {
  be<uint32_t> lists;       // +0 first instance matrix list, 140 bytes apart
  be<uint32_t> list_count;  // +4
  be<uint32_t> capacity;    // +8 of each list
  be<uint32_t> totals[2];   // +12 matrices appended in slot 0 and slot 1
};
static_assert(sizeof(AnimationPartEntry) == 20);

struct ProceduralParameters {
  be<float> sway_phase_frequency;  // +0
  be<float> sway_value_frequency;  // +4
  be<float> sway_amplitude;        // +8 radians
  be<float> wave_frequency[2];     // +12
  be<float> wave_amplitude[2];     // +20
  be<float> phase_step;            // +28 between neighbouring nodes and groups
};
static_assert(sizeof(ProceduralParameters) == 32);

// A run of 200-byte instance matrix lists behind their method tables.
struct AnimationList {
  be<uint32_t> first;  // +0 item i at first + 200 i
  be<uint32_t> count;  // +4
};
static_assert(sizeof(AnimationList) == 8);

// Up to four states, each entry naming the reference word every state wants
// in the owner's model data (0: none).
struct AnimationStateSet {
  be<uint32_t> owner;        // +0 owner word +40 holds the model handle
  be<uint32_t> entries;      // +4 16-byte entries, word s for state s
  be<uint32_t> entry_count;  // +8
  be<uint32_t> state;        // +12 0 to 3 select a word, others none
};
static_assert(sizeof(AnimationStateSet) == 16);

inline AnimationManager& manager_at(uint8_t* base, uint32_t address) {
  return guest::at<AnimationManager>(base, address);
}

// ---- Sizes, method slots and image constants ----

constexpr uint32_t kAnimationListItemSize = 200;  // the triple-buffered list kind

// Method table offsets of the managers.
constexpr uint32_t kManagerStart = 16;
constexpr uint32_t kManagerNodeMatrix = 28;
constexpr uint32_t kManagerNodeOutput = 32;
constexpr uint32_t kManagerGroupMatrix = 36;

constexpr uint32_t kZero = 0x823E9434;        // start phase; the rotation builders' fill
constexpr uint32_t kUnit = 0x82063DE0;        // appended with every matrix
constexpr uint32_t kWaveFactor = 0x821CE4A4;  // multiplies the wave and sway arguments
constexpr uint32_t kWaveScale = 0x820BD90C;   // multiplies each offset sine
constexpr guest::Global<be<float>> kFrameStep{0x82E2DD44};

inline float image_float(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}

// ---- Matrices ----

// A matrix passed by value from argument slot `first` on (0 = r3): one
// doubleword per slot, in registers up to r10 and in the caller's parameter
// area past it (16-byte aligned there, engine::matrix_home).
inline engine::Mat4 matrix_from_slots(const PPCContext& ctx, const uint8_t* base, uint32_t first) {
  return engine::matrix_argument(ctx, base, static_cast<int>(first));
}

// Places a matrix argument from slot `first` on for a call made from the
// frame whose r1 is sp.
inline void matrix_to_slots(PPCContext& ctx, uint8_t* base, uint32_t sp, const engine::Mat4& m,
                            uint32_t first) {
  engine::pass_matrix_in_slots(ctx, base, sp, m, static_cast<int>(first));
}

inline engine::Mat4 identity_matrix() {
  engine::Mat4 m{};
  m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
  return m;
}

inline engine::Mat4 translation(float x, float y, float z) {
  engine::Mat4 m = identity_matrix();
  m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
  return m;
}

inline engine::Mat4 scale_matrix(float x, float y, float z) {
  engine::Mat4 m{};
  m.m[0][0] = x, m.m[1][1] = y, m.m[2][2] = z, m.m[3][3] = 1.0f;
  return m;
}

// The rotation a builder of the curve core (sub_82417988 about x,
// sub_82417A58 about y, sub_82417B28 about z) writes at `scratch`, read back.
inline engine::Mat4 built_rotation(PPCContext& ctx, uint8_t* base, PPCFunc* builder,
                                   uint32_t scratch, float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  builder(ctx, base);
  return engine::load_mat4(base, scratch);
}

// S(scale) x Rx(angle x) x Ry(angle y) x Rz(angle z) x T(position) of a
// transform, applied after `m`: every product rounded before the next.
inline engine::Mat4 apply_transform(PPCContext& ctx, uint8_t* base, uint32_t scratch,
                                    engine::Mat4 m, const GroupTransform& g) {
  m = engine::multiply(m, scale_matrix(g.scale[0], g.scale[1], g.scale[2]));
  m = engine::multiply(m, built_rotation(ctx, base, sub_82417988, scratch, g.angles[0]));
  m = engine::multiply(m, built_rotation(ctx, base, sub_82417A58, scratch, g.angles[1]));
  m = engine::multiply(m, built_rotation(ctx, base, sub_82417B28, scratch, g.angles[2]));
  return engine::multiply(m, translation(g.position[0], g.position[1], g.position[2]));
}

// The x of the point d placed by matrix n, lane by lane as the vector unit
// forms it: row 3 + d.x row 0 + d.y row 1 + d.z row 2.
inline float placed_x(const engine::Mat4& n, float dx, float dy, float dz) {
  float e = guest::flush_denormal(guest::fma(dx, n.m[0][0], n.m[3][0]));
  e = guest::flush_denormal(guest::fma(dy, n.m[1][0], e));
  return guest::flush_denormal(guest::fma(dz, n.m[2][0], e));
}

// Phase of node or group index n: phase + n x step, rounded once.
inline float indexed_phase(uint8_t* base, const AnimationManager& m, uint32_t n) {
  const auto& p = guest::at<ProceduralParameters>(base, m.parameters);
  return guest::fma(static_cast<float>(p.phase_step), static_cast<float>(n),
                    static_cast<float>(m.phase));
}

// ---- Walking a manager's nodes and groups ----

// Calls manager method `slot` with r3 = result, r4 = manager, r5 = index.
void call_manager(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t slot, uint32_t result,
                  uint32_t index);

// What node i hands its groups, from its evaluated matrix n: the matrix (the
// rest matrix for a node without attached object, else rest x n) and the
// node value (the start constant, else x of the pose pivot minus the rest
// pivot placed by n).
struct NodeInput {
  engine::Mat4 matrix;
  float value;
};
NodeInput node_input(uint8_t* base, uint32_t manager, uint32_t i, const engine::Mat4& n);

// For every group g of the manager (header and count read again after each
// group; the group array too unless `groups_once`) its matrix C (method +36,
// f1 = the phase of i + g, f2 = value), then for every key of every part of
// the group the instance A x (C x Q), A the key's matrix: handed to `use`
// with the key's target draw object and the instance's address. `scratch`
// holds 192 bytes of the caller's frame.
using InstanceUse = std::function<void(uint32_t target, uint32_t instance)>;
void for_each_group_instance(PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t i,
                             const engine::Mat4& q, float value, bool groups_once, uint32_t scratch,
                             const InstanceUse& use);

// The guest C runtime's sine of a single, rounded to single.
inline float runtime_sine(PPCContext& ctx, uint8_t* base, float x) {
  ctx.f1 = x;
  sub_829ECE48(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace velra::game::animation_evaluators
