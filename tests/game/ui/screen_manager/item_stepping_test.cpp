// Item stepping of the menu screens: availability by owner mask, stepping
// through the item order with and without wrap, the three-slot carousel, the
// wrapping slot index and the n-th enabled entry.
#include <vector>

#include "game_test.h"
#include "ui/screen_manager/side_select.h"

namespace velra::test {
namespace {

constexpr uint32_t kOwnerMap = 0x82BE4B74;
constexpr uint32_t kOwnerMasks = 0x82BE4B80;
constexpr uint32_t kDefinitions = 0x82BEB0F0;
constexpr uint32_t kOrder = 0x834A9DE0;
constexpr uint32_t kWrapFlags = 0x834A3AB4;
constexpr uint32_t kRecords = 0x83E20000;  // 32-byte item definitions
constexpr uint32_t kSlots = 0x83E30000;
constexpr uint32_t kEntries = 0x83E31000;
constexpr uint32_t kDescriptor = 0x83E30100;

class ItemSteppingTest : public GameTest {
 protected:
  // Item order: position i holds item 1000 + i; characters 0-8 are owners
  // 0-8 with mask bit `1 << owner`; no item is usable until `allow`.
  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t c = 0; c < 9; ++c) {
      put_u8(kOwnerMap + c, static_cast<uint8_t>(c));
      put_u32(kOwnerMasks + 4 * c, 1u << c);
      put_u16(kWrapFlags + 2 * c, 0);
    }
    for (uint32_t i = 0; i < 794; ++i) {
      const uint32_t id = 1000 + i;
      put_u16(kOrder + 2 * i, static_cast<uint16_t>(id));
      put_u32(kDefinitions + 4 * id, kRecords + 32 * i);
      put_u16(kRecords + 32 * i + 16, 0);
    }
  }
  void allow(uint32_t position, uint16_t mask) { put_u16(kRecords + 32 * position + 16, mask); }
  uint16_t step(uint8_t character, uint32_t item, int32_t d) {
    ctx.r3 = character;
    ctx.r4 = item;
    ctx.r5 = guest::sign_extend(d);
    sub_82597518(ctx, base);
    return static_cast<uint16_t>(ctx.r3);
  }
  bool available(uint32_t item, uint32_t character) {
    ctx.r3 = item;
    ctx.r4 = character;
    sub_82597698(ctx, base);
    return ctx.r3 != 0;
  }
};

TEST_F(ItemSteppingTest, AvailabilityFollowsTheOwnerMask) {
  allow(5, 0x0001 | 0x0008);  // owners 0 and 3
  allow(6, 0xFFFF);
  EXPECT_TRUE(available(1005, 0));
  EXPECT_TRUE(available(1005, 3));
  EXPECT_FALSE(available(1005, 4));
  // Codes 9 to 253 are character 0; only the low byte of the code counts.
  EXPECT_TRUE(available(1005, 9));
  EXPECT_TRUE(available(1005, 253));
  EXPECT_TRUE(available(0x10000 + 1005, 0x100));
  // The special codes own bits above the 16-bit field: never available.
  EXPECT_FALSE(available(1006, 254));
  EXPECT_FALSE(available(1006, 255));
}

TEST_F(ItemSteppingTest, StepsThroughTheOrderWithAndWithoutWrap) {
  allow(0, 0x0004);
  allow(10, 0x0004);
  allow(20, 0x0004);
  allow(793, 0x0002);
  // Step 0 keeps a usable item and otherwise moves forward.
  EXPECT_EQ(step(2, 1010, 0), 1010);
  EXPECT_EQ(step(2, 1011, 0), 1020);
  EXPECT_EQ(step(2, 1010, 1), 1020);
  EXPECT_EQ(step(2, 1010, -1), 1000);
  // Without wrap the last usable item stays; the end entry counts only when usable.
  EXPECT_EQ(step(2, 1020, 1), 1020);
  EXPECT_EQ(step(2, 1000, -1), 1000);
  EXPECT_EQ(step(1, 1500, 1), 1793);
  // With wrap the search goes round.
  put_u16(kWrapFlags + 4, 1);
  EXPECT_EQ(step(2, 1020, 1), 1000);
  EXPECT_EQ(step(2, 1000, -1), 1020);
  // An item missing from the order is stepped from position 0.
  EXPECT_EQ(step(2, 7, 1), 1010);
  // The special codes find nothing and keep the item.
  EXPECT_EQ(step(254, 1010, 1), 1010);
}

TEST_F(ItemSteppingTest, CarouselFillsOneNeighbourOnEachSide) {
  allow(3, 0x0001);
  allow(4, 0x0001);
  allow(8, 0x0001);
  struct Case {
    uint32_t centre, slot;
    uint16_t expected[3];
  };
  const Case cases[] = {
      {1004, 1, {1003, 1004, 1008}},
      {1004, 0, {1004, 1008, 1003}},  // previous wraps into slot 2
      {1004, 2, {1008, 1003, 1004}},  // next wraps into slot 0
      {1008, 1, {1004, 1008, 0xFFFF}},
  };
  for (const Case& c : cases) {
    ctx.r3 = 0;
    ctx.r4 = c.centre;
    ctx.r5 = kSlots;
    ctx.r6 = c.slot;
    sub_825972A8(ctx, base);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(u16(kSlots + 2 * i), c.expected[i]) << c.centre << " slot " << c.slot << " " << i;
    }
  }
  // A character with one item gets no neighbours.
  allow(3, 0);
  allow(8, 0);
  ctx.r3 = 0;
  ctx.r4 = 1004;
  ctx.r5 = kSlots;
  ctx.r6 = 1;
  sub_825972A8(ctx, base);
  EXPECT_EQ(u16(kSlots), 0xFFFF);
  EXPECT_EQ(u16(kSlots + 2), 1004);
  EXPECT_EQ(u16(kSlots + 4), 0xFFFF);
}

TEST_F(ItemSteppingTest, WrapIndexAndEnabledEntries) {
  struct Wrap {
    int8_t value, delta, modulus, expected;
  };
  const Wrap wraps[] = {{0, -1, 3, 2}, {2, 1, 3, 0}, {1, 0, 3, 1}, {1, -4, 3, 0}, {2, 5, 3, 1}};
  for (const Wrap& w : wraps) {
    ctx.r3 = guest::sign_extend(w.value);
    ctx.r4 = guest::sign_extend(w.delta);
    ctx.r5 = guest::sign_extend(w.modulus);
    sub_82597938(ctx, base);
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), w.expected) << int{w.value} << " " << int{w.delta};
  }

  // Entries 1 and 3 of four are enabled.
  put_u32(kDescriptor, kEntries);
  put_u32(kDescriptor + 4, 4);
  for (uint32_t i = 0; i < 4; ++i) put_u32(kEntries + 32 * i + 28, i % 2);
  const std::pair<uint32_t, uint32_t> picks[] = {
      {0, kEntries + 32}, {1, kEntries + 96}, {2, kEntries}};
  for (const auto& [n, expected] : picks) {
    ctx.r3 = kDescriptor;
    ctx.r4 = n;
    sub_82597878(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), expected) << n;
  }
  put_u32(kDescriptor + 4, 0);
  ctx.r3 = kDescriptor;
  ctx.r4 = 0;
  sub_82597878(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kEntries);

  // The 24-byte list of the closing menu reads its fixed descriptor.
  put_u32(0x834A9DB8, kEntries);
  put_u32(0x834A9DBC, 3);
  for (uint32_t i = 0; i < 3; ++i) put_u32(kEntries + 24 * i + 20, i == 2 ? 1 : 0);
  ctx.r4 = 0;
  sub_825978D0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), kEntries + 48);
}

TEST_F(ItemSteppingTest, PositionItemFallsBackToTheWornItem) {
  using namespace game::side_select;
  constexpr uint32_t kDisplay = 0x834A9BF0;
  const uint32_t r = position_address(1);  // side 1
  SideSelectPosition& position = guest::at<SideSelectPosition>(base, r);
  position.index = 1;
  position.character = 4;
  position.item_row = kSideSelectState + 892;
  put_u32(0x833B7458, 1);  // the worn item is the default item
  put_u32(0x823BD13C + 16, 1500);
  struct Case {
    uint16_t row_item;
    bool usable_below, usable_above;  // items 1010 and 1020
    uint16_t expected[3];
  };
  const Case cases[] = {
      {1011, true, true, {1010, 1020, 0xFFFF}},      // stepped to the next usable item
      {1011, true, false, {0xFFFF, 1010, 0xFFFF}},   // none further: stepped back instead
      {1011, false, false, {0xFFFF, 1500, 0xFFFF}},  // nothing usable: the worn item
  };
  for (const Case& c : cases) {
    allow(10, c.usable_below ? 0x0010 : 0);
    allow(20, c.usable_above ? 0x0010 : 0);
    put_u16(kSideSelectState + 892 + 8, c.row_item);
    ctx.r3 = r;
    ctx.r4 = 0;
    ctx.r5 = 1;
    ctx.r6 = 1;
    sub_82596D80(ctx, base);
    for (uint32_t n = 0; n < 3; ++n) {
      EXPECT_EQ(position.shown[n].get(), c.expected[n]) << c.usable_below << c.usable_above << n;
      EXPECT_EQ(u16(kDisplay + 108 + 36 * n + 6), c.expected[n]);
    }
    EXPECT_EQ(u32(kDisplay + 108 + 32), 1u);
  }
}

TEST_F(ItemSteppingTest, UpAndDownJumpToTheNextNameGroup) {
  using namespace game::side_select;
  constexpr uint32_t kTexts = 0x83E50000;
  constexpr uint32_t kList = 0x83E51000;
  constexpr uint32_t kUser = 0x82E2D948;  // menu input user 0, pad slot 0
  const uint32_t r = position_address(0);
  SideSelectPosition& position = guest::at<SideSelectPosition>(base, r);
  position.character = 0;
  position.item_row = kSideSelectState + 864;
  position.list_ptr = kList;
  put_u16(kList + 66, 6);
  put_u16(kList + 68, 14);
  put_u32(0x83426238, 1);
  put_u32(0x83426248, 0);
  auto name = [&](uint32_t i, char16_t first) {
    put_u32(kRecords + 32 * i + 28, i);
    put_u32(0x82E55B08 + 4 * 9 * i, kTexts + 16 * i);
    put_u16(kTexts + 16 * i, first);
  };
  for (uint32_t i = 1; i <= 4; ++i) allow(i, 0x0001);
  struct Case {
    const char16_t* names;  // first letters of the items 1001 to 1004
    uint16_t from;
    uint32_t button;  // 0x0001 up, 0x0002 down
    uint16_t expected;
  };
  const Case cases[] = {
      {u"AABB", 1001, 0x0002, 1003}, {u"AABB", 1004, 0x0001, 1002},
      {u"AAAA", 1001, 0x0002, 1001},  // one group: the item stays
      {u"ABBB", 1004, 0x0002, 1004},  // nothing further down
      {u"ABBB", 1002, 0x0000, 1002},  // no button
  };
  for (const Case& c : cases) {
    for (uint32_t i = 1; i <= 4; ++i) name(i, c.names[i - 1]);
    put_u16(kSideSelectState + 864, c.from);
    put_u32(0x834A3508 + 8, c.button);
    ctx.r3 = r;
    ctx.r4 = kUser;
    sub_82596918(ctx, base);
    EXPECT_EQ(static_cast<uint16_t>(ctx.r3), c.expected) << c.from << " " << c.button;
  }
}

TEST_F(ItemSteppingTest, CarouselLeftRightReportsHandledAndChanged) {
  using namespace game::side_select;
  constexpr uint32_t kList = 0x83E51000;
  constexpr uint32_t kFlags = 0x83E51100;
  constexpr uint32_t kUser = 0x82E2D948;
  const uint32_t r = position_address(0);
  SideSelectPosition& position = guest::at<SideSelectPosition>(base, r);
  position.character = 0;
  position.list_ptr = kList;
  position.shown[0] = 1001;
  position.shown[1] = 1002;
  position.shown[2] = 0xFFFF;
  put_u16(kList + 44, 1);  // cursor on slot 1: item 1002
  put_u16(kList + 46, 3);
  put_u32(0x83426238, 1);
  allow(1, 0x0001);
  allow(2, 0x0001);
  struct Case {
    uint32_t list_state;
    uint8_t leaning;  // byte +31
    uint32_t button;  // 0x0004 left, 0x0008 right
    uint8_t handled, changed;
  };
  const Case cases[] = {
      {0, 0, 0x0008, 1, 0},                          // nothing after 1002
      {0, 0, 0x0004, 1, 1},                          // 1001 before it
      {0, 0, 0x0000, 0, 0},                          //
      {1, 255, 0x0008, 1, 1},                        // scrolling the other way: changes at once
      {1, 1, 0x0008, 1, 0},                          // scrolling the same way: steps
      {1, 1, 0x0004, 1, 1},   {2, 0, 0x0004, 0, 0},  // other states take no direction
  };
  for (const Case& c : cases) {
    put_u32(kList + 4, c.list_state);
    put_u8(kList + 31, c.leaning);
    put_u32(0x834A3508 + 8, c.button);
    put_u8(kFlags, 0xAA);
    put_u8(kFlags + 1, 0xAA);
    ctx.r3 = r;
    ctx.r4 = kUser;
    ctx.r5 = kFlags;
    ctx.r6 = kFlags + 1;
    sub_82596798(ctx, base);
    EXPECT_EQ(u8(kFlags), c.handled) << c.list_state << " " << c.button;
    EXPECT_EQ(u8(kFlags + 1), c.changed) << c.list_state << " " << c.button;
  }
}

}  // namespace
}  // namespace velra::test
