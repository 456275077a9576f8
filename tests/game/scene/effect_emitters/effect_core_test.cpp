// The particle core over a small fixture pool: initialisation and pool reset,
// the quad-array layout, the per-frame walk with kills, pauses and parities,
// and Kill at every position of the live list.
#include <tuple>

#include "effect_test.h"

namespace velra::test {
namespace {

struct QuadCall {
  uint32_t particle, destination, kind;
};

class EffectCoreTest : public EffectTest {};

TEST_F(EffectCoreTest, InitialisationFillsTablesAndFreesThePool) {
  put_u32(0x82B1EE38, 0);
  put_u32(0x82B1EE38 + 4, 1);
  put_u32(0x82B1EE38 + 8, 2);
  put_u32(0x82B1EE38 + 12, 3);
  put_u32(0x82B1EE38 + 16, 31);
  // Character 1, anchor 4 reads the last row of record 32 + 31.
  for (uint32_t i = 0; i < 4; ++i) put_f32(0x833B5340 + 64 * 63 + 4 * i, 1.5f + i);
  put_u32(fx::kEffectAnchorTable + 48 * 9 + 16, 0xDEADBEEF);
  put_u32(fx::kEffectAnchorTable + 48 * 9 + 32, 0x12345678);
  put_u32(fx::kKindTexture + 4 * 20, 77);
  put_u32(fx::kKindBlendWord + 4 * 21, 1);
  put_u32(fx::kKindTexture + 4 * 18, 55);
  put_u32(fx::kBuildParity, 1);
  // A record just past the pool's capacity of 5: neither freed nor numbered.
  put_u32(record(5), kClassTable);
  put_u32(record(5) + fx::kParticleKind, 7);
  put_u32(record(5) + fx::kParticlePoolIndex, 0xEEEE);
  make_pool(5);

  EXPECT_EQ(u32(fx::kEffectSystemReady), 1u);
  // Template indices name distinct static objects.
  EXPECT_EQ(u32(fx::kEffectTemplateTable + 4 * 0), 0x83CAB810u + 208 * 5);
  EXPECT_EQ(u32(fx::kEffectTemplateTable + 4 * 22), 0x83CAF0F0u);
  EXPECT_EQ(u32(fx::kEffectTemplateTable + 4 * 62), 0x83CAB810u + 208 * 62);
  for (uint32_t k = 0; k < fx::kKindCount; ++k)
    EXPECT_EQ(u32(fx::kKindColour + 4 * k), 0x00FFFFFFu);
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(f32(fx::kEffectAnchorTable + 48 * 9 + 4 * i), 1.5f + i);
  EXPECT_EQ(u32(fx::kEffectAnchorTable + 48 * 9 + 16), 0u);
  EXPECT_EQ(u32(fx::kEffectAnchorTable + 48 * 9 + 32), 0x12345678u);
  EXPECT_EQ(u32(fx::kKindTexture + 4 * 20), 0u);
  EXPECT_EQ(u32(fx::kKindBlendWord + 4 * 21), 0u);
  EXPECT_EQ(u32(fx::kKindTexture + 4 * 18), 55u);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(kind(i), -1);
    EXPECT_EQ(u32(record(i) + fx::kParticlePoolIndex), i);
  }
  EXPECT_EQ(kind(5), 7);
  EXPECT_EQ(u32(record(5) + fx::kParticlePoolIndex), 0xEEEEu);
  EXPECT_EQ(u32(fx::kBuildParity), 0u);
  EXPECT_EQ(u32(fx::kDrawParity), 1u);
}

TEST_F(EffectCoreTest, PoolResetNeedsReadinessButNotAnEnabledPool) {
  put_u32(fx::kLiveListHead, record(0));
  put_u32(fx::kBuildParity, 1);
  ctx.r3 = 0;
  sub_82673698(ctx, base);  // not initialised: nothing
  EXPECT_EQ(u32(fx::kLiveListHead), record(0));
  EXPECT_EQ(u32(fx::kBuildParity), 1u);

  make_pool(3);
  link({0, 2});
  put_u32(fx::kAllocSearchStart, 2);
  put_u32(fx::kParticlePoolEnabled, 0);
  put_u32(fx::kBuildParity, 1);
  put_u32(fx::kDrawParity, 0);
  ctx.r3 = 0;
  sub_82673698(ctx, base);
  EXPECT_EQ(u32(fx::kLiveListHead), 0u);
  EXPECT_EQ(u32(fx::kLiveListTail), 0u);
  EXPECT_EQ(u32(fx::kAllocSearchStart), 0u);
  EXPECT_EQ(kind(0), 2);  // records left alone
  EXPECT_EQ(u32(fx::kBuildParity), 0u);
  EXPECT_EQ(u32(fx::kDrawParity), 1u);
}

TEST_F(EffectCoreTest, QuadArraysPairTheParitiesOfEachKind) {
  put_u32(fx::kParticlePoolCapacity + 4, 512);
  ctx.r3 = 1;
  ctx.r4 = 0x10000000;
  sub_82673768(ctx, base);
  EXPECT_EQ(r32(ctx.r3), 2260992u);
  const uint32_t a = 96 * 512;
  for (uint32_t k : {0u, 1u, 22u}) {
    EXPECT_EQ(u32(fx::quad_array_slot(1, 0, k)), 0x10000000 + 2 * a * k);
    EXPECT_EQ(u32(fx::quad_array_slot(1, 1, k)), 0x10000000 + 2 * a * k + a);
  }
  EXPECT_EQ(u32(fx::quad_array_slot(0, 0, 0)), 0u);
}

TEST_F(EffectCoreTest, WalkUpdatesCountsSurvivorsAndBuildsQuadsByKind) {
  make_pool(4);
  link({0, 1, 2, 3});
  put_u32(record(2) + fx::kParticleKind, 5);
  std::vector<uint32_t> updated;
  std::vector<QuadCall> quads;
  fake(kUpdate, [&](PPCContext& c, uint8_t* b) {
    updated.push_back(r32(c.r3));
    if (r32(c.r3) == record(1)) sub_82673B18(c, b);  // dies in its own update
  });
  fake(kWriteQuad, [&](PPCContext& c, uint8_t*) {
    quads.push_back({r32(c.r3), r32(c.r4), r32(c.r5)});
  });
  sub_82672C20(ctx, base);

  EXPECT_EQ(updated, (std::vector<uint32_t>{record(0), record(1), record(2), record(3)}));
  EXPECT_EQ(u32(fx::kLiveParticleCount), 3u);
  ASSERT_EQ(quads.size(), 3u);
  const uint32_t a2 = u32(fx::quad_array_slot(0, 0, 2));
  EXPECT_EQ(quads[0].destination, a2);
  EXPECT_EQ(quads[1].destination, u32(fx::quad_array_slot(0, 0, 5)));
  EXPECT_EQ(quads[1].kind, 5u);
  EXPECT_EQ(quads[2].particle, record(3));
  EXPECT_EQ(quads[2].destination, a2 + 96);
  EXPECT_EQ(u32(fx::quad_count_slot(0, 2)), 2u);
  EXPECT_EQ(u32(fx::quad_count_slot(0, 5)), 1u);
  EXPECT_EQ(u32(fx::kBuildParity), 1u);

  // A paused frame: nothing moves, the count stays, the other parity is built.
  put_u32(fx::kPauseFlag, 1);
  put_u32(fx::quad_count_slot(1, 2), 9);
  updated.clear();
  quads.clear();
  sub_82672C20(ctx, base);
  EXPECT_TRUE(updated.empty());
  EXPECT_EQ(u32(fx::kLiveParticleCount), 3u);
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].destination, u32(fx::quad_array_slot(0, 1, 2)));
  EXPECT_EQ(u32(fx::quad_count_slot(1, 2)), 2u);
  EXPECT_EQ(u32(fx::kBuildParity), 0u);
}

TEST_F(EffectCoreTest, KillUnlinksAtEveryPosition) {
  // {live list, record to kill, list after}
  const std::vector<std::tuple<std::vector<uint32_t>, uint32_t, std::vector<uint32_t>>> cases = {
      {{3}, 3, {}},
      {{0, 1, 2}, 0, {1, 2}},
      {{0, 1, 2}, 2, {0, 1}},
      {{0, 1, 2}, 1, {0, 2}},
  };
  make_pool(4);
  for (const auto& [before, victim, after] : cases) {
    link(before);
    ctx.r3 = record(victim);
    sub_82673B18(ctx, base);
    EXPECT_EQ(live(), after);
    EXPECT_EQ(kind(victim), -1);
    EXPECT_EQ(u32(fx::kAllocSearchStart), victim);
    EXPECT_EQ(u32(fx::kLiveListTail), after.empty() ? 0u : record(after.back()));
    if (!after.empty()) {
      EXPECT_EQ(u32(record(after.front()) + fx::kParticlePrev), 0u);
    }
  }
}

}  // namespace
}  // namespace velra::test
