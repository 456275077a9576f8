// The walk of the scene character between the spots of the vacation scene:
// the first placement, a ten-frame move, the action class and the motion each
// action asks for.
#include "render/model_instances/blend_slots.h"
#include "vacation/vacation_menus/vacation_fixture.h"

namespace velra::test {
namespace {

namespace mi = game::model_instances;

constexpr uint32_t kBlock = 0x83DA3B88;
constexpr uint32_t kActions = 0x821945C0, kSpots = 0x82194580;
constexpr uint32_t kSlot0 = 0x833B8520;
constexpr uint32_t kModelSlot = 2;

class VacSceneWalkTest : public VacationTest {
 protected:
  void SetUp() override {
    VacationTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82064494, 0.1f);
    put_u8(kSlot0 + 3, kModelSlot);
    put_u8(kSlot0 + 1, 3);
  }
  void action(uint32_t index, uint16_t id, uint8_t spot) {
    put_u16(kActions + 6 * index, id);
    put_u8(kActions + 6 * index + 2, spot);
  }
  void spot(uint32_t index, float x, float z, uint32_t facing) {
    put_f32(kSpots + 12 * index, x);
    put_f32(kSpots + 12 * index + 4, z);
    put_u32(kSpots + 12 * index + 8, facing);
  }
  void at(float x, float z) {
    put_f32(kSlot0 + 12, x);
    put_f32(kSlot0 + 20, z);
  }
  // A frame of the walk; `start` raises the start flag for action `index`.
  void frame(bool start, uint8_t index = 0) {
    put_u8(kBlock, index);
    put_u8(kBlock + 1, start ? 1 : 0);
    ctx.r3 = kBlock;
    sub_826CD3F0(ctx, base);
  }
  float x() const { return f32(kSlot0 + 12); }
  float z() const { return f32(kSlot0 + 20); }
  uint32_t steps_left() const { return u32(kBlock + 16); }
  mi::ShapeLayerSet& motion() {
    return guest::at<mi::ShapeLayerSet>(base, mi::layer_set(kModelSlot));
  }
};

TEST_F(VacSceneWalkTest, TheFirstStartPutsHerOnTheSpotAtOnceAndStillPlaysTheMotion) {
  action(4, 0x2230, 3);
  spot(3, 10.0f, -5.0f, 0x4000);
  at(3.0f, 4.0f);
  put_u32(kBlock + 12, 0);
  frame(true, 4);
  EXPECT_EQ(u32(kBlock + 12), 1u);
  EXPECT_EQ(u8(kSlot0 + 11), 1);
  EXPECT_EQ(x(), 10.0f);
  EXPECT_EQ(z(), -5.0f);
  EXPECT_EQ(f32(kBlock + 4), 0.0f);
  EXPECT_EQ(f32(kBlock + 8), 0.0f);
  EXPECT_EQ(steps_left(), 9u);
  EXPECT_EQ(u32(kSlot0 + 24), 0x4000u);
  EXPECT_EQ(motion().request.value.get(), 0x200B);
  EXPECT_EQ(motion().request.pending.get(), 1);

  // Placed once, a later start walks from where she stands.
  put_u8(kSlot0 + 11, 0);
  at(0.0f, 0.0f);
  frame(true, 4);
  EXPECT_EQ(u8(kSlot0 + 11), 0) << "placed only once";
  EXPECT_EQ(x(), 1.0f);
}

TEST_F(VacSceneWalkTest, AMoveTakesTenFramesAndThenLeavesThePositionAlone) {
  action(0, 0x2230, 1);
  spot(1, 10.0f, -5.0f, 0);
  put_u32(kBlock + 12, 1);
  at(0.0f, 0.0f);
  frame(true);
  EXPECT_FLOAT_EQ(f32(kBlock + 4), 1.0f);
  EXPECT_FLOAT_EQ(f32(kBlock + 8), -0.5f);
  for (int k = 1; k < 10; ++k) frame(false);
  EXPECT_FLOAT_EQ(x(), 10.0f);
  EXPECT_FLOAT_EQ(z(), -5.0f);
  EXPECT_EQ(steps_left(), 0u);
  frame(false);
  frame(false);
  EXPECT_FLOAT_EQ(x(), 10.0f);
  EXPECT_FLOAT_EQ(z(), -5.0f);

  // A new start halfway through a move restarts from the current position.
  spot(1, 0.0f, 0.0f, 0);
  frame(true);
  for (int k = 0; k < 4; ++k) frame(false);
  EXPECT_EQ(steps_left(), 5u);
  frame(true);
  EXPECT_FLOAT_EQ(f32(kBlock + 4), -(10.0f - 5.0f) * 0.1f);
  EXPECT_EQ(steps_left(), 9u);
}

TEST_F(VacSceneWalkTest, EachActionGetsItsClassAndMotion) {
  struct Case {
    uint16_t id;
    uint8_t action_class;
    bool in_place;
    uint8_t code;
    uint16_t shown;  // the action id written for her
  };
  const Case cases[] = {
      {0x2244, 7, true, 3, 0x2244},   // in place and class 7
      {0x2226, 7, false, 3, 0x2226},  // class 7, walks
      {0x222A, 0, true, 3, 0x222A},  {0x224F, 7, false, 3, 0x224F},
      {0x2230, 0, false, 3, 0x2230}, {0x2250, 0, false, 3, 0x2250},  // outside the range
      {0x224C, 0, true, 20, 0x024C},  // code 20: 0xE000 further on, modulo 2^16
  };
  put_u32(kBlock + 12, 1);
  spot(0, 0.0f, 0.0f, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    action(0, c.id, 0);
    put_u8(kSlot0 + 1, c.code);
    for (uint32_t f : {10u, 56u, 58u, 60u, 62u}) put_u8(kSlot0 + f, 0x55);
    put_u16(kSlot0 + 64, 0x5555);
    put_u32(kSlot0 + 48, 0);
    // A request of this update is pending: only a forced post replaces it.
    motion().request.stamp = 0;
    motion().request.pending = 1;
    motion().request.value = 0x77;
    motion().blink_mode = 5;
    motion().blink_countdown = 12;
    frame(true);
    EXPECT_EQ(u8(kSlot0 + 62), c.action_class);
    EXPECT_EQ(u16(kSlot0 + 52), c.shown);
    EXPECT_EQ(u8(kSlot0 + 10), 1);
    EXPECT_EQ(u8(kSlot0 + 56), 1);
    EXPECT_EQ(u8(kSlot0 + 58), 0);
    EXPECT_EQ(u8(kSlot0 + 60), 0);
    EXPECT_EQ(u16(kSlot0 + 64), 0);
    EXPECT_EQ(f32(kSlot0 + 48), 1.0f);
    EXPECT_EQ(motion().request.value.get(), c.in_place ? 0x77 : 0x200B);
    EXPECT_EQ(motion().blink_mode.get(), c.in_place ? 1 : 0);
    EXPECT_EQ(motion().blink_countdown.get(), c.in_place ? 12 : 30);
  }

  // Unpended, the in-place request is posted: motion 0 over 10 frames; a
  // long blink wait is kept by the walk.
  action(0, 0x2244, 0);
  motion().request.pending = 0;
  frame(true);
  EXPECT_EQ(motion().request.value.get(), 0);
  EXPECT_EQ(motion().request.frames.get(), 10);
  action(0, 0x2230, 0);
  motion().blink_countdown = 45;
  frame(true);
  EXPECT_EQ(motion().request.frames.get(), 10);
  EXPECT_EQ(motion().blink_countdown.get(), 45);
}

TEST_F(VacSceneWalkTest, AMotionSlotPastTheFourRecordsAsksForNoMotion) {
  action(0, 0x2230, 1);
  spot(1, 10.0f, -5.0f, 0);
  put_u32(kBlock + 12, 1);
  at(0.0f, 0.0f);
  put_u8(kSlot0 + 3, 4);
  const uint32_t past = mi::layer_set(4);
  for (uint32_t a = past; a < past + 588; a += 4) put_u32(a, 0x5A5A5A5A);
  frame(true);
  for (uint32_t a = past; a < past + 588; a += 4) ASSERT_EQ(u32(a), 0x5A5A5A5Au) << std::hex << a;
  EXPECT_EQ(u16(kSlot0 + 52), 0x2230) << "the rest of the start still happens";
  EXPECT_FLOAT_EQ(x(), 1.0f);
}

}  // namespace
}  // namespace velra::test
