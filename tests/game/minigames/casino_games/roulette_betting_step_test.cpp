// The roulette's betting phase: the timer's events (seats at 90, the ball at
// 1,050, the end at 1,350 or below one chip after 450), the step's frame
// with its opening line, input and seats, its hand-over to the spin, and
// the prompt step.
#include <numbers>
#include <string>
#include <vector>

#include "item_table_pack_probe.h"
#include "minigames/casino_games/roulette_ball.h"
#include "minigames/casino_games/roulette_betting.h"
#include "minigames/casino_games/roulette_resets.h"
#include "minigames/casino_games/roulette_computer_seats.h"
#include "minigame_dialogue_probe.h"
#include "minigames/minigame_presentation/counter_rolls.h"
#include "roulette_betting_fixture.h"
#include "current_girl_money.h"

namespace velra::test {
namespace {

constexpr uint32_t kResumeKind = 0x83989EC6;

namespace cg = game::casino_games;
namespace bs = game::casino_games::ball_sim;

// The change display that a count on a money counter starts.

constexpr uint32_t kBettingStep = 0x82E2272C;
constexpr uint32_t kRoulettePhase = 0x82E22731;
constexpr uint32_t kPromptStep = 0x82E22735;
constexpr uint32_t kGamePause = 0x833B74B1;
constexpr uint32_t kBallInPlay = 0x83983FA4;
constexpr uint32_t kPad = 0x839848D8;
constexpr uint32_t kDialogueEntry = 0x822A761C;

class RouletteBettingTest : public RouletteBettingFixture {
 protected:
  uint32_t girl_money_word() const { return money_word_of(player_girl); }
  uint32_t girl_money() const { return u32(girl_money_word()); }
  uint32_t girl_play_time_word() const {
    return game::records::profile_field_address(248, player_girl);
  }
  uint32_t girl_play_time() const { return u32(girl_play_time_word()); }
  void SetUp() override {
    RouletteBettingFixture::SetUp();
    set_money(5000, 10);
    table().computer_allowed = 1;
    table().betting_timer = 1;
    table().arriving_girl = cg::kNoGirl;
  }
  uint32_t timer_at(uint32_t t) {
    table().betting_frames = t - 1;
    calls.clear();
    ctx.r3 = cg::kRouletteRecord;
    sub_8244A3C8(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t step() {
    ctx.r3 = cg::kRouletteRecord;
    sub_82448C60(ctx, base);
    return guest::r32(ctx.r3);
  }
  void put_wide(uint32_t a, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(a + 2 * i, text[i]);
    put_u16(a + 2 * text.size(), 0);
  }
  std::u16string wide(uint32_t a) { return guest::read_wstring(base, a, 64); }
  // The wheel turning at angle 1 by 0.5 a frame: its step leaves 1.5.
  void turn_wheel() {
    put_f32(bs::kFullTurn, static_cast<float>(2 * std::numbers::pi));
    put_f64(bs::kFullTurnF64, 2 * std::numbers::pi);
    put_f32(bs::kWheelAngle, 1.0f);
    put_f32(bs::kWheelRate, 0.5f);
    put_f32(bs::kWheelRate + 4, 0.0f);
  }
  bool wheel_stepped() const { return f32(bs::kWheelAngle) == 1.5f; }
};

TEST_F(RouletteBettingTest, TimerRunsTheSeatsTheBallAndTheEndOnTheirFrames) {
  // Three seated girls who always choose to follow: the strategy choice of
  // seat k shows in the other seat with the best balance it follows.
  constexpr uint8_t kGirl = 4;
  constexpr uint32_t kFollowOnly = 0x50000000;
  put_bytes(kFollowOnly, {0, 0, 0, 1, 0});
  put_u32(cg::kStrategyWeights + 4 * kGirl, kFollowOnly);
  const int32_t balances[3] = {10, 30, 20};
  const uint8_t followed[3] = {1, 2, 1};
  for (uint32_t k = 0; k < 3; ++k) {
    seat(k).girl_code = kGirl;
    seat(k).seat_empty = 0;
    seat(k).balance = balances[k];
  }
  // The ball rides at height 4 before the frame; a launch puts it at the
  // launch height 6. Its step publishes the height it has then, so the
  // drawn height (99 while no step ran) tells a step before a launch from
  // one after it.
  constexpr float kOld = 4.0f, kLaunched = 6.0f, kNoStep = 99.0f;
  constexpr uint32_t kDrawnHeight = bs::kRouletteRenderState + 4;
  put_f32(bs::kRingRadii, 3.0f);
  put_f32(bs::kLaunchHeight, kLaunched);
  const struct {
    uint32_t t;
    int32_t money;
    bool launched;
    float drawn;
    uint32_t result;
  } cases[] = {
      {89, 5000, false, kNoStep, 0},
      {90, 5000, false, kNoStep, 0},
      {451, 5000, false, kNoStep, 0},
      {450, 9, false, kNoStep, 0},  // too early to end short of a chip
      {451, 9, true, kNoStep, 1},   // ends, the ball launched
      {1050, 5000, true, kLaunched, 0},
      {1051, 5000, false, kOld, 0},
      {1100, 9, true, kOld, 1},  // stepped, then relaunched
      {1349, 5000, false, kOld, 0},
      {1350, 5000, false, kOld, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " money " << c.money);
    put_u32(cg::kCasinoTableMoney, static_cast<uint32_t>(c.money));
    turn_wheel();
    auto& ball = bs::roulette_ball(base);
    ball.theta = 1.0f;
    ball.r = 2.0f;
    ball.h = kOld;
    ball.pocket_slot = 5;
    ball.in_flight = 0;
    ball.rolling_sound = 0;
    put_f32(kDrawnHeight, kNoStep);
    put_u8(kBallInPlay, 0);
    put_u8(kRoulettePhase, 0);
    table().computer_started = 0;
    table().betting_timer = 1;
    table().seat_change_countdown = 9;
    for (uint32_t k = 0; k < 3; ++k) seat(k).strategy = seat(k).strategy_param = 9;
    EXPECT_EQ(timer_at(c.t), c.result);
    EXPECT_TRUE(wheel_stepped());
    EXPECT_EQ(ball.pocket_slot, c.launched ? -1 : 5);
    EXPECT_FLOAT_EQ(ball.r, c.launched ? 3.0f : 2.0f);
    EXPECT_FLOAT_EQ(ball.h, c.launched ? kLaunched : kOld);
    EXPECT_EQ(ball.rolling_sound, c.launched ? 1 : 0);
    EXPECT_FLOAT_EQ(f32(kDrawnHeight), c.drawn);
    EXPECT_EQ(table().seat_change_countdown.get(), 8u);  // the seat management ran once
    EXPECT_EQ(table().computer_started, c.t == 90 ? 1 : 0);
    EXPECT_EQ(u8(kBallInPlay), c.launched ? 1 : 0);
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(seat(k).strategy, c.t == 90 ? 3 : 9) << k;
      EXPECT_EQ(seat(k).strategy_param, c.t == 90 ? followed[k] : 9) << k;
    }
    EXPECT_EQ(u8(kRoulettePhase), c.result);
    EXPECT_EQ(table().betting_timer, c.result == 1 ? 0 : 1);
    EXPECT_EQ(table().betting_frames.get(), c.result == 1 ? 0u : c.t);
  }
}

TEST_F(RouletteBettingTest, TimerStartsANewCycleAndHoldsWhileTheGameIsPaused) {
  // The seat management seats the girls of a fresh table on betting frame 1
  // only: the seat reset and the cleared leaving girl show it was given 1.
  auto mark_seats = [&] {
    table().spin_counter = 20;
    table().leaving_girl = 5;
    seat(0).seat_empty = 0;
  };
  auto seated_afresh = [&] {
    return table().leaving_girl.get() == cg::kNoGirl && seat(0).seat_empty == 1;
  };
  mark_seats();
  table().betting_frames = 700;
  table().betting_start = 20;
  table().betting_timer = 0;
  put_u8(kRoulettePhase, 1);
  ctx.r3 = kRecord;
  sub_8244A3C8(ctx, base);
  EXPECT_TRUE(seated_afresh());
  EXPECT_EQ(table().betting_frames.get(), 1u);
  EXPECT_EQ(table().betting_start.get(), 0u);
  EXPECT_EQ(u8(kRoulettePhase), 0);
  EXPECT_EQ(table().betting_timer, 1);
  // Paused, frame 1 is held and comes round again; running on, it would be 2.
  for (const uint8_t pause : {1, 0}) {
    SCOPED_TRACE(int{pause});
    put_u8(kGamePause, pause);
    mark_seats();
    timer_at(2);
    EXPECT_EQ(table().betting_frames.get(), pause ? 1u : 2u);
    EXPECT_EQ(seated_afresh(), pause == 1);
  }
}

TEST_F(RouletteBettingTest, TimerGivesBackTheComputerBettingByte) {
  // Through the seats' start, the wheel and the ball launch.
  table().computer_allowed = 9;
  for (uint32_t t : {90u, 1050u}) {
    timer_at(t);
    EXPECT_EQ(table().computer_allowed, 9) << t;
  }
}

TEST_F(RouletteBettingTest, FirstFrameOpensTheWindowAndShowsTheLineAtOnce) {
  const MinigameDialogueProbe dialogue{base};
  put_u8(kBettingStep, 0);
  table().pause = 1;
  dialogue.arm();
  EXPECT_EQ(step(), 2u);
  // Opened, then reset, then the line shown in the open window.
  EXPECT_TRUE(dialogue.opened());
  EXPECT_TRUE(dialogue.is_open());
  EXPECT_TRUE(dialogue.shown());
  EXPECT_EQ(dialogue.line(), 0x83DCA058u) << "the line, not the reset's empty text";
  EXPECT_EQ(u8(kBettingStep), 1);
  // Every later frame shows the line again, without opening the window.
  dialogue.arm();
  EXPECT_EQ(step(), 2u);
  EXPECT_TRUE(dialogue.shown());
  EXPECT_FALSE(dialogue.opened());
  EXPECT_EQ(u8(kBettingStep), 1);
}

TEST_F(RouletteBettingTest, OpeningLineFollowsStakeChoiceMoneyAndArrival) {
  put_wide(0x822A7674, u"2:%s%s");
  put_wide(0x822A7770, u"3:%s%s%s");
  put_wide(0x822A7794, u"A:%s%s%s");
  put_wide(0x822A76B0, u"4:%s%s%s%s");
  const std::pair<int32_t, std::u16string_view> messages[] = {
      {1099, u"H"}, {1101, u"W"}, {1122, u"a"}, {1123, u"b"}, {1124, u"c"}};
  uint32_t text = 0x50000000;
  for (const auto& [m, s] : messages) {
    put_wide(text, s);
    put_u32(0x82E55B08 + 36 * m, text);
    text += 0x40;
  }
  const struct {
    int32_t stake;
    uint8_t choice;
    uint32_t arriving;
    int32_t money;
    uint32_t buffer;
    std::u16string line;
    uint32_t shown;  // 0: nothing shown
  } cases[] = {
      {30, 1, 254, 5000, 0x83DC9E58, u"2:cb", kDialogueEntry},
      {30, 2, 254, 5000, 0x83DC9D58, u"2:ac", kDialogueEntry},
      {30, 0, 254, 9, 0x83DC9F58, u"2:ab", 0x83DC9F58},
      {30, 0, 254, 10, 0x83DC9F58, u"3:Hab", 0x83DC9F58},
      {0, 2, 254, 5000, 0, u"", kDialogueEntry},
      {0, 0, 5, 9, 0x83DCA058, u"2:ab", 0x83DCA058},
      {0, 0, 5, 10, 0x83DCA058, u"3:Hab", 0x83DCA058},
      {0, 0, 254, 9, 0x83DCA058, u"A:Wab", 0x83DCA058},
      {0, 0, 254, 10, 0x83DCA058, u"4:HWab", 0x83DCA058},
      {30, 3, 254, 5000, 0, u"", 0},
  };
  const uint32_t buffers[] = {0x83DC9D58, 0x83DC9E58, 0x83DC9F58, 0x83DCA058};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.stake << "/" << int{c.choice} << "/" << c.arriving << "/" << c.money);
    for (uint32_t b : buffers) put_wide(b, u"old");
    put_u32(cg::kCasinoTotalStake, static_cast<uint32_t>(c.stake));
    put_u32(cg::kCasinoTableMoney, static_cast<uint32_t>(c.money));
    table().prompt_choice = c.choice;
    table().arriving_girl = c.arriving;
    table().pause = 1;
    put_u8(kPromptStep, 9);  // the prompt step stays out of the way
    put_u8(kBettingStep, 1);
    put_u8(MinigameDialogueProbe::kActive, 1);  // the window the first frame opened
    const MinigameDialogueProbe dialogue{base};
    dialogue.arm();
    calls.clear();
    step();
    for (uint32_t b : buffers) {
      EXPECT_EQ(wide(b), b == c.buffer ? c.line : u"old") << b;
    }
    EXPECT_EQ(dialogue.shown(), c.shown != 0);
    EXPECT_EQ(dialogue.line(), c.shown != 0 ? c.shown : MinigameDialogueProbe::kMark);
  }
}

TEST_F(RouletteBettingTest, FrameReadsThePadRunsTheSeatsAndBooksTheMoney) {
  put_u8(kBettingStep, 1);
  table().input_enabled = 1;
  table().computer_started = 1;
  table().betting_frames = 200;
  // Seated girls between turns: a betting step of a seat moves its cycle
  // counter on by one frame of the girl's 100-frame cycle.
  constexpr uint8_t kGirl = 4;
  guest::at<cg::RouletteGirlParams>(base,
                                    cg::kRouletteGirlParams + cg::kRouletteGirlParamsSize * kGirl)
      .period = 100;
  for (uint32_t k = 0; k < 3; ++k) {
    seat(k).girl_code = kGirl;
    seat(k).seat_empty = k == 1 ? 1 : 0;
    seat(k).cycle_running = 1;
    seat(k).act_frame = 50;
  }
  auto reset_seats = [&] {
    for (uint32_t k = 0; k < 3; ++k) seat(k).cycle_counter = 5;
  };
  reset_seats();
  // The player's bet on spot 30 before the frame.
  place(30, {{player_girl, 12}});
  table().seat_change_countdown = 9;
  put_u32(cg::kRouletteHoldCounters + 4 * 0, 7);
  put_u32(cg::kRouletteHoldCounters + 4 * 3, 7);
  put_u8(cg::kRouletteInputFlags + 11, 1);  // a stale flag of the last frame
  // The pad holds the button of the first flag and pulses left: the
  // cursor moves from 10 one column left, to 4.
  put_u32(kPad + 0, 0x10);
  put_u32(kPad + 16, 0x4);
  table().selected_spot = 10;
  turn_wheel();
  mark_counter_rolls(base);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(u8(cg::kRouletteInputFlags + 11), 0);
  EXPECT_EQ(u8(cg::kRouletteInputFlags + 0), 1);
  EXPECT_EQ(u32(cg::kRouletteHoldCounters + 0), 8u);
  EXPECT_EQ(u32(cg::kRouletteHoldCounters + 12), 0u);
  EXPECT_EQ(table().selected_spot, 4);
  // The biggest bets are taken after the frame's placement: the four chips
  // just put on spot 4 come first, in spot order.
  const uint8_t biggest[3][2] = {{4, 4}, {12, 30}, {0, 255}};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(table().biggest_bets[i][0], biggest[i][0]) << i;
    EXPECT_EQ(table().biggest_bets[i][1], biggest[i][1]) << i;
  }
  // Seats 0 and 2 bet; seat 1 is empty.
  EXPECT_EQ(seat(0).cycle_counter.get(), 6);
  EXPECT_EQ(seat(1).cycle_counter.get(), 5);
  EXPECT_EQ(seat(2).cycle_counter.get(), 6);
  EXPECT_EQ(table().seat_change_countdown.get(), 8u);  // the timer ran
  EXPECT_TRUE(wheel_stepped());                        // and turned the wheel
  // The money counter; the pad copies, the cursor move, the
  // biggest bets, the seats, the seat management and the wheel are built and
  // show in the state above.
  // The money change counts on the shared money counter 0.
  EXPECT_TRUE(call_order().empty());
  EXPECT_EQ(prepared_counters(base), std::vector<uint32_t>{0});
  // The seats wait for their start, and a pause stops all of it but the timer.
  for (const auto& [started, pause] : {std::pair{0, 0}, std::pair{1, 1}}) {
    SCOPED_TRACE(pause);
    table().computer_started = static_cast<uint8_t>(started);
    table().pause = static_cast<uint8_t>(pause);
    calls.clear();
    reset_seats();
    table().biggest_bets[1][1] = 77;
    table().seat_change_countdown = 9;
    table().selected_spot = 10;
    turn_wheel();
    mark_counter_rolls(base);
    step();
    EXPECT_TRUE(wheel_stepped());
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(seat(k).cycle_counter.get(), 5) << k;
    EXPECT_EQ(table().selected_spot, pause ? 10 : 4);
    EXPECT_EQ(table().biggest_bets[1][1], pause ? 77 : 30);
    EXPECT_EQ(prepared_counters(base).size(), pause ? 0u : 1u);
    EXPECT_EQ(table().seat_change_countdown.get(), 8u);
  }
}

TEST_F(RouletteBettingTest, SixHeldFramesOfTheStepPutEighteenChips) {
  table().input_enabled = 1;
  table().selected_spot = 77;
  put_u8(kBettingStep, 1);
  put_u32(kPad, cg::kPlaceButtonA);
  for (int frame = 0; frame < 6; ++frame) step();
  EXPECT_EQ(spot(77).triples[0].bettor, player_girl);
  EXPECT_EQ(spot(77).triples[0].chips, 18);
  EXPECT_EQ(money(), 5000 - 180);
  EXPECT_EQ(stake(), 180);
}

TEST_F(RouletteBettingTest, EndingFrameWritesTheMoneyBackAndHandsOverToTheSpin) {
  for (uint32_t override_word : {0u, 1u}) {
    SCOPED_TRACE(override_word);
    put_u32(cg::kMoneyOverrideWord, override_word);
    put_u8(kBettingStep, 1);
    put_u8(kPromptStep, 2);
    table().betting_frames = 1349;
    table().betting_timer = 1;
    put_u32(girl_money_word(), 77);
    put_u32(girl_play_time_word(), 0);
    calls.clear();
    arm_pack_probe(base);
    const MinigameDialogueProbe dialogue{base};
    dialogue.arm();
    EXPECT_EQ(step(), 3u);
    EXPECT_EQ(u8(kBettingStep), 0);
    EXPECT_EQ(u8(kRoulettePhase), 0);
    EXPECT_EQ(u8(kPromptStep), 0);
    EXPECT_TRUE(dialogue.reset());
    // The money goes back to the girl's word and the play time is committed
    // (resume kind 8; her play-time word counts: the marks at 0 clamp).
    if (override_word != 0) {
      EXPECT_EQ(girl_money(), 77u);
      EXPECT_FALSE(tables_packed(base));
      continue;
    }
    EXPECT_EQ(girl_money(), 5000u);
    EXPECT_TRUE(tables_packed(base));
    EXPECT_EQ(u8(kResumeKind), 8);
    EXPECT_EQ(girl_play_time(), 0xFFFFFFFFu);
  }
}

TEST_F(RouletteBettingTest, PromptTakesTheInputAwayWhileAPageIsHeld) {
  constexpr uint32_t kOwner = 0x833BC720;
  constexpr uint32_t kTemplate = 0x833BC6C0;
  auto prompt = [&] {
    ctx.r3 = kRecord;
    sub_82449E78(ctx, base);
  };
  for (uint32_t e : {144u, 172u, 200u}) put_u32(kOwner + e, 4);
  put_u32(kOwner + 228, 3);  // not ready yet
  put_u32(kPad, 0x40);
  table().set_up = 1;
  table().input_enabled = 1;
  prompt();
  EXPECT_EQ(u8(kPromptStep), 0);
  put_u32(kOwner + 228, 4);
  put_u32(0x83DC88B0, 77);
  prompt();
  EXPECT_EQ(u8(kPromptStep), 1);
  EXPECT_EQ(table().prompt_item, 1);
  EXPECT_EQ(table().set_up, 0);
  EXPECT_EQ(u32(0x83DC88B0), 0u);
  prompt();
  EXPECT_EQ(table().prompt_choice, 1);
  EXPECT_EQ(u8(kPromptStep), 3);
  prompt();
  EXPECT_EQ(table().input_enabled, 0);
  EXPECT_EQ(table().cursor_flag, 0);
  EXPECT_EQ(table().prompt_item, 0);
  EXPECT_EQ(u8(kPromptStep), 0);
  // Letting go rebuilds the item and gives the input back.
  put_u32(kPad, 0);
  prompt();
  EXPECT_EQ(table().prompt_choice, 0);
  EXPECT_EQ(u8(kPromptStep), 3);
  EXPECT_EQ(u8(kTemplate + 1), 9);
  EXPECT_EQ(u16(kTemplate + 8), 10);
  EXPECT_EQ(u8(kTemplate + 16), 3);
  EXPECT_EQ(u8(kTemplate + 17), 0);
  prompt();
  EXPECT_EQ(table().input_enabled, 1);
  EXPECT_EQ(table().cursor_flag, 1);
}

TEST_F(RouletteBettingTest, CameraResetRestartsTheTrackInUse) {
  constexpr uint32_t kTracks = 0x50100000;
  const uint32_t slot = kTracks + 4144 * 2;
  put_u32(0x839BC490, kTracks);
  for (uint32_t index : {2u, 8u}) {
    SCOPED_TRACE(index);
    put_u32(0x839BC4B8, index);
    put_u32(slot + 3620, 1);
    put_u32(slot + 3536, 5);
    put_u32(slot + 3552, 5);
    put_u64(slot + 2880, 5);
    put_u64(slot + 2920, 5);
    put_u32(slot + 2928, 0);
    put_u32(slot + 2932, 0);
    cg::roulette::reset_table_camera(base);
    const bool reset = index == 2;
    EXPECT_EQ(u32(slot + 3536), reset ? 0u : 5u);
    EXPECT_EQ(u32(slot + 3552), reset ? 0u : 5u);
    EXPECT_EQ(u64(slot + 2880), reset ? 0u : 5u);
    EXPECT_EQ(u64(slot + 2920), reset ? 0u : 5u);
    EXPECT_EQ(u32(slot + 2928), reset ? 15u : 0u);
    EXPECT_EQ(u32(slot + 2932), reset ? 1u : 0u);
  }
}

}  // namespace
}  // namespace velra::test
