// The session's member list and the host tests every machine asks each
// frame: is the local player the host, where does it stand, is it the first
// machine still connected (the successor of a lost host), and the accessors
// of members and peers. The member list at SessionBlock +1354 holds at most
// four members; member 0 is the host. A count word above four (possible in a
// received list) is read as four, so no test reads past the entries.
//
// Every host test is one search: a row names the list searched and the
// answers for "no local player", "found first", "found elsewhere", "absent"
// and, for an empty list, whether peer 0 decides.
#include <algorithm>

#include "online/network/network_root.h"
#include "online/session/net_message.h"
#include "online/session/net_records.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kParticipantsFlag = 0x00000001;  // play flags: the participants decide
constexpr uint32_t kMessageIdCount = 0x8342D6DC;    // the message block's id count
constexpr uint32_t kMessageIds = 0x8342D6F0;        // its u64 ids
constexpr uint32_t kLostFrames = 600;               // a peer silent longer is lost
constexpr uint32_t kLostSends = 3;                  // so is one with more failed sends

enum class IdList : uint8_t {
  kMembers,       // the member list, count clamped to 4
  kParticipants,  // the play participant list, up to 4 ids ending at the first 0
  kMessageIds,    // the message block's ids, count clamped to 4
};

// Position of `id` in the list, -1 when absent. `next_id` gives the id to
// look for at each position (the provider is asked afresh by some callers).
template <typename NextId>
int32_t search(uint8_t* base, IdList list, NextId next_id) {
  uint32_t at = 0, stride = 0, n = 0;
  switch (list) {
    case IdList::kMembers:
      at = kMemberListBlock + offsetof(MemberListBlock, list) + offsetof(CountedIdList, entries);
      stride = sizeof(MemberEntry);
      n = std::min<uint32_t>(session_record(base).members.list.count, kMaxMembers);
      break;
    case IdList::kParticipants:
      at = kParticipantIds;
      stride = 8;
      n = kMaxMembers;
      break;
    case IdList::kMessageIds:
      at = kMessageIds;
      stride = 8;
      n = std::min<uint32_t>(guest::load_u32(base, kMessageIdCount), kMaxMembers);
      break;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t entry = guest::load_u64(base, at + stride * i);
    if (list == IdList::kParticipants && entry == 0) break;
    if (entry == next_id()) return static_cast<int32_t>(i);
  }
  return -1;
}

struct HostTestRow {
  bool no_local_check;  // a local id of 0 answers `no_local` before any search
  int32_t no_local;     //
  bool participants;    // play flag bit 0 switches to the participant list
  IdList list;          // the list searched otherwise
  int32_t first, other, absent;
  bool empty_asks_peer0;  // an empty list: peer 0 being local answers `first`
};

constexpr HostTestRow kHostTest{true, -1, true, IdList::kMembers, 1, 0, -1, true};
constexpr HostTestRow kMemberHostTest{true, -1, false, IdList::kMembers, 1, 0, -1, true};
constexpr HostTestRow kStrictHostTest{true, 0, false, IdList::kMembers, 1, 0, 0, true};
constexpr HostTestRow kMessageHostTest{false, 0, false, IdList::kMessageIds, 1, 0, 0, false};

uint32_t member_count(uint8_t* base) {
  return std::min<uint32_t>(session_record(base).members.list.count, kMaxMembers);
}

uint32_t peer_count(uint8_t* base) { return std::min<uint32_t>(peer_table(base).count, kMaxPeers); }

bool peer_connected(const NetPeer& peer) {
  return peer.silence <= kLostFrames && peer.unreachable <= kLostSends;
}

int32_t host_test(PPCContext& ctx, uint8_t* base, const HostTestRow& row) {
  const uint64_t local = local_player_id(ctx, base);
  if (row.no_local_check && local == 0) return row.no_local;
  IdList list = row.list;
  const bool by_participants =
      row.participants && (guest::load_u32(base, kPlayFlags) & kParticipantsFlag) != 0;
  if (by_participants) list = IdList::kParticipants;
  if (list == IdList::kMembers && member_count(base) == 0 && row.empty_asks_peer0) {
    const auto& table = peer_table(base);
    return table.count != 0 && table.peers[0].id == local ? row.first : row.absent;
  }
  const int32_t at = search(base, list, [local] { return local; });
  return at < 0 ? row.absent : at == 0 ? row.first : row.other;
}

void answer(PPCContext& ctx, int32_t value) { ctx.r3 = guest::sign_extend(value); }

bool peer_lost(PPCContext& ctx, uint8_t* base, uint64_t id) {
  const uint32_t peer = find_peer(ctx, base, id);
  return peer == 0 || !peer_connected(guest::at<NetPeer>(base, peer));
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Host test, three-valued: r3 = 1 when the local player is the host, 0 when
// it is another participant, -1 when it is none (or nobody is signed in).
// While play flag bit 0 is set the play participant list decides, else the
// member list, else (empty list) whether peer 0 is the local player.
PPC_FUNC_IMPL(__imp__sub_82522070) { answer(ctx, host_test(ctx, base, kHostTest)); }

// The same test by the member list alone (then peer 0): 1, 0 or -1.
PPC_FUNC_IMPL(__imp__sub_825221C8) { answer(ctx, host_test(ctx, base, kMemberHostTest)); }

// Strict host test: r3 = 1 exactly when member 0 (peer 0 with an empty list)
// is the local player, else 0.
PPC_FUNC_IMPL(__imp__sub_825222C0) { answer(ctx, host_test(ctx, base, kStrictHostTest)); }

// Host test of the message block: r3 = 1 when the local id stands first in
// its id list, else 0.
PPC_FUNC_IMPL(__imp__sub_82522B98) { answer(ctx, host_test(ctx, base, kMessageHostTest)); }

// Local position: r3 = the local player's position in the member list, -1
// when it is not listed (or the count, taken as signed, is not positive).
// The provider is asked once per position.
PPC_FUNC_IMPL(__imp__sub_82523298) {
  if (static_cast<int32_t>(session_record(base).members.list.count.get()) <= 0) {
    answer(ctx, -1);
    return;
  }
  answer(ctx, search(base, IdList::kMembers, [&] { return local_player_id(ctx, base); }));
}

// Peer-lost test: r3 = 1 when no peer has the 64-bit id r3, or the peer was
// silent for more than 600 frames or failed more than three sends; else 0.
PPC_FUNC_IMPL(__imp__sub_825233E0) { ctx.r3 = peer_lost(ctx, base, ctx.r3) ? 1 : 0; }

// Successor test: r3 = 1 when the local machine is the first session machine
// still connected. A listed player is successor when every member ahead of
// it is lost; a machine that is not listed asks the peer table the same way,
// and never succeeds with an empty table.
PPC_FUNC_IMPL(__imp__sub_82521008) {
  const uint32_t count = member_count(base);
  const auto& members = session_record(base).members.list;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t id = members.entries[i].id;
    if (id == local_player_id(ctx, base)) {
      ctx.r3 = 1;
      return;
    }
    if (!peer_lost(ctx, base, id)) {
      ctx.r3 = 0;
      return;
    }
  }
  const auto& table = peer_table(base);
  uint32_t result = table.count != 0 ? 1 : 0;
  const uint64_t local = local_player_id(ctx, base);
  for (uint32_t i = 0; i < peer_count(base); ++i) {
    const NetPeer& peer = table.peers[i];
    if (peer.id == local) break;
    if (peer_connected(peer)) {
      result = 0;
      break;
    }
  }
  ctx.r3 = result;
}

// r3 = the member count, at most 4.
PPC_FUNC_IMPL(__imp__sub_82522FD0) { ctx.r3 = member_count(base); }

// r3 = the id of the member at position r3 (unsigned), 0 at or past the count.
PPC_FUNC_IMPL(__imp__sub_82522F00) {
  const uint32_t i = guest::r32(ctx.r3);
  ctx.r3 = i < member_count(base) ? uint64_t{session_record(base).members.list.entries[i].id} : 0;
}

// r3 = the peer count.
PPC_FUNC_IMPL(__imp__sub_82522460) { ctx.r3 = peer_table(base).count.get(); }

// r3 = the id of the peer at position r3, 0 at or past the peer count.
PPC_FUNC_IMPL(__imp__sub_82522CB8) {
  const uint32_t i = guest::r32(ctx.r3);
  ctx.r3 = i < peer_count(base) ? uint64_t{peer_table(base).peers[i].id} : 0;
}

// r3 = the id of the first member whose readiness is not yet confirmed, 0
// when every member's is.
PPC_FUNC_IMPL(__imp__sub_82521220) {
  const auto& members = session_record(base).members.list;
  for (uint32_t i = 0; i < member_count(base); ++i) {
    if ((members.entries[i].flags & kMemberUnconfirmed) != 0) {
      ctx.r3 = members.entries[i].id;
      return;
    }
  }
  ctx.r3 = 0;
}

// Clears the host's mark on every member.
PPC_FUNC_IMPL(__imp__sub_825211C8) {
  auto& members = session_record(base).members.list;
  for (uint32_t i = 0; i < member_count(base); ++i)
    members.entries[i].flags = static_cast<uint16_t>(members.entries[i].flags & ~kMemberHostMark);
}
