// The girls' talk at the roulette table: the reaction queued for each of the
// four participants (the table's talk scheduler acts on it once its delay has
// run out) and the participant whose voice is being handled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/casino_games/roulette_record.h"

namespace velra::game::casino_games {

struct SeatReaction {
  be<int32_t> event;    // +0 voice event to say next, -1 = nothing queued
  be<int32_t> delay;    // +4 frames before the scheduler acts on it
  be<int32_t> pending;  // +8 1 = queued by the game logic
};
static_assert(sizeof(SeatReaction) == 12);

constexpr uint32_t kParticipantCount = 4;
constexpr int32_t kNoReaction = -1;
// Participant whose voice the scheduler is handling, -1 = none.
constexpr uint32_t kTalkingParticipant = 0x82D6E654;
// The participants' girl codes (9 = empty) and their number.
constexpr uint32_t kParticipantGirls = kParticipantList + 4;
constexpr uint32_t kParticipantListCount = kParticipantList + 20;
constexpr uint32_t kEmptyParticipant = 9;

inline SeatReaction& seat_reaction(uint8_t* base, uint32_t j) {
  return guest::at<SeatReaction>(base, kSeatReactions + sizeof(SeatReaction) * j);
}

// Every participant's reaction becomes {-1, 0, 0}.
inline void reset_seat_reactions(uint8_t* base) {
  for (uint32_t j = 0; j < kParticipantCount; ++j) {
    SeatReaction& r = seat_reaction(base, j);
    r.event = kNoReaction;
    r.delay = 0;
    r.pending = 0;
  }
}

}  // namespace velra::game::casino_games
