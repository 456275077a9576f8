// The hub states of the four games (2 roulette, 3 blackjack, 4 slots, 5
// poker) and the leaving state (6). Each game state is a thin frame around
// the game's own code, described by one row: the enter starts the game on
// its record, the update runs it one frame and requests the hub when it
// answers non-zero (the slots and the poker also set the fade counter
// there), and the leave closes the game, sets the fade counter to 10 and
// starts the short fade back to the hub.
#include "minigames/casino_games/casino_hub.h"
#include "minigames/casino_games/table_talk.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;
using guest::sign_extend;

namespace {

constexpr uint32_t kBlackjackBlock = 0x82E20798;
constexpr uint32_t kPokerTable = 0x83A8DAD8;
// Sounds of level 15 and lower stop when the roulette is left.
constexpr uint32_t kRouletteSoundLevel = 15;
constexpr uint32_t kSlotsFirstState = 1;
// Hub flag set by the hub's enter; the leaving state's first frame clears it.
constexpr uint32_t kHubFlag = 0x833B8514;
constexpr uint32_t kLeavingMusicTrack = 1;
constexpr uint32_t kDialogueByte = 0x833B851E;

ChoiceMenuBlock& slots_block(uint8_t* base) {
  return guest::at<ChoiceMenuBlock>(base, kChoiceMenuBlock);
}

// ---- Roulette ----

// Starts the table, clears the talk and asks for the voices of the other
// girls in the participant list (position 0 is the player's girl).
void roulette_start(PPCContext& ctx, uint8_t* base) {
  casino_block(base).table_kind = 0;
  ctx.r3 = kRouletteRecord;
  sub_82447680(ctx, base);
  reset_seat_reactions(base);
  guest::store_u32(base, kTalkingParticipant, sign_extend(-1));
  for (uint32_t i = 1, count = participant_count(base); i < count; ++i) {
    const uint32_t girl = guest::load_u32(base, kParticipantGirls + 4 * i);
    if (girl == kEmptyParticipant) continue;
    ctx.r3 = girl;
    sub_8244FA50(ctx, base);
  }
}

// One table frame; while the player stays, the step list, the money counter
// and the talk scheduler run too. r3 = the frame's answer.
void roulette_frame(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRouletteRecord;
  sub_82447830(ctx, base);
  const uint64_t leaves = ctx.r3;
  if (r32(leaves) == 0) {
    const CasinoBlock& block = casino_block(base);
    ctx.r3 = kStepList;
    sub_8246F990(ctx, base);
    ctx.r3 = kMoneyCounterRecord;
    ctx.r4 = sign_extend(block.table_money);
    ctx.r5 = sign_extend(block.total_stake);
    ctx.r6 = sign_extend(block.winnings);
    sub_8246FD88(ctx, base);
    sub_8244F810(ctx, base);
  }
  ctx.r3 = leaves;
}

void roulette_close(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRouletteSoundLevel;
  sub_82669180(ctx, base);
}

// ---- Slots: a sub-state machine of the hub's make ----

void slots_start(PPCContext& ctx, uint8_t* base) {
  ChoiceMenuBlock& block = slots_block(base);
  block.state = kSlotsFirstState;
  block.started = 1;
  block.next_state = kSlotsFirstState;
  call_state_routine(ctx, base, kSlotsStateTable, kSlotsFirstState, kStateEnter);
}

// The requested sub-state change, then the current sub-state's update;
// r3 = its answer.
void slots_frame(PPCContext& ctx, uint8_t* base) {
  change_state(ctx, base, kChoiceMenuBlock, kSlotsStateTable);
  call_state_routine(ctx, base, kSlotsStateTable, slots_block(base).state, kStateUpdate);
}

void slots_close(PPCContext& ctx, uint8_t* base) {
  call_state_routine(ctx, base, kSlotsStateTable, slots_block(base).state, kStateLeave);
}

// ---- The rows and their engine ----

struct GameStateRow {
  uint32_t record;      // r3 of the game's routines
  PPCFunc* start;       // the enter's work
  PPCFunc* frame;       // one frame; r3 non-zero when the player leaves the table
  PPCFunc* close;       // the leave's work before the fade
  bool fade_in_update;  // the update sets the fade counter when the game ends
};

constexpr GameStateRow kRoulette{kRouletteRecord, roulette_start, roulette_frame, roulette_close,
                                 false};
constexpr GameStateRow kBlackjack{kBlackjackBlock, sub_824328B8, sub_82432A58, sub_82432C58, false};
constexpr GameStateRow kSlots{kChoiceMenuBlock, slots_start, slots_frame, slots_close, true};
constexpr GameStateRow kPoker{kPokerTable, sub_82458410, sub_824585F8, sub_82458828, true};

void game_enter(PPCContext& ctx, uint8_t* base, const GameStateRow& row) {
  ctx.r3 = row.record;
  row.start(ctx, base);
}

void game_update(PPCContext& ctx, uint8_t* base, const GameStateRow& row) {
  ctx.r3 = row.record;
  row.frame(ctx, base);
  if (r32(ctx.r3) == 0) return;
  CasinoBlock& block = casino_block(base);
  block.next_state = kCasinoHub;
  if (row.fade_in_update) block.fade_counter = kCasinoFadeFrames;
}

void game_leave(PPCContext& ctx, uint8_t* base, const GameStateRow& row) {
  ctx.r3 = row.record;
  row.close(ctx, base);
  casino_block(base).fade_counter = kCasinoFadeFrames;
  start_casino_fade(ctx, base, kGameToHubFadeFrames);
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82442758) { game_enter(ctx, base, kRoulette); }
PPC_FUNC_IMPL(__imp__sub_82442818) { game_update(ctx, base, kRoulette); }
PPC_FUNC_IMPL(__imp__sub_824428A8) { game_leave(ctx, base, kRoulette); }

PPC_FUNC_IMPL(__imp__sub_82442930) { game_enter(ctx, base, kBlackjack); }
PPC_FUNC_IMPL(__imp__sub_82442940) { game_update(ctx, base, kBlackjack); }
PPC_FUNC_IMPL(__imp__sub_82442980) { game_leave(ctx, base, kBlackjack); }

PPC_FUNC_IMPL(__imp__sub_82442A08) { game_enter(ctx, base, kSlots); }
PPC_FUNC_IMPL(__imp__sub_82442A38) { game_update(ctx, base, kSlots); }
PPC_FUNC_IMPL(__imp__sub_82442B00) { game_leave(ctx, base, kSlots); }

PPC_FUNC_IMPL(__imp__sub_82442BB0) { game_enter(ctx, base, kPoker); }
PPC_FUNC_IMPL(__imp__sub_82442BC0) { game_update(ctx, base, kPoker); }
PPC_FUNC_IMPL(__imp__sub_82442C08) { game_leave(ctx, base, kPoker); }

// Leaving, enter: keeps the seating and the stake options.
PPC_FUNC_IMPL(__imp__sub_82442C90) {
  ctx.r3 = kCasinoBlockAddress;
  sub_82442290(ctx, base);
}

// Leaving, update: the first frame only clears the hub flag; every later
// frame starts music track 1, tells the game flow that the casino event is
// done and resets the dialogue, until the event's end deletes the casino.
PPC_FUNC_IMPL(__imp__sub_82442CA0) {
  if (guest::load_u8(base, kHubFlag) != 0) {
    guest::store_u8(base, kHubFlag, 0);
    return;
  }
  ctx.r3 = kLeavingMusicTrack;
  sub_8265F2C8(ctx, base);
  guest::store_u8(base, kEventDoneByte, 1);
  guest::store_u8(base, kDialogueByte, 0);
  sub_824D98F0(ctx, base);
}
