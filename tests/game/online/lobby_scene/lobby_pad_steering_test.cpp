// The local player's pad steering: camera-relative target yaw and walk
// request from stick A, eight gestures from stick B with a latch, the d-pad
// roles of pads of kind 4, and the stand request.
#include <numbers>

#include "lobby_pad_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kActor = 0x834721F0;
constexpr uint32_t kLatch = 0x83C29A58 + 68;
constexpr uint32_t kWalkWord = 0x8346B390;

class LobbyPadSteeringTest : public LobbyPadFixture {
 protected:
  void SetUp() override {
    LobbyPadFixture::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x820BD90C, 0.5f);      // dead zone
    put_f32(0x821CE554, 0.25f);     // diagonal axis threshold
    put_f32(0x823EBD88, 10000.0f);  // yaw units per radian
    put_u32(kLatch, 0xFFFFFFFF);
    put_u32(kActor + 104, 0xABCD);
    put_u8(kActor + 480, 0xEE);
  }
  void step(uint8_t menu = 0) {
    ctx.r3 = 0xFFFFFF00u | menu;  // only the low byte counts
    ctx.r4 = kActor;
    sub_8256B268(ctx, base);
  }
  uint8_t request() const { return u8(kActor + 480); }
  int32_t latch() const { return static_cast<int32_t>(u32(kLatch)); }
};

TEST_F(LobbyPadSteeringTest, StickASetsTheCameraRelativeTargetYaw) {
  struct Case {
    const char* what;
    float x, y;
    uint32_t camera_index;  // 8: none
    uint32_t active;
    float camera_yaw;
    uint32_t target;
  } cases[] = {
      {"straight up, no camera", 0.0f, 1.0f, 8, 0, 0.0f, 16384},
      {"right: pi/2 x 10000 truncated", 1.0f, 0.0f, 8, 0, 0.0f, 15707 + 16384},
      {"camera turned by 0.5 rad", 1.0f, 0.0f, 3, 1, 0.5f, 15707 - 5000 + 16384},
      {"wraps below 0", 0.0f, 1.0f, 3, 1, 2.0f, 65536 + 16384 - 20000},
      {"inactive slot counts as yaw 0", 0.0f, 1.0f, 3, 0, 2.0f, 16384},
      {"slot index 8 counts as yaw 0", 0.0f, 1.0f, 8, 1, 2.0f, 16384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(0x839BC4B8, c.camera_index);
    for (uint32_t i = 0; i < 8; ++i) {
      put_u32(camera_slot(i) + 3620, c.active);
      put_f32(camera_slot(i) + 228, c.camera_yaw);
    }
    set_stick_a(c.x, c.y);
    put_u8(kActor + 481, 1);
    put_u8(kActor + 482, 1);
    put_u16(kWalkWord, 0);
    step();
    EXPECT_EQ(u32(kActor + 104), c.target);
    EXPECT_EQ(request(), 2);  // walk
    EXPECT_EQ(u16(kWalkWord), 0xFFFF);
    EXPECT_EQ(u8(kActor + 481), 0);
  }
}

TEST_F(LobbyPadSteeringTest, WalkingFollowsTheStickWithoutANewRequest) {
  put_u8(kActor + 482, 2);
  set_stick_a(1.0f, 0.0f);
  step();
  EXPECT_EQ(u32(kActor + 104), 15707u + 16384u);
  EXPECT_EQ(request(), 0xEE);
  EXPECT_EQ(u16(kWalkWord), 0);
}

TEST_F(LobbyPadSteeringTest, NoSteeringAtTheDeadZoneOrUnderAMenu) {
  // |x| + |y| = 0.5 exactly: stick B is read instead (and picks "up").
  set_stick_a(0.25f, -0.25f);
  set_stick_b(0.0f, 1.0f);
  step();
  EXPECT_EQ(u32(kActor + 104), 0xABCDu);
  EXPECT_EQ(request(), 7);
  EXPECT_EQ(latch(), 6);

  // A menu: no yaw, no gesture, latch -1, stand request.
  put_u8(kActor + 481, 0);
  set_stick_a(0.0f, 1.0f);
  step(1);
  EXPECT_EQ(u32(kActor + 104), 0xABCDu);
  EXPECT_EQ(latch(), -1);
  EXPECT_EQ(request(), 1);

  // ... unless the character already stands.
  put_u8(kActor + 480, 0xEE);
  put_u8(kActor + 482, 1);
  step(1);
  EXPECT_EQ(request(), 0xEE);
}

TEST_F(LobbyPadSteeringTest, StickBDirectionsPickTheirGestures) {
  struct Case {
    float x, y;
    int index;
    uint8_t code;
  } cases[] = {
      {0.8f, 0.7f, 0, 6},   {0.8f, -0.7f, 1, 8}, {0.8f, 0.1f, 2, 3}, {-0.8f, 0.7f, 3, 9},
      {-0.8f, -0.7f, 4, 5}, {-0.8f, 0.1f, 5, 4}, {0.1f, 0.8f, 6, 7}, {0.1f, -0.8f, 7, 10},
      {0.9f, 0.6f, 0, 6},  // ax - ay = 0.3, not above the dead zone: still a diagonal
      {0.1f, 0.7f, 6, 7},  // ay - ax = 0.6: the axis zone, x not looked at
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    put_u32(kLatch, 0xFFFFFFFF);
    put_u8(kActor + 481, 0);
    set_stick_b(c.x, c.y);
    step();
    EXPECT_EQ(latch(), c.index);
    EXPECT_EQ(request(), c.code);
    EXPECT_EQ(u8(kActor + 481), 1);
  }
}

TEST_F(LobbyPadSteeringTest, AHeldGestureStickStartsOnceAndAgainAfterRelease) {
  set_stick_b(-0.8f, 0.0f);  // left: gesture 5, code 4
  step();
  EXPECT_EQ(request(), 4);
  // Held while the flag is down again: the latch blocks a repeat; the
  // character gets the stand request instead.
  put_u8(kActor + 481, 0);
  step();
  EXPECT_EQ(latch(), 5);
  EXPECT_EQ(request(), 1);
  // Released: latch -1; pushed again: the gesture starts again.
  set_stick_b(0.0f, 0.0f);
  step();
  EXPECT_EQ(latch(), -1);
  set_stick_b(-0.8f, 0.0f);
  step();
  EXPECT_EQ(request(), 4);
  EXPECT_EQ(u8(kActor + 481), 1);
}

TEST_F(LobbyPadSteeringTest, DiagonalEdgeWithoutAVerticalSignKeepsTheLatch) {
  // ax 0.3 above the zone, ay 0.2 below it, d 0.1: xs = +1, ys = 0.
  put_u32(kLatch, 3);
  set_stick_b(0.3f, 0.2f);
  step();
  EXPECT_EQ(latch(), 3);
  EXPECT_EQ(request(), 1);
  // Both below the zone: no direction, the latch is released.
  set_stick_b(0.2f, 0.2f);
  step();
  EXPECT_EQ(latch(), -1);
}

TEST_F(LobbyPadSteeringTest, GestureEndsOnceBothAnimationWordsAreSet) {
  put_u8(kActor + 481, 1);
  put_u32(kActor + 232, 1);
  step();
  EXPECT_EQ(u8(kActor + 481), 1);  // +292 still 0: the gesture runs on
  EXPECT_EQ(request(), 0xEE);
  put_u32(kActor + 292, 1);
  step();
  EXPECT_EQ(u8(kActor + 481), 0);
  EXPECT_EQ(request(), 1);
}

TEST_F(LobbyPadSteeringTest, DpadRolesOnAPadOfKind4) {
  set_pad_kind(4);
  set_stick_a(1.0f, 0.0f);  // the sticks are not read on this kind
  set_stick_b(1.0f, 0.0f);
  struct Case {
    const char* what;
    uint32_t held;
    uint32_t target;
    uint8_t request;
    int latch;
  } cases[] = {
      {"d-pad up steers", 0x01, 16384, 2, -1},
      {"left wins over right", 0x04 | 0x08, 16384 - 15707, 2, -1},
      {"0x20 blocks the d-pad", 0x20 | 0x01, 0xABCD, 1, -1},
      {"0x80 makes it the gesture pad", 0x80 | 0x01, 0xABCD, 7, 6},
      {"0x80 with down and right", 0x80 | 0x02 | 0x08, 0xABCD, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kActor + 104, 0xABCD);
    put_u8(kActor + 480, 0xEE);
    put_u8(kActor + 481, 0);
    put_u8(kActor + 482, 0);
    put_u32(kLatch, 0xFFFFFFFF);
    set_held(c.held);
    step();
    EXPECT_EQ(u32(kActor + 104), c.target);
    EXPECT_EQ(request(), c.request);
    EXPECT_EQ(latch(), c.latch);
  }
  // The pad is asked once when the d-pad steers, and again for the gesture stick.
  EXPECT_EQ(pad_queries, 1 + 1 + 2 + 2 + 2);
}

}  // namespace
}  // namespace velra::test
