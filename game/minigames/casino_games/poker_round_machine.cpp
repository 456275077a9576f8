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

using guest::load_u32;
using guest::r32;

constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kSoundIdTableWord = 0x839866A0;
constexpr uint32_t kInterfaceVolume = 0x82063DE0;
constexpr uint32_t kCardFaces = 0x82D67B8C;     // word per girl
constexpr uint32_t kGirlOfCode = 0x82BE4B58;    // byte per character code
constexpr uint32_t kPlayerCode = 0x833B8521;    // character code of slot 0
constexpr uint32_t kLoadsPending = 0x839472D8;  // 1 while asset loads are pending
constexpr uint32_t kLeaveSound = 8;             // offset in the interface sound table

}  // namespace

void play_poker_sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  ctx.r3 = load_u32(base, kSoundManagerWord);
  ctx.r4 = load_u32(base, load_u32(base, kSoundIdTableWord) + offset);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kInterfaceVolume);
  sub_82666EB0(ctx, base);
}

uint32_t player_card_face(const uint8_t* base) {
  const uint8_t girl = guest::load_u8(base, kGirlOfCode + guest::load_u8(base, kPlayerCode));
  return load_u32(base, kCardFaces + 4u * girl);
}

void set_up_poker_presentation(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t face) {
  ctx.r3 = table + sizeof(PokerTable);
  ctx.r4 = table + offsetof(PokerTable, seats);
  ctx.r5 = table + offsetof(PokerTable, seat_players);
  ctx.r6 = face;
  sub_824613D0(ctx, base);
}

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
