// Dynamic chains of a model slot: strands or rings of up to 30 points that
// the model layer simulates every frame (gravity, the model's motion, link
// constraints, planar limits, ground and colliders) and writes into a mesh
// part of the model. The record is laid out by the slot builders and read by
// every chain routine; all fields are big-endian guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

// DynamicChain flag word (+12).
constexpr uint32_t kChainRingThenStrand = 0x2;   // bits 28..31 hold the ring pass count
constexpr uint32_t kChainEndPoints = 0x4;        // runs the end-point collider routine
constexpr uint32_t kChainBoundPoints = 0x8;      // points bound to mesh vertices
constexpr uint32_t kChainTwoSided = 0x10;        // the distance constraint pushes apart too
constexpr uint32_t kChainSecondBuilder = 0x180;  // with offset_list: the second geometry builder
constexpr uint8_t kMaxChains = 29;               // points the set-up keeps
constexpr uint8_t kMaxChainLevels = 23;          // passes the set-up keeps
constexpr uint32_t kChainPointRoom = 30;         // points the scratch arrays hold

// One per point (32 bytes).
struct ChainLink {
  be<float> rest[3];  // rest link vector in the chain's matrix frame (x, y, z)
  uint8_t rest_w[4];
  be<int32_t> angle;         // direction angle for the planar limit, turn units
  be<uint32_t> pass_states;  // m + 1 ChainPassState entries
  be<float> length;          // link length L
  uint8_t unused28[4];
};
static_assert(sizeof(ChainLink) == 32);
static_assert(offsetof(ChainLink, angle) == 16);
static_assert(offsetof(ChainLink, pass_states) == 20);
static_assert(offsetof(ChainLink, length) == 24);

// One per pass and point (64 bytes); entry m holds the final result.
struct ChainPassState {
  be<float> anchor[4];  // anchor position at the end of the pass
  be<float> offset[4];  // offset at the end of the pass
  be<float> pull[4];    // x = K0, y = gravity term, z = K0, w carried
  be<float> cleared[4];
};
static_assert(sizeof(ChainPassState) == 64);

// The planar sector and radius limit of a chain.
struct ChainLimit {
  be<uint32_t> axis;  // 0 = x (plane z/y), 1 = y (plane x/z), 2 = z (plane x/y)
  be<float> centre[2];
  be<int32_t> half_width;  // of the allowed sector, turn units
  be<float> centre_radius;
  be<float> outer_radius;
  uint8_t yaw_second;  // direction table selectors for the yaw
  uint8_t yaw_first;
  uint8_t unused26[6];
  be<float> ramp_low;  // yaw-follow ramp bounds
  be<float> ramp_high;
  be<float> axis_floor;
  uint8_t unused44[4];
  be<float> second_limit;  // against K0: the second limit flag
};
static_assert(offsetof(ChainLimit, yaw_second) == 24);
static_assert(offsetof(ChainLimit, ramp_low) == 32);
static_assert(offsetof(ChainLimit, axis_floor) == 40);
static_assert(offsetof(ChainLimit, second_limit) == 48);

// 208 bytes; the slot holds room for 8 at +0xA010.
struct DynamicChain {
  uint8_t topology;   // 0 = closed ring, else open strand
  uint8_t ring_mode;  // ring plane of the set-up's lay-out: 0, 1, other
  uint8_t matrix_index;
  uint8_t draw;            // non-zero: draw the mesh part this frame
  be<uint16_t> mesh_part;  // low 11 bits: mesh index
  uint8_t point_count;     // n
  uint8_t pass_count;      // m
  uint8_t anchor_index;    // a, anchor point of an open strand
  uint8_t yaw_follow;      // recomputed every frame
  uint8_t second_limit;    // recomputed every frame
  uint8_t unused11;
  be<uint32_t> flags;
  be<uint32_t> rest_value;  // q0 of the set-up
  be<float> gravity_scale;
  be<float> response;  // weight of a point's frame-to-frame motion (velocity step)
  be<float> gravity_divisor;
  be<float> ring_radius;
  be<float> ring_offset;
  be<float> keep_factor;
  be<float> follow_factor;
  be<float> force_factor;  // scales the scene force (velocity step)
  be<float> step_limit;    // times the frame factor: the largest move of a point in a pass
  uint8_t unused56[16];
  be<uint32_t> links;           // n ChainLink
  be<uint32_t> pass_distances;  // m floats: neighbour distance per pass
  be<uint32_t> rest_points;     // n 16-byte points in the chain's matrix frame
  be<uint32_t> patch_list;      // tested by the first geometry builder
  be<uint32_t> colliders;       // 28-byte collider entries, 0 = none
  be<uint32_t> extra_list;      // handed to the extra-list draw on the worker road
  be<uint32_t> bindings;        // n binding words (flag 0x8)
  be<uint32_t> limit;           // ChainLimit, 0 = none
  be<uint32_t> offset_list;     // enables the second geometry builder
  uint8_t unused108[4];
  be<uint32_t> node_buffer;
  uint8_t unused116[8];
  be<uint32_t> owner;        // the ModelSlot
  be<uint32_t> model_index;  // resource index K
  uint8_t unused132[12];
  be<float> carried[16];  // the first-set matrix at the end of the last worker-road step
};
static_assert(sizeof(DynamicChain) == 208);
static_assert(offsetof(DynamicChain, flags) == 12);
static_assert(offsetof(DynamicChain, gravity_scale) == 20);
static_assert(offsetof(DynamicChain, gravity_divisor) == 28);
static_assert(offsetof(DynamicChain, keep_factor) == 40);
static_assert(offsetof(DynamicChain, follow_factor) == 44);
static_assert(offsetof(DynamicChain, links) == 72);
static_assert(offsetof(DynamicChain, colliders) == 88);
static_assert(offsetof(DynamicChain, limit) == 100);
static_assert(offsetof(DynamicChain, node_buffer) == 112);
static_assert(offsetof(DynamicChain, owner) == 124);
static_assert(offsetof(DynamicChain, response) == 24);
static_assert(offsetof(DynamicChain, force_factor) == 48);
static_assert(offsetof(DynamicChain, step_limit) == 52);
static_assert(offsetof(DynamicChain, extra_list) == 92);
static_assert(offsetof(DynamicChain, carried) == 144);

// A binding word that takes the point from the rest points.
constexpr uint32_t kChainRestBinding = 0xFFFFFFFF;

// The chain scratch of worker w (bank 0 for the per-chain step): anchors,
// offsets and links of 30 vectors each at the start of the vector scratch
// area.
constexpr uint32_t kChainAnchors = 0, kChainOffsets = 480, kChainLinkVectors = 960;
constexpr uint32_t kChainScratchEnd = 1440;

// Direction tables of the characters (sub_82483D28).
constexpr uint32_t kDirectionEntries64 = 0x833B5340;  // 32 per character
constexpr uint32_t kDirectionEntries16 = 0x833A0CF0;  // 4 per character
constexpr uint32_t kDirectionDefault = 0x83984030;

}  // namespace velra::game::model_slots
