// The ball script of the view mode: its commands one at a time, the waits
// that hold it, and the ball frame running it to its next wait.
#include "minigames/volleyball/ball_frame_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kScript = 0x40030000;
constexpr uint32_t kPresets = 0x82AE4B30, kLaunches = 0x82AE4E00, kPaths = 0x82AE948C;

class BallScriptTest : public BallFrameFixture {
 protected:
  void SetUp() override {
    BallFrameFixture::SetUp();
    put_f32(kK0, 0.25f);
    put_f32(kK1, 1.5f);
    put_f32(kStep, 1.0f);
    ground = -3.0f;
    character(base, 2).position = {10.0f, 7.0f, 20.0f};
    // Preset 3: point (1, 2, 3), values 40 and -50.
    put_f32(kPresets + 60, 1.0f);
    put_f32(kPresets + 64, 2.0f);
    put_f32(kPresets + 68, 3.0f);
    put_u32(kPresets + 72, 40);
    put_u32(kPresets + 76, static_cast<uint32_t>(-50));
    put_u32(kPaths + 4 * 5, 0x82C41230);
    fresh();
  }
  // The ball as each case finds it.
  void fresh() {
    queries.clear();
    character(base, 2).facing = 0xFFFFD234;
    for (int i = 0; i < 3; ++i) {
      b().spin[i] = 11 + i;
      b().spin_rate[i] = 21 + i;
    }
    b().ball_state = 3;
    b().pos = {-1.0f, -2.0f, -4.0f};
  }
  void script(const std::vector<uint32_t>& words) {
    for (uint32_t i = 0; i < words.size(); ++i) put_u32(kScript + 4 * i, words[i]);
    runner() = {};
    runner().list = kScript;
    runner().requested = -1;
    runner().current = 0;
    runner().last = -1;
  }
  VolleyReplayRecord& runner() { return guest::at<VolleyReplayRecord>(base, kReplayRecord); }
  void step() { sub_82686B10(ctx, base); }
  void frame() {
    kReplayMode(base) = 1;
    sub_82681628(ctx, base);
  }
  std::vector<int32_t> spins() {
    return {b().spin[0],      b().spin[1],      b().spin[2],
            b().spin_rate[0], b().spin_rate[1], b().spin_rate[2]};
  }
};

TEST_F(BallScriptTest, PlacementsSpinAndPathsSetTheBallFromTheirPreset) {
  struct Case {
    std::vector<uint32_t> words;
    uint32_t advance;
    VolleyVec3 pos;
    std::vector<int32_t> spins;
    float damping;
    uint8_t kind;
    size_t queries;
  };
  const Case cases[] = {
      // Absolute: the preset's point, its values as the first two angles.
      {{1, 3}, 8, {1.0f, 2.0f, 3.0f}, {40, -50, 0, 0, 0, 0}, 1.5f, 0, 0},
      // At player 2: her x and z, the ground under her (not under the point).
      {{3, 2, 3}, 12, {11.0f, -1.0f, 23.0f}, {11, 12, 13, 0, 0, 0}, 1.5f, 0, 1},
      // Spin: the values as the first two rates, the point's x as damping.
      {{7, 3}, 8, {-1.0f, -2.0f, -4.0f}, {11, 12, 13, 40, -50, 0}, 1.0f, 3, 0},
  };
  for (const Case& c : cases) {
    fresh();
    script(c.words);
    step();
    const uint32_t opcode = c.words[0];
    EXPECT_EQ(runner().list.get(), kScript + c.advance) << opcode;
    EXPECT_EQ(runner().last.get(), static_cast<int32_t>(opcode)) << opcode;
    EXPECT_EQ(runner().stop.get(), 0) << opcode;
    EXPECT_EQ(b().pos.x.get(), c.pos.x.get()) << opcode;
    EXPECT_EQ(b().pos.y.get(), c.pos.y.get()) << opcode;
    EXPECT_EQ(b().pos.z.get(), c.pos.z.get()) << opcode;
    EXPECT_EQ(spins(), c.spins) << opcode;
    EXPECT_EQ(b().spin_damping.get(), c.damping) << opcode;
    EXPECT_EQ(b().ball_state, c.kind) << opcode;
    ASSERT_EQ(queries.size(), c.queries) << opcode;
    if (c.queries != 0) {
      EXPECT_EQ(queries[0].f1, 10.0);
      EXPECT_EQ(queries[0].f2, 20.0);
    }
  }
}

TEST_F(BallScriptTest, PathsStartFromTheOriginOrTurnedWithThePlayer) {
  struct Case {
    std::vector<uint32_t> words;
    uint32_t advance;
    VolleyVec3 origin;
    int32_t angle;
  };
  const Case cases[] = {
      {{5, 5}, 8, {0.25f, 0.25f, 0.25f}, 0},
      // Facing 0xFFFFD234 plus a quarter turn, kept to the low 16 bits.
      {{6, 2, 5}, 12, {10.0f, -3.0f, 20.0f}, 0x1234},
  };
  for (const Case& c : cases) {
    fresh();
    b().ball_t = 9.0f;
    b().path_position = 4.5f;
    b().whole_frames = 9;
    script(c.words);
    step();
    const uint32_t opcode = c.words[0];
    EXPECT_EQ(runner().list.get(), kScript + c.advance) << opcode;
    EXPECT_EQ(b().path.get(), 0x82C41230u) << opcode;
    EXPECT_EQ(b().origin.x.get(), c.origin.x.get()) << opcode;
    EXPECT_EQ(b().origin.y.get(), c.origin.y.get()) << opcode;
    EXPECT_EQ(b().origin.z.get(), c.origin.z.get()) << opcode;
    EXPECT_EQ(b().path_angle.get(), c.angle) << opcode;
    EXPECT_EQ(b().ball_state, 6) << opcode;
    EXPECT_EQ(b().contact_flag, 1) << opcode;
    EXPECT_EQ(b().ball_t.get(), 0.25f) << opcode;
    EXPECT_EQ(b().path_position.get(), 0.25f) << opcode;
    EXPECT_EQ(b().whole_frames.get(), 0) << opcode;
    EXPECT_EQ(b().spin_damping.get(), 1.5f) << opcode;
  }
}

TEST_F(BallScriptTest, LaunchesAimAtTheEntryOrAtThePlayer) {
  // Launch entry 1: offset (1, 2, 3), 4 frames.
  put_f32(kLaunches + 24, 1.0f);
  put_f32(kLaunches + 28, 2.0f);
  put_f32(kLaunches + 32, 3.0f);
  put_u32(kLaunches + 44, 4);
  script({2, 1, 4, 2, 1, 0xFFFF});
  step();
  EXPECT_EQ(runner().list.get(), kScript + 8);
  EXPECT_EQ(b().target.x.get(), 1.0f);
  EXPECT_EQ(b().target.y.get(), 2.0f);
  EXPECT_EQ(b().ball_state, 1);
  step();
  EXPECT_EQ(runner().list.get(), kScript + 20);
  EXPECT_EQ(runner().last.get(), 4);
  EXPECT_EQ(b().target.x.get(), 11.0f);
  EXPECT_EQ(b().target.y.get(), -1.0f);
  EXPECT_EQ(b().target.z.get(), 23.0f);
}

TEST_F(BallScriptTest, ALaunchPastTheLaunchTableIsSteppedOver) {
  // 752 entries fit below the path table: 751 is the last one. Entry 752
  // and the index whose 24-fold wraps to 8 hold launch-like words too.
  struct Case {
    uint32_t index;
    uint32_t entry;  // address the unbounded index would read
    bool launches;
  };
  for (const Case& c :
       {Case{751, kLaunches + 24 * 751, true}, Case{752, kLaunches + 24 * 752, false},
        Case{0x0AAAAAABu, kLaunches + 8, false}}) {
    fresh();
    b().target = {-7.0f, -7.0f, -7.0f};
    put_f32(c.entry, 5.0f);
    put_f32(c.entry + 4, 6.0f);
    put_f32(c.entry + 8, 7.0f);
    put_u32(c.entry + 20, 2);
    script({4, 2, c.index, 0xFFFF});
    step();
    EXPECT_EQ(runner().list.get(), kScript + 12) << c.index;
    EXPECT_EQ(runner().last.get(), 4) << c.index;
    EXPECT_EQ(b().ball_state, c.launches ? 1 : 3) << c.index;
    EXPECT_EQ(b().target.x.get(), c.launches ? 15.0f : -7.0f) << c.index;
    EXPECT_EQ(queries.size(), c.launches ? 1u : 0u) << c.index;
  }
}

TEST_F(BallScriptTest, EndAndWordsOutsideTheTable) {
  // The end word: the script finishes, the pointer stays on it.
  script({0xFFFF});
  step();
  EXPECT_EQ(runner().list.get(), kScript);
  EXPECT_EQ(runner().current.get(), -1);
  EXPECT_EQ(runner().last.get(), 0xFFFF);
  // No command: nothing of the runner or the ball changes.
  for (const uint32_t word : {8u, 0xFFFEu, 0x10000u, 0xFFFFFFF9u}) {
    fresh();
    script({word, 3});
    step();
    EXPECT_EQ(runner().list.get(), kScript) << word;
    EXPECT_EQ(runner().last.get(), -1) << word;
    EXPECT_EQ(runner().current.get(), 0) << word;
    EXPECT_EQ(runner().stop.get(), 0) << word;
    EXPECT_EQ(b().pos.x.get(), -1.0f) << word;
  }
  // A player past the four: the command is stepped over without acting.
  for (const uint32_t opcode : {3u, 4u, 6u}) {
    fresh();
    script({opcode, 4, 3});
    step();
    EXPECT_EQ(runner().list.get(), kScript + 12) << opcode;
    EXPECT_EQ(b().pos.x.get(), -1.0f) << opcode;
    EXPECT_EQ(b().ball_state, 3) << opcode;
    EXPECT_TRUE(queries.empty()) << opcode;
  }
}

TEST_F(BallScriptTest, AWaitCountsByTheFrameStepAndEndsBelowTheThreshold) {
  // Wait 2 frames: started, then 2 -> 1 (not below 0.5), then 1 -> 0: ended.
  script({0, 2, 0, 0xFFFFFFFE});
  step();
  EXPECT_EQ(runner().last.get(), 0);
  EXPECT_EQ(runner().stop.get(), 1);
  EXPECT_EQ(runner().time.get(), 2.0f);
  EXPECT_EQ(runner().list.get(), kScript);
  step();
  EXPECT_EQ(runner().time.get(), 1.0f);
  EXPECT_EQ(runner().stop.get(), 1);
  step();
  EXPECT_EQ(runner().time.get(), 0.0f);
  EXPECT_EQ(runner().list.get(), kScript + 8);
  EXPECT_EQ(runner().last.get(), -1);
  EXPECT_EQ(runner().stop.get(), 0);
  // The next wait starts fresh, its frame count read as a signed number.
  step();
  EXPECT_EQ(runner().stop.get(), 1);
  EXPECT_EQ(runner().time.get(), -2.0f);
  // A timer at the rest value never counts down.
  put_f32(kK0, -2.0f);
  for (int n = 0; n < 3; ++n) step();
  EXPECT_EQ(runner().time.get(), -2.0f);
  EXPECT_EQ(runner().list.get(), kScript + 8);
}

TEST_F(BallScriptTest, TheCommandsAfterAnEndedWaitRunInTheSameFrame) {
  script({0, 2, 1, 3, 0, 5, 0xFFFF});
  frame();  // the wait starts
  frame();  // 2 -> 1
  EXPECT_EQ(b().pos.x.get(), -1.0f);
  frame();  // ends; the placement runs and the next wait starts
  EXPECT_EQ(b().pos.x.get(), 1.0f);
  EXPECT_EQ(b().pos.z.get(), 3.0f);
  EXPECT_EQ(runner().list.get(), kScript + 16);
  EXPECT_EQ(runner().time.get(), 5.0f);
  EXPECT_EQ(runner().stop.get(), 1);
}

}  // namespace
}  // namespace velra::test
