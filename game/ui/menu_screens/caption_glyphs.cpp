// Construction of the caption glyph states: the start-up builds all 250 of
// the caption table's glyph states (50 per caption slot) through the vector
// constructor with this routine.
#include "guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kZeroFloat = 0x823E9434;
constexpr uint32_t kUnitFloat = 0x82063DE0;

}  // namespace

// ---- Glyph state at r3: the words +0, +4 and +8 become the image float
// 0x823E9434 and +12 the image float 0x82063DE0, copied as they stand;
// +16 to +23 keep their contents. r3 is left as it is.
PPC_FUNC_IMPL(__imp__sub_824EFF20) {
  const uint32_t state = guest::r32(ctx.r3);
  const uint32_t zero = guest::load_u32(base, kZeroFloat);
  for (uint32_t off : {0u, 4u, 8u}) guest::store_u32(base, state + off, zero);
  guest::store_u32(base, state + 12, guest::load_u32(base, kUnitFloat));
}
