// Menu input helpers shared by every menu of the front end: the d-pad
// auto-repeat test of one menu input user, the input gate, the direction,
// confirm and cancel tests over all users (or the one user the game flow
// hands the menu to), and the cursor moves with their sounds.
#pragma once

#include <cstdint>

#include "ui/screen_manager/screen_manager.h"

namespace velra::game::screens {

enum class Direction : uint8_t { kUp, kDown, kLeft, kRight };

// The bits of one direction: in the pad's first and second button layouts
// and in the held set of a `MenuInputUser`.
struct DirectionBits {
  uint32_t first;
  uint32_t second;
  uint8_t held;
};
constexpr uint32_t kSecondLayout = 0x000F0000;  // any held bit selects the second layout
constexpr DirectionBits kDirectionBits[] = {
    {0x0001, 0x00010000, 0x01},
    {0x0002, 0x00020000, 0x02},
    {0x0004, 0x00040000, 0x04},
    {0x0008, 0x00080000, 0x08},
};
inline const DirectionBits& direction_bits(Direction d) {
  return kDirectionBits[static_cast<uint8_t>(d)];
}

// Buttons of a pad record's "went down" word.
constexpr uint32_t kConfirmButtons = 0x0010 | 0x0100;
constexpr uint32_t kCancelButtons = 0x0020 | 0x0200;

// The game-flow screens' controlling user: while the flow state is 17, 18 or
// 38 only the user `FlowUser` steers the menus.
constexpr Global<be<uint32_t>> kMenuFlowState{0x83984F50};
constexpr Global<be<int16_t>> kMenuFlowUser{0x83984F54};
bool single_user_menu(const uint8_t* base);
uint32_t controlling_user(const uint8_t* base);

// Address of the pad record (`CastRecord`) of cast slot `slot`.
uint32_t pad_record(PPCContext& ctx, uint8_t* base, uint32_t slot);

// Auto-repeat test of one direction for the menu input user at `user`: true on
// the frame the button goes down and every `interval` frames once the
// direction has been held longer than `delay`. An interval of 0 is taken as 1.
bool direction_repeats(PPCContext& ctx, uint8_t* base, uint32_t user, Direction d, int32_t interval,
                       int32_t delay);

// Menu input is closed while the screen manager returns, while
// `MenuInputBlock` is set and while a message box of kind 1 (or kind 3 when
// `kind3_closes`) is open.
bool menu_input_open(const uint8_t* base, bool kind3_closes = true);

// A direction over the menu users: the controlling user alone, or the first of
// users 0 to 3 that answers; vertical (5, 5), horizontal (3, 3). Closed only
// while the screen manager returns.
bool any_user_direction(PPCContext& ctx, uint8_t* base, Direction d);

// Confirm or cancel presses of this frame from the controlling user, or
// collected over users 0 to 3.
bool any_user_confirm(PPCContext& ctx, uint8_t* base);
bool any_user_cancel(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::screens
