// The per-frame update of the volleyball players and its dispatch on the
// match phase, over the routines of other topics answered through the trace.
#include <vector>

#include "player_frame_fixture.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kBonusPoll = 0x8268FA38;
constexpr uint32_t kBodyBlock = 0x82690160, kMovement = 0x82690970;
constexpr uint32_t kPathStep = 0x82691088, kFlightStep = 0x826911A0;
constexpr uint32_t kFree = 0x8268BEE8, kJumpStep = 0x8268E290, kVoices = 0x8268EE68;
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
    no_arguments = {kBonusPoll, kBodyBlock};
    // Nobody follows a path or flies unless a test says so.
    answer(kPathStep, 0);
    answer(kFlightStep, 0);
    put_u32(kSceneObject, kGroundTable);
    put_u32(kGroundTable + 44, kGround);
    put_f32(kClearance, 0.375f);
    fake(kGround, [this](PPCContext& c, uint8_t*) {
      ground_queries.push_back({guest::r32(c.r3), static_cast<float>(c.f1),
                                static_cast<float>(c.f2), static_cast<float>(c.f3),
                                guest::r32(c.r6)});
      c.f1 = 40.0f + static_cast<float>(ground_queries.size());
    });
    for (uint32_t i = 0; i < kPlayerCount; ++i) {
      character(base, i).position = VolleyVec3{1.0f + i, 5.0f, 2.0f - i};
      character(base, i).action_state = 0;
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
  float y(uint32_t p) { return character(base, p).position.y; }

  struct GroundQuery {
    uint32_t object;
    float x, z, clearance;
    uint32_t r6;
  };
  std::vector<GroundQuery> ground_queries;
};

TEST_F(PlayerUpdateTest, RallyFrameRunsItsStepsInOrder) {
  kMatchPhase(base) = 3;
  set_active({1, 0, 1, 0});
  ball(base).pos.x = 3.0f;
  run();
  const std::vector<std::string> expected = {
      "8268FA38",   "8268BEE8:0", "8268E290:0", "8268EE68:0", "8268BEE8:2",
      "8268E290:2", "8268EE68:2", "82690160",   "82690970:0", "82691088:0",
      "826911A0:0", "82690970:1", "82691088:1", "826911A0:1", "82690970:2",
      "82691088:2", "826911A0:2", "82690970:3", "82691088:3", "826911A0:3"};
  EXPECT_EQ(calls_of({kBonusPoll, kFree, kJumpStep, kVoices, kBodyBlock, kMovement, kPathStep,
                      kFlightStep}),
            expected);
  // The serve-ready driver counted the serve wait of the two active players.
  EXPECT_EQ(serve_waits(), (std::vector<uint16_t>{4, 5, 4, 5}));
  // Every player, active or not, stands on the ground the scene gives.
  ASSERT_EQ(ground_queries.size(), 4u);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    EXPECT_EQ(ground_queries[i].object, kSceneObject);
    EXPECT_EQ(ground_queries[i].x, 1.0f + i);
    EXPECT_EQ(ground_queries[i].z, 2.0f - i);
    EXPECT_EQ(ground_queries[i].clearance, 0.375f);
    EXPECT_EQ(ground_queries[i].r6, 0u);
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
    std::vector<std::string> calls;
    const char* routine;
  };
  const Case cases[] = {
      {0, {}, ""},
      {1, {}, "intro"},
      {2, {"8268BEE8:1", "8268EE68:1"}, ""},
      {3, {"8268BEE8:1", "8268EE68:1"}, ""},
      {4, {"8268BEE8:1", "8268EE68:1"}, ""},
      {5, {}, ""},
      {6, {}, "reaction"},
      {7, {}, "set end"},
      {8, {}, ""},
  };
  set_active({0, 1, 0, 0});
  for (const Case& c : cases) {
    trace.clear();
    put_u8(kIntroBytes, 0x5A);
    put_u8(kSetEndBytes, 0x5A);
    put_u8(kReactionFlags + 1, 0);
    for (uint32_t i = 0; i < kPlayerCount; ++i) put_u16(kPickRecords + 100 * i + 96, 5);
    kMatchPhase(base) = c.phase;
    run();
    const std::string routine = c.routine;
    EXPECT_EQ(calls_of({kFree, kVoices}), c.calls) << int{c.phase};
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
  EXPECT_EQ(calls_of({kFree}).size(), 4u);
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
  EXPECT_EQ(calls_of({kBonusPoll, kBodyBlock}), (std::vector<std::string>{"8268FA38", "82690160"}));
  EXPECT_EQ(slow().counter.get(), 1);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    const auto& s = guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * i);
    EXPECT_EQ(s.motion.get(), 0x100 + i);
    EXPECT_EQ(s.pose_key.get(), 0x200 + i);
    EXPECT_EQ(s.action_state, 3 + i);
    EXPECT_EQ(s.jump_step, 7 + i);
  }
  EXPECT_TRUE(calls_of({kMovement, kPathStep, kFlightStep}).empty());
  EXPECT_TRUE(ground_queries.empty());
  EXPECT_EQ(ball(base).previous.x.get(), 0.0f);
}

TEST_F(PlayerUpdateTest, AMovedPlayerKeepsEveryLaterPlayerOffTheGround) {
  struct Case {
    uint32_t routine, mover;
    std::vector<float> heights;
  };
  const Case cases[] = {
      {kPathStep, 0, {5.0f, 5.0f, 5.0f, 5.0f}},
      {kFlightStep, 2, {41.0f, 42.0f, 5.0f, 5.0f}},
      {kPathStep, 3, {41.0f, 42.0f, 43.0f, 5.0f}},
  };
  kMatchPhase(base) = 3;
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < kPlayerCount; ++i) character(base, i).position.y = 5.0f;
    ground_queries.clear();
    answer(kPathStep, 0);
    answer(kFlightStep, 0);
    const uint32_t mover = c.mover;
    answers[c.routine] = [mover](PPCContext& x) { x.r3 = guest::r32(x.r3) == mover ? 1 : 0; };
    run();
    for (uint32_t i = 0; i < kPlayerCount; ++i) EXPECT_EQ(y(i), c.heights[i]) << c.mover << i;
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
  EXPECT_TRUE(called(kFree, 0));
}

}  // namespace
}  // namespace velra::test
