// The volleyball scoreboard's set-ups, its intro callback and the window
// control that follows the rallies, match restarts and the pause.
#include "online/network/session_roles.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/menu_screens/result_screens.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::result_screens;
namespace ui = velra::game::ui;

constexpr uint32_t kWindowId = 5;
constexpr uint32_t kCastSlots = 0x83426228;

class ScoreboardWindowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(ui::kRestProgress, 0.0f);
    put_f32(ui::kFullProgress, 1.0f);
    put_f32(0x822895E4, 6.0f);
    put_f32(0x821E277C, 40.0f);
    for (uint32_t slot = 0; slot < ui::kWindowCount; ++slot) put_u8(ui::kSlotMap + slot, 0xFF);
    put_u8(ui::kSlotMap + kScoreboardSlot, kWindowId);
    put_u8(0x833B93AE, 1);
    put_u8(0x833B745D, 2);
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  ScoreboardRecord& record() { return guest::at<ScoreboardRecord>(base, kScoreboardRecord); }
  uint32_t state() { return ui::window(base, kWindowId).state; }
  void set_state(uint32_t s) {
    ui::window(base, kWindowId).state = s;
    ui::window(base, kWindowId).counter = 0;
  }
  bool shown() { return state() <= ui::kWindowOpen; }
  void control() { sub_824F26E8(ctx, base); }
};

TEST_F(ScoreboardWindowTest, FirstSetUpSwapsSidesOnlyOnlineWithSlotOneFirst) {
  struct Case {
    uint32_t online;
    uint32_t first_slot_word;  // slot 0's word; slot 1 is occupied
    uint32_t swap;
  } cases[] = {{0, 255, 0}, {1, 255, 1}, {1, 0, 0}};
  // The session's player look-up that the slot search asks first finds a
  // player (a listed member that is not the host).
  fake(kRoleProvider, role_provider);
  put_session_role(base, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.online * 1000 + c.first_slot_word);
    for (uint32_t b = 0; b < sizeof(ScoreboardRecord); ++b) put_u8(kScoreboardRecord + b, 0x33);
    put_u32(0x83985094, c.online);
    put_u32(kCastSlots, c.first_slot_word);
    put_u32(kCastSlots + 4, 0);
    ctx.r3 = 77;  // (so that the look-up's answer 0 is told from its argument)
    sub_824F08F8(ctx, base);
    EXPECT_EQ(record().side_swap, c.swap);
    for (const ScoreDigitEntry& e : record().digits) {
      EXPECT_EQ(e.digit, 0);
      EXPECT_EQ(e.previous, 0);
      EXPECT_EQ(e.counter, 0);
      EXPECT_EQ(float{e.fade}, 1.0f);
    }
    EXPECT_EQ(float{record().alpha}, 1.0f);
    EXPECT_EQ(float{record().damping}, 6.0f);
    EXPECT_EQ(float{record().stiffness}, 40.0f);
  }
}

TEST_F(ScoreboardWindowTest, SecondSetUpRestsSpringsZeroToThreeAndStartsTheIntro) {
  for (uint32_t i = 0; i < 5; ++i) {
    for (uint32_t w = 0; w < 4; ++w) put_f32(ui::kScreenSprings + 16 * i + 4 * w, 9.0f);
  }
  record().digits[2].counter = 3;
  record().digits[2].fade = 0.5f;
  ctx.r3 = 0;
  ctx.r4 = kScoreboardRecord;
  sub_824F09C0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  for (uint32_t i = 0; i < 4; ++i) {
    const auto& s = guest::at<ui::UiSpring>(base, ui::kScreenSprings + 16 * i);
    EXPECT_EQ(float{s.acceleration}, 0.0f) << i;
    EXPECT_EQ(float{s.velocity}, 0.0f) << i;
    EXPECT_EQ(float{s.position}, 1.0f) << i;
    EXPECT_EQ(float{s.target}, 1.0f) << i;
  }
  // Entry 4 (team 1's tens) is not touched.
  for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(f32(ui::kScreenSprings + 64 + 4 * w), 9.0f);
  EXPECT_EQ(record().intro, 1u);
  for (const ScoreDigitEntry& e : record().digits) {
    EXPECT_EQ(e.counter, 16);
    EXPECT_EQ(float{e.fade}, 1.0f);
  }
  // The window callback ends the intro.
  ctx.r4 = kScoreboardRecord;
  sub_824F11C8(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(record().intro, 0u);
}

TEST_F(ScoreboardWindowTest, RallyEndClosesAndRallyStartOpensOnTheirChange) {
  set_state(ui::kWindowOpen);
  put_u8(0x83950549, 1);
  control();
  EXPECT_FALSE(shown());
  // Still 1 next frame: no change, nothing done.
  set_state(ui::kWindowOpen);
  control();
  EXPECT_EQ(state(), ui::kWindowOpen);
  set_state(ui::kWindowClosed);
  put_u8(0x8395054B, 2);
  control();
  EXPECT_TRUE(shown());
  set_state(ui::kWindowClosed);
  control();
  EXPECT_EQ(state(), ui::kWindowClosed);
}

TEST_F(ScoreboardWindowTest, PauseShowsTheClosedBoardForItsLengthAndKeepsAnOpenOne) {
  // Closed at the pause: opened, and closed again at its end.
  set_state(ui::kWindowClosed);
  put_u8(ui::kPauseByte, 1);
  control();
  EXPECT_TRUE(shown());
  EXPECT_EQ(record().open_at_pause, 0);
  set_state(ui::kWindowOpen);
  put_u8(ui::kPauseByte, 0);
  control();
  EXPECT_FALSE(shown());
  // Open at the pause: left open through it.
  set_state(ui::kWindowOpen);
  put_u8(ui::kPauseByte, 1);
  control();
  EXPECT_EQ(record().open_at_pause, 1);
  EXPECT_EQ(state(), ui::kWindowOpen);
  put_u8(ui::kPauseByte, 0);
  control();
  EXPECT_EQ(state(), ui::kWindowOpen);
}

TEST_F(ScoreboardWindowTest, PhaseSevenIgnoresThePauseButRemembersIt) {
  put_u8(0x833B745D, 7);
  set_state(ui::kWindowClosed);
  put_u8(ui::kPauseByte, 1);
  control();
  EXPECT_EQ(state(), ui::kWindowClosed);
  EXPECT_EQ(record().last_paused, 1);
  // The pause ends in another phase: no change seen, nothing done.
  put_u8(0x833B745D, 2);
  put_u8(ui::kPauseByte, 1);
  control();
  EXPECT_EQ(state(), ui::kWindowClosed);
}

TEST_F(ScoreboardWindowTest, NoMatchShownLeavesEveryControlByteAsItWas) {
  for (auto [shown_byte, phase] : {std::pair{0, 2}, std::pair{1, 0}}) {
    SCOPED_TRACE(shown_byte * 10 + phase);
    put_u8(0x833B93AE, static_cast<uint8_t>(shown_byte));
    put_u8(0x833B745D, static_cast<uint8_t>(phase));
    put_u8(ui::kPauseByte, 1);
    put_u8(0x83950549, 1);
    put_u8(0x8395054B, 2);
    put_bytes(kScoreboardRecord + 60, {9, 9, 9, 9, 9});
    set_state(ui::kWindowOpen);
    control();
    EXPECT_EQ(bytes(kScoreboardRecord + 60, 5), (std::vector<uint8_t>{9, 9, 9, 9, 9}));
    EXPECT_EQ(state(), ui::kWindowOpen);
  }
}

TEST_F(ScoreboardWindowTest, MatchRestartClosesInLatePhasesAndReopensByTheLastPhase) {
  put_u8(0x8342D6CF, 1);
  struct Case {
    uint8_t phase, last;
    uint32_t from;
    bool shown;
  } cases[] = {
      {5, 2, ui::kWindowOpen, false},   // closed, not reopened
      {5, 1, ui::kWindowOpen, true},    // closed, then reopened over 20 frames
      {2, 6, ui::kWindowClosed, true},  // reopened over 30 frames
      {2, 2, ui::kWindowClosed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase * 10 + c.last);
    put_u8(0x833B745D, c.phase);
    record().last_phase = c.last;
    record().last_paused = 0;
    set_state(c.from);
    control();
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(record().last_phase, c.phase);
  }
}

}  // namespace
}  // namespace velra::test
