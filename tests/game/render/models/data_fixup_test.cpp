// Pointer fix-up of loaded data blocks: offsets below the block's base become
// addresses, by record kind; 0 and words at or above the base stay.
#include "game_test.h"

namespace velra::test {
namespace {

class DataFixupTest : public GameTest {
 protected:
  static constexpr uint32_t kBlock = 0x83E10000, kFixupBase = 0x83358658;
  static constexpr uint32_t kName = 0x822A7890;
  void entry(uint32_t i, uint8_t kind, uint32_t offset) {
    put_u8(kBlock + 8 * i, kind);
    put_u32(kBlock + 8 * i + 4, offset);
  }
  void fix_up() {
    ctx.r3 = kBlock;
    sub_82485640(ctx, base);
  }
};

TEST_F(DataFixupTest, OnlyNonZeroWordsBelowTheBaseAreRelocated) {
  const uint32_t r = 0x100;  // a kind-12 record: word +64
  entry(0, 12, r);
  entry(1, 254, 0x200);       // kind 12 still in effect
  entry(2, 254, 0xFFFFFFFF);  // empty entry
  entry(3, 255, 0);
  const struct {
    uint32_t word, expected;
  } rows[] = {{0, 0}, {0x40, kBlock + 0x40}, {kBlock, kBlock}, {kBlock + 4, kBlock + 4}};
  for (const auto& row : rows) {
    put_u32(kBlock + r + 64, row.word);
    put_u32(kBlock + 0x200 + 64, row.word);
    entry(0, 12, r);
    entry(1, 254, 0x200);
    fix_up();
    EXPECT_EQ(u32(kBlock + r + 64), row.expected) << row.word;
    EXPECT_EQ(u32(kBlock + 0x200 + 64), row.expected) << "254 keeps the kind in effect";
    EXPECT_EQ(u32(kBlock + 4), kBlock + r) << "the list holds the records' addresses";
    EXPECT_EQ(u32(kBlock + 20), 0xFFFFFFFFu) << "the empty entry is not rewritten";
    fix_up();
    EXPECT_EQ(u32(kBlock + r + 64), row.expected) << "a second pass changes nothing";
  }
  EXPECT_EQ(u32(kFixupBase), kBlock);
}

TEST_F(DataFixupTest, KindWordListsAndTheirSubRecords) {
  // Kind 2 at 0x100 (words +56..+92, sub-record +80), kind 16 at 0x400,
  // kind 1 at 0x800 with the stored name, kind 1 at 0xA00 without it.
  entry(0, 2, 0x100);
  entry(1, 16, 0x400);
  entry(2, 1, 0x800);
  entry(3, 254, 0xA00);
  entry(4, 255, 0);
  for (uint32_t k = 0; k < 11; ++k) put_u32(kBlock + 0x100 + 56 + 4 * k, 0x10 + k);
  put_u32(kBlock + 0x100 + 80, 0x300);  // its sub-record
  for (uint32_t k = 0; k < 6; ++k) put_u32(kBlock + 0x300 + 4 * k, 0x20 + k);
  put_u32(kBlock + 0x400 + 96, 0x600);  // entry list
  put_u8(kBlock + 0x600, 0);
  put_u32(kBlock + 0x600 + 12, 0x30);
  put_u8(kBlock + 0x610, 1);
  put_u32(kBlock + 0x610 + 12, 0x31);
  put_u8(kBlock + 0x620, 2);
  put_u32(kBlock + 0x620 + 12, 0x32);
  put_u8(kBlock + 0x630, 255);
  put_u32(kBlock + 0x400 + 100, 0x34);
  put_string(kName, "arm");
  for (const uint32_t r : {0x800u, 0xA00u}) {
    put_u32(kBlock + r + 72, 0x40);
    put_u32(kBlock + r + 124, 0x44);
    put_u32(kBlock + r + 96, 0xB00);  // a five-word block with its sub-record at +16
  }
  put_string(kBlock + 0x800 + 100, "arm");
  put_string(kBlock + 0xA00 + 100, "ar");
  put_u32(kBlock + 0xB00, 0x50);
  put_u32(kBlock + 0xB00 + 16, 0xC00);
  put_u32(kBlock + 0xC00 + 4, 0x54);
  fix_up();
  for (uint32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(u32(kBlock + 0x100 + 56 + 4 * k), k == 6 ? kBlock + 0x300 : kBlock + 0x10 + k);
  }
  EXPECT_EQ(u32(kBlock + 0x100 + 96), 0x1Au) << "kind 2 has ten words";
  EXPECT_EQ(u32(kBlock + 0x300), 0x20u) << "a sub-record's word +0 stays";
  for (uint32_t k = 1; k < 6; ++k) EXPECT_EQ(u32(kBlock + 0x300 + 4 * k), kBlock + 0x20 + k);
  EXPECT_EQ(u32(kBlock + 0x600 + 12), kBlock + 0x30);
  EXPECT_EQ(u32(kBlock + 0x610 + 12), 0x31u) << "entry type 1 is left alone";
  EXPECT_EQ(u32(kBlock + 0x620 + 12), kBlock + 0x32);
  EXPECT_EQ(u32(kBlock + 0x400 + 100), kBlock + 0x34);
  EXPECT_EQ(u32(kBlock + 0x800 + 72), kBlock + 0x40);
  EXPECT_EQ(u32(kBlock + 0x800 + 124), kBlock + 0x44) << "the name matches";
  EXPECT_EQ(u32(kBlock + 0xA00 + 124), 0x44u) << "a shorter name does not";
  EXPECT_EQ(u32(kBlock + 0xB00), kBlock + 0x50);
  EXPECT_EQ(u32(kBlock + 0xC00 + 4), kBlock + 0x54) << "the block's sub-record";
}

TEST_F(DataFixupTest, AnEmptyListOnlyStoresTheBaseAndZeroRecordsAreAbsent) {
  entry(0, 255, 0x40);
  fix_up();
  EXPECT_EQ(u32(kFixupBase), kBlock);
  EXPECT_EQ(u32(kBlock + 4), 0x40u);
  // A kind-16 record with no entry list, and an entry that names no record.
  entry(0, 16, 0);
  entry(1, 16, 0x100);
  entry(2, 255, 0);
  put_u32(kBlock + 0x100 + 100, 0x8);
  fix_up();
  EXPECT_EQ(u32(kBlock + 4), 0u);
  EXPECT_EQ(u32(kBlock + 0x100 + 96), 0u);
  EXPECT_EQ(u32(kBlock + 0x100 + 100), kBlock + 0x8);
}

}  // namespace
}  // namespace velra::test
