// The message header of the session protocol, the stamped single send and
// the peer look-up by player id.
#include "net_message.h"

#include "ppc/guest.h"
#include "net_records.h"
#include "velra_pch.h"

namespace velra::game::online {

uint64_t local_player_id(PPCContext& ctx, uint8_t* base) {
  const uint32_t provider = guest::load_u32(base, kLocalIdProvider);
  if (provider == 0) return 0;
  guest::call_indirect(ctx, base, provider);
  return ctx.r3;
}

uint64_t system_time(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t slot = frame.local(0x50);
  ctx.r3 = slot;
  sub_82781F18(ctx, base);
  return guest::load_u64(base, slot);
}

uint32_t tick_ms(PPCContext& ctx, uint8_t* base) {
  sub_82782080(ctx, base);
  return guest::r32(ctx.r3);
}

uint32_t find_peer(PPCContext& ctx, uint8_t* base, uint64_t id) {
  ctx.r3 = kPeerTable;
  ctx.r4 = id;
  sub_82519BF0(ctx, base);
  return guest::r32(ctx.r3);
}

void build_header(PPCContext& ctx, uint8_t* base, uint32_t message, uint8_t type, uint32_t total,
                  uint16_t extra, uint64_t stamp) {
  guest::fill_guest(base, message, 0, total);
  auto& h = guest::at<NetMessageHeader>(base, message);
  h.type = type;
  h.stamp = stamp;
  h.extra_length = extra;
  h.sender = local_player_id(ctx, base);
  h.length = static_cast<uint16_t>(total - extra - 2);
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Header: r3 buffer, r4 type, r5 total size, r6 extra length, r7 stamp.
PPC_FUNC_IMPL(__imp__sub_82519A98) {
  build_header(ctx, base, guest::r32(ctx.r3), static_cast<uint8_t>(ctx.r4), guest::r32(ctx.r5),
               static_cast<uint16_t>(ctx.r6), ctx.r7);
}

// Stamped send of r3 to the address word at r4 (0 allowed): every type but
// the acknowledgement and the sync message carries the send time.
PPC_FUNC_IMPL(__imp__sub_8251A258) {
  const uint32_t message = guest::r32(ctx.r3);
  const uint32_t address = guest::r32(ctx.r4);
  const uint8_t type = guest::load_u8(base, message + offsetof(NetMessageHeader, type));
  if (type < kMsgAcknowledgement || type > kMsgSync) {
    const uint64_t now = system_time(ctx, base);
    guest::at<NetMessageHeader>(base, message).stamp = now;
  }
  ctx.r3 = message;
  ctx.r4 = address;
  ctx.r5 = kPort;
  sub_8252B980(ctx, base);
}

// Find: the first record in use with the id r4 (the table is always the
// session's), 0 for id 0 or an absent id.
PPC_FUNC_IMPL(__imp__sub_82519BF0) {
  const uint64_t id = ctx.r4;
  auto& table = peer_table(base);
  uint32_t found = 0;
  const uint32_t count = table.count;
  for (uint32_t i = 0; id != 0 && i < count && i < kMaxPeers; ++i) {
    if (table.peers[i].id == id) {
      found = kPeerTable + i * static_cast<uint32_t>(sizeof(NetPeer));
      break;
    }
  }
  ctx.r3 = found;
}
