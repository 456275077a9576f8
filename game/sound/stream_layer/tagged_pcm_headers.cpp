// The header reader of the tagged 16-bit PCM format (format kind 2): a
// four-byte tag from the image, the header length in 16-byte units at byte 7,
// the coding kind at byte 8, the channel count at byte 9, the data size at 12
// and the sample rate at 42.
#include "sound/stream_layer/format_records.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;

namespace {

constexpr uint32_t kTag = 0x8204AFC4;  // the format's four-byte tag in the image
constexpr uint16_t kTaggedPcmKind = 2;

}  // namespace

// Tag test: r3 = header. r3 = 1 when its first four bytes equal the tag at
// 0x8204AFC4, else 0.
PPC_FUNC_IMPL(__imp__sub_829BBB38) {
  const uint32_t header = r32(ctx.r3);
  for (uint32_t i = 0; i < 4; ++i) {
    if (guest::load_u8(base, header + i) != guest::load_u8(base, kTag + i)) {
      ctx.r3 = 0;
      return;
    }
  }
  ctx.r3 = 1;
}

// Header fields: r3 = header (at least 44 bytes), r5 = u16 header length,
// r6 = u8 format code, r7 = u8 bits per sample, r8 = u8 bytes per frame, r9 =
// u8 channels, r10 = u32 sample rate, stack arguments: u32 frame count, u32
// frames per block, u16 sample sub-kind. Coding kinds 0, 1, 2 and 3 give
// sub-kinds 0, 1, 2, 2; a higher kind leaves the sub-kind. Every kind is
// 16-bit, 2 bytes a frame. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829BB7E8) {
  const uint32_t header = r32(ctx.r3);
  const uint32_t length_out = r32(ctx.r5), code_out = r32(ctx.r6), bits_out = r32(ctx.r7);
  const uint32_t frame_bytes_out = r32(ctx.r8), channels_out = r32(ctx.r9);
  const uint32_t rate_out = r32(ctx.r10);
  const uint32_t frames_out = guest::stack_arg<uint32_t>(ctx, base, 8);
  const uint32_t per_block_out = guest::stack_arg<uint32_t>(ctx, base, 9);
  const uint32_t sub_kind_out = guest::stack_arg<uint32_t>(ctx, base, 10);
  guest::store_u16(base, length_out, static_cast<uint16_t>(guest::load_u8(base, header + 7) * 16));
  guest::store_u8(base, channels_out,
                  static_cast<uint8_t>((guest::load_u8(base, header + 9) & 3) + 1));
  guest::store_u32(base, rate_out, guest::load_u16(base, header + 42));
  const uint8_t coding = guest::load_u8(base, header + 8);
  if (coding <= 3) guest::store_u16(base, sub_kind_out, coding < 2 ? coding : 2);
  guest::store_u8(base, frame_bytes_out, 2);
  guest::store_u32(base, per_block_out, 1);
  const auto size = static_cast<int32_t>(guest::load_u32(base, header + 12));
  guest::store_u32(base, frames_out, static_cast<uint32_t>(size / 2));
  guest::store_u8(base, bits_out, 16);
  guest::store_u8(base, code_out, 0xFF);
  ctx.r3 = 0;
}

// Open of the tagged PCM format: r3 = format record, r4 = header, r5 = bytes
// available. Fills the record for format kind 2, clears its transfer words,
// copies the output description +60..+68 to +92..+100; r3 = the header
// length in bytes (s16).
PPC_FUNC_IMPL(__imp__sub_829BB8F8) {
  using F = StreamFormatRecord;
  const uint32_t record = r32(ctx.r3), header = r32(ctx.r4);
  const uint64_t available = ctx.r5;
  guest::store_u16(base, record + F::kOne, 1);
  int16_t length = 0;
  {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t sp = r32(ctx.r1);
    const uint32_t length_word = frame.local(0x70);
    ctx.r3 = header;
    ctx.r4 = available;
    ctx.r5 = length_word;
    ctx.r6 = record + F::kFormatCode;
    ctx.r7 = record + F::kBits;
    ctx.r8 = record + F::kFrameBytes;
    ctx.r9 = record + F::kChannels;
    ctx.r10 = record + F::kRate;
    guest::set_stack_arg(base, sp, 8, record + F::kFrames);
    guest::set_stack_arg(base, sp, 9, record + F::kFramesPerBlock);
    guest::set_stack_arg(base, sp, 10, record + F::kSubKind);
    sub_829BB7E8(ctx, base);
    length = static_cast<int16_t>(guest::load_u16(base, length_word));
  }
  for (uint32_t half : {28u, 36u, 38u}) guest::store_u16(base, record + half, 0);
  for (uint32_t word : {32u, 40u, 44u, 48u, 52u}) guest::store_u32(base, record + word, 0);
  guest::store_u32(base, record + F::kChannelsCopy, guest::load_u8(base, record + F::kChannels));
  guest::store_u32(base, record + F::kFrameBytesCopy,
                   guest::load_u8(base, record + F::kFrameBytes));
  guest::store_u32(base, record + F::kFramesPerBlockCopy,
                   guest::load_u32(base, record + F::kFramesPerBlock));
  for (uint32_t i = 0; i < 3; ++i) {
    guest::store_u32(base, record + F::kOutput + 4 * i,
                     guest::load_u32(base, record + F::kOutputPlanes + 4 * i));
  }
  guest::store_u32(base, record + 136, 0);
  guest::store_u32(base, record + 140, 0);
  guest::store_u16(base, record + F::kFormatKind, kTaggedPcmKind);
  ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(length));
}
