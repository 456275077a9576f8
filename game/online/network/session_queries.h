// The session tests as the network layer's routines ask them (the local
// player's place in the member list, the successor test) and the rule by
// which a peer counts as lost.
#pragma once

#include <cstdint>

#include "guest.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {

// A peer is lost once it has not been heard for more than 600 frames or more
// than three sends to it failed in a row.
constexpr uint32_t kPeerSilenceLimit = 600;
constexpr uint32_t kPeerFailedSendLimit = 3;
inline bool peer_lost(const NetPeer& peer) {
  return peer.silence > kPeerSilenceLimit || peer.unreachable > kPeerFailedSendLimit;
}

// The local player's place: 1 first (host), 0 listed behind, -1 not listed.
inline int32_t host_position(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSessionBlock;
  sub_82522070(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// Whether this machine is the first session machine still connected.
inline bool successor(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSessionBlock;
  sub_82521008(ctx, base);
  return guest::r32(ctx.r3) == 1;
}

}  // namespace velra::game::online
