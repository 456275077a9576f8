// Money of the match: bonus awards for single plays, the match prize at the
// end of the set and, online, the result record in the session's history.
// Both amounts collect per team in the prize words that the payout screen
// shows. They are paid only in the paying mode (mode word 4) and in online
// play, where every amount is one fiftieth of the offline one.
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/match_money.h"
#include "ui/photo_mode/minigame_session.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::volleyball;
namespace minigame = velra::game::minigame;

namespace {

constexpr uint32_t kPayingMode = 4;
constexpr int32_t kAbortPrize = 1000;
constexpr int32_t kShutoutPrize = 240000;
constexpr int32_t kWinPrize = 50000, kMarginPrize = 20000;
constexpr uint32_t kPopupPositions = 0x833B5380;  // 16 bytes at + 2048 per player
constexpr uint32_t kPopupPositionStride = 2048;
constexpr uint32_t kIdentityRoutineWord = 0x821F7574;

// The session block's result history.
constexpr uint32_t kHistoryIndex = 0x83C14160;
constexpr uint32_t kHistory = 0x83C14168;  // 32 entries of 24 bytes
constexpr uint32_t kHistoryEntries = 32;
constexpr uint32_t kHistoryEntrySize = 24;
enum HistoryKind : uint32_t { kOwnResult = 0, kSlotTotal = 1, kSlotWin = 2 };

bool online(const uint8_t* base) {
  return guest::load_u32(base, minigame::kOnlineMode.address) != 0;
}

bool paying(const uint8_t* base) {
  return guest::load_u32(base, minigame::kResultState.address) == kPayingMode || online(base);
}

bool bonus_team(uint8_t* base, uint32_t t) {
  return guest::at<VolleyTeamRecord>(base, kTeamRecords + sizeof(VolleyTeamRecord) * t)
             .pad_member == 1;
}

uint64_t identity(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, guest::load_u32(base, kIdentityRoutineWord));
  return ctx.r3;
}

// The id of session slot h, the local player's when the slot has none.
uint64_t slot_identity(PPCContext& ctx, uint8_t* base, uint32_t h) {
  ctx.r3 = h;
  sub_825234B0(ctx, base);
  const uint64_t id = ctx.r3;
  return id != 0 ? id : identity(ctx, base);
}

int32_t team_total(const uint8_t* base, uint32_t t) {
  return static_cast<int32_t>(guest::load_u32(base, match_prize_address(t)) +
                              guest::load_u32(base, bonus_total_address(t)));
}

void add_total(uint8_t* base, uint32_t at, int32_t amount) {
  guest::store_u64(base, at, guest::load_u64(base, at) + guest::sign_extend(amount));
}

// Writes the history entry at the current index and advances it; the index
// wraps from 31 to 0, and an index past the 32 entries writes entry 0.
void write_history(uint8_t* base, uint32_t kind, uint64_t id, uint64_t value) {
  uint32_t index = guest::load_u32(base, kHistoryIndex);
  if (index >= kHistoryEntries) index = 0;
  const uint32_t entry = kHistory + kHistoryEntrySize * index;
  guest::store_u32(base, entry, kind);
  guest::store_u64(base, entry + 8, id);
  guest::store_u64(base, entry + 16, value);
  guest::store_u32(base, kHistoryIndex, index == kHistoryEntries - 1 ? 0 : index + 1);
}

// x / 50 toward zero as the guest forms it: the high word of x * 0x51EB851F,
// shifted right by 4, plus one for a negative quotient.
int32_t divide_by_50(int32_t x) {
  const auto high = static_cast<int32_t>((int64_t{x} * 0x51EB851F) >> 32);
  const int32_t q = high >> 4;
  return q + static_cast<int32_t>(static_cast<uint32_t>(q) >> 31);
}

}  // namespace

// ---- Match prize of the side byte's team: 1000 for an aborted online match;
// else 240000 for a set without a point lost, or 50000 + 20000 h with h the
// winning margin (1 when the score went past the target), a fiftieth online.
PPC_FUNC_IMPL(__imp__sub_8268A130) {
  if (!paying(base)) return;
  const uint32_t t = kPhaseFourTeam(base);
  // A side byte past the two teams names no team record, score or prize word.
  if (t >= kTeamCount || !bonus_team(base, t)) return;
  int32_t amount;
  if (online(base) && (minigame::kSessionFlags(base) & 1) != 0) {
    amount = kAbortPrize;
  } else {
    const int own = static_cast<int8_t>(guest::load_u8(base, kScores + t));
    const int opp = static_cast<int8_t>(guest::load_u8(base, kScores + (t ^ 1)));
    int32_t prize = kShutoutPrize;
    if (opp != 0) {
      int h = kTargetScore(base) < own ? 1 : own - opp;
      if (h < 0) h = 0;
      prize = kWinPrize + kMarginPrize * h;
    }
    amount = online(base) ? divide_by_50(prize) : prize;
  }
  guest::store_u32(base, match_prize_address(t),
                   guest::load_u32(base, match_prize_address(t)) + static_cast<uint32_t>(amount));
}

// ---- Bonus award: r3 = player (low byte), r4 = amount, r5 = popup selector.
// Only a pad-driven player of a bonus team earns it; the amount adds to the
// team's bonus total and pops up at the player (online only on the machine
// of that player's slot).
PPC_FUNC_IMPL(__imp__sub_8268A028) {
  if (!paying(base)) return;
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  int32_t amount = static_cast<int32_t>(r32(ctx.r4));
  const uint32_t selector = r32(ctx.r5);
  // A player past the four has no character record to ask.
  if (p >= kPlayerCount) return;
  const uint32_t t = p & 1;
  if (!bonus_team(base, t) || character(base, p).control != 0) return;
  if (online(base)) amount = divide_by_50(amount);

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t position = frame.local(0x50);
  guest::copy_guest(base, position, kPopupPositions + kPopupPositionStride * p, 16);
  guest::store_u32(base, bonus_total_address(t),
                   guest::load_u32(base, bonus_total_address(t)) + static_cast<uint32_t>(amount));
  if (online(base)) {
    sub_824FFC08(ctx, base);
    if (r32(ctx.r3) != p) return;
  }
  ctx.r3 = position;
  ctx.r4 = guest::sign_extend(amount);
  ctx.r5 = 0;
  ctx.r6 = selector;
  sub_824F1820(ctx, base);
}

// ---- Online result record. With session state word +280 set, the local
// player's total (prize and bonuses of the first participating slot) goes
// into the history and, when the player id holds, into the own total. With
// it clear, each session slot gets a win entry and a total entry, and the
// slot of the local player adds its total to the slot total. Without a
// participating slot (or with one past the two teams' prize words) nothing
// is recorded.
PPC_FUNC_IMPL(__imp__sub_8268A238) {
  sub_824FFC08(ctx, base);
  const uint32_t s = r32(ctx.r3);
  if (!has_prize_words(s)) return;
  if (online_session_state(base) != 0) {
    const int32_t total = team_total(base, s);
    const uint64_t id = identity(ctx, base);
    if (identity(ctx, base) != id && online_session_state(base) != 0) return;
    if (identity(ctx, base) == id) add_total(base, kOwnTotal, total);
    write_history(base, kOwnResult, id, guest::sign_extend(total));
    return;
  }
  for (uint32_t h = 0; h < 2; ++h) {
    uint64_t slot_id = slot_identity(ctx, base, h);
    uint64_t local = identity(ctx, base);
    if (slot_id == local || online_session_state(base) == 0) {
      write_history(base, kSlotWin, slot_id, kPhaseFourTeam(base) == h ? 1 : 0);
    }
    const int32_t total = team_total(base, h);
    slot_id = slot_identity(ctx, base, h);
    local = identity(ctx, base);
    if (slot_id == local || online_session_state(base) == 0) {
      write_history(base, kSlotTotal, slot_id, guest::sign_extend(total));
      if (slot_id == identity(ctx, base)) add_total(base, kSlotTotals, total);
    }
  }
}
