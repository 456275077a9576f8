// What the Matchmaker's files share: its state values, the state change by
// code, the guest standard containers it keeps (the request lists and
// the id vectors) and the user-context setter. Used by the Matchmaker's files
// and the presence contexts.
#pragma once

#include <cstdint>

#include "online/network/network_root.h"
#include "ppc/ppc_context.h"

namespace velra::game::online::matchmaking {

// Matchmaking states (+72). A request routine reaches the state code + 1
// through the state change; the failures of start, end and arbitration are
// written directly.
constexpr uint32_t kIdle = 0;
constexpr uint32_t kSearchSorted = 1;
constexpr uint32_t kInSession = 2;
constexpr uint32_t kStarted = 3;
constexpr uint32_t kJoinAnswerWait = 72;
constexpr uint32_t kStartPending = 74;
constexpr uint32_t kEndPending = 75;
constexpr uint32_t kSearchProbing = 71;
constexpr uint32_t kStartFailed = 138;
constexpr uint32_t kEndFailed = 139;
constexpr uint32_t kArbitrationFailed = 140;

// Codes of the state change.
constexpr uint32_t kCodeSorted = 0;
constexpr uint32_t kCodeInSession = 1;
constexpr uint32_t kCodeStarted = 2;
constexpr uint32_t kCodeArbitrated = 11;
constexpr uint32_t kCodeHostCreate = 67;
constexpr uint32_t kCodeLocalJoin = 72;
constexpr uint32_t kCodeStart = 73;
constexpr uint32_t kCodeEnd = 74;
constexpr uint32_t kCodeArbitration = 75;
constexpr uint32_t kCodeHostFailed = 131;
constexpr uint32_t kCodeNoAnswer = 135;
constexpr uint32_t kCodeJoinFailed = 136;

// Platform results the request routines answer.
constexpr uint32_t kOk = 0;
constexpr uint32_t kBusy = 170;
constexpr uint32_t kNoSignedInUser = 1245;
constexpr uint32_t kInvalidArgument = 87;
constexpr uint32_t kBufferTooSmall = 122;
constexpr uint32_t kOutOfMemory = 14;

// HostMigration record (Matchmaker +6880): the words the Matchmaker touches.
constexpr uint32_t kMigrationRecord = offsetof(Matchmaker, migration);
constexpr uint32_t kMigrationTime = 0;       // u64
constexpr uint32_t kMigrationTick = 8;       // u32
constexpr uint32_t kMigrationReminder = 12;  // u32
constexpr uint32_t kMigrationIdCount = 40;   // count of the awaited ids
constexpr uint32_t kMigrationBecomingHost = 5;
constexpr uint32_t kMigrationMovingClient = 9;

// An AsyncRequest (the value of a request-list node, at node +8): a
// completion block, then the handle to close (deletions) or the completion
// routine (membership requests).
constexpr uint32_t kNodeValue = 8;
constexpr uint32_t kRequestWord = offsetof(AsyncRequest, word28);
constexpr uint32_t kRequestSize = sizeof(AsyncRequest);

inline Matchmaker& matchmaker(uint8_t* base, uint32_t mm) {
  return guest::at<Matchmaker>(base, mm);
}

// The state change sub_82527470 with `code`: the state becomes code + 1.
void change_state(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t code);
// The matchmaking value of the host's property 0x10000002, the search and
// the join request: the session layer's version byte << 24 | the low byte of
// the word at 0x83C13CC8 << 16.
uint32_t matchmaking_value(PPCContext& ctx, uint8_t* base);
// The SessionDescription at `description` of the SessionSettings at
// `settings`: contexts 6 and 1, the name up to its terminator, the rest zero.
void build_description(PPCContext& ctx, uint8_t* base, uint32_t description, uint32_t settings);
// The completion routine of a start, end or arbitration request: r3 = the
// Matchmaker, r4 = the result. Success is a state change with `code`, a
// failure the state `failed` written directly; r3 = the result.
void complete_or_fail(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t failed);
// A 28-byte completion block := 0.
void zero_block(uint8_t* base, uint32_t block);
// The platform's cancel of the request on `block`.
void cancel_request(PPCContext& ctx, uint8_t* base, uint32_t block);

// No session created or joined, and the slots of a fresh Matchmaker: game
// type 1, nothing open or filled.
inline void reset_slots(Matchmaker& m) {
  m.created = 0;
  m.joined = 0;
  m.slots.game_type = 1;
  m.slots.title_context = 0;
  m.slots.open_public = 0;
  m.slots.open_private = 0;
  m.slots.filled_public = 0;
  m.slots.filled_private = 0;
}

// The platform user `user`'s context `id` set to `value`.
void set_user_context(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t id, uint32_t value);
// What a session is matched on, set for `user` before a create or a join:
// the 4-byte property 0x10000002 = the matchmaking value (written through the
// guest word `value_word`), the game-type context, game mode 0 and the title
// contexts 6, 1 and 0.
void publish_match(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t value_word,
                   uint32_t game_type, uint32_t context6, uint32_t context1, uint32_t context0);

// ---- guest standard list of AsyncRequest nodes {next, previous, value} ----
// A fresh head node (the list's sentinel) linked to itself; its address.
uint32_t list_new_head(PPCContext& ctx, uint8_t* base);
uint32_t list_sentinel(uint8_t* base, uint32_t list);
uint32_t list_first(uint8_t* base, uint32_t list);
uint32_t list_next(uint8_t* base, uint32_t node);
// A new node with a zeroed request, linked before `position`; its address.
uint32_t list_insert_request(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t position);
// Unlinks and frees `node`; the node that followed it.
uint32_t list_erase(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t node);

// ---- guest standard vectors of 64-bit ids and 32-bit flags ----
uint32_t vector_size(uint8_t* base, uint32_t vector, uint32_t element);
// Index of `id` in a vector of 64-bit ids, or the size when it is absent.
uint32_t vector_find_id(uint8_t* base, uint32_t vector, uint64_t id);
// Appends an element of 4 or 8 bytes, growing the storage by half.
void vector_append(PPCContext& ctx, uint8_t* base, uint32_t vector, uint32_t element,
                   uint64_t value);
// Takes out element `index`; the later ones move down by one.
void vector_erase(uint8_t* base, uint32_t vector, uint32_t element, uint32_t index);
// A vector with no storage.
inline void vector_init(GuestVector& v) {
  v.first = 0;
  v.last = 0;
  v.end = 0;
}
inline void vector_clear(uint8_t* base, uint32_t vector) {
  auto& v = guest::at<GuestVector>(base, vector);
  v.last = static_cast<uint32_t>(v.first);
}

}  // namespace velra::game::online::matchmaking
