// The session's players as the game-start screens need them: the local
// player table and cast slots filled from the session's player list, and
// the rating of the remote players' links before a game starts. Main guest
// thread only.
#include <algorithm>

#include "core/game_flow/game_flow.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kTablePlayers = 4;  // the local player table holds four ids
constexpr uint32_t kNoPad = 255;       // a remote player's cast slot has no pad
constexpr uint32_t kFirstCastRecord = 5;
constexpr uint32_t kNotConnected = 2;  // peer state: its link is not up (yet)
constexpr uint32_t kNoLink = 5;        // link value of a player without a peer
constexpr uint32_t kLinkValue = 0x83431800;
constexpr uint32_t kLinkValid = 0x834317F8;

// The players listed in the session (the unaligned count word of the list).
uint32_t listed_count(uint8_t* base) { return session_record(base).members.list.count; }

// The id of listed player i, 0 beyond the list's current count.
uint64_t listed_id(uint8_t* base, uint32_t i) {
  return i < listed_count(base) ? session_record(base).members.list.entries[i].id.get() : 0;
}

// The peer record holding `id`, 0 when none of the peers in use has it.
uint32_t peer_with_id(uint8_t* base, uint64_t id) {
  const NetPeerTable& table = peer_table(base);
  const uint32_t count = std::min<uint32_t>(table.count, kMaxPeers);
  for (uint32_t p = 0; p < count; ++p)
    if (table.peers[p].id == id) return kPeerTable + static_cast<uint32_t>(sizeof(NetPeer)) * p;
  return 0;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Local player table and cast slots: the cast reset, then listed players 0
// to 3 bound to cast slots 0 to 3 (records 5 to 8; the local player's with its
// pad, 254 when it has none, the others with none), their character records
// cleared and the pair records set, and their ids and number written to the
// session message block.
PPC_FUNC_IMPL(__imp__sub_8255A248) {
  sub_82509F40(ctx, base);
  const NetworkRoot& root = network_root(base);
  const uint32_t own = root.user.user_index < 4 ? root.user.user_index.get() : kNoUser;
  const uint64_t me = root.user.player_id;
  const uint32_t n = std::min(listed_count(base), kTablePlayers);
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t id = session_record(base).members.list.entries[i].id;
    ctx.r3 = i;
    ctx.r4 = i + kFirstCastRecord;
    ctx.r5 = id == me ? own : kNoPad;
    sub_8250A020(ctx, base);
  }
  for (uint32_t k = 0; k < n; ++k) {
    guest::store_u8(base, flow::kCharacterStates + flow::kCharacterStateSize * k, 0);
    guest::store_u8(base, flow::kPairRecords + 16 * (k & 1), 1);
  }
  InputSyncBlock& table = input_sync(base);
  table.member_count = n;
  for (uint32_t t = 0; t < n; ++t)
    table.member_ids[t] = session_record(base).members.list.entries[t].id;
}

// Link check before a game: r3 = 0 while a remote listed player's link is
// not up yet (asked player by player, the list reread after each question);
// else the worst link value of the remote players (5 for one without a peer)
// is stored as the valid link value and r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255A768) {
  const uint64_t me = network_root(base).user.player_id;
  const uint32_t n = std::min(listed_count(base), kTablePlayers);
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t id = listed_id(base, i);
    if (id == me) continue;
    ctx.r3 = kPeerTable;
    ctx.r4 = id;
    sub_825236C0(ctx, base);
    if (guest::r32(ctx.r3) == kNotConnected) {
      ctx.r3 = 0;
      return;
    }
  }
  uint32_t worst = 0;
  guest::Frame frame(ctx, base, 112);
  const uint32_t word = frame.local(80);
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t id = listed_id(base, i);
    if (id == me) continue;
    uint32_t value = kNoLink;
    const uint32_t peer = id != 0 ? peer_with_id(base, id) : 0;
    if (peer != 0) {
      const uint32_t probe = guest::at<NetPeer>(base, peer).handle;
      guest::store_u32(base, word, probe != 0 && guest::load_u32(base, probe) != 0 ? probe + 8 : 0);
      ctx.r3 = word;
      sub_8252B040(ctx, base);
      value = guest::r32(ctx.r3);
    }
    worst = std::max(worst, value);
  }
  guest::store_u32(base, kLinkValue, worst);
  guest::store_u32(base, kLinkValid, 1);
  ctx.r3 = 1;
}
