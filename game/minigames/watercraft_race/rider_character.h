// The riding character as the rider code drives it: the fields of the
// character's state record (152 bytes at 0x833B8520 + 152 * k) that request
// motions, place the character on the craft and carry its blend and bob, the
// rider motion table and the clamps of the rider code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft::riding {

struct RiderCharacter {
  uint8_t unused_0[12];
  be<float> position[3];  // +12
  be<uint32_t> facing;    // +24: 16-bit angle units
  uint8_t unused_28[8];
  be<float> pitch_lean;  // +36
  be<float> roll_lean;   // +40
  uint8_t unused_44[8];
  be<uint16_t> motion[2];  // +52: motions A and B
  uint8_t request[2];      // +56: 1 start A, 2 blend mode
  uint8_t unused_58[2];
  uint8_t motion_ended;  // +60: the motion system's end flag
  uint8_t unused_61[32];
  uint8_t requested;  // +93: 1 whenever motions are requested
  uint8_t unused_94[22];
  be<float> rate[2];  // +116: playback rates of A and B
  be<float> blend;    // +124: from A (0) towards B
  uint8_t unused_128[8];
  be<float> bob_height;  // +136
  uint8_t unused_140[4];
  uint8_t handler_flags[2];  // +144, +145
  uint8_t unused_146[6];
};
static_assert(sizeof(RiderCharacter) == 152 && offsetof(RiderCharacter, facing) == 24);
static_assert(offsetof(RiderCharacter, pitch_lean) == 36 && offsetof(RiderCharacter, motion) == 52);
static_assert(offsetof(RiderCharacter, motion_ended) == 60 &&
              offsetof(RiderCharacter, requested) == 93 && offsetof(RiderCharacter, rate) == 116);
static_assert(offsetof(RiderCharacter, bob_height) == 136 &&
              offsetof(RiderCharacter, handler_flags) == 144);

inline RiderCharacter& character(uint8_t* base, uint32_t k) {
  return guest::at<RiderCharacter>(base, 0x833B8520 + 152 * k);
}

// The rider motion table: s32 motion numbers, eight columns per row; row 0
// holds the eight directional riding motions.
constexpr uint32_t kMotionTable = 0x821CE138;
constexpr int32_t kColumns = 8;
inline int32_t table_motion(const uint8_t* base, int32_t row, int32_t column) {
  return static_cast<int32_t>(
      guest::load_u32(base, kMotionTable + 4 * static_cast<uint32_t>(kColumns * row + column)));
}

// The rider's motion list (`RiderState` +148 to +195): five entries, each a
// row of the motion table or -1 with an advance test, worked through one by
// one by the rider update.
constexpr int32_t kListSize = 5;

// The whole motion list emptied.
inline void clear_list(RiderState& r) {
  for (int i = 0; i < kListSize; ++i) {
    r.list_motion[i] = -1;
    r.list_test[i] = 0;
  }
  r.list_index = 0;
  r.list_count = 0;
}

// The pose values of the start-up: eight floats for the directional motions,
// the value of motion 9222 and the neutral value of motion 9204.
constexpr uint32_t kPoseValues = 0x834D9968;
constexpr uint32_t kValue9222 = 0x834D99B8;
constexpr uint32_t kNeutralValue = 0x834D99BC;
constexpr int32_t kLeanMotion = 9222;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kLow = 0x823EB800;   // double
constexpr uint32_t kHigh = 0x823EB870;  // double
constexpr uint32_t kStartFrame = 0x821CD504;

inline float f(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
inline float d(const uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}
// HI once x reaches ONE, else x.
inline float upper(const uint8_t* base, float x) {
  return x - f(base, kOne) >= 0.0f ? d(base, kHigh) : x;
}
// x from zero up, else LO (also for not a number).
inline float lower(const uint8_t* base, float x) { return x >= 0.0f ? x : d(base, kLow); }
// The unit clamp of the race code.
inline float clamp_unit(const uint8_t* base, float x) { return craft_math::unit_clamp(base, x); }

}  // namespace velra::game::watercraft::riding
