// MultiModeScene sampler reset: sampler 3's addressing fields under the
// sampler change rule, then the first element's slot 5.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kDevice = 0x83E50000;
constexpr uint32_t kObject = 0x83E51000, kFirst = 0x83E52000, kTable = 0x83E53000;
constexpr uint32_t kSlotFake = 0x82500200;

class MultiModeSamplerResetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The routine finds the device through this global. The element's slot 5 is the table word at
    // +20, which leads to the fake that records the element it was given.
    put_u32(0x83DC4F30, kDevice);
    put_u32(kObject + 4, kFirst);
    put_u32(kFirst, kTable);
    put_u32(kTable + 20, kSlotFake);
    fake(kSlotFake, [this](PPCContext& c, uint8_t*) { handed.push_back(guest::r32(c.r3)); });
  }
  std::vector<uint32_t> handed;
};

TEST_F(MultiModeSamplerResetTest, ClearsBothFieldsUnlessTheChangeListIsFull) {
  struct Case {
    const char* name;
    uint8_t tracking;
    uint32_t count, count_after;
    bool applied;
  };
  // The change list has room for 84 entries of 8 bytes: 0x83DC50E8 + 84 * 8 is 0x83DC5388, the
  // count word itself. An entry written at index 84 would overwrite the count.
  const Case cases[] = {
      {"tracking off", 0, 7, 7, true},
      {"tracking, room for both", 1, 82, 84, true},
      {"tracking, list full", 1, 84, 84, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handed.clear();
    put_u8(0x83DC4F34, c.tracking);
    put_u32(0x83DC5388, c.count);
    // All bits start set so that clearing shows, and the 64-bit mask starts at zero so that a new
    // bit shows.
    put_u32(kDevice + 1096, 0xFFFFFFFF);
    put_u64(kDevice + 16, 0);
    ctx.r3 = kObject;
    sub_825F9BB8(ctx, base);
    EXPECT_EQ(u32(0x83DC5388), c.count_after);
    if (c.tracking && c.applied) {
      // An entry is the sampler number followed by a field number, so the two changes become (3,
      // 1) and (3, 2) at indexes 82 and 83.
      EXPECT_EQ(u32(0x83DC50E8 + 8 * 82), 3u);
      EXPECT_EQ(u32(0x83DC50E8 + 8 * 82 + 4), 1u);
      EXPECT_EQ(u32(0x83DC50E8 + 8 * 83 + 4), 2u);
    }
    // Both fields together cover bits 10 to 15. With a full list neither the word nor bit 40
    // changes, because an unrecorded change must not be applied.
    EXPECT_EQ(u32(kDevice + 1096), c.applied ? ~0xFC00u : 0xFFFFFFFFu);
    EXPECT_EQ(u64(kDevice + 16), c.applied ? uint64_t{1} << 40 : 0u);
    // The hand-over to slot 5 happens even when the list was full.
    EXPECT_EQ(handed, std::vector<uint32_t>{kFirst});
  }
}

TEST_F(MultiModeSamplerResetTest, AnObjectWithoutElementsHandsOverToNothing) {
  put_u8(0x83DC4F34, 0);
  put_u32(kObject + 4, 0);
  ctx.r3 = kObject;
  sub_825F9BB8(ctx, base);
  EXPECT_TRUE(handed.empty());
}

class MultiModeQuadPoolTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x83DC4F30, kDevice);
    put_u32(kObject + 40, 0);
    fake(0x82446F58, [this](PPCContext& c, uint8_t*) { filled.push_back(guest::r32(c.r3)); });
  }
  std::vector<uint32_t> filled;
};

TEST_F(MultiModeQuadPoolTest, EmptyPoolsSetNoDeclarationAndFillNothing) {
  // The used-node count is the last word of a 0x18010-byte pool: the second pool starts at
  // 0x83A404A0 + 0x18010 = 0x83A584B0.
  put_u32(0x83A404A0 + 0x1800C, 0);
  put_u32(0x83A584B0 + 0x1800C, 0);
  // 0x77 is a marker, so a store to the declaration word is noticed whatever value it writes.
  put_u32(kDevice + 11536, 0x77);
  ctx.r3 = 1;
  ctx.r4 = kObject;
  sub_825F9CB8(ctx, base);
  EXPECT_EQ(u32(kDevice + 11536), 0x77u);
  EXPECT_TRUE(filled.empty());
}

TEST_F(MultiModeQuadPoolTest, APoolWithUsedNodesIsBoundAndAFailedReservationFillsNothing) {
  put_u32(0x83A404A0 + 0x1800C, 0);
  // Only the second pool has nodes, so the declaration change must come from it and an empty first
  // pool must not end the routine early.
  put_u32(0x83A584B0 + 0x1800C, 3);
  put_u32(kDevice + 11536, 0x77);
  ctx.r3 = 1;
  ctx.r4 = kObject;
  sub_825F9CB8(ctx, base);
  EXPECT_NE(u32(kDevice + 11536), 0x77u);
  EXPECT_NE(u64(kDevice + 16) & (uint64_t{1} << 51), 0u);
  // The zeroed device gives no inline block: the callback ends unfilled.
  EXPECT_TRUE(filled.empty());
}

}  // namespace
}  // namespace velra::test
