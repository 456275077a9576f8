// The casino hub screen (hub state 1): the player moves the cursor over the
// four games, picks a stake level for the game under it, and confirms a game
// or cancels to leave the casino. For 30 frames after entering, confirm and
// cancel are not read; the first frame only builds the portraits.
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/hub_display.h"
#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

constexpr uint32_t kHubFlagByte = 0x833B8514;  // read by the leaving state
constexpr uint32_t kHubMusicTrack = 2;
constexpr int32_t kHubInputDelay = 30;

constexpr uint32_t kSoundManagerWord = 0x83986698;
constexpr uint32_t kSoundTableWord = 0x839866A0;
constexpr uint32_t kOne = 0x82063DE0;
// Words of the interface sound table.
constexpr uint32_t kStakeSound = 312, kCursorSound = 308, kConfirmSound = 320, kCancelSound = 8;

// The pad record of player slot 0: word +0 selects the low or high set of
// direction bits, +16 holds the directions, +8 the buttons pressed.
constexpr uint32_t kHighSetBits = 0x000F0000;
constexpr uint32_t kStakeDown = 0x2, kStakeUp = 0x1, kCursorBack = 0x4, kCursorForward = 0x8;
constexpr uint32_t kConfirmButtons = 0x10 | 0x100, kCancelButtons = 0x20 | 0x200;

constexpr uint32_t kFrameSize = 160;
constexpr uint32_t kListLocal = 80;

uint32_t pad_record(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824FFF20(ctx, base);
  return r32(ctx.r3);
}

// Whether the direction `low` (a bit of the low set) is held this frame.
bool direction(PPCContext& ctx, uint8_t* base, uint32_t low) {
  const uint32_t pad = pad_record(ctx, base);
  const bool high = (guest::load_u32(base, pad) & kHighSetBits) != 0;
  return (guest::load_u32(base, pad + 16) & (high ? low << 16 : low)) != 0;
}

bool pressed(PPCContext& ctx, uint8_t* base, uint32_t buttons) {
  return (guest::load_u32(base, pad_record(ctx, base) + 8) & buttons) != 0;
}

void play(PPCContext& ctx, uint8_t* base, uint32_t sound) {
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = guest::load_u32(base, guest::load_u32(base, kSoundTableWord) + sound);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kOne);
  sub_82666EB0(ctx, base);
}

void hide_portraits(uint8_t* base) {
  for (uint32_t k = 0; k < kHubPortraitCount; ++k) hub_portrait(base, k).visible = 0;
}

}  // namespace

// Hub enter: marks the first frame and the hub flag, starts the hub's music,
// resets the screen springs and sets the input delay.
PPC_FUNC_IMPL(__imp__sub_82442308) {
  CasinoBlock& block = casino_block(base);
  block.hub_first_frame = 1;
  guest::store_u8(base, kHubFlagByte, 1);
  ctx.r3 = kHubMusicTrack;
  sub_8265F2C8(ctx, base);
  sub_824C5890(ctx, base);
  casino_block(base).input_delay = kHubInputDelay;
}

// Hub update: the state table's entry, on the hub block.
PPC_FUNC_IMPL(__imp__sub_82442358) {
  ctx.r3 = kCasinoBlockAddress;
  sub_82442368(ctx, base);
}

// Hub update on block r3. Stake and cursor changes apply in the same frame
// in this order (the stake ones on the game under the cursor before it
// moves); confirm, then cancel, once the input delay has run out (cancel
// wins over a confirm of the same frame); then the panel and the portraits.
PPC_FUNC_IMPL(__imp__sub_82442368) {
  const uint32_t address = r32(ctx.r3);
  auto block = [&]() -> CasinoBlock& { return guest::at<CasinoBlock>(base, address); };
  guest::Frame frame(ctx, base, kFrameSize);

  if (block().hub_first_frame != 0) {
    block().hub_first_frame = 0;
    const uint32_t list = frame.local(kListLocal);
    ctx.r3 = guest::sign_extend(block().cursor);
    ctx.r4 = address + offsetof(CasinoBlock, girl_game);
    ctx.r5 = list;
    sub_824433D0(ctx, base);
    ctx.r4 = ctx.r3;
    ctx.r3 = list;
    sub_824434D8(ctx, base);
    return;
  }

  const auto game = static_cast<uint32_t>(block().cursor.get());
  if (game < kCasinoGameCount) {
    const auto levels = static_cast<int32_t>(guest::load_u32(base, kStakeLevelCounts + 4 * game));
    if (direction(ctx, base, kStakeDown)) {
      const int32_t o = block().stake_option[game];
      block().stake_option[game] = o == 0 ? levels - 1 : o - 1;
      play(ctx, base, kStakeSound);
    }
    if (direction(ctx, base, kStakeUp)) {
      const int32_t o = block().stake_option[game];
      block().stake_option[game] = o < levels - 1 ? o + 1 : 0;
      play(ctx, base, kStakeSound);
    }
  }
  if (direction(ctx, base, kCursorBack)) {
    const int32_t c = block().cursor;
    block().cursor = c == 0 ? 3 : c - 1;
    play(ctx, base, kCursorSound);
  }
  if (direction(ctx, base, kCursorForward)) {
    const int32_t c = block().cursor;
    block().cursor = c < 3 ? c + 1 : 0;
    play(ctx, base, kCursorSound);
  }

  if (block().input_delay > 0) {
    block().input_delay = block().input_delay - 1;
  } else {
    if (pressed(ctx, base, kConfirmButtons)) {
      const int32_t cursor = block().cursor;
      block().game_before = block().last_game.get();
      block().last_game = cursor;
      play(ctx, base, kConfirmSound);
      hide_portraits(base);
      if (static_cast<uint32_t>(cursor) < kCasinoGameCount) {
        block().next_state = cursor + kCasinoRoulette;
        if (cursor == kGamePoker) guest::at<PokerTable>(base, kPokerTable).state = 0;
      }
    }
    if (pressed(ctx, base, kCancelButtons)) {
      block().next_state = kCasinoLeaving;
      play(ctx, base, kCancelSound);
      hide_portraits(base);
      sub_824C5890(ctx, base);
    }
  }

  const int32_t cursor = block().cursor;
  const int32_t option = static_cast<uint32_t>(cursor) < kCasinoGameCount
                             ? block().stake_option[static_cast<uint32_t>(cursor)].get()
                             : 0;
  ctx.r3 = guest::sign_extend(cursor);
  ctx.r4 = guest::sign_extend(option);
  ctx.r5 = address + offsetof(CasinoBlock, girl_game);
  sub_82443048(ctx, base);

  for (uint32_t k = 0; k < kHubPortraitCount; ++k) {
    if (block().fade_counter > 0) continue;
    ctx.r3 = kHubPortraits + sizeof(AnimatedPicture) * k;
    sub_824451A0(ctx, base);
    ctx.r3 = kHubPortraits + sizeof(AnimatedPicture) * k;
    sub_82445390(ctx, base);
  }
}
