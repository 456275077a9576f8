// The handler of every received sync message: other members' samples go
// into the ring, resend requests are answered from the local column, member
// 0's announce starts a receiver, member 0 counts the acknowledgements of its
// announce and its stop, a stop request ends the sync on the others, and late
// messages of the sync that has just finished still get their answers. The
// answers go straight back to the datagram's source address.
#include "input_sync.h"

#include "ppc/guest.h"
#include "net_message.h"
#include "velra_pch.h"

using namespace velra::game::online;

namespace {

// The message's size is what its sync's ring can take: 25 + 32 x S bytes,
// S the block's own, or for an announce the S it announces (which must fit a
// slot, as its N must fit the ring). Anything else is refused unread.
bool sync_message_fits(uint8_t* base, uint32_t message) {
  const auto& sync_message = guest::at<SyncMessage>(base, message);
  const uint32_t total = message_total(sync_message.header);
  if (total < kSyncData) return false;
  if (sync_message.code != kSyncAnnounce) {
    const uint32_t samples = input_sync(base).samples;
    return sync_samples_valid(samples) && total == sync_message_size(samples);
  }
  if (total < sizeof(SyncMessage)) return false;
  const int32_t samples = guest::to_s32(sync_message.steps.get());
  const int32_t delay = guest::to_s32(sync_message.delay.get());
  return sync_samples_valid(samples) && sync_delay_valid(delay) &&
         total == sync_message_size(static_cast<uint32_t>(samples));
}

class SyncAnswers {
 public:
  SyncAnswers(PPCContext& ctx, uint8_t* base, uint32_t to)
      : ctx_(ctx), base_(base), frame_(ctx, base, 0x100), to_(to) {}

  // A control code with no payload.
  void code(uint64_t stamp, uint32_t code) {
    build(stamp, code);
    send();
  }
  // The stop request of a stopping member 0: its frame and sub-steps.
  void stop_request(uint64_t stamp) {
    build_sync_stop_request(ctx_, base_, message(), stamp);
    send();
  }
  // The local samples of frame n from the ring, while the local player is a member.
  void data(uint64_t stamp, uint32_t frame_code) {
    const int local = sync_local_member(ctx_, base_);
    if (local == kNoSyncMember) return;
    const uint32_t size = build(stamp, frame_code);
    const uint32_t slot = frame_code & (kSyncSlots - 1);
    guest::copy_guest(base_, message() + kSyncData,
                      sync_sample_address(static_cast<uint32_t>(local), slot, 0), size - kSyncData);
    send();
  }

 private:
  uint32_t message() const { return frame_.local(0x50); }
  uint32_t build(uint64_t stamp, uint32_t code) {
    const uint32_t size = sync_message_size(input_sync(base_).samples);
    ctx_.r3 = message();
    ctx_.r4 = kMsgSync;
    ctx_.r5 = size;
    ctx_.r6 = 0;
    ctx_.r7 = stamp;
    sub_82519A98(ctx_, base_);
    guest::at<SyncMessage>(base_, message()).code = code;
    return size;
  }
  void send() {
    ctx_.r3 = guest::load_u32(base_, kNetStatePointer);
    ctx_.r4 = message();
    ctx_.r5 = to_;
    sub_82525BC8(ctx_, base_);
  }

  PPCContext& ctx_;
  uint8_t* base_;
  guest::Frame frame_;
  uint32_t to_;
};

// Whether a resend request for frame n lies in the ring's window: from 2N
// frames back (the slots not yet reused) to N - 1 ahead (the samples
// recorded so far).
bool resend_in_window(const InputSyncBlock& sync, uint32_t n) {
  const uint32_t current = sync.current_frame;
  const uint32_t delay = sync.delay;
  return static_cast<int32_t>(current - 2 * delay) <= static_cast<int32_t>(n) &&
         n <= current + delay - 1;
}

void resend(SyncAnswers& answers, const InputSyncBlock& sync, uint64_t stamp, uint32_t code) {
  const uint32_t n = code & ~kSyncResendBit;
  if (resend_in_window(sync, n))
    answers.data(stamp, n);
  else if (sync.state == kSyncStopping)
    answers.stop_request(stamp);
}

// The sender's acknowledgement of member 0's announce or stop.
void clear_pending(PPCContext& ctx, uint8_t* base, uint64_t sender) {
  ctx.r3 = kInputSyncBlock;
  ctx.r4 = sender;
  sub_8251CF88(ctx, base);
}

// A stop request of member 0 (or what an announce acknowledgement passes on):
// done at once when its frame is already behind, else when the update
// reaches it.
void stop_on_request(uint8_t* base, SyncAnswers& answers, const SyncMessage& request) {
  InputSyncBlock& sync = input_sync(base);
  if (request.header.sender != sync.member_ids[0]) return;
  const uint32_t frame = request.stop_frame;
  const int32_t steps = guest::to_s32(request.steps.get());
  const uint32_t current = sync.current_frame;
  if (frame < current ||
      (frame == current && steps >= static_cast<int32_t>(sync.delivered.get()))) {
    answers.code(0, kSyncStopAck);
    finish_sync(sync);
    return;
  }
  sync.stop_pending = 1;
  sync.stop_frame = frame;
  sync.stop_steps = static_cast<uint32_t>(steps);
}

void late_message(SyncAnswers& answers, const InputSyncBlock& sync, uint32_t code) {
  const uint64_t finished = sync.finished_id;
  if (code == kSyncStopRequest)
    answers.code(finished, kSyncStopAck);
  else if (code == kSyncAnnounce || code == kSyncAnnounceAck)
    answers.code(finished, kSyncStopRequest);
  else if ((code & kSyncResendBit) != 0)
    resend(answers, sync, finished, code);
}

void data_frame(PPCContext& ctx, uint8_t* base, uint32_t message, int sender, uint32_t n) {
  InputSyncBlock& sync = input_sync(base);
  const uint32_t current = sync.current_frame;
  // Frames past 2N ahead would reuse a slot still in play.
  if (n < current + 1 || n > current + 2 * sync.delay) return;
  const uint32_t slot = n & (kSyncSlots - 1);
  const uint8_t bit = static_cast<uint8_t>(1u << sender);
  if ((sync.arrival[slot] & bit) != 0) return;
  const uint32_t state = sync.state;
  if (state != kSyncStarting && state != kSyncRunning) return;
  sync.arrival[slot] = sync.arrival[slot] | bit;
  const uint32_t size = sync_message_size(sync.samples);
  guest::copy_guest(base, sync_sample_address(static_cast<uint32_t>(sender), slot, 0),
                    message + kSyncData, size - kSyncData);
  if (state == kSyncStarting) {
    clear_pending(ctx, base, guest::at<SyncMessage>(base, message).header.sender);
    if (sync.pending == 0) sync.state = kSyncRunning;
  }
}

}  // namespace

// Sync message r4 received from the socket address r5 (r3, the block, is not
// read). The dispatcher passes every type 9 datagram unchecked, so a message
// whose size is not the one its sync's ring takes is dropped here.
PPC_FUNC_IMPL(__imp__sub_8251D390) {
  const uint32_t message = guest::r32(ctx.r4);
  const uint32_t from = guest::r32(ctx.r5);
  if (!sync_message_fits(base, message)) return;
  InputSyncBlock& sync = input_sync(base);
  const auto& received = guest::at<SyncMessage>(base, message);
  const uint64_t id = received.header.stamp;
  const uint64_t sender = received.header.sender;
  const uint32_t code = received.code;
  SyncAnswers answers(ctx, base, from);

  if (id == sync.finished_id && code != kSyncStopAck) {
    late_message(answers, sync, code);
    return;
  }
  if (sync.sync_id != 0 && id != sync.sync_id && code != kSyncStopAck) return;

  switch (code) {
    case kSyncStopAck:
      if (sync.state == kSyncStopping) {
        clear_pending(ctx, base, sender);
        if (sync.pending == 0) finish_sync(sync);
      }
      return;
    case kSyncAnnounceAck:
      if (sync.state == kSyncStarting && id == sync.sync_id) {
        clear_pending(ctx, base, sender);
        if (sync.pending == 0) sync.state = kSyncRunning;
      }
      if (sync.state != kSyncIdle) stop_on_request(base, answers, received);
      return;
    case kSyncStopRequest:
      if (sync.state != kSyncIdle) stop_on_request(base, answers, received);
      return;
    case kSyncAnnounce:
      if (sync.state != kSyncIdle) {
        answers.code(sync.sync_id, kSyncAnnounceAck);
        return;
      }
      if (sync_local_member(ctx, base) == 0 || sender != sync.member_ids[0]) return;
      ctx.r3 = kInputSyncBlock;
      ctx.r4 = message;
      sub_8251DBF8(ctx, base);
      answers.code(sync.sync_id, kSyncAnnounceAck);
      return;
    default: break;
  }

  if ((code & kSyncResendBit) != 0) {
    resend(answers, sync, sync.sync_id, code);
    return;
  }
  const int s = sync_member_index(sync, sender, sync_members(sync));
  if (s == kNoSyncMember) return;
  data_frame(ctx, base, message, s, code);
}
