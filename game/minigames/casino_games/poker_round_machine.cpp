// The poker table's round machine: once per frame it runs the table's
// per-frame step, the handler of the state word, then the table's 3D
// presentation and the money panel. States 9, 11 and 13 are waits that the
// machine itself ends when the wait counter has run out.
#include "minigames/casino_games/money_panel.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

constexpr uint32_t kLoadsPending = 0x839472D8;  // 1 while asset loads are pending
constexpr uint32_t kLeaveSound = 8;             // offset in the interface sound table

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// Round machine: r3 = the table. Answers 1 on the frame the player leaves
// the table (from state 2), else 0.
PPC_FUNC_IMPL(__imp__sub_824585F8) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  // Calls a handler or a transition action with the table in r3.
  auto run = [&](void (*routine)(PPCContext&, uint8_t*)) {
    ctx.r3 = table;
    routine(ctx, base);
  };
  // A wait state: once the counter has run out, the next state and its
  // transition action.
  auto after_wait = [&](int32_t next, void (*action)(PPCContext&, uint8_t*)) {
    if (t().wait.get() != 0) return;
    t().state = next;
    run(action);
  };

  run(sub_8245EBA8);
  t().deal_wait = 0;
  uint32_t result = 0;

  switch (t().state.get()) {
    case kPokerOpening: run(sub_82458938); break;
    case kPokerSeating: run(sub_82458B48); break;
    case kPokerWaitDeal:
      run(sub_82458F00);
      result = r32(ctx.r3);
      break;
    case kPokerDeal: run(sub_824593E0); break;
    case kPokerFirstBetting: run(sub_82459698); break;
    case kPokerDraw: run(sub_8245CEC0); break;
    case kPokerSecondBetting: run(sub_8245D4E0); break;
    case kPokerEndOfBetting: run(sub_8245DB48); break;
    case kPokerShowdown: run(sub_8245DC58); break;
    case kPokerShowdownWait: after_wait(kPokerSettlement, sub_8245DE40); break;
    case kPokerSettlement: run(sub_8245E628); break;
    case kPokerSettlementWait: after_wait(kPokerCleanUp, sub_8245E8D0); break;
    case kPokerCleanUp:
      // The clean-up waits for pending loads only while a player is picked.
      if (guest::load_u8(base, kLoadsPending) == 1 && t().end_pick.get() != kNobody) break;
      ctx.r3 = 0;
      sub_824F02D8(ctx, base);
      after_wait(kPokerCleanUpWait, sub_8245EA20);
      break;
    case kPokerCleanUpWait: after_wait(kPokerWaitDeal, sub_82458CE8); break;
    default: break;  // 14 and above (or negative): no state work
  }

  run(sub_82460590);
  ctx.r3 = kMoneyPanel;
  sub_82444968(ctx, base);
  ctx.r3 = kMoneyPanel;
  sub_82444A50(ctx, base);

  if (result != 0) {
    set_up_poker_presentation(ctx, base, table, player_card_face(base));
    play_poker_sound(ctx, base, kLeaveSound);
  }
  ctx.r3 = result;
}
