// Whether the local player may receive chat from another player: the
// platform's communications privileges, the friends list and the local
// user's block list decide; the local player is always allowed. Also the
// chat receivers, the other machines that pass the same test.
#include <algorithm>
#include <cstddef>

#include "net_message.h"
#include "net_records.h"
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// The network layer's state record.
constexpr uint32_t kLocalUser = 7084;   // u32 user index 0-3
constexpr uint32_t kPrivileges = 7140;  // ten {u32 key, u32 word A, u32 word B}
constexpr uint32_t kPrivilegeEntries = 10;
constexpr uint32_t kPrivilegeEntrySize = 12;
constexpr uint32_t kFriendList = 7304;       // u32 address of 196-byte entries, u64 id first
constexpr uint32_t kFriendListValid = 7308;  // u32 non-zero when the list is valid
constexpr uint32_t kFriendCount = 7312;      // u32 entries
constexpr uint32_t kFriendEntrySize = 196;

constexpr uint32_t kCommunications = 252;
constexpr uint32_t kFriendsOnly = 251;
constexpr uint32_t kNoUser = 254;
constexpr uint32_t kUsers = 4;
constexpr uint32_t kMaxReceivers = kMaxPeers - 1;

uint32_t net_state(const uint8_t* base) { return guest::load_u32(base, kNetStatePointer); }

// A privilege is granted when its entry is there with both words 1.
bool granted(const uint8_t* base, uint32_t state, uint32_t key) {
  for (uint32_t i = 0; i < kPrivilegeEntries; ++i) {
    const uint32_t entry = state + kPrivileges + kPrivilegeEntrySize * i;
    if (guest::load_u32(base, entry) != key) continue;
    return guest::load_u32(base, entry + 4) == 1 && guest::load_u32(base, entry + 8) == 1;
  }
  return false;
}

bool is_friend(const uint8_t* base, uint32_t state, uint64_t id) {
  const uint32_t list = guest::load_u32(base, state + kFriendList);
  if (guest::load_u32(base, state + kFriendListValid) == 0 || list == 0) return false;
  const uint32_t count = guest::load_u32(base, state + kFriendCount);
  for (uint32_t i = 0; i < count; ++i)
    if (guest::load_u64(base, list + kFriendEntrySize * i) == id) return true;
  return false;
}

// The block query: true when the platform answers and the local user has
// not blocked the player.
bool not_blocked(PPCContext& ctx, uint8_t* base, uint32_t state, uint64_t id) {
  const uint32_t user = guest::load_u32(base, state + kLocalUser);
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t blocked = frame.local(0x50);
  guest::store_u32(base, blocked, 0);
  ctx.r3 = user < kUsers ? user : kNoUser;
  ctx.r4 = id;
  ctx.r5 = blocked;
  sub_829824D0(ctx, base);
  return guest::r32(ctx.r3) == 0 && guest::load_u32(base, blocked) == 0;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// May communicate: r4 = player id (r3, the table, is not read); r3 = 1 when
// chat from that player may be received. With the communications privilege
// the block query decides; with friends-only communications it decides for
// friends; otherwise, and whenever the query fails, only the local player is
// allowed.
PPC_FUNC_IMPL(__imp__sub_8251B6A8) {
  const uint64_t id = ctx.r4;
  const bool self = id == local_player_id(ctx, base);
  const uint32_t state = net_state(base);
  bool allowed = self;
  if (granted(base, state, kCommunications) ||
      (granted(base, state, kFriendsOnly) && is_friend(base, state, id))) {
    if (not_blocked(ctx, base, state, id)) allowed = true;
  }
  ctx.r3 = allowed ? 1 : 0;
}

// Chat receivers: r4 = array for the addresses of the address words of the
// other machines whose players may hear the local player (r3 is not read);
// r3 = entries written, at most three.
PPC_FUNC_IMPL(__imp__sub_8251B4C8) {
  const uint32_t receivers = guest::r32(ctx.r4);
  const uint32_t state = net_state(base);
  const bool everyone = granted(base, state, kCommunications);
  if (!everyone && !granted(base, state, kFriendsOnly)) {
    ctx.r3 = 0;
    return;
  }
  const uint64_t local = local_player_id(ctx, base);
  const auto& table = peer_table(base);
  const uint32_t count = std::min<uint32_t>(table.count, kMaxPeers);
  uint32_t written = 0;
  for (uint32_t i = 0; i < count && written < kMaxReceivers; ++i) {
    const uint64_t id = table.peers[i].id;
    if (id == local) continue;
    if (!everyone && !is_friend(base, state, id)) continue;
    if (!not_blocked(ctx, base, state, id)) continue;
    const uint32_t record = kPeerTable + static_cast<uint32_t>(sizeof(NetPeer)) * i;
    guest::store_u32(base, receivers + 4 * written, record + offsetof(NetPeer, address));
    ++written;
  }
  ctx.r3 = written;
}
