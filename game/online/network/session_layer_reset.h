// The reset of the session layer that the network start-up and the session
// leave share: the peer table, the message state record, the text message
// ring and the session block, in that order.
#pragma once

#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {

inline void reset_session_layer(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPeerTable;
  sub_8251ABA8(ctx, base);
  ctx.r3 = kMessageState;
  sub_8251C958(ctx, base);
  ctx.r3 = kTextMessageRing;
  sub_8251E490(ctx, base);
  ctx.r3 = kSessionBlock;
  sub_8251F280(ctx, base);
}

}  // namespace velra::game::online
