// The single entry of the session layer for received datagrams: the size is
// checked by the message type table, then the message is handled in place
// (join refusal, request, player data and state, chat, advertisement answer)
// or routed to its type's handler. A malformed or unused message is dropped
// without a trace; the dispatcher keeps no state of its own.
#include <algorithm>
#include <cstddef>

#include "message_types.h"
#include "net_message.h"
#include "net_records.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// The network layer's state record.
constexpr uint32_t kStateWord = 24;
constexpr uint32_t kSecondStateWord = 28;
constexpr uint32_t kSessionObject = 32;
constexpr uint32_t kHostFlag = 272;
constexpr uint32_t kJoinedFlag = 276;
constexpr uint32_t kRefusalReason = 6904;
constexpr uint32_t kAdmissionArea = 7320;
constexpr uint32_t kAdmissionAreaSize = 84;

constexpr uint32_t kStateIgnoreAll = 16;
constexpr uint32_t kStateAwaitingAnswer = 14;
constexpr uint32_t kStateRefused = 15;
constexpr uint32_t kSecondStateRefused = 6;
constexpr uint8_t kReasonProtocol = 4;  // protocol values differ: nothing more changes
constexpr uint32_t kRefusedEvent = 135;
constexpr uint32_t kRefusedEventValue = 136;

constexpr uint32_t kRequestAnswerCode = 31;
constexpr uint32_t kRecordTransferRecord = 0x83C13468;
constexpr uint32_t kSocketAddressIp = 4;  // u32 IPv4 address in a socket address

// The lobby flag byte of a player state and its shown bit.
constexpr uint32_t kStateShownByte = 4;
constexpr uint8_t kStateShownBit = 0x02;

uint64_t sender(uint8_t* base, const ReceivedMessage& r) {
  return guest::at<NetMessageHeader>(base, r.message).sender;
}
uint32_t sender_ip(uint8_t* base, const ReceivedMessage& r) {
  return guest::load_u32(base, r.from + kSocketAddressIp);
}
uint32_t state_word(uint8_t* base, const ReceivedMessage& r, uint32_t offset) {
  return guest::load_u32(base, r.state + offset);
}
uint32_t peers_in_use(const NetPeerTable& table) {
  return std::min<uint32_t>(table.count, kMaxPeers);
}

}  // namespace

void handle_join_request(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t ip = frame.local(0x50);
  guest::store_u32(base, ip, sender_ip(base, r));
  ctx.r3 = r.message;
  ctx.r4 = ip;
  sub_8251A2D8(ctx, base);
}

void handle_welcome(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = r.message;
  ctx.r4 = r.size;
  sub_8251A700(ctx, base);
}

// Join refusal, only while this machine waits for the host's answer: the
// reason is kept; unless the protocol values differ, the admission area is
// cleared, the state moves to refused and the session object is reset and
// told.
void handle_join_refusal(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  if (state_word(base, r, kStateWord) != kStateAwaitingAnswer) return;
  const uint8_t reason = guest::load_u8(base, r.message + kHeaderSize);
  guest::store_u32(base, r.state + kRefusalReason, reason);
  if (reason == kReasonProtocol) return;
  guest::fill_guest(base, r.state + kAdmissionArea, 0, kAdmissionAreaSize);
  guest::store_u32(base, r.state + kStateWord, kStateRefused);
  guest::store_u32(base, r.state + kSecondStateWord, kSecondStateRefused);
  const uint32_t session = r.state + kSessionObject;
  ctx.r3 = session;
  sub_82527B80(ctx, base);
  ctx.r3 = session;
  ctx.r4 = kRefusedEventValue;
  ctx.r5 = kRefusedEvent;
  sub_82527470(ctx, base);
}

// Request: answered with acknowledgement code 31 echoing the request's four
// bytes at +21, sent to the sender's address word. A sender without a
// record gets a null address, which the send ignores.
void handle_request(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t answer = frame.local(0x50);
  build_header(ctx, base, answer, kMsgAcknowledgement, message_size(kMsgAcknowledgement), 0, 0);
  auto& ack = guest::at<NetAcknowledgement>(base, answer);
  ack.code = kRequestAnswerCode;
  guest::copy_guest(base, answer + offsetof(NetAcknowledgement, reference), r.message + kHeaderSize,
                    4);
  const uint32_t record = find_peer(ctx, base, sender(base, r));
  ctx.r3 = answer;
  ctx.r4 = record != 0 ? record + static_cast<uint32_t>(offsetof(NetPeer, address)) : 0;
  ctx.r5 = kPort;
  sub_8251A258(ctx, base);
}

void handle_keep_alive(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = kPeerTable;
  ctx.r4 = r.message;
  sub_8251BA08(ctx, base);
}

void handle_leave_notice(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = r.message;
  sub_8251A510(ctx, base);
}

void handle_data(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = sender(base, r);
  ctx.r4 = r.message + kHeaderSize;
  ctx.r5 = r.size - kHeaderSize;
  sub_82530270(ctx, base);
}

void handle_acknowledgement(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = r.message;
  ctx.r4 = r.from;  // replies go back to the sender's socket address
  sub_82522470(ctx, base);
}

void handle_sync(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = kInputSyncBlock;
  ctx.r4 = r.message;
  ctx.r5 = r.from;
  sub_8251D390(ctx, base);
}

void handle_peer_list(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = r.message;
  ctx.r4 = r.size;
  sub_8251A860(ctx, base);
}

void handle_record_transfer(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = kRecordTransferRecord;
  ctx.r4 = r.message;
  sub_825217B0(ctx, base);
}

// Player data: stored into the sender's record; the network layer then
// republishes the session's description when this machine's record is
// first, whether the sender was found or not.
void handle_player_data(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  auto& table = peer_table(base);
  const uint64_t id = sender(base, r);
  for (uint32_t i = 0; i < peers_in_use(table); ++i) {
    if (table.peers[i].id != id) continue;
    guest::copy_guest(base, kPeerTable + sizeof(NetPeer) * i + offsetof(NetPeer, data),
                      r.message + kHeaderSize, sizeof(NetPeer::data));
    break;
  }
  if (table.count == 0 || table.peers[0].id != local_player_id(ctx, base)) return;
  sub_82522FF8(ctx, base);
}

// Player state: every record of the sender takes it when its millisecond
// stamp is newer (unsigned) than the one it holds. A received copy carries
// the shown bit 0x02 in its flag byte +4, which the lobby shows remote
// characters by (the sender's own publication never sets it).
void handle_player_state(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  auto& table = peer_table(base);
  const uint64_t id = sender(base, r);
  const uint32_t stamp = guest::load_u32(base, r.message + kHeaderSize);
  for (uint32_t i = 0; i < peers_in_use(table); ++i) {
    if (table.peers[i].id != id) continue;
    const uint32_t state = kPeerTable + sizeof(NetPeer) * i + offsetof(NetPeer, state);
    if (guest::load_u32(base, state) >= stamp) continue;
    guest::copy_guest(base, state, r.message + kHeaderSize, sizeof(NetPeer::state));
    guest::store_u8(base, state + kStateShownByte,
                    guest::load_u8(base, state + kStateShownByte) | kStateShownBit);
  }
}

// Chat text: delivered to the chat log (with the sender's record, 0 when it
// has none) when communication from the sender is allowed.
void handle_chat_text(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  const uint64_t id = sender(base, r);
  ctx.r3 = kPeerTable;
  ctx.r4 = id;
  sub_8251B6A8(ctx, base);
  if (guest::r32(ctx.r3) == 0) return;
  const uint32_t record = find_peer(ctx, base, id);
  ctx.r3 = kChatBuffer;
  ctx.r4 = r.message;
  ctx.r5 = record;
  sub_8251E318(ctx, base);
}

void handle_session_record_update(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = kSessionRecord;
  ctx.r4 = r.message;
  ctx.r5 = r.from;
  sub_8251FEA8(ctx, base);
}

void handle_session_information(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = kSessionRecord;
  ctx.r4 = r.message;
  sub_825208C0(ctx, base);
}

void handle_shared_data(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = kPeerTable;
  ctx.r4 = r.message;
  sub_8251C068(ctx, base);
}

void handle_advertisement(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  ctx.r3 = r.message;
  ctx.r4 = sender_ip(base, r);
  ctx.r5 = r.size;
  sub_8251A9D0(ctx, base);
}

// Advertisement answer: only a host that has joined its session passes the
// sender on to the session object.
void handle_advertisement_answer(PPCContext& ctx, uint8_t* base, const ReceivedMessage& r) {
  if (state_word(base, r, kHostFlag) == 0 || state_word(base, r, kJoinedFlag) == 0) return;
  ctx.r3 = r.state + kSessionObject;
  ctx.r4 = sender(base, r);
  sub_82525838(ctx, base);
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Received datagram: r3 = message, r4 = the sender's socket address, r5 =
// datagram size. Nothing is taken while the network state ignores all
// traffic (16); types above 21 and sizes that fail the type's rule are
// dropped.
PPC_FUNC_IMPL(__imp__sub_82519C48) {
  ReceivedMessage received{guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5),
                           guest::load_u32(base, kNetStatePointer)};
  if (guest::load_u32(base, received.state + kStateWord) == kStateIgnoreAll) return;
  const uint8_t type = guest::load_u8(base, received.message + offsetof(NetMessageHeader, type));
  if (type >= kMsgTypeCount) return;
  const MessageType& row = message_type(type);
  if (!size_accepted(base, row, received.message, received.size) || row.handler == nullptr) return;
  row.handler(ctx, base, received);
}
