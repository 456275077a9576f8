// The hub's game states and the leaving state: what each game's row starts,
// runs and closes, when the hub is requested and the fade counter set, the
// roulette's extra frame work and voice requests, the slots' sub-state
// machine and the leaving state's first frame.
#include <string>
#include <vector>

#include "casino_result_probe.h"
#include "minigames/casino_games/casino_hub_fixture.h"
#include "minigames/casino_games/money_panel.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/roulette_record.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::test {
namespace {

using Trace = std::vector<std::string>;

constexpr uint32_t kSlotHandlers = 0x82A79300;     // sub-state handler (s, w) at + 12 s + 4 w
constexpr uint32_t kRouletteHandler = 0x82A79400;  // the roulette's state-3 handler
constexpr uint32_t kRouletteState = 3;
constexpr uint32_t kStepList = 0x83AB3850;
constexpr uint32_t kStepCallback = 0x82A79500;  // the step list's callback
constexpr uint32_t kPokerLeaveButton = 0x200;
constexpr uint32_t kPokerIdleButton = 0x1;  // neither deals nor leaves

class CasinoGameStatesTest : public CasinoHubFixture {
 protected:
  void SetUp() override {
    CasinoHubFixture::SetUp();
    static constexpr char kNames[] = {'e', 'u', 'l'};
    for (uint32_t s = 0; s < 4; ++s) {
      for (uint32_t w = 0; w < 3; ++w) {
        const uint32_t at = kSlotHandlers + 12 * s + 4 * w;
        put_u32(casino::kSlotsStateTable + 12 * s + 4 * w, at);
        fake(at, [this, s, w](PPCContext& c, uint8_t* b) {
          mark(fmt::format("s{}{}", kNames[w], s));
          if (w == 1) c.r3 = slot_answer;
          if (on_slot) on_slot(kNames[w], s, b);
        });
      }
    }
    put_u32(casino::kRouletteStateTable + 4 * kRouletteState, kRouletteHandler);
    fake(kRouletteHandler, [this](PPCContext& c, uint8_t*) {
      mark("roulette state");
      roulette_handler_r3 = guest::r32(c.r3);
      c.r3 = frame_answer;
    });
    answer = [this](uint32_t address, PPCContext& c, uint8_t*) {
      args.push_back({address, guest::r32(c.r3), c.r4, c.r5, c.r6});
      if (address == 0x8246FD88) talk_at_counter = talk_delay();
    };
  }
  // The roulette set up and in the state of the test handler, which answers
  // frame_answer.
  void roulette_plays() {
    auto& r = guest::at<casino::RouletteRecord>(base, casino::kRouletteRecord);
    r.set_up = 1;
    r.state = kRouletteState;
  }
  // The poker between hands with the given buttons pressed on the user's pad.
  void poker_waits(uint32_t buttons) {
    auto& t = guest::at<casino::PokerTable>(base, casino::kPokerTable);
    t.state = casino::kPokerWaitDeal;
    t.input_slot = 0;
    put_u32(game::minigame::kDefaultInputRecord + 8, buttons);
  }
  // The trace of the roulette's state handler and the frame's services.
  Trace roulette_services() {
    Trace t;
    for (const std::string& m : marks())
      if (m == "roulette state" || m == "step 6" || m == "8246FD88") t.push_back(m);
    if (talk_delay() != talk_before) t.push_back("talk");
    return t;
  }
  // Place 0 of the roulette ready to speak (its line and channel banks
  // loaded, the four places' topics none) with a countdown of 3: a run of the
  // talk scheduler brings it to 2.
  void talk_ready() {
    put_bytes(0x82B2151C + 9, {0, 4, 1, 4, 4, 1});
    for (uint32_t record : {0x8394745Cu, 0x8394745Cu + 96}) {
      put_u8(record, 0xFF);
      put_u8(record + 4, record == 0x8394745C ? 3 : 4);
      put_u16(record + 8, 1);
    }
    for (uint32_t j = 0; j < 4; ++j) put_u32(0x832D479C + 12 * j, 0xFFFFFFFF);
    put_u32(0x832D479C + 4, talk_before = 3);
  }
  uint32_t talk_delay() const { return u32(0x832D479C + 4); }
  casino::ChoiceMenuBlock& slots() {
    return guest::at<casino::ChoiceMenuBlock>(base, casino::kChoiceMenuBlock);
  }
  struct Args {
    uint32_t address, r3;
    uint64_t r4, r5, r6;
  };
  const Args* args_of(uint32_t address) const {
    for (const Args& a : args)
      if (a.address == address) return &a;
    return nullptr;
  }
  uint64_t frame_answer = 0, slot_answer = 0;
  uint32_t talk_before = 0, talk_at_counter = 0;
  uint32_t roulette_handler_r3 = 0;
  std::vector<Args> args;
  std::function<void(char, uint32_t, uint8_t*)> on_slot;
};

// The rows of the roulette, the slots and the poker: the update requests the
// hub only on a non-zero answer of the game's frame, the slots and the poker
// also set the fade counter there; every leave sets it and starts the
// 5-frame fade back. The roulette's frame answers what its state handler
// answers (a high word alone is no answer), the slots' what the sub-state
// answers, the poker's 1 for a leave button between hands (another button
// is no answer).
TEST_F(CasinoGameStatesTest, AGameRequestsTheHubOnlyWhenItsFrameSaysSo) {
  struct Case {
    const char* game;
    PPCFunc *update, *leave;
    int32_t fade_after_end;
  } cases[] = {
      {"roulette", sub_82442818, sub_824428A8, 0},
      {"slots", sub_82442A38, sub_82442B00, 10},
      {"poker", sub_82442BC0, sub_82442C08, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    slots().state = slots().next_state = 2;
    for (uint64_t leaves : {0ull, 0x100000000ull, 1ull}) {
      block().next_state = 5;
      block().fade_counter = 0;
      frame_answer = slot_answer = leaves;
      roulette_plays();
      poker_waits(leaves == 1 ? kPokerLeaveButton : leaves == 0 ? 0 : kPokerIdleButton);
      c.update(ctx, base);
      const bool ends = guest::r32(leaves) != 0;
      EXPECT_EQ(block().next_state, ends ? casino::kCasinoHub : 5) << leaves;
      EXPECT_EQ(block().fade_counter, ends ? c.fade_after_end : 0) << leaves;
    }
    clear_fade_item();
    c.leave(ctx, base);
    EXPECT_EQ(block().fade_counter, 10);
    EXPECT_EQ(fade_item_length(), 4);
  }
}

// The roulette's enter: the table kind byte cleared, the table started on its
// record, the four reactions and the talking participant reset, and the
// line banks asked for every listed girl but the player's and the empty places;
// a count past the four places reads nothing beyond them.
TEST_F(CasinoGameStatesTest, TheRouletteStartsAndAsksForTheOtherGirlsVoices) {
  struct Case {
    uint32_t count;
    std::vector<uint32_t> requested;
  } cases[] = {{0, {}}, {1, {}}, {3, {5}}, {4, {5, 7}}, {6, {5, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    args.clear();
    for (uint32_t a = 0x832D479C; a < 0x832D479C + 48; a += 4) put_u32(a, 0x11);
    // Group 3 holds a place's line bank in records 0-3, group 4 in 4-7; girl
    // g's character code is 0x40 + g.
    put_bytes(0x82B2151C + 9, {0, 4, 1, 4, 4, 1});
    for (uint32_t k = 0; k < 8; ++k) put_bytes(0x8394745C + 24 * k, {0xFF, 0, 0, 0xFF, 0xFF});
    for (uint32_t g = 0; g < 10; ++g) put_u8(0x82BE4B74 + g, static_cast<uint8_t>(0x40 + g));
    put_u32(0x832D479C + 48, 0x22);  // the input flags after the reactions
    put_u32(0x82D6E654, 2);
    put_u8(0x82E22721, 0x55);
    const uint32_t list[] = {3, 9, 5, 7};
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83A76568 + 4 * i, list[i]);
    put_u32(0x83A76578, c.count);
    put_u32(0x83A7657C, 2);
    auto& r = guest::at<casino::RouletteRecord>(base, casino::kRouletteRecord);
    r.state = casino::kRoulettePrepare;
    r.set_up = 0;
    r.spin_counter = 3;
    sub_82442758(ctx, base);
    EXPECT_EQ(u8(0x82E22721), 0);
    EXPECT_EQ(r.state, casino::kRouletteInit) << "the table started on its record";
    EXPECT_EQ(r.set_up, 1);
    EXPECT_EQ(r.spin_counter, 20);
    for (uint32_t j = 0; j < 4; ++j) {
      EXPECT_EQ(u32(0x832D479C + 12 * j), 0xFFFFFFFFu) << j;
      EXPECT_EQ(u32(0x832D479C + 12 * j + 4), 0u) << j;
      EXPECT_EQ(u32(0x832D479C + 12 * j + 8), 0u) << j;
    }
    EXPECT_EQ(u32(0x832D479C + 48), 0x22u);
    EXPECT_EQ(u32(0x82D6E654), 0xFFFFFFFFu);
    // The line banks requested, in place order, by the girls' codes.
    std::vector<uint32_t> requested;
    for (uint32_t k = 0; k < 4; ++k)
      if (u8(0x8394745C + 24 * k + 3) == 3)
        requested.push_back(u16(0x8394745C + 24 * k + 6) - 0x40);
    EXPECT_EQ(requested, c.requested);
  }
}

// While the player stays, the roulette's update also runs the step list, the
// money counter (table money, total stake, winnings, each sign-extended) and
// the talk scheduler; on the frame the player leaves, none of them.
TEST_F(CasinoGameStatesTest, TheRouletteFrameRunsItsServicesOnlyWhileThePlayerStays) {
  block().table_money = 250;
  block().total_stake = 40;
  block().winnings = -7;
  // One step listed on the casino's step list, served through its callback.
  put_u8(kStepList + 32, 6);
  put_u8(kStepList + 33, 0xFF);
  put_u32(kStepList + 44, 4);
  put_u32(kStepList + 88, kStepCallback);
  fake(kStepCallback,
       [this](PPCContext& c, uint8_t*) { mark(fmt::format("step {}", guest::r32(c.r3))); });
  talk_ready();
  roulette_plays();
  // The money panel, shown with a result of kind 0, keeps the amount B as its
  // first value and refreshes its idle flag.
  put_u8(0x83AB38C0 + 16, 1);
  put_u8(0x83AB38C0 + 64, 0);
  put_u32(0x83AB38C0 + 12, 7);
  sub_82442818(ctx, base);
  EXPECT_EQ(roulette_services(), (Trace{"roulette state", "step 6", "talk"}));
  EXPECT_EQ(roulette_handler_r3, 0x83A71860u);
  EXPECT_EQ(u32(kStepList + 44), 5u);  // the step's frame counted
  EXPECT_EQ(u32(0x83AB38C0 + 12), 1u);
  EXPECT_EQ(u64(0x83AB38C0 + 48), 40u);
  // A leave the state handler answers with 2 (1 would also end the game and
  // empty the step list): the listed step is not served.
  clear_trace();
  talk_ready();
  frame_answer = 2;
  roulette_plays();
  sub_82442818(ctx, base);
  EXPECT_EQ(roulette_services(), Trace{"roulette state"});
  EXPECT_EQ(u8(kStepList + 32), 6);
  EXPECT_EQ(u32(kStepList + 44), 5u);
}

// The poker's enter starts the table record (its state cleared, the advanced
// opponents on, the money panel shown counting); the leave closes the table:
// its open dialogue window and the money panel's table amount.
TEST_F(CasinoGameStatesTest, ThePokerStartsAndClosesItsTable) {
  auto& table = guest::at<casino::PokerTable>(base, 0x83A8DAD8);
  auto& panel = guest::at<casino::MoneyPanel>(base, casino::kMoneyPanel);
  table.state = 9;
  table.table_mode = 0;
  panel.visible = 0;
  sub_82442BB0(ctx, base);
  EXPECT_EQ(marks(), Trace{}) << "no routine outside the table is asked";
  EXPECT_EQ(table.state.get(), 0);
  EXPECT_EQ(table.table_mode.get(), 1u);
  EXPECT_EQ(panel.label, 2);
  EXPECT_EQ(panel.visible, 1);

  panel.label = 2;
  panel.first.target = 500;
  panel.first.current = 300;
  panel.first.step = 7;
  panel.visible = 1;
  put_u32(0x833BC450, 2);  // a dialogue window open
  sub_82442C08(ctx, base);
  EXPECT_EQ(panel.first.target, 0);
  EXPECT_EQ(panel.first.current, 0);
  EXPECT_EQ(panel.first.step, 0);
  EXPECT_EQ(panel.label, casino::kNoLabel);
  EXPECT_EQ(panel.visible, 0);
  EXPECT_EQ(u32(0x833BC450), 4u) << "the dialogue window closes";
}

// The blackjack's leave closes its table (its overlay goes off) and then
// fades back like the others.
TEST_F(CasinoGameStatesTest, TheBlackjackLeaveClosesTheTableAndFadesBack) {
  put_u8(0x832BDF04, 1);
  sub_82442980(ctx, base);
  EXPECT_EQ(u8(0x832BDF04), 0);
  EXPECT_EQ(block().fade_counter, 10);
  EXPECT_EQ(fade_item_length(), 4);
}

// The slots start in sub-state 1; a sub-state change asked for in one frame's
// update happens at the start of the next frame, before that frame's update;
// the leave closes the current sub-state.
TEST_F(CasinoGameStatesTest, TheSlotsSubStatesChangeAtTheNextFrame) {
  slots().state = 3;
  slots().next_state = 0;
  slots().started = 0;
  sub_82442A08(ctx, base);
  EXPECT_EQ(marks(), Trace{"se1"});
  EXPECT_EQ(slots().state, 1u);
  EXPECT_EQ(slots().next_state, 1u);
  EXPECT_EQ(slots().started, 1u);
  on_slot = [](char w, uint32_t s, uint8_t* b) {
    if (w == 'u' && s == 1)
      guest::at<casino::ChoiceMenuBlock>(b, casino::kChoiceMenuBlock).next_state = 2;
  };
  clear_trace();
  sub_82442A38(ctx, base);
  EXPECT_EQ(marks(), Trace{"su1"});
  EXPECT_EQ(slots().state, 1u);
  clear_trace();
  sub_82442A38(ctx, base);
  EXPECT_EQ(marks(), (Trace{"sl1", "se2", "su2"}));
  EXPECT_EQ(slots().state, 2u);
  clear_trace();
  sub_82442B00(ctx, base);
  EXPECT_EQ(marks(), Trace{"sl2"});
}

// The leaving state keeps the casino block's seating and stake options on
// its enter; its first frame only clears the hub flag the hub's enter left,
// every later frame marks the event done and clears the dialogue byte.
TEST_F(CasinoGameStatesTest, LeavingMarksTheEventDoneFromTheFrameAfterTheHubFlag) {
  const int32_t stakes[] = {2, 0, 3, 1};
  for (uint32_t c = 0; c < 4; ++c) block().stake_option[c] = stakes[c];
  arm_casino_result_probe(base);
  sub_82442C90(ctx, base);
  EXPECT_TRUE(
      casino_result_kept(base, casino::kCasinoBlockAddress + 44, casino::kCasinoBlockAddress + 80))
      << "the seating is copied";
  for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(u8(0x83989EE2 + c), stakes[c]) << c;
  put_u8(0x833B8514, 1);
  put_u8(0x833B851E, 1);
  sub_82442CA0(ctx, base);
  EXPECT_EQ(u8(0x833B8514), 0);
  EXPECT_EQ(u8(0x833B74B3), 0);
  EXPECT_EQ(u8(0x833B851E), 1);
  for (int frame = 0; frame < 2; ++frame) {
    put_u8(0x833B74B3, 0);
    put_u8(0x833B851E, 1);
    sub_82442CA0(ctx, base);
    EXPECT_EQ(u8(0x833B74B3), 1) << frame;
    EXPECT_EQ(u8(0x833B851E), 0) << frame;
  }
}

}  // namespace
}  // namespace velra::test
