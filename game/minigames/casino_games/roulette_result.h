// The roulette's spin and result step: shared pieces other steps and tests use.
#pragma once

#include <cstdint>

namespace velra::game::casino_games {

constexpr uint32_t kRoulettePhase = 0x82E22731;    // u8 RoulettePhase 0..9
constexpr uint32_t kRouletteSubStep = 0x82E22735;  // u8 sub-step of the two waits
constexpr uint32_t kResultRecord = 0x83A7645C;     // RouletteResultRecord, 29 bytes
constexpr uint32_t kResultSpots = 0x8228A124;      // result spot of each pocket (image)
constexpr uint8_t kResultSpotCapacity = 17;

// The sound event of the win reaction: the biggest win of the round in chips,
// the player's (winnings over chip value; 0 for a chip value of 0) or an
// occupied seat's gross payout when that seat staked, picks the event.
uint32_t roulette_reaction_event(uint8_t* base, uint32_t record);

// Every girl row of the roulette's girl parameters that is not seated (state
// 2) becomes free (state 3) and loses its seat index (255).
void release_unseated_girls(uint8_t* base);

}  // namespace velra::game::casino_games
