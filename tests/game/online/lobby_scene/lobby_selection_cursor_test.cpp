// The selection cursor: d-pad navigation over the visible characters (cone,
// nearest in the direction, farthest wrap-around), a selection that leaves
// the screen, the five-frame flight with its trail and the bounce offsets of
// the counter values 1 to 6.
#include <utility>
#include <vector>

#include "lobby_overlay_placement_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCursor = 0x8346B3A0;

class LobbySelectionCursorTest : public LobbyOverlayPlacementFixture {
 protected:
  uint32_t selected() const { return u32(kScene + 92); }
  void press(uint32_t bits) { set_pressed(bits); }
  void animate() { sub_82576350(ctx, base); }
};

TEST_F(LobbySelectionCursorTest, DpadMovesToTheCandidateOfEachPass) {
  // Slot 0 selected at the centre. dy = 360 x dz x 1.5, dx = 640 x dx.
  struct Case {
    const char* what;
    uint32_t pressed;
    std::vector<std::pair<uint32_t, std::pair<float, float>>> others;
    uint32_t expected;
  } cases[] = {
      // Slot 2 (dx 128, dy 27) is nearer but outside the up cone; slot 7 inside.
      {"up: the cone first", 0x01, {{2, {0.2f, 0.05f}}, {7, {0.1f, 0.3f}}}, 7},
      {"up and right pressed: right wins", 0x01 | 0x08, {{2, {0.2f, 0.05f}}, {7, {0.1f, 0.3f}}}, 2},
      {"right: nothing in the cone, the nearest to the right",
       0x08,
       {{4, {0.1f, 0.5f}}, {6, {0.3f, 0.8f}}},
       4},
      {"up with candidates only below: the farthest below",
       0x01,
       {{3, {0.0f, -0.2f}}, {5, {0.0f, -0.5f}}},
       5},
      {"a tie keeps the higher slot", 0x04, {{3, {-0.25f, 0.0f}}, {9, {-0.25f, 0.0f}}}, 9},
      {"no direction: nothing moves", 0, {{3, {0.0f, 0.2f}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t k = 0; k < 17; ++k) put_u8(actor(k), 0);
    place(0, 0.0f, 0.0f);
    for (const auto& [slot, at] : c.others) place(slot, at.first, at.second);
    put_u32(kScene + 92, 0);
    press(c.pressed);
    place_all();
    EXPECT_EQ(selected(), c.expected);
  }
}

TEST_F(LobbySelectionCursorTest, BlocksOfTheDpad) {
  place(0, 0.0f, 0.0f);
  place(7, 0.1f, 0.3f);
  press(0x01);
  struct Case {
    const char* what;
    uint8_t menu;
    uint32_t locked;
    float chat_panel;
    int kind;
    uint32_t held;
    uint32_t expected;
  } cases[] = {
      {"menu up", 1, 0, 0.0f, 1, 0, 0},
      {"pad locked by the menu", 0, 1, 0.0f, 1, 0, 0},
      {"chat panel fully open", 0, 0, 1.0f, 1, 0, 0},
      {"chat panel still opening", 0, 0, 0.5f, 1, 0, 7},
      {"kind 4 without 0x20", 0, 0, 0.0f, 4, 0, 0},
      {"kind 4 with 0x20 and 0x80", 0, 0, 0.0f, 4, 0xA0, 0},
      {"kind 4 with 0x20", 0, 0, 0.0f, 4, 0x20, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_u32(kScene + 92, 0);
    put_u32(kScene + 96, c.locked);
    put_f32(0x82E2AE80, c.chat_panel);
    set_pad_kind(c.kind);
    set_held(c.held);
    place_all(c.menu);
    EXPECT_EQ(selected(), c.expected);
  }
}

TEST_F(LobbySelectionCursorTest, ASelectionOffScreenPassesToTheVisibleSlotNearestTheCentre) {
  place(0, 2.0f, 0.0f);   // off screen to the right
  place(4, 0.3f, 0.0f);   // 192 from the centre
  place(9, -0.1f, 0.1f);  // (-64, -36): nearer
  put_u32(kScene + 92, 0);
  place_all(1);  // even with a menu up
  EXPECT_EQ(selected(), 9u);
  EXPECT_EQ(u8(kCursor + 96), 9);
  EXPECT_EQ(u8(kCursor + 93), 5);

  // No character visible: slot 0, although it is off screen itself.
  put_u8(actor(4), 0);
  put_u8(actor(9), 0);
  place_all();
  EXPECT_EQ(selected(), 0u);
}

TEST_F(LobbySelectionCursorTest, FlightOfFiveFramesWithItsTrail) {
  place(2, 10.0f, 30.0f);
  put_f32(actor(2) + 28, 19.0f);
  put_f32(actor(2) + 332, 1.0f);  // target (10, 20, 30)
  put_u32(0x83C29A58 + 44, 0x12345);
  // Cursor at rest at the origin; the selection changes to slot 2.
  put_u8(kCursor + 93, 5);
  put_u8(kCursor + 96, 2);
  const uint8_t trail[] = {1, 2, 3, 4, 4, 3, 2, 1, 0};
  for (int frame = 1; frame <= 9; ++frame) {
    SCOPED_TRACE(frame);
    const float before_x = f32(kCursor);
    animate();
    EXPECT_EQ(u8(kCursor + 92), frame == 9 ? 0 : frame);
    EXPECT_EQ(u8(kCursor + 94), trail[frame - 1]);
    EXPECT_EQ(u8(kCursor + 95), frame % 4);
    EXPECT_EQ(f32(kCursor + 16 + 4 * (frame % 4)), before_x);
    const float t = frame / 5.0f;
    EXPECT_EQ(f32(kCursor), frame < 5 ? 10.0f * t : 10.0f);
    EXPECT_EQ(f32(kCursor + 8), frame < 5 ? 30.0f * t : 30.0f);
  }
  EXPECT_EQ(u8(kCursor + 93), 0);
  EXPECT_EQ(u32(kCursor + 12), 0x3450u);  // tick x 16, 16 bits
  animate();                              // at rest: on the target
  EXPECT_EQ(f32(kCursor + 4), 20.0f);
}

TEST_F(LobbySelectionCursorTest, BounceOffsetsOnlyForTheCounterValues1To6) {
  put_f32(actor(0) + 28, 2.0f);
  const uint32_t offsets[6] = {0x821CD7CC, 0x8228BA8C, 0x821CE80C,
                               0x8228A5C0, 0x82064494, 0x823E9434};
  const float values[6] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 0.0f};
  for (int i = 0; i < 6; ++i) put_f32(offsets[i], values[i]);
  struct Case {
    uint8_t counter;
    float height;
  } cases[] = {
      {0, 2.0f},   {1, 2.25f}, {2, 2.5f}, {3, 3.0f},
      {4, 4.0f},   {5, 6.0f},  {6, 2.0f}, {7, 2.0f},  // above 6: counts down without an offset
      {255, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    put_u8(kCursor + 97, c.counter);
    animate();
    EXPECT_EQ(f32(kCursor + 4), c.height);
    EXPECT_EQ(u8(kCursor + 97), c.counter == 0 ? 0 : c.counter - 1);
  }
}

}  // namespace
}  // namespace velra::test
