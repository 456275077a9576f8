// The camera-target scene's flip-book prop (its frame table, tick counter and
// random clip choice), its turning prop, its screen callback and the
// object-group selection, on fixture objects whose methods record calls.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/engine/shader_state.h"
#include "game_test.h"

namespace velra::test {
namespace {

// Drives the flip-book prop through a method table whose 25 slots all lead to recording fakes, so
// a test can compare both the words left in the object and the order of the calls. The fakes for
// slots 17 and 4 answer with g_state and g_progress, which steer the update's choice of a new
// clip. The turning prop and the object group are laid out by their own tests, with their own
// tables and logs.
constexpr uint32_t kFlip = 0x83C54E40;
constexpr uint32_t kFlipTable = 0x83E00400;
constexpr uint32_t kCode = 0x82500000;
constexpr uint32_t kPause = 0x82E2DD3C;

// SetUp and update() empty only this log. g_state and g_progress keep their last values, so a test
// that depends on them has to set them itself.
std::vector<std::string> g_calls;
uint32_t g_state = 0;
float g_progress = 0;
uint32_t r32(uint64_t r) { return static_cast<uint32_t>(r); }

class ModelFlipbookPropTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_calls.clear();
    put_u32(kFlip, kFlipTable);
    for (uint32_t s = 0; s < 25; ++s) {
      put_u32(kFlipTable + 4 * s, kCode + 4 * s);
      // The slot number is captured by value because the fake runs long after the loop has ended.
      // Slot 12 also logs r4 and r5, the two table entries of the clip it is given.
      fake(kCode + 4 * s, [s](PPCContext& c, uint8_t*) {
        if (s == 17) c.r3 = g_state;
        if (s == 4) c.f1 = g_progress;
        if (s == 12) {
          g_calls.push_back(fmt::format("12 {} {}", r32(c.r4), r32(c.r5)));
        } else {
          g_calls.push_back(fmt::format("{}", s));
        }
      });
    }
    // Two parallel tables indexed by clip, with the number of clips at +0xC8. Clip 1 therefore
    // shows up as the pair 101 and 201.
    put_u32(kFlip + 0xC0, 0x83E01000);
    put_u32(kFlip + 0xC4, 0x83E01010);
    put_u32(kFlip + 0xC8, 2);
    for (uint32_t k = 0; k < 2; ++k) {
      put_u32(0x83E01000 + 4 * k, 100 + k);
      put_u32(0x83E01010 + 4 * k, 200 + k);
    }
    // With 51 frames the valid indexes are 0 to 50.
    put_u32(kFlip + 0xD4, 51);
    // The threshold that the progress is compared with before a new clip is chosen.
    put_f32(0x821CB0B8, 0.5f);
    // The random source gives 7, and 7 modulo 2 clips is the clip 1 that the tests expect.
    fake(
        0x8273FA10, +[](PPCContext& c, uint8_t*) { c.r3 = 7; });
  }
  void update() {
    g_calls.clear();
    ctx.r3 = kFlip;
    sub_825DD678(ctx, base);
  }
};

TEST_F(ModelFlipbookPropTest, FrameWrapsAfterFiftyAndTicksPerFrameZeroCountsAsOne) {
  struct Case {
    uint32_t per_frame, ticks, frame, next_frame;
  };
  const Case cases[] = {
      {1, 0, 50, 0},     // 50 -> 0
      {0, 3, 10, 11},    // 0 ticks per frame: every tick
      {2, 0, 10, 10},    // tick 1 of 2: holds
      {2, 1, 10, 11},    // tick 2 of 2
      {1, 65534, 5, 6},  // the tick counter wraps to 0
  };
  for (const auto& c : cases) {
    put_u32(kFlip + 0xDC, c.per_frame);
    put_u32(kFlip + 0xE4, c.ticks);
    put_u32(kFlip + 0xD8, c.frame);
    update();
    EXPECT_EQ(u32(kFlip + 0xD8), c.next_frame) << c.per_frame << " " << c.ticks;
  }
  // The last case steps the counter from 65534, and it is stored as 0 rather than 65535.
  EXPECT_EQ(u32(kFlip + 0xE4), 0u);
}

// A new clip only when the motion has finished (state 5) and the progress is
// not above the threshold.
TEST_F(ModelFlipbookPropTest, NewClipOnlyWhenFinishedAndNotAboveThreshold) {
  put_u32(kFlip + 0xDC, 1);
  struct Case {
    uint32_t state;
    float progress;
    bool new_clip;
  };
  // The last case sits exactly on the threshold of 0.5, and equality still allows a new clip.
  for (const Case c : {Case{4, 0.0f, false}, Case{5, 0.75f, false}, Case{5, 0.5f, true}}) {
    g_state = c.state;
    g_progress = c.progress;
    // 9 is no valid index with two clips, so an untouched word cannot be mistaken for a fresh
    // choice.
    put_u32(kFlip + 0xCC, 9);
    update();
    std::vector<std::string> expected{"19", "17"};
    // The progress is asked for only once the state is 5, so a motion still running logs just
    // slots 19 and 17.
    if (c.state == 5) expected.push_back("4");
    if (c.new_clip) expected.push_back("12 101 201");
    EXPECT_EQ(g_calls, expected) << c.state << " " << c.progress;
    EXPECT_EQ(u32(kFlip + 0xCC), c.new_clip ? 1u : 9u);
  }
}

TEST_F(ModelFlipbookPropTest, ResetStartsRandomClipThenPosesInOrder) {
  ctx.r3 = kFlip;
  sub_825DD588(ctx, base);
  EXPECT_EQ(u32(kFlip + 0xCC), 1u);
  // Slot 14 runs before the clip is started through slot 12, and the remaining four calls follow
  // the start.
  const std::vector<std::string> expected{"14", "12 101 201", "0", "20", "23", "24"};
  EXPECT_EQ(g_calls, expected);
}

TEST_F(ModelFlipbookPropTest, ConstructorSetsTablesAndClearsBlock) {
  // The base constructor is replaced by a log entry, so it writes nothing to the object here.
  fake(
      0x825D9AD8,
      +[](PPCContext& c, uint8_t*) { g_calls.push_back(fmt::format("base {:X}", r32(c.r3))); });
  put_u32(0x821CE7D4, 0x3F000000);
  // Nonzero beforehand, so the clearing of both words can be seen.
  put_u32(kFlip + 0x90, 0xFFFFFFFF);
  put_u32(kFlip + 0xD8, 33);
  // No object address is passed: the constructor works on the fixed address kFlip, as the logged
  // base call shows.
  sub_825DD098(ctx, base);
  EXPECT_EQ(g_calls, std::vector<std::string>{"base 83C54E40"});
  EXPECT_EQ(u32(kFlip), 0x823C05E0u);
  EXPECT_EQ(u32(kFlip + 0x70), 0x823C0544u);
  EXPECT_EQ(u32(kFlip + 0x74), 2u);
  EXPECT_EQ(u32(kFlip + 0x90), 0u);
  EXPECT_EQ(u32(kFlip + 0xC0), 0x82B81160u);
  EXPECT_EQ(u32(kFlip + 0xD0), 0x82B81170u);
  EXPECT_EQ(u32(kFlip + 0xD4), 51u);
  EXPECT_EQ(u32(kFlip + 0xD8), 0u);
  EXPECT_EQ(u32(kFlip + 0xDC), 1u);
  EXPECT_EQ(u32(kFlip + 0xE0), 0x3F000000u);
}

// The world matrix: the angle about X goes in negated, Y and Z as they are,
// and the position is the translation row; r3 comes back.
TEST_F(ModelFlipbookPropTest, WorldMatrixNegatesXAngleAndTranslatesByPosition) {
  // Slot 9 writes the position 1, 2, 3, 4 to the buffer in r3, and slot 10 below writes the angles
  // 0.5, 1, 1.5, 2. Both replace the fakes from SetUp, so neither call appears in g_calls.
  fake(
      kCode + 4 * 9, +[](PPCContext& c, uint8_t* b) {
        for (uint32_t i = 0; i < 4; ++i) guest::store_f32(b, r32(c.r3) + 4 * i, 1.0f + i);
      });
  fake(
      kCode + 4 * 10, +[](PPCContext& c, uint8_t* b) {
        for (uint32_t i = 0; i < 4; ++i) guest::store_f32(b, r32(c.r3) + 4 * i, 0.5f * (i + 1));
      });
  // Each rotation builder logs its angle and writes an identity matrix (elements 0, 5, 10 and 15
  // are 1). The product then stays the identity, and row 3 shows the translation alone.
  for (const uint32_t builder : {0x82417988u, 0x82417A58u, 0x82417B28u}) {
    fake(builder, [builder](PPCContext& c, uint8_t* b) {
      g_calls.push_back(fmt::format("{:X} {}", builder, c.f1));
      for (uint32_t i = 0; i < 16; ++i)
        guest::store_f32(b, r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    });
  }
  constexpr uint32_t kOut = 0x83E08000;
  ctx.r3 = kOut;
  sub_825DD160(ctx, base);
  EXPECT_EQ(r32(ctx.r3), kOut);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"82417988 -0.5", "82417A58 1", "82417B28 1.5"}));
  // The position's fourth word is 4, yet the row must end in 1.
  const float row3[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(f32(kOut + 48 + 4 * j), row3[j]) << j;
  EXPECT_EQ(f32(kOut), 1.0f);
}

// The turning prop: unpaused only its Y angle steps and every angle wraps;
// paused the angles hold; either way its prop receives the matrix.
TEST_F(ModelFlipbookPropTest, TurningPropStepsYOnlyUnpausedAndAlwaysSetsMatrix) {
  constexpr uint32_t kObject = 0x83E02000, kProps = 0x83E03000, kPropTable = 0x83E02100;
  // The prop's shared state: position from +0, angles from +16 and the index of its prop at +32.
  // Index 3 leads to kProps + 120, which makes 40 bytes per prop.
  constexpr uint32_t t = 0x82E706D0;
  put_u32(kObject + 4, kProps);
  put_u32(t + 32, 3);
  put_u32(kProps + 120, kPropTable);
  put_u32(kPropTable + 32, 0x82500200);
  std::vector<std::string> matrices;
  // Stands in slot 8 of the prop and formats the translation row of the matrix it receives. The
  // word shown as w is read as raw bits from the stack at r1 + 100.
  fake(0x82500200, [&matrices](PPCContext& c, uint8_t* b) {
    const auto m = game::engine::matrix_argument(c, b, 1);
    matrices.push_back(fmt::format("{:X} {} {} {} w={}", r32(c.r3), m.m[3][0], m.m[3][1], m.m[3][2],
                                   guest::load_u32(b, r32(c.r1) + 100)));
  });
  for (const uint32_t builder : {0x82417988u, 0x82417A58u, 0x82417B28u}) {
    fake(
        builder, +[](PPCContext& c, uint8_t* b) {
          for (uint32_t i = 0; i < 16; ++i)
            guest::store_f32(b, guest::r32(c.r3) + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
        });
  }
  // Wrapping subtracts the nearest whole number of periods: angle - RNE(angle x k1) x k2, where
  // RNE rounds to the nearest integer, ties to even. k1 has to be the reciprocal of k2.
  put_f32(0x823EBE50, 0.5f);   // the step
  put_f32(0x8205033C, 0.25f);  // k1: one period is 4
  put_f32(0x82050334, 4.0f);   // k2
  for (const uint32_t pause : {1u, 0u}) {
    put_u32(kPause, pause);
    // Two angles lie inside half a period and two beyond it, one on each side. They are written
    // again on each pass because the unpaused step changes them in place.
    const float angles[4] = {1.0f, 1.0f, 5.0f, -7.0f};
    for (uint32_t i = 0; i < 4; ++i) put_f32(t + 16 + 4 * i, angles[i]);
    put_f32(t, 1.0f);
    put_f32(t + 4, 2.0f);
    put_f32(t + 8, 3.0f);
    matrices.clear();
    ctx.r3 = kObject;
    sub_825DD7B8(ctx, base);
    EXPECT_EQ(matrices, std::vector<std::string>{fmt::format("{:X} 1 2 3 w=0", kProps + 120)});
    // 1 - RNE(0.25) x 4 = 1; 0.5 - RNE(0.125) x 4 = 0.5; 5 - RNE(1.25) x 4 = 1; -7 - RNE(-1.75) x 4
    // = 1.
    const float expected[4] = {1.0f, 0.5f, 1.0f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(f32(t + 16 + 4 * i), pause ? angles[i] : expected[i]) << i;
    }
  }
}

// Count 0 still asks the first object and clears its index's word; the
// count is read afresh after every call.
TEST_F(ModelFlipbookPropTest, GroupSelectionHandsFirstObjectsIndexToEveryObject) {
  // The group holds its objects at +0, their number at +4 and one word per index from +12; the
  // objects are 200 bytes apart.
  constexpr uint32_t kGroup = 0x83E06000, kObjects = 0x83E07000, kTable = 0x83E02100;
  std::vector<std::string> calls;
  put_u32(kTable + 28, 0x82500300);
  put_u32(kTable + 48, 0x82500304);
  fake(0x82500300, [&calls](PPCContext& c, uint8_t*) {
    calls.push_back("choose");
    c.r3 = 2;
  });
  fake(0x82500304, [&calls](PPCContext& c, uint8_t* b) {
    calls.push_back(fmt::format("take {} {}", (r32(c.r3) - kObjects) / 200, r32(c.r4)));
    // The log has two entries right after the first take, so the count grows from 2 to 3 in the
    // middle of the loop and object 2 must still be reached.
    if (calls.size() == 2) guest::store_u32(b, kGroup + 4, 3);  // the group grows
  });
  // One object more than the grown group has, so a step too far would be logged as take 3.
  for (uint32_t i = 0; i < 4; ++i) put_u32(kObjects + 200 * i, kTable);
  for (const uint32_t n : {0u, 2u}) {
    calls.clear();
    put_u32(kGroup, kObjects);
    put_u32(kGroup + 4, n);
    // The chosen index is 2, so the word at 12 + 4 x 2 = 20 must be cleared while its neighbour at
    // 16 keeps 66.
    put_u32(kGroup + 12 + 8, 55);
    put_u32(kGroup + 12 + 4, 66);
    ctx.r3 = kGroup;
    sub_825DF280(ctx, base);
    EXPECT_EQ(u32(kGroup + 20), 0u);
    EXPECT_EQ(u32(kGroup + 16), 66u);
    const std::vector<std::string> expected =
        n == 0 ? std::vector<std::string>{"choose"}
               : std::vector<std::string>{"choose", "take 0 2", "take 1 2", "take 2 2"};
    EXPECT_EQ(calls, expected);
  }
}

}  // namespace
}  // namespace velra::test
