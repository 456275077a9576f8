// Bone-motion effect triggers: the effect mode of a character's frame, the
// pacing timer and the spawn test of each watched bone.
#include <array>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

namespace engine = game::engine;
using Vec = std::array<float, 4>;

// Runs the per-character effect routine, and the loop over characters that calls for it, on
// hand-built guest memory. A test writes a character's last-seen bone positions and steps, moves
// one bone in the pose block, runs a frame, then reads the record back. Two kinds of guest call
// are faked: the level query, which answers with ground, and the two effect creators, whose
// arguments are collected in spawns. Record state and timer carry over between frames, so cases
// that share a record have to set what they depend on first.
constexpr uint32_t kRecords = 0x834BD0D0, kEnable = 0x833B8510, kCharacters = 0x833B8520;
constexpr uint32_t kPoses = 0x833B5310, kSceneBlock = 0x833B4C68;
constexpr uint32_t kSceneObject = 0x82E2DB50, kSceneTable = 0x83E70000;
constexpr uint32_t kLevelQuery = 0x82A60400;
// Tests name a bone by its place m in this list, not by its pose index: m = 4 is bone 31, whose
// position is the last 16 bytes of the character's 2048-byte pose block (64 x 31 + 48 = 2032).
constexpr uint32_t kBones[5] = {0, 2, 5, 9, 31};

struct Spawn {
  uint32_t type;
  double f1;
  Vec position, push;
};
// Arguments of one level query as the registers held them: r3 is the scene object, f1 and f2 the
// character's x and z, f3 the margin.
struct Query {
  uint32_t r3, r6;
  double x, z, margin;
};

class BoneMotionEffectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x8228A5C0, 0.5f);   // level offset
    put_f32(0x823EBE84, 0.0f);   // timer reset value
    put_f32(0x82063DE0, 1.0f);   // timer limit and spawn scale
    put_f32(0x82064494, 0.25f);  // query margin
    put_f32(0x821CE4A4, 3.0f);   // spawn float
    put_f32(0x823E9434, 0.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x8228B9B0, -1.0f);  // floor of the x and z push
    put_f32(0x833B84CC, 0.25f);  // timer step
    for (uint32_t m = 0; m < 5; ++m) {
      // Two parallel tables, five words each and back to back: entry m of the first is the bone's
      // pose index, entry m of the second the step length it must exceed.
      put_u32(0x82B83BD8 + 4 * m, kBones[m]);
      put_f32(0x82B83BEC + 4 * m, 0.5f);
    }
    // The query is a virtual call: the object's first word leads to the table, and the word at +44
    // there is the function address that the fake answers.
    put_u32(kSceneObject, kSceneTable);
    put_u32(kSceneTable + 44, kLevelQuery);
    fake(kLevelQuery, [this](PPCContext& c, uint8_t*) {
      queries.push_back({guest::r32(c.r3), guest::r32(c.r6), c.f1, c.f2, c.f3});
      // f1 carries x in and the ground height out, so x has to be recorded before this write.
      c.f1 = ground;
    });
    // The spawn hands effect numbers 64 and 84 to their creators.
    for (const auto& [address, type] : {std::pair{0x826741F8u, 64u}, std::pair{0x826750A8u, 84u}})
      fake(address, [this, type = type](PPCContext& c, uint8_t*) {
        spawns.push_back({type, c.f1, engine::vreg(c, 1), engine::vreg(c, 2)});
      });
    for (uint32_t i = 0; i < 4; ++i) {
      // Byte 10 set and byte 11 clear is what counts as in play; with either one otherwise, the
      // frame resets the bones instead of watching them.
      put_u8(kCharacters + 152 * i + 10, 1);
      put_f32(kCharacters + 152 * i + 12, 10.0f + i);
      put_f32(kCharacters + 152 * i + 20, 20.0f + i);
    }
  }

  static uint32_t record(uint32_t i) { return kRecords + 176 * i; }
  // A slot holds the last position at +0 and the last step at +16. Five slots fill 160 bytes, so
  // the record's state word follows at +160 and its timer at +164.
  static uint32_t slot(uint32_t i, uint32_t m) { return record(i) + 32 * m; }
  void put_vec(uint32_t a, const Vec& v) {
    for (uint32_t k = 0; k < 4; ++k) put_f32(a + 4 * k, v[k]);
  }
  Vec vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  // Bone m of character i at p.
  void bone_at(uint32_t i, uint32_t m, const Vec& p) {
    put_vec(kPoses + 2048 * i + 64 * kBones[m] + 48, p);
  }
  // Every bone of character i at rest at p, last seen there without a step.
  void resting(uint32_t i, const Vec& p) {
    for (uint32_t m = 0; m < 5; ++m) {
      bone_at(i, m, p);
      put_vec(slot(i, m), p);
      put_vec(slot(i, m) + 16, {0, 0, 0, 0});
    }
  }
  // The ids and the counter matter only when mode is nonzero: id 12 at counter 150 spawns type 64
  // in mode 0 but 84 in mode 1.
  void scene(uint8_t mode, uint16_t id4, uint16_t id6, float counter) {
    put_u8(kSceneBlock, mode);
    put_u16(kSceneBlock + 4, id4);
    put_u16(kSceneBlock + 6, id6);
    put_f32(kSceneBlock + 28, counter);
  }
  // Calls the single-character routine directly, so the enable bytes play no part here.
  void frame(uint32_t i) {
    ctx.r3 = record(i);
    ctx.r4 = i;
    sub_825A4A68(ctx, base);
  }

  double ground = 1.0;  // level 1.5
  std::vector<Query> queries;
  std::vector<Spawn> spawns;
};

TEST_F(BoneMotionEffectsTest, SceneModeChoosesTheEmitterOfAFastLowBone) {
  struct Case {
    const char* what;
    uint8_t mode;
    uint16_t id4, id6;
    float counter;
    int type;  // 0: nothing spawned
  } cases[] = {
      {"plain scene", 0, 12, 12, 150.0f, 64},
      {"id 12 inside the window", 1, 0, 12, 150.0f, 84},
      {"id 12 at the window's start", 1, 0, 12, 120.0f, 84},
      {"id 12 below the window", 1, 0, 12, 119.5f, 0},
      {"id 12 after the window", 1, 0, 12, 200.0f, 0},
      {"another id", 1, 0, 13, 200.0f, 64},
      {"id 10 inside its quiet range", 1, 10, 13, 799.9f, 0},
      {"id 10 past its quiet range", 1, 10, 13, 800.0f, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spawns.clear();
    put_u32(record(0) + 160, 0);
    // A frame adds 0.25 to the timer; starting from 0 keeps it below the limit of 1, so the bones
    // are handled.
    put_f32(record(0) + 164, 0.0f);
    scene(c.mode, c.id4, c.id6, c.counter);
    // Has to come before bone_at, since it writes the pose of all five bones and would undo the
    // move.
    resting(0, {1, 0, 1, 1});
    bone_at(0, 2, {3, 0, 1, 1});  // two units a frame along x, below level 1.5
    frame(0);
    if (c.type == 0) {
      EXPECT_TRUE(spawns.empty());
      continue;
    }
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].type, uint32_t(c.type));
    EXPECT_EQ(spawns[0].f1, 3.0);
    EXPECT_EQ(spawns[0].position, (Vec{3, 0, 1, 1}));
    EXPECT_EQ(spawns[0].push, (Vec{2, 0, 0, 0}));  // (max(2, -1), max(0, 0) / 2, max(0, -1), 0)
  }
}

// Both comparisons are strict. A step of 0.5 equals the threshold and spawns nothing, while (0.5,
// 0, 0.25) is about 0.56 long and does; height 1.5 equals the level and spawns nothing, 1.25 does.
TEST_F(BoneMotionEffectsTest, OnlyAStepFasterThanTheThresholdBelowTheLevelSpawns) {
  struct Case {
    const char* what;
    Vec to;
    bool spawns;
  } cases[] = {
      {"not moving", {1, 0, 1, 1}, false},
      {"exactly the threshold", {1.5f, 0, 1, 1}, false},
      {"faster", {1.5f, 0, 1.25f, 1}, true},
      {"fast but at the level", {1, 1.5f, 1, 1}, false},
      {"fast just below the level", {1, 1.25f, 1, 1}, true},
  };
  scene(0, 0, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spawns.clear();
    put_f32(record(0) + 164, 0.0f);
    resting(0, {1, 0, 1, 1});
    bone_at(0, 4, c.to);
    frame(0);
    EXPECT_EQ(spawns.size(), c.spawns ? 1u : 0u);
    // Position and step are stored whether or not the bone spawned, so the next frame measures
    // from here.
    EXPECT_EQ(vec(slot(0, 4)), c.to);
    const Vec step = {c.to[0] - 1, c.to[1], c.to[2] - 1, 0};
    EXPECT_EQ(vec(slot(0, 4) + 16), step);
  }
}

// The state word counts down over the frames: 2 resets and leaves 1, 1 tracks without spawning and
// leaves 0, and 0 spawns and stays 0.
TEST_F(BoneMotionEffectsTest, ResetThenTrackThenSpawnFromTheMeasuredSteps) {
  scene(0, 0, 0, 0);
  put_u32(record(0) + 160, 2);  // reset requested
  resting(0, {0, 0, 0, 1});
  // Leftover values that the reset has to clear; if they survived, the next change of step would
  // be measured from them.
  put_vec(slot(0, 1) + 16, {9, 9, 9, 9});
  bone_at(0, 1, {1, 0, 0, 1});
  frame(0);  // mode 3: positions stored, steps cleared
  EXPECT_EQ(u32(record(0) + 160), 1u);
  EXPECT_EQ(vec(slot(0, 1)), (Vec{1, 0, 0, 1}));
  EXPECT_EQ(vec(slot(0, 1) + 16), (Vec{0, 0, 0, 0}));
  EXPECT_EQ(f32(record(0) + 164), 0.25f);

  // This step is about 1.12 long and below the level, so only the state holds the spawn back.
  bone_at(0, 1, {2, 0, 0.5f, 1});
  frame(0);  // mode 0: tracked, nothing spawned
  EXPECT_EQ(u32(record(0) + 160), 0u);
  EXPECT_TRUE(spawns.empty());
  EXPECT_EQ(vec(slot(0, 1) + 16), (Vec{1, 0, 0.5f, 0}));

  bone_at(0, 1, {4, -0.5f, 0, 1});
  frame(0);  // mode 1: step (2, -0.5, -0.5), change (1, -0.5, -1)
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].type, 64u);
  // The push comes from the change of step, not the step: x is max(1, -1) = 1, y is max(-0.5, 0) /
  // 2 = 0, and z is max(-1, -1) = -1, right at its floor.
  EXPECT_EQ(spawns[0].push, (Vec{1, 0, -1, 0}));
  EXPECT_EQ(u32(record(0) + 160), 0u);
}

TEST_F(BoneMotionEffectsTest, CharacterOutOfPlayResetsItsBones) {
  struct Case {
    const char* what;
    uint8_t b10, b11;
    uint32_t state;
  } cases[] = {{"byte 11 set", 1, 1, 0}, {"byte 10 clear", 0, 0, 0}, {"state 2", 1, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spawns.clear();
    put_u8(kCharacters + 10, c.b10);
    put_u8(kCharacters + 11, c.b11);
    put_u32(record(0) + 160, c.state);
    put_f32(record(0) + 164, 0.5f);
    resting(0, {0, 0, 0, 1});
    // A jump of 5 is far over the threshold, yet it is taken as the new resting position with a
    // zero step.
    bone_at(0, 0, {5, 0, 0, 1});
    frame(0);
    EXPECT_EQ(u32(record(0) + 160), 1u);
    EXPECT_EQ(f32(record(0) + 164), 0.25f);  // reset to 0, then one step
    EXPECT_EQ(vec(slot(0, 0)), (Vec{5, 0, 0, 1}));
    EXPECT_EQ(vec(slot(0, 0) + 16), (Vec{0, 0, 0, 0}));
    EXPECT_TRUE(spawns.empty());
  }
}

// With a step of 0.25 and a limit of 1, 0.75 lands exactly on the limit, wraps to 0 and is still
// handled. 0.9 goes past it: the sum stays in the timer and the stored position is left alone.
TEST_F(BoneMotionEffectsTest, TimerPacesTheBoneUpdates) {
  struct Case {
    const char* what;
    float timer, after;
    bool handled;
  } cases[] = {{"below the limit", 0.5f, 0.75f, true},
               {"reaching the limit keeps its fraction", 0.75f, 0.0f, true},
               {"past the limit", 0.9f, 0.9f + 0.25f, false}};
  scene(0, 0, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_f32(record(0) + 164, c.timer);
    resting(0, {0, 0, 0, 1});
    bone_at(0, 3, {0, 0, 7, 1});
    frame(0);
    EXPECT_EQ(f32(record(0) + 164), c.after);
    EXPECT_EQ(vec(slot(0, 3)), (c.handled ? Vec{0, 0, 7, 1} : Vec{0, 0, 0, 1}));
  }
}

TEST_F(BoneMotionEffectsTest, OnlyEnabledCharactersAreWatched) {
  put_u8(kEnable + 0, 1);
  // Any nonzero byte enables a character, not just 1.
  put_u8(kEnable + 2, 3);
  for (uint32_t i = 0; i < 4; ++i) put_u32(record(i) + 160, 2);
  // Whole-record copies: characters 1 and 3 also have a reset pending, so any handling of them
  // would change their state word.
  const auto second = bytes(record(1), 176), fourth = bytes(record(3), 176);
  sub_825A4A10(ctx, base);
  ASSERT_EQ(queries.size(), 2u);
  for (uint32_t q = 0; q < 2; ++q) {
    // Only characters 0 and 2 are enabled, so query q belongs to character 2q; the differing x and
    // z values show which one was asked about.
    const uint32_t i = 2 * q;
    EXPECT_EQ(queries[q].r3, kSceneObject);
    EXPECT_EQ(queries[q].r6, 0u);
    EXPECT_EQ(queries[q].x, 10.0 + i);
    EXPECT_EQ(queries[q].z, 20.0 + i);
    EXPECT_EQ(queries[q].margin, 0.25);
    EXPECT_EQ(u32(record(i) + 160), 1u);
  }
  EXPECT_EQ(bytes(record(1), 176), second);
  EXPECT_EQ(bytes(record(3), 176), fourth);
}

}  // namespace
}  // namespace velra::test
