// The lobby's orbit camera: the target and angles kept in the control record,
// the lobby positions, and the yaw turned by two held buttons with a ramped,
// capped speed and the 16-bit wrap of the integer angle.
#include <cmath>

#include "game_test.h"
#include "ppc/guest.h"

namespace velra::test {
namespace {

// Runs one update of the orbit camera and compares the slot with the control record, which keeps
// the target and angles between updates. The record's state word decides whether the target is
// placed anew, and the held buttons turn the yaw at a speed that grows with two hold counters. A
// restart flag in the slot seeds everything afresh. Expected yaws come from a helper that repeats
// the integer wrap, so the comparisons can be exact.
constexpr uint32_t kSlot = 0x83E40000;
constexpr uint32_t kControl = 0x83C27200;
constexpr uint32_t kLeft = kControl + 8, kRight = kControl + 12;
constexpr uint32_t kParticipant = 2;
// Must follow the participant number that SetUp stores in the control record.
constexpr uint32_t kButtons = 0x834A3508 + 44 * kParticipant;
constexpr uint32_t kLobby = 0x834721F0;
constexpr float kHeight = 1.0f, kPitch = 0.3f, kRestValue = 0.0f, kDistance = 7.0f;
// Speed is 0.25 per counted update, so the third one reaches the cap of 0.75. Yaw is wrapped in
// thousandths: 1.0 is 1000 units.
constexpr float kPerHold = 0.25f, kToUnits = 1000.0f, kToRadians = 0.001f;
constexpr double kFloor = 0.125, kCap = 0.75;

class LobbyOrbitCameraTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, kHeight);
    put_f32(0x8228BCF0, kPitch);
    put_f32(0x823E9434, kRestValue);
    put_f32(0x821CE7D4, kDistance);
    put_f32(0x823EB9D8, kPerHold);
    put_f32(0x821CE4D0, 1.0f);
    put_f32(0x823EB94C, kToUnits);
    put_f32(0x823EB9AC, kToRadians);
    put_f64(0x823EB800, kFloor);
    put_f64(0x823EB870, kCap);
    // The two positions are laid out differently: the first has its z 8 bytes after x, the second
    // only 4.
    put_f32(kLobby + 0x18, 11.0f);
    put_f32(kLobby + 0x20, 12.0f);
    put_f32(kLobby + 0x178, 21.0f);
    put_f32(kLobby + 0x17C, 22.0f);
    put_u32(kControl + 4, kParticipant);
    put_u32(kSlot + 0xE28, 0);
    control(3, {5.0f, 6.0f, 7.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 9.0f});
  }
  // Leaves the participant, the hold counters and the lock word alone, so tests set those
  // themselves.
  void control(uint32_t state, std::array<float, 4> target, std::array<float, 4> angles) {
    put_u32(kControl, state);
    for (uint32_t i = 0; i < 4; ++i) {
      put_f32(kControl + 0x20 + 4 * i, target[i]);
      put_f32(kControl + 0x30 + 4 * i, angles[i]);
    }
  }
  void run() {
    ctx.r3 = kSlot;
    sub_82426F70(ctx, base);
  }
  // Target lane i and angle lane i, checked in the slot and the control record.
  void expect_lanes(uint32_t offset, uint32_t control_offset, std::array<float, 4> v) {
    // The same four values are expected in both places, because an update also writes its result
    // back to the control record.
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(f32(kSlot + offset + 4 * i), v[i]) << offset << " lane " << i;
      EXPECT_EQ(f32(kControl + control_offset + 4 * i), v[i]) << control_offset << " lane " << i;
    }
  }
  // One turn: the yaw in integer units, truncated, wrapped to 16 bits.
  static float turned(float yaw, float step) {
    // The sum is rounded to float before scaling; keeping more precision could truncate to a
    // different unit and break the exact comparisons.
    const int32_t units = guest::to_s32(static_cast<float>(yaw + step) * kToUnits);
    // The mask also wraps negatives: 65.5 + 0.75 gives 66250 units, which becomes 714.
    return static_cast<float>(static_cast<uint32_t>(units) & 0xFFFF) * kToRadians;
  }
};

TEST_F(LobbyOrbitCameraTest, StatesPlaceTheTargetAtTheSelectedLobbyPosition) {
  struct Case {
    uint32_t state;
    uint8_t selector;
    std::array<float, 4> target;
    float pitch;
  };
  // State 0 sets target and pitch, state 2 the target alone, and states 1 and 3 keep both.
  // Selector 2 means the first position; 0 and 1 mean the second.
  const Case cases[] = {
      {0, 2, {11.0f, kHeight, 12.0f, 1.0f}, kPitch}, {0, 0, {21.0f, kHeight, 22.0f, 1.0f}, kPitch},
      {2, 2, {11.0f, kHeight, 12.0f, 1.0f}, 0.5f},   {2, 1, {21.0f, kHeight, 22.0f, 1.0f}, 0.5f},
      {3, 2, {5.0f, 6.0f, 7.0f, 1.0f}, 0.5f},        {1, 2, {5.0f, 6.0f, 7.0f, 1.0f}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " selector " << int{c.selector});
    control(c.state, {5.0f, 6.0f, 7.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 9.0f});
    put_u8(kLobby + 0x1E2, c.selector);
    // Nonzero so that the zeros checked below must come from the update.
    put_u32(kSlot + 0xDF4, 5);
    put_u32(kSlot + 0xDF8, 5);
    run();
    expect_lanes(0x10, 0x20, c.target);
    expect_lanes(0x20, 0x30, {c.pitch, 1.0f, 0.0f, 9.0f});
    EXPECT_EQ(u32(kSlot + 0xDF4), 0u);
    EXPECT_EQ(u32(kSlot + 0xDF8), 0u);
  }
}

TEST_F(LobbyOrbitCameraTest, HeldButtonsTurnTheYawWithARampedCappedSpeed) {
  struct Case {
    const char* name;
    uint32_t buttons;
    uint32_t left, right;  // hold counters before the update
    float yaw;
    float expected;
    uint32_t left_after, right_after;
  };
  // A counter rises before its speed is taken: right at 2 becomes 3 and turns by 0.75. A button
  // that is not held resets its counter, as the 7 in the first row shows. With both held, the yaw
  // goes from 1.0 to 0.75 and then to 1.25.
  const Case cases[] = {
      {"left, first held update", 0x4000, 0, 7, 1.0f, turned(1.0f, -0.25f), 1, 0},
      {"right, third held update", 0x8000, 0, 2, 1.0f, turned(1.0f, 0.75f), 0, 3},
      {"left at the cap", 0x4000, 3, 0, 1.0f, turned(1.0f, -0.75f), 4, 0},
      {"left below zero wraps to the top", 0x4000, 3, 0, 0.1f, turned(0.1f, -0.75f), 4, 0},
      {"right past one turn wraps to the bottom", 0x8000, 0, 9, 65.5f, turned(65.5f, 0.75f), 0, 10},
      {"both: left first, then right", 0xC000, 0, 1, 1.0f, turned(turned(1.0f, -0.25f), 0.5f), 1,
       2},
      {"none held clears both counters", 0, 4, 5, 1.0f, 1.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for each case, since the previous run left its turned yaw in the record.
    control(3, {5.0f, 6.0f, 7.0f, 1.0f}, {0.5f, c.yaw, 0.0f, 9.0f});
    put_u32(kButtons, c.buttons);
    put_u32(kLeft, c.left);
    put_u32(kRight, c.right);
    run();
    EXPECT_EQ(f32(kSlot + 0x24), c.expected);
    EXPECT_EQ(f32(kControl + 0x34), c.expected);
    EXPECT_EQ(u32(kLeft), c.left_after);
    EXPECT_EQ(u32(kRight), c.right_after);
  }
  // The wrap really left the integer range: -650 units came back as 64886.
  EXPECT_EQ(turned(0.1f, -0.75f), static_cast<float>(64886) * kToRadians);
}

TEST_F(LobbyOrbitCameraTest, NegativeSpeedTakesTheFloor) {
  // The first held update now yields a speed of -1.0, which is lifted to 0.125, so the button
  // still turns the yaw forward, from 1.0 to 1.125.
  put_f32(0x823EB9D8, -1.0f);
  put_u32(kButtons, 0x8000);
  run();
  EXPECT_EQ(f32(kSlot + 0x24), turned(1.0f, static_cast<float>(kFloor)));
}

TEST_F(LobbyOrbitCameraTest, StateOneKeepsCountersAndTheLockClearsThem) {
  put_u32(kButtons, 0xC000);
  control(1, {5.0f, 6.0f, 7.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 9.0f});
  put_u32(kLeft, 3);
  put_u32(kRight, 4);
  run();
  EXPECT_EQ(f32(kSlot + 0x24), 1.0f);
  EXPECT_EQ(u32(kLeft), 3u);
  EXPECT_EQ(u32(kRight), 4u);

  // The state is still 1 and the counters still hold 3 and 4, so the zeros below are due to this
  // word alone.
  put_u32(kControl + 0x10, 1);
  run();
  EXPECT_EQ(f32(kSlot + 0x24), 1.0f);
  EXPECT_EQ(u32(kLeft), 0u);
  EXPECT_EQ(u32(kRight), 0u);
}

TEST_F(LobbyOrbitCameraTest, RestartSeedsTheFirstLobbyPositionWhateverTheSelector) {
  // In states 0 and 2 this selector would pick the second position, 21 and 22.
  put_u8(kLobby + 0x1E2, 0);
  put_u32(kSlot + 0xE28, 1);
  put_u32(kLeft, 3);
  put_u32(kRight, 4);
  const uint32_t cleared[] = {0xD84, 0xD88, 0xD8C, 0xD94, 0xE30, 0xE34, 0xE38, 0xE3C, 0xE40};
  for (const uint32_t offset : cleared) put_u32(kSlot + offset, 9);
  // This word goes the other way, from 0 to 1, while the list above is cleared.
  put_u32(kSlot + 0xC1C, 0);
  run();
  expect_lanes(0x10, 0x20, {11.0f, kHeight, 12.0f, 1.0f});
  expect_lanes(0x20, 0x30, {kPitch, kRestValue, kRestValue, kDistance});
  EXPECT_EQ(u32(kSlot + 0xC1C), 1u);
  for (const uint32_t offset : cleared) EXPECT_EQ(u32(kSlot + offset), 0u) << offset;
  EXPECT_EQ(u32(kLeft), 0u);
  EXPECT_EQ(u32(kRight), 0u);
}

}  // namespace
}  // namespace velra::test
