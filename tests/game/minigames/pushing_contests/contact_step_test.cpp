// Contact step: reach tests and landed hits, the overlap shares, the side
// step's wider body, and which contestant's displacement is limited and
// committed into her position.
#include <cmath>
#include <numbers>

#include "contact_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFacingGain = 0x823EC720, kOverlapGain = 0x8228B9B0;
constexpr uint32_t kMinSeparation = 0x822414CC, kSplit = 0x823EB93C;
constexpr uint32_t kRingRadius = 0x821CB090;

class PushContestContactTest : public ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    edge_limits();
    thresholds(100.0f, 100.0f, 100.0f, 100.0f);
    put_f32(kFacingGain, 1.0f);
    put_f32(kOverlapGain, -1.0f);  // a depth below zero is a positive push
    put_f32(kMinSeparation, 0.001f);
    put_f32(kSplit, 0.5f);
    put_f32(kRingRadius, 1000.0f);
    put_f32(0x823EB9AC, 0.001f);  // facing units to radians
    put_f32(0x8228B9A4, 0.0f);
    put_f32(0x82064320, std::numbers::pi_v<float>);
    put_f32(0x823EB8E8, -std::numbers::pi_v<float>);
    put_f32(0x821E0854, 2.0f * std::numbers::pi_v<float>);
    // Roots 1.5 apart along z (the joint rows and base positions add up);
    // body radii 0.5; overlap radii 0, so nothing overlaps.
    roots({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.5f, 0.0f});
    for (uint32_t i = 0; i < 2; ++i) {
      player(i).body_radius = 0.5f;
      player(i).overlap_radius = 0.0f;
      player(i).move_id = 3;
    }
    character_at(0, 10.0f, 20.0f);
    character_at(1, 30.0f, 40.0f);
    // Move 3's free window: frames 10 to 19.
    move_word(3, kMoveFreeFrom, 10);
    move_word(3, kMoveFreeUntil, 20);
  }
  void roots(const Vec4& r0, const Vec4& r1) {
    player(0).joint_base = {r0[0], r0[1], r0[2] - 1.0f, 0.0f};
    joint_at(0, kJointRoot, {0.0f, 0.0f, 1.0f, 0.0f});
    player(1).joint_base = {r1[0], r1[1], r1[2] - 1.0f, 0.0f};
    joint_at(1, kJointRoot, {0.0f, 0.0f, 1.0f, 0.0f});
  }
  void step() {
    ctx.r3 = kPushContestState;
    sub_8269C4C8(ctx, base);
  }
  Vec4 position(uint32_t i) { return {character_x(base, i), 0.0f, character_z(base, i), 0.0f}; }
  // Contestant i's overlap point reaches `depth` into the other's body.
  void overlap_by(uint32_t i, float depth) { player(i).overlap_radius = 1.0f + depth; }
};

TEST_F(PushContestContactTest, NoOverlapCommitsNothing) {
  player(0).displacement = {0.25f, 0.0f, 0.5f, 0.0f};
  player(1).displacement = {-0.25f, 0.0f, 0.0f, 0.0f};
  step();
  EXPECT_EQ(position(0), (Vec4{10.0f, 0.0f, 20.0f, 0.0f}));
  EXPECT_EQ(position(1), (Vec4{30.0f, 0.0f, 40.0f, 0.0f}));
  EXPECT_EQ(vec(player(0).displacement), (Vec4{0.25f, 0.0f, 0.5f, 0.0f}));
  EXPECT_EQ(vec(player(1).displacement), (Vec4{-0.25f, 0.0f, 0.0f, 0.0f}));
  // The roots are remembered in every case.
  EXPECT_EQ(vec(player(1).previous_root), (Vec4{0.0f, 0.0f, 1.5f, 0.0f}));
  EXPECT_TRUE(calls.empty());
}

TEST_F(PushContestContactTest, OverlapSharesAndCommits) {
  struct Case {
    float depth0, depth1, split;
    float move0, move1;  // along z
  };
  // The scaled overlaps 0.75 and 0.5 sum to 1.25: above the split
  // threshold they share 0.6 and 0.4; at or below it all goes to
  // contestant 1. An overlap of one side alone moves only the other one.
  const Case cases[] = {
      {0.75f, 0.5f, 0.5f, -0.2f, 0.45f}, {0.75f, 0.5f, 1.25f, 0.0f, 0.75f},
      {0.75f, 0.5f, 2.0f, 0.0f, 0.75f},  {0.75f, -1.0f, 0.5f, 0.0f, 0.75f},
      {-1.0f, 0.5f, 0.5f, -0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    character_at(0, 10.0f, 20.0f);
    character_at(1, 30.0f, 40.0f);
    // A displacement gathered earlier in the frame is committed too; its
    // height is not a position.
    player(0).displacement = {0.125f, 3.0f, 0.0f, 0.0f};
    player(1).displacement = {0.0f, 0.0f, 0.0f, 0.0f};
    put_f32(kSplit, c.split);
    overlap_by(0, c.depth0);
    overlap_by(1, c.depth1);
    step();
    EXPECT_TRUE(near(position(0), {10.125f, 0.0f, 20.0f + c.move0, 0.0f})) << c.split;
    EXPECT_TRUE(near(position(1), {30.0f, 0.0f, 40.0f + c.move1, 0.0f})) << c.split;
    EXPECT_EQ(vec(player(0).displacement), (Vec4{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(vec(player(1).displacement), (Vec4{0.0f, 0.0f, 0.0f, 0.0f}));
  }
}

TEST_F(PushContestContactTest, MoveInsideItsFreeWindowKeepsItsDisplacement) {
  struct Case {
    int32_t frames;
    bool kept;
  };
  const Case cases[] = {{9, false}, {10, true}, {19, true}, {20, false}, {-5, false}};
  overlap_by(0, 0.75f);
  for (const Case& c : cases) {
    character_at(0, 10.0f, 20.0f);
    character_at(1, 30.0f, 40.0f);
    player(0).displacement = {0.0f, 0.0f, 0.0f, 0.0f};
    player(1).displacement = {0.0f, 0.0f, 0.0f, 0.0f};
    motion_frames_of(1, c.frames);
    step();
    EXPECT_TRUE(near(position(1), {30.0f, 0.0f, c.kept ? 40.0f : 40.75f, 0.0f})) << c.frames;
    EXPECT_TRUE(near(vec(player(1).displacement), {0.0f, 0.0f, c.kept ? 0.75f : 0.0f, 0.0f}))
        << c.frames;
  }
}

TEST_F(PushContestContactTest, OutContestantIsNeverClampedOrCommitted) {
  // The ring is small enough to clamp both; contestant 1 is out.
  put_f32(kRingRadius, 0.5f);
  joint_at(1, kJointSupportA, {0.0f, 0.0f, 2.0f, 0.0f});
  joint_at(0, kJointSupportA, {0.0f, 0.0f, 2.0f, 0.0f});
  joint_at(0, kJointSupportB, {0.0f, 0.0f, 1.0f, 0.0f});
  overlap_by(0, 0.75f);
  overlap_by(1, 0.5f);
  put_f32(kSplit, 2.0f);
  contest().out = 2;
  step();
  EXPECT_EQ(position(1), (Vec4{30.0f, 0.0f, 40.0f, 0.0f}));
  EXPECT_TRUE(near(vec(player(1).displacement), {0.0f, 0.0f, 0.75f, 0.0f}));
  // Contestant 0 is clamped and committed: her farther support joint, 1
  // out along z (base -1, row 2), comes back to 0.5.
  EXPECT_TRUE(near(position(0), {10.0f, 0.0f, 19.5f, 0.0f}));
}

TEST_F(PushContestContactTest, ReachTestFlagsCountedHits) {
  struct Case {
    const char* what;
    int32_t state0, state1, mode1;
    float reach, previous;
    bool hit;
  };
  // Reach point 0.25 ahead of contestant 0's root, 1.25 from contestant
  // 1's body point; the hit distance is the reach length plus her body 0.5.
  const Case cases[] = {
      {"in reach", 1, 0, 0, 0.8f, 5.0f, true},
      {"exactly the distance", 1, 0, 0, 0.75f, 5.0f, false},
      {"outcome 0", 1, 3, 2, 0.8f, 5.0f, false},
      {"sweep from the previous root", 2, 0, 0, 0.5f, 0.5f, true},
      {"no sweep outside state 2", 1, 0, 0, 0.5f, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    player(1).was_hit = 0;
    player(0).attack_window = 1;
    player(0).reach_length = c.reach;
    player(0).reach_offset = {0.0f, 0.0f, 0.25f, 0.0f};
    player(0).previous_root = {0.0f, 0.0f, c.previous, 0.0f};
    player(0).action_state = c.state0;
    player(1).action_state = c.state1;
    player(1).mode = c.mode1;
    step();
    EXPECT_EQ(player(1).was_hit.get(), c.hit ? 1 : 0);
    // The exchange resolution ran and took the landed hit.
    EXPECT_EQ(calls_of(kMoveSound).size(), c.hit ? 1u : 0u);
    EXPECT_EQ(player(0).landed_hit.get(), 0);
    EXPECT_EQ(player(0).was_hit.get(), 0);
  }
}

TEST_F(PushContestContactTest, ClosedWindowAndBothHits) {
  for (uint32_t i = 0; i < 2; ++i) {
    player(i).reach_length = 2.0f;
    player(i).action_state = 1;
  }
  // Closed windows test nothing.
  step();
  EXPECT_EQ(player(0).was_hit.get() | player(1).was_hit.get(), 0);
  // Both open: both hit, and the exchange is resolved as one.
  player(0).attack_window = 1;
  player(1).attack_window = 1;
  step();
  EXPECT_EQ(player(0).was_hit.get(), 1);
  EXPECT_EQ(player(1).was_hit.get(), 1);
  EXPECT_EQ(calls_of(kMoveSound).size(), 2u);
}

TEST_F(PushContestContactTest, SideStepWidensTheBodyByTheOpponentsFacing) {
  struct Case {
    uint32_t stepper;
    int32_t facing;
    Vec4 root1;
    float push;  // how far the stepper's opponent pushes her away
  };
  // Overlap radius 0.75 against body 0.5 at 1.5: no overlap until the
  // body widens by |angle| (gain 1). Contestant 0 measures her opponent's
  // facing plus the heading, contestant 1 minus it; the angle wraps once.
  const float pi = std::numbers::pi_v<float>;
  const Case cases[] = {
      {0, 500, {0.0f, 0.0f, -1.5f, 0.0f}, 0.25f},
      {0, 4000, {0.0f, 0.0f, -1.5f, 0.0f}, 2.0f * pi - 4.0f - 0.25f},
      {1, 1000, {-1.5f, 0.0f, 0.0f, 0.0f}, pi / 2.0f - 1.0f - 0.25f},
      {0, 1000, {-1.5f, 0.0f, 0.0f, 0.0f}, 1.0f + pi / 2.0f - 0.25f},
  };
  for (const Case& c : cases) {
    roots({0.0f, 0.0f, 0.0f, 0.0f}, c.root1);
    const uint32_t other = 1 - c.stepper;
    player(other).overlap_radius = 0.75f;
    player(c.stepper).overlap_radius = 0.0f;
    player(c.stepper).action_state = 5;
    player(other).action_state = 0;
    facing(other, c.facing);
    character_at(0, 10.0f, 20.0f);
    character_at(1, 30.0f, 40.0f);
    step();
    const Vec4 start =
        c.stepper == 0 ? Vec4{10.0f, 0.0f, 20.0f, 0.0f} : Vec4{30.0f, 0.0f, 40.0f, 0.0f};
    const Vec4 moved = position(c.stepper);
    const float dist = std::hypot(moved[0] - start[0], moved[2] - start[2]);
    EXPECT_NEAR(dist, c.push, 1e-5) << c.stepper << " " << c.facing;
  }
}

}  // namespace
}  // namespace velra::test
