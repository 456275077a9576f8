// Pieces the vacation menu screen's files share: its menu window (menu layer
// 0) and two-name list (menu layer 1), the close and hide steps of a layer,
// the screen changes of its commands, its sounds and the time-slot reading.
// Main thread only, inside the vacation screen's script fiber.
#pragma once

#include <cstdint>

#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "vacation/vacation_screens/vacation_screen_record.h"
#include "velra_pch.h"

namespace velra::game::vacation::menu {

constexpr uint32_t kMenuLayer = 0, kNamesLayer = 1;
constexpr uint32_t kMenuList = ui::kLayers + 4;         // list record of the menu window
constexpr uint32_t kNamesList = ui::kLayers + 232 + 4;  // list record of the two-name list
constexpr uint32_t kMenuTransition = ui::kLayers + 160;
constexpr uint32_t kLayerDescriptor = ui::kLayerCallbacks;  // open +0, close +8, argument +12
constexpr uint32_t kInput = screens::kMenuInputUsers;

// Byte offsets of the sound id table used by the menu.
enum Sound : uint32_t {
  kSoundBack = 8,
  kSoundNameCursor = 112,
  kSoundMenuCursor = 196,
  kSoundChoice = 200,
  kSoundScreen4 = 244,
};

// The slot of the day (remainder with the sign of the counter) and the day
// (truncated quarter plus one, as a byte) of the signed time-slot counter.
inline int32_t day_slot(uint8_t* base) { return items::kTimeSlot(base) % 4; }
inline uint32_t vacation_day(uint8_t* base) {
  return static_cast<uint8_t>(items::kTimeSlot(base) / 4 + 1);
}

inline VacationScreenRecord& record_at(uint8_t* base, uint32_t address) {
  return guest::at<VacationScreenRecord>(base, address);
}

// Ends a layer's window over 8 frames (closing = true) or hides it at once:
// nothing while it is already closing or closed; the current-layer word is
// set to the layer first.
inline void end_layer(PPCContext& ctx, uint8_t* base, uint32_t layer, bool closing) {
  guest::store_u32(base, ui::kCurrentLayer, layer);
  ctx.r3 = ui::layer_address(layer) + 160;
  ctx.r4 = kLayerDescriptor;
  ctx.r5 = closing ? 8 : 0;
  ctx.r6 = 0;
  sub_824C41A0(ctx, base);
}
inline void close_layer(PPCContext& ctx, uint8_t* base, uint32_t layer) {
  end_layer(ctx, base, layer, true);
}

// The change to screen `screen`: the transition style becomes 0 unless it
// holds 4.
inline void change_screen(PPCContext& ctx, uint8_t* base, uint32_t screen) {
  auto& m = screens::manager(base);
  if (m.history_mode.get() != 4) m.history_mode = 0;
  ctx.r3 = screen;
  sub_825A15D8(ctx, base);
}
// One screen back in the history.
inline void go_back(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1;
  sub_825A1428(ctx, base);
}

inline void play(PPCContext& ctx, uint8_t* base, uint32_t sound) {
  screens::play_menu_sound(ctx, base, sound);
}

// The text of a one-word-per-language table, for the player's language.
using vacation::language_text;

// Presets highlight spring `line` of the two-name list: at rest, moving to
// 1.0 from the highlighted or the dimmed value. Lines past the 18 springs
// have none.
constexpr uint32_t kHighlightValue = 0x82200B40, kDimValue = 0x823ECA00;
inline void preset_line(uint8_t* base, uint32_t line, bool highlighted) {
  if (line >= static_cast<uint32_t>(ui::kScreenSpringCount)) return;
  auto& s = guest::at<ui::UiSpring>(base, ui::kScreenSprings + 16 * line);
  s.acceleration = ui::rest_progress(base);
  s.velocity = ui::rest_progress(base);
  s.position = guest::load_f32(base, highlighted ? kHighlightValue : kDimValue);
  s.target = ui::full_progress(base);
}

}  // namespace velra::game::vacation::menu
