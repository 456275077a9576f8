// The roulette's twelve input flag bytes (0x832D47CC): six button bits of the
// held word and six of the pressed word of the slot-0 pad record, one byte
// each, 1 while the bit is set. The betting step clears them and calls both
// routines on every frame it takes input.
#include <cstdint>

#include "minigames/casino_games/roulette_input.h"
#include "minigames/casino_games/roulette_record.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

struct InputFlag {
  uint32_t word;  // offset of the source word in the pad record
  uint32_t mask;
};
constexpr InputFlag kInputFlags[] = {
    {0, 0x10}, {0, 0x20}, {0, 0x40}, {0, 0x80}, {0, 0x100}, {0, 0x200},
    {8, 0x10}, {8, 0x20}, {8, 0x40}, {8, 0x80}, {8, 0x100}, {8, 0x200},
};
constexpr uint32_t kHeldFlags = 0, kPressedFlags = 6, kFlagsPerWord = 6;

// Writes flags first..first + 5; r3 = the last byte written.
void copy_flags(PPCContext& ctx, uint8_t* base, uint32_t first) {
  uint8_t flag = 0;
  for (uint32_t i = first; i < first + kFlagsPerWord; ++i) {
    const uint32_t record = roulette_pad_record(base);
    flag = (guest::load_u32(base, record + kInputFlags[i].word) & kInputFlags[i].mask) != 0 ? 1 : 0;
    guest::store_u8(base, kRouletteInputFlags + i, flag);
  }
  ctx.r3 = flag;
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// The held buttons: bytes 0x832D47CC..0x832D47D1.
PPC_FUNC_IMPL(__imp__sub_8244FEB0) { copy_flags(ctx, base, kHeldFlags); }

// The newly pressed buttons: bytes 0x832D47D2..0x832D47D7.
PPC_FUNC_IMPL(__imp__sub_8244FDA0) { copy_flags(ctx, base, kPressedFlags); }
