// Start-up initialisers that build objects of other subsystems through their
// own routines, the composed scene matrix, and a start-up walk over all of
// these hand-written initialisers.
#include "core/engine/shader_state.h"
#include "hand_initialiser_test.h"
#include "platform/kernel/kernel_exports.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

class ConstructedObjectsTest : public HandInitialiserTest {};

TEST_F(ConstructedObjectsTest, PresentationRecordsBuildTwentyElementsInOrder) {
  for (uint32_t k = 0; k < 4; ++k) {
    put_u32(0x83A92150 + 128 * k, 0xFFFFFFFF);
    put_u8(0x83A92154 + 128 * k, 0xFF);
    put_u8(0x83A92155 + 128 * k, 0x77);
  }
  const std::vector<LeastCall> calls = least_calls([&] { sub_82A0CBF0(ctx, base); });
  std::vector<LeastCall> expected;
  for (uint32_t k = 0; k < 4; ++k) {
    for (uint32_t i = 0; i < 5; ++i) expected.push_back({0x82461358, 0x83A92158 + 128 * k + 24 * i});
  }
  EXPECT_EQ(calls, expected);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u32(0x83A92150 + 128 * k), 0u);
    EXPECT_EQ(u8(0x83A92154 + 128 * k), 0u);
    EXPECT_EQ(u8(0x83A92155 + 128 * k), 0x77u);
  }
}

TEST_F(ConstructedObjectsTest, NetworkObjectsAreBuiltAndTheThirdCleared) {
  for (uint32_t a = 0x82E27B14; a < 0x82E27BA0; a += 4) put_u32(a, 0x5A5A5A5A);
  const std::vector<LeastCall> calls = least_calls([&] { sub_82A0F8C8(ctx, base); });
  EXPECT_EQ(calls, (std::vector<LeastCall>{{0x825272E0, 0x82E25ED0}, {0x825262A0, 0x82E27A30}}));
  for (uint32_t a = 0x82E27B14; a < 0x82E27BA0; a += 4) {
    const bool written = a == 0x82E27B14 || (a >= 0x82E27B34 && a <= 0x82E27B40) ||
                         (a >= 0x82E27B48 && a < 0x82E27B9C + 4);
    EXPECT_EQ(u32(a), written ? 0u : 0x5A5A5A5Au) << std::hex << a;
  }
  EXPECT_EQ(exit_list().back(), 0x82A71B20u);
}

TEST_F(ConstructedObjectsTest, ResourceArraysAndThreadCountsStartAtZero) {
  struct Case {
    void (*init)(PPCContext&, uint8_t*);
    uint32_t first, count, destructor;
  };
  const Case cases[] = {{sub_82A0EBA8, 0x83C10C38, 3, 0x82A718E8},
                        {sub_82A0ED18, 0x82E25CE4, 5, 0x82A71940},
                        {sub_82A11B58, 0x83C44A98, 12, 0x82A71FF8},
                        {sub_82A117A8, 0x83C43A48, 0, 0x82A71FB8}};
  for (const Case& c : cases) {
    const uint32_t size = c.count ? 44 * c.count : 20;
    for (uint32_t a = c.first - 4; a < c.first + size + 4; a += 4) put_u32(a, 0x5A5A5A5A);
    c.init(ctx, base);
    for (uint32_t a = c.first; a < c.first + size; a += 4) EXPECT_EQ(u32(a), 0u) << std::hex << a;
    EXPECT_EQ(u32(c.first - 4), 0x5A5A5A5Au);
    EXPECT_EQ(u32(c.first + size), 0x5A5A5A5Au);
    EXPECT_EQ(exit_list().back(), c.destructor);
  }
}

TEST_F(ConstructedObjectsTest, MainLoopGeneratorIsSeededWithTheCalendarSeconds) {
  ctx.r3 = 0;
  sub_829EE950(ctx, base);
  const uint32_t seconds = guest::r32(ctx.r3);
  sub_82A0F300(ctx, base);
  // The same seed given to a generator of the test's own.
  ctx.r3 = 0x83E00000 + 2504;
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = 0x83E00000;
  ctx.r4 = seconds;
  sub_824707C0(ctx, base);
  ctx.r3 = 0;
  sub_829EE950(ctx, base);
  if (guest::r32(ctx.r3) != seconds) GTEST_SKIP() << "the calendar second turned";
  EXPECT_EQ(bytes(0x83C10DC8, 2496), bytes(0x83E00000, 2496));
  EXPECT_EQ(exit_list().back(), 0x82A719B0u);
}

TEST_F(ConstructedObjectsTest, ComposedMatrixWithZeroAnglesIsTheTranslation) {
  place_scalar_sine_cosine(base);
  put_u32(0x83C506EC, 0x7F800001);  // the angle vector's fourth word is not read
  put_f32(0x83C4F730, 1.5f);
  put_f32(0x83C4F734, -2.0f);
  put_f32(0x83C4F738, 8.25f);
  put_f32(0x83C4F73C, 99.0f);  // the translation's fourth word does not enter
  put_u32(0x83C4FC7C, 0xAAAAAAAA);
  put_u32(0x83C4FCC0, 0xBBBBBBBB);
  ctx.r31 = 0x3131;
  ctx.lr = 0x82786700;
  const uint64_t r1 = ctx.r1;
  sub_82A1ED88(ctx, base);
  EXPECT_EQ(ctx.r1, r1);
  EXPECT_EQ(ctx.r31, 0x3131u);
  EXPECT_EQ(ctx.lr, 0x82786700u);
  const float expected[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1.5f, -2.0f, 8.25f, 1}};
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t j = 0; j < 4; ++j) {
      EXPECT_EQ(f32(0x83C4FC80 + 16 * i + 4 * j), expected[i][j]) << i << "," << j;
    }
  }
  EXPECT_EQ(u32(0x83C4FC7C), 0xAAAAAAAAu);
  EXPECT_EQ(u32(0x83C4FCC0), 0xBBBBBBBBu);
}

TEST_F(ConstructedObjectsTest, ComposedMatrixTakesEachAngleForItsOwnAxis) {
  place_scalar_sine_cosine(base);
  struct Case {
    uint32_t lane;
    void (*builder)(PPCContext&, uint8_t*);
  };
  for (const Case& c : {Case{0, sub_82417988}, Case{1, sub_82417A58}, Case{2, sub_82417B28}}) {
    for (uint32_t l = 0; l < 3; ++l) put_f32(0x83C506E0 + 4 * l, l == c.lane ? 0.7f : 0.0f);
    sub_82A1ED88(ctx, base);
    ctx.f1 = 0.7f;
    ctx.r3 = 0x83E00100;
    c.builder(ctx, base);
    // With the other two angles 0 and no translation, M is that axis' rotation.
    for (uint32_t i = 0; i < 3; ++i) {
      for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(f32(0x83C4FC80 + 16 * i + 4 * j), f32(0x83E00100 + 16 * i + 4 * j))
            << c.lane << ": " << i << "," << j;
      }
    }
  }
}

}  // namespace
}  // namespace velra::test
