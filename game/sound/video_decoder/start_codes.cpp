// Start codes of the video elementary stream: the class of the word at an
// address and the forward and backward searches for a start code of a class
// set. The searches look at every byte once; the forward one jumps from one
// byte 01 to the next and looks back for the two zeros of its prefix.
#include <cstring>

#include "sound/video_decoder/header_layer.h"
#include "velra_pch.h"

namespace velra::game::video_decoder {

namespace {

// The word is read byte by byte: it may straddle 0xE0000000.
uint32_t class_at(const uint8_t* base, uint32_t address) {
  uint32_t word = 0;
  for (uint32_t i = 0; i < 4; ++i) word = word << 8 | guest::load_u8(base, address + i);
  return start_code_class_of(word);
}

// The range's length, cut where the address space ends.
uint32_t clamp_count(uint32_t start, uint32_t count) {
  return uint64_t{start} + count > (uint64_t{1} << 32) ? uint32_t(0) - start : count;
}

// The forward state machine byte by byte (a range that crosses 0xE0000000).
uint32_t forward_bytewise(const uint8_t* base, uint32_t start, uint32_t count, uint32_t mask) {
  uint32_t state = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t b = guest::load_u8(base, start + i);
    switch (state) {
      case 0: state = b == 0 ? 1 : 0; break;
      case 1: state = b == 0 ? 2 : 0; break;
      case 2: state = b == 1 ? 3 : b == 0 ? 2 : 0; break;
      default:
        if ((class_at(base, start + i - 3) & mask) != 0) return start + i - 3;
        state = 0;
        break;
    }
  }
  return 0;
}

}  // namespace

uint32_t find_start_code_forward(const uint8_t* base, uint32_t start, uint32_t count,
                                 uint32_t mask) {
  count = clamp_count(start, count);
  if (guest::crosses_high_region(start, count)) return forward_bytewise(base, start, count, mask);
  const uint8_t* p = guest::host_ptr(base, start);
  // A byte 01 at j with zeros at j - 2 and j - 1 ends a prefix; its value
  // byte j + 1 must lie inside. After a code passed over, the next prefix
  // starts after its value byte.
  size_t j = 2;
  while (j + 1 < count) {
    const void* one = std::memchr(p + j, 1, count - 1 - j);
    if (one == nullptr) break;
    j = static_cast<size_t>(static_cast<const uint8_t*>(one) - p);
    if (p[j - 1] != 0 || p[j - 2] != 0) {
      ++j;
      continue;
    }
    const uint32_t word = 0x100u | p[j + 1];
    if ((start_code_class_of(word) & mask) != 0) return start + uint32_t(j) - 2;
    j += 4;
  }
  return 0;
}

uint32_t find_start_code_backward(const uint8_t* base, uint32_t end, uint32_t count,
                                  uint32_t mask) {
  if (count > end) count = end;
  uint32_t state = 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t at = end - i;
    const uint8_t b = guest::load_u8(base, at);
    switch (state) {
      case 0: state = 1; break;
      case 1: state = b == 1 ? 2 : 1; break;
      case 2: state = b == 0 ? 3 : b == 1 ? 2 : 1; break;
      default:
        if (b == 0) {
          if ((class_at(base, at) & mask) != 0) return at;
          state = 0;
        } else {
          state = b == 1 ? 2 : 1;
        }
        break;
    }
  }
  return 0;
}

}  // namespace velra::game::video_decoder

using namespace velra::game::video_decoder;
using guest::r32;

// Start-code class of the big-endian word at r3: 4 picture, 3 the first
// slice row, 1 any other slice, 32 user data, 64 sequence header, 16
// extension, 128 sequence end, 8 group of pictures, 0 anything else.
PPC_FUNC_IMPL(__imp__sub_829D87C0) { ctx.r3 = class_at(base, r32(ctx.r3)); }
// First start code in [r3, r3 + r4) whose class meets the mask r5, or 0.
PPC_FUNC_IMPL(__imp__sub_829D8968) {
  ctx.r3 = find_start_code_forward(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}
// Last start code in [r3 - r4, r3) whose class meets the mask r5, or 0.
PPC_FUNC_IMPL(__imp__sub_829D8870) {
  ctx.r3 = find_start_code_backward(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}
