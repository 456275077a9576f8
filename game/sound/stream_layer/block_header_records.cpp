// The two record readers of the block-format header (the one that begins
// with the marker 0x8000): the header reader copies its tables into the
// in-memory header description one record at a time. The source needs no
// alignment (guest loads take any address); the fields are stored big-endian
// at the same offsets of the destination.
#include "velra_pch.h"

using guest::r32;

// r3 = source (20 bytes), r4 = destination: u16 at 0 and 2, u32 at 4, 8, 12
// and 16, each to the same offset.
PPC_FUNC_IMPL(__imp__sub_82A07410) {
  const uint32_t source = r32(ctx.r3), destination = r32(ctx.r4);
  for (const uint32_t offset : {0u, 2u}) {
    guest::store_u16(base, destination + offset, guest::load_u16(base, source + offset));
  }
  for (const uint32_t offset : {4u, 8u, 12u, 16u}) {
    guest::store_u32(base, destination + offset, guest::load_u32(base, source + offset));
  }
}

// r3 = source (12 bytes), r4 = destination: the s16 at 0 and, when it is
// positive, the u16 at 2; then four pairs of a count byte (4, 6, 8, 10),
// always copied, and the byte after it, copied only when the count is
// positive. A field not copied keeps what the destination held.
PPC_FUNC_IMPL(__imp__sub_82A07500) {
  const uint32_t source = r32(ctx.r3), destination = r32(ctx.r4);
  const auto first = static_cast<int16_t>(guest::load_u16(base, source));
  guest::store_u16(base, destination, static_cast<uint16_t>(first));
  if (first > 0) {
    guest::store_u16(base, destination + 2, guest::load_u16(base, source + 2));
  }
  for (const uint32_t offset : {4u, 6u, 8u, 10u}) {
    const auto count = static_cast<int8_t>(guest::load_u8(base, source + offset));
    guest::store_u8(base, destination + offset, static_cast<uint8_t>(count));
    if (count > 0) {
      guest::store_u8(base, destination + offset + 1, guest::load_u8(base, source + offset + 1));
    }
  }
}
