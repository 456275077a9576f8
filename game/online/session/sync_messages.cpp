// The sync message (type 9) of the lockstep input exchange: its builders for
// the announce, the stop request and the answers, and the two ways it leaves
// a member that starts it itself: to a list of peer addresses, or to member
// 0's peer address. Answers to a received message go back to its source
// address instead (the handler sends those).
#include "input_sync.h"

#include "ppc/guest.h"
#include "net_message.h"
#include "velra_pch.h"

namespace velra::game::online {

uint32_t build_sync_message(PPCContext& ctx, uint8_t* base, uint32_t message, uint64_t stamp,
                            uint32_t code) {
  const uint32_t size = sync_message_size(input_sync(base).samples);
  build_header(ctx, base, message, kMsgSync, size, 0, stamp);
  guest::at<SyncMessage>(base, message).code = code;
  return size;
}

uint32_t build_sync_announce(PPCContext& ctx, uint8_t* base, uint32_t message) {
  const InputSyncBlock& sync = input_sync(base);
  const uint32_t size = build_sync_message(ctx, base, message, sync.sync_id, kSyncAnnounce);
  auto& announce = guest::at<SyncMessage>(base, message);
  announce.steps = static_cast<float>(sync.samples.get());
  announce.delay = static_cast<float>(sync.delay.get());
  return size;
}

uint32_t build_sync_stop_request(PPCContext& ctx, uint8_t* base, uint32_t message, uint64_t stamp) {
  const InputSyncBlock& sync = input_sync(base);
  const uint32_t size = build_sync_message(ctx, base, message, stamp, kSyncStopRequest);
  auto& request = guest::at<SyncMessage>(base, message);
  request.stop_frame = sync.current_frame.get();
  request.steps = static_cast<float>(sync.delivered.get());
  return size;
}

void sync_send_to_list(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t list,
                       uint32_t results) {
  const uint32_t count = guest::at<PeerAddressList>(base, list).count;
  ctx.r3 = message;
  ctx.r4 = count < 3 ? count : 3;
  ctx.r5 = list;
  ctx.r6 = results;
  ctx.r7 = kPort;
  sub_8252B9E0(ctx, base);
}

void sync_send_to_member0(PPCContext& ctx, uint8_t* base, uint32_t message) {
  const uint32_t peer = find_peer(ctx, base, input_sync(base).member_ids[0]);
  if (peer == 0) return;
  ctx.r3 = message;
  ctx.r4 = peer + offsetof(NetPeer, address);
  ctx.r5 = kPort;
  sub_8252B980(ctx, base);
}

}  // namespace velra::game::online
