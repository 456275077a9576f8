// Overlay anchors of the lobby characters: the anchor stays within the start
// distance and otherwise travels at an easing speed; pixel points, the
// visibility test and ActorProjection from the camera matrix.
#include "lobby_overlay_placement_fixture.h"

namespace velra::test {
namespace {

class LobbyOverlayAnchorsTest : public LobbyOverlayPlacementFixture {
 protected:
  float anchor_x(uint32_t k) const { return f32(actor(k) + 376); }
};

TEST_F(LobbyOverlayAnchorsTest, AnchorStaysWithinTheStartDistanceThenTravelsOntoThePosition) {
  place(0, 0.0f, 0.0f);
  put_f32(actor(0) + 24, 1.5f);  // 1.5 away, start distance 2
  place_all();
  EXPECT_EQ(anchor_x(0), 0.0f);
  EXPECT_EQ(u16(actor(0) + 356), 0);

  put_f32(actor(0) + 24, 2.5f);  // beyond: travels at 0.5 a frame
  const float expected[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f};
  for (float x : expected) {
    place_all();
    EXPECT_EQ(anchor_x(0), x);
  }
  EXPECT_EQ(u16(actor(0) + 356), 0);  // arrived: no longer travelling
  EXPECT_EQ(f32(actor(0) + 380), 0.0f);
}

TEST_F(LobbyOverlayAnchorsTest, GoalsEaseTowardTheWalkingValues) {
  place(0, 0.0f, 0.0f);
  put_u8(actor(0) + 482, 2);
  const float start[] = {3.5f, 4.0f, 4.0f};
  const float speed[] = {0.875f, 1.25f, 1.5f};  // steps of 1.5 x 0.25
  for (int i = 0; i < 3; ++i) {
    place_all();
    EXPECT_EQ(f32(actor(0) + 360), start[i]);
    EXPECT_EQ(f32(actor(0) + 364), speed[i]);
  }
}

TEST_F(LobbyOverlayAnchorsTest, InAGestureTheTargetFollowsOnlyWhenTheClockIs1) {
  place(0, 0.0f, 0.0f);
  put_u8(actor(0) + 482, 5);
  put_f32(actor(0) + 24, 0.75f);
  put_u32(actor(0) + 124, 2);
  place_all();
  EXPECT_EQ(f32(actor(0) + 368), 0.0f);
  put_u32(actor(0) + 124, 1);
  place_all();
  EXPECT_EQ(f32(actor(0) + 368), 0.75f);
}

TEST_F(LobbyOverlayAnchorsTest, PixelPointsProjectionRecordAndVisibility) {
  struct Case {
    const char* what;
    float x, z;
    bool visible;
  } cases[] = {
      {"head exactly on the right edge", 1.0f, 0.0f, true},
      {"head beyond the right edge", 1.01f, 0.0f, false},
      {"feet below the screen, head on it", 0.0f, -1.05f, true},
      {"head below the screen", 0.0f, -1.2f, false},
      {"feet above the screen", 0.0f, 1.01f, false},
  };
  // Selection: slot 0, visible at the centre, so navigation does not move it.
  place(0, 0.0f, 0.0f);
  for (uint32_t i = 0; i < 5; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const uint32_t k = 2 + i;
    place(k, c.x, c.z);
    place_all();
    EXPECT_EQ(f32(0x8346B888 + 8 * k), 640.0f * c.x);
    EXPECT_EQ(f32(0x8346B888 + 8 * k + 4), -(360.0f * c.z));
    EXPECT_EQ(f32(0x8346B910 + 8 * k + 4), -(360.0f * (c.z + kHead)));
    const uint32_t record = 0x83472098 + 20 * k;
    EXPECT_EQ(f32(record), c.x);
    EXPECT_EQ(f32(record + 4), c.z);
    EXPECT_EQ(f32(record + 8), c.x);
    EXPECT_EQ(f32(record + 12), 1.0f + c.z);
    EXPECT_EQ(u8(record + 16), 1);
    EXPECT_EQ(u8(record + 17), 1);
    // Visibility is seen through the navigation: with slot k alone besides
    // the selected slot 0 hidden, an off-screen selection passes to k when
    // k is visible.
    put_u8(actor(0) + 479, 1);
    put_u32(kScene + 92, 0);
    place_all();
    EXPECT_EQ(u32(kScene + 92), c.visible ? k : 0u);
    put_u8(actor(0) + 479, 0);
    put_u8(actor(k), 0);
  }
}

TEST_F(LobbyOverlayAnchorsTest, HiddenSlotsKeepTheirRecordsAndTheCurrentMatrixIsRestored) {
  for (uint32_t i = 0; i < 16; ++i) put_f32(0x834C1230 + 4 * i, 7.0f + i);
  place(3, 0.5f, 0.5f);
  put_u8(actor(3) + 479, 1);
  put_u32(0x83472098 + 60, 0xDEADBEEF);
  place_all();
  EXPECT_EQ(u32(0x83472098 + 60), 0xDEADBEEFu);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(f32(0x834C1230 + 4 * i), 7.0f + i);
  EXPECT_EQ(u32(0x83986370), 4u);
}

}  // namespace
}  // namespace velra::test
