// Host helpers shared by the peer-table senders of the session layer: the
// network layer's state record fields they read, the host tests, the
// acknowledgement builder and the sends to the other machines of the table.
#pragma once

#include <cstdint>
#include <vector>

#include "net_records.h"
#include "ppc/ppc_memory.h"

namespace velra::game::online {

// Fields of the network layer's state record (its address is the word at
// kNetStatePointer). The network session object lies inside it at +32.
namespace net_state {
constexpr uint32_t kState = 24;          // u32: 10 in a session, 14 waiting, 15 refused, 16 deaf
constexpr uint32_t kSecondState = 28;    // u32
constexpr uint32_t kSessionObject = 32;  // the session object; its first 8 bytes are the key
constexpr uint32_t kSecondKey = 40;      // 8 bytes
constexpr uint32_t kSessionState = 104;  // u32: 2 or 139 while the platform session runs
constexpr uint32_t kRequestWord = 108;   // u32: 0 when no request of the session object waits
constexpr uint32_t kHostAddress = 112;   // u32: the host's IPv4 address on a joined machine
constexpr uint32_t kHostFlag = 272;      // u32: non-zero on the platform session's host
constexpr uint32_t kJoined = 276;        // u32
constexpr uint32_t kOpen = 280;          // u32: session open for joiners
constexpr uint32_t kMatchValue = 284;    // u32: 4 bits used
constexpr uint32_t kPublicFree = 288;    // u32
constexpr uint32_t kPrivateFree = 292;   // u32
constexpr uint32_t kRefusal = 6904;      // u32: last join refusal reason
constexpr uint32_t kLocalId = 7040;      // u64: the local player's id
constexpr uint32_t kAdmission = 7320;    // 84 bytes cleared on admission
constexpr uint32_t kAdmissionSize = 84;
}  // namespace net_state

// The network layer's session record: its word +1272 (1 = open to joiners
// and the short state-resend interval) and its 38 bytes of session
// information at +1304.
constexpr uint32_t kSessionOpenWord = kSessionRecord + 1272;
static_assert(kSessionOpenWord == 0x83C13BC0);
constexpr uint32_t kSessionInformation = kSessionRecord + 1304;
constexpr uint32_t kSessionInformationSize = 38;

// Acknowledgement codes this layer sends.
constexpr uint8_t kAckPeerList = 7;
constexpr uint8_t kAckHello = 20;
constexpr uint8_t kAckSharedData = 28;

// Sizes of the variable messages for n peers.
constexpr uint32_t welcome_size(uint32_t n) { return 217 + 62 * n; }
constexpr uint32_t peer_list_size(uint32_t n) { return 26 + 62 * n; }
constexpr uint32_t kAckSize = 30;
// The receive buffer of the network layer: no datagram is larger.
constexpr uint32_t kLargestMessage = 543;

// The guest address of the network layer's state record.
uint32_t net_state_record(uint8_t* base);

// True when record 0 of the table is in use and carries the local player's
// id: this machine is the peer-table host.
bool local_heads_table(PPCContext& ctx, uint8_t* base, uint32_t table);

// Guest address of record i of the table.
inline uint32_t peer_record(uint32_t table, uint32_t i) { return table + 244 * i; }

// Writes a 30-byte acknowledgement (stamp 0) with the code and reference.
void build_acknowledgement(PPCContext& ctx, uint8_t* base, uint32_t message, uint8_t code,
                           uint32_t reference);

// Builds a 30-byte acknowledgement with the code and reference (stamp 0) and
// sends it to the address word at `address_word` through the single send, or
// through the stamped send when `stamped` (which keeps an acknowledgement's
// stamp). r3 is the send's result.
void send_acknowledgement(PPCContext& ctx, uint8_t* base, uint8_t code, uint32_t reference,
                          uint32_t address_word, bool stamped);

// The size check of the messages that list peers: the datagram size equals
// the header's total and fixed + 62 × the count byte at +count_at, and the
// type byte is `type`. The count is left in `n`.
bool peer_message_fits(uint8_t* base, uint32_t message, uint32_t size, uint8_t type,
                       uint32_t count_at, uint32_t fixed, uint32_t& n);

// Sends the message to the listed address words through the list send of
// the network layer; `results` (empty or of the same length) receives each
// send's result. Nothing is called for an empty list.
void send_to_list(PPCContext& ctx, uint8_t* base, uint32_t message,
                  const std::vector<uint32_t>& addresses, const std::vector<uint32_t>& results);

// Sends the message to every machine of the table but this one and `leave_out`
// (0: none), as the table's collect routine lists them, storing each send's
// result in the machine's record when `with_results`.
void send_to_others(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t message,
                    uint64_t leave_out, bool with_results);

}  // namespace velra::game::online
