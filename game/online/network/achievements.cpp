// The users' achievements through the platform's achievement service: one
// tracker per user enumerates what the user holds and queues the awards the
// game gives until they are written in one request. Main guest thread only.
#include "guest.h"
#include "online/network/achievement_tracker.h"
#include "online/network/two_call_request.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kAchievementsAsked = 50;
constexpr uint32_t kAllDetails = 0xFFFFFFFF;

// The platform's player id of `user` (0 when it gives none).
uint64_t player_id(PPCContext& ctx, uint8_t* base, uint32_t user) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t word = frame.local(80);
  guest::store_u64(base, word, 0);
  ctx.r3 = user;
  ctx.r4 = word;
  sub_82781EC8(ctx, base);
  return guest::load_u64(base, word);
}

bool online_account(uint64_t id) { return (id >> 48 & 0xF) == 9; }
bool guest_account(uint64_t id) { return (id >> 54 & 3) != 0; }

void close_handle(PPCContext& ctx, uint8_t* base, uint32_t tracker) {
  ctx.r3 = tracker;
  sub_82413500(ctx, base);
}

void cancel(PPCContext& ctx, uint8_t* base, uint32_t tracker) {
  ctx.r3 = tracker + offsetof(AchievementTracker, completion);
  sub_82782820(ctx, base);
}

void write_awards(PPCContext& ctx, uint8_t* base, uint32_t tracker) {
  ctx.r3 = tracker;
  sub_8252B8B0(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;
using guest::r32;

// Starts an enumeration of the achievements of tracker r3's user: state 1
// while it runs, 4 when the user has no online account, is a guest, the
// platform refuses or no buffer can be had. The buffer is allocated anew for
// every enumeration.
PPC_FUNC_IMPL(__imp__sub_8252B7C8) {
  const uint32_t address = r32(ctx.r3);
  auto& tracker = guest::at<AchievementTracker>(base, address);
  tracker.state = kTrackerIdle;
  const uint32_t user = tracker.user;
  const uint64_t id = player_id(ctx, base, user);
  if (!online_account(id) || guest_account(id)) return;
  TwoCallRequest request;
  request.query = [&](uint32_t size_word) {
    ctx.r3 = 0;  // this title
    ctx.r4 = user;
    ctx.r5 = id;
    ctx.r6 = kAllDetails;
    ctx.r7 = 0;
    ctx.r8 = kAchievementsAsked;
    ctx.r9 = size_word;
    ctx.r10 = address;  // the handle word
    sub_82781E40(ctx, base);
    return r32(ctx.r3);
  };
  request.issue = [&](uint32_t buffer, uint32_t size) {
    tracker.enumerated = 0;
    tracker.count = 0;
    ctx.r3 = address;
    ctx.r4 = buffer;
    ctx.r5 = size;
    sub_82749DF0(ctx, base);
    tracker.state = kTrackerEnumerating;
    return r32(ctx.r3);
  };
  request.sized_answer = 0;
  request.buffer_word = address + offsetof(AchievementTracker, buffer);
  request.reuse = RequestBuffer::kFresh;
  const TwoCallStart start = start_two_call_request(ctx, base, request);
  if (start.outcome == TwoCallOutcome::kNoBuffer) {
    tracker.enumerated = 0;
    tracker.count = 0;
  }
  // An enumerator that got no buffer is closed rather than left open.
  if (start.outcome != TwoCallOutcome::kIssued && tracker.handle != 0) {
    close_handle(ctx, base, address);
  }
}

// Resets the tracker of user r3 (a pending request cancelled, the buffer
// freed, the queue emptied) and starts its enumeration.
PPC_FUNC_IMPL(__imp__sub_8252C150) {
  const uint32_t user = r32(ctx.r3);
  if (user >= 4) return;
  const uint32_t address = tracker_address(user);
  auto& tracker = guest::at<AchievementTracker>(base, address);
  if (tracker.completion.status == kPending) {
    cancel(ctx, base, address);
    close_handle(ctx, base, address);
  }
  tracker.enumerated = 0;
  tracker.count = 0;
  release_request_buffer(ctx, base, address + offsetof(AchievementTracker, buffer));
  tracker.queued = 0;
  guest::fill_guest(base, address + offsetof(AchievementTracker, awards), 0, 64);
  tracker.user = user;
  ctx.r3 = address;
  sub_8252B7C8(ctx, base);
}

// Queues award r4 for user r3 (nothing for a guest of an online account, and
// nothing once eight are queued: the queue has no room for a ninth). The
// eighth award is written at once when the tracker is enumerated.
PPC_FUNC_IMPL(__imp__sub_8252C1E0) {
  const uint32_t user = r32(ctx.r3), achievement = r32(ctx.r4);
  if (user >= 4) return;
  const uint32_t address = tracker_address(user);
  auto& tracker = guest::at<AchievementTracker>(base, address);
  const uint64_t id = player_id(ctx, base, tracker.user);
  if (online_account(id) && guest_account(id)) return;
  const uint32_t queued = tracker.queued;
  if (queued >= kQueuedAwards) return;
  tracker.awards[queued].user = tracker.user;
  tracker.awards[queued].achievement = achievement;
  tracker.queued = queued + 1;
  if (queued + 1 >= kQueuedAwards && tracker.state == kTrackerEnumerated) {
    write_awards(ctx, base, address);
  }
}

// Writes the queued awards of tracker r3 in one request (not while an
// enumeration or a write runs); the queue count is 0 and the state 3 after.
PPC_FUNC_IMPL(__imp__sub_8252B8B0) {
  const uint32_t address = r32(ctx.r3);
  auto& tracker = guest::at<AchievementTracker>(base, address);
  if (tracker.state == kTrackerEnumerating || tracker.state == kTrackerWriting) return;
  const uint32_t queued = tracker.queued;
  if (queued == 0) return;
  guest::fill_guest(base, address + offsetof(AchievementTracker, completion), 0, 28);
  ctx.r3 = queued;
  ctx.r4 = address + offsetof(AchievementTracker, awards);
  ctx.r5 = address + offsetof(AchievementTracker, completion);
  sub_82781A30(ctx, base);
  tracker.queued = 0;
  tracker.state = kTrackerWriting;
}
