// The poker table's visit and hand framing: the opening (deck, bet unit,
// dealer, opening speaker, the computer girls' assets), the seating in the
// 3D presentation, the wait for a deal, the settlement on the money panel
// and the close when the hub leaves the table.
#include <algorithm>
#include <iterator>
#include <utility>

#include "minigames/casino_games/money_panel.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::load_u32;
using guest::r32;

// The casino block's hub cursor and stake options, the stake tables.
constexpr uint32_t kHubCursor = 0x82E2254C;
constexpr uint32_t kStakeOptions = 0x82E22558;  // word per game
constexpr uint32_t kStakeLists = 0x82D711F0;    // pointer per game
constexpr uint32_t kStakeAmounts = 0x82D711A0;
constexpr uint32_t kAssetIds = 0x82BE4B74;       // byte per girl code
constexpr uint32_t kSeatRecords = 0x83A95C40;    // 80 bytes per seat
constexpr uint32_t kColourEntries = 0x83C0ED30;  // 16 bytes per girl code
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kLoadsPending = 0x839472D8;
constexpr uint32_t kMoneyOverride = 0x833B7458;
constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kSoundIdTableWord = 0x839866A0;
constexpr uint32_t kPileWord = 0x83323BB0;
// The minigame dialogue window's state.
constexpr uint32_t kDialogueMode = 0x833BC450;
constexpr uint32_t kDialogueCallback = 0x833BC46C, kDialogueArgument = 0x833BC470;

constexpr uint32_t kDealButtons[] = {0x10, 0x100, 0x40};
constexpr uint32_t kLeaveButtons = 0x20 | 0x200;
constexpr uint32_t kDealSound = 368;  // offsets in the interface sound table
constexpr uint32_t kCountingSound = 4;
constexpr uint32_t kAntes = 10;  // bet units a hand needs

// Buttons pressed this frame on the table's pad slot.
uint32_t pressed(PPCContext& ctx, uint8_t* base, uint32_t table) {
  ctx.r3 = guest::at<PokerTable>(base, table).input_slot.get();
  sub_824FFF20(ctx, base);
  return load_u32(base, r32(ctx.r3) + 8);
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// State 0, the opening (r3 = the table), on the first frame of a visit.
PPC_FUNC_IMPL(__imp__sub_82458938) {
  const uint32_t table = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t bound_word = frame.local(0x50);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };

  const uint32_t face = player_card_face(base);
  for (uint32_t s = 0; s < 4; ++s)
    for (uint32_t r = 1; r <= 13; ++r) {
      PokerCard& card = t().deck[13 * s + r - 1];
      card.rank = static_cast<int32_t>(r);
      card.suit = static_cast<int32_t>(s);
      card.face = face;
      card.handle = 0;
      card.hold = 0;
      card.replace = 0;
    }

  t().bet_cap = 100;
  const uint32_t game = load_u32(base, kHubCursor);
  const uint32_t option = load_u32(base, kStakeOptions + 4 * game);
  const uint32_t stake = load_u32(base, load_u32(base, kStakeLists + 4 * game) + 4 * option);
  t().bet_unit = load_u32(base, kStakeAmounts + 4 * stake);

  t().dealer_seat = poker_draw_below(ctx, base, bound_word, 4);
  t().hand_counter = 0;

  // The opening speaker: a computer girl among the seats 0 .. n - 2, searched
  // from a random one. Without one there, a single pass ends with nobody.
  const uint32_t players = t().player_count.get();
  uint32_t speaker = kNobody;
  if (players >= 2) {
    const uint32_t seats = players - 1;
    uint32_t i = poker_draw_below(ctx, base, bound_word, seats);
    for (uint32_t tries = 0; tries < seats; ++tries, i = (i + 1) % seats) {
      const uint32_t p = seat_player(t(), i);
      if (p != kEmptySeat && p != 0) {
        speaker = i;
        break;
      }
    }
  }
  t().seat_of_interest = speaker;

  ctx.r3 = 2;
  sub_82445D68(ctx, base);
  t().wait = 80;

  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    const uint32_t p = seat_player(t(), k);
    if (p == kEmptySeat || p == 0) continue;
    const uint8_t asset = guest::load_u8(base, kAssetIds + t().seats[p].girl_code.get());
    for (const auto& [group, option6] : {std::pair{3u, 1u}, std::pair{4u, 7u}}) {
      ctx.r3 = group;
      ctx.r4 = k;
      ctx.r5 = asset;
      ctx.r6 = option6;
      ctx.r7 = 1;
      ctx.r8 = 0;
      sub_8266FEE0(ctx, base);
    }
  }

  t().state = kPokerSeating;
  set_up_poker_presentation(ctx, base, table, face);
}

// State 1, the seating (r3 = the table): once the opening's wait is over,
// places every seated girl in the presentation each frame until the assets
// are in, then notes the opening time and starts the first hand.
PPC_FUNC_IMPL(__imp__sub_82458B48) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  if (t().wait.get() != 0) return;

  const float zero = guest::load_f32(base, kZero);
  const float one = guest::load_f32(base, kOne);
  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    const uint32_t p = seat_player(t(), k);
    if (p == kEmptySeat) continue;
    const uint32_t code = t().seats[p].girl_code.get();
    const uint32_t record = kSeatRecords + 80 * k;
    guest::store_u32(base, record + 64, 1);
    guest::store_u8(base, record + 60, 1);
    guest::store_u32(base, record + 56, 0);
    guest::store_u32(base, record, code);
    const uint32_t colour = kColourEntries + 16 * code;
    for (uint32_t c = 0; c < 3; ++c) guest::store_f32(base, colour + 4 * c, zero);
    guest::store_f32(base, colour + 12, one);
  }
  if (guest::load_u8(base, kLoadsPending) == 1) return;

  ctx.r3 = table + offsetof(PokerTable, opened_at);
  sub_827821B8(ctx, base);
  t().state = kPokerWaitDeal;
  ctx.r3 = table;
  sub_82458CE8(ctx, base);
}

// State 2, between hands (r3 = the table): a deal button starts a hand when
// the girl's money covers ten bet units; answers 1 when a leave button was
// pressed, else 0.
PPC_FUNC_IMPL(__imp__sub_82458F00) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  t().deal_wait = 1;

  const uint32_t buttons = pressed(ctx, base, table);
  const bool deal = std::any_of(std::begin(kDealButtons), std::end(kDealButtons),
                                [&](uint32_t bit) { return (buttons & bit) != 0; });
  if (deal) {
    bool enough = true;
    if (load_u32(base, kMoneyOverride) == 0) {
      sub_826ED880(ctx, base);
      const uint32_t money = load_u32(base, r32(ctx.r3));
      enough = money >= kAntes * t().bet_unit.get();
    }
    if (enough) {
      t().state = kPokerDeal;
      ctx.r3 = table;
      sub_82459010(ctx, base);
      play_poker_sound(ctx, base, kDealSound);
      guest::at<MoneyPanel>(base, kMoneyPanel).label = 0;
    }
  }
  ctx.r3 = (pressed(ctx, base, table) & kLeaveButtons) != 0 ? 1 : 0;
}

// State 10, the settlement (r3 = the table): after the action display has
// run out and the wait is over, a win of the user's girl moves the pot from
// the panel's table amount onto its money amount; the girl's money words
// were settled by the payout.
PPC_FUNC_IMPL(__imp__sub_8245E628) {
  const uint32_t table = r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  if (const uint32_t countdown = t().display_countdown.get(); countdown != 0) {
    t().display_countdown = countdown - 1;
    if (countdown == 1) {
      const uint32_t players = std::min(t().player_count.get(), kPokerSeatCount);
      for (uint32_t p = 0; p < players; ++p) t().seats[p].action_copy = 0;
    }
  }
  if (t().wait.get() != 0) return;

  if (seat_player(t(), t().seat_of_interest.get()) == 0) {
    const int32_t amount =
        static_cast<int32_t>(t().bet_unit.get() * t().pot.get());  // 32-bit product
    ctx.r3 = kMoneyPanel;
    ctx.r4 = guest::sign_extend(-amount);
    sub_82444E08(ctx, base);
    ctx.r3 = kMoneyPanel;
    ctx.r4 = guest::sign_extend(amount);
    sub_82444D90(ctx, base);
  }
  guest::store_u32(base, kPokerPresentation + 4, 0);
  guest::store_u8(base, kPokerPresentation + 8, 1);
  t().wait = 10;
  t().state = kPokerSettlementWait;
  ctx.r3 = table;
  sub_8245E708(ctx, base);
}

// Close (r3 ignored), when the hub leaves the table: closes an open dialogue
// window, empties the panel's table amount, stops the counting sound and
// every running text effect.
PPC_FUNC_IMPL(__imp__sub_82458828) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t mode = load_u32(base, kDialogueMode);
  if (mode == 1 || mode == 2) {
    guest::store_u32(base, kDialogueMode, 4);
    guest::store_u16(base, kDialogueMode + 12, 0);
    if (const uint32_t callback = load_u32(base, kDialogueCallback); callback != 0) {
      ctx.r3 = kDialogueMode;
      ctx.r4 = load_u32(base, kDialogueArgument);
      guest::call_indirect(ctx, base, callback);
    }
    guest::store_u16(base, kDialogueMode + 14, 8);
    guest::store_u32(base, kDialogueMode + 8, 1);
  }

  auto& panel = guest::at<MoneyPanel>(base, kMoneyPanel);
  panel.first.target = 0;
  panel.first.current = 0;
  panel.first.step = 0;
  panel.label = kNoLabel;
  panel.visible = 0;

  guest::store_u32(base, kPileWord, 2);
  const uint32_t parameter = frame.local(0x50);
  guest::store_u32(base, parameter, 2);
  ctx.r3 = load_u32(base, kSoundManagerWord);
  ctx.r4 = 0;
  ctx.r5 = load_u32(base, load_u32(base, kSoundIdTableWord) + kCountingSound);
  ctx.r6 = guest::sign_extend(-2);
  ctx.r7 = guest::sign_extend(-1);
  ctx.r8 = guest::sign_extend(-2);
  ctx.r9 = parameter;
  ctx.r10 = 0;
  sub_82667B00(ctx, base);

  ctx.r3 = 255;
  sub_824F02D8(ctx, base);
}
