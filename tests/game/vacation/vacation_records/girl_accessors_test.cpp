// The current girl's partner and its code, the stand-by girl, the money of
// the current girl (added and set), and the shop slots' item look-up and purchase.
#include "records_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCodeMap = 0x82BE4B58, kGirlToCode = 0x82BE4B74;

class VacAccessorsTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    // Codes 0 and 7 name girls 4 and 6; the fixture gives girl g the code 10 + g.
    put_u8(kCodeMap + 0, 4);
    put_u8(kCodeMap + 7, 6);
  }
};

TEST_F(VacAccessorsTest, PartnerItsCodeAndTheStandByGirl) {
  struct Case {
    uint8_t code;  // current-girl code byte
    uint8_t partner;
    int32_t partner_girl, partner_code, stand_by;
  };
  const Case cases[] = {
      {255, 3, 254, 254, 6}, {254, 3, 254, 254, 6},
      {30, 3, 3, 13, 6},                        // code 30 reads as code 0: girl 4
      {0, 8, 8, 18, 6},      {7, 2, 2, 12, 0},  // girl 6
      {5, 9, 254, 254, 6},   {5, 253, 254, 254, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int{c.code} << " partner " << int{c.partner});
    set_current(c.code);
    for (uint32_t g = 0; g < 9; ++g) girl(g).partner = 254;
    const uint32_t g = game::items::current_girl(base);
    if (g < 9) girl(g).partner = c.partner;
    EXPECT_EQ(call(sub_826CA900), c.partner_girl);
    EXPECT_EQ(call(sub_826CA970), c.partner_code);
    EXPECT_EQ(call(sub_826CA9F0), c.stand_by);
  }
  // Code 30 read as it stands would take the byte of the girl-to-code table.
  EXPECT_EQ(u8(kCodeMap + 30), u8(kGirlToCode + 2));
}

TEST_F(VacAccessorsTest, MoneyIsAddedIn64BitsAndClampedToTheRange) {
  struct Case {
    uint8_t code;
    uint32_t money;
    int32_t amount;
    uint32_t result;
  };
  const Case cases[] = {
      {2, 99'999'000, 5'000, 99'999'999},
      {2, 100, -250, 0},
      {2, 0, 0, 0},
      {2, 99'999'999, 0, 99'999'999},
      {2, 99'999'999, 2'100'000'000, 99'999'999},  // 32 bits would wrap below 0
      {2, 50, INT32_MIN, 0},
      {255, 700, 300, 1'000},  // no current girl: girl 0's word
      {254, 700, -1, 699},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.code} << " " << c.money << " " << c.amount);
    set_current(c.code);
    const uint32_t target = c.code < 9 ? c.code : 0;
    for (uint32_t g = 0; g < 9; ++g) put_u32(kMoney + 4 * g, g == target ? c.money : 777);
    ctx.r3 = guest::sign_extend(c.amount);
    __imp__sub_826CAAA8(ctx, base);  // the body a hook calls: amount in, money out in r3
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(u32(kMoney + 4 * g), g == target ? c.result : 777);
  }
}

TEST_F(VacAccessorsTest, SettingMoneyStoresTheClampedAmount) {
  const struct {
    uint8_t code;
    int32_t amount;
    uint32_t stored;
  } cases[] = {
      {2, 100'000'000, 99'999'999},
      {2, 99'999'999, 99'999'999},
      {2, 12'345, 12'345},
      {2, -1, 0},
      {2, INT32_MIN, 0},
      {2, 0, 0},
      {255, 4'321, 4'321},  // no current girl: girl 0's word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.code} << " " << c.amount);
    set_current(c.code);
    const uint32_t target = c.code < 9 ? c.code : 0;
    for (uint32_t g = 0; g < 9; ++g) put_u32(kMoney + 4 * g, 777);
    EXPECT_EQ(static_cast<uint32_t>(call(sub_826CAA50, guest::sign_extend(c.amount))), c.stored);
    for (uint32_t g = 0; g < 9; ++g) EXPECT_EQ(u32(kMoney + 4 * g), g == target ? c.stored : 777);
  }
}

// The money look-up names the decoded girl's word of the block; with no girl
// current or a code that maps past the nine girls it names girl 0's word.
TEST_F(VacAccessorsTest, MoneyWordOfTheDecodedGirl) {
  put_u8(kCodeMap + 12, 9);
  const struct {
    uint8_t code;
    uint32_t word;
  } cases[] = {{2, kMoney + 8}, {7, kMoney + 24}, {30, kMoney + 16},
               {254, kMoney},   {255, kMoney},    {12, kMoney}};
  for (const auto& c : cases) {
    set_current(c.code);
    ctx.r3 = 0xDEAD;
    sub_826ED880(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.word) << "code " << int{c.code};
  }
}

class VacShopSlotsTest : public VacRecordsTest {
 protected:
  static constexpr uint32_t kSpecial = 0x83420D38, kLists = 0x83420F18, kStock = 0x834209F8;
  static uint32_t slot(uint32_t list, uint32_t page, uint32_t position) {
    return list == 3 ? kSpecial + 240 * page + 16 * position
                     : kLists + 960 * list + 240 * page + 16 * position;
  }
  void SetUp() override {
    VacRecordsTest::SetUp();
    // Every slot of lists 0 to 3 holds an id of its own: 1000 list + 100 page + position.
    for (uint32_t list = 0; list < 4; ++list)
      for (uint32_t page = 0; page < (list == 3 ? 2u : 4u); ++page)
        for (uint32_t p = 0; p < 15; ++p)
          put_u16(slot(list, page, p), static_cast<uint16_t>(1000 * list + 100 * page + p));
  }
  int32_t offered(uint32_t list, uint32_t position, uint32_t page) {
    return call(sub_826CABB0, list, position, page);
  }
  int32_t take(uint32_t list, uint32_t position, uint32_t page) {
    ctx.r3 = 0xDEAD;
    ctx.r4 = list;
    ctx.r5 = position;
    ctx.r6 = page;
    sub_826CAB08(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

TEST_F(VacShopSlotsTest, OfferedItemByListPageAndPosition) {
  EXPECT_EQ(offered(1, 4, 2), 1204);
  EXPECT_EQ(offered(3, 7, 1), 3107);
  EXPECT_EQ(offered(3, 15, 1), 3100) << "position 15 reads position 0 of the page";
  EXPECT_EQ(offered(2, 0xFFFFFFFF, 3), 2300) << "a negative position too";
  // Pages and lists the shop does not have.
  EXPECT_EQ(offered(3, 0, 2), 0xFFFF);
  EXPECT_EQ(offered(0, 0, 4), 0xFFFF);
  EXPECT_EQ(offered(4, 0, 0), 0xFFFF);
}

TEST_F(VacShopSlotsTest, TakingMarksTheSpecialListSoldAndCountsOtherListsDown) {
  EXPECT_EQ(take(3, 5, 1), -1);
  EXPECT_EQ(u8(slot(3, 1, 5) + 4), 1) << "sold";
  EXPECT_EQ(u8(slot(3, 1, 4) + 4), 0);
  EXPECT_EQ(u8(slot(3, 0, 5) + 4), 0);

  put_u8(kStock + 1204, 2);
  EXPECT_EQ(take(1, 4, 2), 1);
  EXPECT_EQ(u8(kStock + 1204), 1);
  EXPECT_EQ(u8(slot(1, 2, 4) + 4), 0) << "stock left: not sold out";

  put_u8(kStock + 1200, 3);
  EXPECT_EQ(take(1, 20, 2), 1) << "position 20 takes position 0";
  EXPECT_EQ(u8(kStock + 1200), 2);
}

TEST_F(VacShopSlotsTest, TakingFromAPageOrListTheShopDoesNotHaveChangesNothing) {
  // Page 2 of list 3 would be slot 0 of list 0; page 4 of list 2 the first
  // girl's item list.
  put_u8(kStock + 0xFFFF, 1);  // the empty id of the item list: its last unit
  EXPECT_EQ(take(3, 0, 2), -1);
  EXPECT_EQ(u8(slot(0, 0, 0) + 4), 0);
  EXPECT_EQ(take(2, 0, 4), -1);
  EXPECT_EQ(take(4, 0, 0), -1);
  EXPECT_EQ(u8(game::items::entry_address(0, 0) + 4), 0);
  EXPECT_EQ(u8(kStock + 0xFFFF), 1);
}

}  // namespace
}  // namespace velra::test
