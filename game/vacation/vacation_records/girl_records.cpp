// The vacation mode's view of the current girl: the girl decoded from the
// code byte of the game state, her partner and the partner's character code,
// and the stand-by girl the scenes show in her place.
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"

using namespace velra::game;

namespace {

constexpr uint32_t kGirlToCode = 0x82BE4B74;  // nine character codes, by girl

// The current girl's partner 0-8, or 254 when there is no girl or no partner.
uint32_t partner_of_current(const uint8_t* base) {
  const uint32_t girl = items::current_girl(base);
  if (girl >= records::kGirlCount) return records::kNoGirl;
  const uint32_t partner = records::girl_profile(const_cast<uint8_t*>(base), girl).partner;
  return partner < records::kGirlCount ? partner : records::kNoGirl;
}

}  // namespace

// Current girl 0 to 8, or 254 / 255 when none.
PPC_FUNC_IMPL(__imp__sub_826CA8B0) { ctx.r3 = items::current_girl(base); }

// The current girl's partner 0 to 8, or 254.
PPC_FUNC_IMPL(__imp__sub_826CA900) { ctx.r3 = partner_of_current(base); }

// The character code of the current girl's partner, or 254.
PPC_FUNC_IMPL(__imp__sub_826CA970) {
  sub_826CA900(ctx, base);
  uint32_t partner = guest::r32(ctx.r3) & 0xFF;
  if (partner == records::kNoGirl) {
    ctx.r3 = records::kNoGirl;
    return;
  }
  if (partner >= records::kGirlCount) partner = 0;
  ctx.r3 = guest::load_u8(base, kGirlToCode + partner);
}

// The stand-by girl: girl 6, or girl 0 while girl 6 is the current girl.
PPC_FUNC_IMPL(__imp__sub_826CA9F0) { ctx.r3 = items::current_girl(base) == 6 ? 0 : 6; }
