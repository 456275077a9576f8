// Rigid part frame step and reset form: a carried part follows its bone with
// its carry offset and rotation, the trigger fires only on an equal stage
// byte, an inactive part writes back nothing but its sinking flag, a kind-2
// part follows the part before it (the first part counts as following a
// carried one), a slot that does not simulate switches loose parts off, and
// the reset form carries parts again, clears their motion and puts them on
// their bone.
#include "render/models/rigid_parts_test.h"

namespace {

using velra::test::RigidPartTest;
using velra::test::V4;
namespace rigid = velra::game::model_slots;

class RigidPartStepTest : public RigidPartTest {
 protected:
  void bone_at(uint32_t b, V4 t) {
    identity(kBoneTable + 64 * b);
    put_v4(kBoneTable + 64 * b + 48, t);
  }
  // A carried part on bone 1 (at (10, 20, 30)) with carry offset (1, 2, 3).
  rigid::RigidPart& carried(uint32_t i, uint8_t kind) {
    bone_at(1, {10, 20, 30, 1});
    auto& p = make_part(i, kind, rigid::kRigidCarried);
    p.bone = 1;
    p.carry_offset = 1;
    for (uint32_t k = 0; k < 3; ++k) p.carry_offset_xyz[k] = 1.0f + k;
    return p;
  }
  uint32_t world(uint32_t i) const { return part_address(i) + offsetof(rigid::RigidPart, world); }
  uint8_t loose_byte() const { return u8(kSlot + 0xD835); }
};

TEST_F(RigidPartStepTest, CarriedPartFollowsItsBoneAndRecordsWhereItIsCarried) {
  struct Case {
    uint8_t kind;
    bool records;
  } cases[] = {{1, true}, {2, false}, {4, true}, {5, true}};
  for (const auto& c : cases) {
    auto& p = carried(0, c.kind);
    for (auto& v : p.carried_position) v = -1.0f;
    put_u8(kSlot + 0xD835, 1);
    step(0);
    EXPECT_EQ(p.state, rigid::kRigidCarried);
    EXPECT_EQ(xyz1(p.position), (V4{11, 22, 33, 1})) << int{c.kind};
    EXPECT_EQ(row(world(0), 3), (V4{11, 22, 33, 1}));
    EXPECT_EQ(row(world(0), 1), (V4{0, 1, 0, 0}));
    const V4 recorded = c.records ? V4{11, 22, 33, 1} : V4{-1, -1, -1, -1};
    EXPECT_EQ(xyz1(p.carried_position), recorded) << int{c.kind};
    EXPECT_EQ(loose_byte(), 0u);
  }
  // Without the carry-offset flag the offset is not applied.
  part(0).carry_offset = 0;
  step(0);
  EXPECT_EQ(xyz1(part(0).position), (V4{10, 20, 30, 1}));
}

TEST_F(RigidPartStepTest, CarryRotationTurnsThePartAndItsAnglesAreReadBack) {
  auto& p = carried(0, 1);
  p.carry_rotation = 1;
  p.carry_angles[0] = 0x2000;  // an eighth turn, rotation A
  step(0);
  EXPECT_NEAR(uint16_t{p.angles[0]}, 0x2000, 1);
  EXPECT_EQ(uint16_t{p.angles[1]}, 0u);
  EXPECT_EQ(uint16_t{p.angles[2]}, 0u);
  const float h = static_cast<float>(std::sqrt(0.5));
  expect_near(row(world(0), 1), {0, h, h, 0});
  expect_near(row(world(0), 3), {11, 22, 33, 1});
  // Without the flag the angles are not applied.
  p.carry_rotation = 0;
  step(0);
  EXPECT_EQ(uint16_t{p.angles[0]}, 0u);
}

TEST_F(RigidPartStepTest, TriggerFiresOnlyWhenItsValueEqualsTheStageByte) {
  struct Case {
    uint16_t value;
    uint8_t stage;
    bool fires;
  } cases[] = {{0xFFFF, 0xFF, false}, {0x100, 0, false}, {0x1FF, 0xFF, false},
               {7, 8, false},         {7, 7, true},      {0, 0, true}};
  for (const auto& c : cases) {
    auto& p = carried(0, 1);
    p.trigger_value = c.value;
    p.trigger_state = 0x0203;
    put_u8(kSlot + 0xD844, c.stage);
    step(0);
    EXPECT_EQ(p.state, c.fires ? 3u : 1u) << c.value << " " << int{c.stage};
  }
}

TEST_F(RigidPartStepTest, InactivePartWritesBackOnlyItsSinkingFlag) {
  auto& p = make_part(0, 1, rigid::kRigidInactive);
  for (uint32_t k = 0; k < 3; ++k) {
    p.position[k] = 5.0f + k;
    p.angles[k] = 0x123;
  }
  for (auto& v : p.world) v = 9.0f;
  p.sinking = 1;
  put_u8(kSlot + 0xD835, 7);
  const auto before = bytes(part_address(0), sizeof(rigid::RigidPart));
  step(0);
  EXPECT_EQ(bytes(part_address(0), sizeof(rigid::RigidPart)), before);
  EXPECT_EQ(loose_byte(), 7u);
}

TEST_F(RigidPartStepTest, KindTwoFollowsThePartBeforeItAndTheFirstPartCountsAsCarried) {
  // Behind a loose part: inactive at once, nothing written back.
  make_part(0, 1, rigid::kRigidLanded);
  auto& follower = carried(1, rigid::kRigidFollower);
  step(1);
  EXPECT_EQ(follower.state, rigid::kRigidInactive);
  EXPECT_EQ(xyz1(follower.position), (V4{0, 0, 0, 1}));
  // Behind a carried part: carried.
  part(0).state = rigid::kRigidCarried;
  follower.state = rigid::kRigidCarried;
  step(1);
  EXPECT_EQ(follower.state, rigid::kRigidCarried);
  EXPECT_EQ(xyz1(follower.position), (V4{11, 22, 33, 1}));
  // The first part: the chain record bytes in front of the array are not read.
  put_u8(part_address(0) - sizeof(rigid::RigidPart) + 1, 0);
  auto& first = carried(0, rigid::kRigidFollower);
  step(0);
  EXPECT_EQ(first.state, rigid::kRigidCarried);
  EXPECT_EQ(xyz1(first.position), (V4{11, 22, 33, 1}));
}

TEST_F(RigidPartStepTest, SlotThatDoesNotSimulateSwitchesLoosePartsOffButCarriesTheOthers) {
  slot().hold = 1;
  auto& loose = loose_part(rigid::kRigidLanded, {3, 4, 5, 1});
  step(0);
  EXPECT_EQ(loose.state, rigid::kRigidInactive);
  EXPECT_EQ(loose_byte(), 1u);
  EXPECT_EQ(row(world(0), 3), (V4{0, 0, 0, 0}));

  auto& p = carried(1, 1);
  for (auto& v : p.carried_position) v = -1.0f;
  step(1);
  EXPECT_EQ(xyz1(p.position), (V4{11, 22, 33, 1}));
  EXPECT_EQ(xyz1(p.carried_position), (V4{-1, -1, -1, -1}));
  EXPECT_EQ(loose_byte(), 0u);
}

TEST_F(RigidPartStepTest, LoosePartOutOfItsLocationOrHeldIsSwitchedOff) {
  for (int c = 0; c < 2; ++c) {
    auto& p = loose_part(rigid::kRigidFalling, {3, 40, 5, 1});
    p.location = c == 0 ? 1 : 0;
    p.hold = c == 0 ? 0 : 1;
    step(0);
    EXPECT_EQ(p.state, rigid::kRigidInactive) << c;
    EXPECT_EQ(wall_queries, 0);
  }
}

TEST_F(RigidPartStepTest, PublishingMakesTheWorldMatrixTheSlotsLocalMatrix128) {
  auto& p = carried(0, 1);
  p.publish = 1;
  step(0);
  const uint32_t local = kSlot + 0xD090, inverse = kSlot + 0xD310;
  EXPECT_EQ(bytes(local, 64), bytes(world(0), 64));
  expect_near(row(inverse, 3), {-11, -22, -33, 1});
  EXPECT_EQ(u8(kSlot + 0xD834), 1u);
  // The current matrix keeps the part's matrix.
  EXPECT_EQ(bytes(kCurrent, 64), bytes(world(0), 64));
}

TEST_F(RigidPartStepTest, ResetCarriesPartsAgainAndClearsTheirMotion) {
  struct Case {
    uint8_t state;
    uint8_t after_plain, after_carry_all;
  } cases[] = {{0, 0, 1}, {1, 1, 1}, {2, 0, 1}, {3, 0, 1}, {5, 0, 1}, {6, 1, 1}};
  for (bool carry_all : {false, true}) {
    slot().dirty = carry_all ? 0x0080 : 0;
    for (const auto& c : cases) {
      auto& p = make_part(0, 1, c.state);
      for (uint32_t k = 0; k < 3; ++k) {
        p.angles[k] = 0x100;
        p.spin[k] = 50;
        p.velocity[k] = 2.0f;
      }
      p.sinking = 1;
      reset(0);
      EXPECT_EQ(p.state, carry_all ? c.after_carry_all : c.after_plain) << int{c.state};
      for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(uint16_t{p.angles[k]}, 0u);
        EXPECT_EQ(int32_t{p.spin[k]}, 0);
        EXPECT_EQ(float{p.velocity[k]}, 0.0f);
      }
      EXPECT_EQ(p.sinking, 0u);
    }
  }
}

TEST_F(RigidPartStepTest, ResetPutsAnActivePartOnItsBoneWhateverItsCarryFlags) {
  auto& p = carried(0, 1);
  p.carry_offset = 0;
  p.carry_angles[0] = 0x2000;
  p.position[0] = 77.0f;
  p.publish = 1;
  reset(0);
  EXPECT_EQ(xyz1(p.carried_position), (V4{11, 22, 33, 1}));
  const float h = static_cast<float>(std::sqrt(0.5));
  expect_near(row(world(0), 1), {0, h, h, 0});
  expect_near(row(world(0), 3), {11, 22, 33, 1});
  EXPECT_EQ(float{p.position[0]}, 77.0f);
  EXPECT_EQ(bytes(kSlot + 0xD090, 64), bytes(world(0), 64));

  // A kind that is never stepped stays where it is.
  auto& fixed = carried(1, rigid::kRigidNotStepped);
  reset(1);
  EXPECT_EQ(fixed.state, rigid::kRigidCarried);
  EXPECT_EQ(row(world(1), 3), (V4{0, 0, 0, 0}));
}

}  // namespace
