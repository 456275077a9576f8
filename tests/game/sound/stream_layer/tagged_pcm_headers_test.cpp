// The tagged 16-bit PCM header reader: the tag test against the image's tag,
// the header fields of the open, and the format record it leaves.
#include "game_test.h"
#include "sound/stream_layer/format_records.h"

namespace velra::test {
namespace {

using F = game::stream_layer::StreamFormatRecord;

constexpr uint32_t kTag = 0x8204AFC4;
constexpr uint32_t kHeader = 0x40100000;
constexpr uint32_t kRecord = 0x40200000;

class TaggedPcmHeadersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_bytes(kTag, {0x5A, 0x3C, 0x00, 0xC3});
  }
  // A 44-byte header: tag, length units, coding kind, channel byte, data
  // size and rate.
  void put_header(uint8_t units, uint8_t coding, uint8_t channels, uint32_t size, uint16_t rate) {
    put_bytes(kHeader, {0x5A, 0x3C, 0x00, 0xC3});
    put_u8(kHeader + 7, units);
    put_u8(kHeader + 8, coding);
    put_u8(kHeader + 9, channels);
    put_u32(kHeader + 12, size);
    put_u16(kHeader + 42, rate);
  }
  int32_t open() {
    ctx.r3 = kRecord;
    ctx.r4 = kHeader;
    ctx.r5 = 4096;
    sub_829BB8F8(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// The four bytes equal to the tag answer 1; a difference in any one, the
// zero byte included, answers 0.
TEST_F(TaggedPcmHeadersTest, TagTestComparesFourBytes) {
  for (uint32_t differing = 0; differing <= 4; ++differing) {
    SCOPED_TRACE(differing);
    put_bytes(kHeader, {0x5A, 0x3C, 0x00, 0xC3, 0x77});
    if (differing < 4) put_u8(kHeader + differing, u8(kHeader + differing) ^ 0x01);
    ctx.r3 = kHeader;
    sub_829BBB38(ctx, base);
    EXPECT_EQ(ctx.r3, differing == 4 ? 1u : 0u);
  }
}

// Channels are the low two bits of byte 9 plus one; coding kinds 0 to 3 give
// sub-kinds 0, 1, 2, 2 and a higher kind leaves it; the frame count is the
// data size halved as a signed value; every kind is 16 bits, 2 bytes a frame.
TEST_F(TaggedPcmHeadersTest, OpenFillsTheRecordForKindTwo) {
  struct Case {
    uint8_t units, coding, channel_byte;
    uint32_t size;
    int32_t length;
    uint8_t channels;
    uint16_t sub_kind;
    uint32_t frames;
  } cases[] = {
      {0x07, 0, 0x07, 0x00010001, 0x70, 4, 0, 32768},
      {0x01, 1, 0xFC, 200, 0x10, 1, 1, 100},
      {0x10, 2, 0x01, 6, 0x100, 2, 2, 3},
      {0x00, 3, 0x02, 0x80000001, 0, 3, 2, 0xC0000001},  // -0x7FFFFFFF / 2 toward zero
      {0xFF, 7, 0x03, 8, 0xFF0, 4, 0xBEEF, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "coding " << int{c.coding});
    SetUp();
    for (uint32_t i = 0; i < 236; i += 4) put_u32(kRecord + i, 0xA5A5A5A5);
    put_u16(kRecord + F::kSubKind, 0xBEEF);
    put_u32(kRecord + 60, 0x11111111);
    put_u32(kRecord + 64, 0x22222222);
    put_u32(kRecord + 68, 0x33333333);
    put_header(c.units, c.coding, c.channel_byte, c.size, 44100);
    EXPECT_EQ(open(), c.length);
    EXPECT_EQ(u8(kRecord + F::kChannels), c.channels);
    EXPECT_EQ(u16(kRecord + F::kSubKind), c.sub_kind);
    EXPECT_EQ(u32(kRecord + F::kFrames), c.frames);
    EXPECT_EQ(u32(kRecord + F::kRate), 44100u);
    EXPECT_EQ(u16(kRecord + 2), 1u);
    EXPECT_EQ(u8(kRecord + F::kFormatCode), 0xFF);
    EXPECT_EQ(u8(kRecord + F::kBits), 16);
    EXPECT_EQ(u8(kRecord + F::kFrameBytes), 2);
    EXPECT_EQ(u32(kRecord + F::kFramesPerBlock), 1u);
    EXPECT_EQ(u16(kRecord + F::kFormatKind), 2u);
    EXPECT_EQ(u32(kRecord + 80), c.channels);
    EXPECT_EQ(u32(kRecord + 84), 2u);
    EXPECT_EQ(u32(kRecord + 88), 1u);
    EXPECT_EQ(u32(kRecord + 92), 0x11111111u);
    EXPECT_EQ(u32(kRecord + 96), 0x22222222u);
    EXPECT_EQ(u32(kRecord + 100), 0x33333333u);
    for (uint32_t half : {28u, 36u, 38u}) EXPECT_EQ(u16(kRecord + half), 0u) << half;
    for (uint32_t word : {32u, 40u, 44u, 48u, 52u, 136u, 140u})
      EXPECT_EQ(u32(kRecord + word), 0u) << word;
    EXPECT_EQ(u32(kRecord + 104), 0xA5A5A5A5u);  // the transfer position is not the open's
  }
}

}  // namespace
}  // namespace velra::test
