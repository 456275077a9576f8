// The per-frame update of the volleyball players and its dispatch on the
// match phase, seen through the marks each step leaves.
#include <vector>

#include "player_frame_fixture.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

// The bonus poll asks the three event detectors through their routine words
// (answered here).
constexpr uint32_t kDetectors = 0x82AE42FC, kDetector = 0x82A78F00;
// Marks of the phase routines and of the serve-ready driver: bytes the intro
// and set-end routines clear, and each player's serve wait, which the driver
// counts down.
constexpr uint32_t kIntroBytes = 0x839529D4, kSetEndBytes = 0x83952A78;
constexpr uint32_t kGroundTable = 0x83E70000, kGround = 0x82A79000;
constexpr uint32_t kClearance = 0x82064494;

class PlayerUpdateTest : public PlayerFrameTest {
 protected:
  void SetUp() override {
    PlayerFrameTest::SetUp();
    for (uint32_t k = 0; k < 3; ++k) put_u32(kDetectors + 4 * k, kDetector + 16 * k);
    for (uint32_t k = 0; k < 3; ++k) {
      fake(kDetector + 16 * k, [this](PPCContext& c, uint8_t*) {
        ++polls;
        polled_before_dispatch = character(base, 0).played.get() == 0.0f;
        c.r3 = 0xFFFFFFFFu;  // no event
      });
    }
    // Court halves wide enough to keep every player where she stands.
    put_f32(0x82200274, -10.0f);
    put_f32(0x821CB16C, 10.0f);
    for (const uint32_t bound : {0x8220081Cu, 0x8228BBA8u}) put_f32(bound, -10.0f);
    for (const uint32_t bound : {0x820B8E8Cu, 0x8228B9D8u}) put_f32(bound, 10.0f);
    put_u32(kSceneObject, kGroundTable);
    put_u32(kGroundTable + 44, kGround);
    put_f32(kClearance, 0.375f);
    fake(kGround, [this](PPCContext& c, uint8_t*) {
      ground_queries.push_back({guest::r32(c.r3), static_cast<float>(c.f1),
                                static_cast<float>(c.f2), static_cast<float>(c.f3),
                                guest::r32(c.r6), moved_players()});
      c.f1 = 40.0f + static_cast<float>(ground_queries.size());
    });
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      character(base, i).position = VolleyVec3{1.0f + i, 5.0f, 2.0f - i};
      character(base, i).action_state = 0;
      mark_for_dispatch(i);
    }
    ctx.r6 = 9;
    for (uint32_t i = 0; i < kPlayerCount; ++i) put_u16(kPickRecords + 100 * i + 96, 5);
  }
  std::vector<uint16_t> serve_waits() const {
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < kPlayerCount; ++i) out.push_back(u16(kPickRecords + 100 * i + 96));
    return out;
  }
  void set_active(std::initializer_list<uint8_t> flags) {
    uint32_t i = 0;
    for (const uint8_t f : flags) put_u8(kPlayerPresent + i++, f);
  }
  void run() { sub_8268B3D8(ctx, base); }
  // The movement step of player p marks her move plan's word with 255.
  uint32_t move_word(uint32_t p) const {
    return guest::load_u32(base, kMovePlans + sizeof(VolleyMovePlan) * p + 24);
  }
  uint32_t moved_players() const {
    uint32_t n = 0;
    for (uint32_t i = 0; i < kPlayerCount; ++i) n += move_word(i) == 255 ? 1 : 0;
    return n;
  }
  // Marks player p for the action dispatch: her last frame's snapshot in
  // state 3, a ball-playing state, and the pending flag raised.
  void mark_for_dispatch(uint32_t p) {
    guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * p).action_state = 3;
    player_record(base, p).may_play = 7;
  }
  // The dispatch of player p saw her leave state 3 for state 0 and lowered
  // the pending flag; it also advanced her motion clock by the frame step.
  bool dispatched(uint32_t p) {
    return player_record(base, p).may_play == 0 && character(base, p).played.get() == kStep;
  }
  VoiceReactionRecord& voice(uint32_t p) {
    return guest::at<VoiceReactionRecord>(base, kVoiceReactions + 24 * p);
  }
  float y(uint32_t p) { return character(base, p).position.y; }

  struct GroundQuery {
    uint32_t object;
    float x, z, clearance;
    uint32_t r6;
    uint32_t moved;  // players whose movement step had run
  };
  std::vector<GroundQuery> ground_queries;
  int polls = 0;
  bool polled_before_dispatch = false;
};

// The order shows where a step finds another done: the poll before any
// dispatch, and each player's ground height after her own movement step but
// before the next player's. The body block, with the ball in flight in the
// rally, tests the ball against each player's box and, finding it outside
// (a box of size 0), clears the push-out words.
TEST_F(PlayerUpdateTest, RallyFrameRunsItsStepsInOrder) {
  kMatchPhase(base) = 3;
  set_active({1, 0, 1, 0});
  ball(base).pos.x = 3.0f;
  ball(base).ball_state = 1;  // in flight: the body block asks every player
  for (uint32_t w = 0; w < 4; ++w) put_u32(kLaunchVector + 4 * w, 0x5A5A5A5Au);
  for (uint32_t i = 0; i < kPlayerCount; ++i) voice(i).timer = 3;
  run();
  EXPECT_EQ(polls, 3);  // no detector names a player
  EXPECT_TRUE(polled_before_dispatch);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const bool active = i == 0 || i == 2;
    EXPECT_EQ(dispatched(i), active) << i;
    EXPECT_EQ(voice(i).timer.get(), active ? 2 : 3) << i;
    EXPECT_EQ(move_word(i), 255u) << i;
  }
  for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(u32(kLaunchVector + 4 * w), 0u) << w;
  // The serve-ready driver counted the serve wait of the two active players.
  EXPECT_EQ(serve_waits(), (std::vector<uint16_t>{4, 5, 4, 5}));
  // Every player, active or not, stands on the ground the scene gives (the
  // fifth query is the flying ball's own, in the ball's frame).
  ASSERT_EQ(ground_queries.size(), 5u);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    EXPECT_EQ(ground_queries[i].object, kSceneObject);
    EXPECT_EQ(ground_queries[i].x, 1.0f + i);
    EXPECT_EQ(ground_queries[i].z, 2.0f - i);
    EXPECT_EQ(ground_queries[i].clearance, 0.375f);
    EXPECT_EQ(ground_queries[i].r6, 0u);
    EXPECT_EQ(ground_queries[i].moved, i + 1);
    EXPECT_EQ(y(i), 41.0f + i);
  }
  // The ball's frame ran last: it saved the ball's position as the previous one.
  EXPECT_EQ(ball(base).previous.x.get(), 3.0f);
}

// The intro routine clears two bytes of its own, the reaction routine sets the
// player's reaction flag and the set-end routine clears two bytes of its own.
TEST_F(PlayerUpdateTest, PhaseSelectsThePlayerRoutine) {
  struct Case {
    uint8_t phase;
    bool in_action;  // the action dispatch and the voices of player 1
    const char* routine;
  };
  const Case cases[] = {
      {0, false, ""}, {1, false, "intro"},    {2, true, ""},         {3, true, ""},  {4, true, ""},
      {5, false, ""}, {6, false, "reaction"}, {7, false, "set end"}, {8, false, ""},
  };
  set_active({0, 1, 0, 0});
  for (const Case& c : cases) {
    character(base, 1).played = 0.0f;
    mark_for_dispatch(1);
    voice(1).timer = 3;
    put_u8(kIntroBytes, 0x5A);
    put_u8(kSetEndBytes, 0x5A);
    put_u8(kReactionFlags + 1, 0);
    for (uint32_t i = 0; i < kPlayerCount; ++i) put_u16(kPickRecords + 100 * i + 96, 5);
    kMatchPhase(base) = c.phase;
    run();
    const std::string routine = c.routine;
    EXPECT_EQ(dispatched(1), c.in_action) << int{c.phase};
    EXPECT_EQ(voice(1).timer.get(), c.in_action ? 2 : 3) << int{c.phase};
    EXPECT_EQ(u8(kIntroBytes), routine == "intro" ? 0 : 0x5A) << int{c.phase};
    EXPECT_EQ(u8(kReactionFlags + 1), routine == "reaction" ? 1 : 0) << int{c.phase};
    EXPECT_EQ(u8(kSetEndBytes), routine == "set end" ? 0 : 0x5A) << int{c.phase};
    EXPECT_EQ(serve_waits(), (std::vector<uint16_t>{5, 4, 5, 5})) << int{c.phase};
  }
}

TEST_F(PlayerUpdateTest, ViewModeSkipsOnlyTheServeReadyDriver) {
  kMatchPhase(base) = 3;
  kReplayMode(base) = 1;
  set_active({1, 1, 1, 1});
  run();
  EXPECT_EQ(serve_waits(), (std::vector<uint16_t>{5, 5, 5, 5}));
  for (uint32_t i = 0; i < kPlayerCount; ++i) EXPECT_TRUE(dispatched(i)) << i;
}

TEST_F(PlayerUpdateTest, PausedFrameRunsNothing) {
  kMatchPhase(base) = 3;
  kPauseByte(base) = 1;
  set_active({1, 1, 1, 1});
  slow().active = 1;
  slow().duration = 5;
  character(base, 0).action = 77;
  ball(base).pos.x = 3.0f;
  run();
  EXPECT_EQ(polls, 0);
  for (uint32_t i = 0; i < kPlayerCount; ++i) EXPECT_FALSE(dispatched(i)) << i;
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(ground_queries.empty());
  EXPECT_EQ(slow().counter.get(), 0);
  EXPECT_EQ(u16(kPlayerSnapshots), 0);
  EXPECT_EQ(ball(base).previous.x.get(), 0.0f);
}

TEST_F(PlayerUpdateTest, ReplayFrameStopsAfterTheSnapshots) {
  kMatchPhase(base) = 5;
  set_active({0, 0, 0, 0});
  slow().active = 1;
  slow().duration = 5;
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    CharacterState& cs = character(base, i);
    cs.action = static_cast<uint16_t>(0x100 + i);
    cs.action_52 = static_cast<uint16_t>(0x200 + i);
    cs.action_state = static_cast<uint8_t>(3 + i);
    cs.jump_allowed = static_cast<uint8_t>(7 + i);
  }
  ball(base).pos.x = 3.0f;
  run();
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(slow().counter.get(), 1);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const auto& s = guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * i);
    EXPECT_EQ(s.motion.get(), 0x100 + i);
    EXPECT_EQ(s.pose_key.get(), 0x200 + i);
    EXPECT_EQ(s.action_state, 3 + i);
    EXPECT_EQ(s.jump_step, 7 + i);
  }
  for (uint32_t i = 0; i < kPlayerCount; ++i) EXPECT_EQ(move_word(i), 0u) << i;
  EXPECT_TRUE(ground_queries.empty());
  EXPECT_EQ(ball(base).previous.x.get(), 0.0f);
}

// A path step moves its player (a path at its end mark moves nothing but
// still answers that it ran); a flight step that stays in the air asks the
// ground once for its own landing test.
TEST_F(PlayerUpdateTest, AMovedPlayerKeepsEveryLaterPlayerOffTheGround) {
  constexpr uint32_t kPathPoints = 0x83E74000;  // an end mark (0, 0, 0) of a path
  struct Case {
    bool path;
    uint32_t mover;
    std::vector<float> heights;
  };
  const Case cases[] = {
      {true, 0, {5.0f, 5.0f, 5.0f, 5.0f}},
      {false, 2, {41.0f, 42.0f, 80.0f, 5.0f}},  // the flight rises 100 a step of 1
      {true, 3, {41.0f, 42.0f, 43.0f, 5.0f}},
  };
  kMatchPhase(base) = 3;
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < kPlayerCount; ++i) character(base, i).position.y = 5.0f;
    ground_queries.clear();
    auto& path = guest::at<PathRecord>(base, kPathRecords + sizeof(PathRecord) * c.mover);
    auto& flight =
        guest::at<JumpFlightRecord>(base, kJumpFlights + sizeof(JumpFlightRecord) * c.mover);
    if (c.path) {
      path.active = 1;
      path.next = kPathPoints;
    } else {
      flight.active = 1;
      flight.velocity.y = 100.0f;
    }
    run();
    for (uint32_t i = 0; i < kPlayerCount; ++i) EXPECT_EQ(y(i), c.heights[i]) << c.mover << i;
    EXPECT_EQ(path.active, 0) << c.mover;  // the end mark closed the path
    flight.active = 0;
  }
}

TEST_F(PlayerUpdateTest, FirstServeFrameClosesTheVoiceWindowAndResetsVoices) {
  kMatchPhase(base) = 2;
  kMatchModeFlag(base) = 1;
  set_active({1, 0, 0, 0});
  put_u8(game::ui::kSlotMap + 5, 3);
  game::ui::window(base, 3).state = game::ui::kWindowOpen;
  for (uint32_t i = 0; i < 2; ++i) {
    put_bytes(kVoiceReactions + 24 * i, std::vector<uint8_t>(24, 0x5A).data(), 24);
  }
  run();
  EXPECT_EQ(game::ui::window(base, 3).state, game::ui::kWindowClosing);
  EXPECT_EQ(game::ui::window(base, 3).frames, 8);
  const auto& v = guest::at<VoiceReactionRecord>(base, kVoiceReactions);
  EXPECT_EQ(v.state, 0xFF);
  EXPECT_EQ(v.called, 0);
  EXPECT_EQ(v.lead_used, 0x5A);  // bytes +2, +3 stay
  EXPECT_EQ(v.delayed_voice.get(), 0xFFFFFFFFu);
  EXPECT_EQ(v.delayed_variant.get(), 0xFFFF);
  EXPECT_EQ(v.delay.get(), 0);
  EXPECT_EQ(v.timer.get(), 0);
  EXPECT_EQ(v.call_lock.get(), 0);
  EXPECT_EQ(u8(kVoiceReactions + 24), 0x5A);  // an inactive player's record stays
  EXPECT_TRUE(dispatched(0));
}

}  // namespace
}  // namespace velra::test
