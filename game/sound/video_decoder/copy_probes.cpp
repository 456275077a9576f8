// Copy probes: from the coded bytes of a B or P picture alone, whether it
// only repeats its reference picture (one slice of the first row whose first
// and last macroblocks are predicted from one direction with a zero vector
// and no coefficients, every macroblock between them skipped). The movie
// player counts such pictures. Both read memory only and never past the data:
// a bit string that runs past the end answers 0.
#include "sound/video_decoder/decoder_calls.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::video_decoder;
using guest::r32;

// macroblock_address_increment codes by increment 1..33 (entry 0 unused):
// the code in the high byte, its length in bits in the low byte.
constexpr uint32_t kIncrementCodes = 0x8204D530;
constexpr uint32_t kMaxIncrement = 33;
constexpr uint32_t kEscape = 0x008;  // macroblock_escape, 11 bits
constexpr uint32_t kEscapeBits = 11;
constexpr uint32_t kFirstSliceCode = 0x00000101;

// B macroblock types with zero motion: forward, not coded (0010 1 1), and
// backward, not coded (010 1 1).
constexpr uint32_t kForwardCopyB = 0b001011;
constexpr uint32_t kBackwardCopyB = 0b01011;
// The P macroblock type forward, not coded, with zero motion (001 1 1).
constexpr uint32_t kForwardCopyP = 0b00111;

// Picture-level start-code classes the P probe looks ahead for.
constexpr uint32_t kPictureLevelClasses = 0xCC;
constexpr uint32_t kClassPicture = 4;
constexpr uint32_t kClassGroup = 8;
constexpr uint32_t kClassSequenceHeader = 64;
constexpr uint32_t kClassSequenceEnd = 128;
constexpr uint32_t kPictureTypeB = 3;

// Slice start of row 1, quantiser scale, no extra information and an
// increment of 1: the probe's common head.
bool first_slice_head(GuestBits& bits) {
  if (bits.read(32) != kFirstSliceCode) return false;
  bits.skip(5);
  if (bits.read(1) != 0) return false;
  return bits.read(1) == 1;
}

// The increment to the last macroblock (macroblocks - 1) as escapes and one
// code of the table.
bool last_increment(const uint8_t* base, GuestBits& bits, int32_t macroblocks) {
  int64_t remaining = int64_t{macroblocks} - 1;
  do {
    if (bits.peek(kEscapeBits) != kEscape) break;
    bits.skip(kEscapeBits);
    remaining -= kMaxIncrement;
  } while (remaining >= kMaxIncrement + 1);
  if (remaining < 1 || remaining > kMaxIncrement) return false;
  const uint16_t entry =
      guest::load_u16(base, kIncrementCodes + 2 * static_cast<uint32_t>(remaining));
  const uint32_t length = entry & 0xFF;
  return bits.read(length) == static_cast<uint32_t>(entry >> 8);
}

bool b_copy_type(GuestBits& bits) {
  const uint32_t v = bits.peek(6);
  if (v == kForwardCopyB) {
    bits.skip(6);
    return true;
  }
  if (v >> 1 == kBackwardCopyB) {
    bits.skip(5);
    return true;
  }
  return false;
}

bool p_copy_type(GuestBits& bits) { return bits.read(5) == kForwardCopyP; }

uint32_t next_start(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t count) {
  ctx.r3 = from;
  ctx.r4 = count;
  ctx.r5 = kPictureLevelClasses;
  sub_829D8968(ctx, base);
  return r32(ctx.r3);
}

uint32_t start_class(PPCContext& ctx, uint8_t* base, uint32_t address) {
  ctx.r3 = address;
  sub_829D87C0(ctx, base);
  return r32(ctx.r3);
}

// What follows a P copy picture: 1 when the next picture-level start code
// after `from` ends the run of references (a sequence end, or a closed group
// of pictures) with its bytes inside the data; sequence headers and B
// pictures are passed over, anything else gives 0.
uint32_t p_look_ahead(PPCContext& ctx, uint8_t* base, uint32_t data, uint32_t length,
                      uint32_t from) {
  while (from < length) {
    const uint32_t found = next_start(ctx, base, data + from, length - from);
    if (found == 0) return 0;
    const uint32_t at = found - data;
    switch (start_class(ctx, base, found)) {
      case kClassSequenceHeader: from = at + 1; break;
      case kClassPicture:
        // picture_coding_type: bits 0x38 of the byte 5 on.
        if (at + 6 > length || (guest::load_u8(base, found + 5) >> 3 & 7) != kPictureTypeB) {
          return 0;
        }
        from = at + 1;
        break;
      case kClassSequenceEnd: return at + 4 <= length ? 1 : 0;
      case kClassGroup:
        // closed_gop is bit 0x40 of the byte 7 on; it must lie inside the data.
        return at + 8 <= length && (guest::load_u8(base, found + 7) & 0x40) != 0 ? 1 : 0;
      default: return 0;
    }
  }
  return 0;
}

}  // namespace

// B-picture copy probe: r3 = coded bytes from the first slice start code, r4
// = their length, r5 = macroblocks in the picture. r3 = 1 when the picture
// is a copy of a reference (first and last macroblocks forward or backward,
// not coded, zero motion; each tested alone), else 0.
PPC_FUNC_IMPL(__imp__sub_829D8FB8) {
  const uint32_t data = r32(ctx.r3), length = r32(ctx.r4);
  const auto macroblocks = static_cast<int32_t>(r32(ctx.r5));
  GuestBits bits(base, data, length);
  const bool copy = first_slice_head(bits) && b_copy_type(bits) &&
                    last_increment(base, bits, macroblocks) && b_copy_type(bits) && !bits.overrun();
  ctx.r3 = copy ? 1 : 0;
}

// P-picture copy probe: r3 = coded bytes from the first slice start code, r4
// = their length, r5 = macroblocks in the picture. r3 = 1 when the first and
// last macroblocks are forward, not coded, with zero motion, all between
// skipped, and the data after them reaches a sequence end or a closed group
// of pictures (over sequence headers and B pictures); else 0.
PPC_FUNC_IMPL(__imp__sub_829D9280) {
  const uint32_t data = r32(ctx.r3), length = r32(ctx.r4);
  const auto macroblocks = static_cast<int32_t>(r32(ctx.r5));
  GuestBits bits(base, data, length);
  const bool copy = first_slice_head(bits) && p_copy_type(bits) &&
                    last_increment(base, bits, macroblocks) && p_copy_type(bits) && !bits.overrun();
  ctx.r3 =
      copy ? p_look_ahead(ctx, base, data, length, static_cast<uint32_t>(bits.bytes_used())) : 0;
}
