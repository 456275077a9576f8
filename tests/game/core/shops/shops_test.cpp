// Shop pages, stock and sales, the look-ups over a girl's ranges and item
// sets, and the assortment builders for several girls.
#include <set>

#include "core/items/item_test.h"
#include "core/shops/shops.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

using namespace velra::game::items;
using namespace velra::game::shops;

class ShopTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    // The engine's shared generator, seeded, with its lock and unit scale.
    ctx.r3 = 0x83DC7238;
    RtlInitializeCriticalSection(ctx, base);
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = 0x83DC6870;
    ctx.r4 = 5489;
    sub_824707C0(ctx, base);
  }
  int8_t stock_of(uint32_t id) { return static_cast<int8_t>(u8(kStockTable + id)); }
  void set_stock(uint32_t id, int8_t v) { put_u8(kStockTable + id, static_cast<uint8_t>(v)); }
  int32_t sell(uint32_t shop, uint32_t pos, uint32_t id, uint32_t state, uint32_t count,
               uint32_t page) {
    ctx.r3 = shop;
    ctx.r4 = pos;
    ctx.r5 = id;
    ctx.r6 = state;
    ctx.r7 = count;
    ctx.r8 = page;
    sub_82505618(ctx, base);
    return static_cast<int32_t>(ctx.r3);
  }
  void set_range(uint32_t g, uint32_t k, int32_t first, int32_t count, int32_t shop) {
    range(base, g, k).first = first;
    range(base, g, k).count = count;
    range(base, g, k).shop = shop;
  }
  ItemEntry& at(uint32_t shop, uint32_t page, uint32_t pos) { return slot(base, shop, page, pos); }
};

TEST_F(ShopTest, NewGameEmptiesTheShopsAndTakesTheInitialStock) {
  define(7, 1, 0, 0, 0, 0x05);
  define(793, 1, 0, 0, 0, 0xFF);
  at(2, 3, 14).id = 7;
  at(2, 3, 14).count = 9;
  sub_82505480(ctx, base);
  EXPECT_TRUE(is_empty(at(2, 3, 14)));
  EXPECT_EQ(at(2, 3, 14).count.get(), 9) << "the count is left";
  EXPECT_EQ(stock_of(7), 5);
  EXPECT_EQ(stock_of(793), -1);
}

TEST_F(ShopTest, SalesTakeStockAndShowSoldOut) {
  define(50, 1);
  define(626, 11, 0, 0, 1);
  const auto before = snapshot();
  EXPECT_EQ(sell(3, 0, 50, 0, 3, 0), -1);
  EXPECT_EQ(snapshot(), before) << "shop 3 writes nothing";

  EXPECT_EQ(sell(1, 4, 50, 0, 3, 2), 1);
  EXPECT_EQ(at(1, 2, 4).id.get(), 50);
  EXPECT_EQ(at(1, 2, 4).count.get(), 3);
  EXPECT_EQ(at(1, 2, 4).definition.get(), kDefinitions + 32 * 50);

  set_stock(50, 2);
  sell(1, 4, 50, 1, 0, 2);
  EXPECT_EQ(stock_of(50), 1);
  EXPECT_EQ(at(1, 2, 4).state, 0) << "stock remains: the slot stays on sale";
  sell(1, 4, 50, 1, 0, 2);
  EXPECT_EQ(stock_of(50), 0);
  EXPECT_EQ(at(1, 2, 4).state, 1);
  EXPECT_EQ(at(1, 2, 4).count.get(), 0);
  sell(0, 0, 50, 1, 0, 0);
  EXPECT_EQ(stock_of(50), 0);
  EXPECT_EQ(at(0, 0, 0).state, 1) << "no stock: sold out";

  set_current_girl(3);
  add(626, 3);
  item(3, 0).count = 99;
  set_stock(626, 5);
  sell(0, 10, 626, 1, 0, 2);
  EXPECT_EQ(stock_of(626), 4);
  EXPECT_EQ(at(0, 2, 10).id.get(), 626);
  EXPECT_EQ(at(0, 2, 10).state, 1) << "99 units held: sold out whatever the stock";
}

TEST_F(ShopTest, ItemsByPositionOverTheRanges) {
  for (uint32_t g : {1u, 8u}) {
    set_current_girl(static_cast<uint8_t>(g));
    set_range(g, 0, 300, 2, 1);
    set_range(g, 1, 400, 3, 0);
    set_range(g, 2, 48, 5, 0);  // the signature outfit's range (40 + g) is left out
    range(base, g, 2).first = static_cast<int32_t>(40 + g);
    set_range(g, 3, 500, 4, 0);
    set_range(g, 4, 600, -1, 1);
    set_range(g, 5, 700, 3, 1);
    EXPECT_EQ(call(sub_825058D0, 1), 301);
    EXPECT_EQ(call(sub_825058D0, 2), 700);
    EXPECT_EQ(call(sub_825058D0, 5), 0xFFFF);
    EXPECT_EQ(call(sub_82505740, g, 5), 502);
    EXPECT_EQ(call(sub_82505740, g, 2), 402);
    EXPECT_EQ(call(sub_82505740, g, 7), 0xFFFF);
  }
  EXPECT_EQ(call(sub_82505220, 1), 3);
  EXPECT_EQ(call(sub_82505220, 8), 2);
  EXPECT_EQ(call(sub_82505220, 0x10002), 2);
  EXPECT_EQ(call(sub_82505220, 3), 1);
}

TEST_F(ShopTest, SetItemsAvoidObtainedOnesUntilTheSetIsComplete) {
  set_current_girl(2);
  const uint32_t set = 3 * 1 + 2;
  for (int i = 0; i < 40; ++i) {
    put_u64(profile_field(kSetItemBits, 2), uint64_t{0x5F} << (7 * set));  // all but item 5
    EXPECT_EQ(call(sub_825059A8, 1, 2), static_cast<int32_t>(628 + 7 * set + 5));
  }
  put_u64(profile_field(kSetItemBits, 2), uint64_t{0x7F} << (7 * set));
  const int32_t id = call(sub_825059A8, 1, 2);
  EXPECT_GE(id, static_cast<int32_t>(628 + 7 * set));
  EXPECT_LE(id, static_cast<int32_t>(628 + 7 * set + 6));
}

class AssortmentTest : public ShopTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(AssortmentTest, ShopZeroPagesForTheCurrentGirl) {
  const uint32_t g = GetParam();
  set_current_girl(static_cast<uint8_t>(g));
  for (uint32_t id = 0; id < 794; ++id) define(id, 1);
  define(626, 11);
  set_range(g, 0, 100, 8, 1);
  set_range(g, 1, 200, 6, 1);
  set_range(g, 2, 300, 9, 0);  // not a shop range
  for (uint32_t id : {101u, 103u, 202u, 204u, 205u}) set_stock(id, 1);
  put_u8(kTimeSlot.address, 25);
  put_u32(0x82E71C08 + 4, 3);  // event item 692 offered unless bit 2 is set
  sub_82505AA8(ctx, base);

  std::set<uint32_t> ids;
  int on_sale = 0;
  for (uint32_t p = 0; p < 12; ++p) {
    const ItemEntry& s = at(0, 0, p);
    ids.insert(s.id);
    const bool in_ranges = (s.id >= 100 && s.id < 108) || (s.id >= 200 && s.id < 206);
    EXPECT_TRUE(in_ranges) << s.id;
    if (s.state == 0 && s.count.get() == 3) {
      ++on_sale;
      EXPECT_NE(stock_of(s.id), 0) << "only items with stock go on sale";
    } else {
      EXPECT_EQ(s.state, 1) << "sold out once the stocked items are placed";
    }
  }
  EXPECT_EQ(ids.size(), 12u);
  EXPECT_EQ(on_sale, 5);

  // Page 1: one of each set, two of each set b = 1, the pair different.
  std::vector<uint32_t> sets;
  for (uint32_t p = 0; p < 12; ++p) sets.push_back((at(0, 1, p).id.get() - 628) / 7);
  EXPECT_EQ(sets, (std::vector<uint32_t>{0, 1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8}));
  EXPECT_NE(at(0, 1, 1).id.get(), at(0, 1, 2).id.get());

  // Page 2: the event item first, draws from 603..624 without the excluded ids, 626 and 625.
  EXPECT_EQ(at(0, 2, 0).id.get(), 692);
  EXPECT_EQ(at(0, 2, 0).count.get(), 1);
  std::set<uint32_t> drawn;
  for (uint32_t p = 1; p < 10; ++p) {
    const uint32_t id = at(0, 2, p).id;
    EXPECT_TRUE(id >= 603 && id <= 623 && id != 608 && id != 611 && id != 619) << id;
    drawn.insert(id);
  }
  EXPECT_EQ(drawn.size(), 9u);
  EXPECT_EQ(at(0, 2, 10).id.get(), 626);
  EXPECT_EQ(at(0, 2, 10).state, 0);
  EXPECT_EQ(at(0, 2, 11).id.get(), 625);
}

TEST_P(AssortmentTest, ShopThreeAlternatesItsPairAndMarksOwnedItems) {
  const uint32_t g = GetParam();
  set_current_girl(static_cast<uint8_t>(g));
  for (uint32_t i = 0; i < 10; ++i) put_u32(0x82BF5C88 + 4 * i, 696 + i);
  for (uint32_t i = 0; i < 4; ++i) put_u32(0x82BF5CC4 + 4 * i, 720 + i);
  put_u16(profile_field(kBundleItemBits, g), 1u << 3);
  put_u8(profile_field(kEventItemBits, g), 1u << 2);  // bit number 3 owned
  put_u32(0x8398491C, 1);
  sub_82505288(ctx, base);
  EXPECT_EQ(at(3, 0, 3).state, 1);
  EXPECT_EQ(at(3, 0, 3).count.get(), 0);
  EXPECT_EQ(at(3, 0, 4).state, 0);
  EXPECT_EQ(at(3, 0, 4).count.get(), 1);
  EXPECT_EQ(at(3, 0, 10).id.get(), 720);
  EXPECT_EQ(at(3, 0, 10).state, 1);
  EXPECT_EQ(at(3, 0, 11).id.get(), 721);
  EXPECT_EQ(u32(0x82BF5D00), 12u);
  sub_82505288(ctx, base);
  EXPECT_EQ(at(3, 0, 10).id.get(), 722);
  EXPECT_EQ(at(3, 0, 11).id.get(), 723);
  EXPECT_EQ(u32(0x8398491C), 1u);
}

INSTANTIATE_TEST_SUITE_P(Girls, AssortmentTest, ::testing::Values(0u, 5u, 8u));

TEST_F(ShopTest, ShopsOneAndTwoAndTheDispatch) {
  for (uint32_t id = 0; id < 794; ++id) define(id, 1);
  for (uint32_t i = 0; i < 12; ++i) put_u32(0x823BD160 + 4 * i, 450 + i);
  for (uint32_t i = 0; i < 10; ++i) put_u32(0x823BD190 + 4 * i, 0x10000 + 550 + i);
  set_stock(451, 1);
  const auto before = snapshot();
  EXPECT_EQ(call(sub_82506938, 3), -1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(call(sub_82506938, 1), 1);
  struct Block {
    uint32_t first, last, low, high;
  };
  for (const Block b : {Block{0, 4, 366, 445}, Block{5, 7, 330, 365}, Block{8, 9, 446, 487},
                        Block{10, 11, 312, 329}}) {
    for (uint32_t p = b.first; p <= b.last; ++p) {
      EXPECT_GE(at(1, 0, p).id.get(), b.low);
      EXPECT_LE(at(1, 0, p).id.get(), b.high);
    }
  }
  EXPECT_EQ(at(1, 1, 1).id.get(), 451);
  EXPECT_EQ(at(1, 1, 1).state, 0);
  EXPECT_EQ(at(1, 1, 0).state, 1);
  EXPECT_EQ(call(sub_82506938, 2), 1);
  EXPECT_EQ(at(2, 1, 9).id.get(), 559);
  EXPECT_EQ(at(2, 1, 9).state, 0);
  EXPECT_EQ(at(2, 1, 9).count.get(), 3);
}

// A generator stuck on one value (every draw 0 here) gives the block's first
// id again and again: the block still fills every position, in id order,
// instead of drawing for ever.
TEST_F(ShopTest, AStuckGeneratorStillFillsTheDrawnBlock) {
  for (uint32_t id = 0; id < 794; ++id) define(id, 1);
  for (uint32_t id = 504; id <= 602; ++id) set_stock(id, 1);
  put_f32(0x823EC090, 0.0f);  // every draw scales to 0
  EXPECT_EQ(call(sub_82506938, 2), 1);
  for (uint32_t p = 0; p < 12; ++p) EXPECT_EQ(at(2, 0, p).id.get(), 504 + p) << "position " << p;
}

TEST_F(ShopTest, ShopZeroWithFewerRangeItemsThanSlotsEndsWithEmptySlots) {
  set_current_girl(4);
  for (uint32_t id = 0; id < 794; ++id) define(id, 1);
  set_range(4, 0, 100, 3, 1);
  sub_82505AA8(ctx, base);
  EXPECT_EQ(at(0, 0, 2).id.get() >= 100 && at(0, 0, 2).id.get() < 103, true);
  EXPECT_TRUE(is_empty(at(0, 0, 3)));
  EXPECT_TRUE(is_empty(at(0, 0, 11)));
}

}  // namespace
}  // namespace velra::test
