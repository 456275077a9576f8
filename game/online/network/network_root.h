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
  uint8_t friends[52];                  // +7268 FriendsList (handle first)
  uint8_t invite[84];                   // +7320 InviteInfo (accepted invitation)
  uint8_t presence[56];                 // +7404 PresenceQuery (handle first)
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
