// Packed colours to float vectors, and the head-anchored list insertion of
// the render passes.
//
// The conversion builds its scale (0x83DC8D00) and bias (0x83DC8D10) vectors
// once from two image floats, guarded by bits 0 and 1 of 0x83DC8CF0.
#include <bit>

#include "core/engine/render_context.h"

using namespace velra::game::engine;

namespace {

constexpr Global<be<uint32_t>> kColourGuard{0x83DC8CF0};
constexpr uint32_t kColourScale = 0x83DC8D00;
constexpr uint32_t kColourBias = 0x83DC8D10;
constexpr uint32_t kScaleSource = 0x823E95C8;
constexpr uint32_t kBiasSource = 0x823EB8AC;

void splat(uint8_t* base, uint32_t vector, float value) {
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, vector + 4 * i, value);
}

}  // namespace

// r3 = output vector (stored at r3 rounded down to 16), r4 = block whose word
// +12 is the packed 0xAARRGGBB colour. Lanes red, green, blue, alpha, each
// (1 + c x 2^-23) x scale + bias with single rounding after each step.
PPC_FUNC_IMPL(__imp__sub_8273BAC8) {
  const uint32_t out = r32(ctx.r3) & ~15u;
  const uint32_t source = r32(ctx.r4) + 12;
  uint32_t guard = kColourGuard(base);
  if ((guard & 1) == 0) {
    guard |= 1;
    kColourGuard(base) = guard;
    splat(base, kColourScale, guest::load_f32(base, kScaleSource));
  }
  if ((guard & 2) == 0) {
    kColourGuard(base) = guard | 2;
    splat(base, kColourBias, guest::load_f32(base, kBiasSource));
  }
  // A left-aligned vector load: bytes past the source's 16-byte block are zero.
  const uint32_t available = 16 - (source & 15);
  uint32_t packed = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t byte = i < available ? guest::load_u8(base, source + i) : 0;
    packed = (packed << 8) | byte;
  }
  const uint32_t channels[4] = {(packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF,
                                packed >> 24};
  float lanes[4];
  for (uint32_t i = 0; i < 4; ++i) {
    const float c = std::bit_cast<float>(0x3F800000u | channels[i]);
    const float scaled = guest::flush_denormal(c * guest::load_f32(base, kColourScale + 4 * i));
    lanes[i] = guest::flush_denormal(scaled + guest::load_f32(base, kColourBias + 4 * i));
  }
  for (uint32_t i = 0; i < 4; ++i) guest::store_f32(base, out + 4 * i, lanes[i]);
}

// List insertion: r3 = anchor {head, tail}, r4 = node (linked through +4).
// The first node becomes the head, the second the tail, later nodes go right
// behind the head.
PPC_FUNC_IMPL(__imp__sub_82470778) {
  const uint32_t anchor = r32(ctx.r3), node = r32(ctx.r4);
  const uint32_t head = guest::load_u32(base, anchor);
  if (head == 0) {
    guest::store_u32(base, anchor, node);
    guest::store_u32(base, anchor + 4, node);
    return;
  }
  const uint32_t successor = guest::load_u32(base, head + 4);
  if (successor == 0) {
    guest::store_u32(base, head + 4, node);
    guest::store_u32(base, anchor + 4, node);
    return;
  }
  guest::store_u32(base, node + 4, successor);
  guest::store_u32(base, head + 4, node);
}
