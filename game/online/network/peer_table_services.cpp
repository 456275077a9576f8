// Operations on the peer table that the hosting, joining and lobby code
// call at fixed moments: becoming the only peer, refreshing the local
// peer's public data, resolving and releasing the peers' network
// associations, reading a peer's lobby value, leaving the session, and the
// context list that describes a wanted session to the platform.
#include <algorithm>

#include "guest.h"
#include "online/network/network_root.h"
#include "online/session/net_message.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

constexpr uint32_t kLobbyValueWord = 0x83C144F0;  // written by the lobby screens
constexpr uint32_t kLobbyBlock = 0x8349DEF8;      // the local player's 30 bytes of public data
constexpr uint16_t kLanguageBits = 0x000F;
constexpr uint16_t kLobbyValueBits = 0x03F0;
constexpr uint32_t kInfoArea = 992;  // peer table: the 144-byte session information area
constexpr uint32_t kInfoAreaSize = 144;

// The message block words a local leave clears.
constexpr uint32_t kMessageStateWord = 0x8342D6D8;
constexpr uint32_t kMessageCurrent = 0x8342D6E0;
constexpr uint32_t kMessagePrevious = 0x8342D6E8;
constexpr uint32_t kLeaveCounters[] = {0x834317A8, 0x834317AC, 0x834317B0};
constexpr uint32_t kLeaveCounterRun = 0x834317DC;  // six words
constexpr uint32_t kLeaveCounterRunWords = 6;

constexpr uint32_t kContextCapacity = 5;
constexpr uint32_t kContextCount = 40;
constexpr uint32_t kContextGameType = 0x800A;
constexpr uint32_t kContextGameMode = 0x800B;
constexpr uint32_t kAnyValue = 255;

uint32_t peer_address(uint32_t i) {
  return kPeerTable + i * static_cast<uint32_t>(sizeof(NetPeer));
}

uint32_t peers_in_use(uint8_t* base) {
  return std::min<uint32_t>(peer_table(base).count, kMaxPeers);
}

void append_context(uint8_t* base, uint32_t list, uint32_t id, uint32_t value) {
  const uint32_t count = guest::load_u32(base, list + kContextCount);
  if (count >= kContextCapacity) return;
  guest::store_u32(base, list + 8 * count, id);
  guest::store_u32(base, list + 8 * count + 4, value);
  guest::store_u32(base, list + kContextCount, count + 1);
}

}  // namespace

// r3 = the local player's 62-byte member record: this machine, which has
// just created its session as host, becomes the only peer (language index
// and lobby value in its flags); the notices, the information area and the
// pending requests start empty, and the session listing is published.
PPC_FUNC_IMPL(__imp__sub_82522398) {
  const uint32_t member = guest::r32(ctx.r3);
  NetPeerTable& table = peer_table(base);
  if (table.count != 0) {
    ctx.r3 = kPeerTable;
    sub_8251ABA8(ctx, base);
  }
  table.count = 1;
  table.revision = 1;
  table.last_send = 0;
  table.word988 = 0;
  ctx.r3 = peer_address(0);
  ctx.r4 = member;
  sub_8252AD70(ctx, base);
  const uint16_t lobby =
      static_cast<uint16_t>((guest::load_u32(base, kLobbyValueWord) & 0x3F) << 4);
  sub_82410800(ctx, base);
  const uint16_t language = static_cast<uint16_t>(guest::r32(ctx.r3) & kLanguageBits);
  NetPeer& self = table.peers[0];
  self.flags =
      static_cast<uint16_t>((self.flags & ~(kLanguageBits | kLobbyValueBits)) | lobby | language);
  ctx.r3 = kPeerTable;
  sub_8251C278(ctx, base);
  table.notices_enabled = 1;
  guest::fill_guest(base, kPeerTable + kInfoArea, 0, kInfoAreaSize);
  ctx.r3 = kPeerTable + offsetof(NetPeerTable, requests);
  sub_82519B60(ctx, base);
  sub_82522FF8(ctx, base);
}

// r3 = the lobby block (the copy is always from 0x8349DEF8), r4 = send flag:
// the local peer's public data takes the block's 30 bytes but keeps its own
// first word; with the flag the data goes to all peers now (even when the
// local player has no peer record).
PPC_FUNC_IMPL(__imp__sub_82522C18) {
  const uint32_t send = guest::r32(ctx.r4);
  const uint32_t self = find_peer(ctx, base, local_player_id(ctx, base));
  if (self != 0) {
    guest::copy_guest(base, self + offsetof(NetPeer, state) + 4, kLobbyBlock + 4,
                      sizeof(NetPeer::state) - 4);
  }
  if (send != 0) {
    ctx.r3 = kPeerTable;
    sub_8251BC98(ctx, base);
  }
}

// Converts every peer's platform address into its IPv4 address (+228) for
// the current session.
PPC_FUNC_IMPL(__imp__sub_82522CE8) {
  for (uint32_t i = 0; i < peers_in_use(base); ++i) {
    ctx.r3 = network_root_address(base) + offsetof(NetworkRoot, matchmaker);
    ctx.r4 = peer_address(i) + offsetof(NetPeer, address_block);
    ctx.r5 = peer_address(i) + offsetof(NetPeer, address);
    sub_8252A650(ctx, base);
  }
}

// Sets up the network association and probe of every remote peer; the
// table's +988 becomes 1 once there was one.
PPC_FUNC_IMPL(__imp__sub_82522E28) {
  for (uint32_t i = 0; i < peers_in_use(base); ++i) {
    if (peer_table(base).peers[i].id == local_player_id(ctx, base)) continue;
    ctx.r3 = peer_address(i);
    sub_8252AF30(ctx, base);
    peer_table(base).word988 = 1;
  }
}

// Releases every peer's held probe result.
PPC_FUNC_IMPL(__imp__sub_82522EA0) {
  for (uint32_t i = 0; i < peers_in_use(base); ++i) {
    NetPeer& peer = peer_table(base).peers[i];
    if (peer.handle == 0) continue;
    ctx.r3 = peer.handle;
    sub_829808C0(ctx, base);
    peer.handle = 0;
  }
}

// r3 = a 64-bit player id: that peer's 6-bit lobby value, 0 when no peer has
// the id.
PPC_FUNC_IMPL(__imp__sub_82523450) {
  const uint32_t peer = find_peer(ctx, base, ctx.r3);
  ctx.r3 = peer == 0 ? 0 : (guest::at<NetPeer>(base, peer).flags >> 4) & 0x3F;
}

// The local player leaves: out of the member list, the session step runs,
// the message block forgets its current message and the leave counters
// return to 0.
PPC_FUNC_IMPL(__imp__sub_82522F40) {
  const uint64_t local = local_player_id(ctx, base);
  ctx.r3 = kSessionBlock;
  ctx.r4 = local;
  sub_8251F808(ctx, base);
  ctx.r3 = kSessionBlock;
  sub_8251F340(ctx, base);
  guest::store_u64(base, kMessagePrevious, guest::load_u64(base, kMessageCurrent));
  guest::store_u32(base, kMessageStateWord, 0);
  guest::store_u64(base, kMessageCurrent, 0);
  for (uint32_t word : kLeaveCounters) guest::store_u32(base, word, 0);
  for (uint32_t i = 0; i < kLeaveCounterRunWords; ++i)
    guest::store_u32(base, kLeaveCounterRun + 4 * i, 0);
}

// r3 = the search criteria (bytes from the top: game type, title context 6
// value or 255 for any, title context 0 value), r4 = a five-context list:
// filled with the game type, the game mode 0, context 6 unless any, and
// context 0.
PPC_FUNC_IMPL(__imp__sub_825212A8) {
  const uint64_t criteria = ctx.r3;
  const uint32_t list = guest::r32(ctx.r4);
  const uint32_t c0 = static_cast<uint32_t>(criteria >> 56) & 0xFF;
  const uint32_t c1 = static_cast<uint32_t>(criteria >> 48) & 0xFF;
  const uint32_t c2 = static_cast<uint32_t>(criteria >> 40) & 0xFF;
  ctx.r3 = list;
  sub_82523578(ctx, base);
  append_context(base, list, kContextGameType, c0);
  append_context(base, list, kContextGameMode, 0);
  if (c1 != kAnyValue) append_context(base, list, 6, c1);
  append_context(base, list, 0, c2);
}
