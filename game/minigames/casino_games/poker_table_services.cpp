// Services the poker table's routines share: interface sounds, the card
// face of the player's girl, the presentation set-up and random draws.
#include "minigames/casino_games/poker_table_services.h"

#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kSoundManagerWord = 0x83986698;
// Both words hold pointers that are loaded on each call, so the addresses here are not the manager
// or the table themselves.
constexpr uint32_t kSoundIdTableWord = 0x839866A0;
constexpr uint32_t kInterfaceVolume = 0x82063DE0;
constexpr uint32_t kCardFaces = 0x82D67B8C;   // word per girl
constexpr uint32_t kGirlOfCode = 0x82BE4B58;  // byte per character code
constexpr uint32_t kPlayerCode = 0x833B8521;  // character code of slot 0

}  // namespace

void play_poker_sound(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  ctx.r3 = load_u32(base, kSoundManagerWord);
  // Two loads are needed: the word gives the table's address, then `offset` selects an id. The
  // offset counts bytes, so 368 reads the table's word 92.
  ctx.r4 = load_u32(base, load_u32(base, kSoundIdTableWord) + offset);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kInterfaceVolume);
  sub_82666EB0(ctx, base);
}

uint32_t player_card_face(const uint8_t* base) {
  // The lookup takes two steps: the character code indexes a byte table, and the byte found there
  // indexes the face words, scaled by 4.
  const uint8_t girl = guest::load_u8(base, kGirlOfCode + guest::load_u8(base, kPlayerCode));
  return load_u32(base, kCardFaces + 4u * girl);
}

uint32_t poker_draw_upto(PPCContext& ctx, uint8_t* base, uint32_t bound_word, uint32_t n) {
  // The generator takes its bound by address, so the store must come before the call and
  // overwrites whatever the caller kept in that word.
  guest::store_u32(base, bound_word, n);
  ctx.r3 = bound_word;
  sub_8273FAB8(ctx, base);
  return r32(ctx.r3);
}

uint32_t poker_draw_below(PPCContext& ctx, uint8_t* base, uint32_t bound_word, uint32_t n) {
  guest::store_u32(base, bound_word, n);
  ctx.r3 = bound_word;
  sub_8273FB98(ctx, base);
  return r32(ctx.r3);
}

void set_up_poker_presentation(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t face) {
  // The presentation block starts directly after the table, so a change to the size of PokerTable
  // moves the address passed here.
  ctx.r3 = table + sizeof(PokerTable);
  ctx.r4 = table + offsetof(PokerTable, seats);
  ctx.r5 = table + offsetof(PokerTable, seat_players);
  ctx.r6 = face;
  sub_824613D0(ctx, base);
}

}  // namespace velra::game::casino_games
