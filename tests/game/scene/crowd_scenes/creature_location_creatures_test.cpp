// The creature location's ground creatures: row durations, start placement
// on the ring and in the scene-124 square, the behaviour step (pause, frame
// timer, row change, flight, ground height, world matrix) and the per-frame
// work of scene 124 with its four effects on frame 504 only.
#include <deque>
#include <string>
#include <vector>

#include "core/engine/shader_state.h"
#include "game_test.h"
#include "title_image.h"

namespace velra::test {
namespace {

using guest::r32;

constexpr uint32_t kCcObject = 0x83E70000;
constexpr uint32_t kCcProps = 0x83E71000;
constexpr uint32_t kCcEnvClass = 0x83E72000;
constexpr uint32_t kCcFrames = 0x83E73000;
// Code addresses reached through pointers the fixtures store: the height query from word 11 of the
// environment class, the row step from offset 12 of a behaviour row.
constexpr uint32_t kCcHeight = title::kCodeBase + 0x3A00;
constexpr uint32_t kCcRowStep = title::kCodeBase + 0x3A04;
constexpr uint32_t kCreatures = 0x83C7AB60;

// A creature takes 368 bytes: position at 0, rotation angles at 16, world matrix at 32, frame at
// 100, current row at 104, row count at 108, then eight 32-byte rows from 112, as 112 + 8 x 32 =
// 368.
uint32_t creature(uint32_t i) { return kCreatures + 368 * i; }
// A row holds its frame list at 0, frame count at 4, timer at 8, step function at 12, minimum and
// maximum duration at 16 and 20, the drawn duration at 24 and the elapsed time at 28.
uint32_t row(uint32_t i, uint32_t r) { return creature(i) + 112 + 32 * r; }

// Random numbers come from queues that the tests fill in the order the code must draw them. An
// extra draw fails inside the fake and a missing one leaves a value in the queue, so the order and
// number of draws are tested along with the results.
class CreatureLocationCreaturesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    fake(0x8273F948, [this](PPCContext& c, uint8_t*) {
      // A failed ASSERT inside a fake leaves just the fake: the code under test runs on with f1
      // unchanged, so later failures may follow from this one.
      ASSERT_FALSE(units.empty());
      c.f1 = units.front();
      units.pop_front();
      ++draws;
    });
    fake(0x8273F890, [this](PPCContext& c, uint8_t*) {
      ASSERT_FALSE(belows.empty());
      // r3 is the address of the range, not the range itself, so it is read through guest memory
      // and must still hold 8.0 at each draw.
      EXPECT_EQ(f32(r32(c.r3)), 8.0f) << "a copy of the range";
      c.f1 = belows.front();
      belows.pop_front();
      ++draws;
    });
    // The lambda reads the member at call time, so a test can set the word after SetUp.
    fake(0x8273FA10, [this](PPCContext& c, uint8_t*) { c.r3 = word; });
    // Every rotation is the identity.
    for (uint32_t a : {0x82417988u, 0x82417A58u, 0x82417B28u}) {
      fake(a, [this](PPCContext& c, uint8_t*) {
        // Vector loads and stores on this processor drop the low four address bits, so a matrix
        // that is not 16-byte aligned would be written to the wrong place.
        EXPECT_EQ(r32(c.r3) % 16, 0u);
        angles.push_back(static_cast<float>(c.f1));
        // Elements 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix. The angles are recorded
        // above because the identity hides them from the results.
        for (uint32_t k = 0; k < 16; ++k) put_f32(r32(c.r3) + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
      });
    }
    put_u32(0x82E2DB50, kCcEnvClass);
    put_u32(kCcEnvClass + 4 * 11, kCcHeight);
    fake(kCcHeight, [this](PPCContext& c, uint8_t*) {
      EXPECT_EQ(r32(c.r6), 1u);
      heights.push_back({static_cast<float>(c.f1), static_cast<float>(c.f2)});
      c.f1 = 2.5;
    });
    put_f32(0x82063DE0, 1.0f);
    // With a step of 1.0 a row's timer and elapsed time each grow by one per call; the expected
    // timers in the step tests rest on this.
    put_f32(0x833B84CC, 1.0f);  // frame step
  }
  std::deque<double> units, belows;
  uint32_t word = 0;
  int draws = 0;
  std::vector<float> angles;
  std::vector<std::pair<float, float>> heights;
};

// The duration is the minimum plus the whole part of the random number times the span: 10 + 0.55 x
// 10 = 15.5 gives 15, and 0.999 gives 19, so the maximum itself is not reached. Equal bounds give
// that bound, here 7.
TEST_F(CreatureLocationCreaturesTest, RowDurationsLieBetweenMinimumAndMaximum) {
  struct Case {
    int32_t min, max;
    double r;
    uint32_t duration;
  } cases[] = {
      {10, 20, 0.0, 10}, {10, 20, 0.999, 19}, {10, 20, 0.55, 15}, {7, 7, 0.9, 7}, {0, 3, 0.5, 1}};
  const uint32_t r = row(0, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    put_u32(r + 16, c.min);
    put_u32(r + 20, c.max);
    // Nonzero timer and time values go in first, so the zeros checked below prove that picking a
    // duration also restarts the row.
    put_f32(r + 8, 9.0f);
    put_f32(r + 28, 9.0f);
    units = {c.r};
    ctx.r3 = r;
    sub_8260AD28(ctx, base);
    EXPECT_EQ(u32(r + 24), c.duration);
    EXPECT_EQ(f32(r + 8), 0.0f);
    EXPECT_EQ(f32(r + 28), 0.0f);
  }
}

TEST_F(CreatureLocationCreaturesTest, Scene124PlacesFourFixedAndTheRestInTheSquare) {
  put_u16(0x833B4C6E, 124);  // selected, not playing
  put_f32(0x821CE4A4, 8.0f);
  put_f32(0x821CE7D4, 2.0f);    // square scale
  put_f32(0x8219477C, 100.0f);  // centre x
  put_f32(0x821E28D0, -50.0f);  // centre z
  put_f32(0x821E0854, 6.0f);
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x83C7CB40 + 16 * i, 1000.0f + i);
  for (uint32_t i = 0; i < 13; ++i) {
    put_u32(row(i, 0) + 16, 5);
    put_u32(row(i, 0) + 20, 9);
    // Row 3 is current beforehand, so the 0 expected below proves that placement returns each
    // creature to its first row.
    put_u32(creature(i) + 104, 3);
  }
  // The thirteen durations are queued ahead of the headings because the code draws them for the
  // whole group before it places the first creature. Each gives 5 + 0.5 x (9 - 5) = 7.
  for (uint32_t i = 0; i < 13; ++i) units.push_back(0.5);  // durations
  // The four fixed creatures use up two square draws each as well, although their positions come
  // from the table. Skipping those draws would shift the random sequence for the other nine and
  // leave values in the queue.
  for (uint32_t i = 0; i < 13; ++i) {
    belows.push_back(3.0);  // R1: z
    belows.push_back(4.0);  // R2: x
    units.push_back(0.25);  // heading
  }
  sub_8260BE30(ctx, base);
  EXPECT_TRUE(units.empty() && belows.empty());
  for (uint32_t i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u32(creature(i) + 104), 0u);
    EXPECT_EQ(u32(row(i, 0) + 24), 7u);
    // From the fifth creature on, x is 100 + 2 x (4 - 1) = 106 and z is -50 + 2 x (3 - 1) = -46.
    // Swapping the two draws would change both numbers.
    const float x = i < 4 ? 1000.0f + i : 100.0f + 2.0f * (4.0f - 1.0f);
    EXPECT_EQ(f32(creature(i)), x);
    if (i >= 4) {
      EXPECT_EQ(f32(creature(i) + 8), -50.0f + 2.0f * (3.0f - 1.0f));
    }
    // The heading is the random 0.25 times the 6.0 stored at 0x821E0854.
    EXPECT_EQ(f32(creature(i) + 20), 1.5f) << "heading about y";
    EXPECT_EQ(f32(creature(i) + 32), 1.0f) << "identity matrix";
  }
}

TEST_F(CreatureLocationCreaturesTest, ElsewhereTheCreaturesStandOnARingAroundTheTrackedPoint) {
  put_f32(0x821CE4A4, 8.0f);  // ring base
  put_f32(0x821E2778, 4.0f);  // spread
  put_f32(0x821E0854, 6.0f);
  put_f32(0x833B5700, 10.0f);
  put_f32(0x833B5708, 20.0f);
  for (uint32_t i = 0; i < 13; ++i) units.push_back(0.0);
  for (uint32_t i = 0; i < 13; ++i) {
    // Distance 8 + 0.5 x 4 = 10, ring angle 0.25 x 6 = 1.5 and heading 0.75 x 6 = 4.5. Three
    // different random values make a change in the draw order visible.
    units.push_back(0.5);   // ring distance: 8 + 0.5 x 4
    units.push_back(0.25);  // ring angle
    units.push_back(0.75);  // heading
  }
  sub_8260BE30(ctx, base);
  EXPECT_TRUE(units.empty());
  // One rotation per creature, made from the ring angle. The heading is stored without building a
  // matrix from it here; the behaviour step does that later.
  ASSERT_EQ(angles.size(), 13u);
  EXPECT_EQ(angles[0], 1.5f);
  for (uint32_t i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    // The distance lies along x before the rotation, so the identity leaves the creature at x 10 +
    // 10 = 20 and z 20 + 0 = 20.
    EXPECT_EQ(f32(creature(i)), 20.0f) << "10 + 10 through the identity";
    EXPECT_EQ(f32(creature(i) + 8), 20.0f);
    EXPECT_EQ(f32(creature(i) + 12), 1.0f) << "the identity's fourth row";
    EXPECT_EQ(f32(creature(i) + 20), 4.5f);
  }
}

// Sets creature 0 up so that by default nothing happens but the timer: durations of 100 are far
// off and the tracked point is out of reach. Each test then changes just the values that trigger
// its case.
class CreatureStepTest : public CreatureLocationCreaturesTest {
 protected:
  void SetUp() override {
    CreatureLocationCreaturesTest::SetUp();
    fake(kCcRowStep, [this](PPCContext& c, uint8_t*) { steps.push_back(r32(c.r3)); });
    for (uint32_t r = 0; r < 8; ++r) {
      put_u32(row(0, r), kCcFrames);
      put_u32(row(0, r) + 4, 4);
      put_u32(row(0, r) + 12, kCcRowStep);
      put_u32(row(0, r) + 24, 100);
    }
    // Frame numbers start at 40, so a frame index stored in place of the list's entry would be
    // noticed.
    for (uint32_t k = 0; k < 4; ++k) put_u32(kCcFrames + 4 * k, 40 + k);
    put_u32(creature(0) + 108, 8);
    put_f32(0x821CB16C, 5.0f);     // near distance
    put_f32(creature(0), 100.0f);  // far from the tracked point at 0
    put_f32(creature(0) + 8, 30.0f);
  }
  void step() {
    ctx.r3 = creature(0);
    sub_8260ADB8(ctx, base);
  }
  std::vector<uint32_t> steps;
};

TEST_F(CreatureStepTest, PausedNothingChanges) {
  put_u32(0x82E2DD3C, 1);
  put_u32(creature(0) + 104, 2);
  // A timer of 1.5 in a row other than 0 makes both an advance and a reset visible in the byte
  // comparison.
  put_f32(row(0, 2) + 8, 1.5f);
  const auto before = bytes(creature(0), 368);
  step();
  EXPECT_EQ(bytes(creature(0), 368), before);
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(heights.empty());
}

TEST_F(CreatureStepTest, TimerFramesRowChangesAndFlight) {
  struct Case {
    const char* name;
    float timer, time;
    uint32_t duration;
    float x;  // creature x; the tracked point is at 0
    uint32_t frame, row_after;
    // Timer 1.5 becomes 2.5 and picks entry 2, frame 42; 3.0 reaches the count of 4 and wraps to
    // entry 0, frame 40. The whole part of the time must exceed the duration: 1 ends duration 0,
    // while 0.5 does not. Within distance 5 the creature takes row 6, the flight, which the random
    // word 13 could not have picked. The frame still comes from the old row in the step that
    // changes rows.
    float timer_after;
  } cases[] = {
      {"frame 2", 1.5f, 0.0f, 100, 100.0f, 42, 2, 2.5f},
      {"timer wraps at the count", 3.0f, 0.0f, 100, 100.0f, 40, 2, 0.0f},
      {"duration 0 changes at time 1", 0.0f, 0.0f, 0, 100.0f, 41, 5, 0.0f},
      {"time 0.5 of duration 0 stays", 0.0f, -0.5f, 0, 100.0f, 41, 2, 1.0f},
      {"near: flight", 0.0f, 0.0f, 100, 4.0f, 41, 6, 0.0f},
      {"beyond the near distance: no flight", 0.0f, 0.0f, 100, 5.5f, 41, 2, 1.0f},
  };
  word = 13;  // 13 mod 8 = 5
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps.clear();
    put_u32(creature(0) + 104, 2);
    put_f32(row(0, 2) + 8, c.timer);
    put_f32(row(0, 2) + 28, c.time);
    put_u32(row(0, 2) + 24, c.duration);
    put_f32(creature(0), c.x);
    // With z at 0 the distance to the tracked point is simply x. The 30 from SetUp would put even
    // the near case out of reach.
    put_f32(creature(0) + 8, 0.0f);
    // A stale 7.0 in the row about to be entered shows that its timer is restarted on entry.
    if (c.row_after != 2) put_f32(row(0, c.row_after) + 8, 7.0f);
    // One random number is on offer: a row change must take it for the new duration, and staying
    // in the row must leave it.
    units = {0.0};
    step();
    // The row's own function runs once per step and receives the creature, also in the steps that
    // change rows.
    EXPECT_EQ(steps, std::vector<uint32_t>{creature(0)});
    EXPECT_EQ(u32(creature(0) + 100), c.frame);
    EXPECT_EQ(u32(creature(0) + 104), c.row_after);
    if (c.row_after == 2) {
      EXPECT_EQ(f32(row(0, 2) + 8), c.timer_after);
      EXPECT_EQ(units.size(), 1u) << "no new duration";
    } else {
      EXPECT_EQ(f32(row(0, c.row_after) + 8), 0.0f) << "the new row got its duration";
      EXPECT_TRUE(units.empty());
    }
  }
}

// A creature without behaviour rows traps on the row pick and takes row 0,
// never the raw random word.
TEST_F(CreatureStepTest, NoRowsTrapsAndTakesRowZero) {
  word = 0x12345;
  put_u32(creature(0) + 108, 0);
  put_u32(creature(0) + 104, 2);
  put_f32(row(0, 2) + 28, 0.0f);
  // Duration 0 with time 0 ends the row in the first step and so forces the random row pick.
  put_u32(row(0, 2) + 24, 0);
  put_f32(row(0, 0) + 8, 7.0f);
  units = {0.0};
  step();
  // PowerPC division by zero raises no exception and leaves its result undefined, so a separate
  // trap instruction guards it. The trap is logged here and execution goes on, which is why the
  // row taken afterwards matters.
  EXPECT_TRUE(logged("cpu", "tw/td trap hit (type 0)"));
  EXPECT_EQ(u32(creature(0) + 104), 0u);
  EXPECT_EQ(f32(row(0, 0) + 8), 0.0f) << "row 0 got its duration";
}

TEST_F(CreatureStepTest, GroundHeightAndWorldMatrix) {
  put_f32(creature(0) + 16, 0.5f);
  put_f32(creature(0) + 20, 1.5f);
  put_f32(creature(0) + 24, 2.5f);
  step();
  ASSERT_EQ(heights.size(), 1u);
  // The query takes x and z. Its answer, 2.5, becomes the creature's y and so also the middle
  // value of the translation row.
  EXPECT_EQ(heights[0], (std::pair<float, float>{100.0f, 30.0f}));
  EXPECT_EQ(f32(creature(0) + 4), 2.5f);
  // The three angles at 16, 20 and 24 each go to one rotation, in that order.
  EXPECT_EQ(angles, (std::vector<float>{0.5f, 1.5f, 2.5f}));
  EXPECT_EQ(f32(creature(0) + 32 + 48), 100.0f) << "translation row";
  EXPECT_EQ(f32(creature(0) + 32 + 52), 2.5f);
  EXPECT_EQ(f32(creature(0) + 32 + 56), 30.0f);
  EXPECT_EQ(f32(creature(0) + 32 + 60), 1.0f);
}

// The behaviour step is faked here, so this test covers just which creatures are stepped and what
// scene 124 adds.
TEST_F(CreatureLocationCreaturesTest, CreaturesAndScene124Work) {
  std::vector<uint32_t> stepped, models, taken;
  int effects = 0;
  fake(0x8260ADB8, [&stepped](PPCContext& c, uint8_t*) { stepped.push_back(r32(c.r3)); });
  fake(0x825A57F8, [&models](PPCContext& c, uint8_t*) { models.push_back(r32(c.r3)); });
  fake(0x825A70C8, [&taken](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), 0x82E49BA0u);
    taken.push_back(r32(c.r4));
  });
  fake(0x82672E40, [this, &effects](PPCContext& c, uint8_t*) {
    EXPECT_EQ(r32(c.r3), 66u);
    EXPECT_EQ(static_cast<float>(c.f1), 0.75f);
    EXPECT_EQ(game::engine::vreg(c, 1)[0], 3.0f);
    EXPECT_EQ(game::engine::vreg(c, 2)[1], 9.0f);
    ++effects;
  });
  put_u32(kCcObject + 4, kCcProps);
  put_f32(0x821CD7A8, 0.75f);
  put_f32(0x821CE4BC, 9.0f);
  put_f32(0x82E49CB0, 3.0f);
  put_f32(0x82E49D40, 2.9f);
  put_u32(0x83985F10, 10);
  struct Case {
    const char* name;
    uint8_t byte, mode;
    uint16_t number;
    float clock;
    uint32_t pause;
    size_t stepped;
    bool scene124;
    // Number 124 counts only while a scene plays: with byte 0 and mode 2 the creatures move but
    // the scene's work is left out. The clock is cut to a whole frame, so 504.0 and 504.9 both
    // spawn the four effects and 505.0 does not. A pause stops the effects but not the model work;
    // the creatures are still called, as their own step checks the pause.
    int effects;
  } cases[] = {
      {"nothing plays", 0, 0, 124, 504.0f, 0, 0, false, 0},
      {"mode 2", 0, 2, 124, 504.0f, 0, 13, false, 0},
      {"scene 124 at 503.9", 1, 0, 124, 503.9f, 0, 13, true, 0},
      {"scene 124 at 504", 1, 0, 124, 504.0f, 0, 13, true, 4},
      {"scene 124 at 504.9", 1, 0, 124, 504.9f, 0, 13, true, 4},
      {"scene 124 at 505", 1, 0, 124, 505.0f, 0, 13, true, 0},
      {"scene 124 at 504, paused", 1, 0, 124, 504.0f, 1, 13, true, 0},
      {"scene 111", 1, 0, 111, 504.0f, 0, 13, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stepped.clear();
    models.clear();
    taken.clear();
    effects = 0;
    put_u8(0x833B4C68, c.byte);
    put_u8(0x833B851B, c.mode);
    put_u16(0x833B4C6E, c.number);
    put_f32(0x833B4C84, c.clock);
    put_u32(0x82E2DD3C, c.pause);
    ctx.r3 = kCcObject;
    sub_8260C218(ctx, base);
    ASSERT_EQ(stepped.size(), c.stepped);
    for (size_t i = 0; i < stepped.size(); ++i) EXPECT_EQ(stepped[i], creature(i));
    if (c.scene124) {
      EXPECT_EQ(models, (std::vector<uint32_t>{0x82E49BA0, 0x82E49CF0}));
      // The object taken is prop 12, each prop being 40 bytes long.
      EXPECT_EQ(taken, std::vector<uint32_t>{kCcProps + 40 * 12});
    } else {
      EXPECT_TRUE(models.empty() && taken.empty());
    }
    EXPECT_EQ(effects, c.effects);
  }
}

}  // namespace
}  // namespace velra::test
