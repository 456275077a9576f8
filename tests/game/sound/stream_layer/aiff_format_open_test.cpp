// The AIFF probe and open: the tags at 0 and 8, the record filled for
// format kind 3 with the sample form by sample size, and the refusals that
// the reader makes.
#include <vector>

#include "format_record_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFile = 0x40100000;

// "FORM", "AIFF", a "COMM" of `channels` x `bits` at 22,050 Hz with 700
// frames and an "SSND" whose data begins at 54; `count` bytes in all.
std::vector<uint8_t> aiff(uint8_t channels, uint8_t bits, size_t count) {
  std::vector<uint8_t> b = {
      'F', 'O',  'R',  'M',  0,    0,    0x10, 0,        'A', 'I', 'F',  'F',  'C', 'O',
      'M', 'M',  0,    0,    0,    18,   0,    channels, 0,   0,   0x02, 0xBC,  // 700 frames
      0,   bits, 0x40, 0x0D, 0xAC, 0x44, 0,    0,        0,   0,   0,    0,    'S', 'S',
      'N', 'D',  0,    0,    0x0F, 0,    0,    0,        0,   0,   0,    0,    0,   0};
  b.resize(count, 0);
  return b;
}

class AiffFormatOpenTest : public FormatRecordTest {
 protected:
  void SetUp() override {
    FormatRecordTest::SetUp();
    put_bytes(0x8204AF9C, {'F', 'O', 'R', 'M'});
    put_bytes(0x8204AF94, {'A', 'I', 'F', 'F'});
  }
  int32_t open(const std::vector<uint8_t>& file) {
    put_bytes(kFile, file.data(), file.size());
    ctx.r3 = kRecord, ctx.r4 = kFile, ctx.r5 = file.size();
    sub_829BAE68(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

TEST_F(AiffFormatOpenTest, ProbeComparesBothTags) {
  for (const auto& [bytes, match] : {std::pair<std::vector<uint8_t>, uint64_t>{aiff(1, 8, 12), 1},
                                     {{'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'I', 'F', 'C'}, 0},
                                     {{'F', 'O', 'R', 'N', 0, 0, 0, 0, 'A', 'I', 'F', 'F'}, 0}}) {
    put_bytes(kFile, bytes.data(), bytes.size());
    ctx.r3 = kFile;
    sub_829BACF8(ctx, base);
    EXPECT_EQ(ctx.r3, match);
  }
}

// 8-bit data gets form 1, every other size form 0; the record is set up for
// kind 3 with its output copied; a file of fewer than 4,096 bytes opens as
// 0 and leaves the kind.
TEST_F(AiffFormatOpenTest, OpenSetsKindThreeAndTheForm) {
  const struct {
    uint8_t channels, bits;
    uint16_t form;
    uint8_t block;
  } cases[] = {{1, 8, 1, 1}, {2, 16, 0, 4}, {2, 24, 0, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.bits));
    auto& r = record();
    r.kind = -1, r.sub_kind = 9, r.frames_written = 3, r.stop_value = 4;
    r.out_base = 0x40300000, r.out_capacity = 64, r.out_stride = 80;
    EXPECT_EQ(open(aiff(c.channels, c.bits, 4096)), 54);
    EXPECT_EQ(r.kind.get(), sl::kFormatAiff);
    EXPECT_EQ(r.sub_kind.get(), c.form);
    EXPECT_EQ(r.opened.get(), 1u);
    EXPECT_EQ(r.rate.get(), 22050u);
    EXPECT_EQ(r.frame_count.get(), 700u);
    EXPECT_EQ(r.frame_bytes, c.block);
    EXPECT_EQ(r.conv_frame_bytes.get(), c.block);
    EXPECT_EQ(r.conv_channels.get(), c.channels);
    EXPECT_EQ(r.conv_base.get(), 0x40300000u);
    EXPECT_EQ(r.conv_stride.get(), 80);
    EXPECT_EQ(r.frames_written.get(), 0);
    EXPECT_EQ(r.stop_value.get(), 0u);
  }
  record().kind = -1;
  EXPECT_EQ(open(aiff(2, 16, 4095)), 0);
  EXPECT_EQ(record().kind.get(), -1);
}

}  // namespace
}  // namespace velra::test
