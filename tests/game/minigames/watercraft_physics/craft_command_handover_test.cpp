// The hand-over of the race update: command blocks into the craft records,
// the published craft state out, the blocks cleared but for the placement
// position and rotation; held while the racers are not set up or paused.
#include <vector>

#include "racer_fixture.h"

namespace velra::test {
namespace {

class CraftCommandHandoverTest : public RacerFixture {
 protected:
  void SetUp() override {
    RacerFixture::SetUp();
    put_f32(0x823E9434, 0.375f);  // the reset value of +4
    put_u32(kRacersSetUp.address, 1);
    for (uint32_t k = 0; k < 4; ++k) {
      fill(kCraftCommands + 96 * k, 96, static_cast<uint8_t>(0x10 + k));
      fill(craft_at(k) + 1696, 96, 0xEE);
      fill(craft_at(k) + 1792, 736, static_cast<uint8_t>(0x80 + k));
      fill(rig_address(k), 736, 0x11);
    }
  }
  static uint32_t craft_at(uint32_t k) { return kCraftPhysics + 2528 * k; }
  void fill(uint32_t a, uint32_t n, uint8_t v) {
    std::vector<uint8_t> b(n);
    for (uint32_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(v + 3 * i);
    put_bytes(a, b.data(), n);
  }
  void hand_over() { sub_826328D8(ctx, base); }
};

TEST_F(CraftCommandHandoverTest, MovesEveryCommandInAndEveryStateOutThenClearsTheCommands) {
  put_u32(kCraftCommands + 96 * 2, 1);  // a placement request of racer 2
  std::vector<std::vector<uint8_t>> commands, states;
  for (uint32_t k = 0; k < 4; ++k) {
    commands.push_back(bytes(kCraftCommands + 96 * k, 96));
    states.push_back(bytes(craft_at(k) + 1792, 736));
  }
  hand_over();
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const uint32_t block = kCraftCommands + 96 * k;
    EXPECT_EQ(bytes(craft_at(k) + 1696, 96), commands[k]);
    EXPECT_EQ(bytes(rig_address(k), 736), states[k]);
    EXPECT_EQ(bytes(craft_at(k) + 1792, 736), states[k]);
    EXPECT_EQ(u32(block), 0u);
    EXPECT_EQ(f32(block + 4), 0.375f);
    EXPECT_EQ(bytes(block + 8, 40),
              std::vector<uint8_t>(commands[k].begin() + 8, commands[k].begin() + 48));
    EXPECT_EQ(bytes(block + 48, 48), std::vector<uint8_t>(48, 0));
  }
  // The request reached the physics record in this update, and is gone.
  EXPECT_EQ(u32(craft_at(2) + 1696), 1u);
  EXPECT_EQ(command(base, 2).place, 0u);
}

TEST_F(CraftCommandHandoverTest, NothingMovesWhilePausedOrNotSetUp) {
  put_u32(kCraftCommands + 96 * 1, 1);
  const auto commands = bytes(kCraftCommands, 4 * 96);
  const auto crafts = bytes(kCraftPhysics, 4 * 2528);
  const auto rigs = bytes(kJetRigs, 4 * 736);
  struct Case {
    uint32_t set_up;
    uint8_t pause;
  } cases[] = {{1, 1}, {1, 0x80}, {0, 0}};
  for (const Case& c : cases) {
    put_u32(kRacersSetUp.address, c.set_up);
    put_u8(kPauseByte.address, c.pause);
    hand_over();
    EXPECT_EQ(bytes(kCraftCommands, 4 * 96), commands) << c.set_up << int(c.pause);
    EXPECT_EQ(bytes(kCraftPhysics, 4 * 2528), crafts);
    EXPECT_EQ(bytes(kJetRigs, 4 * 736), rigs);
  }
  // The request written during the pause takes effect on the first update after it.
  put_u32(kRacersSetUp.address, 1);
  put_u8(kPauseByte.address, 0);
  hand_over();
  EXPECT_EQ(u32(craft_at(1) + 1696), 1u);
  EXPECT_EQ(command(base, 1).place, 0u);
}

}  // namespace
}  // namespace velra::test
