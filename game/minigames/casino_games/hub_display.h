// What the casino hub shows for the game under its cursor: the four portrait
// pictures of the girls seated at that game, the stake panel with the stake
// text and the game's title, and four pulsing marker sprites. The hub screen
// steps and draws the portraits; the display routines fill them.
#pragma once

#include <cstdint>

#include "minigames/casino_games/animated_pictures.h"
#include "minigames/casino_games/casino_block.h"

namespace velra::game::casino_games {

// The hub's four portrait pictures (80 bytes each).
constexpr uint32_t kHubPortraits = 0x83A20350;
constexpr uint32_t kHubPortraitCount = 4;

inline AnimatedPicture& hub_portrait(uint8_t* base, uint32_t k) {
  return guest::at<AnimatedPicture>(base, kHubPortraits + sizeof(AnimatedPicture) * k);
}

// Stake levels, per game c = 0..3 (image data): the number of levels
// (0x82D71200 + 4c), the address of the game's list of stake-level ids
// (0x82D711F0 + 4c) and the amount of each stake-level id (0x82D711A0 + 4id).
constexpr uint32_t kStakeLevelCounts = 0x82D71200;
constexpr uint32_t kStakeLevelLists = 0x82D711F0;
constexpr uint32_t kStakeAmounts = 0x82D711A0;

}  // namespace velra::game::casino_games
