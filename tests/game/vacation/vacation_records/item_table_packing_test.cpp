// Packing of the girls' item lists, the item table and the shop stock into the
// game-state block and their rebuild after a load.
#include "records_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kLive = 0x83986D98;
constexpr uint32_t kLists = 0x83421A58, kTable = 0x83420F18, kStock = 0x834209F8;
constexpr uint32_t kListEntries = 459, kTableEntries = 180, kStockBytes = 794;
constexpr uint32_t kDefinitionTable = 0x82BEB0F0;

// Every entry's fields differ from its neighbours' and from each other, so a
// field taken from a wrong offset or a wrong entry shows.
struct EntryValues {
  uint16_t id, count, use_value;
  uint8_t state, order;
};
EntryValues list_values(uint32_t n) {
  // Ids run over 0 to 799 (past the last item 793) and the empty 0xFFFF.
  const uint16_t id = n % 50 == 49 ? 0xFFFF : static_cast<uint16_t>((n * 7) % 800);
  return {id, static_cast<uint16_t>(0x1000 + n), static_cast<uint16_t>(0x2000 + n),
          static_cast<uint8_t>(n % 20), static_cast<uint8_t>(0x80 ^ n)};
}
EntryValues table_values(uint32_t n) {
  const uint16_t id = n == 3 ? 0xFFFF : n == 4 ? 794 : static_cast<uint16_t>(600 + n);
  return {id, static_cast<uint16_t>(0x3000 + n), 0, static_cast<uint8_t>(n % 7 + 1), 0};
}

class ItemTablePackingTest : public VacRecordsTest {
 protected:
  void SetUp() override {
    VacRecordsTest::SetUp();
    guest::fill_guest(base, kLive, 0xAA, 13816);
    fill(kLists, kListEntries, list_values);
    fill(kTable, kTableEntries, table_values);
    for (uint32_t i = 0; i < kStockBytes; ++i) put_u8(kStock + i, static_cast<uint8_t>(i * 3));
    // Words past the definition table's last item (and where the empty id
    // would reach) hold something that is no definition.
    for (uint32_t id = 794; id < 800; ++id) put_u32(kDefinitionTable + 4 * id, 0x5EEEEE00 + id);
    put_u32(kDefinitionTable + 4 * 0xFFFF, 0x5EEEFFFF);
  }
  void fill(uint32_t first, uint32_t count, EntryValues (*values)(uint32_t)) {
    for (uint32_t n = 0; n < count; ++n) {
      const uint32_t e = first + 16 * n;
      const EntryValues v = values(n);
      put_u16(e, v.id);
      put_u8(e + 2, 0x11);
      put_u8(e + 3, 0x22);
      put_u8(e + 4, v.state);
      put_u8(e + 5, v.order);
      put_u16(e + 6, v.use_value);
      put_u32(e + 8, 0xDEADBEEF);
      put_u16(e + 12, v.count);
      put_u16(e + 14, 0x5A5A);
    }
  }
  uint32_t definition_of(uint16_t id) const { return id <= 793 ? kItemRecords + 32 * id : 0; }
};

TEST_F(ItemTablePackingTest, PackWritesTheRecordLayouts) {
  EXPECT_EQ(call(sub_826ED480), 0);
  for (uint32_t n : {0u, 1u, 458u}) {
    const uint32_t r = kLive + 44 + 8 * n;
    const EntryValues v = list_values(n);
    EXPECT_EQ(u16(r), v.id) << n;
    EXPECT_EQ(u16(r + 2), v.count) << n;
    EXPECT_EQ(u8(r + 4), v.state) << n;
    EXPECT_EQ(u8(r + 5), v.order) << n;
    EXPECT_EQ(u16(r + 6), v.use_value) << n;
  }
  for (uint32_t n : {0u, 179u}) {
    const uint32_t r = kLive + 3716 + 6 * n;
    const EntryValues v = table_values(n);
    EXPECT_EQ(u16(r), v.id) << n;
    EXPECT_EQ(u16(r + 2), v.count) << n;
    EXPECT_EQ(u8(r + 4), v.state) << n;
    EXPECT_EQ(u8(r + 5), 0xAA) << "byte +5 of a table record is not written";
  }
  EXPECT_EQ(u32(kLive + 40), 0xAAAAAAAAu);
  EXPECT_EQ(u32(kLive + 4796), 0xAAAAAAAAu) << "nothing between the table and the profiles";
  EXPECT_EQ(bytes(kLive + 11742, kStockBytes), bytes(kStock, kStockBytes));
  EXPECT_EQ(u8(kLive + 11742 + kStockBytes), 0xAA);
}

// A save packs, the load copies the block back over the live one and
// rebuilds the tables.
TEST_F(ItemTablePackingTest, PackThenUnpackRestoresEveryEntry) {
  const std::vector<uint8_t> stock = bytes(kStock, kStockBytes);
  call(sub_826ED480);
  guest::fill_guest(base, kLists, 0xEE, 16 * kListEntries);
  guest::fill_guest(base, kTable, 0xEE, 16 * kTableEntries);
  guest::fill_guest(base, kStock, 0xEE, kStockBytes);
  EXPECT_EQ(call(sub_826ED760), 0);

  struct Table {
    uint32_t first, count;
    EntryValues (*values)(uint32_t);
    bool full;  // the lists keep +5 and +6 as well
  };
  for (const Table& t : {Table{kLists, kListEntries, list_values, true},
                         Table{kTable, kTableEntries, table_values, false}}) {
    for (uint32_t n = 0; n < t.count; ++n) {
      const uint32_t e = t.first + 16 * n;
      const EntryValues v = t.values(n);
      SCOPED_TRACE(::testing::Message() << std::hex << e);
      ASSERT_EQ(u16(e), v.id);
      ASSERT_EQ(u16(e + 12), v.count);
      ASSERT_EQ(u8(e + 4), v.state);
      ASSERT_EQ(u8(e + 2), 0xFF);
      ASSERT_EQ(u8(e + 3), 0xFF);
      ASSERT_EQ(u32(e + 8), definition_of(v.id));
      ASSERT_EQ(u16(e + 14), 0xEEEE);
      if (t.full) {
        ASSERT_EQ(u8(e + 5), v.order);
        ASSERT_EQ(u16(e + 6), v.use_value);
      } else {
        ASSERT_EQ(u8(e + 5), 0xEE);
        ASSERT_EQ(u16(e + 6), 0xEEEE);
      }
    }
  }
  EXPECT_EQ(bytes(kStock, kStockBytes), stock);
  EXPECT_EQ(u8(kStock + kStockBytes), 0);
}

TEST_F(ItemTablePackingTest, UnpackGivesNoDefinitionPastTheLastItem) {
  struct Case {
    uint16_t id;
    uint32_t definition;
  };
  const Case cases[] = {{0, kItemRecords}, {793, kItemRecords + 32 * 793}, {794, 0}, {0xFFFF, 0}};
  for (uint32_t n = 0; n < 4; ++n) put_u16(kLive + 44 + 8 * n, cases[n].id);
  call(sub_826ED760);
  for (uint32_t n = 0; n < 4; ++n)
    EXPECT_EQ(u32(kLists + 16 * n + 8), cases[n].definition) << cases[n].id;
}

}  // namespace
}  // namespace velra::test
