// The volleyball AI script interpreter: the runner's stops, the inert words,
// the countdown waits and the opcodes that decide at run time.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"
#include "ppc/unbuilt_routine.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kScript = 0x82C40000;
constexpr uint32_t kNone = 0x0000FFFF;
constexpr uint32_t kMotionList = 0x82C50000;

class VolleyballAiScriptTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      // The team tactic runner shows its r4; the others show the player only.
      const bool two = address == 0x8267CDE8;
      calls.push_back(
          two ? fmt::format("{:08X}({},{})", address, guest::r32(c.r3), guest::r32(c.r4))
              : fmt::format("{:08X}({})", address, guest::r32(c.r3)));
      if (answer) answer(address, c, b);
    });
    put_f32(kNeutralFloat, 0.5f);
    // Player 2 is girl 3, whose motion list holds 100 + n at entry n.
    character(base, 2).code = 9;
    put_u8(0x82BE4B58 + 9, 3);
    put_u32(0x82ADEFAC + 4 * 3, kMotionList);
    for (uint32_t n = 0; n < 11; ++n) put_u16(kMotionList + 2 * n, 100 + n);
  }
  uint16_t queued_action() { return character(base, 2).queued.get(); }
  void TearDown() override {
    game::set_unbuilt_observer(nullptr);
    GameTest::TearDown();
  }
  VolleyAiScript& s(uint32_t p = 2) { return guest::at<VolleyAiScript>(base, kAiScripts + 56 * p); }
  VolleyPlayerRecord& rec(uint32_t p = 2) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  void load(std::vector<uint32_t> words, uint32_t p = 2) {
    for (size_t i = 0; i < words.size(); ++i) put_u32(kScript + 4 * i, words[i]);
    s(p).position = kScript;
  }
  uint32_t at() { return (s().position - kScript) / 4; }  // word index of the position
  void run(uint32_t p = 2) {
    calls.clear();
    ctx.r3 = p;
    sub_82676358(ctx, base);
  }
  std::vector<std::string> calls;
  std::function<void(uint32_t, PPCContext&, uint8_t*)> answer;
};

TEST_F(VolleyballAiScriptTest, EmptyOrPausedScriptRunsNothing) {
  character(base, 2).queued = kNoAction;
  load({0, 2, 0});
  run();
  run();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(at(), 0u);
  EXPECT_EQ(s().opcode.get(), 0u);
  EXPECT_EQ(queued_action(), kNoAction);

  load({2, 2, 0});
  kPauseByte(base) = 1;
  run();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(at(), 0u);
  EXPECT_EQ(queued_action(), kNoAction);
  kPauseByte(base) = 2;  // only the value 1 pauses
  run();
  EXPECT_EQ(queued_action(), 1);
  EXPECT_EQ(at(), 2u);
  EXPECT_EQ(s().opcode.get(), 2u);
}

TEST_F(VolleyballAiScriptTest, InertWordEndsTheRunForTheFrame) {
  for (const uint32_t inert : {17u, 20u, 25u, 0xFFFFFFFFu}) {
    load({2, inert, 2, 0});
    s().opcode = 0;
    character(base, 2).queued = kNoAction;
    run();
    EXPECT_EQ(queued_action(), 1) << inert;
    EXPECT_EQ(at(), 1u) << inert;
    EXPECT_EQ(s().opcode.get(), 2u) << inert;
    character(base, 2).queued = kNoAction;
    run();  // later frames stop at the same word
    EXPECT_EQ(queued_action(), kNoAction) << inert;
    EXPECT_EQ(at(), 1u) << inert;
  }
  // The step alone leaves every record unchanged on such a word.
  load({18, 0});
  const auto before = bytes(kAiScripts + 56 * 2, 56);
  ctx.r3 = 2;
  sub_826763E0(ctx, base);
  EXPECT_EQ(bytes(kAiScripts + 56 * 2, 56), before);
}

TEST_F(VolleyballAiScriptTest, CountdownWithNothingToWaitForFinishesInItsFirstFrame) {
  // v = 0xFFFF takes the wait mode of the chosen action's timing entry.
  s().chosen = 5;
  put_u32(kActionTiming + 24 * 5 + 20, 0x00030004);
  character(base, 2).queued = kNoAction;
  load({14, kNone, kNone, kNone, 2, 0});
  run();
  EXPECT_EQ(s().wait_mode.get(), 0x00030004u);
  EXPECT_EQ(s().yield, 0);
  EXPECT_EQ(at(), 5u);
  EXPECT_EQ(queued_action(), 1) << "the next instruction runs in the same frame";
}

TEST_F(VolleyballAiScriptTest, CountdownYieldsUntilBothCountersAreZero) {
  load({14, 0x00070003, 0x00010002, 0x00020005, 0});
  rec().delay10 = 9;
  rec().delay12 = 9;
  run();
  EXPECT_EQ(s().wait_mode.get(), 3u);  // low 16 bits of v
  EXPECT_EQ(rec().delay12.get(), 2);
  EXPECT_EQ(rec().delay10.get(), 5);
  EXPECT_EQ(s().yield, 1);
  EXPECT_EQ(at(), 0u);
  EXPECT_TRUE(calls.empty());
  // Opcode 14 counts `delay10` down first, then `delay12`: six more frames
  // yield, the seventh finishes.
  for (int frame = 0; frame < 6; ++frame) run();
  EXPECT_EQ(rec().delay10.get(), 0);
  EXPECT_EQ(rec().delay12.get(), 1);
  EXPECT_EQ(s().yield, 1);
  EXPECT_EQ(at(), 0u);
  run();
  EXPECT_EQ(s().yield, 0);
  EXPECT_EQ(at(), 4u);
  EXPECT_EQ(s().wait_mode.get(), 3u) << "later frames keep the wait mode";
}

TEST_F(VolleyballAiScriptTest, CountdownConditionsByQueuedClassAndState) {
  struct Case {
    uint32_t op;
    uint8_t cls;
    uint8_t state;
    bool runs;
  };
  const Case cases[] = {
      {12, 4, 1, false}, {12, 3, 1, true}, {12, 4, 3, true},  {12, 2, 0, true}, {10, 3, 1, false},
      {10, 2, 1, true},  {10, 4, 2, true}, {10, 4, 3, false}, {14, 4, 1, true},
  };
  put_u8(kActionTable + 32 * 1 + 1, 1);  // action 1 replaces any queued action
  for (const Case& c : cases) {
    put_u8(kActionTable + 32 * 40 + 1, c.cls);
    character(base, 2).queued = 40;
    character(base, 2).action_state = c.state;
    rec().delay12 = 0;
    rec().delay10 = 0;
    s().yield = 0;
    load({c.op, 1, 6, 7, 2, 0});
    run();
    const std::string what = fmt::format("op {} class {} state {}", c.op, c.cls, c.state);
    if (c.runs) {
      EXPECT_EQ(s().yield, 1) << what;
      EXPECT_EQ(at(), 0u) << what;
      EXPECT_EQ(rec().delay10.get(), 7) << what;
    } else {  // skipped: the next instruction runs in the same frame
      EXPECT_EQ(at(), 5u) << what;
      EXPECT_EQ(rec().delay10.get(), 0) << what;
      EXPECT_EQ(queued_action(), 1) << what;
    }
  }
  // No queued action (0xFFFF) is class 0.
  character(base, 2).queued = kNoAction;
  character(base, 2).action_state = 0;
  load({12, 1, 6, 7, 0});
  run();
  EXPECT_EQ(at(), 4u);
}

TEST_F(VolleyballAiScriptTest, IdleCycleQueuesTheNextEntryOfTheGirlsList) {
  // The current action is entry `position` of the list (11: not in it).
  const std::pair<uint32_t, int> cases[] = {{1, 3},  {2, 3},  {4, 6}, {5, 6},  {0, -1},
                                            {3, -1}, {6, -1}, {7, 0}, {10, 0}, {11, 0}};
  for (const auto& [position, entry] : cases) {
    character(base, 2).action = position < 11 ? 100 + position : 321;
    character(base, 2).queued = kNoAction;
    load({4, 0});
    run();
    EXPECT_EQ(queued_action(), entry >= 0 ? 100 + entry : kNoAction) << position;
    EXPECT_EQ(at(), 1u);
    EXPECT_EQ(s().opcode.get(), 4u);
  }
  load({5, 0});
  run();
  EXPECT_EQ(queued_action(), 107);
}

TEST_F(VolleyballAiScriptTest, PartnerTurnBySideAndDistance) {
  put_f32(0x8228B9B0, -1.0f);
  struct Case {
    uint32_t side;
    float partner_x;
    uint32_t action;
  };
  // Player 2's partner is player 0; player 2 stands at x = 1 and the limit is 0.5.
  const Case cases[] = {{1, 1.5f, 838}, {1, 1.25f, 839}, {1, 2.0f, 838},
                        {0, 2.0f, 839}, {0, 0.0f, 838},  {2, 2.0f, 838}};
  character(base, 2).position.x = 1.0f;
  for (const Case& c : cases) {
    kSideWord(base) = c.side;
    character(base, 0).position.x = c.partner_x;
    load({9, 0});
    run();
    EXPECT_EQ(queued_action(), c.action) << c.side << " " << c.partner_x;
    EXPECT_EQ(at(), 1u);
  }
}

TEST_F(VolleyballAiScriptTest, ChosenActionFromOperandOrChooser) {
  // Operands set S+24 from their low 16 bits without a call.
  for (const uint32_t op : {11u, 13u, 15u}) {
    load({op, 0x00020033, 0});
    run();
    EXPECT_TRUE(calls.empty()) << op;
    EXPECT_EQ(s().chosen.get(), 0x33) << op;
    EXPECT_EQ(at(), 2u) << op;
    EXPECT_EQ(s().opcode.get(), op);
  }
  // Opcode 13 without an operand: chooser, position snapshot, contact timing.
  // With no height option in the image the chooser answers 500; with the
  // ball in no flight the timing update leaves the no-time value KN as the
  // frames left and clears the countdowns.
  character(base, 2).position = {1.5f, 2.5f, -3.5f};
  put_f32(0x8228B9B0, -3.0f);
  rec().delay10 = 4;
  rec().delay12 = 5;
  load({13, kNone, 0});
  run();
  EXPECT_EQ(s().chosen.get(), 500);
  EXPECT_EQ(s().frames_left.get(), -3.0f);
  EXPECT_EQ(rec().delay10.get(), 0);
  EXPECT_EQ(rec().delay12.get(), 0);
  EXPECT_EQ(f32(kPositionSnapshots + 24 + 8), -3.5f);
  EXPECT_EQ(f32(kPositionSnapshots + 24), 1.5f);
  EXPECT_EQ(f32(kPositionSnapshots + 28), 2.5f);
  EXPECT_EQ(at(), 2u);
  // Opcode 15: the shot plan commit with r4 = 0 and f1 = the neutral float,
  // which the reach test takes as no point and no time: it plans at the
  // flight's later crossing of the height 0 on player 2's side. The flight
  // (a = KA·g = -1, vy = 4, no damping: D(τ) = τ) crosses it at τ = 4, the
  // clock offset 5 from now, at (1 + 4·0.25, 0, 4·-0.5). Had the leftover r4
  // and f1 been handed on, the plan would be at the point at address 7.
  put_f32(kUnitFloat, 1.0f);
  put_f32(0x821CE398, -0.5f);  // KA
  put_f32(0x821CE5A0, 4.0f);   // KB
  put_f32(0x821CE4A4, 2.0f);   // KC
  put_f32(0x820BD90C, 0.5f);   // the gravity factor, also the frame rounding
  VolleyBallState& b = ball(base);
  b.origin = {1.0f, 0.0f, 0.0f};
  b.flight_velocity = {0.25f, 4.0f, -0.5f};
  b.gravity = 2.0f;
  b.damping = 0.5f;  // the neutral float: no damping
  character(base, 2).queued = kNoAction;
  ctx.r4 = 7;
  ctx.f1 = 9.0;
  load({15, kNone, 0});
  run();
  EXPECT_EQ(b.plan_contact.x.get(), 2.0f);
  EXPECT_EQ(b.plan_contact.y.get(), 0.0f);
  EXPECT_EQ(b.plan_contact.z.get(), -2.0f);
  EXPECT_EQ(u8(kAttackRecord + offsetof(VolleyAttackRecord, attacker)), 2);
  EXPECT_EQ(rec().delay10.get(), 5);  // 5 frames spare, rounded by 0.5
  EXPECT_EQ(queued_action(), 532);    // the waiting action
  EXPECT_EQ(at(), 2u);
}

TEST_F(VolleyballAiScriptTest, VariantFromOperandOrOneDraw) {
  // The variant v queues entry 8 + v of the girl's list and is kept in the
  // serve block.
  constexpr uint32_t kVariant = kServeBlock + 10;
  load({7, 0x00000102, 0});
  run();
  EXPECT_EQ(queued_action(), 110);
  EXPECT_EQ(u8(kVariant), 2);
  EXPECT_EQ(at(), 2u);
  for (int i = 0; i < 6; ++i) {
    character(base, 2).queued = kNoAction;
    put_u8(kVariant, 0xEE);
    load({7, kNone, 0});
    run();
    const uint32_t v = u8(kVariant);
    EXPECT_LT(v, 3u);
    EXPECT_EQ(queued_action(), 108 + v);
    EXPECT_EQ(at(), 2u);
  }
}

TEST_F(VolleyballAiScriptTest, ReceiveAndTeamTacticWaitsYieldInPlace) {
  uint32_t answer_r3 = 1;
  answer = [&](uint32_t address, PPCContext& c, uint8_t*) {
    if (address == 0x8267CDE8) c.r3 = answer_r3;
  };
  // The receive sequence yields while it runs (its first state queues the
  // receive stance) and moves on by 2 once finished.
  rec().receive_state = 0;
  load({16, 99, 2, 0});
  run();
  EXPECT_EQ(queued_action(), 583);
  EXPECT_EQ(s().yield, 1);
  EXPECT_EQ(at(), 0u);
  rec().receive_state = 4;
  run();
  EXPECT_EQ(s().yield, 0);
  EXPECT_EQ(at(), 3u);

  // Team tactic: player 2 is team 0's planned player of an active tactic.
  auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
  auto& team = guest::at<VolleyTeamRecord>(base, kTeamRecords);
  tactic.active = 1;
  tactic.planned = 2;
  team.request = 2;
  // The second leg goes on while its player is busy, and has ended once
  // inactive.
  tactic.second.active = 1;
  character(base, 2).action_state = 1;
  load({24, 0});
  run();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(s().yield, 1);
  EXPECT_EQ(at(), 0u);
  tactic.second.active = 0;
  run();
  EXPECT_EQ(s().yield, 0);
  EXPECT_EQ(at(), 1u);
  // Another planned player, no request or no tactic: no call, advance 1.
  const std::function<void()> off[] = {[&] { tactic.planned = 0; }, [&] { team.request = 1; },
                                       [&] { tactic.active = 0; }};
  for (const auto& change : off) {
    tactic.active = 1;
    tactic.planned = 2;
    team.request = 2;
    change();
    s().yield = 1;
    load({24, 0});
    run();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(s().yield, 0);
    EXPECT_EQ(at(), 1u);
  }
}

TEST_F(VolleyballAiScriptTest, SimpleOpcodesQueueAndRecord) {
  // The facing direction of the face-direction step: its last direction.
  const auto direction = [&] { return u32(kMoveTargets + 72 * 2 + 60); };
  put_u16(0x82AE2FE0 + 8 * 3 + 2 * 2, 612);
  s().angle = 0x1234;
  load({21, 0x00050102, 3, kNone, 0});
  run();
  EXPECT_EQ(s().chosen.get(), 0x102);
  EXPECT_EQ(direction(), 1u);  // the kept angle 0x1234 is direction 1
  EXPECT_EQ(queued_action(), 11);
  EXPECT_EQ(at(), 4u);
  // Opcode 6 faces direction 2 of the angle 0x4000 and then takes the idle
  // turn from idle position 5 (entry 1).
  character(base, 2).action = 105;
  load({6, 0x4000, 23, 0x105, 8, 0});
  run();
  EXPECT_EQ(direction(), 2u);
  EXPECT_EQ(s().angle.get(), 0x4000u);
  EXPECT_EQ(queued_action(), 612);
  EXPECT_EQ(u8(kServeBlock + 16), 1);
  EXPECT_EQ(s().opcode.get(), 8u);
  EXPECT_EQ(at(), 5u);
  load({6, 0x4000, 0});
  run();
  EXPECT_EQ(queued_action(), 101);
}

}  // namespace
}  // namespace velra::test
