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
  // Every element's spring floats take the image's start value; its word +0
  // and the bytes between the records stay.
  put_u32(0x823E9434, 0x3F800001);
  for (uint32_t k = 0; k < 4; ++k)
    for (uint32_t a = 0x83A92158 + 128 * k; a < 0x83A92158 + 128 * k + 120; a += 4)
      put_u32(a, 0x5A5A5A5A);
  EXPECT_TRUE(least_calls([&] { sub_82A0CBF0(ctx, base); }).empty());
  for (uint32_t k = 0; k < 4; ++k) {
    for (uint32_t i = 0; i < 5; ++i) {
      const uint32_t element = 0x83A92158 + 128 * k + 24 * i;
      EXPECT_EQ(u32(element), 0x5A5A5A5Au);
      for (uint32_t off = 4; off <= 20; off += 4) EXPECT_EQ(u32(element + off), 0x3F800001u);
    }
  }
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(u32(0x83A92150 + 128 * k), 0u);
    EXPECT_EQ(u8(0x83A92154 + 128 * k), 0u);
    EXPECT_EQ(u8(0x83A92155 + 128 * k), 0x77u);
  }
}

TEST_F(ConstructedObjectsTest, NetworkObjectsAreBuiltAndTheThirdCleared) {
  for (uint32_t a = 0x82E27B14; a < 0x82E27BA0; a += 4) put_u32(a, 0x5A5A5A5A);
  const std::vector<LeastCall> calls = least_calls([&] { sub_82A0F8C8(ctx, base); });
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(u32(0x82E25ED0 + 68), 0xFFFFFFFFu) << "the Matchmaker was built: no session";
  // The online user record at 0x82E27A30 holds nobody.
  EXPECT_EQ(u32(0x82E27A30 + 44), 254u);
  EXPECT_EQ(u32(0x82E27A30 + 48), 254u);
  for (uint32_t a = 0x82E27B14; a < 0x82E27BA0; a += 4) {
    const bool written = a == 0x82E27B14 || (a >= 0x82E27B34 && a <= 0x82E27B40) ||
                         (a >= 0x82E27B48 && a < 0x82E27B9C + 4);
    EXPECT_EQ(u32(a), written ? 0u : 0x5A5A5A5Au) << std::hex << a;
  }
  EXPECT_EQ(exit_list().back(), 0x82A71B20u);
}

TEST_F(ConstructedObjectsTest, GameFlowScreenIsClearedThenStartedThroughSlotOne) {
  constexpr uint32_t kScreen = 0x82E2AEC0, kTable = 0x83E20000, kStart = 0x82500080;
  put_u32(kScreen, kTable);
  put_u32(kTable + 4, kStart);
  constexpr uint32_t kCleared[] = {10532, 10536, 10552, 10608, 12, 16};
  for (uint32_t offset : kCleared) put_u32(kScreen + offset, 0x5A5A5A5A);
  put_u32(kScreen + 20, 0x5A5A5A5A);
  put_u32(0x834A3AA8, 7);
  put_u32(0x834A3AAC, 7);
  std::vector<std::pair<uint32_t, uint32_t>> starts;
  fake(kStart, [&](PPCContext& c, uint8_t*) {
    starts.emplace_back(guest::r32(c.r3), guest::r32(c.r4));
    EXPECT_EQ(u32(0x834A3AAC), 0u);  // cleared before the start
  });
  put_u32(kScreen + 6428, 3);  // marked count
  put_u32(kScreen + 6436, 1);  // item 0 marked
  const std::vector<LeastCall> calls = least_calls([&] { sub_82A11A58(ctx, base); });
  EXPECT_TRUE(calls.empty());
  // The slots were reset: no item on the first double page (no items yet), the
  // loader picking, nothing marked.
  EXPECT_EQ(u32(kScreen + 60), 0xFFFFFFFFu);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(u32(kScreen + 112 + 4 * i), 0xFFFFFFFFu) << i;
  EXPECT_EQ(u32(kScreen + 6428), 0u);
  EXPECT_EQ(u32(kScreen + 6436), 0u);
  EXPECT_EQ(starts, (std::vector<std::pair<uint32_t, uint32_t>>{{kScreen, 0}}));
  for (uint32_t offset : kCleared) EXPECT_EQ(u32(kScreen + offset), 0u) << offset;
  EXPECT_EQ(u32(kScreen + 20), 0x5A5A5A5Au);
  EXPECT_EQ(u32(0x834A3AA8), 0u);
  EXPECT_EQ(exit_list().back(), 0x82A71FE0u);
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

namespace velra::test {
namespace {

// The hand-written initialisers of the game globals, in table (address) order.
constexpr uint32_t kHandInitialisers[] = {
    0x82A08218, 0x82A08C28, 0x82A08C70, 0x82A0A070, 0x82A0A0A8, 0x82A0A0E0, 0x82A0A158, 0x82A0AD68,
    0x82A0B820, 0x82A0B998, 0x82A0C098, 0x82A0C730, 0x82A0C910, 0x82A0CBF0, 0x82A0D090, 0x82A0D0E0,
    0x82A0D898, 0x82A0DA48, 0x82A0EBA8, 0x82A0ED18, 0x82A0EF98, 0x82A0F300, 0x82A0F608, 0x82A0F658,
    0x82A0F6D0, 0x82A0F7C8, 0x82A0F818, 0x82A0F8C8, 0x82A0F950, 0x82A0FA98, 0x82A0FD68, 0x82A100E8,
    0x82A10158, 0x82A101B8, 0x82A10228, 0x82A10290, 0x82A102C0, 0x82A103A0, 0x82A10480, 0x82A105D0,
    0x82A108E8, 0x82A10A78, 0x82A10C58, 0x82A117A8, 0x82A11980, 0x82A11B58, 0x82A12DE0, 0x82A1B490,
    0x82A1ED88, 0x82A21F68,
};

class HandInitialiserWalkTest : public HandInitialiserTest {};

TEST_F(HandInitialiserWalkTest, StartupWalkRunsEveryHandInitialiserInOrder) {
  place_scalar_sine_cosine(base);
  put_u8(0x82E2A660, 0xFF);
  put_f32(0x821CE4C8, 0.5f);  // angle A, below the lens threshold
  put_f32(0x82064494, 1.0f);
  put_f32(0x823E9434, 0.0f);
  // The effect players' class tables of the image: slot 2 starts an effect.
  int effect_starts = 0;
  fake(0x82A00700, [&effect_starts](PPCContext&, uint8_t*) { ++effect_starts; });
  put_u32(0x82E2F1B0, 0x83E00000);
  put_u32(0x83E00008, 0x82A00700);
  put_u32(0x823BFDFC + 8, 0x82A00700);
  // The photo-mode record's method table: its set-up enters state 0 through
  // slot 1.
  fake(
      0x82A00710, +[](PPCContext&, uint8_t*) {});
  put_u32(0x82E25DD8, 0x83E00400);
  put_u32(0x83E00404, 0x82A00710);
  // The online session's pending request list holds stale words.
  put_u32(0x83C11F50 + 72, 0x1234);
  put_u32(0x83C11F50 + 80, 0x5678);
  put_u8(0x83C11F50 + 84 + 24, 0x9A);
  uint32_t at = 0x82A80010;
  size_t i = 0;
  for (uint32_t routine : kHandInitialisers) {
    if (i++ % 5 == 2) put_u32((at += 4) - 4, i % 2 ? 0u : 0xFFFFFFFFu);
    put_u32((at += 4) - 4, routine);
  }
  const size_t registered = exit_list().size();
  ctx.lr = 0x82786700;
  ctx.r29 = 0x2929, ctx.r30 = 0x3030, ctx.r31 = 0x3131;
  const uint64_t r1 = ctx.r1;
  std::vector<uint32_t> least;
  for (const LeastCall& c : least_calls([&] { sub_827866B8(ctx, base); })) {
    least.push_back(c.address);
  }
  EXPECT_EQ(ctx.r1, r1);
  EXPECT_EQ(ctx.r29, 0x2929u);
  EXPECT_EQ(ctx.r31, 0x3131u);
  EXPECT_FALSE(logged("cpu", "resolves to no function"));
  EXPECT_EQ(effect_starts, 2);

  const std::vector<uint32_t> destructors = {
      0x82A71630, 0x82A71670, 0x82A716E8, 0x82A71730, 0x82A71738, 0x82A717C0, 0x82A71840,
      0x82A718E8, 0x82A71940, 0x82A71998, 0x82A719B0, 0x82A719B8, 0x82A71A10, 0x82A71A88,
      0x82A71B20, 0x82A71B78, 0x82A71CA8, 0x82A71D18, 0x82A71D28, 0x82A71D80, 0x82A71E20,
      0x82A71F58, 0x82A71FB8, 0x82A71FD8, 0x82A71FF8};
  const std::vector<uint32_t> list = exit_list();
  ASSERT_EQ(list.size(), registered + destructors.size());
  EXPECT_EQ(std::vector<uint32_t>(list.begin() + registered, list.end()), destructors);

  // Every routine the walk reaches is built; the lobby reset ran the flow
  // root's Enter (the name tags in state 3, the root in no state).
  EXPECT_TRUE(least.empty());
  EXPECT_EQ(u32(0x82E2A644), 3u);
  EXPECT_EQ(u32(0x82E2A4E0 + 8), 0xFFFFFFFFu);
  // The session list record: kind 16 in its criteria, and its settings take
  // the language value 35 of the console's locale 36.
  EXPECT_EQ(u32(0x83C227F8), 16u);
  EXPECT_EQ(u32(0x83C227F8 + 8816), 16u);
  EXPECT_EQ(u32(0x83C227F8 + 8816 + 20), 35u);

  // A few destinations of the walk.
  EXPECT_EQ(u32(0x83C11F50 + 72), 0u) << "the pending request list emptied";
  EXPECT_EQ(u32(0x83C11F50 + 80), 0u);
  EXPECT_EQ(u8(0x83C11F50 + 84 + 24), 0u);
  EXPECT_EQ(u32(0x83A404A0 + 0x18004), 0x83A404A0u) << "the sparkle effect's pools emptied";
  EXPECT_EQ(u32(0x83A584B0 + 0x18008), 0x83A584B0u + 96 * 1023);
  EXPECT_EQ(u8(0x82E2A660), 0x03u);
  EXPECT_EQ(u32(0x83C13C88), 0xFFFFFFFFu);
  EXPECT_EQ(u8(0x83C136C8 + 1410), 0xFFu) << "the session block reset: slot bytes unset";
  EXPECT_EQ(u32(0x8349E0F8), 0x834992B0u);
  EXPECT_EQ(u32(0x83C526E0 + 288 * 12 + 0x11C), 0x83C53F90u);
  EXPECT_EQ(u32(0x839F1B40), 0u) << "the lens routine's fixed float";
  EXPECT_EQ(u32(0x839F19DC), 0u);
  EXPECT_EQ(f32(0x83C4FC80 + 60), 1.0f);
  EXPECT_EQ(f32(0x83A96000), f32(0x823ECBC0) + f32(0x8219441C));
  EXPECT_EQ(u32(0x83A8DAD8 + 3992 * 3 + 200), 9u) << "the poker table reset";
  EXPECT_EQ(u32(0x83A8DAD8 + 16024), 1u) << "the poker set-up: advanced opponents on";
  EXPECT_EQ(u8(0x83323BAC), 1u);
  EXPECT_EQ(u32(0x83A704F8), 2u) << "the money panel counting";
  EXPECT_EQ(u8(0x83A704F8 + 28), 1u);
}

}  // namespace
}  // namespace velra::test
