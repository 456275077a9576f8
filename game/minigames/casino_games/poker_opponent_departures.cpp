// Computer girls leaving the poker table: after each settled hand a girl
// beyond her loss limit may leave (more likely with every further hand
// beyond it), another girl is chosen, her assets are loaded behind the
// loading text, and she takes the leaving girl's player record; the two
// girls swap tables in the casino block and the newcomer greets the table.
#include <utility>

#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "minigames/casino_games/poker_turn_services.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr uint32_t kSeatPanels = 0x83A95C40;    // 80 bytes per table slot
constexpr uint32_t kPanelColours = 0x83C0ED30;  // 16 bytes per colour index
constexpr uint32_t kPanelMarks = 0x83358510;    // byte per table slot
constexpr uint32_t kAssetIds = 0x82BE4B74;      // byte per girl
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
// Line kinds.
constexpr uint32_t kSayLeave = 15, kSayGreet = 16;
// Panel modes.
constexpr uint32_t kPanelSeated = 1, kPanelLeaving = 2;

// Panel offsets.
constexpr uint32_t kPanelColour = 0, kPanelWord = 0x38, kPanelShown = 0x3C, kPanelMode = 0x40;

uint32_t panel(uint32_t slot) { return kSeatPanels + 80 * slot; }

// The colour record `index` becomes clear: three zeros and a full fourth.
void reset_colour(uint8_t* base, uint32_t index) {
  const uint32_t colour = kPanelColours + 16 * index;
  const float zero = guest::load_f32(base, kZero);
  for (uint32_t c = 0; c < 3; ++c) guest::store_f32(base, colour + 4 * c, zero);
  guest::store_f32(base, colour + 12, guest::load_f32(base, kOne));
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Departure check after a settled hand: r3 = the table. At most one girl
// leaves; her player index goes to +16016 (4 = nobody) and the arriving
// girl to +16020.
PPC_FUNC_IMPL(__imp__sub_8245E708) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t bound_word = frame.local(0x50);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  t().end_pick = kNobody;

  uint32_t leaving = kEmptySeat, from = kEmptySeat;
  for (uint32_t k = 0; k < kPokerSeatCount && leaving == kEmptySeat; ++k) {
    const uint32_t p = seat_player(t(), k);
    if (p == kEmptySeat || p == 0) continue;
    PokerSeat& seat = t().seats[p];
    const int32_t limit = seat.loss_limit.get();
    if (limit >= 0) continue;
    if (seat.chips.get() >= limit) {
      seat.hands_over_limit = 0;
      continue;
    }
    // 50 % on the first hand beyond the limit, ten points more each further.
    const uint32_t r = poker_draw_upto(ctx, base, bound_word, 99);
    const auto chance = static_cast<int32_t>(10 * (t().seats[p].hands_over_limit.get() + 5));
    if (chance > static_cast<int32_t>(r)) {
      leaving = p;
      from = k;
    } else {
      t().seats[p].hands_over_limit = t().seats[p].hands_over_limit.get() + 1;
    }
  }
  if (leaving == kEmptySeat) return;

  t().end_pick = leaving;
  if (from == t().seat_of_interest.get()) t().seat_of_interest = 0;
  ctx.r3 = kCasinoBlockAddress;
  sub_82442D08(ctx, base);
  t().arriving_girl = r32(ctx.r3);
  if (!say_poker_line(ctx, base, table, leaving, kSayLeave, from)) t().wait = 60;

  // A player found at no slot has no panel among the four: nothing to mark.
  const uint32_t slot = poker_slot_of(t(), leaving);
  if (slot != kEmptySeat) {
    guest::store_u8(base, kPanelMarks + slot, 1);
    guest::store_u32(base, panel(slot) + kPanelMode, kPanelLeaving);
    guest::store_u32(base, panel(slot) + kPanelWord, 0);
    reset_colour(base, guest::load_u32(base, panel(slot) + kPanelColour));
  }
  t().wait = 60;
}

// From state 11 to 12: r3 = the table. Requests the arriving girl's assets
// for the leaving girl's slot and shows the loading text while loads run.
PPC_FUNC_IMPL(__imp__sub_8245E8D0) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  if (t().end_pick.get() == kNobody) return;

  const uint32_t slot = poker_slot_of(t(), t().end_pick.get());
  if (slot != kEmptySeat) {
    const uint8_t id = guest::load_u8(base, kAssetIds + t().arriving_girl.get());
    for (const auto& [group, option] : {std::pair{3u, 1u}, std::pair{4u, 7u}}) {
      ctx.r3 = group;
      ctx.r4 = slot;
      ctx.r5 = id;
      ctx.r6 = option;
      ctx.r7 = 1;
      ctx.r8 = 0;
      sub_8266FEE0(ctx, base);
    }
  }
  sub_8266EC30(ctx, base);
  if (!(static_cast<float>(ctx.f1) == guest::load_f32(base, kOne)))
    velra::game::minigame::draw_loading_text(ctx, base);
}

// From state 12 to 13: r3 = the table. The arriving girl takes the leaving
// girl's player record and seat; the leaving girl goes to the table the
// arriving one came from; the newcomer greets.
PPC_FUNC_IMPL(__imp__sub_8245EA20) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  const uint32_t leaving = t().end_pick.get();
  // Only a player record among the four can change hands.
  if (leaving >= kPokerSeatCount) return;
  const uint32_t old_girl = t().seats[leaving].girl_code.get();
  const uint32_t new_girl = t().arriving_girl.get();
  // The casino block's lists hold nine girls: a girl word past them (a
  // record without a girl) would reach the words after a list, so the two
  // girls swap seats and tables only when both are listed.
  const bool listed =
      old_girl < uint32_t(kCasinoGirlCount) && new_girl < uint32_t(kCasinoGirlCount);
  auto block = [&]() -> CasinoBlock& { return guest::at<CasinoBlock>(base, kCasinoBlockAddress); };
  if (listed) {
    const int32_t seat = block().girl_seat[new_girl].get();
    block().girl_seat[new_girl] = block().girl_seat[old_girl].get();
    block().girl_seat[old_girl] = seat;
  }

  ctx.r3 = table;
  ctx.r4 = leaving;
  ctx.r5 = new_girl;
  sub_8245EE18(ctx, base);

  if (listed) {
    const int32_t came_from = block().girl_game[new_girl].get();
    block().girl_game[new_girl] = block().last_game.get();
    ctx.r3 = kCasinoBlockAddress;
    ctx.r4 = guest::sign_extend(came_from);
    ctx.r5 = old_girl;
    sub_82442198(ctx, base);
    block().girl_game[old_girl] = came_from;
  }

  const uint32_t slot = poker_slot_of(t(), leaving);
  reset_colour(base, new_girl);
  if (slot != kEmptySeat) {
    guest::store_u32(base, panel(slot) + kPanelMode, kPanelSeated);
    guest::store_u8(base, panel(slot) + kPanelShown, 1);
    guest::store_u32(base, panel(slot) + kPanelColour, new_girl);
    guest::store_u32(base, panel(slot) + kPanelWord, 0);
  }
  if (!say_poker_line(ctx, base, table, leaving, kSayGreet, slot == kEmptySeat ? 0 : slot))
    t().wait = 60;
}
