// Geometry the pushing contest's contact code reads: the joint positions of
// the two contestants' characters, their positions and facings, the move
// table's words it needs, and the angle and length rules of the contact
// tests. Vectors are four single-precision lanes formed as the guest's vector
// unit forms them (each product and sum rounded, denormals flushed); lengths
// run over x, y and z as the squared length times its reciprocal square root
// refined by one Newton step, 0 for a zero vector.
#pragma once

#include <cmath>
#include <cstdint>

#include "minigames/pushing_contests/push_contest.h"
#include "render/model_slots/model_slot_math.h"

namespace velra::game::push_contest::contact {

using engine::Vec4;
using model_slots::add;
using model_slots::length3;
using model_slots::mul;
using model_slots::scale;
using model_slots::sub;

// Joint table of the characters: 2048 bytes per character of 64-byte
// matrices; the offsets below point at a joint's position row.
constexpr uint32_t kJointTable = 0x833B5310;
constexpr uint32_t kJointTableSize = 2048;
constexpr uint32_t kJointUpper = 112;     // joint 1
constexpr uint32_t kJointRoot = 176;      // joint 2, the root
constexpr uint32_t kJointSupportA = 240;  // joint 3
constexpr uint32_t kJointSupportB = 624;  // joint 9

// Elapsed frames of a character's current motion (288-byte playback records).
constexpr uint32_t kMotionFrames = 0x834271F0;
constexpr uint32_t kMotionRecordSize = 288;

// `CharacterState` fields the contact code uses.
constexpr uint32_t kCharacterCode = 1;     // u8
constexpr uint32_t kCharacterX = 12;       // f32
constexpr uint32_t kCharacterZ = 20;       // f32
constexpr uint32_t kCharacterFacing = 24;  // s32, low 16 bits the angle

// Move table words the contact code reads (48-byte rows).
constexpr uint32_t kMoveSize = 48;
constexpr uint32_t kMoveFollowUp = 16;   // u32: after a landed hit; 0xFFFF none
constexpr uint32_t kMoveFreeFrom = 40;   // s32: first frame of the free window
constexpr uint32_t kMoveFreeUntil = 44;  // s32: frame after it
constexpr uint32_t kNoMoveFollowUp = 0xFFFF;

// Angle constants of the image: facing units to radians, and the half-turn
// window an angle difference is wrapped into.
constexpr uint32_t kAngleScale = 0x823EB9AC;
constexpr uint32_t kAngleOffset = 0x8228B9A4;
constexpr uint32_t kWrapHigh = 0x82064320;
constexpr uint32_t kWrapLow = 0x823EB8E8;
constexpr uint32_t kFullTurn = 0x821E0854;

inline float image_float(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}
inline float flush(float v) { return guest::flush_denormal(v); }

inline Vec4 vec(const PushContestVec4& v) { return {v.x, v.y, v.z, v.w}; }
inline void put(PushContestVec4& to, const Vec4& v) {
  to.x = v[0];
  to.y = v[1];
  to.z = v[2];
  to.w = v[3];
}
inline Vec4 zero_vec(const uint8_t* base) {
  return model_slots::splat(image_float(base, kConstZero));
}

inline uint32_t character_address(uint32_t i) { return kCharacterStates + kCharacterStateSize * i; }
inline float character_x(const uint8_t* base, uint32_t i) {
  return guest::load_f32(base, character_address(i) + kCharacterX);
}
inline float character_z(const uint8_t* base, uint32_t i) {
  return guest::load_f32(base, character_address(i) + kCharacterZ);
}
inline int32_t character_facing(const uint8_t* base, uint32_t i) {
  return static_cast<int32_t>(guest::load_u32(base, character_address(i) + kCharacterFacing));
}
inline uint32_t girl_index(const uint8_t* base, uint32_t i) {
  return guest::load_u8(
      base, kGirlIndexTable + guest::load_u8(base, character_address(i) + kCharacterCode));
}

inline Vec4 joint(const uint8_t* base, uint32_t i, uint32_t offset) {
  return engine::load_vec4(base, kJointTable + kJointTableSize * i + offset);
}
inline int32_t motion_frames(const uint8_t* base, uint32_t i) {
  return static_cast<int32_t>(guest::load_u32(base, kMotionFrames + kMotionRecordSize * i));
}

inline uint32_t move_entry(int32_t move) {
  return kMoveTable + kMoveSize * static_cast<uint32_t>(move);
}

// The facing word of a character in radians: facing * scale + offset, each
// step rounded.
inline float facing_radians(const uint8_t* base, int32_t facing) {
  const float units = static_cast<float>(facing);
  return flush(flush(units * image_float(base, kAngleScale)) + image_float(base, kAngleOffset));
}
// An angle brought once into the half-turn window: above the high bound a
// full turn less, below the low bound a full turn more.
inline float wrap_once(const uint8_t* base, float a) {
  if (a > image_float(base, kWrapHigh)) return flush(a - image_float(base, kFullTurn));
  if (a < image_float(base, kWrapLow)) return flush(a + image_float(base, kFullTurn));
  return a;
}

}  // namespace velra::game::push_contest::contact
