// The multi-mode scene's swing entries: the state setter, the pause, the
// rise's clamp and change, the wobble and settle timers and the linear fall.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kEntries = 0x82B7CBC0;
constexpr uint32_t kPause = 0x833B74B1;

class MultiModeSwingsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823EB9AC, 1.0f);      // angle units to radians
    put_f32(0x823EB9D8, 1.0f);      // rise ramp factors
    put_f32(0x823EBB4C, 1.0f);      // (also the wobble's offset)
    put_f32(0x823EBB50, 20000.0f);  // rise height
    put_f32(0x823EB984, 0.0f);      // wobble ramp factors
    put_f32(0x823EB8B0, 1.0f);
    put_f32(0x821E28D0, 100.0f);  // wobble and settle height
    put_f32(0x820021F0, 0.0f);    // settle ramp factors
    put_f32(0x823EBB54, 1.0f);
    put_u8(kPause, 0);
    for (int k = 0; k < 9; ++k) set_entry(k, 0, -1, 0);
  }
  void set_entry(int k, int32_t value, int16_t timer, int8_t state) {
    put_u32(kEntries + 8 * k, static_cast<uint32_t>(value));
    put_u16(kEntries + 8 * k + 4, static_cast<uint16_t>(timer));
    put_u8(kEntries + 8 * k + 6, static_cast<uint8_t>(state));
  }
  int32_t value(int k) const { return static_cast<int32_t>(u32(kEntries + 8 * k)); }
  int16_t timer(int k) const { return static_cast<int16_t>(u16(kEntries + 8 * k + 4)); }
  int8_t state(int k) const { return static_cast<int8_t>(u8(kEntries + 8 * k + 6)); }
  void step() { sub_825FE930(ctx, base); }
};

TEST_F(MultiModeSwingsTest, SetterResetsTheTimerAndRefusesStatesFromFive) {
  struct Case {
    uint32_t state;
    uint32_t result;
    int8_t new_state;
    int16_t new_timer;
  };
  const Case cases[] = {
      {0, 1, 0, -1}, {1, 1, 1, 0}, {4, 1, 4, 0}, {0xFF, 1, -1, 0}, {5, 0, 2, 7}, {0x7F, 0, 2, 7},
  };
  for (const Case& c : cases) {
    set_entry(3, 1234, 7, 2);
    ctx.r3 = 0x103;  // only the low byte selects the entry
    ctx.r4 = c.state;
    sub_825FE8D8(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.result) << c.state;
    EXPECT_EQ(state(3), c.new_state) << c.state;
    EXPECT_EQ(timer(3), c.new_timer) << c.state;
    EXPECT_EQ(value(3), 1234) << c.state;
  }
}

TEST_F(MultiModeSwingsTest, PauseFreezesAndIdleEntriesKeepTheirTimer) {
  set_entry(0, 500, 4, 3);
  set_entry(1, 77, 9, 0);
  put_u8(kPause, 1);
  step();
  EXPECT_EQ(value(0), 500);
  EXPECT_EQ(timer(0), 4);
  put_u8(kPause, 0);
  step();
  EXPECT_EQ(value(0), 0);
  EXPECT_EQ(state(0), 4);
  EXPECT_EQ(value(1), 77);
  EXPECT_EQ(timer(1), 9);
  EXPECT_EQ(state(1), 0);
}

TEST_F(MultiModeSwingsTest, FallFromTheTopEndsAtItsTenthStep) {
  set_entry(2, 0x4000, 0, 3);
  for (int i = 1; i <= 9; ++i) {
    step();
    EXPECT_EQ(value(2), 0x4000 - 1820 * i);
    EXPECT_EQ(state(2), 3);
  }
  EXPECT_EQ(value(2), 4);
  step();
  EXPECT_EQ(value(2), 0);
  EXPECT_EQ(state(2), 4);
  EXPECT_EQ(timer(2), 1);  // reset by the change, then advanced
}

TEST_F(MultiModeSwingsTest, RiseClampsAtTheTopAndWobbleAndSettleRunOnTheirTimers) {
  set_entry(0, 0, 0, 1);
  step();  // t = 0: sin 0
  EXPECT_EQ(value(0), 0);
  EXPECT_EQ(state(0), 1);
  EXPECT_EQ(timer(0), 1);
  step();  // t = 1: 20000 sin 1 passes the top
  EXPECT_EQ(value(0), 0x4000);
  EXPECT_EQ(state(0), 2);
  EXPECT_EQ(timer(0), 1);

  set_entry(0, 0, 10, 2);
  step();  // the wobble's value is the offset while its ramp is flat
  EXPECT_EQ(value(0), 1);
  EXPECT_EQ(state(0), 2);
  step();  // t = 11 ends it
  EXPECT_EQ(state(0), 3);
  EXPECT_EQ(timer(0), 1);

  set_entry(0, 0, 45, 4);
  step();
  EXPECT_EQ(state(0), 4);
  step();  // t = 46 goes idle with the timer at 0
  EXPECT_EQ(state(0), 0);
  EXPECT_EQ(timer(0), 0);

  set_entry(5, 99, 3, 7);  // states above 4 only advance their timer
  step();
  EXPECT_EQ(value(5), 99);
  EXPECT_EQ(timer(5), 4);
}

TEST_F(MultiModeSwingsTest, RiseBelowTheTopRepeatsItsRamp) {
  put_f32(0x823EBB50, 1000.0f);
  set_entry(0, 0, 16, 1);  // 16 mod 15 = 1
  step();
  EXPECT_EQ(value(0), static_cast<int32_t>(std::sin(1.0f) * 1000.0f));
  EXPECT_EQ(state(0), 1);
}

}  // namespace
}  // namespace velra::test
