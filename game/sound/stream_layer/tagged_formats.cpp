// The RIFF WAVE header of format kind 1: its probe, the chunk parse that
// finds the format and data chunks, and the open that fills a stream's
// format record for the PCM steps. The chunk tags are texts in the image;
// the chunk fields are little-endian. Nothing is reported: a header that
// cannot be used answers -1 from the parse and 0 from the open.
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

// Tags in the image: the container and form texts, and the words holding
// the addresses of the format and data chunk texts.
constexpr uint32_t kContainerTag = 0x8204AFBC;
constexpr uint32_t kFormTag = 0x8204AFB4;
constexpr uint32_t kFormatChunkTagWord = 0x82AA2F20;
constexpr uint32_t kDataChunkTagWord = 0x82AA2F24;

// Chunk header and the format chunk's data, from the chunk's start.
constexpr uint32_t kChunkHeader = 8;
constexpr uint32_t kFormatTag = 8, kChannelsField = 10, kRateField = 12, kAlignField = 20,
                   kBitsField = 22;
constexpr uint32_t kFormatChunkBytes = 24;

uint16_t le16(const uint8_t* base, uint32_t address) {
  return static_cast<uint16_t>(guest::load_u8(base, address) | guest::load_u8(base, address + 1)
                                                                   << 8);
}
uint32_t le32(const uint8_t* base, uint32_t address) {
  return le16(base, address) | uint32_t{le16(base, address + 2)} << 16;
}

// The first offset of the `count` bytes at `bytes` where the four-byte tag
// whose address is in `tag_word` begins, or -1.
int64_t find_tag(const uint8_t* base, uint32_t bytes, int32_t count, uint32_t tag_word) {
  const uint32_t tag = guest::load_u32(base, tag_word);
  for (int64_t at = 0; at + 4 <= count; ++at) {
    if (same_bytes(base, bytes + static_cast<uint32_t>(at), tag, 4)) return at;
  }
  return -1;
}

}  // namespace

// Probe: r3 = first bytes (12 are read); r3 = 1 when bytes 0 to 3 are the
// container tag and bytes 8 to 11 the form tag, else 0.
PPC_FUNC_IMPL(__imp__sub_829BB738) {
  const uint32_t bytes = r32(ctx.r3);
  ctx.r3 = same_bytes(base, bytes, kContainerTag, 4) && same_bytes(base, bytes + 8, kFormTag, 4);
}

// Chunk parse: r3 = first bytes, r4 = bytes available, r5 = u16 data
// offset, r6 = u8 type (255), r7 = u8 bits, r8 = u8 block size, r9 = u8
// channels, r10 = u32 rate, then on the stack u32 total, u32 samples per
// block and u16 sample form (0 16-bit, 1 8-bit, 2 4-bit; other sizes leave
// it). The format chunk must start at a multiple of 4 and carry a format
// tag of at most 1 as s16 (0xFFFE passes); one or two channels, a rate and
// a block size are required. A chunk whose fields lie past the bytes
// available is refused. r3 = 0 or -1; fields written before a refusal stay.
PPC_FUNC_IMPL(__imp__sub_829BAF78) {
  const uint32_t bytes = r32(ctx.r3);
  const auto count = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t offset_out = r32(ctx.r5), type_out = r32(ctx.r6), bits_out = r32(ctx.r7);
  const uint32_t block_out = r32(ctx.r8), channels_out = r32(ctx.r9), rate_out = r32(ctx.r10);
  const uint32_t total_out = guest::stack_arg<uint32_t>(ctx, base, 8);
  const uint32_t per_block_out = guest::stack_arg<uint32_t>(ctx, base, 9);
  const uint32_t form_out = guest::stack_arg<uint32_t>(ctx, base, 10);
  const auto refuse = [&] { ctx.r3 = guest::sign_extend(-1); };
  const int64_t format_at = find_tag(base, bytes, count, kFormatChunkTagWord);
  if (format_at < 0 || format_at % 4 != 0 || format_at + kFormatChunkBytes > count) {
    return refuse();
  }
  const uint32_t format = bytes + static_cast<uint32_t>(format_at);
  if (static_cast<int16_t>(le16(base, format + kFormatTag)) > 1) return refuse();
  const int64_t data_at = find_tag(base, bytes, count, kDataChunkTagWord);
  if (data_at < 0 || data_at + kChunkHeader > count) return refuse();
  guest::store_u16(base, offset_out, static_cast<uint16_t>(data_at + kChunkHeader));
  const auto size = static_cast<int32_t>(le32(base, bytes + static_cast<uint32_t>(data_at) + 4));
  const uint32_t rate = le32(base, format + kRateField);
  const auto channels = static_cast<uint8_t>(le16(base, format + kChannelsField));
  const auto align = static_cast<uint8_t>(le16(base, format + kAlignField));
  const auto bits = static_cast<uint8_t>(le16(base, format + kBitsField));
  guest::store_u8(base, type_out, 0xFF);
  guest::store_u32(base, rate_out, rate);
  guest::store_u8(base, channels_out, channels);
  guest::store_u8(base, bits_out, bits);
  guest::store_u8(base, block_out, align);
  guest::store_u32(base, total_out, static_cast<uint32_t>(guest::divw(size, int8_t(align))));
  guest::store_u32(base, per_block_out, 1);
  switch (bits) {
    case 16: guest::store_u16(base, form_out, 0); break;
    case 8: guest::store_u16(base, form_out, 1); break;
    case 4:
      guest::store_u16(base, form_out, 2);
      guest::store_u8(base, bits_out, 16);
      guest::store_u8(base, block_out, static_cast<uint8_t>(2 * channels));
      guest::store_u32(base, per_block_out, 4);
      guest::store_u32(base, total_out,
                       static_cast<uint32_t>(guest::divw(size / 2, int8_t(channels))));
      break;
    default: break;
  }
  const auto channel_count = static_cast<int8_t>(guest::load_u8(base, channels_out));
  if (guest::load_u8(base, bits_out) == 0 || guest::load_u8(base, block_out) == 0 ||
      (channel_count != 1 && channel_count != 2) || rate == 0) {
    return refuse();
  }
  ctx.r3 = 0;
}

// Open of a RIFF WAVE file: r3 = StreamFormatRecord, r4 = first bytes, r5 =
// bytes available. Fills the record from the chunk parse, without filter or
// loop, for format kind 1 and the parse's sample form. r3 = the data offset
// (s16), or 0.
PPC_FUNC_IMPL(__imp__sub_829BB1D0) {
  using F = StreamFormatRecord;
  const uint32_t address = r32(ctx.r3);
  const uint64_t bytes = ctx.r4, count = ctx.r5;
  format_record_at(base, address).opened = 1;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t sp = frame.sp(), offset = frame.local(0x70);
  ctx.r3 = bytes, ctx.r4 = count, ctx.r5 = offset;
  ctx.r6 = address + F::kFormatCode;
  ctx.r7 = address + F::kBits;
  ctx.r8 = address + F::kFrameBytes;
  ctx.r9 = address + F::kChannels;
  ctx.r10 = address + F::kRate;
  guest::set_stack_arg(base, sp, 8, address + F::kFrames);
  guest::set_stack_arg(base, sp, 9, address + F::kFramesPerBlock);
  guest::set_stack_arg(base, sp, 10, address + F::kSubKind);
  sub_829BAF78(ctx, base);
  if (r32(ctx.r3) != 0) {
    ctx.r3 = 0;
    return;
  }
  auto& record = format_record_at(base, address);
  finish_open(record);
  record.kind = kFormatTagged;
  ctx.r3 = guest::sign_extend(static_cast<int16_t>(guest::load_u16(base, offset)));
}
