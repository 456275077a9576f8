// Host helpers of the network layer's session code over the SessionBlock at
// 0x83C136C8 (the session layer's SessionRecord): the member count as every
// reader takes it, the host's peer address and the small sends of control
// messages (type 8) and shared parts.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::online {

// Control message subtypes (byte +21 of a type-8 message).
enum : uint8_t {
  kControlMessageBlock = 1,
  kControlStageAnnounce = 2,
  kControlStageQuery = 3,
  kControlStageOrder = 4,
  kControlStageAck = 5,
  kControlPeerTableApplied = 7,
  kControlPlayData = 9,
  kControlMemberOneWord = 12,
  kControlPlayMinimum = 13,
  kControlPeerDataRequest = 20,
  kControlSettingsByteQuery = 21,
  kControlSettingsByteAnswer = 22,
  kControlListAck = 23,
  kControlJoin = 24,
  kControlLeave = 25,
  kControlSettingsAck = 26,
  kControlSessionInfoAck = 28,
  kControlChangeRequest = 29,
  kControlReady = 30,
  kControlListUpdate = 31,
};

// Member count clamped to the four entries.
uint32_t session_member_count(uint8_t* base);

// Guest address of the host's IPv4 word: the peer of member 0, or with an
// empty member list the peer of peer 0's id when `empty_asks_peer0` (else
// nothing); 0 when that peer is not in the table.
uint32_t host_address_word(PPCContext& ctx, uint8_t* base, bool empty_asks_peer0 = true);

// Sends `message` to the IPv4 word at `address_word` (port 1000); nothing
// without one.
void send_to_word(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t address_word);

// Sends a control message {subtype, A, B} to the IPv4 word at `address_word`.
void send_control(PPCContext& ctx, uint8_t* base, uint32_t address_word, uint8_t subtype,
                  uint32_t a, uint32_t b);

// Sends a control message {subtype, A, B} back to the socket address record
// `socket_address` (a received message's sender).
void reply_control(PPCContext& ctx, uint8_t* base, uint32_t socket_address, uint8_t subtype,
                   uint32_t a, uint32_t b);

// The session-created flag of the NetworkRoot (+272) is set: presence and
// the session listing are published again.
void republish_session(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::online
