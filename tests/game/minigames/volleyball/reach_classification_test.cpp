// Reach classification: the action id of (sector, band, class) and the
// record it leaves, the height-band rule, the direction sector from the
// facing, the two classifiers, and the arrival window and spare frames of
// the four timing checks.
#include <array>
#include <set>

#include "game_test.h"
#include "minigames/volleyball/volleyball_records.h"

namespace velra::test {
namespace {

using namespace velra::game::volleyball;

constexpr uint32_t kHeightWeight = 0x823EBD7C;
constexpr uint32_t kDirectionScale = 0x823EBD88;
constexpr uint32_t kElevationScale = 0x823EB94C;
constexpr uint32_t kReachWindows = 0x82B1D360;
constexpr uint32_t kContactTimes = 0x82B1D3B0;
constexpr uint32_t kPoint = 0x40002000;
constexpr uint32_t kIdOut = 0x40003000;
constexpr uint32_t kSpareOut = 0x40003010;

// With the direction scale 4096 a point straight along +z lies at
// trunc(4096 · 1.5707964) = 6433 units, one along −x at 12867, and the point
// (1.5, ·, 2) at 3798. With W = 2 and the elevation scale 16384, a point 1
// above the reach height at horizontal distance 2.5 has the elevation
// trunc(16384 · atan2(2, 2.5)) = 11054.
class ReachClassificationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kReachHeight, 1.0f);
    put_f32(kNearReach, 3.0f);
    put_f32(kMiddleReach, 3.5f);
    put_f32(kHeightWeight, 2.0f);
    put_f32(kDirectionScale, 4096.0f);
    put_f32(kElevationScale, 16384.0f);
  }
  VolleyReachChoice& choice(uint32_t p) {
    return guest::at<VolleyReachChoice>(base, kReachChoices + 16 * p);
  }
  void place(uint32_t p, VolleyVec3 at, uint32_t facing) {
    character(base, p).position = at;
    character(base, p).facing = facing;
  }
  void point(uint32_t address, float x, float y, float z) {
    guest::at<VolleyVec3>(base, address) = {x, y, z};
  }
  uint32_t classify(uint32_t p, uint32_t reach, uint32_t at) {
    ctx.r3 = p;
    ctx.r4 = reach;
    ctx.r5 = at;
    sub_826770D0(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t classify_by_distance(uint32_t p, uint32_t at) {
    ctx.r3 = p;
    ctx.r4 = at;
    sub_82676EC8(ctx, base);
    return guest::r32(ctx.r3);
  }
  void expect_choice(uint32_t p, uint32_t sector, uint32_t band, uint32_t reach, int32_t rank) {
    EXPECT_EQ(choice(p).sector, sector);
    EXPECT_EQ(choice(p).band, band);
    EXPECT_EQ(choice(p).reach, reach);
    EXPECT_EQ(choice(p).rank.get(), rank);
  }
};

TEST_F(ReachClassificationTest, ActionIdsAndRanks) {
  struct Case {
    uint32_t sector, band, reach, id;
    int32_t rank;
  };
  const Case cases[] = {
      {0, 1, 0, 199, 1}, {0, 0, 0, 212, 1}, {3, 2, 1, 253, 4},
      {5, 3, 2, 291, 3}, {7, 4, 3, 330, 2}, {7, 0, 3, 334, 2},
  };
  for (const Case& c : cases) {
    choice(3).rank = -7;
    ctx.r3 = 3;
    ctx.r4 = c.sector;
    ctx.r5 = c.band;
    ctx.r6 = c.reach;
    sub_82676D58(ctx, base);
    EXPECT_EQ(ctx.r3, c.id) << c.sector << c.band << c.reach;
    expect_choice(3, c.sector, c.band, c.reach, c.rank);
  }
  // A class outside 0 to 3 keeps the rank of the last reach.
  choice(3).rank = -7;
  ctx.r3 = 3;
  ctx.r4 = 1;
  ctx.r5 = 0;
  ctx.r6 = 4;
  sub_82676D58(ctx, base);
  EXPECT_EQ(choice(3).rank.get(), -7);
  EXPECT_EQ(choice(3).reach, 4);

  // Every (sector, class, band the class has) names its own id of 199 to 334.
  const uint32_t bands[4] = {2, 3, 4, 4};
  std::set<uint32_t> ids;
  for (uint32_t s = 0; s < 8; ++s) {
    for (uint32_t c = 0; c < 4; ++c) {
      for (uint32_t b = 0; b <= bands[c]; ++b) {
        ctx.r3 = 0;
        ctx.r4 = s;
        ctx.r5 = b;
        ctx.r6 = c;
        sub_82676D58(ctx, base);
        ids.insert(guest::r32(ctx.r3));
      }
    }
  }
  EXPECT_EQ(ids.size(), 136u);
  EXPECT_EQ(*ids.begin(), 199u);
  EXPECT_EQ(*ids.rbegin(), 334u);
}

TEST_F(ReachClassificationTest, HeightBandRule) {
  struct Case {
    uint32_t reach, elevation, band;
  };
  const Case cases[] = {
      {1, 5460, 1},
      {1, 5461, 2},
      {1, 10921, 2},
      {1, 10922, 3},
      {2, 4095, 1},
      {2, 4096, 2},
      {2, 8191, 2},
      {2, 8192, 3},
      {3, 12287, 3},
      {3, 12288, 4},
      {2, 65535, 4},
      {0, 10921, 1},
      {0, 10922, 2},
      {6, 10921, 1},
      {6, 10922, 2},
      // The first limit is a signed compare, the others unsigned.
      {1, 0xFFFFFFFF, 1},
      {2, 0x80000000, 1},
      {0, 0xFFFFD000, 1},
  };
  for (const Case& c : cases) {
    ctx.r3 = c.reach;
    ctx.r4 = c.elevation;
    sub_82676E60(ctx, base);
    EXPECT_EQ(ctx.r3, c.band) << c.reach << " " << c.elevation;
  }
}

TEST_F(ReachClassificationTest, SectorFromFacingMinusDirection) {
  struct Case {
    VolleyVec3 offset;  // point - player, below the reach height
    uint32_t facing;
    uint32_t sector;
  };
  const Case cases[] = {
      {{0, 0.5f, 1}, 6433 - 4096, 0},            // facing - a = -4096
      {{0, 0.5f, 1}, 6433 - 4097, 7},            // one unit further
      {{0, 0.5f, 1}, 6433 + 4095, 0},            // just short of +4096
      {{0, 0.5f, 1}, 6433 + 4096, 1},            // facing - a = +4096
      {{0, 0.5f, 1}, 6433 + 0x8000, 4},          // half a turn
      {{0, 0.5f, -1}, 0xABCD0000u | 0xD6DF, 0},  // a = -6433, facing - a = -4096
      {{-1, 0.5f, 0}, 0, 6},                     // a = 12867
  };
  const VolleyVec3 s{10.0f, 0.5f, -3.0f};
  for (const Case& c : cases) {
    place(2, s, c.facing);
    point(kPoint, s.x + c.offset.x, s.y + c.offset.y, s.z + c.offset.z);
    EXPECT_EQ(classify(2, 1, kPoint), 212 + 17 * c.sector + 1) << c.facing;
    expect_choice(2, c.sector, 0, 1, 4);
  }
}

TEST_F(ReachClassificationTest, GivenClassTakesTheElevationFromTheReachHeight) {
  // Player at height 0.5, reach height 1: the point is in sector 3 at
  // horizontal distance 2.5; at height 2.5 it lies 1 above the reach height.
  place(2, {10.0f, 0.5f, -3.0f}, 0x6000);
  struct Case {
    float y;
    uint32_t reach, band;
  };
  const Case cases[] = {
      {2.5f, 0, 2},    {2.5f, 1, 3}, {2.5f, 2, 3}, {2.5f, 3, 3},  // elevation 11054
      {1.5f, 2, 1},                                               // exactly the reach height
      {1.4999f, 2, 0},                                            // below it
  };
  const uint32_t offset[4] = {0, 2, 5, 9};
  for (const Case& c : cases) {
    point(kPoint, 11.5f, c.y, -1.0f);
    const uint32_t id = classify(2, c.reach, kPoint);
    const uint32_t expected =
        c.band == 0 ? 212 + 51 + c.reach : 198 + 51 + c.band + offset[c.reach];
    EXPECT_EQ(id, expected) << c.y << " " << c.reach;
    expect_choice(2, 3, c.band, c.reach, std::array<int32_t, 4>{1, 4, 3, 2}[c.reach]);
  }
}

TEST_F(ReachClassificationTest, ClassFromDistance) {
  place(1, {-2.0f, 0.5f, 4.0f}, 0);
  struct Case {
    float dx;
    uint32_t reach;
  };
  // Below the reach height the class follows the distance along the ground;
  // each limit belongs to the class above it.
  const Case cases[] = {{0.75f, 0}, {1.0f, 1}, {2.9999f, 1}, {3.0f, 2}, {3.4999f, 2}, {3.5f, 3}};
  for (const Case& c : cases) {
    point(kPoint, -2.0f + c.dx, 1.25f, 4.0f);
    EXPECT_EQ(classify_by_distance(1, kPoint), 212 + c.reach) << c.dx;
    expect_choice(1, 0, 0, c.reach, std::array<int32_t, 4>{1, 4, 3, 2}[c.reach]);
  }
  // A point exactly at the reach height is not below it: band 1 of class 1
  // (elevation 0, distance 2), not the ground id 213.
  point(kPoint, 0.0f, 1.5f, 4.0f);
  EXPECT_EQ(classify_by_distance(1, kPoint), 198u + 1 + 2);
  expect_choice(1, 0, 1, 1, 4);
  // Above it the distance to the point counts its weighted height:
  // sqrt(2² + 1.5² + 2²) = 3.2 is class 2 (the horizontal 2.5 or the
  // unweighted 2.7 would be class 1), and elevation 11054 band 3.
  place(1, {-2.0f, 0.5f, 4.0f}, 0x6000);
  point(kPoint, -0.5f, 2.5f, 6.0f);
  EXPECT_EQ(classify_by_distance(1, kPoint), 198u + 51 + 3 + 5);
  expect_choice(1, 3, 3, 2, 3);
}

// Each check's row of the reach-window table: the latest arrival is word 0,
// the earliest the word of band 2 (class 0), 3 (class 1) or 4 (classes 2, 3).
struct Check {
  void (*routine)(PPCContext&, uint8_t*);
  uint32_t reach;
  uint32_t earliest_word;
};
const Check kChecks[] = {
    {sub_82677238, 0, 2},
    {sub_82677310, 1, 3},
    {sub_826773E8, 2, 4},
    {sub_826774C0, 3, 4},
};

class ReachTimingTest : public ReachClassificationTest {
 protected:
  static constexpr uint32_t kPlayer = 1;
  static constexpr int32_t kBaseFrame = 5;
  void SetUp() override {
    ReachClassificationTest::SetUp();
    place(kPlayer, {0.0f, 0.0f, 0.0f}, 0);
    choice(kPlayer).base_frame = kBaseFrame;
    // Rows: latest 20 + 10c, earliest 12 + 10c; the words not read are far off.
    for (uint32_t c = 0; c < 4; ++c) {
      for (uint32_t b = 1; b < 5; ++b) put_u32(kReachWindows + 20 * c + 4 * b, 1000);
      put_u32(kReachWindows + 20 * c, 20 + 10 * c);
      put_u32(kReachWindows + 20 * c + 4 * kChecks[c].earliest_word, 12 + 10 * c);
    }
  }
  // Runs the check at trajectory index base + t and answers r3.
  uint32_t run(const Check& check, int32_t t, uint32_t at) {
    put_u16(kIdOut, 0xAAAA);
    put_u32(kSpareOut, 0xBBBBBBBB);
    ctx.r3 = kPlayer;
    ctx.r4 = static_cast<uint32_t>(kBaseFrame + t);
    ctx.r5 = kIdOut;
    ctx.r6 = kSpareOut;
    ctx.r7 = at;
    check.routine(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(ReachTimingTest, ArrivalWindowAndSpareFrames) {
  struct Case {
    int32_t t;  // frames from now, from the class's earliest (E) or latest (L)
    bool from_latest;
    int32_t contact;  // contact time from the same word
    uint32_t answer;
    bool id_written;
    uint32_t spare;
  };
  const Case cases[] = {
      {-1, false, -1, 0, false, 0},  // before the earliest arrival
      {0, false, 0, 1, true, 0},     // earliest, no spare
      {0, false, -8, 1, true, 8},    // earliest, 8 spare
      {8, true, 8, 1, true, 0},      // latest + 8 still arrives
      {9, true, 0, 0, false, 0},     // after it
      {1, false, 2, 0, true, 0},     // spare -1: the id is written, no spare
      {9, false, 0, 0, true, 0},     // spare 9
  };
  for (const Check& check : kChecks) {
    const int32_t earliest = 12 + 10 * static_cast<int32_t>(check.reach);
    const int32_t latest = 20 + 10 * static_cast<int32_t>(check.reach);
    for (const Case& c : cases) {
      const int32_t from = c.from_latest ? latest : earliest;
      const int32_t t = from + c.t;
      for (uint32_t b = 0; b < 5; ++b) put_u32(kContactTimes + 4 * (5 * check.reach + b), 1000);
      put_u32(kContactTimes + 4 * 5 * check.reach, static_cast<uint32_t>(from + c.contact));
      // Trajectory point base + t: ahead of the player, below the reach height.
      point(kBallState + 124 + 12 * (kBaseFrame + t), 0.5f, 0.25f, 0.0f);
      EXPECT_EQ(run(check, t, 0), c.answer) << check.reach << " " << t;
      EXPECT_EQ(guest::load_u16(base, kIdOut), c.id_written ? 212 + check.reach : 0xAAAA)
          << check.reach << " " << t;
      EXPECT_EQ(guest::load_u32(base, kSpareOut), c.answer ? c.spare : 0xBBBBBBBB)
          << check.reach << " " << t;
    }
  }
}

TEST_F(ReachTimingTest, GivenPointAndItsContactTime) {
  // The point given in r7 lies in sector 3, band 3 (trajectory point i is a
  // band-0 point ahead); the contact time is the one of (3, class 2, 3).
  place(kPlayer, {0.0f, 0.0f, 0.0f}, 0x6000);
  const int32_t t = 35;  // inside class 2's window 32 to 40 + 8
  point(kBallState + 124 + 12 * (kBaseFrame + t), 0.5f, 0.25f, 0.0f);
  point(kPoint, 1.5f, 2.0f, 2.0f);
  put_u32(kContactTimes + 4 * (20 * 3 + 5 * 2 + 0), 1000);
  put_u32(kContactTimes + 4 * (20 * 3 + 5 * 2 + 3), 32);
  EXPECT_EQ(run(kChecks[2], t, kPoint), 1u);
  EXPECT_EQ(guest::load_u16(base, kIdOut), 198u + 51 + 3 + 5);
  EXPECT_EQ(guest::load_u32(base, kSpareOut), 3u);
}

}  // namespace
}  // namespace velra::test
