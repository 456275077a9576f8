// The online user's friends list, refreshed every 10 seconds and on the
// friends notifications, and the presence query of the session's other
// players. Both ask the platform for an enumerator and its buffer size, keep a
// guest heap buffer and let a per-frame step collect the result. Main guest
// thread only.
#include "online/network/friends_presence.h"

#include <algorithm>

#include "guest.h"
#include "online/network/network_root.h"
#include "online/network/two_call_request.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

enum FriendsState : uint32_t {
  kFriendsOff = 0,
  kFriendsRequested = 1,
  kFriendsEnumerating = 2,
  kFriendsDone = 3,
  kFriendsNoBuffer = 4,
  kFriendsFailed = 5,
};
constexpr uint32_t kFriendsRefreshMs = 10000;
constexpr uint32_t kFriendsAsked = 100;
constexpr uint32_t kPresenceItems = 4;
constexpr uint32_t kMaxPresenceIds = 4;  // the peer table's records

uint32_t tick(PPCContext& ctx, uint8_t* base) {
  sub_82782080(ctx, base);
  return r32(ctx.r3);
}

void close_handle(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = record;
  sub_82413500(ctx, base);
}

void cancel(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = record + 4;
  sub_82782820(ctx, base);
}

uint32_t start_enumeration(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t buffer,
                           uint32_t size) {
  ctx.r3 = record;
  ctx.r4 = buffer;
  ctx.r5 = size;
  sub_82749DF0(ctx, base);
  return r32(ctx.r3);
}

uint64_t local_id(PPCContext& ctx, uint8_t* base) {
  const uint32_t provider = guest::load_u32(base, kNetworkLocalIdProvider);
  if (provider == 0) return 0;
  guest::call_indirect(ctx, base, provider);
  return ctx.r3;
}

}  // namespace

void presence_query_step(PPCContext& ctx, uint8_t* base, uint32_t query) {
  auto& presence = guest::at<PresenceQuery>(base, query);
  if (presence.busy != 1) return;
  const TwoCallPoll poll = poll_two_call_request(ctx, base, query + 4);
  if (!poll.done) return;
  if (poll.error == 0) {
    presence.count = poll.length;
    presence.succeeded = 1;
    presence.stamp = tick(ctx, base);
  } else {
    presence.count = 0;
    presence.succeeded = 0;
  }
  presence.busy = 0;
  close_handle(ctx, base, query);
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Starts an enumeration of the online user's friends into FriendsList r3;
// r3 = 1 when one runs afterwards (started now or already running), else 0.
// The buffer is kept from one enumeration to the next and replaced when the
// platform asks for more than it holds. A refused enumerator ends in state 5
// (failed, retried after 10 s), no buffer in state 4.
PPC_FUNC_IMPL(__imp__sub_8252B4D0) {
  const uint32_t address = r32(ctx.r3);
  auto& list = guest::at<FriendsList>(base, address);
  if (list.state == kFriendsOff) {
    ctx.r3 = 0;
    return;
  }
  if (list.state == kFriendsEnumerating) {
    ctx.r3 = 1;
    return;
  }
  list.state = kFriendsEnumerating;
  TwoCallRequest request;
  request.query = [&](uint32_t size_word) {
    ctx.r3 = platform_user(base);
    ctx.r4 = 0;
    ctx.r5 = kFriendsAsked;
    ctx.r6 = size_word;
    ctx.r7 = address;  // the handle word
    sub_82980A68(ctx, base);
    return r32(ctx.r3);
  };
  request.issue = [&](uint32_t buffer, uint32_t size) {
    return start_enumeration(ctx, base, address, buffer, size);
  };
  request.sized_answer = 0;
  request.buffer_word = address + offsetof(FriendsList, buffer);
  request.reuse = RequestBuffer::kGrow;
  request.zero_fill = true;
  const TwoCallStart start = start_two_call_request(ctx, base, request);
  switch (start.outcome) {
    case TwoCallOutcome::kIssued:
      list.state = kFriendsEnumerating;
      ctx.r3 = 1;
      return;
    case TwoCallOutcome::kNoBuffer: list.state = kFriendsNoBuffer; break;
    case TwoCallOutcome::kRefused:
      list.state = kFriendsFailed;
      list.stamp = tick(ctx, base);
      break;
  }
  close_handle(ctx, base, address);
  ctx.r3 = 0;
}

// Per-frame step of FriendsList r3: collects a finished enumeration (state 3
// with the friend count, or 5 on an error) and restarts the list 10 s after
// the last one ended.
PPC_FUNC_IMPL(__imp__sub_8252B3F8) {
  const uint32_t address = r32(ctx.r3);
  auto& list = guest::at<FriendsList>(base, address);
  if (list.state == kFriendsEnumerating) {
    const TwoCallPoll poll = poll_two_call_request(ctx, base, address + 4);
    if (poll.done) {
      if (poll.error == 0) {
        list.state = kFriendsDone;
        list.count = poll.length;
        list.succeeded = 1;
      } else {
        list.state = kFriendsFailed;
      }
      close_handle(ctx, base, address);
      list.stamp = tick(ctx, base);
    }
  }
  const uint32_t state = list.state;
  if (state == kFriendsRequested || state == kFriendsDone || state == kFriendsNoBuffer ||
      state == kFriendsFailed) {
    if (tick(ctx, base) - list.stamp > kFriendsRefreshMs) {
      ctx.r3 = address;
      sub_8252B4D0(ctx, base);
    }
  }
}

// Starts a presence query of the session's other players into PresenceQuery
// r3 (nothing with fewer than two peers). A query still running is cancelled
// before its handle is closed, so the platform no longer writes the buffer.
// At most the peer table's four records are read, whatever the count says.
PPC_FUNC_IMPL(__imp__sub_8252B5C0) {
  const uint32_t address = r32(ctx.r3);
  auto& query = guest::at<PresenceQuery>(base, address);
  const uint32_t peers = std::min(guest::load_u32(base, kPeerCount), kMaxPresenceIds);
  if (peers >= 2) {
    if (query.busy == 1) {
      cancel(ctx, base, address);
      close_handle(ctx, base, address);
      query.busy = 0;
    }
    guest::Frame frame(ctx, base, 128);
    const uint32_t ids = frame.local(80);
    const uint64_t local = local_id(ctx, base);
    uint32_t listed = 0;
    for (uint32_t i = 0; i < peers; ++i) {
      const uint64_t id = peer_table(base).peers[i].id;
      if (id != local) guest::store_u64(base, ids + 8 * listed++, id);
    }
    query.succeeded = 0;
    TwoCallRequest request;
    request.query = [&](uint32_t size_word) {
      ctx.r3 = platform_user(base);
      ctx.r4 = peers - 1;
      ctx.r5 = ids;
      ctx.r6 = 0;
      ctx.r7 = kPresenceItems;
      ctx.r8 = size_word;
      ctx.r9 = address;  // the handle word
      sub_82980CF8(ctx, base);
      return r32(ctx.r3);
    };
    request.issue = [&](uint32_t buffer, uint32_t size) {
      return start_enumeration(ctx, base, address, buffer, size);
    };
    request.sized_answer = 0;
    request.buffer_word = address + offsetof(PresenceQuery, buffer);
    request.capacity_word = address + offsetof(PresenceQuery, size);
    request.reuse = RequestBuffer::kGrow;
    const TwoCallStart start = start_two_call_request(ctx, base, request);
    if (start.outcome == TwoCallOutcome::kIssued) {
      query.busy = 1;
      return;
    }
    if (start.outcome == TwoCallOutcome::kNoBuffer || start.answer == 0) {
      close_handle(ctx, base, address);
    }
  }
  query.stamp = tick(ctx, base);
}
