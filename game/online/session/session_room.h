// Host helpers of the session room: the counted id lists (the member list is
// one), the network layer's state words the room reads, the session host test,
// member 0's peer address and the small type-8 messages of the room.
#pragma once

#include <cstdint>

#include "online/session/net_message.h"
#include "online/session/net_records.h"
#include "ppc/ppc_memory.h"

namespace velra::game::online {

// ---- Counted id lists: {u32 revision, u32 count, 12-byte entries, u64 id first} ----

// Entries in use, never more than the list holds.
uint32_t list_count(uint8_t* base, uint32_t list);
// Position of the first entry in use with the id, count when absent.
uint32_t list_find(uint8_t* base, uint32_t list, uint64_t id);
// 1 when the id is not 0 and in use in the list.
bool list_contains(uint8_t* base, uint32_t list, uint64_t id);
// Removes entry i: later entries move one place down, the vacated last entry
// is cleared and the count drops. The revision is the caller's.
void list_remove_at(uint8_t* base, uint32_t list, uint32_t i);

// ---- The network layer's state record (its address is the word at 0x82E27BD8) ----

constexpr uint32_t kNetSessionObject = 32;  // the network session object
constexpr uint32_t kNetSessionState = 104;  // 2 or 139 enable the events' extra callback
constexpr uint32_t kNetRequestWord = 108;   // bit 0: another request asked for
constexpr uint32_t kNetHostWord = 272;      // non-zero on the platform session's host
constexpr uint32_t kNetOpenFlag = 280;      // 0 allows the third session request
constexpr uint32_t kNetQuiet = 6968;        // non-zero: no event sending, no result words
constexpr uint32_t kNetLocalName = 7092;    // the local player's narrow name

uint32_t net_state(uint8_t* base);
// A word of the state record, 0 when there is none.
uint32_t net_word(uint8_t* base, uint32_t offset);
void set_net_word(uint8_t* base, uint32_t offset, uint32_t value);

// The mode word of the session's player list (bit 0: the fixed ids below are
// the player list; bit 3: the events' extra callback).
constexpr uint32_t kModeWord = 0x8342D690;
constexpr uint32_t kFixedPlayerIds = 0x8342D698;  // four u64, ending at the first 0

// ---- Roles ----

// The local machine is the session host (member 0, or the first peer while
// the member list is empty).
bool session_host(PPCContext& ctx, uint8_t* base);
// The local player stands first in the network layer's player list.
bool first_in_player_list(PPCContext& ctx, uint8_t* base);
// The local player is listed in the member list.
bool locally_listed(PPCContext& ctx, uint8_t* base);

// Guest address of the address word of the peer record with the id, 0 when
// the id has no record.
uint32_t peer_address_word(PPCContext& ctx, uint8_t* base, uint64_t id);
// Guest address of member 0's peer address word (the first peer's while the
// member list is empty), 0 when that player has no peer record.
uint32_t member0_address_word(PPCContext& ctx, uint8_t* base);

// ---- Messages ----

// A 30-byte type-8 message with its code, the word at +22 and the word at +26.
void build_code_message(PPCContext& ctx, uint8_t* base, uint32_t message, uint8_t code,
                        uint32_t reference, uint32_t word26, uint64_t stamp);
// The stamped single send to the address word at `address_word` (0: nothing leaves).
void send_to(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t address_word);
// The list send without result words.
void send_to_list(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t count,
                  uint32_t address_words);
// The type-16 message of the local member list block.
void build_member_list_message(PPCContext& ctx, uint8_t* base, uint32_t message);
// Sends `message` once to every other peer.
void send_to_other_peers(PPCContext& ctx, uint8_t* base, uint32_t message);
// Stores `message` in the reliable slot with the sequence number and sends it.
void store_in_slot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t message,
                   uint32_t sequence);
// Raises the settings revision and stores and sends the settings block in the
// reliable slot at +648.
void publish_settings(PPCContext& ctx, uint8_t* base);
// Sets the pending request of the local machine, stamped with the tick now.
void set_pending_request(PPCContext& ctx, uint8_t* base, uint32_t request);

// The room reset (clears the per-member and start state).
void room_reset(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::online
