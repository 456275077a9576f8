// Record point raised to a clearance above the ground under it.
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Checks a guest function that copies a 16-byte point from a 736-byte record and lifts its height
// when it is too close to the ground. The ground height comes from a call through a function
// table, which the fixture points at a fake that logs its arguments and answers 2.0. With the
// clearance of 0.5, the lowest height allowed is therefore 2.5.
constexpr uint32_t kOut = 0x83E31000, kTable = 0x83E31100;
constexpr uint32_t kRecords = 0x83CA3120, kSceneQuery = 0x82E2DB50;
constexpr uint32_t kQuery = kCodeBase + 0x1F60;

struct Query {
  uint32_t r3, r4, r5, r6, r7;
  double f1, f2, f3;
};

class GroundRaisedPointTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82064494, 0.5f);  // clearance
    // The object's first word leads to the table, and the entry at 0x2C must hold the address the
    // fake is registered under.
    put_u32(kSceneQuery, kTable);
    put_u32(kTable + 0x2C, kQuery);
    fake(kQuery, [this](PPCContext& c, uint8_t*) {
      // Arguments are saved before f1 is overwritten, since f1 carries both the first coordinate
      // and the answer.
      queries.push_back({static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                         static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r6),
                         static_cast<uint32_t>(c.r7), c.f1, c.f2, c.f3});
      c.f1 = 2.0;
    });
  }

  std::vector<Query> queries;
};

TEST_F(GroundRaisedPointTest, PointKeptOrRaisedToGroundPlusClearance) {
  struct Case {
    const char* what;
    // 2.25 clears the ground at 2.0 but not 2.5, so it is raised. NaN fails the comparison and is
    // raised as well.
    float y, expected;
  } cases[] = {
      {"well above", 9.0f, 9.0f},
      {"exactly at ground plus clearance", 2.5f, 2.5f},
      {"below the ground", -1.0f, 2.5f},
      {"above the ground, inside the clearance", 2.25f, 2.5f},
      {"NaN height", std::numeric_limits<float>::quiet_NaN(), 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log lives in the fixture and would otherwise grow from case to case.
    queries.clear();
    const uint32_t record = kRecords + 736 * 3;
    put_f32(record, 4.0f);
    put_f32(record + 4, c.y);
    put_f32(record + 8, -6.0f);
    // A signaling NaN pattern, which float arithmetic would alter.
    put_u32(record + 12, 0x7F800001);  // the fourth word is copied bit for bit
    put_u32(kOut + 16, 0xDEADBEEF);
    ctx.r3 = kOut;
    ctx.r4 = 0x1234;
    ctx.r5 = 3;
    ctx.r7 = 0x5678;
    sub_8242E1C8(ctx, base);
    ASSERT_EQ(queries.size(), 1u);
    const Query& q = queries[0];
    EXPECT_EQ(q.r3, kSceneQuery);
    EXPECT_EQ(q.r4, 0x1234u);
    EXPECT_EQ(q.r5, 3u);
    EXPECT_EQ(q.r6, 0u);
    EXPECT_EQ(q.r7, 0x5678u);
    EXPECT_EQ(q.f1, 4.0);
    EXPECT_EQ(q.f2, -6.0);
    EXPECT_EQ(q.f3, 0.5);
    EXPECT_EQ(f32(kOut), 4.0f);
    EXPECT_EQ(f32(kOut + 4), c.expected);
    EXPECT_EQ(f32(kOut + 8), -6.0f);
    EXPECT_EQ(u32(kOut + 12), 0x7F800001u);
    EXPECT_EQ(u32(kOut + 16), 0xDEADBEEFu) << "only 16 bytes written";
    // Compared as bits because a NaN is not equal to itself.
    EXPECT_EQ(std::bit_cast<uint32_t>(f32(record + 4)), std::bit_cast<uint32_t>(c.y))
        << "the record is not changed";
  }
}

}  // namespace
}  // namespace velra::test
