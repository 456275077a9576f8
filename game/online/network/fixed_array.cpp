// The clear engine of the fixed-capacity arrays' stand-alone clear routines.
#include "online/network/fixed_array.h"

#include "ppc/guest.h"

namespace velra::game::online {

void fixed_array_clear(PPCContext& ctx, uint8_t* base, const FixedArrayClearRow& row) {
  const uint32_t storage = guest::r32(ctx.r3);
  auto& count = guest::at<guest::be<uint32_t>>(base, storage + row.element_size * row.capacity);
  if (count == 0) return;
  const uint32_t n = count < row.capacity ? uint32_t{count} : row.capacity;
  fixed_array_erase_bytes(guest::host_ptr(base, storage), count, row.element_size, row.capacity, 0,
                          n);
}

}  // namespace velra::game::online
