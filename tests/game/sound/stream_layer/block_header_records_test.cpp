// The block-format header's record readers: unaligned big-endian sources,
// fields at their own offsets, and the optional second fields that are
// copied only after a positive count.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kSource = 0x40100001;  // odd: the readers need no alignment
constexpr uint32_t kDestination = 0x40110000;

class BlockHeaderRecordsTest : public GameTest {
 protected:
  // Puts the source bytes in place and presets 24 destination bytes with the fill before the
  // reader runs, so a byte the reader leaves alone still shows the fill. 24 is more than either
  // record needs (20 and 12 bytes), which leaves room to see an overrun.
  void copy(PPCFunc* reader, const std::vector<uint8_t>& source, uint8_t fill) {
    put_bytes(kSource, source.data(), source.size());
    for (uint32_t i = 0; i < 24; ++i) put_u8(kDestination + i, fill);
    ctx.r3 = kSource;
    ctx.r4 = kDestination;
    reader(ctx, base);
  }
};

TEST_F(BlockHeaderRecordsTest, TheLoopRecordCopiesTwoHalfWordsAndFourWords) {
  // Two half words and four words make 20 bytes. The 21st source byte, 0x99, would land at
  // destination + 20 if the reader went too far.
  copy(sub_82A07410, {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x12, 0x34, 0x56, 0x78,  //
                      0x80, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE, 0x99},
       0xEE);
  EXPECT_EQ(u16(kDestination), 1u);
  EXPECT_EQ(u16(kDestination + 2), 2u);
  EXPECT_EQ(u32(kDestination + 4), 3u);
  EXPECT_EQ(u32(kDestination + 8), 0x12345678u);
  EXPECT_EQ(u32(kDestination + 12), 0x80000001u);
  EXPECT_EQ(u32(kDestination + 16), 0xFFFFFFFEu);
  EXPECT_EQ(u8(kDestination + 20), 0xEEu) << "20 bytes and no more";
}

TEST_F(BlockHeaderRecordsTest, SecondFieldsFollowOnlyAPositiveCount) {
  struct Case {
    const char* name;
    std::vector<uint8_t> source;
    std::vector<uint8_t> expected;  // the 12 destination bytes, 0xEE where kept
  };
  // Counts are signed: 0x7F lets its second byte 0x0B through, while 0x80 and 0xFF are negative
  // and leave 0xEE behind them. The leading half word works the same way, so 0x8001 keeps bytes 2
  // and 3.
  const Case cases[] = {
      {"zero first value keeps bytes 2 and 3",
       {0x00, 0x00, 0x12, 0x34, 0x01, 0x0A, 0x02, 0x0B, 0x03, 0x0C, 0x04, 0x0D},
       {0x00, 0x00, 0xEE, 0xEE, 0x01, 0x0A, 0x02, 0x0B, 0x03, 0x0C, 0x04, 0x0D}},
      {"positive first value copies them",
       {0x00, 0x05, 0x12, 0x34, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0x0C, 0x00, 0x0D},
       {0x00, 0x05, 0x12, 0x34, 0x00, 0xEE, 0x00, 0xEE, 0x00, 0xEE, 0x00, 0xEE}},
      {"negative first value and counts keep what follows them",
       {0x80, 0x01, 0x12, 0x34, 0x80, 0x0A, 0x7F, 0x0B, 0xFF, 0x0C, 0x01, 0x0D},
       {0x80, 0x01, 0xEE, 0xEE, 0x80, 0xEE, 0x7F, 0x0B, 0xFF, 0xEE, 0x01, 0x0D}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0xEE occurs in none of the sources, so a kept byte cannot be mistaken for a copied one.
    copy(sub_82A07500, c.source, 0xEE);
    EXPECT_EQ(bytes(kDestination, 12), c.expected);
    EXPECT_EQ(u8(kDestination + 12), 0xEEu);
  }
}

}  // namespace
}  // namespace velra::test
