// The craft pre-step pass of the first worker thread: once per update, before
// the four substeps, it builds for every active craft record the per-update
// terms the substeps only read. The stages below share the values the pass
// derives once per record; each stage lives in the file of its topic.
#pragma once

#include <cstdint>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

namespace velra::game::watercraft::prestep {

using craft_math::Mat4;
using craft_math::Vec4;

// What the pass derives once per record (its own stack frame holds the
// guest buffers the stages hand to other routines).
struct Record {
  uint32_t r;     // `CraftPhysics` record
  uint32_t body;  // its `RigidBody`, r + 2144
  uint32_t k;     // position of the record, 0..3
  uint32_t i;     // racer index, word r+0
  uint32_t jr;    // `JetRacer` i
  Mat4 m;         // body matrix: rows x, y, z axes and position
  float sz, sx;   // sign values of the z and x lanes of the rotation triple
  Vec4 l;         // the rotation triple scaled
  Vec4 l_abs;     // its lanes without their signs
  float e;        // `JetRacer` +780
  int32_t flag2048;
  Vec4 gravity;  // (Z, -g, Z, Z), read once per pass
  // Guest scratch of the pass's frame.
  uint32_t matrix, sines, cosines, hit, point_mass;
};

inline Vec4 vec(const uint8_t* base, uint32_t address) { return engine::load_vec4(base, address); }
inline void put(uint8_t* base, uint32_t address, const Vec4& v) {
  engine::store_vec4(base, address, v);
}

inline CraftPhysics& craft_of(uint8_t* base, const Record& p) { return craft(base, p.r); }
inline JetRig& state_of(uint8_t* base, const Record& p) { return craft_state(base, p.r); }
inline RigidBody& body_of(uint8_t* base, const Record& p) { return craft_body(base, p.r); }
inline JetRacer& racer_of(uint8_t* base, const Record& p) {
  return guest::at<JetRacer>(base, p.jr);
}

// The drive value +1660, the trim torque, the eased value +1884 and the frame
// countdown.
void drive_and_trim(uint8_t* base, const Record& p);
// The drive and lean torques and the eased value +1640.
void drive_torques(uint8_t* base, const Record& p);
// Gravity, the countdown force (and `PhysicsParams` +168), the velocity force.
void forces(uint8_t* base, const Record& p);
// The lift spin and the drift term.
void lift_and_drift(uint8_t* base, const Record& p);
// The frame spin and the end of the rider clip.
void frame_spin_and_clip(uint8_t* base, const Record& p);
// Heading alignment, the random oscillators and the slope terms.
void heading_oscillators_slopes(PPCContext& ctx, uint8_t* base, const Record& p);

}  // namespace velra::game::watercraft::prestep
