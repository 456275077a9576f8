// Rope chains of a model slot (240 bytes, at +0xAF60): chains of points hung
// between two ends that are fixed to matrices of the model, stepped every
// frame and drawn either as a patched mesh or as one rigid part per point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

// First entry of a rope's part list: a patched mesh that is also drawn by
// itself at the first end, or one drawn with the model. Any other value is a
// part word of a rope drawn as rigid parts (a live rope).
constexpr uint16_t kRopeOwnMesh = 0xFFFF;
constexpr uint16_t kRopeModelMesh = 0xFFFE;
constexpr uint16_t kRopePartGoesOn = 0x8000;  // another part word of the same point follows
constexpr uint32_t kRopeMaxPoints = 64;       // room of the patched draw's link array

// One end of a rope (52 bytes).
struct RopeAnchor {
  uint8_t bone;  // matrix index of the end (first matrix set)
  uint8_t unused1[3];
  be<float> point[3];  // end point in the matrix's frame
  uint8_t unused16[4];
  be<float> lean[3];  // lean vector in the matrix's frame
  uint8_t unused32[4];
  be<float> model_point[3];  // written by the step: the end point in model space
  uint8_t unused48[4];
};
static_assert(sizeof(RopeAnchor) == 52);
static_assert(offsetof(RopeAnchor, lean) == 20);
static_assert(offsetof(RopeAnchor, model_point) == 36);

// One point of a rope (64 bytes).
struct RopePoint {
  be<float> position[4];
  be<float> link[4];  // position minus the previous point's (the first end's for point 0)
  be<float> velocity[4];
  be<float> previous[4];
};
static_assert(sizeof(RopePoint) == 64);

struct RopeChain {      // 240 bytes
  uint8_t point_count;  // n; 0 = inactive
  uint8_t unused1;
  be<uint16_t> value2;  // copied from the description
  uint8_t rigid_draw;   // 1 = draw the rigid parts
  uint8_t unused5[3];
  RopeAnchor ends[2];     // first end at +8, second end at +60
  be<float> link_length;  // largest distance between neighbouring points
  be<float> gravity_scale;
  be<float> motion_gain;    // share of the last movement added to the velocity
  be<float> velocity_keep;  // velocity keep factor
  be<float> value128;
  be<float> force_scale;  // scene force scale
  be<float> value136;
  be<uint32_t> colliders;   // collider list, 0 = none
  be<uint32_t> part_list;   // u16 entries, 0 = never drawn
  be<uint32_t> offsets;     // offset list of the patched draw
  be<uint32_t> patches;     // patch list of the patched draw
  be<uint32_t> extra_list;  // extra list of the patched draw, 0 = none
  be<uint32_t> points;      // RopePoint array (n entries)
  be<uint32_t> owner;       // owning ModelSlot
  be<uint32_t> model_index;
  uint8_t unused172[4];
  be<float> previous_frame[4][4];  // matrix of the first end at the end of the last step
};
static_assert(sizeof(RopeChain) == 240);
static_assert(offsetof(RopeChain, ends) == 8);
static_assert(offsetof(RopeChain, ends) + sizeof(RopeAnchor) == 60);
static_assert(offsetof(RopeChain, link_length) == 112);
static_assert(offsetof(RopeChain, force_scale) == 132);
static_assert(offsetof(RopeChain, colliders) == 140);
static_assert(offsetof(RopeChain, points) == 160);
static_assert(offsetof(RopeChain, owner) == 164);
static_assert(offsetof(RopeChain, model_index) == 168);
static_assert(offsetof(RopeChain, previous_frame) == 176);

// The description a rope is set up from.
struct RopeChainDesc {
  uint8_t point_count;
  uint8_t unused1;
  be<uint16_t> value2;
  uint8_t first_bone;
  uint8_t unused5[3];
  be<float> first_point[3];
  uint8_t unused20[4];
  uint8_t second_bone;
  uint8_t unused25[3];
  be<float> second_point[3];
  uint8_t unused40[4];
  be<float> factors[7];  // link length .. value136 in record order
  be<float> first_lean[3];
  uint8_t unused84[4];
  be<float> second_lean[3];
  uint8_t unused100[4];
  be<uint32_t> lists[5];  // colliders, part list, offsets, patches, extra list
  uint8_t rigid_draw;
  uint8_t unused125[3];
};
static_assert(sizeof(RopeChainDesc) == 128);
static_assert(offsetof(RopeChainDesc, second_bone) == 24);
static_assert(offsetof(RopeChainDesc, factors) == 44);
static_assert(offsetof(RopeChainDesc, first_lean) == 72);
static_assert(offsetof(RopeChainDesc, second_lean) == 88);
static_assert(offsetof(RopeChainDesc, lists) == 104);
static_assert(offsetof(RopeChainDesc, rigid_draw) == 124);

}  // namespace velra::game::model_slots
