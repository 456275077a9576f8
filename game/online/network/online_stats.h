// The online statistics records: the asynchronous leaderboard request
// (StatsRequest, on the guest heap) with the platform layouts it hands over
// and reads back, and the static OnlineStatsBlock at 0x83C13C80 that reads the
// player's ratings, checks the title storage for a content update and writes
// the results of online matches to the leaderboards. Big-endian guest memory;
// main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "online/network/network_root.h"
#include "ppc/ppc_context.h"
#include "ppc/ppc_memory.h"

namespace velra::game::online {

// ---- leaderboard query (platform layout) ----
constexpr uint32_t kStatsColumns = 64;
struct StatsQuery {
  guest::be<uint32_t> view_id;                 // +0 leaderboard id
  guest::be<uint32_t> column_count;            // +4 0..64
  guest::be<uint16_t> columns[kStatsColumns];  // +8 column ids
};
static_assert(sizeof(StatsQuery) == 136);

// The image's table of leaderboard queries: 13 entries of 144 bytes,
// each a StatsQuery keyed by its leaderboard id.
constexpr uint32_t kStatsDescriptors = 0x82BDD3A8;
constexpr uint32_t kStatsDescriptorCount = 13;
constexpr uint32_t kStatsDescriptorSize = 144;

// ---- StatsRequest (76 bytes, heap) ----
enum StatsRequestState : uint32_t {
  kStatsIdle = 0,         // reset, nothing pending
  kStatsDone = 1,         // the last request completed successfully
  kStatsReading = 2,      // statistics read pending
  kStatsEnumerating = 3,  // enumeration pending
  kStatsWriting = 4,      // statistics write pending
  kStatsPendingOther = 5,
  kStatsFailed = 6,  // failed, or refused at the start
};

struct StatsRequest {
  guest::be<uint32_t> enumerator;    // +0 enumeration handle, 0 none
  CompletionBlock overlapped;        // +4 of the pending request
  guest::be<uint32_t> state;         // +32
  guest::be<uint32_t> session;       // +36 write: the statistics session
  guest::be<uint32_t> count;         // +40 queries (read, enumerate) or views (write)
  guest::be<uint32_t> queries;       // +44 StatsQuery array
  guest::be<uint32_t> results;       // +48 result buffer, owned
  guest::be<uint32_t> views;         // +52 StatsViewRecord array (write)
  guest::be<uint32_t> user_ids;      // +56 u64 ids; 0 = the online user's id
  guest::be<uint32_t> owned_buffer;  // +60 heap buffer owned by the record
  guest::be<uint32_t> rows;          // +64 read: users (0 = 1); enumerate: rows (0 = 8)
  guest::be<uint32_t> results_size;  // +68
  guest::be<uint32_t> first_rank;    // +72 enumerate; 0 = rows around the user
};
static_assert(sizeof(StatsRequest) == 76);
static_assert(offsetof(StatsRequest, overlapped) == 4);
static_assert(offsetof(StatsRequest, state) == 32);
static_assert(offsetof(StatsRequest, count) == 40);
static_assert(offsetof(StatsRequest, results) == 48);
static_assert(offsetof(StatsRequest, user_ids) == 56);
static_assert(offsetof(StatsRequest, owned_buffer) == 60);
static_assert(offsetof(StatsRequest, first_rank) == 72);

// Result of a statistics read (platform layout, as far as the game reads it).
struct StatsReadResult {
  guest::be<uint32_t> view_count;  // +0
  guest::be<uint32_t> views;       // +4 StatsResultView array
};
struct StatsResultView {
  guest::be<uint32_t> view_id;    // +0
  guest::be<uint32_t> total;      // +4 rows of the whole board
  guest::be<uint32_t> row_count;  // +8 rows in this result
  guest::be<uint32_t> rows;       // +12 StatsResultRow array
};
static_assert(sizeof(StatsResultView) == 16);
struct StatsResultRow {
  uint8_t pad0[16];
  guest::be<uint64_t> rating;  // +16
  uint8_t pad24[16];
  guest::be<uint32_t> column_count;  // +40
  guest::be<uint32_t> columns;       // +44 StatsResultColumn array
};
static_assert(offsetof(StatsResultRow, rating) == 16);
static_assert(offsetof(StatsResultRow, columns) == 44);
struct StatsResultColumn {
  guest::be<uint16_t> id;  // +0
  uint8_t pad2[6];
  uint8_t type;  // +8 1 = 32-bit, 2 = 64-bit
  uint8_t pad9[7];
  guest::be<uint64_t> value;  // +16 (a 32-bit value in its first word)
};
static_assert(sizeof(StatsResultColumn) == 24);

// Value types of a column or a written property.
constexpr uint8_t kStatsValue32 = 1;
constexpr uint8_t kStatsValue64 = 2;

// ---- written leaderboard rows (platform layout) ----
struct StatsProperty {
  guest::be<uint32_t> id;  // +0
  uint8_t pad4[4];
  uint8_t type;  // +8 1 = 32-bit, 2 = 64-bit
  uint8_t pad9[7];
  guest::be<uint64_t> value;  // +16 (a 32-bit value in its first word)
};
static_assert(sizeof(StatsProperty) == 24);
struct StatsViewRecord {
  guest::be<uint32_t> view_id;         // +0
  guest::be<uint32_t> property_count;  // +4
  guest::be<uint32_t> properties;      // +8 first StatsProperty
};
static_assert(sizeof(StatsViewRecord) == 12);

// ---- OnlineStatsBlock (0x83C13C80, 2200 bytes) ----
enum OnlineStatsState : uint32_t {
  kStatsBlockOff = 0,          // not started
  kStatsBlockSessionStep = 1,  // a session step waits on the block's overlapped block
  kStatsBlockRatings = 4,      // reading the player's ratings
  kStatsBlockUpdateCheck = 5,  // checking the title storage for the content update
  kStatsBlockVersion = 6,      // listing the version item
  kStatsBlockReady = 7,        // queued results are written from here
  kStatsBlockWriting = 8,      // a result write is pending
  kStatsBlockStopped = 10,
  kStatsBlockEnding = 11,  // the statistics session is being ended
};

// A queued match result, written by the minigames.
struct MatchResultEntry {
  guest::be<uint32_t> kind;  // +0 0, 1 or 2; others are skipped
  uint8_t pad4[4];
  guest::be<uint64_t> user_id;  // +8 0 = the local user
  guest::be<uint64_t> value;    // +16
};
static_assert(sizeof(MatchResultEntry) == 24);

constexpr uint32_t kMatchResultSlots = 32;
constexpr uint32_t kBatchViews = 15;
constexpr uint32_t kBatchProperties = 40;
constexpr uint32_t kUpdateHeaderSize = 84;

struct OnlineStatsBlock {
  guest::be<uint32_t> state;         // +0
  guest::be<uint32_t> retries;       // +4 of the rating read
  guest::be<uint32_t> session;       // +8 of the session steps, -1 none
  guest::be<uint32_t> session_step;  // +12 0..7
  uint8_t pad16[4];
  guest::be<uint32_t> joined;        // +20 1 while the local user is joined
  guest::be<uint32_t> join_user;     // +24 user index of the join
  guest::be<uint32_t> join_private;  // +28 private-slot flag of the join
  guest::be<uint32_t> known_a;       // +32 1 once leaderboard 11's rating is known
  uint8_t pad36[4];
  guest::be<uint64_t> rating_a;  // +40 leaderboard 11
  guest::be<uint32_t> known_b;   // +48 1 once leaderboard 12's rating is known
  uint8_t pad52[4];
  guest::be<uint64_t> rating_b;      // +56 leaderboard 12
  guest::be<uint32_t> request;       // +64 StatsRequest, 0 none
  guest::be<uint32_t> transfer;      // +68 StorageTransfer, 0 none
  guest::be<uint32_t> version;       // +72 from the version item's name
  guest::be<uint32_t> version_flag;  // +76 tested when the version listing fails
  uint8_t pad80[8];
  guest::be<uint64_t> batch_user;      // +88 user of the batch being written
  StatsViewRecord views[kBatchViews];  // +96
  uint8_t pad276[4];
  StatsProperty properties[kBatchProperties];  // +280
  guest::be<uint32_t> view_count;              // +1240
  guest::be<uint32_t> property_count;          // +1244
  guest::be<uint32_t> write_index;             // +1248 0..31
  guest::be<uint32_t> read_index;              // +1252 0..31
  MatchResultEntry queue[kMatchResultSlots];   // +1256
  uint8_t update_header[kUpdateHeaderSize];    // +2024 last word: the content revision
  uint8_t pad2108[48];
  guest::be<uint32_t> end_session;     // +2156 end the statistics session after this write
  guest::be<uint32_t> lobby_value;     // +2160 written by the lobby screens
  guest::be<uint32_t> update_present;  // +2164 the title storage holds the update item
  CompletionBlock overlapped;          // +2168 of the session steps and the session end
  guest::be<uint32_t> update_routine;  // +2196 receives the content update, 0 none
};
static_assert(sizeof(OnlineStatsBlock) == 2200);
static_assert(offsetof(OnlineStatsBlock, rating_a) == 40);
static_assert(offsetof(OnlineStatsBlock, rating_b) == 56);
static_assert(offsetof(OnlineStatsBlock, request) == 64);
static_assert(offsetof(OnlineStatsBlock, version) == 72);
static_assert(offsetof(OnlineStatsBlock, batch_user) == 88);
static_assert(offsetof(OnlineStatsBlock, views) == 96);
static_assert(offsetof(OnlineStatsBlock, properties) == 280);
static_assert(offsetof(OnlineStatsBlock, view_count) == 1240);
static_assert(offsetof(OnlineStatsBlock, write_index) == 1248);
static_assert(offsetof(OnlineStatsBlock, queue) == 1256);
static_assert(offsetof(OnlineStatsBlock, update_header) == 2024);
static_assert(offsetof(OnlineStatsBlock, end_session) == 2156);
static_assert(offsetof(OnlineStatsBlock, lobby_value) == 2160);
static_assert(offsetof(OnlineStatsBlock, update_present) == 2164);
static_assert(offsetof(OnlineStatsBlock, overlapped) == 2168);
static_assert(offsetof(OnlineStatsBlock, update_routine) == 2196);

// The content revision: the header's last word.
constexpr uint32_t kContentRevision = kOnlineStatsBlock + 2104;

inline OnlineStatsBlock& online_stats_block(uint8_t* base) {
  return guest::at<OnlineStatsBlock>(base, kOnlineStatsBlock);
}

// The word holding the routine that gives the signed-in player's 64-bit id.
constexpr uint32_t kStatsLocalIdProvider = 0x821F7574;
uint64_t stats_local_user_id(PPCContext& ctx, uint8_t* base);

// The number of queued match results (0..31).
uint32_t queued_results(uint8_t* base);

// The block's session steps and result writes, run by its per-frame step in
// states 1, 7 and 11.
void step_result_writes(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::online
