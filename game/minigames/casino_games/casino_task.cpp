// The casino task, the entry routine of script slot 4 while the casino runs,
// and its hub step: once per frame the step performs a requested change of
// the hub's state (after the 10-frame fade when the hub starts a game), lets
// the fade counter run down after a game with the portraits rebuilt at its
// end, and runs the current state's update from the state table.
#include "minigames/casino_games/casino_hub.h"
#include "ui/photo_mode/camera_track_reset.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {

// Rebuilds the hub portraits: the girls seated at the cursor's game, listed
// in a stack buffer of nine words, are handed to the portrait set-up.
void rebuild_portraits(PPCContext& ctx, uint8_t* base, const CasinoBlock& block) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t list = frame.local(0x50);
  ctx.r3 = static_cast<uint32_t>(block.cursor.get());
  ctx.r4 = kCasinoBlockAddress + offsetof(CasinoBlock, girl_game);
  ctx.r5 = list;
  sub_824433D0(ctx, base);
  ctx.r4 = r32(ctx.r3);
  ctx.r3 = list;
  sub_824434D8(ctx, base);
}

}  // namespace

// Casino task: clears the state words and the fade counter, enters the
// loading state, then each frame marks the casino as running, runs the hub
// step unless the game flow holds the scene, and waits one frame. Never
// returns; the casino's end deletes the slot.
PPC_FUNC_IMPL(__imp__sub_824410A0) {
  CasinoBlock& block = casino_block(base);
  block.state = kCasinoLoading;
  block.next_state = kCasinoLoading;
  block.fade_counter = 0;
  call_state_routine(ctx, base, kCasinoStateTable, kCasinoLoading, kStateEnter);
  block.task_byte = 0;
  for (;;) {
    block.running = 1;
    if (guest::load_u8(base, kSceneHoldByte) != 1 && guest::load_u8(base, kSceneHoldByte2) != 1) {
      ctx.r3 = kCasinoBlockAddress;
      sub_82441288(ctx, base);
    }
    casino_wait_frame(ctx, base);
  }
}

// Hub step, r3 = CasinoBlock. No result.
PPC_FUNC_IMPL(__imp__sub_82441288) {
  const uint32_t address = r32(ctx.r3);
  CasinoBlock& block = guest::at<CasinoBlock>(base, address);
  const int32_t requested = block.next_state;
  if (block.state == kCasinoHub && requested != kCasinoHub && requested != kCasinoLeaving) {
    // The hub starts a game: ten steps only count, the tenth goes on.
    if (block.fade_counter <= kCasinoFadeFrames - 1) block.fade_counter = block.fade_counter + 1;
    if (block.fade_counter < kCasinoFadeFrames) return;
    block.fade_counter = 0;
    start_casino_fade(ctx, base, kHubToGameFadeFrames);
  } else if (block.fade_counter > 0) {
    block.fade_counter = block.fade_counter - 1;
    if (block.fade_counter == 0) rebuild_portraits(ctx, base, block);
  }
  ctx.r3 = address;
  change_state(ctx, base, address, kCasinoStateTable);
  velra::game::minigame::reset_camera_track(base, velra::game::minigame::kCasinoCameraHold);
  call_state_routine(ctx, base, kCasinoStateTable, static_cast<uint32_t>(block.state.get()),
                     kStateUpdate);
}
