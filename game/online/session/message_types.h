// The 22 message types of the session protocol as one table: the size each
// type has on the wire, how a receiver checks it, and the handler a received
// message of that type goes to. The builders take their sizes from it and
// the dispatcher of received datagrams both its size checks and its routing.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::online {

// A received datagram as the dispatcher hands it to a type's handler.
struct ReceivedMessage {
  uint32_t message;  // guest address of the datagram
  uint32_t from;     // guest address of the sender's 16-byte socket address
  uint32_t size;     // datagram size in bytes
  uint32_t state;    // guest address of the network layer's state record
};

using MessageHandler = void (*)(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);

// How a receiver checks a datagram's size before the handler sees it.
enum class SizeRule : uint8_t {
  kDropped,      // never handled, not checked
  kUnchecked,    // handed on with its size; the handler checks what it reads
  kFixed,        // the header's sum and exactly `size`
  kExtraTail,    // the header's sum and `size` + the header's extra length
  kCountedTail,  // the header's sum and `size` + the u16 at `count_offset`
  kHeaderSum,    // the header's sum only; the handler checks the rest of its shape
};

struct MessageType {
  uint8_t type;
  SizeRule rule;
  uint16_t size;           // total size, or the size without its variable part
  uint16_t unit;           // bytes per unit of the variable part (0: none)
  uint8_t count_offset;    // kCountedTail: offset of the u16 that counts the tail
  MessageHandler handler;  // 0: dropped once its size is accepted
};

// The row of `type` (0 to 21).
const MessageType& message_type(uint8_t type);

// Total size of a message of `type` whose variable part holds `units` units
// (peers, pad samples or tail bytes).
uint32_t message_size(uint8_t type, uint32_t units = 0);

// Whether a received datagram of `size` bytes passes its type's size rule.
bool size_accepted(const uint8_t* base, const MessageType& row, uint32_t message, uint32_t size);

// The handlers of the types the dispatcher handles or routes.
void handle_join_request(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_welcome(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_join_refusal(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_request(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_keep_alive(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_leave_notice(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_data(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_acknowledgement(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_sync(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_peer_list(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_record_transfer(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_player_data(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_player_state(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_chat_text(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_session_record_update(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_session_information(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_shared_data(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_advertisement(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);
void handle_advertisement_answer(PPCContext& ctx, uint8_t* base, const ReceivedMessage& received);

}  // namespace velra::game::online
