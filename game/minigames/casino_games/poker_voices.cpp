// The poker girls' voice lines: the pick of a line for a seat and an
// occasion (the line kind), starting it at a table slot while no other table
// voice sounds, and the idle-talk timer. A girl's lines of one kind come
// without repetition (table_talk.h's pick).
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/table_talk.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

// Per character the address of her row of line-entry addresses, one per kind.
constexpr uint32_t kPokerLineTables = 0x82D67B68;
constexpr uint32_t kPokerLineKinds = 18;  // kinds 0 (new hand) to 17 (won by drops)
// Per table slot the sound parameter word of a voice played there.
constexpr uint32_t kSlotSoundParameters = 0x82D66AC0;
constexpr uint32_t kIdleSpreadWord = 0x82289888;  // bound of the idle wait's extra frames
constexpr uint32_t kIdleBase = 150;

int32_t pick_line(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t seat, uint32_t kind) {
  // The human seat never speaks here; 4 is nobody.
  if (seat == 0 || seat >= kPokerSeatCount) return kNoVoice;
  const uint32_t girl = guest::at<PokerTable>(base, table).seats[seat].girl_code;
  // A seat without a girl or a kind outside the rows has no line entry.
  if (girl >= static_cast<uint32_t>(kCasinoGirlCount) || kind >= kPokerLineKinds) return kNoVoice;
  const uint32_t row = guest::load_u32(base, kPokerLineTables + 4 * girl);
  if (row == 0) return kNoVoice;
  const uint32_t entry = guest::load_u32(base, row + 4 * kind);
  if (entry == 0) return kNoVoice;
  return pick_voice_line(ctx, base, entry);
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// r3 = table, r4 = seat, r5 = line kind; returns r3 = the sound event of a
// line the seat's girl says, or -1.
PPC_FUNC_IMPL(__imp__sub_82460180) {
  ctx.r3 = guest::sign_extend(
      pick_line(ctx, base, guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5)));
}

// r3 = table, r4 = sound event or -1, r5 = table slot; returns r3 = 1 when the
// line started (the table's voice flag then set), 0 while a table voice
// sounds or for -1: the line is dropped, not queued. A slot past the four
// plays with the sound's own parameters.
PPC_FUNC_IMPL(__imp__sub_824602B8) {
  const uint32_t table = guest::r32(ctx.r3);
  const auto event = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t slot = guest::r32(ctx.r5);
  const int32_t busy = table_voices(ctx, base);
  ctx.r3 = 0;
  if (busy > 0 || event == kNoVoice) return;
  ctx.r3 = guest::load_u32(base, velra::game::sound_manager::kSoundManagerWord);
  ctx.r4 = guest::sign_extend(event);
  ctx.r5 = guest::sign_extend(-1);
  ctx.r6 = slot < kPokerSeatCount ? guest::load_u32(base, kSlotSoundParameters + 4 * slot) : 0;
  ctx.r7 = 1;
  ctx.r8 = static_cast<uint32_t>(4 * slot);
  ctx.r9 = 1;
  ctx.r10 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, velra::game::sound_manager::kDefaultVolume);
  sub_82667810(ctx, base);
  guest::at<PokerTable>(base, table).voice_busy = 1;
  ctx.r3 = 1;
}

// r3 = table, r4 = flag: restarts the idle talk (counter 0, next line after
// 150 frames plus a draw); a non-zero flag also forgets the last idle
// speaker. Raises the voice flag while a table voice sounds.
PPC_FUNC_IMPL(__imp__sub_82460370) {
  const uint32_t table = guest::r32(ctx.r3);
  if (guest::r32(ctx.r4) != 0) guest::at<PokerTable>(base, table).last_speaker = kNobody;
  guest::at<PokerTable>(base, table).chatter_counter = 0;
  ctx.r3 = kIdleSpreadWord;
  sub_8273FAB8(ctx, base);
  guest::at<PokerTable>(base, table).next_chatter = kIdleBase + guest::r32(ctx.r3);
  if (table_voices(ctx, base) > 0) guest::at<PokerTable>(base, table).voice_busy = 1;
}
