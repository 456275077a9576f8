// The slot machine's play frame (dialogue phases, lines, coins, the spin and
// its payout into the girl's money, the leave request, the credit display's
// count), the continue step and the payout count.
#include <string>

#include "item_table_pack_probe.h"
#include "minigame_dialogue_probe.h"
#include "slot_hall_fixture.h"
#include "sound_probe.h"
#include "minigames/minigame_presentation/counter_rolls.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kResumeKind = 0x83989EC6;
constexpr uint32_t kGirlMoney = 0x83986DA8;  // girl 3's money word
constexpr uint32_t kWindow = 0x833BC450, kDialogueActive = 0x83983E12, kScreenKind = 0x82E22544;
constexpr uint32_t kCounter = 0x83AB38C0, kHud = 0x83975640;
constexpr uint32_t kGirlCode = 0x83989EA9, kGirlCodeMap = 0x82BE4B58;
constexpr uint32_t kSave = 0x83E00000, kTexts = 0x83E10000;
constexpr uint32_t kMachine = 4;
constexpr int32_t kCap = 99999999;

std::u16string wide(const uint8_t* base, uint32_t a) { return guest::read_wstring(base, a); }

class SlotMachinePlayTest : public SlotHallTest {
 protected:
  void SetUp() override {
    SlotHallTest::SetUp();
    // Language 1 of save data: every text is read from its table's second word.
    put_u32(0x82E95C64, kSave);
    put_u8(kSave + 4, 1);
    text(0x82E5F5DC, 0, u"ins");     // insert a coin
    text(0x82E5F594, 1, u"cr");      // credits
    text(0x82E5F8AC, 2, u"spin");    // spin
    text(0x82E5FF00, 3, u"choose");  // choose a machine
    text(0x82E5FEDC, 4, u"wait");
    text(0x82E5FEB8, 5, u"none");  // no credit left
    put_wide(0x822A7740, u"1:%s");
    put_wide(0x822A76E0, u"2:%s,%s");
    put_wide(0x822A77D0, u"3:%s,%s");
    put_wide(0x822A76F8, u"4:%s,%s,%s");
    put_u8(kGirlCodeMap + 5, 3);
    put_u8(kGirlCode, 5);  // girl 3
    hall().machine = kMachine;
    set_phase(cg::kSlotPhaseReady);
    set_credits(1000);
    set_coin_value(100);
    prize_list(cg::kNoOutcome, 0);
  }
  // The machine's lists: entry `index` of index + 1 entries is sure to be
  // drawn and granted and pays `multiplier`; kNoOutcome: a list without a
  // prize.
  void prize_list(uint8_t index, int32_t multiplier) {
    constexpr uint32_t kOutcomes = 0x52000000, kWeights = 0x52001000;
    put_u32(cg::kSlotScripts + 4 * kMachine, kOutcomes);
    put_u32(cg::kSlotWeights + 4 * kMachine, kWeights);
    const uint32_t n = index == cg::kNoOutcome ? 0 : index + 1u;
    for (uint32_t i = 0; i < n; ++i) {
      put_u32(kOutcomes + 24 * i, cg::kSlotKindTriple);
      put_u32(kOutcomes + 24 * i + 16, static_cast<uint32_t>(multiplier));
      put_u32(kWeights + 8 * i, i == index ? 1 : 0);
      put_u32(kWeights + 8 * i + 4, 100);
    }
    put_u32(kOutcomes + 24 * n, cg::kSlotScriptEnd);
    put_u32(kWeights + 8 * n, cg::kSlotWeightEnd);
  }
  void put_wide(uint32_t a, std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) put_u16(a + 2 * static_cast<uint32_t>(i), s[i]);
    put_u16(a + 2 * static_cast<uint32_t>(s.size()), 0);
  }
  // Text `slot` in column 1 of the table at `table`.
  void text(uint32_t table, uint32_t slot, std::u16string_view s) {
    put_u32(table + 4, text_address(slot));
    put_u32(table, 0x83E20000);  // column 0 is never wanted
    put_wide(text_address(slot), s);
  }
  static uint32_t text_address(uint32_t slot) { return kTexts + 0x40 * slot; }

  // The coin button held: the coin insert takes a coin when it may.
  void hold_coin_button(bool held) { put_u32(kPad + 16, held ? 0x10 : 0); }
  void play_machine(uint8_t mode, uint8_t coins) {
    hall().text_mode[kMachine] = mode;
    hall().coins[kMachine] = coins;
  }
  uint32_t play() {
    calls.clear();
    ctx.r3 = kHall;
    sub_82455330(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t continue_step() {
    calls.clear();
    ctx.r3 = kHall;
    sub_82455F18(ctx, base);
    return guest::r32(ctx.r3);
  }
  void count() {
    calls.clear();
    ctx.r3 = kHall;
    sub_82456298(ctx, base);
  }
  // The dialogue window in `state` (1 opening, 2 open) with the dialogue active.
  void window_in(uint32_t state) {
    put_u32(kWindow, state);
    put_u16(kWindow + 14, 0xFFFF);
    put_u8(kDialogueActive, 1);
  }
  // A close of the window: it closes over eight frames and the dialogue is
  // no longer active.
  void expect_window_closing() const {
    EXPECT_EQ(u32(kWindow), 4u);
    EXPECT_EQ(u16(kWindow + 14), 8u);
    EXPECT_EQ(u8(kDialogueActive), 0);
  }
};

TEST_F(SlotMachinePlayTest, ThreeCoinsOrTheSpinButtonSpin) {
  const struct {
    uint8_t coins;
    uint32_t buttons;
    bool insert_makes_three;
    bool spins;
  } cases[] = {
      {3, 0, false, true},      // three coins spin without the button
      {2, 0, false, false},     // fewer wait for it
      {2, 0x40, false, true},   // the spin button with a coin in
      {0, 0x40, false, false},  // the spin button without a coin
      {2, 0, true, true},       // the third coin of this frame spins at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int{c.coins} << " " << c.buttons << " " << c.insert_makes_three);
    set_phase(cg::kSlotPhaseReady);
    play_machine(1, c.coins);
    hall().spins[kMachine] = 7;
    hall().outcome = 3;  // a spin draws its outcome afresh: none here
    put_u8(cg::kSlotSpunByte, 0);
    press(c.buttons);
    hold_coin_button(c.insert_makes_three);
    EXPECT_EQ(play(), c.spins ? 1u : 0u);
    EXPECT_EQ(hall().spins[kMachine].get(), c.spins ? 8u : 7u);
    EXPECT_EQ(hall().outcome, c.spins ? cg::kNoOutcome : 3);
    EXPECT_EQ(phase(), c.spins ? cg::kSlotPhaseOpen : cg::kSlotPhaseReady);
    EXPECT_EQ(u8(cg::kSlotSpunByte), c.spins ? 1 : 0);
  }
}

TEST_F(SlotMachinePlayTest, SpinPaysIntoTheGirlsMoneyInItsOwnFrame) {
  const struct {
    uint8_t outcome;
    int32_t multiplier;
    uint8_t coins;
    int32_t credits;
    uint32_t override_word;
    int64_t money;  // -1: the girl's money is not set
  } cases[] = {
      {4, 5, 3, 1000, 0, 2500},      // 5 x 3 coins x 100
      {0, 6, 2, 1000, 0, 2200},      // outcome entry 0 pays as well
      {255, 5, 3, 1000, 0, 1000},    // no outcome: nothing paid
      {4, 5, 3, 99999000, 0, kCap},  // clamped at the top
      {4, -1, 3, 100, 0, 0},         // and at 0
      {4, 5, 3, 1000, 1, -1},        // played without money: untouched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.outcome} << " " << c.multiplier << " " << c.credits);
    set_phase(cg::kSlotPhaseReady);
    play_machine(1, c.coins);
    set_credits(c.credits);
    put_u32(cg::kMoneyOverrideWord, c.override_word);
    press(0x40);
    prize_list(c.outcome, c.multiplier);
    put_u32(kGirlMoney, 77);
    put_u8(kResumeKind, 0);
    arm_pack_probe(base);
    EXPECT_EQ(play(), 1u);
    if (c.money < 0) {
      EXPECT_EQ(u32(kGirlMoney), 77u);
      EXPECT_FALSE(tables_packed(base));
    } else {
      EXPECT_EQ(static_cast<int64_t>(u32(kGirlMoney)), c.money);
      // The play-time commit: resume kind 8, the block brought up to date.
      EXPECT_TRUE(tables_packed(base));
      EXPECT_EQ(u8(kResumeKind), 8);
    }
    EXPECT_EQ(credits(), c.credits);  // the display counts up later
  }
}

TEST_F(SlotMachinePlayTest, ReadyPhaseShowsTheLineOfTheTextMode) {
  const struct {
    uint8_t mode, coins, request;
    int32_t credits;
    uint32_t shown;  // buffer or text address, 0 for nothing
    std::u16string line;
  } cases[] = {
      {1, 0, 0, 99, 0x83DC9890, u"1:ins"},
      {1, 0, 0, 100, 0x83DC9890, u"2:cr,ins"},
      {1, 2, 0, 99, 0x83DC9790, u"3:ins,spin"},
      {1, 2, 0, 100, 0x83DC9790, u"4:cr,ins,spin"},
      {0, 0, 1, 100, 0x83DC9690, u"1:ins"},
      {2, 0, 1, 100, 0x83DC9690, u"1:ins"},
      {0, 0, 0, 100, text_address(3), u"choose"},
      {2, 0, 0, 100, text_address(4), u"wait"},
      {3, 0, 0, 100, 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.mode} << " " << int{c.coins} << " " << int{c.request}
                                    << " " << c.credits);
    play_machine(c.mode, c.coins);
    hall().coin_request = c.request;
    set_credits(c.credits);
    press(0);
    hold_coin_button(c.coins == 0);  // a coin goes in only where the coin insert runs
    const MinigameDialogueProbe dialogue{base};
    dialogue.arm();
    put_u8(MinigameDialogueProbe::kActive, 1);  // the window is open
    EXPECT_EQ(play(), 0u);
    if (c.shown == 0) {
      EXPECT_FALSE(dialogue.shown());
      continue;
    }
    ASSERT_TRUE(dialogue.shown());
    EXPECT_EQ(dialogue.line(), c.shown);
    EXPECT_EQ(wide(base, c.shown), c.line);
    EXPECT_EQ(hall().coins[kMachine],
              c.coins == 0 && c.mode == 1 && c.credits >= 100 ? 1 : c.coins);
  }
}

TEST_F(SlotMachinePlayTest, CoinButtonsRaiseTheCoinRequestWithoutOne) {
  for (const uint32_t buttons : {0x10u, 0x100u, 0x40u, 0x80u}) {
    SCOPED_TRACE(buttons);
    for (const uint8_t mode : {0, 2}) {
      play_machine(mode, 0);
      hall().coin_request = 0;
      press(buttons);
      play();
      EXPECT_EQ(hall().coin_request, buttons == 0x80u ? 0 : 1);
    }
  }
  // With the request up the buttons do nothing further.
  hall().coin_request = 1;
  press(0x10);
  hold_coin_button(true);
  play();
  EXPECT_EQ(hall().coins[kMachine], 0);  // no coin insert
}

TEST_F(SlotMachinePlayTest, LeaveRequestIsTakenOnlyAtTheReadyPhase) {
  const struct {
    int8_t phase, after;
  } cases[] = {{127, 20},
               {10, 12},
               {11, 12},
               {12, 12},
               {20, 12}};  // 20: the machine choice takes it and closes the window
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.phase});
    for (const uint32_t buttons : {0x20u, 0x200u}) {
      set_phase(c.phase);
      play_machine(0, 0);
      // The credit display not yet set up, the HUD entry idle, the small
      // screen kind: a set-up marks it, raises its flag and takes 70, 350.
      put_u8(kCounter + 16, 0);
      put_u32(kCounter + 12, 7);
      put_u32(kCounter + 8, 0);
      put_u32(kHud + 12, 0);
      put_u32(kScreenKind, 2);
      put_u8(kCounter + 64, 9);  // a marker that a result start clears
      press(buttons);
      play();
      EXPECT_EQ(phase(), c.after);
      const bool taken = c.phase == 127;
      EXPECT_EQ(u8(kCounter + 16), taken ? 1 : 0);
      EXPECT_EQ(u32(kCounter + 12), taken ? 1u : 7u);
      EXPECT_EQ(u16(kCounter + 8), taken ? 70u : 0u);
      EXPECT_EQ(u16(kCounter + 10), taken ? 350u : 0u);
      // Taken: a result of kind 0, which counts nothing.
      EXPECT_EQ(u8(kCounter + 64), taken ? 0 : 9);
      EXPECT_TRUE(counters_idle(base));
    }
  }
  // A spin frame takes no leave request.
  set_phase(cg::kSlotPhaseReady);
  play_machine(1, 3);
  press(0x20);
  EXPECT_EQ(play(), 1u);
  EXPECT_EQ(phase(), cg::kSlotPhaseOpen);
}

TEST_F(SlotMachinePlayTest, DialoguePhasesOpenCloseAndEndTheRound) {
  play_machine(3, 0);  // a mode without text
  // 0 opens and resets the window and is ready at once.
  set_phase(0);
  const MinigameDialogueProbe dialogue{base};
  dialogue.arm();
  play();
  EXPECT_TRUE(dialogue.opened());
  EXPECT_TRUE(dialogue.reset());
  EXPECT_EQ(phase(), cg::kSlotPhaseReady);

  // 10 resets and closes in the same frame.
  set_phase(10);
  window_in(2);
  dialogue.arm();
  play();
  EXPECT_TRUE(dialogue.reset());
  expect_window_closing();
  EXPECT_EQ(phase(), 12);

  // 12 waits for the window's close (mode 5 or 6).
  fill_step_list();
  hall().result = 0;
  for (const uint32_t mode : {4u, 5u}) {
    put_u32(kWindow, mode);
    play();
  }
  EXPECT_EQ(phase(), 0);
  EXPECT_TRUE(step_list_empty());
  EXPECT_EQ(u8(cg::kSlotRoundEndByte), 3);
  EXPECT_EQ(hall().result.get(), 3);

  // 20 runs the leave dialogue; its end returns to the ready phase at once.
  set_phase(20);
  play_machine(1, 0);
  hall().coin_request = 1;
  put_u8(kCounter + 16, 1);
  put_u32(kCounter + 12, 1);
  dialogue.arm();
  put_u8(MinigameDialogueProbe::kActive, 1);
  play();
  EXPECT_EQ(phase(), 20);
  EXPECT_FALSE(dialogue.shown());
  put_u8(kCounter + 64, 9);  // a marker that a result start clears
  press(0x10);               // the machine choice confirms
  EXPECT_EQ(play(), 0u);
  EXPECT_EQ(phase(), cg::kSlotPhaseReady);
  EXPECT_EQ(u8(kCounter + 16), 0);
  EXPECT_EQ(u32(kCounter + 12), 0u);
  EXPECT_EQ(hall().coin_request, 0);
  EXPECT_EQ(u8(kCounter + 64), 0);
  EXPECT_FALSE(dialogue.shown());
  EXPECT_EQ(credits(), 1000);  // no coin insert
}

TEST_F(SlotMachinePlayTest, CoinPutInCountsTheCreditDisplayByOneCoin) {
  play_machine(1, 0);
  put_u32(kHud + 12, 0);  // the HUD entry is idle
  put_u64(kCounter + 56, 5);
  hold_coin_button(true);
  mark_counter_rolls(base);
  play();
  EXPECT_EQ(static_cast<int64_t>(u64(kCounter + 24)), -100);
  EXPECT_EQ(u64(kCounter + 32), 900u);  // the credits after the coin
  EXPECT_EQ(u64(kCounter + 56), 900u);
  // Counted on money counter 0 over ten frames; the result kind is 0.
  EXPECT_EQ(prepared_counters(base), std::vector<uint32_t>{0});
  EXPECT_EQ(static_cast<int32_t>(u32(kHud + 8) - u32(kHud + 4)), -100);
  EXPECT_EQ(u32(kHud + 24), 10u);
  EXPECT_EQ(u8(kCounter + 64), 0);
  EXPECT_EQ(count_step(), 2);

  // It waits for the counter, then ends the count one frame later.
  hold_coin_button(false);
  put_u8(cg::kSlotSpunByte, 0);
  put_u32(kCounter + 12, 0);
  play();
  EXPECT_EQ(count_step(), 2);
  put_u32(kCounter + 12, 1);
  play();
  EXPECT_EQ(count_step(), 3);
  EXPECT_EQ(u8(cg::kSlotSpunByte), 0);
  play();
  EXPECT_EQ(count_step(), 0);
  EXPECT_EQ(u8(cg::kSlotSpunByte), 1);

  // While the HUD entry counts, the shown money is left alone.
  put_u32(kHud + 12, 1);
  put_u64(kCounter + 56, 5);
  hold_coin_button(true);
  play();
  EXPECT_EQ(u64(kCounter + 56), 5u);
}

TEST_F(SlotMachinePlayTest, MachineNumberPastTheNineIsNotPlayed) {
  hall().machine = 9;
  hall().text_mode[8] = 1;
  hall().coins[8] = 3;
  put_u8(kHall + 152 + 9, 1);  // what +152 + 9 and +161 + 9 would read
  put_u8(kHall + 161 + 9, 3);
  hall().outcome = 3;
  hold_coin_button(true);
  EXPECT_EQ(play(), 0u);
  EXPECT_EQ(hall().outcome, 3);  // no outcome drawn
  EXPECT_EQ(credits(), 1000);    // and no coin taken
  press(0x20);
  play();
  EXPECT_EQ(phase(), 20);  // the leave request still works
}

TEST_F(SlotMachinePlayTest, ContinueStepEndsPlayWithoutCreditsOrOffersAnotherRound) {
  const struct {
    int32_t credits, coin_value;
    int32_t answer;
    int8_t phase;
    int32_t result;
    bool emptied;
  } cases[] = {
      {2, 1, -1, 0, 0, true},                           // credits 2 end the play
      {0, 0, -1, 0, 0, true},  {3, 3, 0, 0, 1, false},  // another round
      {3, 4, 3, 10, 0, false},                          // not a coin's worth: the message
      {-5, 1, -1, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.credits << " " << c.coin_value);
    set_phase(0);
    set_credits(c.credits);
    set_coin_value(c.coin_value);
    hall().result = 0;
    fill_step_list();
    EXPECT_EQ(static_cast<int32_t>(continue_step()), c.answer);
    EXPECT_EQ(phase(), c.phase);
    EXPECT_EQ(hall().result.get(), c.result);
    EXPECT_EQ(step_list_empty(), c.emptied);
  }
}

TEST_F(SlotMachinePlayTest, ContinueStepShowsTheMessageForThirtyFrames) {
  set_credits(50);
  set_phase(10);
  const MinigameDialogueProbe dialogue{base};
  dialogue.arm();
  EXPECT_EQ(continue_step(), 3u);
  EXPECT_EQ(phase(), 11);
  EXPECT_TRUE(dialogue.opened());
  ASSERT_TRUE(dialogue.shown());
  EXPECT_EQ(dialogue.line(), text_address(5));
  // The wait runs in the table money record's frame timer.
  constexpr uint32_t kTimer = 0x82E22710;
  EXPECT_EQ(u8(kTimer + 40), 1u) << "started";
  EXPECT_EQ(u32(kTimer + 44), 1u) << "its first frame counted";

  // The wait ends: the round is over, and the credits still short of a coin
  // put the message up again.
  put_u8(cg::kSlotRoundByte, 1);
  fill_step_list();
  window_in(1);
  put_u32(kTimer + 44, 30);  // the 30 frames have passed
  EXPECT_EQ(continue_step(), 3u);
  expect_window_closing();
  EXPECT_TRUE(step_list_empty());
  EXPECT_EQ(u8(cg::kSlotRoundByte), 0);
  EXPECT_EQ(u8(cg::kSlotRoundEndByte), 3);
  EXPECT_EQ(hall().result.get(), 3);
  EXPECT_EQ(phase(), 10);
}

TEST_F(SlotMachinePlayTest, CountStartCreditsTheWinInStepsOfAHundredAndEleventh) {
  const struct {
    int64_t multiplier;
    int32_t coin_value, credits;
    int32_t win, step, credited, after;
  } cases[] = {
      {0x10000000F, 100, 1000, 1500, 100, 1500, 2500},  // the low word; 13 raised to 100
      {200, 111, 0, 22200, 200, 22200, 22200},
      {1, 11211, 0, 11211, 101, 11211, 11211},
      {0, 100, 1000, 0, 100, 0, 1000},
      {-5, 111, 1000, -555, -100, -555, 445},
      {-200, 111, 1000, -22200, -200, -1000, 0},
      {15, 100, 99999000, 1500, 100, 999, kCap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.multiplier << " " << c.coin_value << " " << c.credits);
    set_count_step(0);
    hall().payout_multiplier = c.multiplier;
    set_coin_value(c.coin_value);
    set_credits(c.credits);
    count();
    EXPECT_EQ(hall().count_left.get(), c.win);
    EXPECT_EQ(hall().count_step.get(), c.step);
    EXPECT_EQ(hall().credited.get(), c.credited);
    EXPECT_EQ(credits(), c.after);
    EXPECT_EQ(hall().count_frames.get(), 19);  // step 1 ran in the same frame
    EXPECT_EQ(count_step(), 1);
  }
}

TEST_F(SlotMachinePlayTest, CountHandsTheCreditToTheHudCounterOnTheTwentiethFrame) {
  SoundProbe sound(ctx, base);
  sound.ready({493});
  hall().payout_multiplier = 15;
  put_u32(kHud, 777);
  for (int frame = 1; frame < 20; ++frame) {
    count();
    EXPECT_TRUE(counters_idle(base)) << frame;
  }
  EXPECT_TRUE(sound.voices().empty());
  put_u32(kCounter + 12, 7);
  mark_counter_rolls(base);
  count();
  // Counter 0, from 777 by 1500 in one step.
  EXPECT_EQ(prepared_counters(base), std::vector<uint32_t>{0});
  EXPECT_EQ(u32(kHud + 4), 777u);
  EXPECT_EQ(u32(kHud + 8), 777u + 1500u);
  EXPECT_EQ(u32(kHud + 24), 1u);
  EXPECT_EQ(u32(kHud + 28), 1u);
  EXPECT_EQ(u32(kCounter + 12), 1u);  // the HUD entry is idle
  EXPECT_EQ(sound.voices().size(), 1u);
  EXPECT_EQ(count_step(), 2);

  // A loss with the HUD value below 0 restarts the entry at 0 instead, with
  // no sound; a counting HUD entry leaves the counter's word at 0.
  sound.make_heap(game::sound_manager::kSoundHeapSize);
  set_count_step(0);
  hall().payout_multiplier = -1;
  put_u32(kHud, static_cast<uint32_t>(-4));
  put_u32(kHud + 12, 1);
  for (int frame = 0; frame < 20; ++frame) count();
  EXPECT_TRUE(counters_idle(base));
  for (uint32_t word : {0u, 4u, 8u, 12u}) EXPECT_EQ(u32(kHud + word), 0u) << word;
  EXPECT_EQ(u32(kCounter + 12), 0u);
  EXPECT_TRUE(sound.voices().empty());
}

TEST_F(SlotMachinePlayTest, CountFollowsTheHudAndStepsDownWholeStepsAtTheCap) {
  hall().count_step = 100;
  // The HUD counts 40 a frame: the rest follows it down to 0.
  set_count_step(2);
  hall().count_left = 90;
  put_u32(kHud + 16, 40);
  put_u32(kHud + 12, 1);
  count();
  EXPECT_EQ(hall().count_left.get(), 50);
  count();
  count();
  EXPECT_EQ(hall().count_left.get(), 0);
  EXPECT_EQ(count_step(), 3);

  // The HUD at rest below the cap: the rest is dropped.
  set_count_step(2);
  hall().count_left = 1550;
  put_u32(kHud + 12, 0);
  set_credits(kCap - 1);
  count();
  EXPECT_EQ(hall().count_left.get(), 0);
  EXPECT_EQ(count_step(), 3);

  // At the cap the HUD counts nothing: 1550 - 100 is cut to whole steps.
  set_count_step(2);
  hall().count_left = 1550;
  set_credits(kCap);
  count();
  EXPECT_EQ(hall().count_left.get(), 1400);
  int frames = 1;
  while (count_step() == 2 && frames < 100) {
    count();
    ++frames;
  }
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(hall().count_left.get(), 0);
}

TEST_F(SlotMachinePlayTest, CountEndsOnceTheReelsStopAndQuietsThePayoutSound) {
  namespace sm = game::sound_manager;
  SoundProbe sound(ctx, base);
  sound.ready({493, 12});
  sound.play(12);
  sound.play(493);
  ASSERT_EQ(sound.voices().size(), 2u);
  const uint32_t other = sound.voices()[0].address, payout = sound.voices()[1].address;
  sm::voice_at(base, payout).removal_countdown = -1;
  sm::voice_at(base, other).removal_countdown = -1;

  set_count_step(3);
  hall().payout_multiplier = 15;
  hall().count_left = 3;
  hall().machines[kMachine].reel[2].busy = 1;
  hall().machines[kMachine + 1].reel[0].busy = 0;
  count();
  EXPECT_EQ(count_step(), 3);
  EXPECT_EQ(hall().payout_multiplier.get(), 15);
  EXPECT_EQ(sm::voice_at(base, payout).removal_countdown.get(), -1);

  hall().machines[kMachine].reel[2].busy = 0;
  hall().machines[kMachine + 1].reel[0].busy = 1;  // another machine's reel
  count();
  EXPECT_EQ(count_step(), 0);
  EXPECT_EQ(hall().payout_multiplier.get(), 0);
  EXPECT_EQ(hall().count_left.get(), 0);
  EXPECT_EQ(sm::voice_at(base, payout).removal_countdown.get(), 5);
  EXPECT_EQ(sm::voice_at(base, other).removal_countdown.get(), -1);

  // A voice already at or below the level keeps it.
  sm::voice_at(base, payout).removal_countdown = 3;
  set_count_step(3);
  count();
  EXPECT_EQ(sm::voice_at(base, payout).removal_countdown.get(), 3);
}

}  // namespace
}  // namespace velra::test
