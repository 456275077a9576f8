// The per-frame UI update, run inside the UI frame entry before the UI draw
// list is rendered. Its order is fixed: game-mode change check, screen
// dimmer, the 34 windows in table order, the dialogue, the four layer
// transitions, the five caption records, the display items, the 2D pulse
// values (not while paused) and the virtual screen size.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;

constexpr uint32_t kGameMode = 0x833B84C8;
constexpr uint32_t kLastGameMode = 0x833B93AD;
constexpr uint32_t kModeEntryFlag = 0x833B93B8;
constexpr uint32_t kModeEntryWord = 0x833B93C0;
constexpr uint32_t kBannerRecord = 0x82E253F4;
constexpr uint32_t kPhotoOverlay = 0x83C10B98;
constexpr uint32_t kCaptionRecords = 0x83C0EFD0;
constexpr uint32_t kCaptionRecordSize = 1416;
constexpr uint32_t kCaptionRecordCount = 5;
using velra::game::drawing_2d::kDisplayHeight;
using velra::game::drawing_2d::kDisplayWidth;

bool banner_mode(uint32_t mode) { return mode >= 3 && mode <= 5; }

}  // namespace

// Per-frame UI update. In the frame in which the game mode changes only the
// change is recorded (entering modes 3 to 5 raises the mode-entry flags);
// the banner (modes 3 to 5 while the entry flag is set) and the photo
// overlay run in frames without a change.
PPC_FUNC_IMPL(__imp__sub_824C5000) {
  const uint32_t mode = guest::load_u32(base, kGameMode);
  if (mode == guest::load_u8(base, kLastGameMode)) {
    if (banner_mode(mode) && guest::load_u8(base, kModeEntryFlag) != 0) {
      ctx.r3 = kBannerRecord;
      sub_824EF528(ctx, base);
    }
    ctx.r3 = kPhotoOverlay;
    sub_824F51E8(ctx, base);
  } else {
    if (banner_mode(mode)) {
      guest::store_u32(base, kModeEntryWord, 1);
      guest::store_u8(base, kModeEntryFlag, 1);
    }
    guest::store_u8(base, kLastGameMode, static_cast<uint8_t>(mode));
  }
  sub_824C5568(ctx, base);
  for (uint32_t id = 0; id < kWindowCount; ++id) {
    ctx.r3 = window_address(id);
    ctx.r4 = callbacks_address(id);
    sub_824C4450(ctx, base);
  }
  sub_824D8B98(ctx, base);
  for (uint32_t index = 0; index < kLayerCount; ++index) {
    guest::store_u32(base, kCurrentLayer, index);
    ctx.r3 = layer_address(index) + 160;
    ctx.r4 = kLayerCallbacks;
    sub_824C4450(ctx, base);
  }
  for (uint32_t k = 0; k < kCaptionRecordCount; ++k) {
    ctx.r3 = kCaptionRecords + kCaptionRecordSize * k;
    sub_824F03B8(ctx, base);
  }
  sub_824DA5C0(ctx, base);
  if (guest::load_u8(base, kPauseByte) == 0) sub_824E3E20(ctx, base);
  ctx.r3 = 720;
  ctx.r4 = 480;
  sub_824E3FC8(ctx, base);
  ctx.r3 = guest::load_u32(base, kDisplayWidth);
  ctx.r4 = guest::load_u32(base, kDisplayHeight);
  sub_824E3FC8(ctx, base);
}
