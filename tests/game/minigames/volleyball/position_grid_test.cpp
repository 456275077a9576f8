// The position grid of a player: the rows fitted into the zone of the girl
// and role, the points nearest to the opponents moved onto them (inside the
// zone or the fixed court limits), the mirroring by the team's end, and the
// point a direction picks.
#include <utility>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kServeGrid = 0x82B11DC0;
constexpr uint32_t kRoleZones = 0x82AE3478;
constexpr uint32_t kGirlZones = 0x82AE32C8;
constexpr uint32_t kGirlOfCode = 0x82BE4B58;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kLeftLimit = 0x821CE398;
constexpr uint32_t kFarDistance = 0x823E9438;
constexpr uint32_t kGrid = 0x40002008;
constexpr uint32_t kOut = 0x40003000;
constexpr uint32_t kNeutralBits = 0x7FA00003u;  // copied bit for bit as the output height

struct Pt {
  float x, z;
};

class VolleyballPositionGridTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kNeutralFloat, 0);
    put_f32(kHalf, 0.5f);
    put_f32(kLeftLimit, -0.5f);
    put_f32(kFarDistance, 100.0f);
    // Role 1 zone {centre 1, limit 3, z 2 to 9}; girl 2 (code 5) rows of
    // widths 8 and 2 at depths 4 and 7.
    put_zone(kRoleZones + 16, {1.0f, 3.0f, 2.0f, 9.0f});
    put_u8(kGirlOfCode + 5, 2);
    put_zone(kGirlZones + 16 * (3 * 2 + 1), {8.0f, 2.0f, 4.0f, 7.0f});
    character(base, 0).code = 5;
    guest::at<VolleyPlayerRecord>(base, kPlayerRecords).role = 1;
    far_opponents();
    put_u64(kGrid - 8, 0x5555555555555555ull);
  }
  void put_zone(uint32_t a, std::initializer_list<float> v) {
    uint32_t i = 0;
    for (float f : v) put_f32(a + 4 * i++, f);
  }
  void far_opponents() {
    for (uint32_t p : {0u, 1u, 2u, 3u}) character(base, p).position = {500.0f, 0.0f, 500.0f};
  }
  void at(uint32_t p, float x, float z) { character(base, p).position = {x, 0.0f, z}; }
  void build(uint32_t p) {
    ctx.r3 = kGrid;
    ctx.r4 = 0x100 | p;  // only the low byte names the player
    sub_82683EC8(ctx, base);
  }
  Pt point(uint32_t i) { return {f32(kGrid + 8 * i), f32(kGrid + 8 * i + 4)}; }
  void expect_grid(const Pt (&want)[9]) {
    for (uint32_t i = 0; i < 9; ++i) {
      EXPECT_FLOAT_EQ(point(i).x, want[i].x) << "point " << i;
      EXPECT_FLOAT_EQ(point(i).z, want[i].z) << "point " << i;
    }
  }
};

// Row 1 (width 8 around 1) reaches 5 past the limit 3: it is shifted to
// [-5, 3] and cut at -3; row 2 fits as [0, 2]. The depths of the rows come
// from the girl. With no opponent within reach nothing is moved and nothing
// before the grid is touched.
TEST_F(VolleyballPositionGridTest, RowsAreFittedIntoTheZoneAndFarOpponentsMoveNothing) {
  kSideWord(base) = 0;
  at(0, -0.7f, 3.0f);  // left of L: no flip by the right-hand flag
  build(0);
  expect_grid({{0.5f, 5.5f},
               {-1.5f, 5.5f},
               {2.5f, 5.5f},
               {0.0f, 4.0f},
               {-3.0f, 4.0f},
               {3.0f, 4.0f},
               {1.0f, 7.0f},
               {0.0f, 7.0f},
               {2.0f, 7.0f}});
  EXPECT_EQ(u64(kGrid - 8), 0x5555555555555555ull);

  // Right of K the right-hand flag differs from the side: the rows are
  // mirrored in x, the depths stay.
  at(0, 0.7f, 3.0f);
  build(0);
  EXPECT_FLOAT_EQ(point(4).x, 3.0f);
  EXPECT_FLOAT_EQ(point(8).x, -2.0f);
  EXPECT_FLOAT_EQ(point(0).x, -0.5f);
  EXPECT_FLOAT_EQ(point(8).z, 7.0f);
  // Between L and K the partner decides: a partner further left counts as right.
  at(0, 0.2f, 3.0f);
  at(2, -0.4f, 3.0f);
  build(0);
  EXPECT_FLOAT_EQ(point(4).x, 3.0f);
  at(2, 0.4f, 3.0f);
  build(0);
  EXPECT_FLOAT_EQ(point(4).x, -3.0f);
}

// Side word 1 with team 0: the opponents are compared in the mirrored frame
// and the whole grid is mirrored at the end. Both opponents are nearest to
// point 3 (0, 4): the nearer keeps it, the other takes its second nearest
// (point 0); on equal distances the second opponent keeps it. A moved point
// stays inside the zone, whose z minimum is raised to the girl's first row.
TEST_F(VolleyballPositionGridTest, SharedNearestPointGoesToTheNearerOpponent) {
  struct Case {
    Pt o1, o3;  // actual positions of opponents 1 and 3
    Pt p0, p3;  // resulting points 0 and 3
  };
  const Case cases[] = {
      {{-0.1f, -4.2f}, {0.3f, -3.9f}, {0.3f, -4.0f}, {-0.1f, -4.2f}},
      {{0.3f, -3.9f}, {-0.1f, -4.2f}, {0.3f, -4.0f}, {-0.1f, -4.2f}},  // 3 nearer
      {{-0.2f, -4.0f}, {0.2f, -4.0f}, {-0.2f, -4.0f}, {0.2f, -4.0f}},  // a tie
  };
  kSideWord(base) = 1;
  for (const Case& c : cases) {
    at(0, 0.7f, -3.0f);
    at(1, c.o1.x, c.o1.z);
    at(3, c.o3.x, c.o3.z);
    build(0);
    SCOPED_TRACE(c.o1.x);
    EXPECT_FLOAT_EQ(point(0).x, c.p0.x);
    EXPECT_FLOAT_EQ(point(0).z, c.p0.z);
    EXPECT_FLOAT_EQ(point(3).x, c.p3.x);
    EXPECT_FLOAT_EQ(point(3).z, c.p3.z);
    EXPECT_FLOAT_EQ(point(5).x, -3.0f);  // unmoved points are mirrored too
    EXPECT_FLOAT_EQ(point(5).z, -4.0f);
  }
}

// In action state 1 the fixed serve grid is used and a moved point is kept
// inside the fixed court limits: a value below a lower limit, or at or past
// an upper one, takes the limit's double.
TEST_F(VolleyballPositionGridTest, ServeGridUsesTheFixedCourtLimits) {
  put_f32(0x823EBA70, -4.0f);
  put_f64(0x823EBA88, -4.5);
  put_f32(0x82200B94, 4.0f);
  put_f64(0x823EBA80, 3.75);
  put_f32(0x821CB16C, 1.0f);
  put_f64(0x823EBA58, 1.25);
  put_f32(0x82289314, 12.0f);
  put_f64(0x823EB918, 11.5);
  for (uint32_t i = 0; i < 9; ++i) {
    put_f32(kServeGrid + 8 * i, static_cast<float>(i));
    put_f32(kServeGrid + 8 * i + 4, 10.0f);
  }
  kSideWord(base) = 1;
  character(base, 1).action_state = 1;
  at(0, -6.0f, 10.0f);  // nearest point 0
  at(2, 9.0f, 13.0f);   // nearest point 8
  build(1);
  EXPECT_FLOAT_EQ(point(0).x, -4.5f);
  EXPECT_FLOAT_EQ(point(0).z, 10.0f);
  EXPECT_FLOAT_EQ(point(8).x, 3.75f);
  EXPECT_FLOAT_EQ(point(8).z, 11.5f);
  EXPECT_FLOAT_EQ(point(4).x, 4.0f);
}

TEST_F(VolleyballPositionGridTest, DirectionBitsPickTheGridPoint) {
  put_u32(kNeutralFloat, kNeutralBits);
  for (uint32_t i = 0; i < 9; ++i) {
    put_f32(kServeGrid + 8 * i, static_cast<float>(i));
    put_f32(kServeGrid + 8 * i + 4, static_cast<float>(20 + i));
  }
  kSideWord(base) = 1;
  character(base, 1).action_state = 1;
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 0}, {1, 3}, {2, 6},  {4, 1}, {8, 2},  {5, 4},
                                                 {9, 5}, {6, 7}, {10, 8}, {3, 3}, {12, 1}, {15, 4}};
  for (const auto& [bits, g] : cases) {
    put_u32(kOut + 4, 0);
    ctx.r3 = kOut;
    ctx.r4 = 1;
    ctx.r5 = bits;
    const uint64_t sp = ctx.r1;
    sub_82683CF8(ctx, base);
    EXPECT_EQ(ctx.r1, sp);
    EXPECT_EQ(f32(kOut), static_cast<float>(g)) << bits;
    EXPECT_EQ(u32(kOut + 4), kNeutralBits);
    EXPECT_EQ(f32(kOut + 8), static_cast<float>(20 + g)) << bits;
  }
}

}  // namespace
}  // namespace velra::test
