// The selection cursor's navigation, run by the overlay placement right after
// it has written the characters' pixel points and visible flags.
#pragma once

#include <array>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

constexpr uint32_t kLobbySlots = 17;

// scene = the LobbyScene; menu = the menu byte; visible = this frame's flags;
// best0 = the float of the screen's width x height, the initial best distance.
void navigate_lobby_selection(PPCContext& ctx, uint8_t* base, uint32_t scene, uint8_t menu,
                              const std::array<bool, kLobbySlots>& visible, float best0);

}  // namespace velra::game::online
