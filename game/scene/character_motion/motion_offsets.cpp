// Offsets of character motions: the table of 16-byte entries at 0x82BE4348
// {u32 key, float a, float b, float c}, keyed by the character type's table
// byte (0x82C2911C) in the high half and the motion id in the low half.
#include "velra_pch.h"

namespace {

constexpr uint32_t kTypeKeys = 0x82C2911C;
constexpr uint32_t kOffsetTable = 0x82BE4348;
constexpr uint32_t kOffsetEntries = 99;
constexpr uint32_t kZero = 0x823E9434;

}  // namespace

// Offset of a motion: r3 = character-type byte, r4 = motion id (16 bits),
// r5 = 16-byte output. Found: writes (c, b, -a) into x, y, z and returns 1;
// otherwise x, y and z take the zero constant and r3 = 0. Lane w is kept.
PPC_FUNC_IMPL(__imp__sub_82510600) {
  const uint32_t type = guest::r32(ctx.r3) & 0xFF;
  const uint32_t key =
      (uint32_t{guest::load_u8(base, kTypeKeys + type)} << 16) | (guest::r32(ctx.r4) & 0xFFFF);
  const uint32_t out = guest::r32(ctx.r5);
  for (uint32_t i = 0; i < kOffsetEntries; ++i) {
    const uint32_t entry = kOffsetTable + 16 * i;
    if (guest::load_u32(base, entry) != key) continue;
    guest::store_u32(base, out, guest::load_u32(base, entry + 12));
    guest::store_u32(base, out + 4, guest::load_u32(base, entry + 8));
    guest::store_u32(base, out + 8, guest::load_u32(base, entry + 4) ^ 0x80000000u);  // -a
    ctx.r3 = 1;
    return;
  }
  const uint32_t zero = guest::load_u32(base, kZero);
  for (uint32_t lane = 0; lane < 3; ++lane) guest::store_u32(base, out + 4 * lane, zero);
  ctx.r3 = 0;
}
