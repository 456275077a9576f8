// The keyed light transition: reset, copy and approach of each element, the
// frame count and kind word that stop an approach, the block choice, and the
// environment's per-frame step that counts down and advances it.
#include "render/filter_passes/light_set_test.h"

namespace velra::test {
namespace {

namespace fp = game::filter_passes;
namespace env = game::filter_passes::environment;

constexpr uint32_t kEnv = fp::kLightEnvironment;
constexpr uint32_t kEntry = 3;
constexpr uint32_t kKey = fp::kTransitionTable + kEntry * fp::kTransitionBlockSize;
constexpr uint32_t kBlockA = kEnv + env::kBlockA;

// Offset of element i within a block or table entry.
uint32_t element(uint32_t i) { return 80 + (i < 2 ? 16 * i : 80 * i - 128); }

// Pairs block A with table entry 3 and drives single elements through the blend. Each starts with
// a 72-byte header of 12 bytes per element, and the elements follow from +80. Elements 0 and 1 are
// single vectors at +80 and +96; elements 2 to 5 are 80-byte slots at +112, +192, +272 and +352,
// so the last ends at +432.
class CameraTransitionTest : public LightSetTest {
 protected:
  void SetUp() override {
    LightSetTest::SetUp();
    put_f32(kZero, 0.25f);  // the reset value
    // The blend finds its targets through this entry number, so it must agree with kKey.
    put_u32(kEnv + env::kEntryA, kEntry);
    // Target values 10 + lane, current values 2 + lane, kind words 5 and 1.
    for (uint32_t i = 0; i < 6; ++i) fill(i, 10.0f, 2.0f);
    for (uint32_t i = 0; i < 6; ++i) control(i, 3, 0);  // unknown mode: left alone
  }
  // Writes rising lane values into the table entry (target) and the block (current). Elements 0
  // and 1 have one vector, the slots five.
  void fill(uint32_t i, float target, float current, uint32_t block = kBlockA,
            uint32_t key = kKey) {
    const uint32_t vectors = i < 2 ? 1 : 5;
    for (uint32_t v = 0; v < vectors; ++v) {
      for (uint32_t lane = 0; lane < 4; ++lane) {
        const uint32_t at = element(i) + (i < 2 ? 0 : 16 * v) + 4 * lane;
        put_f32(key + at, target + static_cast<float>(lane));
        put_f32(block + at, current + static_cast<float>(lane));
      }
    }
    // A slot's kind word shares its place with lane 0 of vector 0, so it must be written after the
    // floats. Lanes 1 to 3 of that vector keep their values.
    if (i >= 2) {
      put_u32(key + element(i), 5);
      put_u32(block + element(i), 1);
    }
  }
  // The mode goes into the table entry and the frame count into the block, because the blend reads
  // each from there.
  void control(uint32_t i, uint32_t mode, uint32_t frames, uint32_t block = kBlockA,
               uint32_t key = kKey) {
    put_u32(key + 12 * i, mode);
    put_u32(block + 12 * i + 4, frames);
  }
  void blend() {
    ctx.r3 = kEnv;
    sub_82546778(ctx, base);
  }
  // In a slot, vector 0 begins with the kind word, so the vectors that an approach moves are 1 to
  // 4.
  float lane(uint32_t i, uint32_t vector, uint32_t n, uint32_t block = kBlockA) const {
    return f32(block + element(i) + 16 * vector + 4 * n);
  }
};

TEST_F(CameraTransitionTest, ApproachAtFractionOneArrivesInOneCall) {
  for (uint32_t i = 0; i < 6; ++i) control(i, 2, 1);  // K = 1 = frames
  blend();
  for (uint32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // A slot takes the target's kind word and vectors; its +4 to +15 stay.
    const uint32_t from = i < 2 ? 0 : 16, size = i < 2 ? 16 : 64;
    EXPECT_EQ(bytes(kBlockA + element(i) + from, size), bytes(kKey + element(i) + from, size));
    if (i >= 2) {
      EXPECT_EQ(u32(kBlockA + element(i)), 5u);
      // Lane 1 of the current values, 2 + 1, which the approach leaves alone.
      EXPECT_EQ(f32(kBlockA + element(i) + 4), 3.0f);
    }
  }
}

TEST_F(CameraTransitionTest, ApproachKeepsItsFractionFromCallToCall) {
  control(0, 2, 2);
  control(3, 2, 4);
  blend();
  EXPECT_EQ(lane(0, 0, 0), 6.0f) << "2 + (10 - 2) / 2";
  EXPECT_EQ(lane(3, 1, 2), 6.0f) << "4 + (12 - 4) / 4";
  EXPECT_EQ(u32(kBlockA + element(3)), 5u) << "the target's kind word";
  // The fraction applies to the gap that is left: 6 + (10 - 6) / 2 = 8 and 6 + (12 - 6) / 4 = 7.5.
  // With the counter unchanged, the value nears its target without reaching it in these calls.
  blend();
  EXPECT_EQ(lane(0, 0, 0), 8.0f);
  EXPECT_EQ(lane(3, 1, 2), 7.5f);
  EXPECT_EQ(u32(kBlockA + 4 + 12 * 3), 4u) << "the blend leaves the counters alone";
}

TEST_F(CameraTransitionTest, ApproachStopsAtZeroFramesOrAnOffTarget) {
  control(1, 2, 0);
  control(2, 2, 0);
  // One frame would make this slot arrive at once, so only the target's kind word of 0 can hold it
  // back.
  control(4, 2, 1);
  put_u32(kKey + element(4), 0);  // target slot off
  // 352 bytes from +80 cover all six elements, up to +432.
  const auto before = bytes(kBlockA + 80, 352);
  blend();
  EXPECT_EQ(bytes(kBlockA + 80, 352), before);
}

TEST_F(CameraTransitionTest, ResetAndUnknownModes) {
  // Mode 0 resets, while 3 and 7 are unknown and leave their elements as they are. A frame count
  // of 1 rules out a stop for lack of frames.
  control(0, 0, 1);
  control(2, 0, 1);
  control(1, 3, 1);
  control(5, 7, 1);
  const auto element1 = bytes(kBlockA + element(1), 16);
  const auto element5 = bytes(kBlockA + element(5), 80);
  const auto vector2 = bytes(kBlockA + element(2) + 4, 28);  // +4 to +31 of the slot
  blend();
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(lane(0, 0, n), 0.25f);
  EXPECT_EQ(u32(kBlockA + element(2)), 0u) << "the slot is switched off";
  EXPECT_EQ(bytes(kBlockA + element(2) + 4, 28), vector2) << "its +16 vector is kept";
  // Only the vectors from +32 to +79 take the reset value.
  for (uint32_t v = 2; v <= 4; ++v) {
    for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(lane(2, v, n), 0.25f);
  }
  EXPECT_EQ(bytes(kBlockA + element(1), 16), element1);
  EXPECT_EQ(bytes(kBlockA + element(5), 80), element5);
}

TEST_F(CameraTransitionTest, CopyTakesTheModeFromTheTableAndTheWholeElement) {
  // Mode 1 copies even with a frame count of 0, which would stop an approach.
  control(4, 1, 0);
  put_u32(kKey + element(4) + 8, 0x1234);  // the bytes the approach does not touch
  put_u32(kBlockA + 12 * 4, 2);            // the block's own mode word is not read
  blend();
  EXPECT_EQ(bytes(kBlockA + element(4), 80), bytes(kKey + element(4), 80));
}

TEST_F(CameraTransitionTest, BlockChoiceSwitchesToBlockBAndItsEntry) {
  constexpr uint32_t kBlockB = kEnv + env::kBlockB;
  constexpr uint32_t kKeyB = fp::kTransitionTable + 6 * fp::kTransitionBlockSize;
  // Block B has its own entry number, so its targets come from entry 6 and not from block A's
  // entry 3.
  put_u32(kEnv + env::kEntryB, 6);
  fill(0, 20.0f, 4.0f, kBlockB, kKeyB);
  control(0, 2, 1, kBlockB, kKeyB);
  // Block A is ready to arrive at 10 in one call, so its value of 2 afterwards proves that it was
  // not blended.
  control(0, 2, 1);
  put_u32(kEnv + env::kBlockChoice, 1);
  blend();
  EXPECT_EQ(lane(0, 0, 0, kBlockB), 20.0f);
  EXPECT_EQ(lane(0, 0, 0), 2.0f) << "block A rests";
}

TEST_F(CameraTransitionTest, PerFrameStepCountsDownAndBlendsWhileUnpausedInTransitionMode) {
  constexpr uint32_t kPause = 0x833B74B1;
  control(0, 2, 2);
  control(1, 2, 1);
  struct Case {
    uint32_t mode;
    uint8_t paused;
    bool runs;
  } cases[] = {{2, 0, false}, {3, 1, false}, {3, 0, true}};
  // The running case must come last, since the counter and values carry over. It counts 2 down to
  // 1 and then blends by 1 / 1, reaching 10; blending before the countdown would give 2 + 8 / 2 =
  // 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << int{c.paused});
    put_u32(kEnv + env::kMode, c.mode);
    put_u8(kPause, c.paused);
    ctx.r3 = kEnv;
    sub_82546280(ctx, base);
    EXPECT_EQ(u32(kBlockA + 4), c.runs ? 1u : 2u);
    EXPECT_EQ(lane(0, 0, 0), c.runs ? 10.0f : 2.0f) << "ticked to 1 first, then K / 1";
  }
  // The first of these frames takes the counter from 1 to 0. The second shows that it does not
  // wrap below 0.
  for (int frame = 0; frame < 2; ++frame) {
    ctx.r3 = kEnv;
    sub_82546280(ctx, base);
    EXPECT_EQ(u32(kBlockA + 4), 0u) << "a counter of 1 reaches 0 and stays there";
  }
}

}  // namespace
}  // namespace velra::test
