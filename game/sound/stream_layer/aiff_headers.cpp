// The AIFF header reader: walks the chunk list of the first bytes of a
// "FORM"/"AIFF" file in guest memory, takes channels, frames, sample size and
// rate from "COMM" and the first sample byte from "SSND". It reads only the
// bytes handed to it: a chunk list that runs on past them, by the file's own
// form size, ends the walk as a failure.
#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kForm = 0x464F524D;  // "FORM"
constexpr uint32_t kAiff = 0x41494646;  // "AIFF"
constexpr uint32_t kComm = 0x434F4D4D;  // "COMM"
constexpr uint32_t kSsnd = 0x53534E44;  // "SSND"
constexpr uint32_t kCommBytes = 18;
constexpr int32_t kLeastBytes = 4096;

// Multi-byte values read byte by byte: no alignment is needed.
uint32_t word_at(const uint8_t* base, uint32_t address) {
  uint32_t v = 0;
  for (uint32_t i = 0; i < 4; ++i) v = (v << 8) | guest::load_u8(base, address + i);
  return v;
}
uint32_t half_at(const uint8_t* base, uint32_t address) {
  return (uint32_t{guest::load_u8(base, address)} << 8) | guest::load_u8(base, address + 1);
}

// The integer rate of an 80-bit extended value from its sign-and-exponent
// half e and its top mantissa half m: m >> (0x400E - e) mod 64, 0 for a shift
// of 32 or more (rates of 65,536 Hz and up among them).
uint32_t sample_rate(uint32_t e, uint32_t m) {
  const uint32_t shift = (0x400Eu - e) & 63;
  return shift >= 32 ? 0 : m >> shift;
}

}  // namespace

// AIFF chunk scan: r3 = the file's first byte, r4, r5, r6, r7 = words that
// receive the sample rate, channels, sample size and frame count, r8 = the
// bytes available at r3. r3 = the address of the first sample byte (the
// first "SSND" data + 8 + its offset), or 0: not "FORM"/"AIFF", no "SSND", a
// "COMM" shorter than 18 bytes, or a "COMM" or "SSND" that lies beyond the
// bytes available. The four words are written when a usable "COMM" is met.
// The walk stops at the form's end or once it has both chunks; a chunk
// other than the first "COMM" is skipped by its size rounded up to even.
PPC_FUNC_IMPL(__imp__sub_829BA9E8) {
  const uint32_t file = r32(ctx.r3);
  const uint32_t rate_word = r32(ctx.r4), channels_word = r32(ctx.r5);
  const uint32_t bits_word = r32(ctx.r6), frames_word = r32(ctx.r7);
  const uint64_t available = r32(ctx.r8);
  ctx.r3 = 0;
  if (available < 12 || word_at(base, file) != kForm || word_at(base, file + 8) != kAiff) return;
  // Offsets from the file start, in 64 bits: no chunk size can wrap them.
  const uint64_t end = available;
  const uint64_t form_end = 8 + uint64_t{word_at(base, file + 4)};
  uint64_t at = 12;
  bool comm = false, ssnd = false;
  uint32_t result = 0;
  while (at < form_end) {
    if (at + 8 > end) return;  // the next chunk lies beyond the bytes handed over
    const uint32_t id = word_at(base, file + static_cast<uint32_t>(at));
    const uint32_t size = word_at(base, file + static_cast<uint32_t>(at) + 4);
    at += 8;
    const uint32_t data = file + static_cast<uint32_t>(at);
    if (id == kSsnd && !ssnd) {
      if (at + 4 > end) return;
      ssnd = true;
      result = data + 8 + word_at(base, data);
      if (comm) break;
      at += (uint64_t{size} + 1) & ~uint64_t{1};
    } else if (id == kComm && !comm) {
      if (static_cast<int32_t>(size) < static_cast<int32_t>(kCommBytes)) return;
      if (at + kCommBytes > end) return;
      comm = true;
      guest::store_u32(base, channels_word, half_at(base, data));
      guest::store_u32(base, frames_word, word_at(base, data + 2));
      guest::store_u32(base, bits_word, half_at(base, data + 6));
      guest::store_u32(base, rate_word,
                       sample_rate(half_at(base, data + 8), half_at(base, data + 10)));
      at += kCommBytes;
      if (ssnd) break;
    } else {
      at += (uint64_t{size} + 1) & ~uint64_t{1};
    }
  }
  ctx.r3 = result;
}

// AIFF format description: r3 = the file's first bytes, r4 = bytes available
// (signed), r5 = u16 header length, r6 = u8 format code, r7 = u8 bits per
// sample, r8 = u8 bytes per frame, r9 = u8 channels, r10 = u32 sample rate,
// stack arguments: u32 frame count, u32 frames per block. Fewer than 4,096
// bytes: header length 0, r3 = -1. A failed scan, or a header length that
// is not positive as s16: r3 = -1. Otherwise the fields (format code 0xFF,
// one frame per block) and r3 = 0.
PPC_FUNC_IMPL(__imp__sub_829BAD78) {
  const uint32_t file = r32(ctx.r3);
  const auto available = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t length_out = r32(ctx.r5), code_out = r32(ctx.r6), bits_out = r32(ctx.r7);
  const uint32_t frame_bytes_out = r32(ctx.r8), channels_out = r32(ctx.r9);
  const uint32_t rate_out = r32(ctx.r10);
  const uint32_t frames_out = guest::stack_arg<uint32_t>(ctx, base, 8);
  const uint32_t per_block_out = guest::stack_arg<uint32_t>(ctx, base, 9);
  const auto fail = [&] { ctx.r3 = static_cast<uint64_t>(int64_t{-1}); };
  if (available < kLeastBytes) {
    guest::store_u16(base, length_out, 0);
    fail();
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t rate = frame.local(0x50), channels = frame.local(0x54);
  const uint32_t bits = frame.local(0x58), frames = frame.local(0x5C);
  for (uint32_t word : {rate, channels, bits, frames}) guest::store_u32(base, word, 0);
  ctx.r3 = file;
  ctx.r4 = rate;
  ctx.r5 = channels;
  ctx.r6 = bits;
  ctx.r7 = frames;
  ctx.r8 = static_cast<uint32_t>(available);
  sub_829BA9E8(ctx, base);
  const uint32_t first_sample = r32(ctx.r3);
  if (first_sample == 0) return fail();
  const auto length = static_cast<int16_t>(first_sample - file);
  guest::store_u16(base, length_out, static_cast<uint16_t>(length));
  if (length <= 0) return fail();
  const auto channel_byte = static_cast<uint8_t>(guest::load_u32(base, channels));
  const auto bits_byte = static_cast<uint8_t>(guest::load_u32(base, bits));
  guest::store_u32(base, rate_out, guest::load_u32(base, rate));
  guest::store_u8(base, channels_out, channel_byte);
  guest::store_u8(base, bits_out, bits_byte);
  guest::store_u32(base, frames_out, guest::load_u32(base, frames));
  guest::store_u8(base, code_out, 0xFF);
  const int32_t frame_bytes = static_cast<int8_t>(guest::load_u8(base, channels_out)) *
                              static_cast<int8_t>(guest::load_u8(base, bits_out)) / 8;
  guest::store_u8(base, frame_bytes_out, static_cast<uint8_t>(frame_bytes));
  guest::store_u32(base, per_block_out, 1);
  ctx.r3 = 0;
}
