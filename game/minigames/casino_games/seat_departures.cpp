// A computer character leaving the blackjack table and the one who takes
// its seat. After each deal a character whose mood has swung far may get up;
// the casino picks a character from another table to replace it, and the
// leaving character goes to the table the newcomer came from. The table's
// state machine runs the three steps as it enters states 8, 9 and 10: who
// leaves (farewell line and fade-out), the newcomer's assets with a loading
// display, then the swap with the fade-in and the greeting.
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/seat_comments.h"
#include "minigames/casino_games/table_draws.h"
#include "minigames/casino_games/table_hands.h"
#include "minigames/casino_games/table_seating.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

constexpr uint32_t kLeaveChance = 99;  // draws 0 to 99 against twice the mood
constexpr uint32_t kSteadyMood = 6;    // moods up to this size never leave
constexpr int32_t kFadeWait = 60;
constexpr int32_t kDepartureMoneyMode = 4;

enum PortraitMode : int32_t { kFadeIn = 1, kFadeOut = 2 };

// Newcomer's assets: the character's asset number, requested for the seat's
// character slot in two asset groups.
constexpr uint32_t kAssetNumbers = 0x82BE4B74;
constexpr uint32_t kVoiceGroup = 3, kVoiceLoad = 1;
constexpr uint32_t kModelGroup = 4, kModelLoad = 7;

// The loading display, started as display entry 0 while the assets load.
constexpr uint32_t kLoadingDisplay = 0x83DC9300;
constexpr uint32_t kLoadingX = 0x823EBDD0;
constexpr uint32_t kLoadingY = 0x821CE840;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kLoadingScale = 0x8228BBA8;

AnimatedPicture& portrait(uint8_t* base, uint32_t p) {
  return guest::at<TablePresentation>(base, kPresentation).values[p];
}

// The first table position holding seat s; `none` when no position does.
uint32_t first_position_of(uint8_t* base, uint32_t table, uint32_t s, uint32_t none) {
  for (uint32_t p = 0; p < kPositionCount; ++p) {
    if (static_cast<uint32_t>(table_at(base, table).positions[p].get()) == s) return p;
  }
  return none;
}

// A character's portrait spring starts from rest at full value: {0, 0, 0, 1}.
// Only the nine characters have a spring state.
void reset_spring(uint8_t* base, uint32_t character) {
  if (character >= kCasinoCharacters) return;
  const float rest = guest::load_f32(base, kZero), full = guest::load_f32(base, kOne);
  const uint32_t at = velra::game::ui::kScreenSprings + 16 * character;
  guest::store_f32(base, at, rest);
  guest::store_f32(base, at + 4, rest);
  guest::store_f32(base, at + 8, rest);
  guest::store_f32(base, at + 12, full);
}

// Says a comment of `kind` from seat s at position p; when it does not start
// the table waits 60 frames instead of the speech.
void say(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t s, int32_t kind, uint32_t p) {
  seat_comment(ctx, base, table, static_cast<int32_t>(s), kind, p);
  if (r32(ctx.r3) == 0) table_at(base, table).wait = kFadeWait;
}

void request_assets(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t slot, uint32_t asset,
                    uint32_t load) {
  ctx.r3 = group;
  ctx.r4 = slot & 0xFF;
  ctx.r5 = asset;
  ctx.r6 = load;
  ctx.r7 = 1;
  ctx.r8 = 0;
  sub_8266FEE0(ctx, base);
}

uint32_t character_word(uint32_t words, uint32_t character) { return words + 4 * character; }

}  // namespace

// Who leaves, entering state 8: r3 = table. The positions are tried in order;
// a computer seat whose mood is above 6 either way leaves with a chance of
// twice its mood in percent. At most one seat leaves per deal: the casino
// picks its replacement, it says its farewell and its portraits fade out. In
// every case the money counter takes mode 4.
PPC_FUNC_IMPL(__imp__sub_82435B40) {
  const uint32_t table = r32(ctx.r3);
  table_at(base, table).departing_seat = kNobodyLeaves;
  for (uint32_t i = 0; i < kPositionCount; ++i) {
    const auto s = static_cast<uint32_t>(table_at(base, table).positions[i].get());
    if (s == 0 || s >= kSeatCount) continue;  // the player, or nobody
    const int32_t mood = table_at(base, table).seats[s].mood;
    const uint32_t m = mood < 0 ? 0u - static_cast<uint32_t>(mood) : static_cast<uint32_t>(mood);
    if (m <= kSteadyMood) continue;
    if (draw_up_to(ctx, base, kLeaveChance) >= 2 * m) continue;

    table_at(base, table).departing_seat = static_cast<int32_t>(s);
    ctx.r3 = kCasinoBlock;
    sub_82442D08(ctx, base);
    table_at(base, table).replacement = static_cast<int32_t>(r32(ctx.r3));
    say(ctx, base, table, s, kCommentLeaving, i);
    for (uint32_t p = 0; p < kPositionCount; ++p) {
      if (static_cast<uint32_t>(table_at(base, table).positions[p].get()) != s) continue;
      auto& o = portrait(base, p);
      o.mode = kFadeOut;
      reset_spring(base, static_cast<uint32_t>(o.id.get()));
      o.tick = 0;
      table_at(base, table).wait = kFadeWait;
    }
    break;
  }
  guest::at<MoneyPanel>(base, kMoneyPanel).label = kDepartureMoneyMode;
}

// The newcomer's assets, entering state 9: r3 = table. With a seat leaving,
// the newcomer's assets are requested for the seat's character slot, and
// while anything is still loading the loading display is started.
PPC_FUNC_IMPL(__imp__sub_82435DB8) {
  const uint32_t table = r32(ctx.r3);
  const auto t = static_cast<uint32_t>(table_at(base, table).departing_seat.get());
  if (t == static_cast<uint32_t>(kNobodyLeaves)) return;
  const auto newcomer = static_cast<uint32_t>(table_at(base, table).replacement.get());
  if (first_position_of(base, table, t, kPositionCount) < kPositionCount &&
      newcomer < kCasinoCharacters) {
    const uint32_t asset = guest::load_u8(base, kAssetNumbers + newcomer);
    request_assets(ctx, base, kVoiceGroup, t - 1, asset, kVoiceLoad);
    request_assets(ctx, base, kModelGroup, t - 1, asset, kModelLoad);
  }
  sub_8266EC30(ctx, base);
  if (static_cast<float>(ctx.f1) == guest::load_f32(base, kOne)) return;

  const uint32_t d = kLoadingDisplay;
  guest::store_f32(base, d + 0, guest::load_f32(base, kLoadingX));
  guest::store_f32(base, d + 4, guest::load_f32(base, kLoadingY));
  guest::store_u8(base, d + 8, 0);
  guest::store_u8(base, d + 9, 0xAA);
  guest::store_u8(base, d + 10, 2);
  for (uint32_t i = 11; i < 16; ++i) guest::store_u8(base, d + i, 0);
  guest::store_u32(base, d + 16, 0);
  guest::store_u16(base, d + 20, 0xFFFF);
  guest::store_f32(base, d + 24, guest::load_f32(base, kZero));
  guest::store_f32(base, d + 28, guest::load_f32(base, kLoadingScale));
  guest::store_f32(base, d + 32, guest::load_f32(base, kZero));
  guest::store_u32(base, d + 36, 0);
  ctx.r3 = d;
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = 0;
  sub_824EFF48(ctx, base);
}

// The swap, entering state 10: r3 = table. The leaving character and the
// newcomer exchange their recorded positions; the newcomer takes the seat
// afresh (mood and chips 0); the leaving character goes to the newcomer's
// former table; the newcomer's portrait fades in and it greets the table.
// Words indexed by a character outside the nine are left alone, and a seat
// at no position has no portrait to fade in.
PPC_FUNC_IMPL(__imp__sub_82435F08) {
  const uint32_t table = r32(ctx.r3);
  const auto s = static_cast<uint32_t>(table_at(base, table).departing_seat.get());
  if (s >= kSeatCount) return;  // nobody leaves
  const uint32_t seat = seat_address(table, s);
  const auto o = static_cast<uint32_t>(table_at(base, table).seats[s].character.get());
  const auto n = static_cast<uint32_t>(table_at(base, table).replacement.get());
  const bool known = o < kCasinoCharacters && n < kCasinoCharacters;
  if (known) {
    const uint32_t pn = guest::load_u32(base, character_word(kCharacterPositions, n));
    const uint32_t po = guest::load_u32(base, character_word(kCharacterPositions, o));
    guest::store_u32(base, character_word(kCharacterPositions, n), po);
    guest::store_u32(base, character_word(kCharacterPositions, o), pn);
  }

  seat_newcomer(ctx, base, seat, static_cast<int32_t>(n));

  if (known) {
    const uint32_t k = guest::load_u32(base, character_word(kCharacterTableKinds, n));
    guest::store_u32(base, character_word(kCharacterTableKinds, n),
                     guest::load_u32(base, kBlackjackTableKind));
    ctx.r3 = kCasinoBlock;
    ctx.r4 = k;
    ctx.r5 = o;
    sub_82442198(ctx, base);
    guest::store_u32(base, character_word(kCharacterTableKinds, o), k);
  }

  reset_spring(base, n);
  const uint32_t p = first_position_of(base, table, s, kNoSoundPosition);
  if (p < kPositionCount) {
    auto& v = portrait(base, p);
    v.mode = kFadeIn;
    v.visible = 1;
    v.id = n;
    v.tick = 0;
  }
  say(ctx, base, table, s, kCommentJoined, first_position_of(base, table, s, 0));
}
