// The records of the online network layer: the NetworkRoot at 0x82E25EB0
// (reached through the word at 0x82E27BD8) with the Matchmaker, the online
// user and the friends and presence records inside it, and the addresses of
// the other static records that the layer drives every frame. Big-endian
// guest memory; main guest thread only.
//
// One header for these records: each section below belongs to the code that
// owns the record; add named fields with an offset check instead of raw
// offsets, and keep the offsets that are there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/network/fixed_array.h"
#include "online/session/net_records.h"
#include "ppc/ppc_memory.h"

namespace velra::game::online {

// ---- addresses of the layer's static records ----
constexpr uint32_t kNetworkRoot = 0x82E25EB0;
constexpr uint32_t kNetworkRootPointer = 0x82E27BD8;  // word: the NetworkRoot (== kNetStatePointer)
static_assert(kNetworkRootPointer == kNetStatePointer);
constexpr uint32_t kSessionBlock = kSessionRecord;      // 0x83C136C8
constexpr uint32_t kProfileSettingsReads = 0x83C14708;  // four records of 96 bytes
constexpr uint32_t kProfileSettingsReadSize = 96;
constexpr uint32_t kAchievementTrackers = 0x83C14528;  // four records, one per user
constexpr uint32_t kVoiceChat = 0x82E27BE0;            // +688: voice enabled
constexpr uint32_t kVoiceEnabled = kVoiceChat + 688;   // 0x82E27E90
constexpr uint32_t kOnlineStatsBlock = 0x83C13C80;
constexpr uint32_t kLobbyFileDownload = 0x83C13C60;
constexpr uint32_t kTransferRecord = 0x83C13468;  // acknowledged transfers
constexpr uint32_t kPlayFlags = 0x8342D690;       // game-play flag record
constexpr uint32_t kParticipantIds = 0x8342D698;  // four u64, ends at the first 0
constexpr uint32_t kSystemUiFlag = 0x8342D6D4;    // non-zero while the system UI shows
constexpr uint32_t kMessageState = 0x8342D6D8;    // == kInputSyncBlock
constexpr uint32_t kTextMessageRing = 0x83C11FC8;
constexpr uint32_t kPeerCount = 0x83C11C70;       // peer table +976
constexpr uint32_t kPeerGeneration = 0x83C11C74;  // peer table +980
constexpr uint32_t kOnlineScreenStack = 0x82E7228C;
constexpr uint32_t kNetworkLocalIdProvider = 0x821EFB84;  // word: routine giving the local id
constexpr uint32_t kPrivilegeIds = 0x821FFB04;            // ten u32 privilege ids

// Online phases with a fixed meaning; the others are the screens' business.
constexpr uint32_t kPhaseNoUser = 0;
constexpr uint32_t kPhaseOnlineUser = 6;
constexpr uint32_t kPhaseFailed = 15;
constexpr uint32_t kPhaseLeaving = 16;
constexpr uint32_t kNoPendingPhase = 39;

constexpr uint32_t kNoUser = 254;  // user index passed to the platform without a user
constexpr uint32_t kNoHandle = 0xFFFFFFFF;
constexpr uint32_t kPending = 997;  // completion block status while a request runs

// A platform completion block: status +0 (997 while pending), result +24.
struct CompletionBlock {
  guest::be<uint32_t> status;  // +0
  uint8_t pad4[20];
  guest::be<uint32_t> result;  // +24
};
static_assert(sizeof(CompletionBlock) == 28);
static_assert(offsetof(CompletionBlock, result) == 24);

// ---- online user (LocalPlayerRecord at root +7040) ----
struct PrivilegeEntry {
  guest::be<uint32_t> id;         // +0
  guest::be<uint32_t> granted;    // +4 written by the platform's check
  guest::be<uint32_t> succeeded;  // +8 1 when the check call answered 0
};
static_assert(sizeof(PrivilegeEntry) == 12);

struct LocalPlayerRecord {
  guest::be<uint64_t> player_id;       // +0 0 when nobody is online
  uint8_t address[36];                 // +8 this console's network address
  guest::be<uint32_t> user_index;      // +44 0..3, 254 (4 or more) none
  guest::be<uint32_t> requested_user;  // +48 the user the screens chose, 254 none
  char name[16];                       // +52 zero-terminated
  guest::be<uint16_t> wide_name[16];   // +68
  PrivilegeEntry privileges[10];       // +100
};
static_assert(sizeof(LocalPlayerRecord) == 220);
static_assert(offsetof(LocalPlayerRecord, user_index) == 44);
static_assert(offsetof(LocalPlayerRecord, name) == 52);
static_assert(offsetof(LocalPlayerRecord, wide_name) == 68);
static_assert(offsetof(LocalPlayerRecord, privileges) == 100);
// ---- end of online user ----

// ---- Matchmaker (root +32, 7,008 bytes) ----
// The six words of a session's slots; the same words are bytes +60..+83 of a
// found session.
struct SessionSlots {
  guest::be<uint32_t> game_type;       // +0 context 0x800A: 0 or 1
  guest::be<uint32_t> title_context;   // +4
  guest::be<uint32_t> open_public;     // +8
  guest::be<uint32_t> open_private;    // +12
  guest::be<uint32_t> filled_public;   // +16
  guest::be<uint32_t> filled_private;  // +20
};
static_assert(sizeof(SessionSlots) == 24);

// A list header of the guest's standard list: allocator word, head node,
// size. Nodes are {next, previous, value}.
struct GuestList {
  guest::be<uint32_t> allocator;  // +0
  guest::be<uint32_t> head;       // +4 sentinel node
  guest::be<uint32_t> size;       // +8
};
static_assert(sizeof(GuestList) == 12);

// The guest's growable array: allocator word, first, last, end of storage.
struct GuestVector {
  guest::be<uint32_t> allocator;  // +0
  guest::be<uint32_t> first;      // +4
  guest::be<uint32_t> last;       // +8
  guest::be<uint32_t> end;        // +12
};
static_assert(sizeof(GuestVector) == 16);

constexpr uint32_t kSearchResults = 50;
constexpr uint32_t kSearchResultSize = 128;

struct Matchmaker {
  guest::be<uint64_t> nonce;                            // +0 from the platform's session create
  uint8_t session_info[60];                             // +8 id (8), host address (36), key (16)
  guest::be<uint32_t> session;                          // +68 current platform session, -1 none
  guest::be<uint32_t> state;                            // +72 matchmaking state
  guest::be<uint32_t> started;                          // +76 bit 0: session started
  guest::be<uint32_t> host_ip;                          // +80
  uint8_t link[112];                                    // +84 NetworkLink (state word first)
  CompletionBlock completion;                           // +196 of the current request
  guest::be<uint32_t> completion_routine;               // +224 guest code, 0 when none outstanding
  GuestList deletions;                                  // +228 AsyncRequest list
  guest::be<uint32_t> created;                          // +240 1 once a host create completed
  guest::be<uint32_t> joined;                           // +244 1 once the local user joined
  SessionSlots slots;                                   // +248
  uint8_t results[kSearchResults * kSearchResultSize];  // +272 SessionSearchResult records
  guest::be<uint32_t> result_count;                     // +6672
  guest::be<uint32_t> qos_results;                      // +6676 QoS lookup result block, 0 none
  guest::be<uint32_t> search_buffer;                    // +6680 heap buffer of search results
  uint8_t pad6684[4];
  uint8_t properties[120];             // +6688 five 24-byte property records
  guest::be<uint32_t> property_count;  // +6808
  uint8_t pad6812[4];
  uint8_t contexts[40];                    // +6816 five 8-byte context records
  guest::be<uint32_t> context_count;       // +6856
  guest::be<uint32_t> join_tick;           // +6860
  guest::be<uint64_t> join_stamp;          // +6864
  guest::be<uint32_t> failure_reason;      // +6872 (root +6904)
  guest::be<uint32_t> arbitration_buffer;  // +6876
  uint8_t migration[56];                   // +6880 HostMigration record up to its state
  guest::be<uint32_t> migration_state;     // +6936 (root +6968)
  guest::be<uint32_t> migration_frames;    // +6940
  guest::be<uint32_t> second_session;      // +6944 -1 none
  GuestList memberships;                   // +6948 AsyncRequest list
  GuestVector ids_to_add;                  // +6960 u64 ids
  GuestVector private_flags;               // +6976 u32, parallel to ids_to_add
  GuestVector ids_to_remove;               // +6992 u64 ids
};
static_assert(sizeof(Matchmaker) == 7008);
static_assert(offsetof(Matchmaker, session) == 68);
static_assert(offsetof(Matchmaker, link) == 84);
static_assert(offsetof(Matchmaker, completion) == 196);
static_assert(offsetof(Matchmaker, completion_routine) == 224);
static_assert(offsetof(Matchmaker, deletions) == 228);
static_assert(offsetof(Matchmaker, created) == 240);
static_assert(offsetof(Matchmaker, slots) == 248);
static_assert(offsetof(Matchmaker, results) == 272);
static_assert(offsetof(Matchmaker, result_count) == 6672);
static_assert(offsetof(Matchmaker, properties) == 6688);
static_assert(offsetof(Matchmaker, property_count) == 6808);
static_assert(offsetof(Matchmaker, contexts) == 6816);
static_assert(offsetof(Matchmaker, context_count) == 6856);
static_assert(offsetof(Matchmaker, join_stamp) == 6864);
static_assert(offsetof(Matchmaker, failure_reason) == 6872);
static_assert(offsetof(Matchmaker, migration) == 6880);
static_assert(offsetof(Matchmaker, migration_state) == 6936);
static_assert(offsetof(Matchmaker, second_session) == 6944);
static_assert(offsetof(Matchmaker, memberships) == 6948);
static_assert(offsetof(Matchmaker, ids_to_add) == 6960);
static_assert(offsetof(Matchmaker, ids_to_remove) == 6992);
// ---- end of Matchmaker ----

// ---- SessionSettings and SessionDescription ----
// The two 38-byte forms of a session's settings: the settings a session is
// created from (and presence values are taken from), and the description
// that travels in session messages and that the session layer keeps at
// 0x83C13BE0.
struct SessionSettings {
  guest::be<uint16_t> name[16];  // +0 UTF-16, zero-terminated, at most 15 characters
  uint8_t game_type;             // +32 1, or 0 for arbitrated sessions
  uint8_t title_context6;        // +33
  uint8_t total_slots;           // +34
  uint8_t private_slots;         // +35 at most the total
  uint8_t title_context0;        // +36 language index, 0 for any
  uint8_t title_context1;        // +37
};
static_assert(sizeof(SessionSettings) == 38);
static_assert(offsetof(SessionSettings, game_type) == 32);
static_assert(offsetof(SessionSettings, title_context1) == 37);

struct SessionDescription {
  uint8_t title_context6;        // +0
  uint8_t zero1[4];              // +1
  uint8_t title_context1;        // +5
  guest::be<uint16_t> name[16];  // +6 UTF-16, the rest zero; empty without a terminator
};
static_assert(sizeof(SessionDescription) == 38);
static_assert(offsetof(SessionDescription, title_context1) == 5);
static_assert(offsetof(SessionDescription, name) == 6);
// ---- end of SessionSettings and SessionDescription ----

// ---- AsyncRequest ----
// A request of the Matchmaker's deletion and membership lists (the value of
// a list node, at node +8): its own completion block, then the handle to
// close after a deletion (-1 none) or a membership request's completion
// routine (0 none).
struct AsyncRequest {
  CompletionBlock block;       // +0
  guest::be<uint32_t> word28;  // +28 handle to close, or completion routine
};
static_assert(sizeof(AsyncRequest) == 32);
static_assert(offsetof(AsyncRequest, word28) == 28);
// ---- end of AsyncRequest ----

// ---- SessionSearchResult ----
// One found session, as the search conversion builds it and the probes, the
// ordering and the lobby's session list read it. Plain data: the sort moves
// whole 128-byte records.
struct SessionSearchResult {
  guest::be<uint64_t> session_id;  // +0 the platform's session key id
  uint8_t host_address[36];        // +8 the host's platform network address
  uint8_t key[16];                 // +44 key-exchange key
  SessionSlots slots;              // +60 game type, title context 0, four slot counts
  uint8_t description[30];         // +84 byte 0: title context 6 (0/1), byte 5: title context 1
  uint8_t pad114[10];
  guest::be<uint32_t> qos_info;  // +124 this result's QosInfo in the probe block, 0 none
};
static_assert(sizeof(SessionSearchResult) == kSearchResultSize);
static_assert(offsetof(SessionSearchResult, host_address) == 8);
static_assert(offsetof(SessionSearchResult, key) == 44);
static_assert(offsetof(SessionSearchResult, slots) == 60);
static_assert(offsetof(SessionSearchResult, description) == 84);
static_assert(offsetof(SessionSearchResult, qos_info) == 124);

// The found sessions of the last search (Matchmaker +272): 50 records and
// their count (+6400), then the probe block.
struct SessionSearchList {
  FixedArray<SessionSearchResult, kSearchResults> results;  // +0
  guest::be<uint32_t> qos_results;  // +6404 QosResults block of the probe, 0 none
};
static_assert(sizeof(SessionSearchList) == 6408);
static_assert(offsetof(SessionSearchList, results) +
                  offsetof(decltype(SessionSearchList::results), count) ==
              6400);
static_assert(offsetof(SessionSearchList, qos_results) == 6404);
static_assert(offsetof(Matchmaker, results) == 272);
static_assert(offsetof(Matchmaker, result_count) == 272 + 6400);
static_assert(offsetof(Matchmaker, qos_results) == 272 + offsetof(SessionSearchList, qos_results));

// One host's record in the platform's quality-of-service result block.
struct QosInfo {
  uint8_t flags;  // +0 bit 0 probe complete, bit 2 host disabled, bit 3 listen data received
  uint8_t pad1[5];
  guest::be<uint16_t> data_size;  // +6 size of the received listen data
  guest::be<uint32_t> data;       // +8 guest address of the received listen data
  uint8_t pad12[2];
  guest::be<uint16_t> median_ms;  // +14 median round-trip time
  uint8_t pad16[8];
};
static_assert(sizeof(QosInfo) == 24);
static_assert(offsetof(QosInfo, data_size) == 6);
static_assert(offsetof(QosInfo, data) == 8);
static_assert(offsetof(QosInfo, median_ms) == 14);
constexpr uint8_t kQosComplete = 0x01;
constexpr uint8_t kQosHostDisabled = 0x04;
constexpr uint8_t kQosDataReceived = 0x08;

// The head of the quality-of-service result block; the info records follow.
struct QosResults {
  guest::be<uint32_t> info_count;  // +0
  guest::be<uint32_t> pending;     // +4 probes still running
};
static_assert(sizeof(QosResults) == 8);
constexpr uint32_t kQosInfoStart = 8;

constexpr uint32_t kSearchListOffset = 272;  // in the Matchmaker
// ---- end of SessionSearchResult ----

// ---- NetworkLink (Matchmaker +84) ----
// The session's quality-of-service listening: the session id it listens for
// and the 100-byte session listing that probing consoles receive.
constexpr uint32_t kListingSize = 100;
struct NetworkLink {
  guest::be<uint32_t> state;       // +0 0 not listening, 2 listening
  guest::be<uint64_t> session_id;  // +4
  uint8_t listing[kListingSize];   // +12
};
static_assert(sizeof(NetworkLink) == 112);
static_assert(offsetof(NetworkLink, session_id) == 4);
static_assert(offsetof(NetworkLink, listing) == 12);
static_assert(offsetof(Matchmaker, link) == 84 && sizeof(Matchmaker::link) == sizeof(NetworkLink));
constexpr uint32_t kLinkListening = 2;
// ---- end of NetworkLink ----

// ---- FriendsList (root +7268) ----
// States: 0 off (no online user), 1 start requested, 2 enumerating, 3 done,
// 4 not started (no buffer), 5 failed.
struct FriendsList {
  guest::be<uint32_t> handle;     // +0 enumeration handle, 0 none
  CompletionBlock completion;     // +4 of the running enumeration
  guest::be<uint32_t> state;      // +32
  guest::be<uint32_t> buffer;     // +36 result buffer, 0 none
  guest::be<uint32_t> succeeded;  // +40 1 after an enumeration without error
  guest::be<uint32_t> count;      // +44 friends of the last successful enumeration
  guest::be<uint32_t> stamp;      // +48 tick count when the last enumeration ended
};
static_assert(sizeof(FriendsList) == 52);
static_assert(offsetof(FriendsList, state) == 32);
static_assert(offsetof(FriendsList, stamp) == 48);
// ---- end of FriendsList ----

// ---- InviteInfo (root +7320) ----
// The accepted invitation; all zero when none is pending.
struct InviteInfo {
  uint8_t inviter[16];               // +0 first 8 bytes not all zero: pending
  guest::be<uint32_t> title;         // +16 title identifier of the inviting game
  uint8_t session_info[60];          // +20 session id (8), host address (36), key (16)
  guest::be<uint32_t> private_slot;  // +80
};
static_assert(sizeof(InviteInfo) == 84);
static_assert(offsetof(InviteInfo, title) == 16);
static_assert(offsetof(InviteInfo, session_info) == 20);
static_assert(offsetof(InviteInfo, private_slot) == 80);
// ---- end of InviteInfo ----

// ---- PresenceQuery (root +7404) ----
struct PresenceQuery {
  guest::be<uint32_t> handle;     // +0 enumeration handle, 0 none
  CompletionBlock completion;     // +4
  guest::be<uint32_t> busy;       // +32 1 while an enumeration runs
  guest::be<uint32_t> buffer;     // +36 result buffer, 0 none
  guest::be<uint32_t> succeeded;  // +40
  guest::be<uint32_t> stamp;      // +44 tick count when the last query ended or failed to start
  guest::be<uint32_t> count;      // +48 items of the last successful enumeration
  guest::be<uint32_t> size;       // +52 size of the result buffer
};
static_assert(sizeof(PresenceQuery) == 56);
static_assert(offsetof(PresenceQuery, busy) == 32);
static_assert(offsetof(PresenceQuery, size) == 52);
// ---- end of PresenceQuery ----

// ---- HostMigration (Matchmaker +6880, 64 bytes) ----
// Progress of a move to a new host. The state word's bits 2..3 tell the
// kind (4 this machine becomes the host, 8 it moves to a new host), bits 0..1
// the progress (1 pending, 2 done, 3 failed); 0 = no migration.
struct HostMigration {
  guest::be<uint64_t> ready_time;              // +0 system time the wait began, 0 none
  guest::be<uint32_t> ready_tick;              // +8 ms tick at the same moment
  guest::be<uint32_t> reminder_tick;           // +12 ms tick of the last announcement
  FixedArray<guest::be<uint64_t>, 3> awaited;  // +16 ids still awaited, count +40
  uint8_t pad44[4];
  guest::be<uint64_t> announcement_stamp;  // +48 the new host's announcement +3
  guest::be<uint32_t> state;               // +56
  guest::be<uint32_t> failed_frames;       // +60 frames counted in state 7
};
static_assert(sizeof(HostMigration) == 64);
static_assert(offsetof(HostMigration, awaited) == 16);
static_assert(offsetof(HostMigration, awaited) +
                  offsetof(decltype(HostMigration::awaited), count) ==
              40);
static_assert(offsetof(HostMigration, announcement_stamp) == 48);
static_assert(offsetof(HostMigration, state) == 56);
static_assert(offsetof(HostMigration, failed_frames) == 60);
static_assert(offsetof(Matchmaker, migration) + offsetof(HostMigration, state) ==
              offsetof(Matchmaker, migration_state));
static_assert(offsetof(Matchmaker, migration) + offsetof(HostMigration, failed_frames) ==
              offsetof(Matchmaker, migration_frames));

constexpr uint32_t kHostMigration = kNetworkRoot + 32 + offsetof(Matchmaker, migration);

// The record inside the Matchmaker at guest address `matchmaker`.
inline HostMigration& host_migration(uint8_t* base, uint32_t matchmaker) {
  return guest::at<HostMigration>(base, matchmaker + offsetof(Matchmaker, migration));
}
// ---- end of HostMigration ----

// ---- NetworkRoot ----
struct NetworkRoot {
  guest::be<uint32_t> socket;    // +0 datagram socket, -1 none
  guest::be<uint32_t> listener;  // +4 notification listener, -1 none
  uint8_t pad8[8];
  guest::be<uint32_t> connected;      // +16 connection-established flag
  guest::be<uint32_t> content;        // +20 content flag
  guest::be<uint32_t> phase;          // +24 online phase
  guest::be<uint32_t> pending_phase;  // +28 39 none
  Matchmaker matchmaker;              // +32
  LocalPlayerRecord user;             // +7040
  uint8_t pad7260[4];
  guest::be<uint32_t> network_started;  // +7264 1 once the start-up ran
  FriendsList friends;                  // +7268
  InviteInfo invite;                    // +7320 accepted invitation
  PresenceQuery presence;               // +7404
};
static_assert(offsetof(NetworkRoot, phase) == 24);
static_assert(offsetof(NetworkRoot, pending_phase) == 28);
static_assert(offsetof(NetworkRoot, matchmaker) == 32);
static_assert(offsetof(NetworkRoot, matchmaker) + offsetof(Matchmaker, failure_reason) == 6904);
static_assert(offsetof(NetworkRoot, matchmaker) + offsetof(Matchmaker, migration_state) == 6968);
static_assert(offsetof(NetworkRoot, user) == 7040);
static_assert(offsetof(NetworkRoot, network_started) == 7264);
static_assert(offsetof(NetworkRoot, friends) == 7268);
static_assert(offsetof(NetworkRoot, invite) == 7320);
static_assert(offsetof(NetworkRoot, presence) == 7404);
static_assert(sizeof(NetworkRoot) == 7460);

constexpr uint32_t kMatchmaker = kNetworkRoot + offsetof(NetworkRoot, matchmaker);
constexpr uint32_t kLocalPlayer = kNetworkRoot + offsetof(NetworkRoot, user);
constexpr uint32_t kFriendsList = kNetworkRoot + offsetof(NetworkRoot, friends);
constexpr uint32_t kInviteInfo = kNetworkRoot + offsetof(NetworkRoot, invite);
constexpr uint32_t kPresenceQuery = kNetworkRoot + offsetof(NetworkRoot, presence);

// The root through its pointer word (the game never moves it; tests may).
inline uint32_t network_root_address(uint8_t* base) {
  return guest::load_u32(base, kNetworkRootPointer);
}
inline NetworkRoot& network_root(uint8_t* base) {
  return guest::at<NetworkRoot>(base, network_root_address(base));
}

// The user index to hand to the platform: the online user's index, 254 when
// it is 4 or more.
inline uint32_t platform_user(uint8_t* base) {
  const uint32_t user = network_root(base).user.user_index;
  return user < 4 ? user : kNoUser;
}

// Writes a new online phase: leaving the failed phase 15 for another phase
// first clears the failure reason. Every writer of the phase goes through it.
inline void set_online_phase(uint8_t* base, uint32_t phase) {
  NetworkRoot& root = network_root(base);
  if (root.phase == kPhaseFailed && phase != kPhaseFailed) root.matchmaker.failure_reason = 0;
  root.phase = phase;
}
// ---- end of NetworkRoot ----

}  // namespace velra::game::online
