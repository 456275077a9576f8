// The ball frame's entry, the ball commit and the contact dispatch: one
// contact a frame, the rows of the action codes with their states, flags,
// responses and ball events, the paths of actions 0 and 1, the aimed
// relaunch of action 7, and the replay branch of the entry.
#include <algorithm>
#include <cmath>

#include "ball_frame_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kVariant = 0x8394E7FA;
constexpr uint32_t kGirlIndex = 0x82BE4B58;    // u8 by character code
constexpr uint32_t kGirlMotions = 0x82ADEFAC;  // word by girl: its motion list

class BallFrameTest : public BallFrameFixture {
 protected:
  VolleyPlayerRecord& record(uint32_t p) {
    return guest::at<VolleyPlayerRecord>(base, kPlayerRecords + 92 * p);
  }
  void commit(uint64_t p, uint64_t action, float argument) {
    ctx.r3 = p;
    ctx.r4 = action;
    ctx.f1 = argument;
    sub_82682590(ctx, base);
  }
  void pending(uint8_t code, uint8_t player = 1) {
    b().pending_code = code;
    b().pending_player = player;
    b().pending_state = 6;
    b().pending_action = 0x0246;
    b().pending_argument = 0.375f;
  }
};

TEST_F(BallFrameTest, TheFirstCommitOfAFrameWinsAndOnlyTheFourPlayersCommit) {
  for (uint32_t p : {1u, 2u, 4u}) {
    character(base, p).action_state = static_cast<uint8_t>(10 + p);
    character(base, p).action = static_cast<uint16_t>(0x1200 + p);
    record(p).target = {1.5f * p, 2.5f * p, 3.5f * p};
    record(p).target_time = 4.25f * p;
  }
  commit(2, 0x305, 0.75f);
  commit(1, 4, 0.25f);  // a contact is pending: ignored
  EXPECT_EQ(b().pending_code, 5);
  EXPECT_EQ(b().pending_player, 2);
  EXPECT_EQ(b().pending_state, 12);
  EXPECT_EQ(b().pending_action.get(), 0x1202);
  EXPECT_EQ(b().pending_argument.get(), 0.75f);
  EXPECT_EQ(b().planned_T.get(), 8.5f);
  EXPECT_EQ(b().commit_target.x.get(), 3.0f);
  EXPECT_EQ(b().commit_target.y.get(), 5.0f);
  EXPECT_EQ(b().commit_target.z.get(), 7.0f);

  // A record outside the four players commits nothing.
  for (uint64_t p : {uint64_t{4}, uint64_t{0xFFFFFFFF}}) {
    b().pending_code = 0xFF;
    commit(p, 6, 0.5f);
    EXPECT_EQ(b().pending_code, 0xFF) << p;
    EXPECT_EQ(b().pending_player, 2);
    EXPECT_EQ(b().planned_T.get(), 8.5f);
    EXPECT_EQ(b().commit_target.x.get(), 3.0f);
  }
}

TEST_F(BallFrameTest, EachActionCodeSetsItsStateAndFlagAndPlaysItsEvent) {
  put_f32(kK1, 1.25f);  // the clock restarts at K1
  // Each row's response is seen by the calls it makes to routines of the
  // match flow, by the event whose pattern it started and by the flight it
  // starts, which writes the flight velocity.
  struct Case {
    uint8_t code;
    uint8_t variant;
    uint16_t action;  // current action of the contact player
    uint8_t state, flag;
    std::vector<std::string> calls;
    bool launched;
  };
  const std::string h = "826868D8";
  const std::vector<std::string> receive = {h, "event 2", "receiving point"};
  const Case cases[] = {
      {2, 0, 0, 1, 1, {h, "event 3"}, true},
      {2, 1, 0, 1, 1, {h, "event 4"}, true},
      {2, 2, 0, 1, 1, {h, "event 5"}, true},
      {2, 3, 0, 1, 1, {h}, true},
      {3, 0, 0, 1, 1, {h, "event 2"}, true},
      {4, 0, 0, 2, 1, {h, "event 1"}, true},
      {5, 0, 0, 3, 1, {h, "event 0"}, false},
      // The net response, which relaunches with the ball's velocity for
      // this argument, runs after its event.
      {6, 0, 579, 1, 1, {h, "event 6"}, true},
      {6, 0, 580, 1, 1, {h, "event 7"}, true},
      {6, 0, 582, 1, 1, {h, "event 7"}, true},
      {6, 0, 583, 1, 1, {h, "event 6"}, true},
      {9, 0, 0, 4, 0, {h}, false},  // consumed without state, flag or event
      {10, 0, 0, 1, 1, receive, true},
      {11, 2, 0, 4, 0, {h}, false},
      {0xFE, 2, 0, 4, 0, {h}, false},
  };
  const auto launched = [&] { return b().flight_velocity.x.get() != 9.0f; };
  // Players 0 and 2 of the other team stand at x 3 and x -5, player 0
  // nearer to the committed target point (the origin): a target at her x
  // (her receiving point) shows the receiver aim of code 10.
  character(base, 0).position.x = 3.0f;
  character(base, 2).position.x = -5.0f;
  const auto seen = [&] {
    std::vector<std::string> out = calls();
    if (b().target.x.get() == 3.0f && record(1).target.x.get() == 3.0f) {
      out.push_back("receiving point");
    }
    return out;
  };
  for (const Case& c : cases) {
    pending(c.code);
    b().pending_argument = -0.375f;
    put_u8(kVariant, c.variant);
    character(base, 1).action = c.action;
    character(base, 0).action = 580;  // not the contact player
    b().ball_state = 4;
    b().contact_flag = 7;
    b().ball_t = 5.0f;
    b().whole_frames = 9;
    b().pos = {7.0f, 0.0f, 0.0f};
    b().velocity = {0.5f, 1.5f, -2.5f};
    b().flight_velocity = {9.0f, 9.0f, 9.0f};
    b().target = {};
    record(1).target = {};
    ball_frame();
    const std::string what =
        fmt::format("code {} variant {} action {}", c.code, c.variant, c.action);
    EXPECT_EQ(seen(), c.calls) << what;
    EXPECT_EQ(b().ball_state, c.state) << what;
    EXPECT_EQ(b().contact_flag, c.flag) << what;
    EXPECT_EQ(b().pending_code, 0xFF) << what;
    EXPECT_EQ(b().ball_t.get(), 1.25f) << what;
    EXPECT_EQ(b().whole_frames.get(), 1) << what;
    EXPECT_EQ(launched(), c.launched) << what;
    if (c.code == 6) {
      EXPECT_EQ(b().flight_velocity.x.get(), 0.5f) << what;
      EXPECT_EQ(b().flight_velocity.y.get(), 1.5f) << what;
      EXPECT_EQ(b().flight_velocity.z.get(), -2.5f) << what;
    }
    // The pending contact became the current one; the snapshot holds the
    // block as the frame found it.
    EXPECT_EQ(b().contact_code, c.code);
    EXPECT_EQ(b().contact_player, 1);
    EXPECT_EQ(b().contact_state, 6);
    EXPECT_EQ(b().contact_action.get(), 0x0246);
    EXPECT_EQ(b().contact_argument.get(), -0.375f);
    const auto& before = guest::at<VolleyBallState>(base, kBallSnapshot);
    EXPECT_EQ(before.pending_code, c.code);
    EXPECT_EQ(before.contact_flag, 7);
    EXPECT_EQ(before.pos.x.get(), 7.0f);
  }

  // Without a pending contact nothing is dispatched and the clock is kept.
  b().ball_state = 4;
  b().ball_t = 5.0f;
  b().contact_flag = 7;
  ball_frame();
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(b().ball_t.get(), 5.0f);
  EXPECT_EQ(b().contact_flag, 0);
}

TEST_F(BallFrameTest, ALaunchPlaysItsEventOnlyWhenItAnswersOne) {
  put_f32(0x8228BBA8, 1.0f);    // speed factor
  put_f32(0x821CE4B8, 100.0f);  // high speed bound
  put_f32(0x821CE4D0, 3.0f);    // soft speed
  put_f32(kLaunchVector + 8, 1.0f);
  for (const float uz : {1.0f, -1.0f}) {  // forward and soft: 0; turned back: 1
    pending(8);
    b().speed = 2.0f;
    b().velocity = {0.0f, 0.0f, uz};
    b().pos = {0.0f, 1.0f, 0.0f};
    ball_frame();
    EXPECT_EQ(b().ball_state, 1) << uz;
    EXPECT_EQ(b().contact_flag, 2) << uz;
    const std::vector<std::string> silent = {"826868D8"}, played = {"826868D8", "event 12"};
    EXPECT_EQ(calls(), uz > 0 ? silent : played);
    EXPECT_EQ(b().flight_velocity.z.get(), 2.0f);  // the launch ran
  }
}

TEST_F(BallFrameTest, TheAimedRelaunchFliesToTheCommittedTargetAndOverTheNet) {
  constexpr uint32_t kNetLow = 0x823EBA68, kNetHigh = 0x823EBEA4;
  constexpr uint32_t kPasses = 0x82685990, kClears = 0x82685910;
  put_f32(kNetHigh, 2.25f);
  // From (0, 1, 2) the flight to (0, 1, target z) in the planned time 2 has
  // the velocity (0, 2, (target z − 2) / 2). Toward the net (target z −2) it
  // reaches the plane z = 0 after 1 at the height 2: below a limit KN1 of
  // 2.5, not below 1.75. The vertical speed that passes there at KN2 = 2.25
  // instead is g·t·KG − (1 − 2.25) / t = 2.25. The net queries answer the
  // same when they are not built.
  struct Case {
    float limit, target_z;
    bool lifted;
  };
  const Case cases[] = {
      {2.5f, -2.0f, true},
      {1.75f, -2.0f, false},  // passes above the limit: the flight stands
      {2.5f, 6.0f, false},    // away from the net
  };
  for (const Case& c : cases) {
    put_f32(kNetLow, c.limit);
    pending(7);
    b().planned_T = 2.0f;
    b().commit_target = {0.0f, 1.0f, c.target_z};
    b().pos = {0.0f, 1.0f, 2.0f};
    answers[kPasses] = [&](PPCContext& cc) {
      EXPECT_EQ(cc.f1, c.limit);
      cc.r3 = c.lifted ? 1 : 0;
    };
    answers[kClears] = [&](PPCContext& cc) {
      EXPECT_EQ(cc.f1, 2.25);
      cc.f1 = 2.25;
    };
    ball_frame();
    const std::string what = fmt::format("limit {} target {}", c.limit, c.target_z);
    EXPECT_EQ(b().ball_state, 3) << what;
    EXPECT_EQ(b().contact_flag, 1) << what;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "event 8"), 1) << what;
    EXPECT_EQ(b().flight_velocity.x.get(), 0.0f) << what;
    EXPECT_EQ(b().flight_velocity.z.get(), (c.target_z - 2.0f) / 2.0f) << what;
    EXPECT_EQ(b().flight_velocity.y.get(), c.lifted ? 2.25f : 2.0f) << what;
    // The flight to the target keeps it; a relaunch from the velocity puts
    // the landing point on the ground (K0).
    EXPECT_EQ(b().target.y.get(), c.lifted ? 0.0f : 1.0f) << what;
    EXPECT_EQ(b().target.z.get() == c.target_z, !c.lifted) << what;
  }
}

TEST_F(BallFrameTest, ActionZeroStartsARelativePathTurnedFromThePlayersFacing) {
  put_path(3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  put_path(4, {});
  put_f32(kStep, 0.25f);  // the path state advances by step·KC = 0.5 in the same frame
  constexpr uint32_t kPlayerMotions = 0x82C50000, kOtherMotions = 0x82C50100;
  character(base, 3).code = 7;
  put_u8(kGirlIndex + 7, 2);
  put_u32(kGirlMotions + 4 * 2, kPlayerMotions);
  put_u32(kGirlMotions, kOtherMotions);  // girl 0, of the other players
  struct Case {
    uint8_t mode, phase;
    uint32_t slot;  // the action's place in the player's motion list
    uint16_t path;
    uint8_t state, mark;
    float length;
  };
  const Case cases[] = {
      {1, 2, 11, 3, 7, 1, 3.0f}, {0, 2, 0, 3, 8, 0, 3.0f}, {1, 3, 2, 3, 8, 0, 3.0f},
      {1, 2, 5, 3, 8, 1, 3.0f},  {1, 2, 1, 3, 7, 1, 3.0f}, {1, 2, 11, 4, 7, 1, 0.0f},
  };
  for (const Case& c : cases) {
    pending(0, 3);
    b().path_number = c.path;
    b().pending_action = 0x01C7;
    b().path_position = 7.0f;
    b().serve_mark = 0;
    b().spin_rate[0] = 5;
    b().spin_rate[1] = -5;
    b().spin_rate[2] = 9;
    character(base, 3).facing = 0x0002B000;
    put_u8(0x8342D6CF, c.mode);
    kMatchPhase(base) = c.phase;
    // Player 3's girl motion list holds the action at the case's place; the
    // list of player 0's girl holds it first.
    for (uint32_t i = 0; i < 11; ++i) {
      put_u16(kPlayerMotions + 2 * i, static_cast<uint16_t>(i == c.slot ? 0x01C7 : 0x0300 + i));
      put_u16(kOtherMotions + 2 * i, static_cast<uint16_t>(i == 0 ? 0x01C7 : 0x0300 + i));
    }
    ball_frame();
    const std::string what = fmt::format("slot {} path {}", c.slot, c.path);
    EXPECT_EQ(calls(), std::vector<std::string>{"826868D8"}) << what;
    EXPECT_EQ(b().ball_state, c.state) << what;
    EXPECT_EQ(b().serve_mark, c.mark) << what;
    EXPECT_EQ(b().contact_flag, 0) << what;
    EXPECT_EQ(b().path.get(), path_address(c.path));
    EXPECT_EQ(b().path_angle.get(), 0xF000);  // facing + a quarter, low 16 bits
    EXPECT_EQ(b().path_length.get(), c.length) << what;
    EXPECT_EQ(b().path_position.get(), 0.5f) << what;  // K0, then one frame on
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b().spin_rate[k].get(), 0);
  }
}

TEST_F(BallFrameTest, ActionOneAnchorsItsPathOnTheGroundUnderThePlayer) {
  put_path(2, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  pending(1, 3);
  b().path_number = 2;
  b().path_position = 7.0f;
  b().spin_damping = 0.5f;
  character(base, 3).position = {2.5f, 9.0f, -3.5f};
  character(base, 3).facing = 0xC000;  // a path angle of 0
  ground = 0.75f;
  ball_frame();
  EXPECT_EQ(calls(), std::vector<std::string>{"826868D8"});
  ASSERT_FALSE(queries.empty());
  EXPECT_EQ(queries[0].r3, kSceneObject);
  EXPECT_EQ(queries[0].r6, 0u);
  EXPECT_EQ(queries[0].f1, 2.5);
  EXPECT_EQ(queries[0].f2, -3.5);
  EXPECT_EQ(queries[0].f3, 0.25);  // KQ
  EXPECT_EQ(b().ball_state, 6);
  EXPECT_EQ(b().origin.x.get(), 2.5f);
  EXPECT_EQ(b().origin.y.get(), 0.75f);
  EXPECT_EQ(b().origin.z.get(), -3.5f);
  EXPECT_EQ(b().spin_damping.get(), 1.0f);  // K1
  EXPECT_EQ(b().path_length.get(), 4.0f);
  EXPECT_EQ(b().path_angle.get(), 0);
  // The first frame on the path: point 0 from the origin.
  EXPECT_EQ(b().pos.x.get(), 2.5f);
  EXPECT_EQ(b().pos.y.get(), 0.75f);
  EXPECT_EQ(b().pos.z.get(), -3.5f);
}

TEST_F(BallFrameTest, TheEntryMeasuresTheBallAfterTheFrameInEveryMode) {
  put_f32(kStep, 0.5f);
  put_f32(kKG, 0.5f);
  auto& replay = guest::at<VolleyReplayRecord>(base, kReplayRecord);
  replay.requested = -1;
  replay.current = -1;
  struct Case {
    uint8_t replay, paused;
    float clock;  // before the frame
    float clock_after;
    int32_t whole;
  };
  const Case cases[] = {
      {1, 0, 2.875f, 3.375f, 3},  // 3.375 + KG truncates to 3
      {1, 1, 3.25f, 3.75f, 4},    // 3.75 + KG gives 4, not 3
      {0, 0, 3.25f, 1.5f, 2},     // the contact restarts the clock at K1
  };
  for (const Case& c : cases) {
    kReplayMode(base) = c.replay;
    kPauseByte(base) = c.paused;
    pending(9);
    b().ball_state = 0;
    b().ball_t = c.clock;
    b().pos = {1.0f, 2.0f, 3.0f};
    b().previous = {0.0f, 0.0f, 0.0f};
    // Two roundings of vx² + vy² + vz² would give 1 ulp less.
    b().velocity = {kFine, 1.0f + std::ldexp(1.0f, -12) * 3, 2.75f};
    b().speed = 5.0f;
    b().launch_speed = 5.0f;
    kLaunchFlag(base) = 1;
    trace.clear();
    sub_82681628(ctx, base);
    const std::string what = fmt::format("replay {} paused {}", c.replay, c.paused);
    EXPECT_EQ(b().previous.x.get(), 1.0f) << what;
    EXPECT_EQ(b().previous.z.get(), 3.0f) << what;
    EXPECT_EQ(b().previous_speed.get(), 5.0f) << what;
    EXPECT_EQ(b().speed.get(), 0x1.8bdbccp+1f) << what;
    EXPECT_EQ(b().launch_speed.get(), 5.0f) << what;
    EXPECT_EQ(kLaunchFlag(base).get(), 0u) << what;
    EXPECT_EQ(b().ball_t.get(), c.clock_after) << what;
    EXPECT_EQ(b().whole_frames.get(), c.whole) << what;
    // In replay the ball frame does not run: the contact stays pending.
    EXPECT_EQ(b().pending_code, c.replay == 1 ? 9 : 0xFF) << what;
  }
}

TEST_F(BallFrameTest, TheReplayRunsTheBallScriptToItsWaitThenTheReplayFrame) {
  constexpr uint32_t kScript = 0x40020000;
  auto& replay = guest::at<VolleyReplayRecord>(base, kReplayRecord);
  // Commands 1 to 4 launch the ball at players 0 to 3, whose x is the
  // command's number: the ground query under each tells which ran, and the
  // spin angle at the last one that it ran before the replay frame.
  std::vector<uint32_t> commands;
  int32_t spin_at_last_step = 0;
  fake(kGroundQuery, [&](PPCContext& c, uint8_t*) {
    const double x = c.f1;
    if (x >= 1.0 && x <= 4.0) {
      commands.push_back(static_cast<uint32_t>(x));
      spin_at_last_step = b().spin[2].get();
    }
    c.f1 = ground;
  });
  for (uint32_t p = 0; p < 4; ++p) character(base, p).position.x = static_cast<float>(p + 1);
  put_u32(0x82AE4E00 + 20, 1);  // launch entry 0: one frame to the player
  // Launches 1, 2 and 3, a wait, launch 4, the end.
  const uint32_t script[] = {4, 0, 0, 4, 1, 0, 4, 2, 0, 0, 5, 4, 3, 0, 0xFFFF};
  for (uint32_t i = 0; i < std::size(script); ++i) put_u32(kScript + 4 * i, script[i]);
  kReplayMode(base) = 1;
  struct Case {
    int32_t requested, current;
    uint32_t start;
    uint8_t paused;
    std::vector<uint32_t> commands;
    int32_t current_after;
    bool frame;
  };
  const Case cases[] = {
      {-1, 0, kScript, 0, {1, 2, 3}, 0, true},  // up to the wait
      {5, -1, kScript + 44, 0, {4}, 5, true},   // the request becomes current; to the end
      {-1, -1, kScript, 0, {}, -1, true},       // no script
      {-1, 0, kScript + 56, 0, {}, 0, true},    // at the end
      {5, 0, kScript, 1, {}, 0, false},         // paused: nothing
  };
  for (const Case& c : cases) {
    replay.requested = c.requested;
    replay.current = c.current;
    replay.list = c.start;
    replay.last = -1;
    replay.stop = 0;
    kPauseByte(base) = c.paused;
    commands.clear();
    trace.clear();
    spin_counting_flight();
    sub_82681628(ctx, base);
    EXPECT_EQ(commands, c.commands) << c.start;
    EXPECT_EQ(replay.current.get(), c.current_after) << c.start;
    if (!c.paused) {
      EXPECT_EQ(replay.requested.get(), -1);
    }
    EXPECT_EQ(b().spin[2].get(), c.frame ? 1 : 0) << c.start;
    if (c.frame) {
      EXPECT_EQ(spin_at_last_step, 0) << c.start;  // the frame comes after the script
    }
  }
  // Outside a replay the replay frame is never called.
  kReplayMode(base) = 0;
  trace.clear();
  spin_counting_flight();
  sub_82681628(ctx, base);
  EXPECT_EQ(b().spin[2].get(), 0);
}

TEST_F(BallFrameTest, TheReplayStopsForTheFrameWhenAScriptCommandChangesNothing) {
  constexpr uint32_t kScript = 0x40020000;
  auto& replay = guest::at<VolleyReplayRecord>(base, kReplayRecord);
  kReplayMode(base) = 1;
  put_f32(kStep, 0.5f);
  // Scripts the runner cannot finish in a frame: a word that is no command
  // (the runner neither advances nor waits), a wait counting on a runner
  // whose waiting flag was never raised (only the timer moves), and a run of
  // launches longer than the backstop, which goes on in the next frame.
  enum class Script { kNoCommand, kTimerOnly, kEndlessLaunches };
  put_u32(0x82AE4E00 + 20, 1);  // launch entry 0: one frame
  struct Case {
    Script script;
    uint32_t list;
    uint32_t advance;  // a frame
  };
  const Case cases[] = {
      {Script::kNoCommand, kScript, 0},
      {Script::kTimerOnly, 0, 0},  // a zeroed runner: script 0 at the word at 0 (a wait)
      {Script::kEndlessLaunches, kScript, 8 * 4096},
  };
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 2 * 3 * 4096; i += 2) {
      put_u32(kScript + 4 * i, c.script == Script::kNoCommand ? 8 : 2);
      put_u32(kScript + 4 * i + 4, 0);
    }
    replay = {};
    replay.list = c.list;
    replay.time = 4.0f;
    for (uint32_t frame = 1; frame <= 2; ++frame) {
      trace.clear();
      spin_counting_flight();
      sub_82681628(ctx, base);
      EXPECT_EQ(replay.list.get(), c.list + frame * c.advance) << c.advance;
      EXPECT_EQ(b().spin[2].get(), 1) << c.advance;  // one replay frame
      EXPECT_EQ(replay.current.get(), 0);
    }
    if (c.script == Script::kTimerOnly) {
      EXPECT_EQ(replay.time.get(), 3.0f);  // one count a frame
    }
  }
}

}  // namespace
}  // namespace velra::test
