// The Matchmaker: the one object through which the game drives the
// platform's sessions. Its state word moves through the state change, which
// also moves the online phase, the pending phase or a host migration; its
// per-frame step delivers the outstanding request's completion, sorts probed
// search results, gives up on a host that does not answer, reaps finished
// deletions and runs the session work while joined. One request with the
// main completion block at a time (+224 non-zero = busy).
#include "online/network/matchmaker.h"

#include <array>
#include <vector>

#include "online/network/search_results.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online::matchmaking {
namespace {

constexpr uint32_t kNoValue = 0xFFFFFFFF;

// Which migration states take a state change's migration branch.
enum class MigrationTest : uint8_t {
  kNever,
  kEquals,    // the state is `migration`
  kUnderWay,  // the state with bits 2 and 3 masked off is 1 (1, 5, 9, 13)
};
// What the migration branch does to the migration state S.
enum class MigrationMove : uint8_t {
  kNothing,
  kWrite,      // S := `moved_to`, a plain write
  kSucceeded,  // S := (S & 12) | 2 through the migration record's setter
  kFailed,     // S := S | 3 through the setter
};

// One code of the state change: when the migration test holds, only the
// migration moves; otherwise the reason, the pending phase and the phase are
// written (kNoValue: untouched), the phase under the phase write rule.
struct StateChangeRow {
  uint32_t code;  // the new state is code + 1
  MigrationTest test;
  uint32_t migration;
  MigrationMove move;
  uint32_t moved_to;
  bool not_while_leaving;  // the phase stays while it is 16
  uint32_t reason;
  uint32_t pending;
  uint32_t phase;
};

constexpr uint32_t kN = kNoValue;
using enum MigrationTest;
using enum MigrationMove;
constexpr std::array<StateChangeRow, 10> kStateChanges{{
    // code           test        S   move         to  leave  reason pending phase
    {0, kNever, 0, kNothing, 0, false, kN, kN, 13},             // search sorted
    {1, kUnderWay, 0, kSucceeded, 0, true, kN, kN, 10},         // in the session
    {67, kEquals, 5, kNothing, 0, false, kN, kN, 7},            // host create pending
    {68, kEquals, 9, kNothing, 0, false, kN, kN, 14},           // client create pending
    {69, kNever, 0, kNothing, 0, false, kN, kN, 11},            // search pending
    {131, kEquals, 5, kWrite, 7, false, kN, 6, 8},              // host create failed
    {132, kEquals, 9, kWrite, 11, false, 1, 6, kPhaseFailed},   // client create failed
    {133, kNever, 0, kNothing, 0, false, kN, 6, 12},            // search failed
    {135, kNever, 0, kNothing, 0, false, kN, 6, kPhaseFailed},  // no answer from the host
    {136, kUnderWay, 0, kFailed, 0, false, kN, 6, 8},           // local join failed
}};

const StateChangeRow* state_change_row(uint32_t code) {
  for (const auto& row : kStateChanges)
    if (row.code == code) return &row;
  return nullptr;
}

bool migration_test(const StateChangeRow& row, uint32_t s) {
  switch (row.test) {
    case kEquals: return s == row.migration;
    case kUnderWay: return (s & ~12u) == 1;
    case kNever: break;
  }
  return false;
}

void set_migration_state(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t state) {
  ctx.r3 = mm + kMigrationRecord;
  ctx.r4 = state;
  sub_825282F0(ctx, base);
}

void delete_session(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t handle_word) {
  ctx.r3 = mm;
  ctx.r4 = handle_word;
  sub_825288E8(ctx, base);
}

void free_buffer(PPCContext& ctx, uint8_t* base, guest::be<uint32_t>& word) {
  if (word != 0) {
    ctx.r3 = static_cast<uint32_t>(word);
    sub_829EE200(ctx, base);
  }
  word = 0;
}

void clear_link(uint8_t* base, uint32_t mm) {
  guest::store_u32(base, mm + offsetof(Matchmaker, link), 0);
  guest::fill_guest(base, mm + offsetof(Matchmaker, link) + 4, 0, 8);
}

uint32_t guest_new(PPCContext& ctx, uint8_t* base, uint32_t size) {
  ctx.r3 = size;
  sub_829A5078(ctx, base);
  return guest::r32(ctx.r3);
}

void guest_delete(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r3 = block;
  sub_829EE200(ctx, base);
}

}  // namespace

void change_state(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t code) {
  ctx.r3 = mm;
  ctx.r4 = code + 1;
  ctx.r5 = code;
  sub_82527470(ctx, base);
}

void complete_or_fail(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t failed) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t result = guest::r32(ctx.r4);
  if (result != 0)
    matchmaker(base, mm).state = failed;
  else
    change_state(ctx, base, mm, code);
  ctx.r3 = result;
}

void zero_block(uint8_t* base, uint32_t block) {
  guest::fill_guest(base, block, 0, sizeof(CompletionBlock));
}

void cancel_request(PPCContext& ctx, uint8_t* base, uint32_t block) {
  ctx.r3 = block;
  sub_82782820(ctx, base);
}

uint32_t list_sentinel(uint8_t* base, uint32_t list) {
  return guest::load_u32(base, list + offsetof(GuestList, head));
}
uint32_t list_first(uint8_t* base, uint32_t list) {
  return guest::load_u32(base, list_sentinel(base, list));
}
uint32_t list_next(uint8_t* base, uint32_t node) { return guest::load_u32(base, node); }

void set_user_context(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t id, uint32_t value) {
  ctx.r3 = user;
  ctx.r4 = id;
  ctx.r5 = value;
  sub_82781B48(ctx, base);
}

void publish_match(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t value_word,
                   uint32_t game_type, uint32_t context6, uint32_t context1, uint32_t context0) {
  constexpr uint32_t kMatchProperty = 0x10000002;
  constexpr uint32_t kGameTypeContext = 0x800A;
  constexpr uint32_t kGameModeContext = 0x800B;
  guest::store_u32(base, value_word, matchmaking_value(ctx, base));
  ctx.r3 = user;
  ctx.r4 = kMatchProperty;
  ctx.r5 = 4;
  ctx.r6 = value_word;
  ctx.r7 = 0;
  sub_82781BF0(ctx, base);
  set_user_context(ctx, base, user, kGameTypeContext, game_type);
  set_user_context(ctx, base, user, kGameModeContext, 0);
  set_user_context(ctx, base, user, 6, context6);
  set_user_context(ctx, base, user, 1, context1);
  set_user_context(ctx, base, user, 0, context0);
}

uint32_t list_new_head(PPCContext& ctx, uint8_t* base) {
  const uint32_t node = guest_new(ctx, base, kNodeValue + kRequestSize);
  guest::store_u32(base, node, node);
  guest::store_u32(base, node + 4, node);
  return node;
}

uint32_t list_insert_request(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t position) {
  const uint32_t node = guest_new(ctx, base, kNodeValue + kRequestSize);
  const uint32_t previous = guest::load_u32(base, position + 4);
  guest::store_u32(base, node, position);
  guest::store_u32(base, node + 4, previous);
  guest::fill_guest(base, node + kNodeValue, 0, kRequestSize);
  guest::store_u32(base, previous, node);
  guest::store_u32(base, position + 4, node);
  auto& header = guest::at<GuestList>(base, list);
  header.size = header.size + 1;
  return node;
}

uint32_t list_erase(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t node) {
  const uint32_t next = guest::load_u32(base, node);
  const uint32_t previous = guest::load_u32(base, node + 4);
  guest::store_u32(base, previous, next);
  guest::store_u32(base, next + 4, previous);
  guest_delete(ctx, base, node);
  auto& header = guest::at<GuestList>(base, list);
  header.size = header.size - 1;
  return next;
}

uint32_t vector_size(uint8_t* base, uint32_t vector, uint32_t element) {
  const auto& v = guest::at<GuestVector>(base, vector);
  return (v.last - v.first) / element;
}

uint32_t vector_find_id(uint8_t* base, uint32_t vector, uint64_t id) {
  const uint32_t size = vector_size(base, vector, 8);
  const uint32_t first = guest::at<GuestVector>(base, vector).first;
  for (uint32_t i = 0; i < size; ++i)
    if (guest::load_u64(base, first + 8 * i) == id) return i;
  return size;
}

void vector_append(PPCContext& ctx, uint8_t* base, uint32_t vector, uint32_t element,
                   uint64_t value) {
  auto* v = &guest::at<GuestVector>(base, vector);
  if (v->last == v->end) {
    const uint32_t size = (v->last - v->first) / element;
    const uint32_t capacity = (v->end - v->first) / element;
    const uint32_t grown = std::max(size + 1, capacity + capacity / 2);
    const uint32_t storage = guest_new(ctx, base, grown * element);
    v = &guest::at<GuestVector>(base, vector);
    if (size != 0) guest::copy_guest(base, storage, v->first, size * element);
    if (v->first != 0) guest_delete(ctx, base, v->first);
    v->first = storage;
    v->last = storage + size * element;
    v->end = storage + grown * element;
  }
  if (element == 8)
    guest::store_u64(base, v->last, value);
  else
    guest::store_u32(base, v->last, static_cast<uint32_t>(value));
  v->last = v->last + element;
}

void vector_erase(uint8_t* base, uint32_t vector, uint32_t element, uint32_t index) {
  auto& v = guest::at<GuestVector>(base, vector);
  const uint32_t at = v.first + index * element;
  const uint32_t tail = v.last - at - element;
  if (tail != 0) guest::copy_guest(base, at, at + element, tail);
  v.last = v.last - element;
}

}  // namespace velra::game::online::matchmaking

using namespace velra::game::online;
using namespace velra::game::online::matchmaking;

// State change: r3 = the Matchmaker, r4 = the new state, r5 = its code (the
// state minus 1). A code of the table moves the host migration when one is
// under way, otherwise the online phase, the pending phase and the failure
// reason; every code then stores the new state.
PPC_FUNC_IMPL(__imp__sub_82527470) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t state = guest::r32(ctx.r4);
  const uint32_t code = guest::r32(ctx.r5);
  if (const StateChangeRow* row = state_change_row(code)) {
    const uint32_t s = matchmaker(base, mm).migration_state;
    if (migration_test(*row, s)) {
      switch (row->move) {
        case kWrite: matchmaker(base, mm).migration_state = row->moved_to; break;
        case kSucceeded: set_migration_state(ctx, base, mm, (s & 12) | 2); break;
        case kFailed: set_migration_state(ctx, base, mm, s | 3); break;
        case kNothing: break;
      }
    } else {
      NetworkRoot& root = network_root(base);
      if (row->reason != kNoValue) root.matchmaker.failure_reason = row->reason;
      if (row->pending != kNoValue) root.pending_phase = row->pending;
      if (row->phase != kNoValue && !(row->not_while_leaving && root.phase == kPhaseLeaving))
        set_online_phase(base, row->phase);
    }
  }
  matchmaker(base, mm).state = state;
}

// Initialise: r3 = the Matchmaker (its lists and vectors already built).
// Cancels the membership requests and a pending main request, empties the
// search results and arrays, deletes both sessions and resets the slots,
// buffers, flags and the migration record. A main request whose block has
// already finished keeps its routine, so the next step still delivers it.
PPC_FUNC_IMPL(__imp__sub_825278E0) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t memberships = mm + offsetof(Matchmaker, memberships);
  for (uint32_t node = list_first(base, memberships); node != list_sentinel(base, memberships);) {
    cancel_request(ctx, base, node + kNodeValue);
    node = list_erase(ctx, base, memberships, node);
  }
  const uint32_t block = mm + offsetof(Matchmaker, completion);
  if (matchmaker(base, mm).completion_routine != 0 &&
      matchmaker(base, mm).completion.status == kPending) {
    cancel_request(ctx, base, block);
    zero_block(base, block);
    matchmaker(base, mm).state = kIdle;
    matchmaker(base, mm).completion_routine = 0;
  }
  ctx.r3 = mm + offsetof(Matchmaker, results);
  sub_825268C8(ctx, base);
  matchmaker(base, mm).context_count = 0;
  ctx.r3 = mm + offsetof(Matchmaker, properties);
  sub_825235E8(ctx, base);

  clear_link(base, mm);
  Matchmaker& m = matchmaker(base, mm);
  m.nonce = 0;
  guest::fill_guest(base, mm + offsetof(Matchmaker, session_info), 0, sizeof(m.session_info));
  if (m.session != kNoHandle) delete_session(ctx, base, mm, mm + offsetof(Matchmaker, session));

  m.host_ip = 0;
  free_buffer(ctx, base, m.search_buffer);
  free_buffer(ctx, base, m.arbitration_buffer);
  reset_slots(m);

  m.join_stamp = 0;
  m.join_tick = 0;
  const uint32_t migration = mm + kMigrationRecord;
  guest::store_u64(base, migration + kMigrationTime, 0);
  guest::store_u32(base, migration + kMigrationTick, 0);
  guest::store_u32(base, migration + kMigrationReminder, 0);
  guest::store_u32(base, migration + kMigrationIdCount, 0);
  if (m.migration_state != 0) {
    m.migration_frames = 0;
    m.migration_state = 0;
  }
  if (m.second_session != kNoHandle)
    delete_session(ctx, base, mm, mm + offsetof(Matchmaker, second_session));
}

// Cancel and clear: r3 = the Matchmaker. Drops the link, the outstanding
// main request, the queued ids and the membership requests (their nodes are
// reaped by the next membership pump), deletes both sessions and zeroes the
// session information, flags and state.
PPC_FUNC_IMPL(__imp__sub_82527B80) {
  const uint32_t mm = guest::r32(ctx.r3);
  clear_link(base, mm);
  if (matchmaker(base, mm).completion_routine != 0) {
    matchmaker(base, mm).completion_routine = 0;
    if (matchmaker(base, mm).completion.status == kPending) {
      const uint32_t block = mm + offsetof(Matchmaker, completion);
      cancel_request(ctx, base, block);
      zero_block(base, block);
    }
  }
  vector_clear(base, mm + offsetof(Matchmaker, ids_to_add));
  vector_clear(base, mm + offsetof(Matchmaker, private_flags));
  vector_clear(base, mm + offsetof(Matchmaker, ids_to_remove));
  const uint32_t memberships = mm + offsetof(Matchmaker, memberships);
  for (uint32_t node = list_first(base, memberships); node != list_sentinel(base, memberships);
       node = list_next(base, node))
    cancel_request(ctx, base, node + kNodeValue);

  matchmaker(base, mm).nonce = 0;
  guest::fill_guest(base, mm + offsetof(Matchmaker, session_info), 0, 60);
  delete_session(ctx, base, mm, mm + offsetof(Matchmaker, session));
  delete_session(ctx, base, mm, mm + offsetof(Matchmaker, second_session));
  Matchmaker& m = matchmaker(base, mm);
  m.host_ip = 0;
  m.created = 0;
  m.joined = 0;
  m.started = 0;
  m.state = kIdle;
}

// Per-frame step: r3 = the Matchmaker. A finished main request is delivered
// to its routine (r3 = the Matchmaker, r4 = its result) and nothing else of
// the state runs that frame; otherwise probed search results are sorted and
// a join request unanswered for 10,000 ms (unsigned tick difference) clears
// everything and fails with reason 2. Then finished deletions are reaped,
// the session work runs while joined, and phase 16 is decided.
PPC_FUNC_IMPL(__imp__sub_82527CB8) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t routine = matchmaker(base, mm).completion_routine;
  if (routine != 0 && matchmaker(base, mm).completion.status != kPending) {
    matchmaker(base, mm).completion_routine = 0;
    ctx.r3 = mm;
    ctx.r4 = static_cast<uint32_t>(matchmaker(base, mm).completion.result);
    guest::call_indirect(ctx, base, routine);
  } else if (matchmaker(base, mm).state == kSearchProbing) {
    finish_search_results(ctx, base, mm);
  } else if (matchmaker(base, mm).state == kJoinAnswerWait) {
    sub_82782080(ctx, base);
    const uint32_t waited = guest::r32(ctx.r3) - matchmaker(base, mm).join_tick;
    if (waited >= 10000) {
      ctx.r3 = mm;
      sub_82527B80(ctx, base);
      auto& reason = matchmaker(base, mm).failure_reason;
      if (reason != 4) reason = 2;
      change_state(ctx, base, mm, kCodeNoAnswer);
    }
  }

  // The walk visits no more nodes than the list counts: a list whose links
  // never lead back to its sentinel (damaged data, a node linked to itself)
  // would otherwise be walked, and its handle closed, without end.
  const uint32_t deletions = mm + offsetof(Matchmaker, deletions);
  uint32_t remaining = guest::at<GuestList>(base, deletions).size;
  for (uint32_t node = list_first(base, deletions);
       node != list_sentinel(base, deletions) && remaining != 0; --remaining) {
    if (guest::load_u32(base, node + kNodeValue) == kPending) {
      node = list_next(base, node);
      continue;
    }
    const uint32_t handle = guest::load_u32(base, node + kNodeValue + kRequestWord);
    if (handle != kNoHandle) {
      ctx.r3 = handle;
      sub_82781478(ctx, base);
    }
    node = list_erase(ctx, base, deletions, node);
  }

  if (matchmaker(base, mm).joined != 0) {
    sub_82521F98(ctx, base);
    ctx.r3 = mm;
    sub_82527F48(ctx, base);
    ctx.r3 = mm + kMigrationRecord;
    sub_82528358(ctx, base);
  }
  if (network_root(base).phase == kPhaseLeaving) {
    ctx.r3 = mm;
    sub_8252A6E8(ctx, base);
    set_online_phase(base, guest::r32(ctx.r3));
  }
}

// Phase-16 decision: r3 = the Matchmaker; r3 = the phase to take. A user not
// signed in online clears everything (0); a started session or a start or
// end in flight stays (16, a started one cleared once the session layer's
// word at 0x83C13C80 is 7); otherwise, with no removal queued and no host
// create outstanding, everything is cleared and the player is back online (6).
PPC_FUNC_IMPL(__imp__sub_8252A6E8) {
  constexpr uint32_t kSessionLayerState = 0x83C13C80;
  constexpr uint32_t kSignedInOnline = 2;
  const uint32_t mm = guest::r32(ctx.r3);
  uint32_t phase = kPhaseLeaving;
  ctx.r3 = platform_user(base);
  sub_82781C00(ctx, base);
  const uint32_t state = matchmaker(base, mm).state;
  if (guest::r32(ctx.r3) != kSignedInOnline) {
    ctx.r3 = mm;
    sub_82527B80(ctx, base);
    phase = kPhaseNoUser;
  } else if (state == kStarted) {
    if (guest::load_u32(base, kSessionLayerState) == 7) {
      ctx.r3 = mm;
      sub_82527B80(ctx, base);
    }
  } else if (state == kStartPending || state == kEndPending) {
  } else if (vector_size(base, mm + offsetof(Matchmaker, ids_to_remove), 8) == 0 &&
             matchmaker(base, mm).completion_routine != 0x825287C0) {
    ctx.r3 = mm;
    sub_82527B80(ctx, base);
    phase = kPhaseOnlineUser;
  }
  ctx.r3 = phase;
}
