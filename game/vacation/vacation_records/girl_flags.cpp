// The per-girl flags of the conversations (312 flags in each girl's 40-byte
// flag set) and the current girl's status byte.
#include "core/items/items.h"
#include "vacation/vacation_records/girl_bits.h"

using namespace velra::game;
using namespace velra::game::vacation;

// The current girl's status (collection) byte; 0 when no girl is current,
// as she has no record.
PPC_FUNC_IMPL(__imp__sub_826CC758) {
  const uint32_t girl = items::current_girl(base);
  ctx.r3 = girl < records::kGirlCount ? records::girl_profile(base, girl).collection : 0;
}

// Flag r3 (0 to 311) of girl r4 (0 to 8): its bit in the flag byte (1, 2, 4
// ... 128) when set, else 0; 0 for a flag or girl out of range.
PPC_FUNC_IMPL(__imp__sub_826CC7D8) {
  ctx.r3 = test_bit(base, kGirlFlags, guest::r32(ctx.r4) & 0xFF, guest::r32(ctx.r3) & 0xFFFF);
}

// Sets flag r3 of girl r4; a flag or girl out of range changes nothing.
PPC_FUNC_IMPL(__imp__sub_826CC838) {
  set_bit(base, kGirlFlags, guest::r32(ctx.r4) & 0xFF, guest::r32(ctx.r3) & 0xFFFF);
}
