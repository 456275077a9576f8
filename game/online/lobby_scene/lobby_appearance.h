// The appearance table of the lobby characters: per character slot whether
// it holds a character and whether that character was last seen shown, so
// that every arrival, departure and change of visibility starts exactly one
// effect of the lobby's effect pool. Big-endian guest memory; main guest
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/lobby_scene/lobby_actor.h"
#include "ppc/guest.h"

namespace velra::game::online {

constexpr uint32_t kLobbyAppearance = 0x8349E1D4;  // followed by the flow's flag bytes

struct AppearanceSlot {
  uint8_t occupied;  // the slot holds a character
  uint8_t unseen;    // last state seen: 0 shown, 1 not shown
};

struct LobbyAppearanceTable {
  uint8_t enabled;                           // +0 0: every call is ignored
  AppearanceSlot slots[kLobbyActorRecords];  // +1 + 2 * slot
  uint8_t pad35;                             // +35
};
static_assert(offsetof(LobbyAppearanceTable, slots) == 1);
static_assert(sizeof(LobbyAppearanceTable) == 36);

inline LobbyAppearanceTable& lobby_appearance(uint8_t* base, uint32_t table) {
  return guest::at<LobbyAppearanceTable>(base, table);
}

// A character shows while its published status carries 0x02 and not 0x10.
inline bool character_shown(uint8_t status) {
  return (status & kStatusShown) != 0 && (status & kStatusHidden) == 0;
}
// The state the table keeps for a status: 0 shown, 1 not shown.
inline uint8_t unseen_state(uint8_t status) { return character_shown(status) ? 0 : 1; }

// The table's first fill, once the lobby's intro has run: every slot's
// occupancy from its character record, the state of every occupied slot from
// its status (an empty slot keeps the state it had); then the table is
// enabled.
void fill_lobby_appearance(uint8_t* base, uint32_t table);

}  // namespace velra::game::online
