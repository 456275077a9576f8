// The records of the swarm scene: the groups of small models that wander on
// a shell around a moving centre, their members and the three drifting
// values of each member.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

using guest::be;

// One drifting value: it eases from `from` to `to` while `phase` runs up to
// the period, then takes a new random target `step` around the old one.
struct WanderBlock {
  be<float> from;   // +0
  be<float> to;     // +4
  be<float> phase;  // +8
  be<float> step;   // +12
};
static_assert(sizeof(WanderBlock) == 16);

struct SwarmMember {
  be<float> position[4];  // +0: relative to the record's centre
  be<float> previous[4];  // +16
  WanderBlock radius;     // +32
  WanderBlock elevation;  // +48
  WanderBlock azimuth;    // +64
  be<float> presence;     // +80
  be<uint32_t> shown;     // +84: frames at full presence, 0 to 3
  be<uint32_t> frame;     // +88: animation frame
  be<uint32_t> ticks;     // +92: tick counter
};
static_assert(offsetof(SwarmMember, presence) == 80);
static_assert(sizeof(SwarmMember) == 96);

struct SwarmRecord {
  be<uint32_t> class_table;       // +0
  uint8_t prop[108];              // +4: the moving prop's own fields
  be<uint32_t> embedded[20];      // +112: embedded object (table at +112)
  be<float> centre[4];            // +192
  be<float> orientation[4];       // +208
  be<float> last_centre[4];       // +224
  be<float> last_orientation[4];  // +240
  be<float> radius;               // +256
  be<uint32_t> members;           // +260
  be<uint32_t> member_count;      // +264
  be<uint32_t> models;            // +268: one model word per animation frame
  be<uint32_t> frames;            // +272
  be<uint32_t> ticks_per_frame;   // +276
  be<uint32_t> first_batch;       // +280
  be<uint32_t> batches;           // +284: 200-byte instance batches
};
static_assert(offsetof(SwarmRecord, centre) == 192);
static_assert(offsetof(SwarmRecord, batches) == 284);
static_assert(sizeof(SwarmRecord) == 288);

constexpr uint32_t kSwarmBatchSize = 200;

// The descriptor of the scene's records and their reset arguments.
struct SwarmTable {
  be<uint32_t> records;        // +0
  be<uint32_t> count;          // +4
  be<uint32_t> reset_a;        // +8: u32 per record
  be<uint32_t> reset_b;        // +12: u32
  be<uint32_t> reset_c;        // +16: f32
  be<uint32_t> reset_d;        // +20: u32
  be<uint32_t> radii;          // +24: f32
  be<uint32_t> member_counts;  // +28: u32
};
static_assert(sizeof(SwarmTable) == 32);

constexpr uint32_t kSwarmTable = 0x82E34C58;

}  // namespace velra::game::location_scenes
