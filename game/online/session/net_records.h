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

// One sub-step of one member's pad input, as recorded, sent and delivered.
struct PadSample {
  guest::be<uint32_t> buttons;  // +0
  guest::be<uint32_t> zero;     // +4
  guest::be<float> analog[6];   // +8 in the recorder's order
};
static_assert(sizeof(PadSample) == 32);
static_assert(offsetof(PadSample, analog) == 8);

constexpr uint32_t kSyncMembers = 4;
constexpr uint32_t kSyncSlots = 32;          // ring slots; frame f uses slot f & 31
constexpr uint32_t kSyncSamplesPerSlot = 4;  // a slot holds S <= 4 sub-steps
constexpr uint32_t kSyncMaxInputDelay = 15;  // 2N must stay below the 32 slots

// States of the lockstep exchange.
enum : uint32_t {
  kSyncIdle = 0,
  kSyncStarting = 1,  // member 0 awaits the announce acknowledgements
  kSyncStopping = 2,  // member 0 awaits the stop acknowledgements
  kSyncRunning = 3,
};

// The lockstep pad-input exchange of an online match (one instance).
struct InputSyncBlock {
  guest::be<uint32_t> state;                     // +0
  guest::be<uint32_t> member_count;              // +4 0 to 4, written by the online screens
  guest::be<uint64_t> sync_id;                   // +8 member 0's system time at the start, 0 idle
  guest::be<uint64_t> finished_id;               // +16 the last finished sync, for late messages
  guest::be<uint64_t> member_ids[kSyncMembers];  // +24 member 0 first
  guest::be<uint32_t> delivered;                 // +56 sub-steps of the current frame delivered
  guest::be<uint32_t> recorded;         // +60 local sub-steps recorded for frame current + N
  guest::be<uint32_t> current_frame;    // +64
  guest::be<uint32_t> stall_countdown;  // +68
  guest::be<uint32_t> word72;           // +72
  PadSample ring[kSyncMembers][kSyncSlots][kSyncSamplesPerSlot];  // +76
  PadSample last_delivered[kSyncMembers];                         // +16460
  guest::be<uint32_t> stalled;       // +16588 the last update waited for a member
  guest::be<uint32_t> stop_pending;  // +16592 non-zero member: stop at stop_frame
  guest::be<uint32_t> stop_frame;    // +16596
  guest::be<uint32_t> stop_steps;    // +16600 member 0's delivered sub-steps at its stop
  guest::be<uint32_t> word16604;     // +16604 cleared at every start
  guest::be<uint32_t> word16608;     // +16608 cleared at every start
  uint8_t arrival[kSyncSlots];       // +16612 bit m: member m's samples of the slot are in
  guest::be<uint32_t> delay_reports[kSyncMembers];  // +16644 member m's reported delay (m >= 1)
  guest::be<uint32_t> report_countdown;             // +16660 non-zero member's report repeat
  guest::be<uint32_t> pending;                      // +16664 member 0: bit m awaits member m
  guest::be<uint32_t> samples;                      // +16668 S in use
  guest::be<uint32_t> samples_configured;           // +16672
  guest::be<uint32_t> delay;                        // +16676 N in use
  guest::be<uint32_t> delay_configured;             // +16680
  guest::be<uint32_t> delivery_callback;  // +16684 (member, pad state record) per sub-step
  guest::be<uint32_t> sample_callback;    // +16688 fills the local sample when no analog values
};
static_assert(offsetof(InputSyncBlock, member_ids) == 24);
static_assert(offsetof(InputSyncBlock, delivered) == 56);
static_assert(offsetof(InputSyncBlock, stall_countdown) == 68);
static_assert(offsetof(InputSyncBlock, ring) == 76);
static_assert(offsetof(InputSyncBlock, last_delivered) == 16460);
static_assert(offsetof(InputSyncBlock, stalled) == 16588);
static_assert(offsetof(InputSyncBlock, stop_steps) == 16600);
static_assert(offsetof(InputSyncBlock, arrival) == 16612);
static_assert(offsetof(InputSyncBlock, delay_reports) == 16644);
static_assert(offsetof(InputSyncBlock, report_countdown) == 16660);
static_assert(offsetof(InputSyncBlock, pending) == 16664);
static_assert(offsetof(InputSyncBlock, samples) == 16668);
static_assert(offsetof(InputSyncBlock, delay_configured) == 16680);
static_assert(offsetof(InputSyncBlock, sample_callback) == 16688);
static_assert(sizeof(InputSyncBlock) == 16692);

// The word just before the block: the frame code of the last data frame sent.
constexpr uint32_t kSyncLastSentFrame = kInputSyncBlock - 8;

inline InputSyncBlock& input_sync(uint8_t* base) {
  return guest::at<InputSyncBlock>(base, kInputSyncBlock);
}

// Codes of the sync message besides frame numbers (bit 31 set on a frame: a
// resend request for it).
enum : uint32_t {
  kSyncAnnounce = 0xFFFFFFFF,
  kSyncAnnounceAck = 0xFFFFFFFE,
  kSyncStopRequest = 0xFFFFFFFD,
  kSyncStopAck = 0xFFFFFFFC,
  kSyncResendBit = 0x80000000,
};

// Type 9, 25 + 32 x S bytes: a data frame carries S samples from +25; the
// control codes use the words below (all other bytes zero).
struct SyncMessage {
  NetMessageHeader header;
  guest::be<uint32_t> code;        // +21
  guest::be<uint32_t> stop_frame;  // +25 stop request: member 0's current frame
  uint8_t pad29[12];
  guest::be<float> steps;  // +41 announce: S; stop request: sub-steps delivered
  guest::be<float> delay;  // +45 announce: N
};
static_assert(offsetof(SyncMessage, code) == 21);
static_assert(offsetof(SyncMessage, stop_frame) == 25);
static_assert(offsetof(SyncMessage, steps) == 41);
static_assert(offsetof(SyncMessage, delay) == 45);
constexpr uint32_t kSyncData = 25;       // offset of a data frame's samples
constexpr uint32_t kSyncReportCode = 1;  // type 8 code of the delay report (30 bytes)

// The network layer's short address list: up to three pointers to peer
// address words and their count.
struct PeerAddressList {
  guest::be<uint32_t> entries[3];
  guest::be<uint32_t> count;  // +12
};
static_assert(sizeof(PeerAddressList) == 16);

// ---- end of input sync records ----

// ---- session room records (SessionRecord, ReliableSlot, SessionEventTracker) ----

constexpr uint32_t kMaxMembers = 4;

// One member of the session room; member 0 is the session host.
struct MemberEntry {
  guest::be<uint64_t> id;     // +0 player id
  uint8_t byte_a;             // +8 0xFF for a new member (the screens' value)
  uint8_t byte_b;             // +9 0xFF for a new member
  guest::be<uint16_t> flags;  // +10 0x0010 change request, 0x0020 event 0, 0x0040 readiness
};
static_assert(sizeof(MemberEntry) == 12);
static_assert(offsetof(MemberEntry, flags) == 10);

// The member flags. The game tests them as bits of the entry's byte +11 (the
// online screens read bit 0x20 of member 0's byte +1373), so they are the
// low-byte values of the big-endian u16.
constexpr uint16_t kMemberChangeRequested = 0x0010;  // a change request waits (code 29)
constexpr uint16_t kMemberHostMark = 0x0020;         // set on member 0 by the host's event 0
constexpr uint16_t kMemberUnconfirmed = 0x0040;      // readiness not yet confirmed by the host
// The session layer's names of the same flags.
constexpr uint16_t kMemberFlag12 = kMemberChangeRequested;
constexpr uint16_t kMemberFlag13 = kMemberHostMark;
constexpr uint16_t kMemberFlag14 = kMemberUnconfirmed;

// The head of every counted id list: a revision, a count and 12-byte entries
// whose first eight bytes are the id. The member list is one of them.
struct CountedIdList {
  guest::be<uint32_t> revision;  // +0 every change increments it
  guest::be<uint32_t> count;     // +4 entries in use
  MemberEntry entries[kMaxMembers];
};
static_assert(offsetof(CountedIdList, entries) == 8);

// The member list block, sent whole as the type-16 payload (73 bytes).
struct MemberListBlock {
  CountedIdList list;                     // +0 revision, count, four members
  uint8_t slot_bytes[8];                  // +56 0xFF when unset
  uint8_t byte64;                         // +64 0xFF after the reset
  guest::be<uint32_t> start_word;         // +65 while not 0 no join request is served
                                          //     (the change-request word: a member's code 29 waits)
  guest::be<uint32_t> second_start_word;  // +69 requester's position x 256 (bytes +69..+71)
};
static_assert(sizeof(MemberListBlock) == 73);
static_assert(offsetof(MemberListBlock, slot_bytes) == 56);
static_assert(offsetof(MemberListBlock, start_word) == 65);

// One receiver of a reliable slot.
struct ReliableSlotEntry {
  guest::be<uint64_t> id;         // +0 peer id, 0 = free
  guest::be<uint32_t> acked;      // +8 sequence number the peer acknowledged
  guest::be<uint32_t> last_send;  // +12 ms tick of the last send to it
};
static_assert(sizeof(ReliableSlotEntry) == 16);

constexpr uint32_t kSlotMessageSize = 544;

// The last message of one kind, repeated to every peer until it acknowledges
// the slot's sequence number.
struct ReliableSlot {
  ReliableSlotEntry entries[kMaxPeers];  // +0
  guest::be<uint32_t> pending;           // +64 a peer has not acknowledged yet
  guest::be<uint32_t> sequence;          // +68 sequence number of the stored message
  uint8_t message[kSlotMessageSize];     // +72 the whole datagram
};
static_assert(sizeof(ReliableSlot) == 616);
static_assert(offsetof(ReliableSlot, pending) == 64);
static_assert(offsetof(ReliableSlot, message) == 72);

// The session room at 0x83C136C8, shared with the network layer and the
// online screens.
struct SessionRecord {
  uint8_t head[32];                     // +0 cleared by the room reset
  ReliableSlot member_slot;             // +32 type 16, sequence = list revision
  ReliableSlot settings_slot;           // +648 type 17, sequence = settings revision
  guest::be<uint32_t> pending_request;  // +1264 0 none, 1 join, 2 leave, 3 sent once, 4 readiness
  guest::be<uint32_t> request_tick;     // +1268 ms tick of the pending request's last send
  guest::be<uint32_t> applied_event;    // +1272 session event last applied here (the stage, 0..8)
  guest::be<uint32_t> announced_event;  // +1276 session event last announced by member 0
  guest::be<uint32_t> tracker;          // +1280 member 0's SessionEventTracker (stage acks), 0 none
  guest::be<uint32_t> word1284;         // +1284 session phase of the phase driver
  uint8_t pad1288[8];
  guest::be<uint32_t> word1296;  // +1296
  // +1300 settings block, sent whole as the type-17 payload (54 bytes).
  guest::be<uint32_t> settings_revision;  // +1300
  uint8_t settings1304[2];
  uint8_t settings_flags;  // +1306 bit 7 set by events 4 and 8
  uint8_t settings1307[35];
  uint8_t settings1342;  // +1342 round counter, one step per new round (wraps)
  uint8_t settings1343;
  uint8_t settings1344;
  guest::be<uint64_t> settings1345;  // +1345 unaligned
  uint8_t settings1353;
  MemberListBlock members;  // +1354
  uint8_t tail[3];          // +1427 0xFF after the resets; +1429 answers control code 21
  uint8_t pad1430[2];
};
static_assert(sizeof(SessionRecord) == 1432);
static_assert(offsetof(SessionRecord, member_slot) == 32);
static_assert(offsetof(SessionRecord, settings_slot) == 648);
static_assert(offsetof(SessionRecord, pending_request) == 1264);
static_assert(offsetof(SessionRecord, tracker) == 1280);
static_assert(offsetof(SessionRecord, word1284) == 1284);
static_assert(offsetof(SessionRecord, word1296) == 1296);
static_assert(offsetof(SessionRecord, settings_revision) == 1300);
static_assert(offsetof(SessionRecord, settings_flags) == 1306);
static_assert(offsetof(SessionRecord, settings1342) == 1342);
static_assert(offsetof(SessionRecord, settings1345) == 1345);
static_assert(offsetof(SessionRecord, settings1353) == 1353);
static_assert(offsetof(SessionRecord, members) == 1354);
static_assert(offsetof(SessionRecord, tail) == 1427);
static_assert(offsetof(SessionRecord, announced_event) == 1276);
static_assert(offsetof(SessionRecord, settings1304) == 1304);  // the 38-byte session description
static_assert(offsetof(SessionRecord, members) + offsetof(MemberListBlock, start_word) == 1419);
static_assert(offsetof(SessionRecord, members) + offsetof(MemberListBlock, second_start_word) ==
              1423);
constexpr uint32_t kSessionDescriptionSize = 38;
constexpr uint32_t kSettingsAnswerByte = 2;  // tail[2]: the byte answered to control code 21

constexpr uint32_t kSettingsBlockSize = 54;
constexpr uint32_t kMemberListBlock = kSessionRecord + offsetof(SessionRecord, members);

inline SessionRecord& session_record(uint8_t* base) {
  return guest::at<SessionRecord>(base, kSessionRecord);
}

constexpr uint32_t kMaxTracked = kMaxMembers - 1;

// Member 0's record of one announced session event (56 bytes, allocated).
struct SessionEventTracker {
  guest::be<uint32_t> others;                  // +0 member count - 1
  guest::be<uint32_t> stamp;                   // +4 ms tick of the start
  guest::be<uint64_t> time;                    // +8 system time of the start
  guest::be<uint32_t> last_send[kMaxTracked];  // +16 0 once acknowledged or given up
  guest::be<uint32_t> event;                   // +28 event index
  guest::be<uint64_t> ids[kMaxTracked];        // +32 the other members in member order
};
static_assert(sizeof(SessionEventTracker) == 56);
static_assert(offsetof(SessionEventTracker, last_send) == 16);
static_assert(offsetof(SessionEventTracker, event) == 28);
static_assert(offsetof(SessionEventTracker, ids) == 32);

// The event codes by event index 0 to 8 (image data): the code an event
// message carries and a member applies and acknowledges.
constexpr uint32_t kSessionEventCodes = 0x821FC64C;
constexpr uint32_t kLastSessionEvent = 8;

// The code of the tracker's event; false for an index past the table.
inline bool tracked_event_code(const uint8_t* base, const SessionEventTracker& t, uint32_t& code) {
  if (t.event > kLastSessionEvent) return false;
  code = guest::load_u32(base, kSessionEventCodes + 4 * t.event);
  return true;
}

constexpr uint32_t kChatLines = 32;

// One line of the chat log.
struct ChatLine {
  guest::be<uint64_t> sender;    // +0
  guest::be<uint32_t> shown;     // +8 display counter, 0 = hidden
  guest::be<uint16_t> tag;       // +12
  guest::be<uint16_t> text[64];  // +14 zero-terminated when shorter
  char name[16];                 // +142 the sender's narrow name
  uint8_t pad158[2];
};
static_assert(sizeof(ChatLine) == 160);
static_assert(offsetof(ChatLine, text) == 14);
static_assert(offsetof(ChatLine, name) == 142);

// The chat log at 0x83C11FC8: a ring of lines between the oldest marker
// (exclusive) and the newest entry (inclusive), then the entered text.
struct ChatLog {
  ChatLine lines[kChatLines];         // +0
  guest::be<uint32_t> newest;         // +5120 0: not set up
  guest::be<uint32_t> oldest_marker;  // +5124 never holds a kept line
  guest::be<uint32_t> previous;       // +5128 newest as of the previous chat step
  guest::be<uint32_t> added;          // +5132 lines added since then
  guest::be<uint32_t> text_check;     // +5136 the network layer's check of the entered text
  guest::be<uint32_t> send_request;   // +5140
  guest::be<uint16_t> tag;            // +5144
  // +5146 the entered UTF-16 text, zero-terminated; its length is the screens'.
};
static_assert(offsetof(ChatLog, newest) == 5120);
static_assert(offsetof(ChatLog, send_request) == 5140);
static_assert(offsetof(ChatLog, tag) == 5144);
static_assert(sizeof(ChatLog) == 5146);
constexpr uint32_t kChatEnteredText = kChatBuffer + sizeof(ChatLog);

inline ChatLog& chat_log(uint8_t* base) { return guest::at<ChatLog>(base, kChatBuffer); }

// ---- end of session room records ----

}  // namespace velra::game::online
