// The girls' talk at the roulette table: the reaction queued for each of the
// four participants (the table's talk scheduler acts on it once its delay has
// run out) and the participant whose voice is being handled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "ppc/ppc_context.h"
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

// A list of voice lines for one girl and one event: the chance in percent that
// she says anything, the lines said since the list was last refilled and
// the lines' voice ids, ended by -1.
struct VoiceChoiceList {
  be<int32_t> chance;
  be<uint32_t> used;  // bit k: line k was said
  be<int32_t> lines[32];
};
static_assert(offsetof(VoiceChoiceList, lines) == 8);
constexpr uint32_t kVoiceLineLimit = 32;  // the width of the used mask
constexpr int32_t kNoVoice = -1;

// Per girl code the address of her row of VoiceChoiceList addresses, one per
// reaction event.
constexpr uint32_t kVoiceTable = 0x82D6E61C;

// The pick without repetition over the list at `list`: with the list's chance
// (a draw in [0, 99]) one line not said since the last refill, drawn among
// them; the last one left refills the list. The voice id, or -1.
int32_t pick_voice_line(PPCContext& ctx, uint8_t* base, uint32_t list);

// The number of listed participants; a count past the four places reads
// nothing beyond them.
inline uint32_t participant_count(const uint8_t* base) {
  const uint32_t count = guest::load_u32(base, kParticipantListCount);
  return count < kParticipantCount ? count : kParticipantCount;
}

// The participant index of a girl code (the first match among the listed
// places), or kParticipantCount when she is not at the table.
uint32_t participant_of(const uint8_t* base, uint32_t girl);

// The place of a girl code among all four places, listed or not (the first
// match), or kParticipantCount when she sits at none.
uint32_t place_of(const uint8_t* base, uint32_t girl);

// Queues reaction `event` for a girl at the table: {event, delay 0, pending
// 1}. A girl not at the table has no record and queues nothing.
void queue_seat_reaction(uint8_t* base, uint32_t girl, int32_t event);

// Every participant's reaction becomes {-1, 0, 0}.
inline void reset_seat_reactions(uint8_t* base) {
  for (uint32_t j = 0; j < kParticipantCount; ++j) {
    SeatReaction& r = seat_reaction(base, j);
    r.event = kNoReaction;
    r.delay = 0;
    r.pending = 0;
  }
}

// The characters' voices still sounding at a table: the voices of the
// spoken-line classes 3 to 6, summed. The tables wait for them to end before
// the next line or step.
int32_t table_voices(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::casino_games
