// The slideshow's photo animator: its spawn times and play order, spawns
// limited by the two flight nodes, retiring and reuse in one update, and
// the list clean-up.
#include <random>
#include <set>
#include <vector>

#include "slideshow_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kA = 0x83DA32F8;
constexpr uint32_t kNode0 = kA, kNode1 = kA + 64;
constexpr uint32_t kFree = kA + 128, kActive = kA + 136;
constexpr uint32_t kTileTable = 0x82F00000;

uint32_t draw_below(uint32_t y, uint32_t n) {
  const float t = static_cast<float>(y) * static_cast<float>(n);
  return static_cast<uint32_t>(std::ldexp(1.0f, -32) * t);
}

class PhotoAnimatorTest : public SlideshowTest {
 protected:
  void SetUp() override {
    SlideshowTest::SetUp();
    put_u32(0x83DA350C, 100);  // first spawn time
    put_u32(0x82E53F3C, 50);   // between spawns
    put_u32(0x82E53F38, 30);   // flight duration
    put_f32(0x823E9434, 0.25f);
    fake(0x82500000,
         [this](PPCContext& c, uint8_t*) { c.r3 = unusable.count(guest::r32(c.r3)) ? 0 : 1; });
    put_u32(kTileTable + 12, 0x82500000);
    for (uint32_t t = 0; t < 27; ++t) {
      put_u32(tile(t), kTileTable);
      put_u32(0x82E53E68 + 4 * t, tile(t));
    }
  }
  static uint32_t tile(uint32_t t) { return 0x82E53BE0 + 24 * t; }
  void init(uint32_t seed_value) {
    seed(seed_value);
    ctx.r3 = kA;
    sub_826C1C18(ctx, base);
  }
  void update(uint32_t clock) {
    ctx.r3 = kA;
    ctx.r4 = clock;
    sub_826C1E50(ctx, base);
  }
  std::vector<uint32_t> list(uint32_t at) const {
    std::vector<uint32_t> nodes;
    for (uint32_t n = u32(at); n != 0 && nodes.size() < 4; n = u32(n + 60)) nodes.push_back(n);
    return nodes;
  }
  std::set<uint32_t> unusable;
};

TEST_F(PhotoAnimatorTest, InitialisationSetsTimesAndAPlayOrderWithEightDistinctExtras) {
  init(77);
  EXPECT_EQ(list(kFree), (std::vector<uint32_t>{kNode0, kNode1}));
  EXPECT_EQ(u32(kFree + 4), kNode1);
  EXPECT_EQ(list(kActive), std::vector<uint32_t>{});
  for (uint32_t k = 0; k < 35; ++k) EXPECT_EQ(u32(kA + 144 + 4 * k), 100 + 50 * k) << k;
  for (uint32_t k = 0; k < 27; ++k) EXPECT_EQ(u32(kA + 288 + 4 * k), k);
  std::mt19937 mt(77);
  std::vector<uint32_t> ref(27);
  for (uint32_t k = 0; k < 27; ++k) ref[k] = k;
  for (uint32_t i = 0; i + 1 < 21; ++i) std::swap(ref[i], ref[i + draw_below(mt(), 21 - i)]);
  std::set<uint32_t> extras;
  for (uint32_t k = 0; k < 8; ++k) {
    const uint32_t v = u32(kA + 288 + 4 * (27 + k));
    EXPECT_EQ(v, ref[k]) << k;
    EXPECT_LE(v, 20u);
    extras.insert(v);
  }
  EXPECT_EQ(extras.size(), 8u);
  EXPECT_EQ(u32(kA + 476), 1u);
  EXPECT_EQ(f32(kA + 436), 0.25f);
  EXPECT_EQ(f32(kA + 472), 0.25f);
  EXPECT_EQ(u32(kA + 284), 0u);
  EXPECT_EQ(u32(kA + 428), 0u);
}

// The clock jumps past four spawn times: two pictures fly (spawn indices 0
// and 1), the other two times find no free node and are used up.
TEST_F(PhotoAnimatorTest, DueSpawnsWithoutAFreeNodeAreSkipped) {
  init(5);
  update(260);
  EXPECT_EQ(u32(kA + 284), 4u);
  EXPECT_EQ(u32(kA + 428), 2u);
  EXPECT_EQ(list(kActive), (std::vector<uint32_t>{kNode0, kNode1}));
  EXPECT_EQ(list(kFree), std::vector<uint32_t>{});
  EXPECT_EQ(u32(kNode0), tile(0));
  EXPECT_EQ(u32(kNode1), tile(1));
  EXPECT_EQ(u8(kNode0 + 4), 1u);  // the first flight (h = 0) is kind 1
  EXPECT_EQ(u8(kNode1 + 4), 2u);  // after kind 1 comes kind 2
  EXPECT_EQ(bytes(kA + 432, 48), bytes(kNode1 + 4, 48));
  EXPECT_EQ(u32(kNode0 + 52), 0u);

  update(289);  // aged 29: both still fly
  EXPECT_EQ(u32(kNode0 + 52), 29u);
  EXPECT_EQ(list(kActive).size(), 2u);
  // Aged 40 at clock 300: both retire, and spawn time 4 (300) takes a
  // node in the same update, with the next play-order entry.
  update(300);
  EXPECT_EQ(list(kActive), std::vector<uint32_t>{kNode0});
  EXPECT_EQ(list(kFree), std::vector<uint32_t>{kNode1});
  EXPECT_EQ(u32(kNode0), tile(2));
  EXPECT_EQ(u32(kNode0 + 52), 0u);
  EXPECT_EQ(u32(kA + 284), 5u);
  EXPECT_EQ(u32(kA + 428), 3u);
}

// A tile that is not usable uses up the spawn time; its play-order entry
// is tried again at the next time.
TEST_F(PhotoAnimatorTest, UnusableTileUsesUpTheSpawnTime) {
  init(9);
  unusable = {tile(0)};
  update(100);
  EXPECT_EQ(u32(kA + 284), 1u);
  EXPECT_EQ(u32(kA + 428), 0u);
  EXPECT_TRUE(list(kActive).empty());
  unusable.clear();
  put_u32(0x82E53E68, 0);  // a null tile too
  update(150);
  EXPECT_EQ(u32(kA + 284), 2u);
  EXPECT_EQ(u32(kA + 428), 0u);
  put_u32(0x82E53E68, tile(0));
  update(200);
  EXPECT_EQ(u32(kA + 428), 1u);
  EXPECT_EQ(u32(kNode0), tile(0));
  EXPECT_EQ(u8(kNode0 + 4), 2u);  // spawn index 2 is not the first flight
}

TEST_F(PhotoAnimatorTest, CleanUpUnlinksEveryNode) {
  init(1);
  ctx.r3 = kFree;
  sub_826C4320(ctx, base);
  EXPECT_EQ(u32(kFree), 0u);
  EXPECT_EQ(u32(kFree + 4), 0u);
  for (uint32_t n : {kNode0, kNode1}) {
    EXPECT_EQ(u32(n + 56), 0u);
    EXPECT_EQ(u32(n + 60), 0u);
  }
}

}  // namespace
}  // namespace velra::test
