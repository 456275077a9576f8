// The per-frame control of a pad-driven player: what each match phase and
// action state runs, and the pending button action evaluated last.
#include "pad_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kNetBandLow = 0x8228B9B0;

class VolleyballPadControlTest : public PadFixture {
 protected:
  void SetUp() override {
    PadFixture::SetUp();
    // Every routine not yet translated answers "no".
    answer = [](uint32_t, PPCContext& c, uint8_t*) { c.r3 = 0; };
    // The band around the net: z from -1 to the unit value 1.
    put_f32(kNetBandLow, -1.0f);
  }
  void control(uint32_t p) {
    calls.clear();
    ctx.r3 = p;
    sub_8267FE18(ctx, base);
  }
};

TEST_F(VolleyballPadControlTest, ServePhase) {
  kMatchPhase(base) = 2;
  kServingTeam(base) = 1;
  team(1).server = 3;
  kAfterFrames(base) = 3;
  struct Case {
    uint8_t flag;
    uint32_t p;
    uint8_t state;
    uint32_t script;  // 0: none started
  };
  // Without input the movement of the frame is the zero vector, which starts
  // the idle script 1.
  for (const Case& c : {Case{1, 3, 0, 4}, Case{1, 1, 0, 1}, Case{1, 0, 0, 1},
                        Case{0, 3, 0, 4},  // the serve control: plain stance
                        Case{0, 1, 0, 1},  // moves
                        Case{0, 1, 2, 0}}) {
    kMatchModeFlag(base) = c.flag;
    character(base, c.p).action_state = c.state;
    guest::at<VolleyAiScript>(base, kAiScripts + 56 * c.p).position = 0;
    control(c.p);
    EXPECT_EQ(script_of(c.p), c.script == 0 ? 0 : script(c.script)) << int(c.flag) << " " << c.p;
  }
}

TEST_F(VolleyballPadControlTest, RallyByActionState) {
  kMatchPhase(base) = 3;
  // State 5: only the pre-steps and the pending action.
  character(base, 2).action_state = 5;
  control(2);
  EXPECT_TRUE(calls.empty());
  // The rally mode 2 turns the rally into movement, whatever the state.
  // (Without input the movement starts the idle script 1.)
  EXPECT_EQ(script_of(2), 0u);
  ball(base).rally_mode = 2;
  control(2);
  EXPECT_EQ(script_of(2), script(1));
  kMatchPhase(base) = 4;
  ball(base).rally_mode = 0;
  guest::at<VolleyAiScript>(base, kAiScripts + 56 * 2).position = 0;
  control(2);
  EXPECT_EQ(script_of(2), script(1));
  guest::at<VolleyAiScript>(base, kAiScripts + 56 * 2).position = 0;
  kMatchPhase(base) = 5;
  control(2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(script_of(2), 0u);
  kMatchPhase(base) = 3;

  // State 4: the jump control (a later stage marks the press).
  character(base, 2).action_state = 4;
  rec(2).stage = 3;
  rec(2).stage59 = 5;
  input(2, 0, 0x100);
  control(2);
  EXPECT_EQ(rec(2).stage59, 4);
}

TEST_F(VolleyballPadControlTest, FreePlayer) {
  kMatchPhase(base) = 3;
  const uint32_t p = 1;
  auto& s = guest::at<VolleyAiScript>(base, kAiScripts + 56 * p);
  const std::string reach_call = fmt::format("8267B090({})", p);
  // The tactic assigned to this player: script 24 and nothing else.
  team(1).request = 2;
  auto& tactic = guest::at<VolleyTeamTactic>(base, kTeamTactic);
  tactic.active = 1;
  tactic.planned = p;
  // A pending team request fires on the released buttons all the same.
  pending(p).kind = 1;
  pending(p).argument = 7;
  pending(p).mode = 1;
  pending(p).mask = 0x300;
  control(p);
  EXPECT_EQ(script_of(p), script(24));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(team(1).request, 7);
  EXPECT_EQ(pending(p).kind.get(), -1);
  team(1).request = 2;
  tactic.planned = 3;

  // The next touch is the player's (the opponents' net touch is its to
  // take) and it reaches the flight y = 4τ − τ², z = τ − 2.5 where it comes
  // down through the crossing height 3 on its side (τ = 3, two frames on,
  // at z = 0.5): script 10 runs, so the pad waits.
  put_f32(0x821CE398, -0.5f);
  put_f32(0x821CE5A0, 4.0f);
  put_f32(0x821CE4A4, 2.0f);
  put_f32(0x820BD90C, 0.5f);
  put_f32(0x823EBA6C, 3.0f);
  auto& b = ball(base);
  b.origin = {1.0f, 0.0f, -2.5f};
  b.flight_velocity = {0.0f, 4.0f, 1.0f};
  b.gravity = 2.0f;
  b.ball_t = 1.0f;
  b.contact_player = 0;
  b.contact_code = 9;
  b.tape_receiver = p;
  character(base, p).position = {1.0f, 0.0f, 0.5f};
  s.position = 0;
  control(p);
  EXPECT_EQ(script_of(p), script(10));

  // A script that has ended lets the pad act: the movement (no input: the
  // idle script 1), the button actions (none: player 3 is the designated
  // taker), and the net reaction (the player in the band, the ball off its
  // side after its team played) starts script 11 on a first-button press.
  b.contact_code = 0;  // not the player's touch
  kBallSide(base) = 1;
  team(1).taker = 3;
  put_u32(script(7), 0);
  s.position = script(7);
  rec(p).receive_state = 3;
  rec(p).receive_frames = 40;
  request(p).code = 0xEE;
  input(p, 0, 0x200);
  control(p);
  EXPECT_EQ(script_of(p), script(11));
  EXPECT_EQ(rec(p).receive_state.get(), 0u);
  EXPECT_EQ(rec(p).receive_frames.get(), 0u);
  EXPECT_EQ(request(p).code, 0xEE);

  // No net reaction (the player outside the band), or a press outside the
  // first buttons: no script 11, the movement's idle script stays.
  for (const auto& [z, press] : {std::pair{1.5f, 0x200u}, std::pair{0.5f, 0x800u}}) {
    character(base, p).position.z = z;
    s.position = script(7);
    input(p, 0, press);
    control(p);
    EXPECT_EQ(script_of(p), script(1)) << z << " " << press;
  }
}

TEST_F(VolleyballPadControlTest, FreePlayerTakesTheBufferedPressOnlyWithoutAPressNow) {
  kMatchPhase(base) = 3;
  // Player 0 in the band reacts at the net: the ball is over the net on
  // team 1's side after team 0 played. Player 2 is the designated taker, so
  // the button actions do nothing.
  ball(base).pos.z = 0.5f;
  team(0).taker = 2;
  put_u32(script(7), 0);
  auto& clock = guest::at<VolleyStateClock>(base, kStateClock);
  clock.players[0].state = 1;
  clock.players[0].state_frames = 5;
  auto& slots = guest::at<VolleyPlayerSlots>(base, kPlayerSlots);
  const auto history = [&](uint32_t latest_frames, uint32_t latest_press) {
    clear_history(slots);
    slots.newest = 2;
    slots.entries[1].duration = 2;
    slots.entries[1].held = 0x200;
    slots.entries[1].press = 0x100;  // pressed three frames ago
    slots.entries[2].duration = latest_frames;
    slots.entries[2].held = 0x800;
    slots.entries[2].press = latest_press;
  };
  for (const auto& [frames, press, started] :
       {std::tuple{2u, 0u, true}, std::tuple{1u, 0x800u, false}}) {
    history(frames, press);
    guest::at<VolleyAiScript>(base, kAiScripts).position = script(7);
    control(0);
    EXPECT_EQ(script_of(0), started ? script(11) : script(1)) << press;
  }
}

TEST_F(VolleyballPadControlTest, SettingPlayer) {
  kMatchPhase(base) = 3;
  character(base, 0).action_state = 1;
  team(0).touches = 1;  // keeps the team pre-step out of the second-button case
  auto& timer = guest::at<VolleyServeBlock>(base, kServeBlock).set_timer;
  auto& situation = guest::at<VolleySituation>(base, kSituation);
  // The grid of a player in action state 1 starts from the serve grid; no
  // held direction picks its point 0.
  put_f32(0x82B11DC0, 3.0f);
  put_f32(0x82B11DC4, 11.0f);
  struct Case {
    uint8_t situation;
    float timer;
    uint32_t press;
    bool aims, sets;
  };
  for (const Case& c : {Case{1, 2.0f, 0x100, true, true}, Case{1, NAN, 0x200, true, true},
                        Case{1, 2.0f, 0x800, true, false}, Case{1, 0.0f, 0x100, false, false},
                        Case{2, 2.0f, 0x100, false, false}}) {
    situation.code = c.situation;
    timer = c.timer;
    input(0, 0, c.press);
    guest::at<VolleyAiScript>(base, kAiScripts).position = 0;
    rec(0).target = {0.0f, 9.0f, 0.0f};
    control(0);
    EXPECT_EQ(rec(0).target.x.get(), c.aims ? 3.0f : 0.0f) << c.timer;
    EXPECT_EQ(rec(0).target.y.get(), c.aims ? 0.0f : 9.0f) << c.timer;
    EXPECT_EQ(rec(0).target.z.get(), c.aims ? 11.0f : 0.0f) << c.timer;
    EXPECT_EQ(script_of(0), c.sets ? script(15) : 0u) << c.timer;
  }
}

TEST_F(VolleyballPadControlTest, PlayingPlayerAimsByTheHeldDirection) {
  kMatchPhase(base) = 3;
  struct Case {
    uint8_t state, contact_player, contact_state, may_play;
    bool aims;
  };
  // Player 3 of team 1: from its far end the held 4 is 8.
  input(3, 4, 0);
  for (const Case& c : {Case{2, 0, 0, 1, true}, Case{3, 3, 5, 1, true}, Case{2, 3, 4, 1, false},
                        Case{3, 1, 0, 0, false}}) {
    character(base, 3).action_state = c.state;
    ball(base).contact_player = c.contact_player;
    ball(base).contact_state = c.contact_state;
    rec(3).may_play = c.may_play;
    request(3).frames = 77;
    control(3);
    // The contact target set-up counts the frames of the request it aims.
    EXPECT_EQ(request(3).frames.get(), c.aims ? 78 : 77)
        << int(c.state) << " " << int(c.contact_player);
  }
}

TEST_F(VolleyballPadControlTest, PreStepsFirstPendingActionLast) {
  // Phase 3, player 0 free with its script running. The partner command
  // turns the second stick into a command, the team pre-step arms the team
  // routine from a second-button press, and the pending evaluation counts it
  // in the same frame.
  kMatchPhase(base) = 3;
  team(0).pad_member = 1;
  character(base, 2).control = 1;
  kBallSide(base) = 0;
  input(0, 16 | 0x800, 0x800);
  guest::at<VolleyAiScript>(base, kAiScripts).position = script(3);
  control(0);
  EXPECT_EQ(guest::at<VolleyMovePlan>(base, kMovePlans).slot_bits, 2);
  EXPECT_EQ(pending(0).kind.get(), 2);
  EXPECT_EQ(pending(0).routine.get(), 0x82680F68u);
  EXPECT_EQ(pending(0).frames.get(), 1u);
}

}  // namespace
}  // namespace velra::test
