// Player names of the network layer in their UTF-16 form.
#include "online/network/wide_names.h"

#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {

void convert_short_name(PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t dest) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t name = frame.local(0x50);
  uint32_t length = 0;
  while (length + 1 < kWideNameUnits && guest::load_u8(base, source + length) != 0) ++length;
  // The source may have no zero byte, so the copy in the frame gets its own: 16 non-zero bytes
  // give length 15 and a zero at name + 15.
  guest::copy_guest(base, name, source, length);
  guest::store_u8(base, name + length, 0);
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = name;
  // No real length is passed, so the zero stored above marks the end.
  ctx.r6 = static_cast<uint64_t>(-1);
  ctx.r7 = dest;
  ctx.r8 = kWideNameUnits;
  sub_82782090(ctx, base);
  // Byte offset 30, the last unit, is cleared whatever the call wrote there.
  guest::store_u16(base, dest + 2 * (kWideNameUnits - 1), 0);
}

}  // namespace velra::game::online
