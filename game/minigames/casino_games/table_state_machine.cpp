// The blackjack table's start, per-frame state machine and end, the seat and
// new-deal resets and the first two states (loading and placing the
// characters). The casino calls the start, frame and end routines with the one
// table record; a frame's non-zero result ends the visit. The wait counter
// paces every state: each state waits while it is non-zero.
#include <cstddef>

#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/table_hands.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using namespace velra::game::casino_games;

// Dialogue stack block: its window state and the box layout the table sets.
constexpr uint32_t kDialogue = 0x833BBB78;
constexpr uint32_t kDialogueWindowState = kDialogue + 0x8D8;  // 1 or 2 = open
constexpr uint32_t kDialogueLinesByte = kDialogue + 0x805;
constexpr uint32_t kBoxX = kDialogue + 0x810, kBoxWidth = kDialogue + 0x812;
constexpr uint32_t kBoxY = kDialogue + 0x814, kBoxHeight = kDialogue + 0x818;
constexpr uint32_t kBoxBottom = kDialogue + 0x81E, kBoxRight = kDialogue + 0x822;
constexpr uint32_t kBoxTextY = kDialogue + 0x824;
constexpr uint32_t kDialogueClosing = kDialogue + 0x8E0, kDialogueHalf8E4 = kDialogue + 0x8E4;
constexpr uint32_t kDialogueHalf8E6 = kDialogue + 0x8E6;
constexpr uint32_t kDialogueCloseCallback = kDialogue + 0x8F4;
constexpr uint32_t kDialogueCloseArgument = kDialogue + 0x8F8;
constexpr uint32_t kLineHeightWord = 0x833BE2D8;
constexpr uint32_t kLineHeightScale = 0x82BF6D94;
constexpr int16_t kBoxLeft = 99, kBoxWide = 640;

// The table's 2D overlay switch and its two words.
constexpr uint32_t kOverlayOn = 0x832BDF04;
constexpr uint32_t kOverlayWordA = 0x832BDF08, kOverlayWordB = 0x832BDF0C;

constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kStreamingState = 0x839472D8;  // byte: 1 while assets load
constexpr uint32_t kOne = 0x82063DE0;             // float 1 (also the default volume)
constexpr uint32_t kZero = 0x823E9434;            // float 0
constexpr uint32_t kAssetBytes = 0x82BE4B74;      // byte per character
constexpr int32_t kBanner = 1;
constexpr int32_t kLoadingWait = 80, kCollectWait = 10;
constexpr uint32_t kStopAllEntries = 255;
constexpr uint32_t kSpringCount = 18;  // spring states in the shared array

MoneyPanel& counter(uint8_t* base) { return guest::at<MoneyPanel>(base, kMoneyPanel); }
TablePresentation& presentation(uint8_t* base) {
  return guest::at<TablePresentation>(base, kPresentation);
}

// The seat at a table position, or null for an empty position (a word other
// than 0 to 3 names no seat).
CasinoSeat* seat_at_position(CasinoTableState& t, uint32_t i) {
  const uint32_t s = static_cast<uint32_t>(t.positions[i].get());
  return s < kSeatCount ? &t.seats[s] : nullptr;
}

// Words cleared at the start and at every new deal.
void clear_deal_words(CasinoTableState& t) {
  t.deal_word = 0;
  t.wait = 0;
  t.position = 0;
  t.hand = 0;
  t.option = 0;
  t.bet_units = 0;
  t.pending_comment = kNoComment;
}

void reset_presentation(PPCContext& ctx, uint8_t* base, uint32_t table) {
  ctx.r3 = kPresentation;
  ctx.r4 = table + offsetof(CasinoTableState, seats);
  ctx.r5 = table + offsetof(CasinoTableState, positions);
  sub_82438580(ctx, base);
}

void call_with_table(PPCContext& ctx, uint8_t* base, uint32_t table, PPCFunc* fn) {
  ctx.r3 = table;
  fn(ctx, base);
}

void add_to_counter(PPCContext& ctx, uint8_t* base, PPCFunc* fn, int32_t amount) {
  ctx.r3 = kMoneyPanel;
  ctx.r4 = guest::sign_extend(amount);
  fn(ctx, base);
}

// State 7: once the wait is over, the amount on the table goes to the money
// display (only a positive one) and leaves the table display; the collect
// count starts and the departures are chosen.
void collect_winnings(PPCContext& ctx, uint8_t* base, uint32_t table) {
  CasinoTableState& t = table_at(base, table);
  if (t.wait.get() != 0) return;
  t.wait = kCollectWait;
  presentation(base).collect_count = 0;
  presentation(base).collecting = 1;
  int32_t v = counter(base).first.target;
  if (v > 0) {
    add_to_counter(ctx, base, sub_82444D90, v);
    v = counter(base).first.target;
  }
  add_to_counter(ctx, base, sub_82444E08, static_cast<int32_t>(0u - static_cast<uint32_t>(v)));
  t.state = kTableDeparture;
  call_with_table(ctx, base, table, sub_82435B40);
}

// Once the table's wait is over: the state word becomes `next` and `enter`
// starts that state.
void enter_after_wait(PPCContext& ctx, uint8_t* base, uint32_t table, int32_t next,
                      PPCFunc* enter) {
  CasinoTableState& t = table_at(base, table);
  if (t.wait.get() != 0) return;
  t.state = next;
  call_with_table(ctx, base, table, enter);
}

// States 8 to 10: the departure, the replacement (after its loading), then
// the next deal.
void run_departure(PPCContext& ctx, uint8_t* base, uint32_t table) {
  enter_after_wait(ctx, base, table, kTableReplacement, sub_82435DB8);
}
void run_replacement(PPCContext& ctx, uint8_t* base, uint32_t table) {
  if (guest::load_u8(base, kStreamingState) == 1 &&
      table_at(base, table).departing_seat.get() != kNobodyLeaves)
    return;
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  enter_after_wait(ctx, base, table, kTableNextDeal, sub_82435F08);
}
void start_next_deal(PPCContext& ctx, uint8_t* base, uint32_t table) {
  enter_after_wait(ctx, base, table, kTableBetting, sub_82433068);
}

// Runs the handler of the state word; a word outside 0 to 10 runs nothing.
// r = 1 when the betting state asked to leave the table.
bool run_state(PPCContext& ctx, uint8_t* base, uint32_t table) {
  switch (static_cast<uint32_t>(table_at(base, table).state.get())) {
    case kTableLoading: call_with_table(ctx, base, table, sub_82432D80); break;
    case kTablePlacing: call_with_table(ctx, base, table, sub_82432E90); break;
    case kTableBetting: call_with_table(ctx, base, table, sub_82433138); return r32(ctx.r3) != 0;
    case kTableDeal: call_with_table(ctx, base, table, sub_82433598); break;
    case kTableInsurance: call_with_table(ctx, base, table, sub_82433740); break;
    case kTableSeatTurns: call_with_table(ctx, base, table, sub_82433CD0); break;
    case kTableDealerTurn: call_with_table(ctx, base, table, sub_82435280); break;
    case kTableCollect: collect_winnings(ctx, base, table); break;
    case kTableDeparture: run_departure(ctx, base, table); break;
    case kTableReplacement: run_replacement(ctx, base, table); break;
    case kTableNextDeal: start_next_deal(ctx, base, table); break;
    default: break;
  }
  return false;
}

}  // namespace

// Seat reset: r3 = seat. Clears the seat's three hands and its words of the
// deal; the player flag, character, chips, seated word and mood stay.
PPC_FUNC_IMPL(__imp__sub_82432798) {
  auto& seat = guest::at<CasinoSeat>(base, r32(ctx.r3));
  for (CasinoHand& hand : seat.hands) clear_hand(hand);
  seat.hands_in_play = 0;
  seat.insured = 0;
  seat.talk_delay = 0;
  seat.spare = 0;
  seat.surrender_choice = 0;
  seat.decision = 0;
}

// Start: r3 = table. Clears the deal words, builds the card table, lays out
// the dialogue box (unless a dialogue window is open), resets the money
// counter to the current character's money and the presentation block.
PPC_FUNC_IMPL(__imp__sub_824328B8) {
  const uint32_t table = r32(ctx.r3);
  {
    CasinoTableState& t = table_at(base, table);
    clear_deal_words(t);
    t.pad_slot = 0;
    t.state = kTableLoading;
  }
  call_with_table(ctx, base, table, sub_82436BA0);
  const uint32_t window = guest::load_u32(base, kDialogueWindowState);
  if (window != 1 && window != 2) {
    guest::store_u8(base, kDialogueLinesByte, 1);
    guest::store_u16(base, kBoxX, kBoxLeft);
    guest::store_u16(base, kBoxWidth, kBoxWide);
    const uint16_t y = guest::load_u16(base, kBoxY);
    guest::store_u16(base, kBoxTextY, y);
    guest::store_u16(base, kBoxBottom, static_cast<uint16_t>(y + kBoxLeft));
    guest::store_u16(base, kBoxRight, kBoxWide);
    const float lines =
        static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kLineHeightWord)));
    const int32_t height = guest::to_s32(lines * guest::load_f32(base, kLineHeightScale));
    guest::store_u16(base, kBoxHeight, static_cast<uint16_t>(3 + height));
  }
  guest::store_u8(base, kOverlayOn, 1);
  guest::store_u32(base, kOverlayWordA, 0);
  guest::store_u32(base, kOverlayWordB, 0);
  sub_826ED880(ctx, base);
  const int32_t money = static_cast<int32_t>(guest::load_u32(base, r32(ctx.r3)));
  MoneyPanel& c = counter(base);
  c.label = 0;
  c.first.target = 0;
  c.first.current = 0;
  c.first.step = 0;
  c.second.step = 0;
  c.rolling = 0;
  c.visible = 1;
  c.second.target = money;
  c.second.current = money;
  reset_presentation(ctx, base, table);
}

// Frame: r3 = table. The draw entry, the state's handler, the prompt line and
// the money counter; the state word is copied into the presentation block.
// r3 = 1 when the player leaves the table in this frame, else 0.
PPC_FUNC_IMPL(__imp__sub_82432A58) {
  const uint32_t table = r32(ctx.r3);
  call_with_table(ctx, base, table, sub_824360B8);
  table_at(base, table).prompt_waiting = 0;
  const bool leave = run_state(ctx, base, table);
  call_with_table(ctx, base, table, sub_82437498);
  ctx.r3 = kMoneyPanel;
  sub_82444968(ctx, base);
  ctx.r3 = kMoneyPanel;
  sub_82444A50(ctx, base);
  if (leave) {
    reset_presentation(ctx, base, table);
    ctx.r3 = kPresentation;
    sub_82438648(ctx, base);
  }
  presentation(base).state_copy = table_at(base, table).state.get();
  ctx.r3 = leave ? 1 : 0;
}

// End: r3 = table. Plays the closing sound, closes an open dialogue window,
// switches the overlay and the table display off, restores the location's
// sound and stops every display entry of the table.
PPC_FUNC_IMPL(__imp__sub_82432C58) {
  const uint32_t sound_ids = guest::load_u32(base, kSoundIdTable.address);
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = guest::load_u32(base, sound_ids + 8);
  ctx.f1 = guest::load_f32(base, kOne);
  sub_82666EB0(ctx, base);
  const uint32_t window = guest::load_u32(base, kDialogueWindowState);
  if (window == 1 || window == 2) {
    guest::store_u32(base, kDialogueWindowState, 4);
    guest::store_u16(base, kDialogueHalf8E4, 0);
    const uint32_t callback = guest::load_u32(base, kDialogueCloseCallback);
    if (callback != 0) {
      ctx.r3 = kDialogueWindowState;
      ctx.r4 = guest::load_u32(base, kDialogueCloseArgument);
      guest::call_indirect(ctx, base, callback);
    }
    guest::store_u16(base, kDialogueHalf8E6, 8);
    guest::store_u32(base, kDialogueClosing, 1);
  }
  guest::store_u8(base, kOverlayOn, 0);
  MoneyPanel& c = counter(base);
  c.first.target = 0;
  c.first.current = 0;
  c.first.step = 0;
  c.visible = 0;
  c.label = 4;
  guest::Frame frame(ctx, base, 112);
  const uint32_t argument = frame.local(80);
  guest::store_u32(base, argument, 2);
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, sound_ids + 4);
  ctx.r6 = guest::sign_extend(-2);
  ctx.r7 = guest::sign_extend(-1);
  ctx.r8 = guest::sign_extend(-2);
  ctx.r9 = argument;
  sub_82667B00(ctx, base);
  ctx.r3 = kStopAllEntries;
  sub_824F02D8(ctx, base);
}

// State 0, loading the characters: r3 = table. Takes the unit stake of the
// table kind, starts the title banner and requests the assets of every
// computer character at the table.
PPC_FUNC_IMPL(__imp__sub_82432D80) {
  const uint32_t table = r32(ctx.r3);
  if (table_at(base, table).wait.get() != 0) return;
  const uint32_t kind = static_cast<uint32_t>(kTableKind(base).get());
  const uint32_t row = guest::load_u32(base, kTableRowIndices + 4 * kind);
  const uint32_t stakes_of_kind = guest::load_u32(base, kStakeRowTables + 4 * kind);
  const uint32_t stake_number = guest::load_u32(base, stakes_of_kind + 4 * row);
  table_at(base, table).unit_stake =
      static_cast<int32_t>(guest::load_u32(base, kUnitStakes + 4 * stake_number));
  ctx.r3 = kBanner;
  sub_82445D68(ctx, base);
  table_at(base, table).wait = kLoadingWait;
  for (uint32_t i = 0; i < kPositionCount; ++i) {
    CasinoTableState& t = table_at(base, table);
    const uint32_t s = static_cast<uint32_t>(t.positions[i].get());
    if (s == 0 || s >= kSeatCount) continue;  // the player's seat, or empty
    const uint32_t character = static_cast<uint32_t>(t.seats[s].character.get());
    const uint8_t asset = guest::load_u8(base, kAssetBytes + character);
    for (const uint32_t group : {3u, 4u}) {
      ctx.r3 = group;
      ctx.r4 = s - 1;
      ctx.r5 = asset;
      ctx.r6 = group == 3 ? 1 : 7;
      ctx.r7 = 1;
      ctx.r8 = 0;
      sub_8266FEE0(ctx, base);
    }
  }
  table_at(base, table).state = kTablePlacing;
}

// State 1, placing the characters: r3 = table. After the loading, the first
// deal is reset and every occupied position's animated value fades in on its
// character's spring.
PPC_FUNC_IMPL(__imp__sub_82432E90) {
  const uint32_t table = r32(ctx.r3);
  if (table_at(base, table).wait.get() != 0 || guest::load_u8(base, kStreamingState) == 1) return;
  table_at(base, table).state = kTableBetting;
  call_with_table(ctx, base, table, sub_82433068);
  const float zero = guest::load_f32(base, kZero), one = guest::load_f32(base, kOne);
  for (uint32_t i = 0; i < kPositionCount; ++i) {
    const CasinoSeat* seat = seat_at_position(table_at(base, table), i);
    if (seat == nullptr) continue;
    const int32_t character = seat->character;
    AnimatedPicture& value = presentation(base).values[i];
    value.mode = 1;
    value.visible = 1;
    value.tick = 0;
    value.id = character;
    // Only characters inside the shared spring array have a spring state.
    if (static_cast<uint32_t>(character) >= kSpringCount) continue;
    const uint32_t spring = velra::game::ui::kScreenSprings + 16 * static_cast<uint32_t>(character);
    guest::store_f32(base, spring, zero);
    guest::store_f32(base, spring + 4, zero);
    guest::store_f32(base, spring + 8, zero);
    guest::store_f32(base, spring + 12, one);
  }
}

// New-deal reset: r3 = table. Clears the deal words, the dealer's hand, every
// seat in use and the money counter's table side and mode.
PPC_FUNC_IMPL(__imp__sub_82433068) {
  const uint32_t table = r32(ctx.r3);
  CasinoTableState& t = table_at(base, table);
  clear_deal_words(t);
  clear_hand(t.dealer);
  // At most the four seats of the record are in use.
  const uint32_t seats = static_cast<uint32_t>(t.seats_in_use.get());
  for (uint32_t k = 0; k < seats && k < kSeatCount; ++k) {
    ctx.r3 = seat_address(table, k);
    sub_82432798(ctx, base);
  }
  MoneyPanel& c = counter(base);
  c.label = 0;
  c.first.target = 0;
  c.first.current = 0;
  c.first.step = 0;
}
