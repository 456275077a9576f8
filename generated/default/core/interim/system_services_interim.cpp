// Least forms of neighbouring routines the game flow calls.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_824130D8: least form for the item use routine (owner replaces it) ----
// Called before a type-10 item is activated while no storage is in use; its
// result is not read.
PPC_FUNC_IMPL(__imp__sub_824130D8) { velra::game::unbuilt_routine(ctx, base, 0x824130D8); }
// ---- sub_82415930: date and time text (owner of the photo list routines replaces it) ----
// r3 = output, r4 = eight 16-bit calendar fields, r5 = field mask. Writes the
// fields of the mask one after the other through the counted formatter:
// bit 0 field 0 (4 wide), bits 1, 3-6 fields 1, 3-6 (2 wide), bit 2 the
// three-letter name of field 3, bit 7 field 7 (4 wide).
PPC_FUNC_IMPL(__imp__sub_82415930) {
  uint32_t out = static_cast<uint32_t>(ctx.r3);
  const uint32_t fields = static_cast<uint32_t>(ctx.r4), mask = static_cast<uint32_t>(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t cursor = frame.local(0x50);
  auto put = [&](uint32_t width, uint32_t format, uint32_t value) {
    guest::store_u32(base, cursor, out);
    ctx.r3 = cursor, ctx.r4 = width, ctx.r5 = format, ctx.r6 = value;
    sub_82413378(ctx, base);
    out += width;
  };
  auto field = [&](uint32_t n) { return uint32_t{guest::load_u16(base, fields + 2 * n)}; };
  if (mask & 1) put(4, 0x822A351C, field(0));
  if (mask & 2) put(2, 0x822A75F4, field(1));
  if (mask & 4) {
    const uint32_t name = 0x822A75FC + 4 * field(3);
    for (uint32_t k = 0; k < 3; ++k) guest::store_u8(base, out + k, guest::load_u8(base, name + k));
    out += 3;
  }
  for (uint32_t bit = 3; bit <= 6; ++bit) {
    if (mask & (1u << bit)) put(2, 0x822A75F4, field(bit));
  }
  if (mask & 0x80) put(4, 0x822A351C, field(7));
}
