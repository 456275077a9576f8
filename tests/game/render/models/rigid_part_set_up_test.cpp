// Rigid part set-up: the descriptor's fields land in the record, the part
// starts carried in the current location, the carry flags follow the copied
// offset (a NaN counts as set) and angles, and only kinds 4 and 5 take their
// trigger words and second extent.
#include <limits>

#include "render/models/rigid_parts_test.h"

namespace {

using velra::test::RigidPartTest;
using velra::test::V4;

// The two helpers work as a pair: descriptor() lays the input out in guest memory, then set_up()
// runs the routine with part 1's record in r3 and that input in r4. The record is not cleared
// between calls, so values from an earlier run stay unless the routine overwrites them.
class RigidPartSetUpTest : public RigidPartTest {
 protected:
  // Only the first three components of the offset are written; the fourth is ignored.
  void descriptor(uint8_t kind, V4 offset = {0, 0, 0, 0}, std::array<uint16_t, 3> angles = {}) {
    put_bytes(kDescriptor, {kind, 3, 1, 0x77});
    for (uint32_t i = 0; i < 6; ++i) put_f32(kDescriptor + 4 + 4 * i, 1.5f + i);
    for (uint32_t i = 0; i < 3; ++i) {
      put_f32(kDescriptor + 28 + 4 * i, offset[i]);
      put_u16(kDescriptor + 44 + 2 * i, angles[i]);
    }
    // These last four fields are written for every kind, so a kind that wrongly took them would
    // show 7, 0x0105 or 9.5 instead of 0xFFFF, 1 or 0.
    put_u16(kDescriptor + 50, 0x0812);
    put_u16(kDescriptor + 52, 7);
    put_u16(kDescriptor + 54, 0x0105);
    put_f32(kDescriptor + 56, 9.5f);
  }
  void set_up() {
    ctx.r3 = part_address(1);
    ctx.r4 = kDescriptor;
    sub_824804E8(ctx, base);
  }
};

TEST_F(RigidPartSetUpTest, CopiesTheDescriptorAndStartsCarriedInTheCurrentLocation) {
  // The first byte is an index into the byte table at 0x833B851C: index 3 selects the entry
  // holding 0x42, which is the location expected below.
  put_u8(0x833B745F, 3);
  put_u8(0x833B851C + 3, 0x42);
  auto& p = part(1);
  // Each of these four starts at a value other than the expected one, so the checks fail if set-up
  // leaves it alone.
  p.hold = 1;
  p.sinking = 1;
  p.state = 0;
  p.second_extent = 7.0f;
  descriptor(1, {1, 2, 3, 0}, {0, 0x100, 0});
  set_up();
  EXPECT_EQ(p.kind, 1u);
  EXPECT_EQ(p.state, 1u);
  EXPECT_EQ(p.bone, 3u);
  EXPECT_EQ(p.publish, 1u);
  EXPECT_EQ(p.descriptor_byte, 0x77u);
  EXPECT_EQ(p.location, 0x42u);
  EXPECT_EQ(p.hold, 0u);
  EXPECT_EQ(p.sinking, 0u);
  EXPECT_EQ(uint16_t{p.mesh}, 0x0812u);
  EXPECT_EQ(uint16_t{p.carry_angles[1]}, 0x100u);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(f32(part_address(1) + 36 + 4 * i), 1.5f + i);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(float{p.carry_offset_xyz[i]}, 1.0f + i);
  EXPECT_EQ(p.carry_offset, 1u);
  EXPECT_EQ(p.carry_rotation, 1u);
  // Not kind 4 or 5: no trigger, trigger state 1, the second extent the zero.
  EXPECT_EQ(uint16_t{p.trigger_value}, 0xFFFFu);
  EXPECT_EQ(uint16_t{p.trigger_state}, 1u);
  EXPECT_EQ(float{p.second_extent}, 0.0f);
}

TEST_F(RigidPartSetUpTest, CarryFlagsFollowTheCopiedOffsetAndAngles) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Negative zero compares equal to zero and leaves the flag at 0, while NaN compares unequal and
  // sets it.
  struct Case {
    V4 offset;
    std::array<uint16_t, 3> angles;
    uint8_t offset_flag, rotation_flag;
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0}, 0, 0},   {{0, 0, -0.0f, 0}, {0, 0, 0}, 0, 0},
      {{0, nan, 0, 0}, {0, 0, 0}, 1, 0}, {{0, 0, 0.25f, 0}, {0, 0, 0}, 1, 0},
      {{0, 0, 0, 0}, {0, 0, 1}, 0, 1},   {{0, 0, 0, 0}, {0x8000, 0, 0}, 0, 1},
  };
  // All cases reuse part 1, so the fifth, with a zero offset, also shows that the offset flag set
  // by the fourth is cleared.
  for (const auto& c : cases) {
    descriptor(2, c.offset, c.angles);
    set_up();
    EXPECT_EQ(part(1).carry_offset, c.offset_flag) << c.offset[1] << " " << c.offset[2];
    EXPECT_EQ(part(1).carry_rotation, c.rotation_flag) << c.angles[0] << " " << c.angles[2];
  }
}

TEST_F(RigidPartSetUpTest, OnlyKindFourTakesTriggerWordsAndOnlyKindFiveTheSecondExtent) {
  descriptor(4);
  set_up();
  EXPECT_EQ(uint16_t{part(1).trigger_value}, 7u);
  EXPECT_EQ(uint16_t{part(1).trigger_state}, 0x0105u);
  EXPECT_EQ(float{part(1).second_extent}, 0.0f);
  // The record still holds 7 and 0x0105 from the kind 4 run, so the checks below also prove that
  // both words are reset.
  descriptor(5);
  set_up();
  EXPECT_EQ(uint16_t{part(1).trigger_value}, 0xFFFFu);
  EXPECT_EQ(uint16_t{part(1).trigger_state}, 1u);
  EXPECT_EQ(float{part(1).second_extent}, 9.5f);
}

}  // namespace
