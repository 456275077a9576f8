// Remote players joining and leaving the platform session, and deletions of
// platform sessions. Ids are queued (an id is in at most one queue, once)
// and sent once a frame in one join and one leave request; these requests
// and the deletions each carry their own completion block in a list node,
// so they run beside the Matchmaker's main request. A node is removed only
// once its block has finished.
#include "online/network/matchmaker.h"
#include "ppc/guest.h"
#include "velra_pch.h"

using namespace velra::game::online;
using namespace velra::game::online::matchmaking;

namespace {

constexpr uint32_t kMembershipDone = 0x82529650;
constexpr uint32_t kIds = offsetof(Matchmaker, ids_to_add);
constexpr uint32_t kFlags = offsetof(Matchmaker, private_flags);
constexpr uint32_t kRemovals = offsetof(Matchmaker, ids_to_remove);
constexpr uint32_t kMemberships = offsetof(Matchmaker, memberships);

// Takes the id at `index` of the add queue and its flag out.
void drop_add(uint8_t* base, uint32_t mm, uint32_t index) {
  vector_erase(base, mm + kIds, 8, index);
  if (index < vector_size(base, mm + kFlags, 4)) vector_erase(base, mm + kFlags, 4, index);
}

// Appends a request node to the membership list; its block's address.
uint32_t new_membership_request(PPCContext& ctx, uint8_t* base, uint32_t mm) {
  const uint32_t list = mm + kMemberships;
  return list_insert_request(ctx, base, list, list_sentinel(base, list)) + kNodeValue;
}

}  // namespace

// Queue an add: r3 = the Matchmaker, r4 = the 64-bit player id, r5 = its
// private-slot flag; r3 = 0, or 87 when it was queued already (the flag is
// updated). A queued removal of the id is dropped.
PPC_FUNC_IMPL(__imp__sub_82529658) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  const uint32_t flag = guest::r32(ctx.r5);
  const uint32_t removal = vector_find_id(base, mm + kRemovals, id);
  if (removal < vector_size(base, mm + kRemovals, 8))
    vector_erase(base, mm + kRemovals, 8, removal);
  const uint32_t index = vector_find_id(base, mm + kIds, id);
  if (index < vector_size(base, mm + kIds, 8)) {
    if (index < vector_size(base, mm + kFlags, 4))
      guest::store_u32(base, matchmaker(base, mm).private_flags.first + 4 * index, flag);
    ctx.r3 = kInvalidArgument;
    return;
  }
  vector_append(ctx, base, mm + kIds, 8, id);
  vector_append(ctx, base, mm + kFlags, 4, flag);
  ctx.r3 = kOk;
}

// Queue a removal: r3 = the Matchmaker, r4 = the 64-bit player id; r3 = 0,
// or 87 when it was queued for removal already. A queued add is dropped.
PPC_FUNC_IMPL(__imp__sub_825298C0) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint64_t id = ctx.r4;
  const uint32_t added = vector_find_id(base, mm + kIds, id);
  if (added < vector_size(base, mm + kIds, 8)) drop_add(base, mm, added);
  if (vector_find_id(base, mm + kRemovals, id) < vector_size(base, mm + kRemovals, 8)) {
    ctx.r3 = kInvalidArgument;
    return;
  }
  vector_append(ctx, base, mm + kRemovals, 8, id);
  ctx.r3 = kOk;
}

// Membership pump: r3 = the Matchmaker. Sends the queued adds in one join
// request and the queued removals in one leave request, each with a new
// node's block, then reaps the finished nodes (calling their routines). A
// request refused at once leaves a node without a routine, reaped at once;
// its ids are not queued again.
PPC_FUNC_IMPL(__imp__sub_82527F48) {
  const uint32_t mm = guest::r32(ctx.r3);
  if (const uint32_t count = vector_size(base, mm + kIds, 8); count != 0) {
    const uint32_t block = new_membership_request(ctx, base, mm);
    ctx.r3 = static_cast<uint32_t>(matchmaker(base, mm).session);
    ctx.r4 = count;
    ctx.r5 = static_cast<uint32_t>(matchmaker(base, mm).ids_to_add.first);
    ctx.r6 = static_cast<uint32_t>(matchmaker(base, mm).private_flags.first);
    ctx.r7 = block;
    sub_82981CC8(ctx, base);
    if (guest::r32(ctx.r3) == kPending)
      guest::store_u32(base, block + kRequestWord, kMembershipDone);
    vector_clear(base, mm + kIds);
    vector_clear(base, mm + kFlags);
  }
  if (const uint32_t count = vector_size(base, mm + kRemovals, 8); count != 0) {
    const uint32_t block = new_membership_request(ctx, base, mm);
    ctx.r3 = static_cast<uint32_t>(matchmaker(base, mm).session);
    ctx.r4 = count;
    ctx.r5 = static_cast<uint32_t>(matchmaker(base, mm).ids_to_remove.first);
    ctx.r6 = block;
    sub_82981D70(ctx, base);
    if (guest::r32(ctx.r3) == kPending)
      guest::store_u32(base, block + kRequestWord, kMembershipDone);
    vector_clear(base, mm + kRemovals);
  }
  const uint32_t list = mm + kMemberships;
  for (uint32_t node = list_first(base, list); node != list_sentinel(base, list);) {
    const uint32_t block = node + kNodeValue;
    if (guest::load_u32(base, block) == kPending) {
      node = list_next(base, node);
      continue;
    }
    const uint32_t result = guest::load_u32(base, block + offsetof(CompletionBlock, result));
    if (const uint32_t routine = guest::load_u32(base, block + kRequestWord); routine != 0) {
      ctx.r3 = mm;
      ctx.r4 = result;
      guest::call_indirect(ctx, base, routine);
    }
    node = list_erase(ctx, base, list, node);
  }
}

// Completion of a membership request: r3 = the Matchmaker, r4 = the result;
// r3 = the result.
PPC_FUNC_IMPL(__imp__sub_82529650) { ctx.r3 = guest::r32(ctx.r4); }

// Delete a platform session: r3 = the Matchmaker, r4 = the address of a
// handle word (+68 or +6944); r3 = 0 (no handle, or deleted at once), 997
// (pending: the per-frame step closes the handle later) or the platform's
// error. The handle word is -1 afterwards in every case, and a migration
// under way ends.
PPC_FUNC_IMPL(__imp__sub_825288E8) {
  const uint32_t mm = guest::r32(ctx.r3);
  const uint32_t handle_word = guest::r32(ctx.r4);
  Matchmaker& m = matchmaker(base, mm);
  if ((m.migration_state & 3) != 0) {
    m.migration_frames = 0;
    m.migration_state = 0;
  }
  const uint32_t handle = guest::load_u32(base, handle_word);
  if (handle == kNoHandle) {
    ctx.r3 = kOk;
    return;
  }
  const uint32_t list = mm + offsetof(Matchmaker, deletions);
  const uint32_t node = list_insert_request(ctx, base, list, list_first(base, list));
  const uint32_t block = node + kNodeValue;
  guest::store_u32(base, block + kRequestWord, kNoHandle);
  ctx.r3 = handle;
  ctx.r4 = block;
  sub_82981B70(ctx, base);
  const uint32_t result = guest::r32(ctx.r3);
  if (result == kPending) {
    guest::store_u32(base, block + kRequestWord, handle);
  } else {
    ctx.r3 = handle_word;
    sub_82525778(ctx, base);
    list_erase(ctx, base, list, node);
  }
  guest::store_u32(base, handle_word, kNoHandle);
  ctx.r3 = result;
}
