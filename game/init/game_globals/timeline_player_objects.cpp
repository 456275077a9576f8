// Static initialisers of the scene timeline player's start-up objects: the
// two camera view records of the player at 0x839BC0F0 and its eight track
// slots at 0x839E9530.
#include "init/game_globals/initialiser_rows.h"
#include "velra_pch.h"

using velra::game::game_globals::register_exit;

namespace {

constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kTrackSlots = 0x839E9530;
constexpr uint32_t kTrackSlotBytes = 4144;

}  // namespace

// Constructs the camera view records at +512 and +864 and registers the
// player's (empty) exit routine.
PPC_FUNC_IMPL(__imp__sub_82A08C28) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kPlayer + 512;
  sub_82417D68(ctx, base);
  ctx.r3 = kPlayer + 864;
  sub_82417D68(ctx, base);
  register_exit(ctx, base, 0x82A71630);
}

// Constructs the eight track slots in ascending order.
PPC_FUNC_IMPL(__imp__sub_82A08C70) {
  guest::Frame frame(ctx, base, 96);
  for (uint32_t i = 0; i < 8; ++i) {
    ctx.r3 = kTrackSlots + kTrackSlotBytes * i;
    sub_8241A3A0(ctx, base);
  }
}
