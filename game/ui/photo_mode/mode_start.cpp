// Start routine of play mode 7, the casino: reached through a guest function
// pointer of the game flow's data. It sets the settings block's mode value,
// marks the casino task as running, (re)creates its script fiber in slot 4
// and resets the parameters of the current camera track slot.
#include "velra_pch.h"

namespace {

using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kModeValue = 7;
constexpr uint32_t kCasinoRunWord = 0x82E22540;
constexpr uint32_t kCasinoTaskSlot = 4;
constexpr uint32_t kCasinoTask = 0x824410A0;
constexpr uint32_t kTracks = 0x839BC490;     // guest address of the eight SceneTrackSlots
constexpr uint32_t kTrackSlot = 0x839BC4B8;  // index of the current slot, 8 or more = none
constexpr uint32_t kTrackSize = 4144;
constexpr uint32_t kTrackSlots = 8;
constexpr uint32_t kTrackActive = 3620;
constexpr uint32_t kTrackParameters = 2880;  // 48 bytes, cleared
constexpr uint32_t kTrackParameterBytes = 48;
constexpr uint32_t kTrackWord2928 = 2928;  // set to 15
constexpr uint32_t kTrackWord2932 = 2932;  // set to 1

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
  const uint32_t index = load_u32(base, kTrackSlot);
  if (index >= kTrackSlots) return;
  const uint32_t slot = load_u32(base, kTracks) + kTrackSize * index;
  if (load_u32(base, slot + kTrackActive) == 0) return;
  store_u32(base, slot + kTrackWord2932, 1);
  store_u32(base, slot + kTrackWord2928, 15);
  for (uint32_t i = 0; i < kTrackParameterBytes; i += 4) {
    store_u32(base, slot + kTrackParameters + i, 0);
  }
}
