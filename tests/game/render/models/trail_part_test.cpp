// Trail parts: the start-up sizes and the random sizes after them, the young
// trail's collapse onto the source, fading and ageing, the marked meshes, and
// the draws (newest point first, three in-between copies per segment, at
// most 125).
#include "render/models/part_draws_test.h"

namespace {

using velra::test::PartDrawsTest;

constexpr uint32_t kTrail = 0x83E20000, kSource = 0x83E20100, kTrailRing = 0x83E21000;
constexpr uint32_t kRandom = 0x83AB3938;
constexpr uint32_t kStartSizes = 0x82E71960;
constexpr uint32_t kAngle1 = 0x833B4E0C, kAngle2 = 0x833B87A0, kBase = 0x82B77110;
constexpr float kRandomScale = 1.0f / 4294967296.0f;

uint32_t temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  return y ^ (y >> 18);
}

class TrailPartTest : public PartDrawsTest {
 protected:
  uint32_t slot = 0;
  void SetUp() override {
    PartDrawsTest::SetUp();
    slot = slot_address(4);
    put_u32(slot + 88, kSource);
    put_v(kSource + 320, {1, 2, 3, 0});
    put_v(kSource + 336, {10, 20, 30, 0});
    put_u32(slot + 0xD7F8, kModel);
    put_u8(kTrail, 9);
    put_u16(kTrail + 8, 1);
    put_u16(kTrail + 10, 2);
    put_u16(kTrail + 12, 100);  // old enough not to collapse
    put_u32(kTrail + 24, kTrailRing);
    put_u32(kTrail + 72, slot);
    for (uint32_t i = 0; i < 11; ++i) put_f32(kStartSizes + 4 * i, static_cast<float>(i + 1));
    put_f32(0x823EC864, kRandomScale);
    put_f32(0x82200B94, 1.0f);     // random offset
    put_f32(0x823EBA10, 0.5f);     // new fade
    put_f32(0x8228B9D8, 2.0f);     // size factor
    put_f32(0x820BD90C, 0.5f);     // second-point factor
    put_f32(0x823EBD38, 0.0625f);  // fade step
    put_f32(0x821CE4A4, 2.0f);     // draw size factor
    put_f32(0x821CE554, 0.25f);    // in-between step
    put_matrix(kBase, identity());
    for (uint32_t i = 0; i < 624; ++i) put_u32(kRandom + 4 * i, 0x9E3779B9u * (i + 1));
    put_u32(kRandom + 2496, kRandom + 4 * 5);
    put_u32(kRandom + 2500, 100);
  }
  void put_v(uint32_t a, std::vector<float> v) {
    for (uint32_t l = 0; l < 4; ++l) put_f32(a + 4 * l, v[l]);
  }
  std::vector<float> v(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8), f32(a + 12)}; }
  uint32_t point(uint32_t i) const { return kTrailRing + 32 * (i & 31); }
  void fill_ring(float fade, float size) {
    for (uint32_t i = 0; i < 32; ++i) {
      put_v(point(i), {static_cast<float>(i), 0, 0, 0});
      put_f32(point(i) + 16, fade);
      put_f32(point(i) + 20, size);
      put_u32(point(i) + 24, 1);
    }
  }
  void update(bool draw_only = false) {
    put_u32(slot + 0xD830, draw_only ? 1 : 0);
    // Every update starts a fresh frame of the scratch ring and matrix pool.
    queued.clear();
    put_u32(kRing + 8, kRingStorage);
    put_u32(kRing + 20, kRingStorage);
    put_u32(kPoolCount, 0);
    ctx.r3 = 0x104;  // slot 4: only the low byte counts
    ctx.r4 = kTrail;
    sub_824817D0(ctx, base);
  }
};

TEST_F(TrailPartTest, ElevenStartUpSizesThenOneTemperedDrawPerUpdate) {
  for (uint32_t c = 0; c < 11; ++c) {
    update();
    EXPECT_EQ(f32(point(c) + 20), 2.0f * static_cast<float>(c + 1)) << c;
    EXPECT_EQ(u16(kTrail + 6), c + 1);
  }
  // The generator was not touched so far.
  EXPECT_EQ(u32(kRandom + 2500), 100u);
  EXPECT_EQ(u32(kRandom + 2496), kRandom + 20);
  for (uint32_t k = 0; k < 2; ++k) {
    update();
    const float y = static_cast<float>(temper(0x9E3779B9u * (6 + k)));
    EXPECT_EQ(f32(point(11 + k) + 20), guest::fma(y, kRandomScale, 1.0f) * 2.0f);
    EXPECT_EQ(u32(kRandom + 2500), 99u - k);
    EXPECT_EQ(u32(kRandom + 2496), kRandom + 24 + 4 * k);
  }
  EXPECT_EQ(u16(kTrail + 6), 11);
  // The last word left: the state is regenerated and its first word taken.
  put_u32(kRandom + 2500, 1);
  update();
  EXPECT_EQ(u32(kRandom + 2500), 624u);
  EXPECT_EQ(u32(kRandom + 2496), kRandom + 4);
  EXPECT_EQ(f32(point(13) + 20),
            guest::fma(static_cast<float>(temper(u32(kRandom))), kRandomScale, 1.0f) * 2.0f);
}

TEST_F(TrailPartTest, AgesZeroToTwoCollapseTheRingOntoTheSourceEvenWhenOnlyDrawing) {
  struct Case {
    int16_t age;
    bool draw_only;
    bool collapses;
    int16_t age_after;
  };
  for (const Case& c :
       {Case{0, false, true, 1}, Case{1, false, true, 2}, Case{2, false, true, 3},
        Case{3, false, false, 4}, Case{0, true, true, 0}, Case{3, true, false, 3}}) {
    SCOPED_TRACE(testing::Message() << c.age << (c.draw_only ? " draw only" : ""));
    fill_ring(0.5f, 1.0f);
    put_u8(kTrail + 5, 5);
    put_u16(kTrail + 12, static_cast<uint16_t>(c.age));
    update(c.draw_only);
    const std::vector<float> source{11, 22, 33, 0};
    for (uint32_t i = 0; i < 32; ++i) {
      const bool moved = c.collapses || (i == 5 && !c.draw_only);
      EXPECT_EQ(v(point(i)), moved ? source : (std::vector<float>{float(i), 0, 0, 0})) << i;
    }
    EXPECT_EQ(static_cast<int16_t>(u16(kTrail + 12)), c.age_after);
    EXPECT_EQ(u8(kTrail + 5), c.draw_only ? 5 : 6);
    EXPECT_EQ(u8(kTrail + 4), 1);
    if (c.draw_only) {
      EXPECT_EQ(f32(point(5) + 16), 0.5f);
    }  // nothing faded
  }
}

TEST_F(TrailPartTest, OlderPointsFadeToTheFloorAndTheAgeSaturates) {
  put_f32(kZero, 0.125f);
  fill_ring(0.5f, 1.0f);
  put_f32(point(10) + 16, 0.15f);
  put_u8(kTrail + 5, 0);
  update();
  EXPECT_EQ(f32(point(0) + 16), 0.5f);  // the new point
  EXPECT_EQ(u32(point(0) + 24), 1u);
  EXPECT_EQ(f32(point(31) + 16), 0.5f * 0.5f - 0.0625f);  // recorded one frame earlier
  EXPECT_EQ(f32(point(31) + 20), 1.0f * 0.5f - 0.0625f);
  EXPECT_EQ(f32(point(1) + 16), 0.4375f);
  EXPECT_EQ(f32(point(30) + 20), 0.9375f);
  EXPECT_EQ(f32(point(10) + 16), 0.125f);  // floored at the zero constant
  for (auto [before, after] : {std::pair<int16_t, int16_t>{16383, 16383}, {-5, 0}, {7, 8}}) {
    put_u16(kTrail + 12, static_cast<uint16_t>(before));
    update();
    EXPECT_EQ(static_cast<int16_t>(u16(kTrail + 12)), after) << before;
  }
}

TEST_F(TrailPartTest, BothMeshesAreMarkedAndASelectorPastTheMeshCountMarksNothing) {
  put_batches(1, 2);
  put_u16(kTrail + 10, 7);  // only four meshes
  update(true);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(u32(kBatches + 0x100 * i + 84), 1u);
    EXPECT_EQ(u32(kBatches + 0x100 * i + 88), 1u);
  }
  EXPECT_EQ(u32(kBatches + 0x200 + 84), 0u);
}

TEST_F(TrailPartTest, ThirtyTwoPointsGiveAtMost125DrawsNewestFirst) {
  fill_ring(0.5f, 1.0f);
  put_u32(point(31) + 24, 2);  // the newest point's mesh, also for its in-between copies
  put_u32(kAngle1, 0x1000);
  put_u32(kAngle2, 0x0800);
  update(true);
  const auto d = ring_draws();
  ASSERT_EQ(d.size(), 125u);
  auto expected = [&](float x, int32_t a1, float size) {
    auto m = product(product(rotation(0, -0x800), rotation(1, a1)), translation(x, 0, 0));
    for (int i = 0; i < 12; ++i) m[i] *= size * 2.0f;
    return m;
  };
  // The point's own copy is turned by angle 1 plus a half turn.
  EXPECT_EQ(d[0].mesh, 2u);
  expect_matrix_near(d[0].matrix, expected(31, 0x9000, 1.0f));
  EXPECT_EQ(d[0].opacity, 0.5f);
  // Then its in-between copies toward point 30, by angle 1 alone.
  for (uint32_t k = 1; k <= 3; ++k) {
    const float t = 0.25f * static_cast<float>(k);
    EXPECT_EQ(d[k].mesh, 2u);
    expect_matrix_near(d[k].matrix, expected((1 - t) * 30 + t * 31, 0x1000, 1.0f));
    EXPECT_EQ(d[k].opacity, 0.5f);
  }
  EXPECT_EQ(d[4].mesh, 1u);
  expect_matrix_near(d[4].matrix, expected(30, 0x9000, 1.0f));
  // The oldest point (0) is drawn last, without in-between copies.
  expect_matrix_near(d[124].matrix, expected(0, 0x9000, 1.0f));
  expect_matrix_near(d[123].matrix, expected(0.25f * 0 + 0.75f * 1, 0x1000, 1.0f));  // k = 3
}

TEST_F(TrailPartTest, OnlyPointsAboveTheZeroConstantInFadeAndSizeAreDrawn) {
  put_f32(kZero, 0.125f);
  fill_ring(0.125f, 0.125f);  // a freshly reset ring: nothing drawn
  update(true);
  EXPECT_TRUE(ring_draws().empty());
  // The newest point visible: its copy and its in-between copies toward an
  // invisible neighbour.
  put_f32(point(31) + 16, 0.5f);
  put_f32(point(31) + 20, 1.0f);
  update(true);
  const auto d = ring_draws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[1].opacity, guest::fma(0.75f, 0.125f, 0.25f * 0.5f));
  // Fade above the constant but size at it: neither the copy nor its
  // in-between copies.
  queued.clear();
  put_f32(point(31) + 20, 0.125f);
  update(true);
  EXPECT_TRUE(ring_draws().empty());
}

}  // namespace
