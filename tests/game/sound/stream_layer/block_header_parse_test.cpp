// The 0x8000 compressed-audio header: the fixed part's samples per block,
// where the 'AINF' chunk lies by version and loop flag and what disables
// it, and the open for the block decoder and for an external decoder.
#include <string>
#include <vector>

#include "format_record_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kBytes = 0x40100000;
constexpr uint32_t kOut = 0x40200000;

class BlockHeaderParseTest : public FormatRecordTest {
 protected:
  // A header of 96 bytes: the signature, the data offset field, the fixed
  // part, version and key kind; loop flag at B + 2; the rest zero.
  void put_header(uint16_t offset_field, uint8_t version, bool looped) {
    guest::fill_guest(base, kBytes, 0, 128);
    put_u16(kBytes, 0x8000);
    put_u16(kBytes + 2, offset_field);
    put_bytes(kBytes + 4, {0, 18, 4, 2});  // type, block size, bits, channels
    put_u32(kBytes + 8, 44100);
    put_u32(kBytes + 12, 1000);
    put_u16(kBytes + 16, 500);  // cutoff
    put_u8(kBytes + 18, version);
    const uint32_t loop = version == 4 ? 32 : 20;
    put_u16(kBytes + loop + 2, looped ? 1 : 0);
  }
  // An 'AINF' chunk at offset `at`: size, 16 data bytes, level, pair.
  void put_chunk(uint32_t at, uint32_t size) {
    put_bytes(kBytes + at, {'A', 'I', 'N', 'F'});
    put_u32(kBytes + at + 4, size);
    for (uint32_t i = 0; i < 16; ++i) put_u8(kBytes + at + 8 + i, static_cast<uint8_t>(0xC0 + i));
    put_u16(kBytes + at + 24, static_cast<uint16_t>(-6));
    put_u16(kBytes + at + 28, 11);
    put_u16(kBytes + at + 30, static_cast<uint16_t>(-20));
  }
  int32_t read_chunk(uint32_t count) {
    put_u32(kOut, 0xAAAAAAAA);
    ctx.r3 = kBytes, ctx.r4 = count;
    ctx.r5 = kOut, ctx.r6 = kOut + 8, ctx.r7 = kOut + 32, ctx.r8 = kOut + 40;
    sub_829B77A0(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
  int32_t open(uint32_t count) {
    ctx.r3 = kRecord, ctx.r4 = kBytes, ctx.r5 = count;
    sub_829B9180(ctx, base);
    return static_cast<int32_t>(guest::r32(ctx.r3));
  }
};

// Samples per block: (block size x 8 - 16) / bits, the bytes signed; 0 for
// 0 bits.
TEST_F(BlockHeaderParseTest, SamplesPerBlockOfTheFixedPart) {
  const struct {
    uint8_t block, bits;
    int32_t samples;
  } cases[] = {{18, 4, 32}, {18, 0, 0}, {36, 4, 68}, {1, 4, -2}, {0x90, 4, -228}, {18, 0xFC, -32}};
  for (const auto& c : cases) {
    put_header(60, 3, false);
    put_u8(kBytes + 5, c.block);
    put_u8(kBytes + 6, c.bits);
    ctx.r3 = kBytes, ctx.r4 = 16;
    ctx.r5 = kOut, ctx.r6 = kOut + 4, ctx.r7 = kOut + 5, ctx.r8 = kOut + 6, ctx.r9 = kOut + 7;
    ctx.r10 = kOut + 8;
    guest::set_stack_arg(base, guest::r32(ctx.r1), 8, kOut + 12);
    guest::set_stack_arg(base, guest::r32(ctx.r1), 9, kOut + 16);
    sub_829B7498(ctx, base);
    ASSERT_EQ(ctx.r3, 0u);
    EXPECT_EQ(static_cast<int32_t>(u32(kOut + 16)), c.samples)
        << "block " << int(c.block) << " bits " << int(c.bits);
    EXPECT_EQ(u16(kOut), 64u);
    EXPECT_EQ(u8(kOut + 6), c.block);
    EXPECT_EQ(u8(kOut + 5), c.bits);
    EXPECT_EQ(u32(kOut + 12), 1000u);
  }
}

// The chunk follows the loop flag's word or the loop record: 24 or 44 in
// version 3, 36 or 56 in version 4 (only exactly 4 is the long layout).
TEST_F(BlockHeaderParseTest, ChunkPlaceByVersionAndLoop) {
  const struct {
    uint8_t version;
    bool looped;
    uint32_t at;
  } cases[] = {{3, false, 24}, {3, true, 44}, {4, false, 36}, {4, true, 56}, {5, true, 44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << int(c.version) << " loop " << c.looped);
    put_header(92, c.version, c.looped);
    put_chunk(c.at, 300 + c.at);
    ASSERT_EQ(read_chunk(96), 0);
    EXPECT_EQ(u32(kOut), 300 + c.at);
    EXPECT_EQ(bytes(kOut + 8, 16), bytes(kBytes + c.at + 8, 16));
    EXPECT_EQ(u16(kOut + 32), uint16_t(-6));
    EXPECT_EQ(u16(kOut + 40), 11u);
    EXPECT_EQ(u16(kOut + 42), uint16_t(-20));
    // The same chunk read with the other loop flag is not found.
    put_u16(kBytes + (c.version == 4 ? 34 : 22), c.looped ? 0 : 1);
    EXPECT_EQ(read_chunk(96), -2);
    EXPECT_EQ(u32(kOut), 0u);
  }
}

// What the chunk needs: a data offset field of 56 (68 in version 4) and
// enough bytes; a chunk that would run past the bytes given is refused.
TEST_F(BlockHeaderParseTest, ChunkNeedsItsOffsetAndItsBytes) {
  const struct {
    uint8_t version;
    bool looped;
    uint16_t offset_field;
    uint32_t count;
    int32_t result;
  } cases[] = {
      {3, false, 55, 96, -1}, {3, false, 56, 60, 0}, {3, false, 56, 59, -1},
      {4, false, 67, 96, -1}, {4, false, 68, 72, 0}, {3, true, 56, 75, -1},
      {3, true, 56, 76, 0},   {4, true, 68, 87, -1}, {4, true, 68, 88, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << int(c.version) << " loop " << c.looped
                                    << " offset " << c.offset_field << " count " << c.count);
    put_header(c.offset_field, c.version, c.looped);
    put_chunk(c.version == 4 ? (c.looped ? 56 : 36) : (c.looped ? 44 : 24), 99);
    EXPECT_EQ(read_chunk(c.count), c.result);
    EXPECT_EQ(u32(kOut), c.result == 0 ? 99u : 0u);
  }
}

// A version-4 header for the block decoder: the format, the key words of
// the record, the cutoff, coefficients from rate and cutoff, the history,
// the loop flag and the chunk, kind 0 and the output copied.
TEST_F(BlockHeaderParseTest, OpenForTheBlockDecoder) {
  put_header(92, 4, true);
  put_u8(kBytes + 19, 8);  // key kind: the record's key words
  put_bytes(kBytes + 24, {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04});
  put_u32(kBytes + 40, 4096);  // loop start
  put_chunk(56, 32);
  auto& r = record();
  r.mask_params[0] = 5, r.mask_params[1] = 6, r.mask_params[2] = 7;
  r.out_base = 0x40600000, r.out_capacity = 1000, r.out_stride = 1200, r.frames_written = 9;
  EXPECT_EQ(open(96), 96);
  EXPECT_EQ(r.opened.get(), 1u);
  EXPECT_EQ(r.format_code, 0);
  EXPECT_EQ(r.frame_bytes, 18);
  EXPECT_EQ(r.bits, 4);
  EXPECT_EQ(r.channels, 2);
  EXPECT_EQ(r.rate.get(), 44100u);
  EXPECT_EQ(r.frame_count.get(), 1000u);
  EXPECT_EQ(r.frames_per_block.get(), 32u);
  EXPECT_EQ(r.word28.get(), 500u);
  // The job's coefficients (+48 latest, +50 previous) of the cutoff at the rate.
  EXPECT_EQ(u16(kJob + 48), 7334u);
  EXPECT_EQ(u16(kJob + 50), static_cast<uint16_t>(-3283));
  EXPECT_EQ(u16(kJob + 52), 5u);
  EXPECT_EQ(u16(kJob + 54), 6u);
  EXPECT_EQ(u16(kJob + 56), 7u);
  // +40/+42 the first channel's latest and previous, +44/+46 the second's.
  EXPECT_EQ(u16(kJob + 40), 1u);
  EXPECT_EQ(u16(kJob + 42), 2u);
  EXPECT_EQ(u16(kJob + 44), 3u);
  EXPECT_EQ(u16(kJob + 46), 4u);
  EXPECT_EQ(r.block_reading.get(), 1);
  EXPECT_EQ(r.stop_value.get(), 4096u);
  EXPECT_EQ(r.value_count.get(), 32);
  EXPECT_EQ(r.level_offset.get(), -6);
  EXPECT_EQ(r.channel_values[1].get(), -20);
  EXPECT_EQ(r.kind.get(), sl::kFormatBlocks);
  EXPECT_EQ(r.conv_channels.get(), 2u);
  EXPECT_EQ(r.conv_frame_bytes.get(), 18u);
  EXPECT_EQ(r.conv_frames_block.get(), 32u);
  EXPECT_EQ(r.conv_base.get(), 0x40600000u);
  EXPECT_EQ(r.conv_capacity.get(), 1000);
  EXPECT_EQ(r.conv_stride.get(), 1200);
  EXPECT_EQ(r.frames_written.get(), 0);
}

// A type of 0x90 counts as below 5 (a signed byte); 16 bytes fill the fixed
// part and then fail for want of the version.
TEST_F(BlockHeaderParseTest, SignedTypeAndShortHeaders) {
  put_header(92, 3, false);
  put_u8(kBytes + 4, 0x90);
  EXPECT_EQ(open(96), 96);
  EXPECT_EQ(record().kind.get(), sl::kFormatBlocks);

  record().kind = 7;
  put_u8(kBytes + 4, 0);
  EXPECT_EQ(open(16), 0);
  EXPECT_EQ(record().frame_count.get(), 1000u);
  EXPECT_EQ(record().frames_per_block.get(), 32u);
  EXPECT_EQ(record().kind.get(), 7);
  put_u16(kBytes, 0x8001);
  EXPECT_EQ(open(96), 0);
}

// Types 5 and up need the external decoder's context: without it the open
// is reported and answers -1; with it the record gets 96 samples of 8 bits
// a block, kind 10, and the key hook receives {0, start, multiplier,
// increment}.
TEST_F(BlockHeaderParseTest, OpenForAnExternalDecoder) {
  put_string(sl::kTextNoExternalContext, "external type ");
  put_string(sl::kTextNoExternalContextDetail, "without a context");
  put_header(60, 4, false);
  put_u8(kBytes + 4, 5);
  put_u8(kBytes + 19, 8);
  record().kind = 7;
  EXPECT_EQ(open(96), -1);
  EXPECT_EQ(record().kind.get(), 7);
  EXPECT_EQ(guest::read_cstring(base, 0x83DE3920), "external type without a context");

  constexpr uint32_t kKeyFn = 0x82500500;
  std::vector<uint16_t> keys;
  uint32_t context = 0;
  fake(kKeyFn, [&](PPCContext& c, uint8_t* b) {
    context = guest::r32(c.r3);
    for (uint32_t i = 0; i < 4; ++i) keys.push_back(guest::load_u16(b, guest::r32(c.r4) + 2 * i));
  });
  put_u32(sl::kExternalKeyHook, kKeyFn);
  auto& r = record();
  r.external = 0x40900000;
  r.mask_params[0] = 5, r.mask_params[1] = 6, r.mask_params[2] = 7;
  for (const auto& [channels, block] : {std::pair<uint8_t, uint8_t>{1, 192}, {2, 128}}) {
    keys.clear();
    put_u8(kBytes + 7, channels);
    EXPECT_EQ(open(96), 64);
    EXPECT_EQ(r.kind.get(), sl::kFormatExternalBlocks);
    EXPECT_EQ(r.bits, 8);
    EXPECT_EQ(r.frames_per_block.get(), 96u);
    EXPECT_EQ(r.frame_bytes, block);
    EXPECT_EQ(r.conv_frame_bytes.get(), block);
    EXPECT_EQ(context, 0x40900000u);
    EXPECT_EQ(keys, (std::vector<uint16_t>{0, 5, 6, 7}));
  }
}

}  // namespace
}  // namespace velra::test
