// The lockstep input sync's routines on its block at 0x8342D6D8: the reset,
// the preset of the arrival masks, the completeness test of the next frame,
// recording and sending the local samples, delivering a sub-step to the game
// and clearing a member's pending acknowledgement. Every member records its
// pad input N frames ahead into its own column of the 32-slot ring and sends
// it to the others; a frame is played once all columns of its slot are in.
#include "input_sync.h"

#include "ppc/guest.h"
#include "net_message.h"
#include "velra_pch.h"

namespace velra::game::online {

uint32_t sync_members(const InputSyncBlock& sync) {
  const uint32_t count = sync.member_count;
  return count < kSyncMembers ? count : kSyncMembers;
}

int sync_member_index(const InputSyncBlock& sync, uint64_t id, uint32_t limit) {
  if (limit > kSyncMembers) limit = kSyncMembers;
  for (uint32_t m = 0; m < limit; ++m)
    if (sync.member_ids[m] == id) return static_cast<int>(m);
  return kNoSyncMember;
}

int sync_local_member(PPCContext& ctx, uint8_t* base) {
  const uint64_t local = local_player_id(ctx, base);
  return sync_member_index(input_sync(base), local, kSyncMembers);
}

uint32_t sync_sample_address(uint32_t member, uint32_t slot, uint32_t step) {
  return kInputSyncBlock + offsetof(InputSyncBlock, ring) +
         static_cast<uint32_t>(sizeof(PadSample)) * ((member * kSyncSlots + slot) * 4 + step);
}

void finish_sync(InputSyncBlock& sync) {
  sync.finished_id = sync.sync_id.get();
  sync.state = kSyncIdle;
  sync.sync_id = 0;
  sync.stop_pending = 0;
  sync.stop_frame = 0;
  sync.stop_steps = 0;
  sync.pending = 0;
  for (auto& report : sync.delay_reports) report = 0;
  sync.report_countdown = 0;
}

}  // namespace velra::game::online

using namespace velra::game::online;

namespace {

constexpr uint32_t kRingBytes =
    sizeof(InputSyncBlock::ring) + sizeof(InputSyncBlock::last_delivered);

// Pad state record handed to the delivery callback.
struct PadState {
  guest::be<uint32_t> buttons;   // +0
  guest::be<uint32_t> previous;  // +4 the member's previously delivered buttons
  guest::be<uint32_t> pressed;   // +8
  guest::be<uint32_t> released;  // +12
  guest::be<uint32_t> word4;     // +16 the sample's +4
  guest::be<uint32_t> analog;    // +20 guest address of the sample's six values
};
static_assert(sizeof(PadState) == 24);

}  // namespace

// Reset of the block: idle, no sync, an empty ring; S = 1 and N = 3 in use
// and configured. The member count, the last finished id and the two
// callbacks stay as the game set them.
PPC_FUNC_IMPL(__imp__sub_8251C958) {
  InputSyncBlock& sync = input_sync(base);
  sync.state = kSyncIdle;
  sync.sync_id = 0;
  for (auto& id : sync.member_ids) id = 0;
  sync.delivered = 0;
  sync.recorded = 0;
  sync.current_frame = 0;
  sync.stall_countdown = 4;
  sync.word72 = 0;
  guest::fill_guest(base, kInputSyncBlock + offsetof(InputSyncBlock, ring), 0, kRingBytes);
  // The stalled flag up to +16608, the masks, the reports and the pending mask.
  const uint32_t from = offsetof(InputSyncBlock, stalled);
  guest::fill_guest(base, kInputSyncBlock + from, 0, offsetof(InputSyncBlock, samples) - from);
  sync.samples = 1;
  sync.samples_configured = 1;
  sync.delay = 3;
  sync.delay_configured = 3;
}

// Arrival masks of a new sync with input delay r4: all clear, then frames 1
// to N - 1 complete for all four members (nobody has samples for them).
PPC_FUNC_IMPL(__imp__sub_82519B00) {
  InputSyncBlock& sync = input_sync(base);
  const uint32_t delay = guest::r32(ctx.r4);
  for (auto& mask : sync.arrival) mask = 0;
  for (uint32_t slot = 1; slot < delay && slot < kSyncSlots; ++slot) sync.arrival[slot] = 0x0F;
}

// Next-frame test: r3 = 1 when every other member's samples for frame
// current + 1 are in. For each missing member the address of its peer's
// result word goes to the array r5 at the list's count, and while the list r4
// holds fewer than three entries its address word is appended (0 for a member
// without a peer record).
PPC_FUNC_IMPL(__imp__sub_8251CA50) {
  const uint32_t list = guest::r32(ctx.r4);
  const uint32_t results = guest::r32(ctx.r5);
  const InputSyncBlock& sync = input_sync(base);
  const uint32_t slot = (sync.current_frame + 1) & (kSyncSlots - 1);
  const int local = sync_local_member(ctx, base);
  uint32_t complete = 1;
  for (uint32_t m = 0; m < sync_members(sync); ++m) {
    if (static_cast<int>(m) == local) continue;
    if ((sync.arrival[slot] & (1u << m)) != 0) continue;
    complete = 0;
    const uint32_t peer = find_peer(ctx, base, sync.member_ids[m]);
    auto& missing = guest::at<PeerAddressList>(base, list);
    const uint32_t count = missing.count;
    // Three entries is all the list and its result array hold.
    if (count < 3) {
      guest::store_u32(base, results + 4 * count, peer ? peer + offsetof(NetPeer, send_result) : 0);
      missing.entries[count] = peer ? peer + offsetof(NetPeer, address) : 0;
      missing.count = count + 1;
    }
  }
  ctx.r3 = complete;
}

// Records the local sample of frame current + N at sub-step +60: button bits
// r4 and the six floats at r5, or, with r5 = 0 and a local sample callback,
// whatever the callback writes into the sample (r3 = its address). Nothing
// is recorded while the local player is no member.
PPC_FUNC_IMPL(__imp__sub_8251CB58) {
  const uint32_t buttons = guest::r32(ctx.r4);
  const uint32_t analog = guest::r32(ctx.r5);
  const int local = sync_local_member(ctx, base);
  const InputSyncBlock& sync = input_sync(base);
  const uint32_t step = sync.recorded;
  // A sub-step past the slot's four would land in the next slot.
  if (local == kNoSyncMember || step >= kSyncSamplesPerSlot) return;
  const uint32_t slot = (sync.current_frame + sync.delay) & (kSyncSlots - 1);
  const uint32_t sample = sync_sample_address(static_cast<uint32_t>(local), slot, step);
  const uint32_t callback = sync.sample_callback;
  if (callback != 0 && analog == 0) {
    ctx.r3 = sample;
    guest::call_indirect(ctx, base, callback);
    return;
  }
  auto& out = guest::at<PadSample>(base, sample);
  out.buttons = buttons;
  out.zero = 0;
  // Without values (and without a callback) the analog part reads as rest.
  for (uint32_t i = 0; i < 6; ++i)
    guest::store_u32(base, sample + 8 + 4 * i, analog ? guest::load_u32(base, analog + 4 * i) : 0);
}

// Sends the local samples of ring slot r4 as the data frame of frame
// current + N to every other member (their peer address words, 0 for a member
// without a record) and keeps that frame code at 0x8342D6D0. Nothing goes out
// while the local player is no member.
PPC_FUNC_IMPL(__imp__sub_8251CC80) {
  const uint32_t slot = guest::r32(ctx.r4) & (kSyncSlots - 1);
  const int local = sync_local_member(ctx, base);
  if (local == kNoSyncMember) return;
  guest::Frame frame(ctx, base, 0x120);
  const uint32_t message = frame.local(0x50);
  const uint32_t list = frame.local(0xF0);
  const InputSyncBlock& sync = input_sync(base);
  const uint64_t local_id = sync.member_ids[local];
  auto& others = guest::at<PeerAddressList>(base, list);
  others.count = 0;
  for (uint32_t m = 0; m < sync_members(sync) && others.count < 3; ++m) {
    if (sync.member_ids[m] == local_id) continue;
    const uint32_t peer = find_peer(ctx, base, sync.member_ids[m]);
    others.entries[others.count] = peer ? peer + offsetof(NetPeer, address) : 0;
    others.count = others.count + 1;
  }
  const uint32_t code = sync.current_frame + sync.delay;
  const uint32_t size = build_sync_message(ctx, base, message, sync.sync_id, code);
  guest::copy_guest(base, message + kSyncData,
                    sync_sample_address(static_cast<uint32_t>(local), slot, 0), size - kSyncData);
  sync_send_to_list(ctx, base, message, list, 0);
  guest::store_u32(base, kSyncLastSentFrame, code);
}

// Delivers sub-step +56 of the current frame: for every member the delivery
// callback gets (r3 = member, r4 = pad state record) with the buttons pressed
// and released since the member's last delivered sample (none while the
// frame is N + 1 or less: the first frames carry no input yet), and that
// sample becomes the last delivered one.
PPC_FUNC_IMPL(__imp__sub_8251CE70) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t record = frame.local(0x50);
  InputSyncBlock& sync = input_sync(base);
  const uint32_t step = sync.delivered;
  const uint32_t slot = sync.current_frame & (kSyncSlots - 1);
  if (step < kSyncSamplesPerSlot) {
    for (uint32_t m = 0; m < sync_members(sync); ++m) {
      const uint32_t sample_at = sync_sample_address(m, slot, step);
      const PadSample& sample = guest::at<PadSample>(base, sample_at);
      PadSample& last = sync.last_delivered[m];
      auto& state = guest::at<PadState>(base, record);
      const uint32_t now = sample.buttons;
      const uint32_t before = last.buttons;
      const bool changes = sync.current_frame > sync.delay + 1;
      state.buttons = now;
      state.previous = before;
      state.pressed = changes ? now & ~before : 0;
      state.released = changes ? before & ~now : 0;
      state.word4 = sample.zero.get();
      state.analog = sample_at + offsetof(PadSample, analog);
      const uint32_t callback = sync.delivery_callback;
      if (callback != 0) {
        ctx.r3 = m;
        ctx.r4 = record;
        guest::call_indirect(ctx, base, callback);
      }
      guest::copy_guest(base, kInputSyncBlock + offsetof(InputSyncBlock, last_delivered) + 32 * m,
                        sample_at, sizeof(PadSample));
    }
  }
  sync.delivered = step + 1;
}

// Clears member m's bit of the pending mask for the 64-bit player id r4 (the
// first of the member count ids that matches; nothing for a non-member).
PPC_FUNC_IMPL(__imp__sub_8251CF88) {
  InputSyncBlock& sync = input_sync(base);
  const int m = sync_member_index(sync, ctx.r4, sync_members(sync));
  if (m == kNoSyncMember) return;
  sync.pending = sync.pending & ~(1u << m);
}
