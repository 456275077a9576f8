// Start routine of play mode 7, the casino: reached through a guest function
// pointer of the game flow's data. It sets the settings block's mode value,
// marks the casino task as running, (re)creates its script fiber in slot 4
// and resets the parameters of the current camera track slot.
#include "ui/photo_mode/camera_track_reset.h"
#include "velra_pch.h"

namespace {

using guest::store_u32;

constexpr uint32_t kModeValue = 7;
constexpr uint32_t kCasinoRunWord = 0x82E22540;
constexpr uint32_t kCasinoTaskSlot = 4;
constexpr uint32_t kCasinoTask = 0x824410A0;

}  // namespace

// Starts mode 7: mode value 7, run word 1, the casino task in fiber slot 4,
// and, when the current track slot exists and is active, its parameter
// block cleared with +2928 = 15 and +2932 = 1. No arguments, no result.
PPC_FUNC_IMPL(__imp__sub_824FE8E0) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = kModeValue;
  sub_82507FC8(ctx, base);
  store_u32(base, kCasinoRunWord, 1);
  ctx.r3 = kCasinoTaskSlot;
  ctx.r4 = kCasinoTask;
  sub_8258CD58(ctx, base);
  velra::game::minigame::reset_camera_track(base, velra::game::minigame::kCasinoCameraHold);
}
