// Set-up of a 2D text element with its defaults, on the caller's record.
#include "velra_pch.h"

namespace {
constexpr uint32_t kZeroConstant = 0x823E9434;  // no width limit
constexpr uint32_t kUnitConstant = 0x82063DE0;  // unit scale
constexpr uint16_t kTextElementKind = 36;
constexpr uint16_t kTextElementFlags = 0x109;
}  // namespace

// Text element r3: text r4, size nibble r5, x r6, y r7 (signed integers),
// style byte r8, flag r10 (bit 0). Colour white, layer 0, no width limit,
// unit scale. The word +20 is cleared first, so that nothing of what the
// record held before (a reused stack item) survives in the placement, font
// and flag bytes: +22 is the size nibble in its high half and the flag in
// bit 0, +23 is 0xB0.
PPC_FUNC_IMPL(__imp__sub_82432818) {
  const uint32_t e = guest::r32(ctx.r3);
  guest::store_u16(base, e + 0, kTextElementKind);
  guest::store_u16(base, e + 2, kTextElementFlags);
  guest::store_u32(base, e + 4, guest::r32(ctx.r4));
  guest::store_f32(base, e + 8, static_cast<float>(static_cast<int32_t>(guest::r32(ctx.r6))));
  guest::store_f32(base, e + 12, static_cast<float>(static_cast<int32_t>(guest::r32(ctx.r7))));
  guest::store_u32(base, e + 16, 0xFFFFFFFFu);
  guest::store_u32(base, e + 20, 0);
  guest::store_u8(base, e + 21, static_cast<uint8_t>(ctx.r8));
  guest::store_u8(base, e + 22, static_cast<uint8_t>((ctx.r5 & 0x0F) << 4 | (ctx.r10 & 1)));
  guest::store_u8(base, e + 23, 0xB0);
  guest::store_f32(base, e + 24, guest::load_f32(base, kZeroConstant));
  const float unit = guest::load_f32(base, kUnitConstant);
  guest::store_f32(base, e + 28, unit);
  guest::store_f32(base, e + 32, unit);
}
