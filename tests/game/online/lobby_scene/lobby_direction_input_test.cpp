// Direction input with auto-repeat: the stick-or-d-pad routine and the
// d-pad-only twin of the chat log, and the chat window's scrolling and fades.
#include <vector>

#include "game_test.h"
#include "online/lobby_scene/lobby_chat_window.h"
#include "online/lobby_scene/lobby_direction_repeat.h"

namespace velra::test {
namespace {

using game::online::ChatWindowState;
using game::online::DirectionRepeat;

constexpr uint32_t kRecord = 0x83100000;
constexpr uint32_t kPadRoutine = 0x82A79000;
constexpr uint32_t kPad = 2;
// The pad's input record: the buttons word is at its start and the two stick floats at +20 and
// +24. Records are 44 bytes apart, so pad 2's lies 88 bytes in.
constexpr uint32_t kCast = 0x834A3508 + 44 * kPad;
constexpr uint32_t kUser = 0x83DC78F8 + 600 * kPad;
constexpr float kDeadZone = 0.25f;

// Answering pad 2 rather than 0 makes the routines index both per-pad tables, so a missed
// multiplication by 44 or 600 would read a record this fixture does not fill.
void answer_pad(PPCContext& c, uint8_t*) { c.r3 = kPad; }

class LobbyDirectionInputTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(kPadRoutine, answer_pad);
    put_u32(0x821E32DC, kPadRoutine);
    put_u8(kUser + 88, 1);  // input enabled, pad kind code 1
    put_u8(kUser + 69, 1);
    put_f32(0x820BD90C, kDeadZone);
    put_f32(0x823E9434, 0.0f);
    reset(kRecord);
  }
  void reset(uint32_t at) {
    // Zeroing the steps, last directions and counts makes the next held direction a new press. The
    // words 15 and 3 that follow are the waits before the first and the later repeats.
    for (uint32_t k = 0; k < 6; ++k) put_u32(at + 4 * k, 0);
    put_u32(at + 24, 15);
    put_u32(at + 28, 3);
  }
  DirectionRepeat& rec(uint32_t at = kRecord) { return guest::at<DirectionRepeat>(base, at); }
  void hold(uint32_t buttons, float x = 0, float y = 0) {
    put_u32(kCast, buttons);
    put_f32(kCast + 20, x);
    put_f32(kCast + 24, y);
  }
  void stick_or_pad(uint32_t at = kRecord) {
    ctx.r3 = at;
    sub_825818A8(ctx, base);
  }
  void pad_only(uint32_t at = kRecord) {
    ctx.r3 = at;
    sub_82581628(ctx, base);
  }
};

TEST_F(LobbyDirectionInputTest, AHeldDirectionStepsOnFrames0_16_20_24) {
  for (const bool twin : {false, true}) {
    SCOPED_TRACE(twin);
    reset(kRecord);
    hold(0x8);  // right
    std::vector<int> steps;
    // With waits of 15 and 3, a repeat comes one frame after its wait has run out: 0 + 16 = 16,
    // then 16 + 4 = 20 and 20 + 4 = 24. The loop ends at frame 27, just before the next step at
    // 28.
    for (int frame = 0; frame < 28; ++frame) {
      twin ? pad_only() : stick_or_pad();
      if (rec().dx != 0) {
        EXPECT_EQ(rec().dx, 1);
        steps.push_back(frame);
      }
      EXPECT_EQ(rec().dy, 0);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 16, 20, 24}));
  }
}

TEST_F(LobbyDirectionInputTest, SourcesOfADirection) {
  struct Case {
    uint32_t buttons;
    float x, y;
    int dx, dy;
  } cases[] = {
      {0x4 | 0x8, 0, 0, -1, 0},    // left and right: left
      {0x1 | 0x2, 0, 0, 0, -1},    // up and down: up
      {0x8, -kDeadZone, 0, 1, 0},  // a stick at the dead zone leaves it to the d-pad
      {0x8, -0.5f, 0, -1, 0},      // beyond it the stick wins
      {0x0, 0, 0.5f, 0, -1},       // stick up steps up
      {0x1, 0, -0.5f, 0, 1},       // stick down, d-pad up: down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buttons << " " << c.x << " " << c.y);
    // A fresh record per case lets the direction step on the first call; otherwise a direction
    // shared with the previous case would still be waiting for its delay.
    reset(kRecord);
    hold(c.buttons, c.x, c.y);
    stick_or_pad();
    EXPECT_EQ(rec().dx, c.dx);
    EXPECT_EQ(rec().dy, c.dy);
  }
  // The d-pad twin ignores the stick.
  reset(kRecord);
  hold(0, -0.5f, 0.5f);
  pad_only();
  EXPECT_EQ(rec().dx, 0);
  EXPECT_EQ(rec().dy, 0);
}

TEST_F(LobbyDirectionInputTest, ReversingStepsAtOnceAndADisabledUserKeepsTheDelay) {
  hold(0x8);
  // The first call steps and the other four run the wait down, so a count of 15 after the reversal
  // shows that the first delay was loaded again.
  for (int i = 0; i < 5; ++i) stick_or_pad();
  hold(0x4);
  stick_or_pad();
  EXPECT_EQ(rec().dx, -1);
  EXPECT_EQ(rec().count_x, 15);
  put_u8(kUser + 88, 0);
  stick_or_pad();
  EXPECT_EQ(rec().dx, 0);
  EXPECT_EQ(rec().last_dx, 0);
  EXPECT_EQ(rec().count_x, 15);
}

TEST_F(LobbyDirectionInputTest, APadOfKind4NeedsBit0x20ForTheTwin) {
  put_u8(kUser + 69, 3);  // kind 4
  hold(0x8 | 0x2);
  pad_only();
  // The counts started at 0, so finding 15 shows that the ignored buttons were handled as no
  // direction, which loads the first delay.
  EXPECT_EQ(rec().dx, 0);
  EXPECT_EQ(rec().dy, 0);
  EXPECT_EQ(rec().count_x, 15);
  EXPECT_EQ(rec().count_y, 15);
  hold(0x8 | 0x2 | 0x20);
  pad_only();
  EXPECT_EQ(rec().dx, 1);
  EXPECT_EQ(rec().dy, 1);
}

class LobbyChatWindowUpdateTest : public LobbyDirectionInputTest {
 protected:
  static constexpr uint32_t kState = game::online::kChatWindowState;
  static constexpr float kStep = 20.0f;
  void SetUp() override {
    LobbyDirectionInputTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f64(0x823EB800, -0.0);  // LO
    put_f64(0x823EB870, 1.0);   // HI
    put_f32(0x82E2AD40, kStep);
    // The window state holds its own direction record 20 bytes in, and update() scrolls by the
    // steps found there.
    reset(kState + 20);
  }
  ChatWindowState& state() { return guest::at<ChatWindowState>(base, kState); }
  void update() {
    ctx.r3 = kState;
    sub_8257BDC0(ctx, base);
  }
  void fades(float a, float sa, float b, float sb) {
    state().fade_a = a, state().step_a = sa, state().fade_b = b, state().step_b = sb;
  }
};

TEST_F(LobbyChatWindowUpdateTest, UpScrollsBackAndDownStopsAtZero) {
  fades(0.5f, 0, 0.5f, 0);  // neither resting combination
  put_u32(game::online::kChatScrollOffset, 10);
  hold(0x1);
  update();
  EXPECT_EQ(u32(game::online::kChatPreviousOffset), 10u);
  EXPECT_EQ(u32(game::online::kChatScrollOffset), 30u);
  hold(0x2);
  update();
  EXPECT_EQ(u32(game::online::kChatScrollOffset), 10u);
  update();  // still held: the repeat waits for its delay
  EXPECT_EQ(u32(game::online::kChatScrollOffset), 10u);
  // Clearing the record makes the held down button a new press. The step gives 10 - 20 = -10,
  // which is held at 0.
  reset(kState + 20);
  update();
  EXPECT_EQ(u32(game::online::kChatScrollOffset), 0u);
}

TEST_F(LobbyChatWindowUpdateTest, FadesLandOnTheirBoundsAndRestingClearsTheScroll) {
  // The scroll is cleared at rest with A at 1 and B at 0, or while A's step is positive and B's
  // negative; the reverse steps keep it.
  struct Case {
    float a, sa, b, sb;
    float want_a, want_b;
    bool cleared;
  } cases[] = {
      {0.9f, 0.25f, 0.5f, 0.0f, 1.0f, 0.5f, false},     // reaches 1: HI
      {0.1f, -0.25f, 0.5f, 0.0f, -0.0f, 0.5f, false},   // below 0: LO; B still open
      {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, true},       // A open, B shut
      {0.5f, 0.25f, 0.5f, -0.25f, 0.75f, 0.25f, true},  // A opening while B closes
      {0.5f, -0.25f, 0.5f, 0.25f, 0.25f, 0.75f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    fades(c.a, c.sa, c.b, c.sb);
    // A nonzero offset with no direction held: a 0 afterwards comes from the clearing alone.
    put_u32(game::online::kChatScrollOffset, 40);
    hold(0);
    update();
    // In the second case 0.1 - 0.25 = -0.15 falls below the range and lands on LO.
    EXPECT_EQ(static_cast<float>(state().fade_a), c.want_a);
    EXPECT_EQ(static_cast<float>(state().fade_b), c.want_b);
    EXPECT_EQ(u32(game::online::kChatScrollOffset) == 0, c.cleared);
  }
}

}  // namespace
}  // namespace velra::test
