// The volleyball AI task: the full set-up, the partial reset, the order of
// one AI frame in normal play and in replay, and the frame counters.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "../../core/main_loop/main_loop_test.h"
#include "minigames/volleyball/team_tactic.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kNeutral = 0x823E9434;
constexpr float kNeutralValue = 0.75f;
constexpr uint32_t kInitialScript = 0x82C20000;
constexpr uint32_t kStanceScript = 0x82C30000;
constexpr uint32_t kScriptOfMotion = 0x82515F30;
constexpr uint32_t kNextCommand = 0x825178A8;

// Routines whose r3 is a player or team index, traced as "ADDRESS(r3)".
const std::set<uint32_t> kIndexed = {0x82681138, 0x8268FF28, 0x8267FA40, 0x8267CF60,
                                     0x8267B730, 0x8267FE18, 0x8267D318, 0x82678EB0};
constexpr uint32_t kApproachDistance = 0x83953DE0;
constexpr uint32_t kTurnStep = 0x8268E658;

class VolleyballAiTaskTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    velra::game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      note_steps();
      calls.push_back(kIndexed.count(address) != 0
                          ? fmt::format("{:08X}({})", address, guest::r32(c.r3))
                          : fmt::format("{:08X}", address));
      if (answer) answer(address, c, b);
    });
    put_f32(kNeutral, kNeutralValue);
    put_u32(kAiScriptTable, kInitialScript);
    put_u32(kStanceScript, 1);
    // Every player stands at the ball, so the stance follow-up of a player
    // with no classed action turns toward the ball.
    put_f32(kApproachDistance, 1.0f);
  }
  CharacterState& player(uint32_t p) { return character(base, p); }
  VolleyAiScript& script(uint32_t p) {
    return guest::at<VolleyAiScript>(base, kAiScripts + 56 * p);
  }
  VolleyReplayQueue& queue(uint32_t p) {
    return guest::at<VolleyReplayQueue>(base, kReplayQueues + 24 * p);
  }
  VolleyTeamRecord& team(uint32_t t) {
    return guest::at<VolleyTeamRecord>(base, kTeamRecords + 16 * t);
  }
  VolleyStateClock& clock() { return guest::at<VolleyStateClock>(base, kStateClock); }
  // One AI frame. A player's script run shows as its position moving on from
  // the stance follow-up, the one instruction every script starts the frame
  // on; it is traced as "8268FF28(p)", the follow-up's facing query.
  void step() {
    for (uint32_t p = 0; p < 4; ++p) {
      script(p).position = kStanceScript;
      put_u32(kMovePlans + 80 * p + offsetof(VolleyMovePlan, walk_stop), kUnwritten);
    }
    put_u8(kSituation + offsetof(VolleySituation, frame_code), kUnwritten & 0xFF);
    calls.clear();
    noted_situation = false;
    noted_build = guest::at<VolleyTeamTactic>(base, kTeamTactic).builds.get() != 0;
    noted_home.fill(false);
    noted_script.fill(false);
    noting = true;
    sub_82675FE0(ctx, base);
    note_steps();
    noting = false;
  }
  // The situation, tactic build and home position steps are built, so the
  // observer does not see them; their writes show that they ran (the
  // situation's frame byte, the tactic's build count, a player's stop
  // distance). Each is traced once, as "situation", "tactic build" or
  // "home(p)", before the next call the observer sees during step().
  static constexpr uint32_t kUnwritten = 0xFFFFFFEEu;
  void note_steps() {
    if (!noting) return;
    if (!noted_situation &&
        u8(kSituation + offsetof(VolleySituation, frame_code)) != (kUnwritten & 0xFF)) {
      noted_situation = true;
      calls.push_back("situation");
    }
    if (!noted_build && guest::at<VolleyTeamTactic>(base, kTeamTactic).builds.get() != 0) {
      noted_build = true;
      calls.push_back("tactic build");
    }
    for (uint32_t p = 0; p < 4; ++p) {
      if (noted_home[p] ||
          u32(kMovePlans + 80 * p + offsetof(VolleyMovePlan, walk_stop)) == kUnwritten) {
        continue;
      }
      noted_home[p] = true;
      calls.push_back(fmt::format("home({})", p));
    }
    for (uint32_t p = 0; p < 4; ++p) {
      if (noted_script[p] || script(p).position.get() == kStanceScript) continue;
      noted_script[p] = true;
      calls.push_back(fmt::format("8268FF28({})", p));
    }
  }
  bool noting = false, noted_situation = false, noted_build = false;
  std::array<bool, 4> noted_home{}, noted_script{};
  // The calls of one frame apart from the input recording of the four players.
  std::vector<std::string> frame_calls() const {
    std::vector<std::string> out;
    for (const auto& c : calls) {
      if (c.rfind("82681138", 0) != 0 && c != fmt::format("{:08X}", kTurnStep)) out.push_back(c);
    }
    return out;
  }
  std::vector<std::string> calls;
};

TEST_F(VolleyballAiTaskTest, FullSetUpBuildsTheTimingTableAndStartValues) {
  // Action 1 and 977 have timed motions, action 4 not; the motion scan of
  // action 1 walks a script with marks, that of 977 an empty one.
  constexpr uint32_t kMarkedScript = 0x40002000, kEmptyScript = 0x40002100;
  const uint16_t marked[] = {1, 11, 0, 0, 7, 0, 0, 0, 1, 31, 0, 0, 8, 0, 0, 0, 35, 0, 0, 0, 255};
  for (size_t i = 0; i < std::size(marked); ++i) put_u16(kMarkedScript + 2 * i, marked[i]);
  put_u16(kEmptyScript, 255);
  std::vector<uint32_t> scanned;
  fake(kScriptOfMotion, [&](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), 0u);
    scanned.push_back(guest::r32(c.r4));
    c.r3 = guest::r32(c.r4) == 0x2001 ? kMarkedScript : kEmptyScript;
  });
  fake(
      kNextCommand, +[](PPCContext& c, uint8_t*) { c.r3 = guest::r32(c.r3) + 8; });
  const auto entry = [&](uint32_t a, uint16_t motion) {
    const uint32_t e = kActionTable + 32 * a;
    put_u16(e + 4, motion);
    put_f32(e + 8, 1.5f + a);
    put_f32(e + 12, -2.0f);
    put_f32(e + 16, 0.25f * a);
    put_u32(e + 20, 3);
  };
  entry(1, 0x2001);
  entry(4, 0x1FFF);
  entry(977, 0x2000);
  const uint32_t untouched = kActionTiming + 24 * 4;
  for (uint32_t i = 0; i < 24; ++i) put_u8(untouched + i, 0xAB);
  for (uint32_t k = 0; k < 4; ++k) put_u32(kRecordedLists + 4 * k, 0x82C00000 + 0x100 * k);
  put_u32(kBallReplayList, 0x82C10000);
  for (uint32_t i = 0; i < 224; ++i) put_u8(kAiScripts + i, 0xCC);
  put_u8(kMovePlans + 80 * 2 + 47, 7);
  put_u8(kTeamRecords + 16 + 8, 2);
  put_u32(kTeamTactic + 4, 9);
  put_u8(kSituation, 5);

  sub_82675B40(ctx, base);

  EXPECT_EQ(scanned, (std::vector<uint32_t>{0x2001, 0x2000}));
  const auto& t1 = guest::at<VolleyActionTiming>(base, kActionTiming + 24);
  EXPECT_EQ(t1.contact_frames.get(), 10);  // before mark A
  EXPECT_EQ(t1.contact_mark.get(), 20);    // mark A to mark B
  EXPECT_EQ(t1.third_mark.get(), 0xFFE3);  // mark B to the end of a one-frame motion
  EXPECT_EQ(t1.fixed_length.get(), 30);    // before mark C
  EXPECT_EQ(t1.contact.x.get(), 2.5f);
  EXPECT_EQ(t1.contact.z.get(), 0.25f);
  EXPECT_EQ(t1.wait_mode.get(), 3u);
  const auto& t977 = guest::at<VolleyActionTiming>(base, kActionTiming + 24 * 977);
  EXPECT_EQ(t977.contact_frames.get(), 1);
  EXPECT_EQ(t977.contact.x.get(), 978.5f);
  EXPECT_EQ(bytes(untouched, 24), std::vector<uint8_t>(24, 0xAB));

  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(queue(k).next.get(), 0x82C00000 + 0x100 * k);
    EXPECT_EQ(queue(k).current.get(), -1);
    EXPECT_EQ(queue(k).requested.get(), -1);
    EXPECT_EQ(queue(k).last.get(), 0xFFFFFFFFu);
    EXPECT_EQ(script(k).position.get(), kInitialScript);
    EXPECT_EQ(script(k).yield, 0);
    EXPECT_EQ(script(k).chosen.get(), 0);
    const auto& slots = guest::at<VolleyPlayerSlots>(base, kPlayerSlots + 200 * k);
    EXPECT_EQ(slots.entries[15].duration.get(), 999u);
    EXPECT_EQ(clock().players[k].action.get(), 0xFFFF);
  }
  const auto& replay = guest::at<VolleyReplayRecord>(base, kReplayRecord);
  EXPECT_EQ(replay.list.get(), 0x82C10000u);
  EXPECT_EQ(replay.last.get(), -1);
  EXPECT_EQ(replay.time.get(), kNeutralValue);
  const auto& plan = guest::at<VolleyMovePlan>(base, kMovePlans + 80 * 2);
  EXPECT_EQ(plan.walking.get(), 255u);
  EXPECT_EQ(plan.walk_stop.get(), kNeutralValue);
  EXPECT_EQ(plan.mode, 0xFF);
  EXPECT_EQ(plan.pending_request, 0xFF);
  EXPECT_EQ(plan.params, 7);  // not written
  EXPECT_EQ(team(1).request, 0);
  EXPECT_EQ(u32(kTeamTactic + 4), 0u);
  EXPECT_EQ(u8(kSituation), 0);
  EXPECT_EQ(f32(kSituation + 4), kNeutralValue);
  // The player reset starts action 0 on each of the four players.
  EXPECT_TRUE(calls.empty());
  for (uint32_t p = 0; p < kPlayerCount; ++p) {
    EXPECT_EQ(character(base, p).motion_live, 1) << p;
    EXPECT_EQ(character(base, p).action.get(), 0) << p;
  }

  // With the timing table kept, no motion is scanned again.
  scanned.clear();
  put_u8(0x839472DC, 1);
  sub_82675B40(ctx, base);
  EXPECT_TRUE(scanned.empty());
}

TEST_F(VolleyballAiTaskTest, PartialResetLeavesTheRestOfTheScriptsAndSituation) {
  script(2).yield = 1;
  script(2).chosen = 0x1234;
  script(2).opcode = 6;
  put_u8(kSituation, 5);
  put_u32(kPlayerSlots + 200 * 1, 17);
  put_u8(kTeamRecords + 8, 2);
  clock().side_frames = 40;
  ctx.r3 = 0x5555;
  sub_82675E60(ctx, base);
  EXPECT_EQ(script(2).position.get(), kInitialScript);
  EXPECT_EQ(script(2).opcode.get(), 0u);
  EXPECT_EQ(script(2).yield, 1);
  EXPECT_EQ(script(2).chosen.get(), 0x1234);
  EXPECT_EQ(u8(kSituation), 5);
  EXPECT_EQ(u32(kPlayerSlots + 200 * 1), 999u);  // the input histories are reset
  EXPECT_EQ(team(0).request, 0);
  EXPECT_EQ(clock().side_frames.get(), 0u);
  EXPECT_EQ(guest::at<VolleyMovePlan>(base, kMovePlans).mode, 0xFF);
  EXPECT_TRUE(calls.empty());
}

TEST_F(VolleyballAiTaskTest, NormalPlayFrameOrder) {
  for (uint32_t p = 0; p < 3; ++p) put_u8(kPlayerPresent + p, 1);  // player 3 is absent
  player(1).control = 1;
  player(2).control = 1;
  team(0).pad_member = 1;  // only the computer member, player 2
  team(1).request = 2;
  kMatchPhase(base) = 4;  // the rally phase, in which the pad player moves
  // The pad player's movement starts the idle or the movement script: both
  // are the stance script here.
  put_u32(kAiScriptTable + 4 * 1, kStanceScript);
  put_u32(kAiScriptTable + 4 * 3, kStanceScript);
  // A computer player's update makes its AI parameter set the current one.
  guest::at<VolleyMovePlan>(base, kMovePlans + 80 * 2).params = 7;
  // Team 1's tactic watch builds the plan for player 3, the one member
  // waiting for it with the ball on team 1's end, between the situation step
  // and the home positions.
  constexpr uint16_t kPlanAction = 400;
  auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
  tactic.active = 1;
  tactic.planned = 255;
  ball(base).target.z = 2.0f;
  put_f32(0x821CE610, 2.0f);  // the partner may still be busy for 2 frames
  put_u16(kPlanActions + 2, kPlanAction);
  guest::at<VolleyActionTiming>(base, kActionTiming + 24 * kPlanAction).contact_mark = 5;
  player(3).action_state = 2;
  player(3).action = kPlanAction;
  guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * 3).rank = 1;
  step();
  EXPECT_EQ(frame_calls(),
            (std::vector<std::string>{"situation", "tactic build", "home(1)", "home(2)", "home(3)",
                                      "8268FF28(0)", "8268FF28(1)", "8268FF28(2)"}));
  EXPECT_EQ(tactic.builds.get(), 1u);
  EXPECT_EQ(tactic.planned, 3);
  EXPECT_EQ(kCurrentAiParams(base).get(), kAiParamSets + 148 * 7);
  EXPECT_EQ(kReplayWord(base).get(), 0u);
}

TEST_F(VolleyballAiTaskTest, HomePositionStepsByTeamRecord) {
  struct Case {
    uint8_t pad_member, control_k, control_partner, pause;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1, 1, 1, 0, {"home(0)"}}, {1, 0, 1, 0, {"home(2)"}},
      {1, 0, 0, 0, {}},          {2, 0, 0, 0, {"home(0)", "home(2)"}},
      {0, 0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    team(0).pad_member = c.pad_member;
    team(1).pad_member = 1;  // neither member of team 1 is a computer player
    player(0).control = c.control_k;
    player(2).control = c.control_partner;
    put_u8(kPauseByte.address, c.pause);
    step();
    std::vector<std::string> home;
    for (const auto& s : frame_calls()) {
      if (s.rfind("home(", 0) == 0) home.push_back(s);
    }
    EXPECT_EQ(home, c.expected) << int(c.pad_member) << int(c.control_k) << int(c.control_partner);
  }
}

TEST_F(VolleyballAiTaskTest, SideChangeClearsTheTeamRequestsBeforeTheTactic) {
  put_u8(kTeamRecords + 8, 2);
  put_u8(kTeamRecords + 9, 4);
  put_u8(kTeamRecords + 16 + 8, 2);
  put_u32(kTeamTactic, 1);
  put_u32(kTeamTactic + 4, 3);
  put_u8(kBallSide.address, 1);
  clock().side_frames = 70;
  step();
  const auto frame = frame_calls();
  EXPECT_EQ(std::count_if(frame.begin(), frame.end(),
                          [](const std::string& s) { return s.rfind("8267CF60", 0) == 0; }),
            0);
  EXPECT_EQ(team(0).request, 0);
  EXPECT_EQ(team(0).direction, 0);
  EXPECT_EQ(team(1).request, 0);
  EXPECT_EQ(u32(kTeamTactic), 0u);
  EXPECT_EQ(u32(kTeamTactic + 4), 0u);
  EXPECT_EQ(clock().side, 1);
  EXPECT_EQ(clock().side_frames.get(), 1u);
  step();
  EXPECT_EQ(clock().side_frames.get(), 2u);
}

TEST_F(VolleyballAiTaskTest, ClocksCountFromOneOnTheFrameOfAChange) {
  auto& r = clock().players[1];
  r.state = 2;
  r.state_frames = 50;
  r.action = 40;
  r.motion_frames = 0xFFFF;
  player(1).action_state = 3;
  player(1).action = 40;
  step();
  EXPECT_EQ(r.state, 3);
  EXPECT_EQ(r.state_frames.get(), 1u);
  EXPECT_EQ(r.motion_frames.get(), 0);  // unchanged action: the 16-bit count wraps
  player(1).action = 41;
  step();
  EXPECT_EQ(r.state_frames.get(), 2u);
  EXPECT_EQ(r.action.get(), 41);
  EXPECT_EQ(r.motion_frames.get(), 1);
}

TEST_F(VolleyballAiTaskTest, PhaseRestartRerunsTheFullSetUp) {
  struct Case {
    uint8_t phase, flag;
    bool set_up;
  };
  for (const Case c : {Case{0, 1, true}, Case{0, 0, false}, Case{3, 1, false}}) {
    kMatchPhase(base) = c.phase;
    kMatchModeFlag(base) = c.flag;
    script(0).position = 0x1234;
    for (uint32_t p = 0; p < kPlayerCount; ++p) character(base, p).motion_live = 0;
    step();
    EXPECT_EQ(script(0).position.get() == kInitialScript, c.set_up) << int(c.phase);
    for (uint32_t p = 0; p < kPlayerCount; ++p) {
      EXPECT_EQ(character(base, p).motion_live, c.set_up ? 1 : 0) << int(c.phase);
    }
  }
}

TEST_F(VolleyballAiTaskTest, ReplayPlaysRecordedCommandsUntilTheListStops) {
  constexpr uint32_t kList = 0x40003000;
  kReplayMode(base) = 1;
  put_u8(kPlayerPresent + 1, 1);
  put_u8(kPlayerPresent + 3, 1);
  // Player 1: a list of three commands where the third, a wait, stops the list.
  put_u32(kList, 5);
  put_u32(kList + 8, 5);
  put_u32(kList + 16, 0);
  put_u32(kList + 20, 2);
  put_u32(kList + 24, kRecordedListEnd);
  queue(1).next = kList;
  queue(1).requested = 2;
  queue(1).stop = 1;
  // Player 3: its list has ended.
  put_u32(kList + 0x100, kRecordedListEnd);
  queue(3).next = kList + 0x100;
  queue(3).current = 0;
  step();
  EXPECT_EQ(kReplayWord(base).get(), 1u);
  EXPECT_EQ(queue(1).current.get(), 2);
  EXPECT_EQ(queue(1).requested.get(), -1);
  EXPECT_EQ(queue(1).next.get(), kList + 16);
  EXPECT_EQ(queue(1).stop.get(), 1);
  EXPECT_EQ(queue(1).wait.get(), 2);
  EXPECT_EQ(queue(3).next.get(), kList + 0x100);
  EXPECT_EQ(frame_calls(), (std::vector<std::string>{"8268FF28(1)", "8268FF28(3)"}));
  // A command that neither moves on nor stops ends the list for the frame.
  put_u32(kList + 16, 9);
  queue(1).stop = 0;
  step();
  EXPECT_EQ(queue(1).next.get(), kList + 16);
  EXPECT_EQ(queue(1).stop.get(), 0);
  EXPECT_EQ(frame_calls(), (std::vector<std::string>{"8268FF28(1)", "8268FF28(3)"}));
  // Paused: nothing is played and no script advances.
  kPauseByte(base) = 1;
  queue(1).requested = 0;
  step();
  EXPECT_EQ(frame_calls(), std::vector<std::string>{});
  EXPECT_EQ(queue(1).requested.get(), 0);
  // No current list: nothing is played.
  kPauseByte(base) = 0;
  queue(1).requested = -1;
  queue(1).current = -1;
  step();
  EXPECT_EQ(frame_calls(), (std::vector<std::string>{"8268FF28(1)", "8268FF28(3)"}));
}

TEST_F(VolleyballAiTaskTest, TaskStepsOncePerFrameAndWaitsOneFrame) {
  RunOnGuestThread([&](PPCContext& c, uint8_t* b) {
    make_scheduler_fiber(c, b);
    create_task(c, b, 5, 0x82675AF0);
    for (uint32_t pass = 1; pass <= 3; ++pass) {
      sub_8258CC00(c, b);
      EXPECT_EQ(velra::game::task(b, 5).flags.get(), velra::game::kTaskInUse) << pass;
      EXPECT_EQ(velra::game::task(b, 5).wait.get(), 1) << pass;
      EXPECT_EQ(guest::at<VolleyStateClock>(b, kStateClock).side_frames.get(), pass);
    }
  });
}

}  // namespace
}  // namespace velra::test
