// The records of the online session layer, shared by every machine of a
// session: the 21-byte header of each datagram, the peer table with its four
// peer records, and the records of the input sync, the session room, the
// reliable slots and the session events. Big-endian as everywhere in guest
// memory; the same bytes go on the wire unchanged. Main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::online {

// Message types of the session protocol (header byte +2).
enum : uint8_t {
  kMsgJoinRequest = 0,
  kMsgWelcome = 1,
  kMsgJoinRefusal = 2,
  kMsgUnused3 = 3,
  kMsgRequest = 4,
  kMsgKeepAlive = 5,
  kMsgLeaveNotice = 6,
  kMsgData = 7,
  kMsgAcknowledgement = 8,
  kMsgSync = 9,
  kMsgPeerList = 10,
  kMsgUnused11 = 11,
  kMsgRecordTransfer = 12,
  kMsgPlayerData = 13,
  kMsgPlayerState = 14,
  kMsgChatText = 15,
  kMsgSessionRecordUpdate = 16,
  kMsgSessionInformation = 17,
  kMsgSharedData = 18,
  kMsgHostLeaving = 19,
  kMsgAdvertisement = 20,
  kMsgAdvertisementAnswer = 21,
  kMsgTypeCount = 22,
};

constexpr uint32_t kHeaderSize = 21;
constexpr uint32_t kPort = 1000;  // every datagram goes to this port

// The common header of every message. Total size on the wire is
// 2 + length + extra_length.
struct NetMessageHeader {
  guest::be<uint16_t> length;        // +0 bytes after this field, extra part not counted
  uint8_t type;                      // +2
  guest::be<uint64_t> stamp;         // +3 sender's choice; system time on stamped sends
  guest::be<uint16_t> extra_length;  // +11 variable tail of types 7 and 15, else 0
  guest::be<uint64_t> sender;        // +13 id of the sending machine's local player
};
static_assert(sizeof(NetMessageHeader) == kHeaderSize);
static_assert(offsetof(NetMessageHeader, stamp) == 3);
static_assert(offsetof(NetMessageHeader, extra_length) == 11);
static_assert(offsetof(NetMessageHeader, sender) == 13);

inline uint32_t message_total(const NetMessageHeader& h) { return 2u + h.length + h.extra_length; }

// Type 8: code and the four bytes +21..+24 of the message answered.
struct NetAcknowledgement {
  NetMessageHeader header;
  uint8_t code;                   // +21
  guest::be<uint32_t> reference;  // +22
  uint8_t pad26[4];               // +26..+29 (some codes carry a word here)
};
static_assert(sizeof(NetAcknowledgement) == 30);
static_assert(offsetof(NetAcknowledgement, reference) == 22);

constexpr uint32_t kPeerEntrySize = 62;  // the wire entry of the peer summary
constexpr uint32_t kMaxPeers = 4;

// One machine of the session, its own included.
struct NetPeer {
  char name[16];              // +0 narrow, zero-padded; 16 characters fill it
  guest::be<uint16_t> flags;  // +16 bit 15 no match check, bit 14 private slot,
                              //     bits 4-9 network value, bits 0-3 match value
  guest::be<uint64_t> id;     // +18 player id, 0 in an unused record
  uint8_t address_block[36];  // +26 platform network address block
  uint8_t state[30];          // +62 player state: u32 ms stamp, 26 bytes
  uint8_t data[94];           // +92 player data; bit 1 of +185 stops keep-alive answers
  uint8_t pad186[2];
  guest::be<uint32_t> handle;          // +188 platform handle
  guest::be<uint32_t> acked_revision;  // +192 host: last acknowledged peer-list revision
  guest::be<uint16_t> wide_name[16];   // +196
  guest::be<uint32_t> address;         // +228 IPv4 address word
  guest::be<uint32_t> silence;         // +232 frames without a message
  guest::be<uint32_t> send_result;     // +236 result of the last send
  guest::be<uint32_t> unreachable;     // +240 unreachable count
};
static_assert(sizeof(NetPeer) == 244);
static_assert(offsetof(NetPeer, id) == 18);
static_assert(offsetof(NetPeer, address_block) == 26);
static_assert(offsetof(NetPeer, state) == 62);
static_assert(offsetof(NetPeer, data) == 92);
static_assert(offsetof(NetPeer, acked_revision) == 192);
static_assert(offsetof(NetPeer, address) == 228);
static_assert(offsetof(NetPeer, silence) == 232);
static_assert(offsetof(NetPeer, unreachable) == 240);

// A queued join or leave notice (eight nodes in the table).
struct NetNotice {
  uint8_t bytes[56];
};
static_assert(sizeof(NetNotice) == 56);

// Entry of the pending request list.
struct PendingRequest {
  guest::be<uint64_t> id;
  uint8_t pad8[8];
};
static_assert(sizeof(PendingRequest) == 16);

struct NetPeerTable {
  NetPeer peers[kMaxPeers];       // +0 records 0..count-1 in use, the rest cleared
  guest::be<uint32_t> count;      // +976
  guest::be<uint32_t> revision;   // +980 peer-list revision
  guest::be<uint32_t> last_send;  // +984 ms tick of the last peer-list or welcome send
  guest::be<uint32_t> word988;    // +988
  uint8_t shared_area[144];       // +992 sent in every welcome; +1012 the type-18 data
  // +1136 the host's shared-data sender record, kept by the network layer.
  guest::be<uint32_t> shared_state;  // +1136 2 = acknowledgements awaited
  uint8_t pad1140[68];
  guest::be<uint64_t> awaited[4];       // +1208 zero-terminated ids whose ack is awaited
  guest::be<uint32_t> shared_sequence;  // +1240
  uint8_t pad1244[4];
  NetNotice notices[8];                 // +1248
  guest::be<uint32_t> free_notice;      // +1696 first free notice
  guest::be<uint32_t> oldest_notice;    // +1700 oldest queued notice
  guest::be<uint32_t> notices_enabled;  // +1704
  uint8_t pad1708[4];
  // +1712 pending request list.
  PendingRequest requests[4];         // +1712
  guest::be<uint32_t> request_count;  // +1776
  uint8_t pad1780[4];
  guest::be<uint32_t> request_word1784;  // +1784
  uint8_t pad1788[4];
  guest::be<uint32_t> request_word1792;  // +1792
  uint8_t request_bytes[25];             // +1796
  uint8_t pad1821[11];
  uint8_t chat[5120];  // +1832 chat buffer
};
static_assert(offsetof(NetPeerTable, count) == 976);
static_assert(offsetof(NetPeerTable, shared_area) == 992);
static_assert(offsetof(NetPeerTable, shared_state) == 1136);
static_assert(offsetof(NetPeerTable, awaited) == 1208);
static_assert(offsetof(NetPeerTable, shared_sequence) == 1240);
static_assert(offsetof(NetPeerTable, notices) == 1248);
static_assert(offsetof(NetPeerTable, free_notice) == 1696);
static_assert(offsetof(NetPeerTable, notices_enabled) == 1704);
static_assert(offsetof(NetPeerTable, requests) == 1712);
static_assert(offsetof(NetPeerTable, request_count) == 1776);
static_assert(offsetof(NetPeerTable, request_word1784) == 1784);
static_assert(offsetof(NetPeerTable, request_word1792) == 1792);
static_assert(offsetof(NetPeerTable, request_bytes) == 1796);
static_assert(offsetof(NetPeerTable, chat) == 1832);
static_assert(sizeof(NetPeerTable) == 6952);

constexpr uint32_t kPeerTable = 0x83C118A0;
constexpr uint32_t kChatBuffer = kPeerTable + offsetof(NetPeerTable, chat);
static_assert(kChatBuffer == 0x83C11FC8);
constexpr uint32_t kNetStatePointer = 0x82E27BD8;  // word: the NetStateRecord
constexpr uint32_t kSessionRecord = 0x83C136C8;
constexpr uint32_t kInputSyncBlock = 0x8342D6D8;
constexpr uint32_t kLocalIdProvider = 0x821FC2CC;  // word: function giving the local id

inline NetPeerTable& peer_table(uint8_t* base) { return guest::at<NetPeerTable>(base, kPeerTable); }

// ---- input sync records (InputSyncBlock, PadSample) ----

// ---- end of input sync records ----

// ---- session room records (SessionRecord, ReliableSlot, SessionEventTracker) ----

// ---- end of session room records ----

}  // namespace velra::game::online
