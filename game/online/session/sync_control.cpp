// Start, stop and the per-step update of the lockstep input sync, with the
// readiness test that precedes a start and the delay reports it waits for.
// Member 0 starts and stops each sync and announces it; the other members
// start on its announce (the sync handler) and report their input delay
// before. All of it works on the one block at 0x8342D6D8, whatever the
// caller passes as the block.
#include "input_sync.h"

#include "ppc/guest.h"
#include "net_message.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

bool sync_mode_ends(uint8_t* base) {
  return (guest::load_u32(base, kSyncModeWord) & kSyncModeEnds) != 0;
}

// Bits 1 to count - 1: every member but member 0 has to answer.
uint32_t others_mask(const InputSyncBlock& sync) {
  const uint32_t members = sync_members(sync);
  return members < 2 ? 0 : ((1u << members) - 1) & ~1u;
}

// A new sync's ring: no samples, no last samples, masks preset for N.
void clear_ring(PPCContext& ctx, uint8_t* base) {
  InputSyncBlock& sync = input_sync(base);
  guest::fill_guest(base, kInputSyncBlock + offsetof(InputSyncBlock, ring), 0,
                    sizeof(InputSyncBlock::ring) + sizeof(InputSyncBlock::last_delivered));
  ctx.r3 = kInputSyncBlock;
  ctx.r4 = sync.delay.get();
  sub_82519B00(ctx, base);
  sync.word16604 = 0;
  sync.word16608 = 0;
}

// The other members' peer addresses into the address list at `list`.
void collect_others(PPCContext& ctx, uint8_t* base, uint32_t list) {
  guest::fill_guest(base, list, 0, sizeof(PeerAddressList));
  ctx.r3 = kInputSyncBlock;
  ctx.r4 = list;
  sub_8251E260(ctx, base);
}

// Member 0's own start: S and N as configured and reported, bounded to what
// the ring holds, then the announce to every other member.
void start_own_sync(PPCContext& ctx, uint8_t* base) {
  if (sync_mode_ends(base)) return;
  InputSyncBlock& sync = input_sync(base);
  uint32_t samples = sync.samples_configured;
  if (samples < 1) samples = 1;
  if (samples > kSyncSamplesPerSlot) samples = kSyncSamplesPerSlot;
  sync.samples = samples;
  uint32_t delay = sync.delay_configured;
  for (uint32_t m = 1; m < sync_members(sync); ++m)
    if (sync.delay_reports[m] > delay) delay = sync.delay_reports[m];
  sync.delay = delay < kSyncMaxInputDelay ? delay : kSyncMaxInputDelay;
  sync.state = kSyncStarting;
  sync.current_frame = 0;
  sync.delivered = 1;
  sync.recorded = 1;
  sync.stalled = 0;
  sync.stop_pending = 0;
  clear_ring(ctx, base);
  sync.sync_id = system_time(ctx, base);

  guest::Frame frame(ctx, base, 0x120);
  const uint32_t message = frame.local(0x50);
  const uint32_t list = frame.local(0xF0);
  build_sync_announce(ctx, base, message);
  collect_others(ctx, base, list);
  sync_send_to_list(ctx, base, message, list, 0);
  sync.pending = others_mask(sync);
}

// A receiver's start on member 0's announce. An announce whose S or N the
// ring cannot hold starts nothing (the handler checks it before).
void start_from_announce(PPCContext& ctx, uint8_t* base, uint32_t message) {
  const auto& announce = guest::at<SyncMessage>(base, message);
  const int32_t samples = guest::to_s32(announce.steps.get());
  const int32_t delay = guest::to_s32(announce.delay.get());
  if (!sync_samples_valid(samples) || !sync_delay_valid(delay)) return;
  InputSyncBlock& sync = input_sync(base);
  sync.state = kSyncRunning;
  sync.current_frame = 0;
  sync.stall_countdown = 4;
  sync.delivered = 0;
  sync.stalled = 0;
  sync.stop_pending = 0;
  sync.sync_id = announce.header.stamp.get();
  sync.samples = static_cast<uint32_t>(samples);
  sync.delay = static_cast<uint32_t>(delay);
  clear_ring(ctx, base);
}

}  // namespace

// Readiness before a start: r3 = 1 when the sync may start. Member 0 waits
// for every other member's delay report; another member sends its report to
// member 0 on the first call and on every 31st after it until the announce
// arrives. Always ready while the mode word ends the session or the local
// player is no member.
PPC_FUNC_IMPL(__imp__sub_8251E018) {
  if (sync_mode_ends(base)) {
    ctx.r3 = 1;
    return;
  }
  InputSyncBlock& sync = input_sync(base);
  const int local = sync_local_member(ctx, base);
  const uint32_t members = sync_members(sync);
  if (local == 0) {
    uint32_t ready = 1;
    for (uint32_t m = 1; m < members; ++m)
      if (sync.delay_reports[m] == 0) ready = 0;
    ctx.r3 = ready;
    return;
  }
  if (local == kNoSyncMember || sync.state != kSyncIdle) {
    ctx.r3 = 1;
    return;
  }
  if (sync.report_countdown != 0) {
    sync.report_countdown = sync.report_countdown - 1;
    ctx.r3 = 0;
    return;
  }
  {
    guest::Frame frame(ctx, base, 0x80);
    const uint32_t message = frame.local(0x50);
    build_header(ctx, base, message, kMsgAcknowledgement, sizeof(NetAcknowledgement), 0, 0);
    auto& report = guest::at<NetAcknowledgement>(base, message);
    report.code = kSyncReportCode;
    report.reference = sync.delay_configured.get();
    sync_send_to_member0(ctx, base, message);
  }
  sync.report_countdown = 30;
  ctx.r3 = 0;
}

// Member 0 stores the delay report r4 (type 8, code 1) of the member that
// sent it; nothing on other members or for a sender that is no member.
PPC_FUNC_IMPL(__imp__sub_8251E188) {
  const uint32_t message = guest::r32(ctx.r4);
  InputSyncBlock& sync = input_sync(base);
  const int local = sync_local_member(ctx, base);
  const uint32_t members = sync_members(sync);
  if (local != 0 || members < 2) return;
  const auto& report = guest::at<NetAcknowledgement>(base, message);
  const uint64_t sender = report.header.sender;
  for (uint32_t m = 1; m < members; ++m) {
    if (sync.member_ids[m] == sender) {
      sync.delay_reports[m] = report.reference.get();
      return;
    }
  }
}

// Start: r4 = 0 on member 0 (announces a new sync), else the received
// announce a receiver starts from.
PPC_FUNC_IMPL(__imp__sub_8251DBF8) {
  const uint32_t announce = guest::r32(ctx.r4);
  if (announce == 0)
    start_own_sync(ctx, base);
  else
    start_from_announce(ctx, base, announce);
}

// Stop on member 0: the stop request (its current frame and delivered
// sub-steps) to every other member, whose acknowledgements the handler
// counts down. Nothing while idle.
PPC_FUNC_IMPL(__imp__sub_8251DEF0) {
  InputSyncBlock& sync = input_sync(base);
  if (sync.state == kSyncIdle) return;
  sync.state = kSyncStopping;
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t message = frame.local(0x50);
  const uint32_t list = frame.local(0xF0);
  build_sync_stop_request(ctx, base, message, sync.sync_id);
  collect_others(ctx, base, list);
  sync_send_to_list(ctx, base, message, list, 0);
  sync.pending = others_mask(sync);
}

// One game step of the sync with the local buttons r4 and six analog values
// at r5 (or 0): once the current frame's sub-steps are all delivered it
// advances only when every member's samples of the next frame are in, else it
// marks the stall and, every fifth stalled step, asks the missing members
// again. Then it records the local sample N frames ahead, sends the frame's
// samples once all S are recorded, delivers one sub-step and completes a
// stop member 0 asked for once its frame is reached.
PPC_FUNC_IMPL(__imp__sub_8251CFE8) {
  const uint32_t buttons = guest::r32(ctx.r4);
  const uint32_t analog = guest::r32(ctx.r5);
  InputSyncBlock& sync = input_sync(base);
  sync.stalled = 0;
  if (sync.state == kSyncIdle) return;
  if (sync_mode_ends(base)) {
    sub_8251C958(ctx, base);
    return;
  }
  if (sync.state == kSyncStopping) return;

  guest::Frame frame(ctx, base, 0x120);
  const uint32_t message = frame.local(0x50);
  const uint32_t list = frame.local(0xF0);
  const uint32_t results = frame.local(0x100);
  if (sync.delivered >= sync.samples) {
    guest::fill_guest(base, list, 0, sizeof(PeerAddressList));
    ctx.r3 = kInputSyncBlock;
    ctx.r4 = list;
    ctx.r5 = results;
    sub_8251CA50(ctx, base);
    if (guest::r32(ctx.r3) == 0) {
      sync.stalled = 1;
      if (sync.stall_countdown != 0) {
        sync.stall_countdown = sync.stall_countdown - 1;
        return;
      }
      if (sync.state == kSyncStarting)
        build_sync_announce(ctx, base, message);
      else
        build_sync_message(ctx, base, message, sync.sync_id,
                           (sync.current_frame + 1) | kSyncResendBit);
      sync_send_to_list(ctx, base, message, list, results);
      sync.stall_countdown = 4;
      return;
    }
    sync.arrival[(sync.current_frame + 1) & (kSyncSlots - 1)] = 0;
    sync.current_frame = sync.current_frame + 1;
    sync.delivered = 0;
    sync.recorded = 0;
    sync.stall_countdown = 4;
  }

  ctx.r3 = kInputSyncBlock;
  ctx.r4 = buttons;
  ctx.r5 = analog;
  sub_8251CB58(ctx, base);
  sync.recorded = sync.recorded + 1;
  if (sync.recorded == sync.samples && sync.stop_pending == 0) {
    ctx.r3 = kInputSyncBlock;
    ctx.r4 = (sync.current_frame + sync.delay) & (kSyncSlots - 1);
    sub_8251CC80(ctx, base);
  }
  sub_8251CE70(ctx, base);

  if (sync.stop_pending != 0 && sync.stop_frame <= sync.current_frame) {
    build_sync_message(ctx, base, message, sync.sync_id, kSyncStopAck);
    sync_send_to_member0(ctx, base, message);
    finish_sync(sync);
  }
}

// The other members' peer address words into the address list r4 (at most
// three; members without a peer record are left out).
PPC_FUNC_IMPL(__imp__sub_8251E260) {
  const uint32_t list = guest::r32(ctx.r4);
  ctx.r3 = list;
  sub_82523508(ctx, base);
  const uint64_t local = local_player_id(ctx, base);
  const InputSyncBlock& sync = input_sync(base);
  for (uint32_t m = 0; m < sync_members(sync); ++m) {
    if (sync.member_ids[m] == local) continue;
    const uint32_t peer = find_peer(ctx, base, sync.member_ids[m]);
    auto& others = guest::at<PeerAddressList>(base, list);
    const uint32_t count = others.count;
    if (peer != 0 && count < 3) {
      others.entries[count] = peer + offsetof(NetPeer, address);
      others.count = count + 1;
    }
  }
}
