// Sound header recognition: which of the library's formats a stream's first
// bytes are in, tried in a fixed order, and the open that fills the
// stream's format record; with the test, header reader and open of the
// ".snd" format (format kind 4).
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

constexpr uint16_t kBlockMarker = 0x8000;

// Tags of the ".snd" test in the image (the usual magic and its short form).
constexpr uint32_t kSndTag = 0x8204AF8C;
constexpr uint32_t kSndShortTag = 0x8204AF88;

// ".snd" header: big-endian words.
constexpr uint32_t kSndOffsetField = 4;
constexpr uint32_t kSndSizeField = 8;
constexpr uint32_t kSndEncodingField = 12;
constexpr uint32_t kSndRateField = 16;
constexpr uint32_t kSndChannelsField = 20;
constexpr uint32_t kSndHeaderBytes = 24;
constexpr uint32_t kSndLeastBytes = 8;

// A format's test (r3 = first bytes; non-zero on a match) and its open.
struct HeaderRow {
  PPCFunc* test;
  PPCFunc* open;
};

// Tried in this order after the block marker.
constexpr HeaderRow kHeaderRows[] = {
    {sub_829BBB38, sub_829BB8F8},  // tagged 16-bit PCM, kind 2
    {sub_829BB738, sub_829BB1D0},  // kind 1
    {sub_829BACF8, sub_829BAE68},  // AIFF, kind 3
    {sub_829BA2E8, sub_829BA458},  // ".snd", kind 4
};

}  // namespace

// Recognises the stream whose first r5 bytes are at r4 and opens it into
// the StreamFormatRecord r3: the per-stream values are reset, data that
// begins with the block marker 0x8000 goes to the block-format open, other
// data to the first format whose test matches. r3 = the open's result (the
// header length, 0 when unusable), or -1 when nothing matched.
PPC_FUNC_IMPL(__imp__sub_829B9440) {
  const uint32_t address = r32(ctx.r3);
  const uint64_t bytes = ctx.r4, count = ctx.r5;
  auto& record = format_record_at(base, address);
  record.value_count = 0;
  for (auto& word : record.words196) word = 0;
  record.level_offset = 0;
  record.channel_values[0] = kNoChannelValue;
  record.channel_values[1] = kNoChannelValue;
  if (guest::load_u16(base, r32(bytes)) == kBlockMarker) {
    ctx.r3 = address, ctx.r4 = bytes, ctx.r5 = count;
    sub_829B9180(ctx, base);
    return;
  }
  for (const HeaderRow& row : kHeaderRows) {
    ctx.r3 = bytes;
    row.test(ctx, base);
    if (r32(ctx.r3) == 0) continue;
    ctx.r3 = address, ctx.r4 = bytes, ctx.r5 = count;
    row.open(ctx, base);
    return;
  }
  ctx.r3 = guest::sign_extend(-1);
}

// ".snd" test: r3 = first bytes; r3 = 1 when bytes 0 to 3 equal either
// image tag of the format, else 0.
PPC_FUNC_IMPL(__imp__sub_829BA2E8) {
  const uint32_t bytes = r32(ctx.r3);
  ctx.r3 = same_bytes(base, bytes, kSndTag, 4) || same_bytes(base, bytes, kSndShortTag, 4);
}

// ".snd" header scan: r3 = first bytes, r4 = bytes available; r5 = rate,
// r6 = channels, r7 = bits, r8 = frame count, r9 = sample sub-kind (all
// words). Encodings 1 (8-bit, sub-kind 2), 2 (8-bit, sub-kind 1) and 3
// (16-bit, sub-kind 0) are known. r3 = the address of the first data byte,
// or 0 for another magic or encoding or a header or data offset beyond the
// bytes given, which are never read past.
PPC_FUNC_IMPL(__imp__sub_829BA090) {
  const uint32_t bytes = r32(ctx.r3), count = r32(ctx.r4);
  const uint32_t magic = guest::load_u32(base, bytes);
  if (magic != 0x2E736E64 && magic != 0x2E736400) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t offset = guest::load_u32(base, bytes + kSndOffsetField);
  if (count < offset || count < kSndHeaderBytes) {
    ctx.r3 = 0;
    return;
  }
  uint32_t bits = 0, sub_kind = 0;
  switch (guest::load_u32(base, bytes + kSndEncodingField)) {
    case 1: bits = 8, sub_kind = 2; break;
    case 2: bits = 8, sub_kind = 1; break;
    case 3: bits = 16, sub_kind = 0; break;
    default: ctx.r3 = 0; return;
  }
  guest::store_u32(base, r32(ctx.r9), sub_kind);
  guest::store_u32(base, r32(ctx.r7), bits);
  const auto size = static_cast<int32_t>(guest::load_u32(base, bytes + kSndSizeField));
  const auto channels = static_cast<int32_t>(guest::load_u32(base, bytes + kSndChannelsField));
  guest::store_u32(base, r32(ctx.r5), guest::load_u32(base, bytes + kSndRateField));
  guest::store_u32(base, r32(ctx.r6), static_cast<uint32_t>(channels));
  const int32_t samples = bits == 16 ? guest::divw(size, 2) : size;
  guest::store_u32(base, r32(ctx.r8), static_cast<uint32_t>(guest::divw(samples, channels)));
  ctx.r3 = bytes + offset;
}

// ".snd" format description: r3 = first bytes, r4 = bytes available, r5 =
// u16 header length, r6 = u8 format code, r7 = u8 bits, r8 = u8 bytes per
// frame, r9 = u8 channels, r10 = u32 rate, then on the stack u32 frame
// count, u32 frames per block and u32 sample sub-kind. r3 = 0, or -1 for
// fewer than 8 bytes (header length 0), an unknown header or a header
// length below 1.
PPC_FUNC_IMPL(__imp__sub_829BA368) {
  const uint32_t bytes = r32(ctx.r3), count = r32(ctx.r4);
  const uint32_t length_out = r32(ctx.r5), code_out = r32(ctx.r6), bits_out = r32(ctx.r7);
  const uint32_t frame_out = r32(ctx.r8), channels_out = r32(ctx.r9), rate_out = r32(ctx.r10);
  const uint32_t frames_out = guest::stack_arg<uint32_t>(ctx, base, 8);
  const uint32_t block_out = guest::stack_arg<uint32_t>(ctx, base, 9);
  const uint32_t sub_kind_out = guest::stack_arg<uint32_t>(ctx, base, 10);
  if (count < kSndLeastBytes) {
    guest::store_u16(base, length_out, 0);
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::Frame frame(ctx, base, 128);
  const uint32_t rate = frame.local(80), channels = frame.local(84), bits = frame.local(88),
                 frames = frame.local(92);
  ctx.r3 = bytes, ctx.r4 = count, ctx.r5 = rate, ctx.r6 = channels, ctx.r7 = bits;
  ctx.r8 = frames, ctx.r9 = sub_kind_out;
  sub_829BA090(ctx, base);
  const uint32_t data = r32(ctx.r3);
  if (data == 0) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  const auto length = static_cast<int16_t>(data - bytes);
  guest::store_u16(base, length_out, static_cast<uint16_t>(length));
  if (length < 1) {
    ctx.r3 = guest::sign_extend(-1);
    return;
  }
  guest::store_u32(base, rate_out, guest::load_u32(base, rate));
  const auto channel_byte = static_cast<uint8_t>(guest::load_u32(base, channels));
  const auto bits_byte = static_cast<uint8_t>(guest::load_u32(base, bits));
  guest::store_u8(base, channels_out, channel_byte);
  guest::store_u8(base, bits_out, bits_byte);
  guest::store_u32(base, frames_out, guest::load_u32(base, frames));
  guest::store_u8(base, code_out, 0xFF);
  guest::store_u8(base, frame_out,
                  static_cast<uint8_t>(guest::divw(
                      static_cast<int8_t>(channel_byte) * static_cast<int8_t>(bits_byte), 8)));
  guest::store_u32(base, block_out, 1);
  ctx.r3 = 0;
}

// ".snd" open: r3 = StreamFormatRecord, r4 = first bytes, r5 = bytes
// available. Fills the record's format from the header, copies the owner's
// output description for the conversion and sets format kind 4 with the
// header's sample sub-kind. r3 = the header length, or 0 on failure.
PPC_FUNC_IMPL(__imp__sub_829BA458) {
  const uint32_t address = r32(ctx.r3);
  const uint64_t bytes = ctx.r4, count = ctx.r5;
  format_record_at(base, address).opened = 1;
  guest::Frame frame(ctx, base, 128);
  const uint32_t length = frame.local(112), sub_kind = frame.local(116);
  const uint32_t sp = frame.sp();
  ctx.r3 = bytes, ctx.r4 = count, ctx.r5 = length;
  ctx.r6 = address + offsetof(StreamFormatRecord, format_code);
  ctx.r7 = address + offsetof(StreamFormatRecord, bits);
  ctx.r8 = address + offsetof(StreamFormatRecord, frame_bytes);
  ctx.r9 = address + offsetof(StreamFormatRecord, channels);
  ctx.r10 = address + offsetof(StreamFormatRecord, rate);
  guest::set_stack_arg(base, sp, 8, address + offsetof(StreamFormatRecord, frame_count));
  guest::set_stack_arg(base, sp, 9, address + offsetof(StreamFormatRecord, frames_per_block));
  guest::set_stack_arg(base, sp, 10, sub_kind);
  sub_829BA368(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
    ctx.r3 = 0;
    return;
  }
  auto& record = format_record_at(base, address);
  finish_open(record);
  record.kind = kFormatSnd;
  record.sub_kind = static_cast<uint16_t>(guest::load_u32(base, sub_kind));
  ctx.r3 = guest::sign_extend(static_cast<int16_t>(guest::load_u16(base, length)));
}
