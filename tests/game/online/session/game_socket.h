// The game's datagram socket for the session tests: the network state
// record's first word gets an open socket of the offline console, so that
// the network layer's sends reach the console's record of sent datagrams.
#pragma once

#include <cstdint>

#include "guest.h"
#include "platform/net/net.h"
#include "velra_pch.h"

namespace velra::test {

// Resets the console's network and opens the game socket into the state
// record at `state` (which the state pointer word names).
inline void open_game_socket(PPCContext& ctx, uint8_t* base, uint32_t state) {
  platform::net::Reset();
  guest::store_u32(base, state, 0xFFFFFFFF);
  ctx.r3 = state;
  ctx.r4 = 254;
  ctx.r5 = 1000;
  sub_82525AF0(ctx, base);
}

}  // namespace velra::test
