// The lobby particle group set-up (defaults for the routines left out, one
// shared vertex declaration, tried again after a failure) and the callback
// that hands character 0's position on.
#include "game_test.h"
#include "online/lobby_scene/lobby_actor.h"
#include "platform/d3d/d3d.h"

namespace velra::test {
namespace {

constexpr uint32_t kGroup = 0x83E00000;
constexpr uint32_t kDeclarationWord = 0x83984F3C;
constexpr uint32_t kElements = 0x82B8C61C;

class LobbyParticleSetupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u16(kElements + 12, 0xFF);  // one element, then the end
  }
  uint32_t set_up(uint32_t start, uint32_t update, uint32_t test, uint32_t texture = 9,
                  uint32_t variant = 1) {
    ctx.r3 = kGroup;
    ctx.r4 = texture;
    ctx.r5 = start;
    ctx.r6 = update;
    ctx.r7 = test;
    ctx.r8 = variant;
    sub_825730F8(ctx, base);
    return guest::r32(ctx.r3);
  }
  size_t declarations() const {
    return platform::d3d::CallLog().records("CreateVertexDeclaration").size();
  }
};

TEST_F(LobbyParticleSetupTest, RoutinesLeftOutGetTheLobbyDefaults) {
  struct Case {
    uint32_t start, update, test;
    uint32_t want_start, want_update, want_test;
  } cases[] = {
      {0, 0, 0, 0x82576058, 0x826281F0, 0x8296E490},
      {0x82500010, 0, 0x82500030, 0x82500010, 0x826281F0, 0x82500030},
      {0, 0x82500020, 0, 0x82576058, 0x82500020, 0x8296E490},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    set_up(c.start, c.update, c.test, 9, 3);
    EXPECT_EQ(u32(kGroup + 20), 9u);
    EXPECT_EQ(u32(kGroup + 28), 3u);
    EXPECT_EQ(u32(kGroup + 68), c.want_start);
    EXPECT_EQ(u32(kGroup + 72), c.want_update);
    EXPECT_EQ(u32(kGroup + 76), c.want_test);
  }
}

TEST_F(LobbyParticleSetupTest, TheDeclarationIsMadeOnceAndAFailureIsTriedAgain) {
  put_u16(kElements + 12, 0);  // no end: the creation fails
  EXPECT_EQ(set_up(0, 0, 0), 0x8007000Eu);
  EXPECT_EQ(u32(kDeclarationWord), 0u);
  put_u16(kElements + 12, 0xFF);
  EXPECT_EQ(set_up(0, 0, 0), 0u);  // made in this call: its status
  const uint32_t made = u32(kDeclarationWord);
  EXPECT_NE(made, 0u);
  EXPECT_EQ(set_up(0, 0, 0), kGroup);  // none made: the group
  EXPECT_EQ(u32(kDeclarationWord), made);
  EXPECT_EQ(declarations(), 2u);
}

TEST_F(LobbyParticleSetupTest, PositionCallbackTakesCharacterZeroAndTheImageZero) {
  auto& first = game::online::lobby_actor(base, 0);
  first.x = 1.5f;
  first.y = -2.0f;
  first.z = 3.25f;
  first.yaw = 0x40800000;  // the word after z is not the fourth element
  game::online::lobby_actor(base, 1).x = 99.0f;
  put_f32(0x823E9434, 0.75f);
  const uint32_t record = 0x83E00100;
  ctx.r3 = record;
  sub_82572FE8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), record);
  for (uint32_t at : {record + 16, guest::r32(ctx.r1) - 32}) {
    EXPECT_EQ(f32(at), 1.5f);
    EXPECT_EQ(f32(at + 4), -2.0f);
    EXPECT_EQ(f32(at + 8), 3.25f);
    EXPECT_EQ(f32(at + 12), 0.75f);
  }
  EXPECT_EQ(u32(record + 48), 1u);
}

}  // namespace
}  // namespace velra::test
