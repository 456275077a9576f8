// Sound header recognition: the block marker before every tag test, the
// ".snd" test with either tag, and the ".snd" open's fields and failures.
#include <string>
#include <vector>

#include "format_record_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kHeader = 0x40100000;
constexpr uint32_t kSndTag = 0x8204AF8C;
constexpr uint32_t kSndShortTag = 0x8204AF88;

class HeaderRecognitionTest : public FormatRecordTest {
 protected:
  void SetUp() override {
    FormatRecordTest::SetUp();
    put_bytes(kSndTag, {'.', 's', 'n', 'd'});
    put_bytes(kSndShortTag, {'.', 's', 'd', 0});
  }
  // A ".snd" header of 24 bytes and a data offset of `offset`.
  void put_snd(std::initializer_list<uint8_t> magic, uint32_t offset, uint32_t size,
               uint32_t encoding, uint32_t rate, uint32_t channels) {
    put_bytes(kHeader, magic);
    const uint32_t words[] = {offset, size, encoding, rate, channels};
    for (uint32_t i = 0; i < 5; ++i) put_u32(kHeader + 4 + 4 * i, words[i]);
  }
  int32_t recognise(uint32_t count) {
    ctx.r3 = kRecord, ctx.r4 = kHeader, ctx.r5 = count;
    sub_829B9440(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// Data that begins 0x80 0x00 goes to the block-format open even when its
// first four bytes are also a later format's tag; the per-stream values are
// reset first.
TEST_F(HeaderRecognitionTest, BlockMarkerWinsOverALaterTag) {
  put_bytes(kSndTag, {0x80, 0x00, 'n', 'd'});
  put_snd({0x80, 0x00, 'n', 'd'}, 24, 100, 3, 8000, 1);
  record().value_count = 5;
  record().words196[3] = 9;
  record().level_offset = 4;
  record().channel_values[1] = 3;
  record().kind = -1;
  // The block open answers the header's own data offset (0x6E64 + 4), not
  // the ".snd" open's 24.
  EXPECT_EQ(recognise(64), 0x6E68);
  EXPECT_EQ(record().kind.get(), 0);
  EXPECT_EQ(record().opened.get(), 1u);
  EXPECT_EQ(record().value_count.get(), 0);
  EXPECT_EQ(record().words196[3].get(), 0u);
  EXPECT_EQ(record().level_offset.get(), 0);
  EXPECT_EQ(record().channel_values[0].get(), -128);
  EXPECT_EQ(record().channel_values[1].get(), -128);
}

struct SndCase {
  const char* name;
  std::initializer_list<uint8_t> magic;
  uint32_t encoding, channels, size;
  uint8_t bits, frame_bytes;
  uint16_t sub_kind;
  uint32_t frames;
};

// Encodings 3, 2 and 1 give sub-kinds 0, 1 and 2 with 16, 8 and 8 bits;
// either magic opens; the output description is copied for the conversion.
TEST_F(HeaderRecognitionTest, SndEncodingsGiveTheirSubKinds) {
  const SndCase cases[] = {
      {"16-bit stereo", {'.', 's', 'n', 'd'}, 3, 2, 4000, 16, 4, 0, 1000},
      {"8-bit linear mono", {'.', 's', 'd', 0}, 2, 1, 4000, 8, 1, 1, 4000},
      {"8-bit coded stereo", {'.', 's', 'n', 'd'}, 1, 2, 4001, 8, 2, 2, 2000},
      {"no channels", {'.', 's', 'n', 'd'}, 3, 0, 4000, 16, 0, 0, 0},
  };
  for (const SndCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = record();
    r.kind = -1;
    r.out_base = 0x40300000, r.out_capacity = 512, r.out_stride = 600;
    r.frames_written = 9, r.frames_consumed = 8, r.stop_value = 7, r.block_reading = 6;
    put_snd(c.magic, 28, c.size, c.encoding, 22050, c.channels);
    EXPECT_EQ(recognise(40), 28);
    EXPECT_EQ(r.kind.get(), 4);
    EXPECT_EQ(r.sub_kind.get(), c.sub_kind);
    EXPECT_EQ(r.opened.get(), 1u);
    EXPECT_EQ(r.format_code, 0xFF);
    EXPECT_EQ(r.bits, c.bits);
    EXPECT_EQ(r.channels, c.channels);
    EXPECT_EQ(r.frame_bytes, c.frame_bytes);
    EXPECT_EQ(r.rate.get(), 22050u);
    EXPECT_EQ(r.frame_count.get(), c.frames);
    EXPECT_EQ(r.frames_per_block.get(), 1u);
    EXPECT_EQ(r.conv_channels.get(), c.channels);
    EXPECT_EQ(r.conv_frame_bytes.get(), c.frame_bytes);
    EXPECT_EQ(r.conv_base.get(), 0x40300000u);
    EXPECT_EQ(r.conv_capacity.get(), 512);
    EXPECT_EQ(r.conv_stride.get(), 600);
    EXPECT_EQ(r.frames_written.get(), 0);
    EXPECT_EQ(r.frames_consumed.get(), 0);
    EXPECT_EQ(r.stop_value.get(), 0u);
    EXPECT_EQ(r.block_reading.get(), 0);
  }
}

struct SndFailure {
  const char* name;
  uint32_t offset, encoding, count;
  int32_t result;
};

// An unusable ".snd" header opens nothing (0); data no test knows is -1,
// even when its later bytes are a tag.
TEST_F(HeaderRecognitionTest, UnusableSndHeadersAndUnknownData) {
  const SndFailure cases[] = {
      {"encoding 27", 28, 27, 40, 0},
      {"encoding 0", 28, 0, 40, 0},
      {"data offset past the bytes", 41, 3, 40, 0},
      {"data offset 0", 0, 3, 40, 0},
      {"header past the bytes", 16, 3, 23, 0},
      {"fewer than 8 bytes", 4, 3, 7, 0},
  };
  for (const SndFailure& c : cases) {
    SCOPED_TRACE(c.name);
    record().kind = -1;
    put_snd({'.', 's', 'n', 'd'}, c.offset, 100, c.encoding, 8000, 1);
    EXPECT_EQ(recognise(c.count), c.result);
    EXPECT_EQ(record().kind.get(), -1);
    EXPECT_EQ(record().opened.get(), 1u);
  }
  record().opened = 0;
  put_bytes(kHeader, {'x', 's', 'n', 'd', '.', 's', 'n', 'd'});
  EXPECT_EQ(recognise(40), -1);
  EXPECT_EQ(record().opened.get(), 0u);
  EXPECT_EQ(record().kind.get(), -1);
}

}  // namespace
}  // namespace velra::test
