// RIFF WAVE headers: the probe, where the format and data chunks may lie,
// which format tags pass, the fields and sample forms by sample size, the
// refusals, and the bound that keeps the chunk fields inside the bytes.
#include <string>
#include <vector>

#include "format_record_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kFile = 0x40100000;
constexpr uint32_t kFormatText = 0x82AA3000, kDataText = 0x82AA3008;

using Bytes = std::vector<uint8_t>;

void add_le(Bytes& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Wave {
  uint32_t pad = 0;  // bytes between the form type and the format chunk
  uint16_t tag = 1, channels = 2;
  uint32_t rate = 44100;
  uint16_t align = 4, bits = 16;
  uint32_t data_size = 4000;
};

// "RIFF", size, "WAVE", `pad` bytes, "fmt " with 16 bytes, "data" with its
// size (the samples themselves are not needed).
Bytes wave(const Wave& w) {
  Bytes b{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  b.resize(b.size() + w.pad, 'x');
  b.insert(b.end(), {'f', 'm', 't', ' '});
  add_le(b, 16, 4);
  add_le(b, w.tag, 2);
  add_le(b, w.channels, 2);
  add_le(b, w.rate, 4);
  add_le(b, w.rate * w.align, 4);
  add_le(b, w.align, 2);
  add_le(b, w.bits, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  add_le(b, w.data_size, 4);
  return b;
}

class TaggedFormatsTest : public FormatRecordTest {
 protected:
  void SetUp() override {
    FormatRecordTest::SetUp();
    put_bytes(0x8204AFBC, {'R', 'I', 'F', 'F'});
    put_bytes(0x8204AFB4, {'W', 'A', 'V', 'E'});
    put_bytes(kFormatText, {'f', 'm', 't', ' '});
    put_bytes(kDataText, {'d', 'a', 't', 'a'});
    put_u32(0x82AA2F20, kFormatText);
    put_u32(0x82AA2F24, kDataText);
  }
  int32_t open(const Bytes& file, int32_t count = -1) {
    put_bytes(kFile, file.data(), file.size());
    ctx.r3 = kRecord, ctx.r4 = kFile;
    ctx.r5 = guest::sign_extend(count < 0 ? static_cast<int32_t>(file.size()) : count);
    sub_829BB1D0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// The probe wants both tags at 0 and 8.
TEST_F(TaggedFormatsTest, ProbeComparesBothTags) {
  const struct {
    Bytes bytes;
    uint64_t match;
  } cases[] = {{wave({}), 1},
               {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'e'}, 0},
               {{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0}};
  for (const auto& c : cases) {
    put_bytes(kFile, c.bytes.data(), c.bytes.size());
    ctx.r3 = kFile;
    sub_829BB738(ctx, base);
    EXPECT_EQ(ctx.r3, c.match);
  }
}

struct WaveCase {
  const char* name;
  Wave wave;
  int32_t result;  // the data offset, or 0
  uint8_t bits, block;
  uint32_t total, per_block;
  uint16_t form;
};

// Fields by sample size: 16-bit stereo of 4,000 bytes is 1,000 frames of 4
// bytes; 4-bit mono of 1,000 bytes is 500 samples in blocks of 2 bytes, 4
// samples and 16 bits; 24-bit data keeps the form it had. The format chunk
// must start at a multiple of 4; tags above 1 are refused, 0xFFFE (signed)
// passes.
TEST_F(TaggedFormatsTest, FieldsAndRefusals) {
  const WaveCase cases[] = {
      {"16-bit stereo", {}, 44, 16, 4, 1000, 1, 0},
      {"4-bit mono",
       {.channels = 1, .align = 1, .bits = 4, .data_size = 1000},
       44,
       16,
       2,
       500,
       4,
       2},
      {"8-bit stereo", {.align = 2, .bits = 8, .data_size = 1001}, 44, 8, 2, 500, 1, 1},
      {"24-bit mono",
       {.channels = 1, .align = 3, .bits = 24, .data_size = 3000},
       44,
       24,
       3,
       1000,
       1,
       9},
      {"tag 0xFFFE", {.tag = 0xFFFE}, 44, 16, 4, 1000, 1, 0},
      {"tag 0", {.tag = 0}, 44, 16, 4, 1000, 1, 0},
      {"format chunk at 16", {.pad = 4}, 48, 16, 4, 1000, 1, 0},
      {"format chunk at 14", {.pad = 2}, 0, 0, 0, 0, 0, 9},
      {"tag 2", {.tag = 2}, 0, 0, 0, 0, 0, 9},
      {"three channels", {.channels = 3}, 0, 16, 4, 1000, 1, 0},
      {"no rate", {.rate = 0}, 0, 16, 4, 1000, 1, 0},
      {"block align 0", {.align = 0}, 0, 16, 0, 0, 1, 0},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto& r = record();
    r.kind = -1, r.sub_kind = 9, r.bits = 0, r.frame_bytes = 0, r.frame_count = 0;
    r.frames_per_block = 0;
    r.out_base = 0x40300000, r.out_capacity = 512, r.out_stride = 600, r.frames_written = 5;
    EXPECT_EQ(open(wave(c.wave)), c.result);
    EXPECT_EQ(r.opened.get(), 1u);
    EXPECT_EQ(r.bits, c.bits);
    EXPECT_EQ(r.frame_bytes, c.block);
    EXPECT_EQ(r.frame_count.get(), c.total);
    EXPECT_EQ(r.frames_per_block.get(), c.per_block);
    EXPECT_EQ(r.sub_kind.get(), c.form);
    if (c.result == 0) {
      EXPECT_EQ(r.kind.get(), -1);
      continue;
    }
    EXPECT_EQ(r.kind.get(), sl::kFormatTagged);
    EXPECT_EQ(r.format_code, 0xFF);
    EXPECT_EQ(r.rate.get(), 44100u);
    EXPECT_EQ(r.conv_channels.get(), r.channels);
    EXPECT_EQ(r.conv_frame_bytes.get(), c.block);
    EXPECT_EQ(r.conv_base.get(), 0x40300000u);
    EXPECT_EQ(r.conv_stride.get(), 600);
    EXPECT_EQ(r.frames_written.get(), 0);
  }
}

// Chunks are looked for only where their fields lie inside the bytes given:
// a format chunk cut short, or a data tag without its size, is refused; a
// missing data chunk too.
TEST_F(TaggedFormatsTest, ChunksMustLieInsideTheBytes) {
  const Bytes file = wave({});
  EXPECT_EQ(open(file, 44), 44);
  for (const int32_t count : {43, 40, 35, 16, 0}) {
    record().kind = -1;
    EXPECT_EQ(open(file, count), 0) << count;
    EXPECT_EQ(record().kind.get(), -1);
  }
  Bytes no_data = file;
  no_data[36] = 'D';
  EXPECT_EQ(open(no_data), 0);
}

}  // namespace
}  // namespace velra::test
