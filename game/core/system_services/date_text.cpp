// Date and time text for the photo information file and the album screens.
#include "core/system_services/system_services.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kFourDigits = 0x822A351C;
constexpr uint32_t kTwoDigits = 0x822A75F4;
constexpr uint32_t kDayNames = 0x822A75FC;  // seven names of 4 bytes
constexpr uint32_t kDayNameCount = 7;

}  // namespace

// r3 = output, r4 = eight 16-bit calendar fields, r5 = field mask. Writes the
// fields of the mask one after the other through the counted formatter, each
// at its fixed width and without separators: bit 0 field 0 (4 wide), bits 1
// and 3-6 fields 1 and 3-6 (2 wide), bit 2 the three-letter name of field 3,
// bit 7 field 7 (4 wide). Field 2 is never written. The name is written only
// for a field 3 that names one of the seven.
PPC_FUNC_IMPL(__imp__sub_82415930) {
  uint32_t out = guest::r32(ctx.r3);
  const uint32_t fields = guest::r32(ctx.r4), mask = guest::r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t cursor = frame.local(0x50);
  auto put = [&](uint32_t width, uint32_t format, uint32_t value) {
    guest::store_u32(base, cursor, out);
    ctx.r3 = cursor, ctx.r4 = width, ctx.r5 = format, ctx.r6 = value;
    sub_82413378(ctx, base);
    out += width;
  };
  auto field = [&](uint32_t n) { return uint32_t{guest::load_u16(base, fields + 2 * n)}; };
  if (mask & 1) put(4, kFourDigits, field(0));
  if (mask & 2) put(2, kTwoDigits, field(1));
  if ((mask & 4) && field(3) < kDayNameCount) put(3, kDayNames + 4 * field(3), 0);
  for (uint32_t bit = 3; bit <= 6; ++bit) {
    if (mask & (1u << bit)) put(2, kTwoDigits, field(bit));
  }
  if (mask & 0x80) put(4, kFourDigits, field(7));
}
