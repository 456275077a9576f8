// Lobby character position step (heading, walk, root motion) and the
// collision pass with the local player's facing contact.
#include "lobby_character_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCurrentMatrix = 0x834C1230;

class LobbyCharacterMovementTest : public LobbyCharacterFixture {
 protected:
  void step(uint32_t i) {
    ctx.r3 = actor(i);
    sub_8256BB68(ctx, base);
  }
  void place(uint32_t i, float x, float z, float radius) {
    auto& a = rec(i);
    a.present = 1;
    a.index = static_cast<uint8_t>(i);
    a.x = x;
    a.z = z;
    a.checked_x = x;
    a.checked_z = z;
    a.body_values[0] = radius;
  }
};

TEST_F(LobbyCharacterMovementTest, HeadingIsTheYawPlusAQuarterTurnEvenWhenSkipping) {
  struct Case {
    uint32_t yaw, heading;
  } cases[] = {{0, 0x4000}, {0xC000, 0}, {0x1234, 0x5234}, {0x1C000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    auto& a = rec(1);
    a.yaw = c.yaw;
    a.skip_move = 1;
    a.walking = 1;
    a.walk_speed = 2.0f;
    a.x = 1.0f;
    a.previous_x = 9.0f;
    step(1);
    EXPECT_EQ(a.heading, c.heading);
    EXPECT_EQ(a.skip_move, 0);
    EXPECT_EQ(a.x, 1.0f);  // no move
    EXPECT_EQ(a.previous_x, 9.0f);
  }
}

TEST_F(LobbyCharacterMovementTest, WalkerMovesByItsSpeedAlongTheHeading) {
  struct Case {
    uint32_t yaw;
    float speed, dx, dz;
  } cases[] = {
      {0xC000, 2.0f, 0.0f, 2.0f},  // heading 0: along +z
      {0x0000, 2.0f, 2.0f, 0.0f},  // a quarter turn: along +x
      {0x4000, 3.0f, 0.0f, -3.0f},
      {0x0000, 0.0f, 0.0f, 0.0f},  // speed 0 stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw + static_cast<uint32_t>(c.speed));
    auto& a = rec(1);
    a.yaw = c.yaw;
    a.walking = 1;
    a.walk_speed = c.speed;
    a.x = 1.0f;
    a.z = -1.0f;
    step(1);
    EXPECT_EQ(a.previous_x, 1.0f);
    EXPECT_EQ(a.previous_z, -1.0f);
    EXPECT_NEAR(a.x, 1.0f + c.dx, 1e-5f);
    EXPECT_NEAR(a.z, -1.0f + c.dz, 1e-5f);
    // The current matrix is left holding the heading's rotation: row 2 is
    // (sin h, 0, cos h).
    EXPECT_NEAR(f32(kCurrentMatrix + 32), c.speed == 0 ? 1.0f : c.dx / c.speed, 1e-5f);
    EXPECT_EQ(f32(kCurrentMatrix + 48), 0.0f);
  }
}

TEST_F(LobbyCharacterMovementTest, RootMotionIsTheFrameDifferenceTurnedByTheHeading) {
  motion(1, {20, 20});
  struct Case {
    uint32_t yaw;
    uint32_t data_frame;  // the player's current data frame
    uint8_t owner_action;
    int32_t animation;
    float dx, dz;
  } cases[] = {
      {0xC000, 5, 3, 0, 10.0f, -3.0f},   // heading 0: (10, -3) as it is
      {0x0000, 5, 3, 0, -3.0f, -10.0f},  // a quarter turn
      {0xC000, 0, 3, 1, 1.0f, 0.0f},     // the first frame: from zero (x = 1 for clip 1)
      {0xC000, 5, 1, 0, 0.0f, 0.0f},     // idle: no root motion
      {0xC000, 5, 3, -1, 0.0f, 0.0f},    // no animation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw + c.data_frame * 10 + c.owner_action);
    auto& a = rec(1);
    a.yaw = c.yaw;
    a.walking = 0;
    a.running_action = c.owner_action;
    a.x = 1.0f;
    a.z = 2.0f;
    const uint32_t n = c.animation < 0 ? 0 : static_cast<uint32_t>(c.animation);
    pl(1).clip = clip(n);
    pl(1).animation = c.animation;
    pl(1).frame_data = clip(n) + 8 + 16 * c.data_frame;
    step(1);
    EXPECT_EQ(a.previous_x, 1.0f);
    EXPECT_EQ(a.previous_z, 2.0f);
    EXPECT_NEAR(a.x, 1.0f + c.dx, 1e-5f);
    EXPECT_NEAR(a.z, 2.0f + c.dz, 1e-5f);
  }
  // The running action is read from the record the own index names; a
  // damaged index reads the record itself (here not idle).
  rec(1).index = 200;
  rec(1).running_action = 3;
  rec(1).yaw = 0xC000;
  rec(1).x = 0.0f;
  pl(1).clip = clip(0);
  pl(1).animation = 0;
  pl(1).frame_data = clip(0) + 8 + 16 * 5;
  step(1);
  EXPECT_EQ(rec(1).x, 10.0f);
}

TEST_F(LobbyCharacterMovementTest, CollisionPassKeepsAMoveThatHitsNothing) {
  place(3, 1.0f, 2.0f, 0.5f);
  rec(3).checked_x = 0.0f;
  rec(3).checked_z = 0.0f;
  rec(4).x = 7.0f;  // not present: left alone
  sub_82572C10(ctx, base);
  EXPECT_EQ(rec(3).x, 1.0f);
  EXPECT_EQ(rec(3).checked_x, 1.0f);
  EXPECT_EQ(rec(3).checked_z, 2.0f);
  EXPECT_EQ(rec(4).checked_x, 0.0f);
}

TEST_F(LobbyCharacterMovementTest, FacingContactTakesTheLocalPlayerAndTheBearingLimit) {
  // The local player at (1, 2); a yaw of 0xBFFF walks along +z, where the
  // candidate stands 1.5 ahead (bearing 0xBFFF). Record 16 stands apart
  // with its own yaw: it is neither subject nor in contact.
  struct Case {
    uint32_t yaw;
    uint8_t contact;
  } cases[] = {
      {0xBFFF - 10922, 3},                                    // 10,922 to the one side passes
      {0xBFFF - 10923, 0},                                    // 10,923 does not
      {0xBFFF + 10922, 3}, {0xBFFF + 10923, 0}, {0x3FFF, 0},  // facing away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    place(0, 1.0f, 2.0f, 0.5f);
    place(3, 1.0f, 3.5f, 0.5f);
    place(16, 40.0f, -40.0f, 0.5f);
    rec(0).yaw = c.yaw;
    rec(16).yaw = 0xBFFF;
    rec(0).contact_index = 9;
    sub_82572C10(ctx, base);
    EXPECT_EQ(rec(0).contact_index, c.contact);
  }
}

TEST_F(LobbyCharacterMovementTest, FacingContactNamesTheNearestWithinReach) {
  struct Case {
    float z2, z5;  // how far ahead candidates 2 and 5 stand
    uint8_t contact;
  } cases[] = {
      {1.2f, 0.8f, 5},  // the nearer, whatever its index
      {0.8f, 1.2f, 2},
      {2.0f, 2.5f, 2},    // exactly at the reach (radii 0.5 + 0.5 + K1) is in contact
      {2.001f, 2.5f, 0},  // beyond it is not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z2 * 10);
    place(0, 0.0f, 0.0f, 0.5f);
    place(2, 0.0f, c.z2, 0.5f);
    place(5, 0.0f, c.z5, 0.5f);
    rec(0).yaw = 0xBFFF;
    sub_82572C10(ctx, base);
    EXPECT_EQ(rec(0).contact_index, c.contact);
  }
  // No local player: no contact.
  rec(0).present = 0;
  sub_82572C10(ctx, base);
  EXPECT_EQ(rec(0).contact_index, 0);
}

}  // namespace
}  // namespace velra::test
