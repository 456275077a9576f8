// Placement of the dialogue window for the vacation screens: the number of
// text lines sizes the window, which sits centred on the display and rises by
// one line height (24 units) per line above its bottom edge; the screen picks
// the window's two mode bytes. Only fields of the dialogue stack are written;
// opening the window and revealing the text belong to the text layer.
#include <cstdint>

#include "guest.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "velra_pch.h"

namespace {

using velra::game::ui_text::DialogueStack;

constexpr uint32_t kDisplayWidth = 0x83DC8680;  // u32, the 2D layer's display width
constexpr uint32_t kLineHeight = 0x833BE2D8;    // s32, height of a text line
constexpr uint32_t kScaleY = 0x82BF6D94;        // f32, vertical scale of the 2D layer

constexpr uint32_t kWindowWidth = 1044;
constexpr int32_t kBottom = 648, kLineStep = 24;
constexpr uint8_t kCurrentScreen = 254;

struct Modes {
  uint8_t flag, style;
};

// Mode bytes by screen: the vacation menu screens (1, 2, 5) use the framed
// style, the map (3) and screen 9 the plain one; elsewhere the flag is off.
Modes modes_of_screen(int8_t screen) {
  switch (screen) {
    case 1:
    case 2:
    case 5: return {1, 1};
    case 3:
    case 9: return {1, 0};
    default: return {0, 0};
  }
}

}  // namespace

// r3 = number of text lines, r4 = the dialogue flag to set (its bit 0), or -1
// to take both mode bytes from the screen, r5 = screen id (low byte; 254 = the
// current screen). Lays out the window for that many lines.
PPC_FUNC_IMPL(__imp__sub_826CF340) {
  auto& ds = guest::at<DialogueStack>(base, velra::game::ui_text::kDialogueStack);
  const uint32_t n = guest::r32(ctx.r3);
  const uint32_t mode = guest::r32(ctx.r4);
  auto screen = static_cast<uint8_t>(ctx.r5);
  if (screen == kCurrentScreen) {
    screen = static_cast<uint8_t>(velra::game::screens::manager(base).current);
  }
  const Modes modes = mode != 0xFFFFFFFFu ? Modes{static_cast<uint8_t>(mode & 1), 0}
                                          : modes_of_screen(static_cast<int8_t>(screen));
  ds.byte2125 = modes.flag;
  ds.style = modes.style;

  ds.max_lines = static_cast<int8_t>(n);
  const uint32_t x = (guest::load_u32(base, kDisplayWidth) - kWindowWidth) >> 1;
  ds.x = static_cast<int16_t>(x);
  ds.right = static_cast<int16_t>(int16_t{ds.width_plain} + static_cast<int16_t>(x));
  ds.width = int16_t{ds.width_plain};
  const auto y = static_cast<int16_t>(static_cast<uint32_t>(kBottom) - kLineStep * n);
  ds.y = y;
  ds.text_y = y;
  const float height = static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kLineHeight)));
  const int32_t pitch = guest::to_s32(height * guest::load_f32(base, kScaleY));
  ds.height = static_cast<int16_t>((static_cast<uint32_t>(pitch) + 3) * n);
}
