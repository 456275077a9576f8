// The poolside sway records: templates restored before binding, and one scaled
// field vector handed to all four records.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;
using guest::v128_element;

constexpr uint32_t kRecords = 0x83C67F60, kTemplates = 0x82E3AD7C;
constexpr uint32_t kBind = 0x825B8948, kQuery = 0x825C9D08, kPush = 0x825B91A0;

class PoolsideSwayTest : public GameTest {};

TEST_F(PoolsideSwayTest, SetUpRestoresTemplatesThenBindsEachRecord) {
  for (uint32_t b = 0; b < 96; ++b) {
    put_u8(kTemplates + b, static_cast<uint8_t>(b + 1));
    put_u8(kRecords + b, 0xEE);
  }
  std::vector<std::pair<uint32_t, uint32_t>> binds;
  fake(kBind, [&](PPCContext& c, uint8_t*) {
    // The record is already restored when it is bound.
    EXPECT_EQ(u8(r32(c.r3)), static_cast<uint8_t>(r32(c.r3) - kRecords + 1));
    binds.push_back({r32(c.r3), r32(c.r4)});
  });
  ctx.r3 = 0x83E40000;
  sub_825F2028(ctx, base);
  EXPECT_EQ(bytes(kRecords, 96), bytes(kTemplates, 96));
  ASSERT_EQ(binds.size(), 4u);
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(binds[k], std::make_pair(kRecords + 24 * k, 0x83E40000u));
}

TEST_F(PoolsideSwayTest, ForceStepScalesTheFieldAtTheOriginForAllRecords) {
  put_f32(0x823E9434, 0.25f);
  put_f32(0x8228A5F0, 2.0f);
  bool queried = false;
  fake(kQuery, [&](PPCContext& c, uint8_t*) {
    queried = true;
    EXPECT_EQ(r32(c.r4), 0u);
    EXPECT_EQ(static_cast<int32_t>(r32(c.r6)), -1);
    for (uint32_t lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(f32(r32(c.r5) + 4 * lane), 0.0f);
      // Untouched by an empty field: c0 in every lane. One source adds to x.
      EXPECT_EQ(f32(r32(c.r3) + 4 * lane), 0.25f);
    }
    put_f32(r32(c.r3), 3.0f);
  });
  std::vector<uint32_t> pushed;
  fake(kPush, [&](PPCContext& c, uint8_t*) {
    pushed.push_back(r32(c.r3));
    EXPECT_EQ(v128_element(c.v[1], 0), 6.0f);
    for (int lane = 1; lane < 4; ++lane) EXPECT_EQ(v128_element(c.v[1], lane), 0.5f);
  });
  sub_825F2110(ctx, base);
  EXPECT_TRUE(queried);
  EXPECT_EQ(pushed, (std::vector<uint32_t>{kRecords, kRecords + 24, kRecords + 48, kRecords + 72}));
}

}  // namespace
}  // namespace velra::test
