// Point-grid colliders: points and row-to-row segments go into each
// entry's bone space by its inverse and back by its matrix, once per run of
// entries on one bone, and only segments with two free ends meet the
// collider.
#include <string>
#include <utility>
#include <vector>

#include "point_grid_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kList = 0x83E20000, kPointTable = 0x82C3A284, kSegmentTable = 0x82C3A964;
constexpr uint32_t kPointRoutine = kCodeBase + 0xC0, kSegmentRoutine = kCodeBase + 0x100;
constexpr uint32_t kX = 0x83E21000;

class GridCollidersTest : public PointGridTest {
 protected:
  void SetUp() override {
    PointGridTest::SetUp();
    for (uint32_t t : {2u, 3u}) put_u32(kPointTable + 4 * t, kPointRoutine);
    put_u32(kSegmentTable + 4 * 4, kSegmentRoutine);
    // The point routine notes the point it sees and lifts it by 1.
    fake(kPointRoutine, [this](PPCContext& c, uint8_t*) {
      const uint32_t p = static_cast<uint32_t>(c.r3);
      seen_.push_back(v4(p));
      params_.push_back(static_cast<uint32_t>(c.r4));
      put_f32(p + 4, f32(p + 4) + 1.0f);
    });
    fake(kSegmentRoutine, [this](PPCContext& c, uint8_t*) {
      segments_.push_back({static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
      params_.push_back(static_cast<uint32_t>(c.r5));
      seen_.push_back(v4(static_cast<uint32_t>(c.r3)));
      EXPECT_EQ(vreg1(), (V4{0, 0, 0, 0}));
    });
  }
  // Collider entries {bone, type}, then the end.
  void list(std::vector<std::pair<uint8_t, uint8_t>> entries) {
    uint32_t at = kList;
    for (const auto& [bone, type] : entries) {
      put_u8(at, bone);
      put_u8(at + 1, type);
      at += 28;
    }
    put_u8(at + 1, 0xFF);
  }
  void collide_point(uint32_t list_address) {
    ctx.r3 = list_address;
    ctx.r4 = kX;
    ctx.r5 = slot_ + 0xC090;
    sub_82488590(ctx, base);
  }

  std::vector<V4> seen_;
  std::vector<uint32_t> params_;
  std::vector<std::pair<uint32_t, uint32_t>> segments_;
};

TEST_F(GridCollidersTest, PointMakesOneRoundTripPerRunOfEntriesOnABone) {
  struct Case {
    std::string name;
    std::vector<std::pair<uint8_t, uint8_t>> entries;
    std::vector<V4> seen;
  };
  const Case cases[] = {
      {"one bone, then another",
       {{1, 2}, {1, 3}, {2, 2}},
       {{50, 0, 0, 1}, {50, 1, 0, 1}, {-50, 2, 0, 1}}},
      {"alternating bones",
       {{1, 2}, {2, 2}, {1, 3}},
       {{50, 0, 0, 1}, {-50, 1, 0, 1}, {50, 2, 0, 1}}},
      {"bone 128 from the local matrices", {{128, 2}}, {{-850, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.clear();
    params_.clear();
    list(c.entries);
    put_v4(kX, {150, 0, 0, 1});
    collide_point(kList);
    EXPECT_EQ(seen_, c.seen);
    EXPECT_EQ(v4(kX), (V4{150, float(c.entries.size()), 0, 1}));
    EXPECT_EQ(params_.front(), kList + 4);
  }
  // The current matrix keeps the last bone loaded.
  EXPECT_EQ(f32(0x834C1230 + 48), 1000.0f);
  seen_.clear();
  collide_point(0);
  list({});
  collide_point(kList);
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(v4(kX), (V4{150, 1, 0, 1}));
}

TEST_F(GridCollidersTest, SegmentsJoinNeighbouringRowsAndABandClosesOnItsFirstRow) {
  list({{1, 4}, {1, 4}});
  for (const uint8_t kind : {0, 1}) {
    SCOPED_TRACE(int{kind});
    segments_.clear();
    seen_.clear();
    make_grid(3, 2, kind);
    put_u32(grid_ + 88, kList);
    for (uint32_t s = 0; s < 3; ++s)
      for (uint32_t k = 0; k < 2; ++k) put_f32(point(s, k, 2) + 12, 7.0f);
    fix(point(1, 1, 2));
    ctx.r3 = grid_;
    sub_824882B0(ctx, base);
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (int n = 0; n < 2; ++n) {  // both entries share one round trip
      if (kind == 0) want.push_back({point(2, 0, 2), point(0, 0, 2)});
      if (kind == 0) want.push_back({point(2, 1, 2), point(0, 1, 2)});
      want.push_back({point(0, 0, 2), point(1, 0, 2)});
      want.push_back({point(1, 0, 2), point(2, 0, 2)});
    }
    EXPECT_EQ(segments_, want);
    EXPECT_EQ(seen_.front()[0], -100.0f);  // in bone 1's space
    EXPECT_EQ(params_.back(), kList + 28 + 4);
    // Every point went there and back, the fixed one too, and its w is K1.
    for (uint32_t s = 0; s < 3; ++s)
      for (uint32_t k = 0; k < 2; ++k)
        EXPECT_EQ(v4(point(s, k, 2)), (V4{float(k), -float(s), 0, 1}));
  }
}

TEST_F(GridCollidersTest, OneRowBandTestsEachPointWithItselfAndASheetOnlyTravels) {
  list({{1, 4}});
  make_grid(1, 2, 0);
  put_u32(grid_ + 88, kList);
  ctx.r3 = grid_;
  sub_824882B0(ctx, base);
  EXPECT_EQ(segments_, (std::vector<std::pair<uint32_t, uint32_t>>{
                           {point(0, 0, 2), point(0, 0, 2)}, {point(0, 1, 2), point(0, 1, 2)}}));
  segments_.clear();
  make_grid(1, 2, 1);
  put_u32(grid_ + 88, kList);
  put_f32(point(0, 1, 2) + 12, 7.0f);
  ctx.r3 = grid_;
  sub_824882B0(ctx, base);
  EXPECT_TRUE(segments_.empty());
  EXPECT_EQ(f32(point(0, 1, 2) + 12), 1.0f);
  put_u32(grid_ + 88, 0);  // no list: nothing at all
  put_f32(point(0, 1, 2) + 12, 7.0f);
  ctx.r3 = grid_;
  sub_824882B0(ctx, base);
  EXPECT_EQ(f32(point(0, 1, 2) + 12), 7.0f);
}

}  // namespace
}  // namespace velra::test
