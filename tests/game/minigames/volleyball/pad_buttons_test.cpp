// The pad player's action requests, the pending button action, the team
// button pre-step with its team routine, the button actions of a free
// player and the ball gate.
#include <algorithm>
#include <utility>

#include "pad_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kTeamRoutine = 0x82680F68;

class PadButtonsTest : public PadFixture {
 protected:
  void arm(uint32_t p, int32_t kind, uint32_t argument, uint32_t routine, uint32_t mode,
           uint32_t mask) {
    VolleyPendingAction& r = pending(p);
    r.kind = kind;
    r.argument = argument;
    r.routine = routine;
    r.mode = mode;
    r.mask = mask;
    r.frames = 0;
  }
  void expect_pending(uint32_t p, int32_t kind, uint32_t argument, uint32_t routine, uint32_t mode,
                      uint32_t mask, uint32_t frames = 0) {
    const VolleyPendingAction& r = pending(p);
    EXPECT_EQ(r.kind.get(), kind);
    EXPECT_EQ(r.argument.get(), argument);
    EXPECT_EQ(r.routine.get(), routine);
    EXPECT_EQ(r.mode.get(), mode);
    EXPECT_EQ(r.mask.get(), mask);
    EXPECT_EQ(r.frames.get(), frames);
  }
};

TEST_F(PadButtonsTest, ActionRequestRecordsTheCodeAndAimsFromTheFarEnd) {
  // Code 5 aims at a far point whose x shows the direction bits: -3 without
  // bit 4, 0 with bit 4 and without bit 8; team 1 (side word 0) then mirrors
  // x by the same factor, so x is 9 or 0.
  constexpr uint32_t kMirror = 0x8228B9B0, kFarDepth = 0x821CB124;
  put_f32(kMirror, -3.0f);
  put_f32(kFarDepth, 7.0f);
  // The court clamp then takes the target: z is inside either half, x = 9
  // lies at or above the x bound 8 and becomes 8.5.
  put_f32(0x82200274, -100.0f);
  put_f32(0x821CB16C, 8.0f);
  put_f64(0x823EBA58, 8.5);
  for (const uint32_t bound : {0x8228BBA8u, 0x8220081Cu}) put_f32(bound, -100.0f);
  for (const uint32_t bound : {0x8228B9D8u, 0x820B8E8Cu}) put_f32(bound, 100.0f);
  const uint32_t target = kPlayerRecords + 92 * 1 + 76;
  struct Case {
    uint32_t held;
    float x;
  };
  // Team 1's far end mirrors: 1 | 4 becomes 2 | 8, 2 | 8 becomes 1 | 4.
  for (const Case& c : {Case{1 | 4, 8.5f}, Case{2 | 8, 0.0f}}) {
    input(1, c.held, 0);
    request(1).frames = 77;
    ctx.r3 = 1;
    ctx.r4 = 0x305;
    calls.clear();
    sub_82680BE0(ctx, base);
    EXPECT_EQ(request(1).code, 5) << c.held;
    // Reset, then counted once by the target set-up of the request.
    EXPECT_EQ(request(1).frames.get(), 1) << c.held;
    EXPECT_FLOAT_EQ(guest::load_f32(base, target), c.x) << c.held;
    EXPECT_FLOAT_EQ(guest::load_f32(base, target + 8), 7.0f) << c.held;
  }
}

TEST_F(PadButtonsTest, TapAndHoldModes) {
  // Kind 1 posts its argument's low byte as the team request when it fires.
  struct Case {
    uint32_t mode;
    int release_at;  // evaluation at which the buttons come up; 0 never
    bool fires;
    int cleared_at;
  };
  const std::vector<Case> cases = {
      {1, 2, true, 2},  {1, 3, true, 3},  {1, 4, true, 4},  {1, 5, true, 5}, {1, 0, false, 5},
      {0, 2, false, 2}, {0, 4, false, 4}, {0, 5, false, 5}, {0, 0, true, 5},
  };
  for (const Case& c : cases) {
    team(1).request = 0;
    arm(3, 1, 0x302, 0, c.mode, 0xC00);
    int cleared = 0;
    for (int n = 1; n <= 6 && cleared == 0; ++n) {
      input(3, n == c.release_at ? 0x200 : 0x400, 0);  // 0x200 is outside the mask
      run(sub_82680C70, 3);
      if (pending(3).kind.get() == -1) cleared = n;
    }
    EXPECT_EQ(cleared, c.cleared_at) << c.mode << " " << c.release_at;
    EXPECT_EQ(team(1).request, c.fires ? 2 : 0) << c.mode << " " << c.release_at;
    if (cleared != 0) expect_pending(3, -1, 0, 0, 0, 0);
  }
}

TEST_F(PadButtonsTest, PendingKindsAndInactiveRecords) {
  // Kind 0 requests its action, except for the player whose contact is processed.
  ball(base).contact_player = 1;
  request(0).frames = 77;
  arm(0, 0, 4, 0, 1, 0x300);
  run(sub_82680C70, 0);
  EXPECT_EQ(request(0).code, 4);
  EXPECT_EQ(request(0).frames.get(), 1);  // requested: reset and counted once
  ball(base).contact_player = 0;
  request(0).code = 9;
  request(0).frames = 77;
  arm(0, 0, 4, 0, 1, 0x300);
  run(sub_82680C70, 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(request(0).code, 9);
  EXPECT_EQ(request(0).frames.get(), 77);
  EXPECT_EQ(pending(0).kind.get(), -1);

  // Kind 2 calls its routine with the player.
  constexpr uint32_t kRoutine = 0x82680FAC;
  std::vector<uint32_t> called;
  fake(kRoutine, [&](PPCContext& c, uint8_t*) { called.push_back(guest::r32(c.r3)); });
  arm(2, 2, 0, kRoutine, 1, 0x300);
  run(sub_82680C70, 2);
  EXPECT_EQ(called, std::vector<uint32_t>{2});
  EXPECT_EQ(pending(2).kind.get(), -1);

  // Kind 3 and above: cleared without effect.
  arm(2, 3, 1, kRoutine, 1, 0x300);
  run(sub_82680C70, 2);
  EXPECT_EQ(called.size(), 1u);
  EXPECT_TRUE(calls.empty());
  expect_pending(2, -1, 0, 0, 0, 0);

  // A mask of 0 or the kind -1: untouched, not even counted.
  arm(1, 1, 2, 0, 1, 0);
  run(sub_82680C70, 1);
  expect_pending(1, 1, 2, 0, 1, 0);
  arm(1, -1, 2, 0, 1, 0x300);
  run(sub_82680C70, 1);
  expect_pending(1, -1, 2, 0, 1, 0x300);
  EXPECT_EQ(team(1).request, 0);
}

TEST_F(PadButtonsTest, TeamButtonPreStep) {
  auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
  // The ball on team 1's side; player 1 presses the second buttons.
  const auto prepare = [&](uint32_t held, uint32_t press) {
    kBallSide(base) = 1;
    team(1) = VolleyTeamRecord{};
    character(base, 1).action_state = 0;
    rec(1).may_play = 0;
    pending(1).kind = -1;
    input(1, held, press);
  };
  // Held 8 is 8 from team 1's own end, 4 from its far end.
  prepare(8, 0x400);
  run(sub_82680D88, 1);
  EXPECT_EQ(team(1).direction, 8);
  expect_pending(1, 2, 0, kTeamRoutine, 1, 0xC00);
  EXPECT_TRUE(calls.empty());

  // Forward (1) asks whether a tactic may start; refused (the partner is in
  // a planned action with a contact), the routine is armed.
  constexpr uint16_t kContactAction = 50;
  put_u16(kActionTiming + 24 * kContactAction + offsetof(VolleyActionTiming, contact_mark), 1);
  character(base, 3).action_state = 2;
  character(base, 3).action = kContactAction;
  prepare(1 | 8, 0x800);
  run(sub_82680D88, 1);
  EXPECT_EQ(team(1).direction, 9);
  EXPECT_EQ(team(1).request, 0);
  expect_pending(1, 2, 0, kTeamRoutine, 1, 0xC00);

  // Allowed: the team tactic is requested with the direction from the far end.
  character(base, 3).action_state = 0;
  tactic.active = 0;
  tactic.builds = 3;
  tactic.planned = 1;
  prepare(1 | 8, 0x800);
  run(sub_82680D88, 1);
  EXPECT_EQ(team(1).request, 2);
  EXPECT_EQ(team(1).direction, 2 | 4);
  EXPECT_EQ(tactic.active.get(), 1u);
  EXPECT_EQ(tactic.builds.get(), 0u);
  EXPECT_EQ(tactic.planned, 255);
  EXPECT_EQ(pending(1).kind.get(), -1);

  // None of these acts.
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> gates = {
      {"ball side", [&] { kBallSide(base) = 0; }},
      {"request", [&] { team(1).request = 1; }},
      {"touches", [&] { team(1).touches = 1; }},
      {"state 4", [&] { character(base, 1).action_state = 4; }},
      {"state 5", [&] { character(base, 1).action_state = 5; }},
      {"state 2 playing",
       [&] {
         character(base, 1).action_state = 2;
         rec(1).may_play = 1;
       }},
      {"first buttons", [&] { input(1, 8, 0x200); }},
      {"held only", [&] { input(1, 0x400, 0x400, 2); }},
  };
  for (const Case& g : gates) {
    prepare(8, 0x400);
    g.change();
    const uint8_t request_before = team(1).request;
    run(sub_82680D88, 1);
    EXPECT_EQ(pending(1).kind.get(), -1) << g.what;
    EXPECT_EQ(team(1).direction, 0) << g.what;
    EXPECT_EQ(team(1).request, request_before) << g.what;
  }
  // Player 1 in state 2 without its may-play flag still acts.
  prepare(8, 0x400);
  character(base, 1).action_state = 2;
  run(sub_82680D88, 1);
  EXPECT_EQ(pending(1).kind.get(), 2);
}

TEST_F(PadButtonsTest, TeamRoutineByThePostedDirection) {
  struct Case {
    uint8_t direction, request;
    uint8_t code;  // 9: nothing requested
  };
  // Player 2 of team 0, whose far end keeps the held codes.
  input(2, 4, 0);
  for (const Case& c :
       {Case{1, 0, 9}, Case{3, 0, 9}, Case{2, 1, 2}, Case{0, 1, 3}, Case{8, 1, 3}}) {
    team(0).direction = c.direction;
    team(0).request = 0;
    request(2).code = 9;
    request(2).frames = 77;
    run(sub_82680F68, 2);
    EXPECT_EQ(team(0).request, c.request) << int(c.direction);
    EXPECT_EQ(request(2).code, c.code) << int(c.direction);
    // A request resets the frame count and its target set-up counts it once.
    EXPECT_EQ(request(2).frames.get(), c.code == 9 ? 77 : 1) << int(c.direction);
  }
}

TEST_F(PadButtonsTest, ButtonActionsOfAFreePlayer) {
  // With the ball at rest on team 0's side the ball is player 0's; a partner
  // in action 420 is busy. Turning to the ball runs the fixed-height chooser,
  // whose empty options each plan the turn to the player's facing and choose
  // nothing, so it starts script 8 as well.
  constexpr uint16_t kBusyAction = 420;
  struct Case {
    uint8_t touches, team_request;
    uint32_t held, press;
    bool partner_busy;
    int32_t code;  // requested action, -1 none
    bool script8, turned;
    int32_t kind;
    uint32_t argument, mask;
  };
  // Player 0 of team 0: its own end mirrors the codes, its far end keeps them.
  const std::vector<Case> cases = {
      {0, 0, 4, 0x100, false, 5, true, true, 0, 4, 0x300},
      {0, 0, 4, 0x800, false, 0, true, false, -1, 0, 0},
      {0, 1, 2, 0x400, false, -1, false, false, -1, 0, 0},  // own-end forward
      {0, 1, 1, 0x400, false, 2, true, false, -1, 0, 0},    // own-end back
      {0, 1, 8, 0x400, false, 3, true, true, -1, 0, 0},
      {1, 0, 0, 0x800, true, 1, true, true, -1, 0, 0},
      {1, 0, 0, 0x800, false, 2, true, true, 0, 3, 0xC00},
      {2, 0, 0, 0xC00, false, 5, true, true, 0, 4, 0xC00},
      {0, 0, 0, 0x0F0, false, -1, false, false, -1, 0, 0},  // no button
  };
  // The chooser's facing query leaves its turn in the script's turning word.
  const auto turns = [&] {
    return guest::at<VolleyAiScript>(base, kAiScripts).turning.get() != 0x1234;
  };
  for (const Case& c : cases) {
    team(0).touches = c.touches;
    team(0).request = c.team_request;
    team(0).taker = 0;  // the gate lets the designated player through
    character(base, 2).action = c.partner_busy ? kBusyAction : 0;
    input(0, c.held, c.press);
    request(0).code = 0xEE;
    request(0).frames = 77;
    pending(0).kind = -1;
    character(base, 0).queued = 0xFFFF;
    guest::at<VolleyAiScript>(base, kAiScripts).position = 0;
    guest::at<VolleyAiScript>(base, kAiScripts).turning = 0x1234;
    run(sub_82680548, 0);
    const std::string what = fmt::format("{} {} {:X}", c.touches, c.held, c.press);
    EXPECT_EQ(request(0).code, c.code < 0 ? 0xEE : c.code) << what;
    EXPECT_EQ(request(0).frames.get(), c.code < 0 ? 77 : 1) << what;
    EXPECT_EQ(script_of(0), c.script8 ? script(8) : 0u) << what;
    EXPECT_EQ(turns(), c.turned) << what;
    if (c.kind < 0) {
      EXPECT_EQ(pending(0).kind.get(), -1) << what;
    } else {
      expect_pending(0, c.kind, c.argument, 0, 0, c.mask);
    }
  }

  // The ball not the player's (its contact still running, or the team's
  // three touches made), or the gate closed: nothing.
  const std::vector<std::pair<const char*, std::function<void()>>> closed = {
      {"contact running", [&] { ball(base).contact_state = 1; }},
      {"three touches", [&] { team(0).touches = 3; }},
      {"other taker", [&] { team(0).taker = 2; }},
  };
  for (const auto& [what, change] : closed) {
    ball(base).contact_state = 0;
    team(0).touches = 0;
    team(0).taker = 0;
    change();
    input(0, 0, 0x100);
    request(0).code = 0xEE;
    pending(0).kind = -1;
    guest::at<VolleyAiScript>(base, kAiScripts).position = 0;
    guest::at<VolleyAiScript>(base, kAiScripts).turning = 0x1234;
    run(sub_82680548, 0);
    EXPECT_EQ(request(0).code, 0xEE) << what;
    EXPECT_EQ(pending(0).kind.get(), -1) << what;
    EXPECT_EQ(script_of(0), 0u) << what;
  }
}

TEST_F(PadButtonsTest, ButtonActionsTakeTheBufferedPressOnlyWithoutAPressNow) {
  answer_with([](uint32_t, uint32_t) { return 1u; });
  team(0).taker = 0;
  // Two states: 0x200 pressed three frames ago (held two frames), then the
  // latest state; the player's last action state gives a window of 5 frames.
  auto& clock = guest::at<VolleyStateClock>(base, kStateClock);
  clock.players[0].state = 1;
  clock.players[0].state_frames = 5;
  const auto history = [&](uint32_t latest_frames, uint32_t latest_press) {
    auto& s = guest::at<VolleyPlayerSlots>(base, kPlayerSlots);
    clear_history(s);
    s.newest = 2;
    s.entries[1].duration = 2;
    s.entries[1].held = 0x200;
    s.entries[1].press = 0x200;
    s.entries[2].duration = latest_frames;
    s.entries[2].held = 0x800;
    s.entries[2].press = latest_press;
  };
  history(2, 0);  // nothing pressed now: the buffered first button acts
  request(0).code = 0xEE;
  run(sub_82680548, 0);
  EXPECT_EQ(request(0).code, 5);
  history(1, 0x080);  // a press now, outside the buttons: the buffer is not asked
  request(0).code = 0xEE;
  run(sub_82680548, 0);
  EXPECT_EQ(request(0).code, 0xEE);
}

TEST_F(PadButtonsTest, BallGate) {
  // The reach walk: one predicted point on team 1's half (z > 0), checked
  // from a distance under 20 by the class-0 timing check, whose empty windows
  // pass at the ball's first frame. Player 1 stands at x = 0, its partner at
  // x = 50: a point at x = 0 is 1's, at x = 50 its partner's, at x = 200 no
  // one's.
  put_f32(0x82C09C48, 20.0f);
  character(base, 1).position.z = 10.0f;
  character(base, 3).position.x = 50.0f;
  character(base, 3).position.z = 10.0f;
  auto& b = ball(base);
  b.trajectory_count = 1;
  b.trajectory[0].z = 10.0f;
  // Player 1 and its partner 3; action 40 is of class 3, action 1000 lies past the table.
  put_u8(kActionTable + 32 * 40 + 1, 3);
  put_u8(kActionTable + 32 * 1000 + 1, 3);
  struct Case {
    const char* what;
    uint8_t taker;
    uint16_t queued;
    uint8_t state, may_play, rank, contact_player, contact_code, touches;
    uint32_t held;
    float point_x;
    uint32_t result;
  };
  const std::vector<Case> cases = {
      {"designated", 1, 40, 0, 1, 1, 0, 0, 0, 0, 200.0f, 1},
      {"other designated", 3, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 200.0f, 0},
      {"partner starts a play", 0xFF, 40, 0, 0, 0, 0, 0, 0, 0, 200.0f, 0},
      {"partner plays its class", 0xFF, 40, 3, 0, 0, 0, 0, 0, 0, 200.0f, 1},
      {"id past the table", 0xFF, 1000, 0, 0, 0, 0, 0, 0, 0, 200.0f, 1},
      {"state 4 net touch", 0xFF, 0xFFFF, 4, 1, 0, 0, 9, 0, 0, 200.0f, 0},
      {"state 4 net tape", 0xFF, 0xFFFF, 4, 1, 0, 2, 10, 0, 0, 200.0f, 0},
      {"state 4 own contact", 0xFF, 0xFFFF, 4, 1, 0, 1, 9, 0, 0, 200.0f, 1},
      {"state 4 other code", 0xFF, 0xFFFF, 4, 1, 0, 0, 8, 0, 0, 200.0f, 1},
      {"state 2 ranked", 0xFF, 0xFFFF, 2, 1, 3, 0, 0, 0, 0, 200.0f, 0},
      {"state 2 unranked", 0xFF, 0xFFFF, 2, 1, 0, 0, 0, 0, 0, 200.0f, 1},
      {"state 3 playing", 0xFF, 0xFFFF, 3, 1, 0, 0, 0, 0, 0, 200.0f, 0},
      {"state 3 idle", 0xFF, 0xFFFF, 3, 0, 0, 0, 0, 0, 0, 200.0f, 1},
      {"touched", 0xFF, 0xFFFF, 0, 0, 0, 0, 0, 1, 0x400, 50.0f, 1},
      {"second buttons, p reaches", 0xFF, 0xFFFF, 0, 0, 0, 0, 0, 0, 0x400, 0.0f, 1},
      {"second buttons, only q", 0xFF, 0xFFFF, 0, 0, 0, 0, 0, 0, 0x800, 50.0f, 0},
      {"second buttons, neither", 0xFF, 0xFFFF, 0, 0, 0, 0, 0, 0, 0x800, 200.0f, 1},
  };
  for (const Case& c : cases) {
    team(1).taker = c.taker;
    team(1).touches = c.touches;
    character(base, 3).queued = c.queued;
    character(base, 3).action_state = c.state;
    rec(3).may_play = c.may_play;
    rec(3).rank = c.rank;
    ball(base).contact_player = c.contact_player;
    ball(base).contact_code = c.contact_code;
    b.trajectory[0].x = c.point_x;
    input(1, c.held, 0);
    ctx.r3 = 0x101;  // only the low byte is the player
    calls.clear();
    sub_82680918(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result) << c.what;
  }
}

}  // namespace
}  // namespace velra::test
