// The pushing contest's floating platform and the joints of a contestant
// that stand on it: the character joint table kept by the character
// animation (64-byte matrices, 2048 bytes per character; the fourth row of a
// matrix is the joint's world position, relative to the contestant's joint
// base `PushContestPlayer::joint_base`).
#pragma once

#include <array>
#include <cstdint>

#include "minigames/pushing_contests/push_contest_moves.h"

namespace velra::game::push_contest {

constexpr uint32_t kJointMatrices = 0x833B5310;
constexpr uint32_t kJointMatricesSize = 2048;
constexpr uint32_t kRootJoint = 176;      // position rows within a character's table
constexpr uint32_t kSupportJointA = 240;  // balance 1 puts the weight here
constexpr uint32_t kSupportJointB = 624;  // balance 0 here

inline uint32_t joint_address(uint32_t i, uint32_t joint) {
  return kJointMatrices + kJointMatricesSize * i + joint;
}

// World position of joint `joint` of contestant i (x, y, z, w): its row of
// the joint table plus the contestant's joint base, as a vector sum.
std::array<float, 4> joint_position(const uint8_t* base, uint32_t record, uint32_t i,
                                    uint32_t joint);

// Height of the tilted floor at (x, z) relative to the platform's centre
// height: tan(tilt_x) (x - centre x) - tan(tilt_z) (z - centre z).
float floor_height(const PushContestState& r, float x, float z);

}  // namespace velra::game::push_contest
