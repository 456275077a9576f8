// The session room record at 0x83C136C8 and its member list: the reset, the
// routines of every counted id list (contains, clear the readiness flag, remove, drop the
// gone members), the member index, and the room's role tests. The member list
// holds at most four entries; a count word above that is read as four, so no
// walk leaves the list.
#include "online/session/net_message.h"
#include "online/session/session_room.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {

namespace {

MemberEntry& entry_at(uint8_t* base, uint32_t list, uint32_t i) {
  return guest::at<CountedIdList>(base, list).entries[i];
}

void clear_entry(MemberEntry& e) {
  e.id = 0;
  e.byte_a = 0;
  e.byte_b = 0;
  e.flags = 0;
}

}  // namespace

uint32_t list_count(uint8_t* base, uint32_t list) {
  const uint32_t count = guest::at<CountedIdList>(base, list).count;
  return count < kMaxMembers ? count : kMaxMembers;
}

uint32_t list_find(uint8_t* base, uint32_t list, uint64_t id) {
  const uint32_t count = list_count(base, list);
  for (uint32_t i = 0; i < count; ++i)
    if (entry_at(base, list, i).id == id) return i;
  return count;
}

bool list_contains(uint8_t* base, uint32_t list, uint64_t id) {
  return id != 0 && list_find(base, list, id) < list_count(base, list);
}

void list_remove_at(uint8_t* base, uint32_t list, uint32_t i) {
  auto& l = guest::at<CountedIdList>(base, list);
  const uint32_t count = list_count(base, list);
  for (uint32_t j = i; j + 1 < count; ++j) l.entries[j] = l.entries[j + 1];
  clear_entry(l.entries[count - 1]);
  l.count = count - 1;
}

uint32_t net_state(uint8_t* base) { return guest::load_u32(base, kNetStatePointer); }

uint32_t net_word(uint8_t* base, uint32_t offset) {
  const uint32_t state = net_state(base);
  return state == 0 ? 0 : guest::load_u32(base, state + offset);
}

void set_net_word(uint8_t* base, uint32_t offset, uint32_t value) {
  if (const uint32_t state = net_state(base)) guest::store_u32(base, state + offset, value);
}

// Both role tests take no argument: r3 is cleared before the call.
bool session_host(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_825222C0(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

bool first_in_player_list(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_82522070(ctx, base);
  return guest::r32(ctx.r3) == 1;
}

bool locally_listed(PPCContext& ctx, uint8_t* base) {
  return list_contains(base, kMemberListBlock, local_player_id(ctx, base));
}

uint32_t member0_address_word(PPCContext& ctx, uint8_t* base) {
  const auto& members = session_record(base).members.list;
  const auto& table = peer_table(base);
  uint64_t id = 0;
  if (list_count(base, kMemberListBlock) != 0)
    id = members.entries[0].id;
  else if (table.count != 0)
    id = table.peers[0].id;
  return id == 0 ? 0 : peer_address_word(ctx, base, id);
}

uint32_t peer_address_word(PPCContext& ctx, uint8_t* base, uint64_t id) {
  const uint32_t peer = find_peer(ctx, base, id);
  return peer == 0 ? 0 : peer + static_cast<uint32_t>(offsetof(NetPeer, address));
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Room record reset: every byte cleared, then the member entries, the slot
// bytes and the tail bytes set to their unset values (0xFF).
PPC_FUNC_IMPL(__imp__sub_8251F280) {
  guest::fill_guest(base, kSessionRecord, 0, sizeof(SessionRecord));
  auto& rec = session_record(base);
  for (auto& e : rec.members.list.entries) {
    e.byte_a = 0xFF;
    e.byte_b = 0xFF;
  }
  for (auto& b : rec.members.slot_bytes) b = 0xFF;
  rec.members.byte64 = 0xFF;
  for (auto& b : rec.tail) b = 0xFF;
}

// Contains: r3 = counted id list, r4 = id; r3 = 1 when the id is not 0 and
// listed.
PPC_FUNC_IMPL(__imp__sub_8251F1B8) {
  ctx.r3 = list_contains(base, guest::r32(ctx.r3), ctx.r4) ? 1 : 0;
}

// Member index: r4 = id; r3 = its position in the room's member list, 4 when
// absent (r3 is not read: the list is always the room's).
PPC_FUNC_IMPL(__imp__sub_8251FE50) {
  const uint32_t i = list_find(base, kMemberListBlock, ctx.r4);
  ctx.r3 = i < list_count(base, kMemberListBlock) ? i : kMaxMembers;
}

// Clears the readiness flag (0x0040) of the first entry with the id r4 in list r3.
PPC_FUNC_IMPL(__imp__sub_8251F228) {
  const uint32_t list = guest::r32(ctx.r3);
  const uint32_t i = list_find(base, list, ctx.r4);
  if (i >= list_count(base, list)) return;
  auto& e = guest::at<CountedIdList>(base, list).entries[i];
  e.flags = static_cast<uint16_t>(e.flags & ~kMemberFlag14);
}

// Removes the first entry with the id r4 from list r3; the revision counts the
// change. Nothing for an absent id.
PPC_FUNC_IMPL(__imp__sub_8251EFB0) {
  const uint32_t list = guest::r32(ctx.r3);
  const uint32_t i = list_find(base, list, ctx.r4);
  if (i >= list_count(base, list)) return;
  list_remove_at(base, list, i);
  auto& l = guest::at<CountedIdList>(base, list);
  l.revision = l.revision + 1;
}

// Drops every entry of list r3 whose player the network layer reports gone,
// walking from the last to the first; one revision step for the whole call.
// r3 = 1 when an entry was removed.
PPC_FUNC_IMPL(__imp__sub_8251F090) {
  const uint32_t list = guest::r32(ctx.r3);
  bool removed = false;
  for (uint32_t i = list_count(base, list); i-- > 0;) {
    ctx.r3 = guest::at<CountedIdList>(base, list).entries[i].id;
    sub_825233E0(ctx, base);
    if (guest::r32(ctx.r3) == 0) continue;
    list_remove_at(base, list, i);
    removed = true;
  }
  if (removed) {
    auto& l = guest::at<CountedIdList>(base, list);
    l.revision = l.revision + 1;
  }
  ctx.r3 = removed ? 1 : 0;
}
