// Anchored point sets of a model slot (20 bytes each, at +0xAE20, count in
// slot byte +9): points hanging from source points of the model, put at rest
// on the direct road or simulated on the worker road, drawn through a patch
// list. All fields are big-endian guest memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

// The 20-byte record of element type 5, built by the slot builder itself.
struct AnchoredPointSet {
  be<uint16_t> point_count;  // n; the builder counts the leading sources above a threshold
  uint8_t unused2[2];
  be<uint32_t> desc;    // AnchoredPointDesc
  be<uint32_t> points;  // n AnchoredPoint, from the slot's data area
  be<uint32_t> owner;
  be<uint32_t> model_index;
};
static_assert(sizeof(AnchoredPointSet) == 20);

struct AnchoredPointDesc {
  uint8_t matrix_index;
  uint8_t unused1;
  be<uint16_t> mesh_word;  // bits 0-10: mesh index
  be<float> gravity;
  be<float> anchor_gain;
  be<float> retention;
  be<float> force_gain;
  be<float> pull;
  be<float> max_distance;    // used when distances is 0
  be<uint32_t> sources;      // 16-byte source points
  be<uint32_t> offset_list;  // 0 = the simple draw
  be<uint32_t> patch_list;
  be<uint32_t> extra_list;  // for the extra-list draw, 0 = none
  be<uint32_t> distances;   // n per-point maximum distances, or 0
};
static_assert(offsetof(AnchoredPointDesc, gravity) == 4);
static_assert(offsetof(AnchoredPointDesc, sources) == 28);
static_assert(offsetof(AnchoredPointDesc, distances) == 44);

struct AnchoredPoint {  // 64 bytes
  be<float> position[4];
  be<float> offset[4];  // from the anchor
  be<float> velocity[4];
  uint8_t unused48[16];
};
static_assert(sizeof(AnchoredPoint) == 64);

}  // namespace velra::game::model_slots
