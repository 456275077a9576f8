// Preparation of tagged data blocks: marker, tag and version checks, the
// offsets that become addresses, and a block that is already prepared.
#include <cstring>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kBlock = 0x40050000;
constexpr uint32_t kTag = 0x40060000;
constexpr uint32_t kTableOffset = 0x100;

class TaggedBlocksTest : public GameTest {
 protected:
  // A version-1 block tagged `tag` with the given table entries at +0x100
  // and the optional offsets a (+36) and b (+40).
  void put_block(const char* tag, const std::vector<uint32_t>& entries, uint32_t a = 0x200,
                 uint32_t b = 0x300, uint8_t version = 1, uint8_t marker = 0xFF) {
    char name[8] = {};
    std::memcpy(name, tag, std::min<size_t>(std::strlen(tag), 8));
    put_bytes(kBlock, name, 8);
    put_u8(kBlock + 8, marker);
    put_u8(kBlock + 9, 0);
    put_u8(kBlock + 10, version);
    put_u32(kBlock + 20, static_cast<uint32_t>(entries.size()));
    put_u32(kBlock + 32, kTableOffset);
    put_u32(kBlock + 36, a);
    put_u32(kBlock + 40, b);
    for (size_t i = 0; i < entries.size(); ++i) put_u32(kBlock + kTableOffset + 4 * i, entries[i]);
    // The word after the table is no entry.
    put_u32(kBlock + kTableOffset + 4 * entries.size(), 0x44);
  }
  uint32_t prepare(uint32_t tag) {
    ctx.r3 = kBlock, ctx.r4 = tag;
    sub_827462D8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  std::vector<uint8_t> image() const { return bytes(kBlock, 0x400); }
};

TEST_F(TaggedBlocksTest, PreparesTheOffsetsOfAMatchingBlock) {
  put_block("MODELBLK", {0x10, 0, 0x20, 0xFFFF0000});
  put_string(kTag, "MODELBLK");
  EXPECT_EQ(prepare(kTag), 1u);
  EXPECT_EQ(u8(kBlock + 9), 1u);
  EXPECT_EQ(u32(kBlock + 32), kBlock + kTableOffset);
  EXPECT_EQ(u32(kBlock + 36), kBlock + 0x200);
  EXPECT_EQ(u32(kBlock + 40), kBlock + 0x300);
  const uint32_t table = kBlock + kTableOffset;
  EXPECT_EQ(u32(table + 0), kBlock + 0x10);
  EXPECT_EQ(u32(table + 4), 0u);  // a zero entry stays zero
  EXPECT_EQ(u32(table + 8), kBlock + 0x20);
  EXPECT_EQ(u32(table + 12), kBlock + 0xFFFF0000u);  // wraps as guest addresses do
  EXPECT_EQ(u32(table + 16), 0x44u);
}

// Any tag is accepted without an expected one; a shorter expected tag matches
// the same characters followed by a 0 byte; the 9th character is never read.
TEST_F(TaggedBlocksTest, TagMatching) {
  struct Case {
    const char* name;
    const char* block_tag;
    const char* expected;  // null: r4 = 0
    uint32_t result;
  } cases[] = {
      {"any tag", "whatever", nullptr, 1},      {"same tag", "PARTXTRA", "PARTXTRA", 1},
      {"short tag", "NODE", "NODE", 1},         {"eight of nine", "HIERARCH", "HIERARCHY", 1},
      {"other tag", "PARTXTRA", "PARTXTRB", 0}, {"prefix only", "NODES", "NODE", 0},
      {"longer expected", "NODE", "NODES", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_block(c.block_tag, {0x10});
    uint32_t tag = 0;
    if (c.expected) put_string(tag = kTag, c.expected);
    const std::vector<uint8_t> before = image();
    EXPECT_EQ(prepare(tag), c.result);
    if (c.result == 0) {
      EXPECT_EQ(image(), before);
    } else {
      EXPECT_EQ(u32(kBlock + kTableOffset), kBlock + 0x10);
    }
  }
}

TEST_F(TaggedBlocksTest, WrongMarkerOrVersionLeavesTheBlock) {
  struct Case {
    const char* name;
    uint8_t marker, version;
  } cases[] = {{"marker 0", 0x00, 1},
               {"marker 0xFE", 0xFE, 1},
               {"version 0", 0xFF, 0},
               {"version 2", 0xFF, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_block("MODELBLK", {0x10, 0x20}, 0x200, 0x300, c.version, c.marker);
    const std::vector<uint8_t> before = image();
    EXPECT_EQ(prepare(0), 0u);
    EXPECT_EQ(image(), before);
  }
}

// Count 0: only the header offsets become addresses; absent optional offsets
// stay 0.
TEST_F(TaggedBlocksTest, EmptyTableAndAbsentOptionalOffsets) {
  put_block("MODELBLK", {}, 0, 0);
  put_u32(kBlock + kTableOffset, 0x55);
  EXPECT_EQ(prepare(0), 1u);
  EXPECT_EQ(u32(kBlock + 32), kBlock + kTableOffset);
  EXPECT_EQ(u32(kBlock + 36), 0u);
  EXPECT_EQ(u32(kBlock + 40), 0u);
  EXPECT_EQ(u32(kBlock + kTableOffset), 0x55u);
}

// A block marked prepared answers 1 and keeps its addresses: a second
// preparation would otherwise add the block's address again.
TEST_F(TaggedBlocksTest, PreparedBlockIsLeftAsItIs) {
  put_block("MODELBLK", {0x10, 0x20});
  put_string(kTag, "MODELBLK");
  ASSERT_EQ(prepare(kTag), 1u);
  const std::vector<uint8_t> prepared = image();
  EXPECT_EQ(prepare(kTag), 1u);
  EXPECT_EQ(image(), prepared);
  // The checks still come first: the wrong tag is refused.
  put_string(kTag, "OTHERBLK");
  EXPECT_EQ(prepare(kTag), 0u);
  EXPECT_EQ(image(), prepared);
}

}  // namespace
}  // namespace velra::test
