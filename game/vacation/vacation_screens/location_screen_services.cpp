// Services of the vacation screens that the location screen calls: the music
// of the time of day and the test of the screens that keep the main window
// open.
#include "core/engine/music_controller.h"
#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace {

namespace items = velra::game::items;

constexpr uint32_t kEventPlace = 0x82E54009;  // s8 place of the open vacation screen
constexpr int8_t kNightPlace = 11;

constexpr uint32_t kAudioObject = 0x8398A3F4;  // word +124: the music controller
constexpr int8_t kEveningScreen = 5;           // plays its own music in the last slot
constexpr int8_t kOwnMusicScreen = 8;
constexpr int32_t kLastSlot = 3;

}  // namespace

// Music of the time of day: track 0 in the first two slots of the day, track
// 1 in the last two; nothing before the first slot (-1), on screen 8, and on
// screen 5 in the last slot of the day. The controller's music is switched
// on first.
PPC_FUNC_IMPL(__imp__sub_826E3ED8) {
  const int32_t screen = velra::game::screens::manager(base).current;
  const int32_t slot = items::kTimeSlot(base) % 4;
  if ((screen == kEveningScreen && slot == kLastSlot) || screen == kOwnMusicScreen) return;
  const uint32_t controller = guest::load_u32(base, guest::load_u32(base, kAudioObject) + 124);
  velra::game::engine::music(base, controller).enabled = 1;
  if (slot < 0) return;
  ctx.r3 = slot < 2 ? 0 : 1;
  sub_8265F2C8(ctx, base);
}

// r3 = place code (s8): 1 for the codes 2, 5, 9 and 23, and for 3 unless the
// open screen's place is 11; else 0.
PPC_FUNC_IMPL(__imp__sub_826E3E18) {
  switch (static_cast<int8_t>(ctx.r3 & 0xFF)) {
    case 2:
    case 5:
    case 9:
    case 23: ctx.r3 = 1; break;
    case 3:
      ctx.r3 = static_cast<int8_t>(guest::load_u8(base, kEventPlace)) == kNightPlace ? 0 : 1;
      break;
    default: ctx.r3 = 0;
  }
}
