// The scripted jump of a volleyball player: its start from the template and
// its steps through take-off, flight set-up, air and landing motions.
#include <cstring>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kTemplate = 0x82ADE1AC;
constexpr uint32_t kPoint = 0x40001000;

class ScriptedJumpTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kUnitFloat, 1.0f);
    put_f32(kGravityFactor, 0.5f);
    for (uint32_t id = 0; id < 20; ++id) {
      put_u16(kActionTable + 32 * id + 28, 255);  // no ball actions
    }
    // Player 2 stands at (1, 2, 3) and jumps to (5, 3, 11).
    character(base, 2).position = {1.0f, 2.0f, 3.0f};
    put_f32(kPoint, 5.0f);
    put_f32(kPoint + 4, 3.0f);
    put_f32(kPoint + 8, 11.0f);
  }
  // The template: start, take-off, air and landing motions, flight time 4,
  // gravity 0.5 and four bytes the jump only copies.
  void jump_template(uint16_t take_off, uint16_t landing) {
    const uint16_t motions[4] = {10, take_off, 12, landing};
    for (uint32_t k = 0; k < 4; ++k) put_u16(kTemplate + 2 * k, motions[k]);
    put_f32(kTemplate + 8, 4.0f);
    put_f32(kTemplate + 12, 0.5f);
    put_u32(kTemplate + 16, 0xA1B2C3D4);
  }
  void start() {
    ctx.r3 = 2;
    ctx.r4 = kPoint;
    sub_8268E1D0(ctx, base);
  }
  void advance() {
    ctx.r3 = 2;
    sub_8268E290(ctx, base);
  }
  JumpScriptRecord& js() { return guest::at<JumpScriptRecord>(base, kJumpScripts + 36 * 2); }
  JumpFlightRecord& flight() { return guest::at<JumpFlightRecord>(base, kJumpFlights + 24 * 2); }
  CharacterState& cs() { return character(base, 2); }
};

TEST_F(ScriptedJumpTest, StartCopiesThePointAndTheTemplateAndStartsTheStartMotion) {
  jump_template(11, 13);
  put_u32(kPoint + 4, 0x7F800001);  // a signalling NaN keeps its bits
  cs().action = 99;
  cs().jump_allowed = 3;  // a jump in the air starts over
  start();
  EXPECT_EQ(js().active, 1);
  EXPECT_EQ(bytes(kJumpScripts + 72 + 4, 12), bytes(kPoint, 12));
  EXPECT_EQ(bytes(kJumpScripts + 72 + 16, 20), bytes(kTemplate, 20));
  EXPECT_EQ(cs().action.get(), 10);
  EXPECT_EQ(cs().action_48.get(), 1.0f);
  EXPECT_EQ(cs().jump_allowed, 1);
}

TEST_F(ScriptedJumpTest, StepsWaitForTheTakeOffTheRiseTheLandingAndItsEnd) {
  jump_template(11, 13);
  start();
  struct Step {
    const char* name;
    uint16_t motion;   // the player's current motion before the advance
    uint8_t phase;     // the flight's phase before the advance
    uint16_t started;  // current motion after it
    uint8_t step;
  };
  const Step steps[] = {
      {"waits for the take-off", 10, 1, 10, 1},
      {"take-off", 11, 1, 11, 2},
      {"waits for the rise", 11, 1, 11, 2},
      {"falling is not rising", 11, 0, 11, 2},
      {"air motion", 11, 2, 12, 3},
      {"waits for the landing", 12, 2, 12, 3},
      {"landing motion", 12, 0, 13, 4},
      {"still landing", 13, 0, 13, 4},
      {"landing left", 14, 0, 14, 0},
      {"idle", 11, 2, 11, 0},
  };
  for (const Step& s : steps) {
    cs().action = s.motion;
    flight().phase = s.phase;
    advance();
    EXPECT_EQ(cs().action.get(), s.started) << s.name;
    EXPECT_EQ(cs().jump_allowed, s.step) << s.name;
    if (std::strcmp(s.name, "take-off") == 0) {
      // Velocity (d.x, d.y + 0.5 * G * T * T, d.z) / T with d = (4, 1, 8).
      EXPECT_EQ(flight().active, 1);
      EXPECT_EQ(flight().phase, 1);
      EXPECT_EQ(flight().frames.get(), 0u);
      EXPECT_EQ(flight().gravity.get(), 0.5f);
      EXPECT_EQ(flight().velocity.x.get(), 1.0f);
      EXPECT_EQ(flight().velocity.y.get(), 1.25f);
      EXPECT_EQ(flight().velocity.z.get(), 2.0f);
    }
  }
  EXPECT_EQ(js().active, 0);
}

TEST_F(ScriptedJumpTest, NoTakeOffMotionLaunchesAtOnceAndAFlyingRecordIsKept) {
  jump_template(0xFFFF, 0xFFFF);
  start();
  advance();  // the first advance after the start, the start motion running
  EXPECT_EQ(cs().action.get(), 10);
  EXPECT_EQ(cs().jump_allowed, 2);
  EXPECT_EQ(flight().velocity.z.get(), 2.0f);

  // A new jump while the flight still flies: launched without a new set-up.
  flight().phase = 2;
  flight().frames = 7;
  start();
  advance();
  EXPECT_EQ(cs().jump_allowed, 2);
  EXPECT_EQ(flight().phase, 2);
  EXPECT_EQ(flight().frames.get(), 7u);

  // A landing motion of 0xFFFF keeps the script in step 4.
  advance();
  flight().phase = 0;
  advance();
  EXPECT_EQ(cs().jump_allowed, 4);
  cs().action = 77;
  advance();
  EXPECT_EQ(cs().jump_allowed, 4);
  EXPECT_EQ(js().active, 1);

  // An inactive record or a step outside 1 to 4 does nothing.
  js().active = 0;
  advance();
  EXPECT_EQ(cs().jump_allowed, 4);
  js().active = 1;
  cs().jump_allowed = 5;
  advance();
  EXPECT_EQ(cs().jump_allowed, 5);
  EXPECT_EQ(cs().action.get(), 77);
}

}  // namespace
}  // namespace velra::test
