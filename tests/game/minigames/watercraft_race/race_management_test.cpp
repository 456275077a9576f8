// The race management step: the computer control pass first, then for each
// racer taking part, driven by the computer and in surface contact, the
// decay of its drive speed and its acceleration hold from the hold table.
#include <cmath>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "minigames/watercraft_race/race_records.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

using namespace velra::game::watercraft;

constexpr uint32_t kHoldTable = 0x834CEBC8;

class RaceManagementTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);
    put_u32(kCraftArray.address, kCraftPhysics);
    put_f32(0x820BD90C, 0.5f);  // the speed decay
    for (uint32_t s = 0; s < 10; ++s) put_u32(kHoldTable + 4 * s, 0x100 + s);
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kRacerPresent + 4 * k, 1);
      put_u32(kFollowRequest + 4 * k, 1);
      rig(base, k).contact_bits = 0x400;
      put_u8(kRelationClass + k, static_cast<uint8_t>(2 + k));
      route_state(base, k).speed = 2.0f;
      route_state(base, k).acceleration_hold = -1;
    }
  }
  void step() { sub_82638CE0(ctx, base); }
};

TEST_F(RaceManagementTest, DecaysAndRefreshesOnlyTheRacersThatQualify) {
  put_u32(kRacerPresent + 4 * 2, 0);  // absent
  rig(base, 2).contact_bits = 0x400;
  put_u32(kFollowRequest + 4 * 1, 0);  // the player drives
  rig(base, 3).contact_bits = 0x200;   // another contact bit alone
  rig(base, 0).contact_bits = 0xFFFFFFFF;
  put_u8(kRelationClass, 5);
  const auto untouched = bytes(route_state_address(1), 64);
  step();
  EXPECT_EQ(route_state(base, 0).speed, 1.0f);
  EXPECT_EQ(route_state(base, 0).acceleration_hold, 0x105);  // the word at 0x834CEBDC
  for (uint32_t k : {1u, 2u, 3u}) {
    EXPECT_EQ(route_state(base, k).speed, 2.0f) << k;
    EXPECT_EQ(route_state(base, k).acceleration_hold, -1) << k;
  }
  EXPECT_EQ(bytes(route_state_address(1), 64), untouched);
  step();  // once per update, geometrically
  EXPECT_EQ(route_state(base, 0).speed, 0.5f);
}

TEST_F(RaceManagementTest, TheComputerControlPassRunsFirst) {
  // Racer 1 coasts in the control pass, its speed falling by the drag
  // (2 - 2 * 2 * 0.125 = 1.5) before the decay halves it; the other way
  // round it would end at 0.875. The coasting also sets its command's drift.
  put_f32(0x821CE114, 0.125f);
  route(base, 1).last_index = 4;
  route_state(base, 1).heading = 0.0f;
  guest::fill_guest(base, kCraftCommands + 96 + 64, 0x7F, 16);
  step();
  EXPECT_EQ(route_state(base, 1).speed, 0.75f);
  EXPECT_EQ(command(base, 1).drift.z, 1.5f);
  EXPECT_EQ(route_state(base, 0).speed, 1.0f);  // the others only decay
}

}  // namespace
}  // namespace velra::test
