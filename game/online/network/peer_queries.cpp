// Peer and player queries of the network layer that the minigames and the
// lobby screens ask while a session runs: the n-th participant id, whether a
// peer is lost, and the state of a peer's quality probe.
#include "guest.h"
#include "online/network/network_root.h"
#include "online/network/session_queries.h"
#include "online/session/net_message.h"
#include "velra_pch.h"

using namespace velra::game::online;

// r3 = n: the id at index n of the participant list (four u64 ending at the
// first 0); 0 when n is not below the number of leading ids.
PPC_FUNC_IMPL(__imp__sub_825234B0) {
  const uint32_t n = guest::r32(ctx.r3);
  uint32_t count = 0;
  while (count < 4 && guest::load_u64(base, kParticipantIds + 8 * count) != 0) ++count;
  ctx.r3 = n < count ? guest::load_u64(base, kParticipantIds + 8 * n) : 0;
}

// r3 = the peer table, r4 = a 64-bit player id: 1 when no peer has the id,
// or the peer has been silent for more than 600 frames, or four or more of
// its sends failed in a row; else 0.
PPC_FUNC_IMPL(__imp__sub_82523670) {
  const uint32_t peer = find_peer(ctx, base, ctx.r4);
  ctx.r3 = peer == 0 || peer_lost(guest::at<NetPeer>(base, peer)) ? 1 : 0;
}

// r3 = the peer table, r4 = a 64-bit player id: the state of the peer's
// quality probe. 0 no such peer; with a result of at least one entry: 3 when
// bit 0 of the first entry's flags is set, 1 when only bit 2 is, 2 when
// neither. Without a usable result the held one (if any) is released, a new
// probe of the peer is started, and the answer is 2.
PPC_FUNC_IMPL(__imp__sub_825236C0) {
  const uint32_t peer = find_peer(ctx, base, ctx.r4);
  if (peer == 0) {
    ctx.r3 = 0;
    return;
  }
  auto& p = guest::at<NetPeer>(base, peer);
  const uint32_t result = p.handle;
  if (result != 0 && guest::load_u32(base, result) != 0) {
    const uint8_t flags = guest::load_u8(base, result + 8);
    ctx.r3 = (flags & 1) != 0 ? 3 : (flags & 4) != 0 ? 1 : 2;
    return;
  }
  if (result != 0) {
    ctx.r3 = result;
    sub_829808C0(ctx, base);
    p.handle = 0;
  }
  ctx.r3 = peer;
  sub_8252AF30(ctx, base);
  ctx.r3 = 2;
}
