// The asynchronous leaderboard request: a 76-byte StatsRequest on the guest
// heap that reads the rows of given users, enumerates a range of rows or
// writes the local player's results into a session's leaderboards, and is
// polled once a frame until the platform reports completion. Every start that
// the platform refuses turns the state to 6 at once; nothing is retried here.
#include "guest.h"
#include "online/network/network_root.h"
#include "online/network/online_stats.h"
#include "online/network/two_call_request.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::online;

namespace {

StatsRequest& request_at(uint8_t* base, uint32_t request) {
  return guest::at<StatsRequest>(base, request);
}

// The user ids of a read or an enumeration: the record's own, or the online
// user's id in the NetworkRoot.
uint32_t user_ids_of(uint8_t* base, const StatsRequest& request) {
  if (request.user_ids != 0) return request.user_ids;
  return network_root_address(base) + offsetof(NetworkRoot, user);
}

void clear_overlapped(uint8_t* base, uint32_t request) {
  guest::fill_guest(base, request + offsetof(StatsRequest, overlapped), 0, sizeof(CompletionBlock));
}

void release_buffers(PPCContext& ctx, uint8_t* base, uint32_t request) {
  release_request_buffer(ctx, base, request + offsetof(StatsRequest, results));
  release_request_buffer(ctx, base, request + offsetof(StatsRequest, owned_buffer));
}

// The statistics read (title 0): `size_word` gives the buffer's size, a
// buffer of 0 asks for the size only.
uint32_t read_statistics(PPCContext& ctx, uint8_t* base, uint32_t request, uint32_t size_word,
                         uint32_t buffer, uint32_t overlapped) {
  const StatsRequest& r = request_at(base, request);
  ctx.r3 = 0;
  ctx.r4 = r.rows != 0 ? r.rows.get() : 1u;
  ctx.r5 = user_ids_of(base, r);
  ctx.r6 = r.count;
  ctx.r7 = r.queries;
  ctx.r8 = size_word;
  ctx.r9 = buffer;
  ctx.r10 = overlapped;
  sub_82781C98(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Creates an empty StatsRequest: r3 = the record with all 76 bytes zero, 0
// when the heap has no room.
PPC_FUNC_IMPL(__imp__sub_82525340) {
  ctx.r3 = sizeof(StatsRequest);
  ctx.r4 = 0;
  sub_829EEC10(ctx, base);
  const uint32_t request = r32(ctx.r3);
  if (request != 0) guest::fill_guest(base, request, 0, sizeof(StatsRequest));
  ctx.r3 = request;
}

// Selects leaderboard r4 for request r3 from the image's descriptor table: the
// first of its 13 entries whose id matches becomes the one query of the
// request. An id in no entry leaves the request as it was.
PPC_FUNC_IMPL(__imp__sub_825253A8) {
  const uint32_t request = r32(ctx.r3), id = r32(ctx.r4);
  for (uint32_t i = 0; i < kStatsDescriptorCount; ++i) {
    const uint32_t entry = kStatsDescriptors + kStatsDescriptorSize * i;
    if (guest::load_u32(base, entry) != id) continue;
    StatsRequest& r = request_at(base, request);
    r.queries = entry;
    r.count = 1;
    return;
  }
}

// Starts a statistics read of request r3: the rows of its users (+64 of
// them at +56, one online user when both are 0) for its queries. The platform
// is asked for the result size first; the record's result buffer is replaced
// by one of that size and the read is issued into it. State 2 while it runs,
// 6 when it is refused.
PPC_FUNC_IMPL(__imp__sub_825238A8) {
  const uint32_t request = r32(ctx.r3);
  if (request_at(base, request).queries == 0) {
    request_at(base, request).state = kStatsFailed;
    return;
  }
  uint32_t issued_size = 0;
  TwoCallRequest call;
  call.query = [&](uint32_t size_word) {
    return read_statistics(ctx, base, request, size_word, 0, 0);
  };
  call.issue = [&](uint32_t buffer, uint32_t size) {
    clear_overlapped(base, request);
    guest::Frame frame(ctx, base, 96);
    const uint32_t size_word = frame.local(80);
    guest::store_u32(base, size_word, size);
    const uint32_t answer = read_statistics(ctx, base, request, size_word, buffer,
                                            request + offsetof(StatsRequest, overlapped));
    issued_size = guest::load_u32(base, size_word);
    return answer;
  };
  call.sized_answer = kBufferTooSmall;
  call.buffer_word = request + offsetof(StatsRequest, results);
  const TwoCallStart start = start_two_call_request(ctx, base, call);
  StatsRequest& r = request_at(base, request);
  if (start.outcome != TwoCallOutcome::kIssued) {
    r.state = kStatsFailed;
    return;
  }
  r.state = start.answer == kPending ? kStatsReading : kStatsFailed;
  r.results_size = issued_size;
}

// Starts an enumeration of request r3: +64 rows (8 when 0) from rank +72, or
// around the first user id when +72 is 0. The platform's enumerator is created
// into +0 with the size its rows need; the record's result buffer is replaced
// by one of that size and the enumeration of the whole buffer is started.
// State 3 while it runs, 6 when it is refused.
PPC_FUNC_IMPL(__imp__sub_825239A8) {
  const uint32_t request = r32(ctx.r3);
  if (request_at(base, request).queries == 0) {
    request_at(base, request).state = kStatsFailed;
    return;
  }
  TwoCallRequest call;
  call.query = [&](uint32_t size_word) {
    const StatsRequest& r = request_at(base, request);
    const uint32_t rows = r.rows != 0 ? r.rows.get() : 8u;
    ctx.r3 = 0;
    ctx.r5 = rows;
    ctx.r6 = r.count;
    ctx.r7 = r.queries;
    ctx.r8 = size_word;
    ctx.r9 = request + offsetof(StatsRequest, enumerator);
    if (r.first_rank != 0) {
      ctx.r4 = r.first_rank;
      sub_82781D80(ctx, base);
    } else {
      ctx.r4 = guest::load_u64(base, user_ids_of(base, r));
      sub_82781DE0(ctx, base);
    }
    return r32(ctx.r3);
  };
  call.issue = [&](uint32_t buffer, uint32_t size) {
    ctx.r3 = request;
    ctx.r4 = buffer;
    ctx.r5 = size;
    sub_82749DF0(ctx, base);
    return r32(ctx.r3);
  };
  call.sized_answer = 0;
  call.buffer_word = request + offsetof(StatsRequest, results);
  const TwoCallStart start = start_two_call_request(ctx, base, call);
  StatsRequest& r = request_at(base, request);
  if (start.outcome != TwoCallOutcome::kIssued) {
    r.state = kStatsFailed;
    return;
  }
  r.state = start.answer == kPending ? kStatsEnumerating : kStatsFailed;
  r.results_size = start.size;
}

// Starts a statistics write of request r3: its +40 view records at +52 for
// the first user id, into the statistics session that the NetworkRoot keeps
// at +100 (copied to +36). State 4 while it runs, 6 without views, without a
// session or when the platform refuses.
PPC_FUNC_IMPL(__imp__sub_82523A80) {
  const uint32_t request = r32(ctx.r3);
  StatsRequest& r = request_at(base, request);
  if (r.views == 0) {
    r.state = kStatsFailed;
    return;
  }
  r.session = network_root(base).matchmaker.session;
  if (r.session == 0) {
    r.state = kStatsFailed;
    return;
  }
  clear_overlapped(base, request);
  ctx.r3 = r.session;
  ctx.r4 = guest::load_u64(base, user_ids_of(base, r));
  ctx.r5 = r.count;
  ctx.r6 = r.views;
  ctx.r7 = request + offsetof(StatsRequest, overlapped);
  sub_829822B0(ctx, base);
  request_at(base, request).state = r32(ctx.r3) == kPending ? kStatsWriting : kStatsFailed;
}

// Polls request r3 once: r3 = its state. While the request's block is 997
// nothing changes; then the platform's outcome gives 1 (an enumerator is
// closed, +0 cleared) or 6, and the query buffer the record owns is freed. A
// record that failed or was refused keeps 6: its block belongs to no request,
// and a stale block must not turn the refusal into a success.
PPC_FUNC_IMPL(__imp__sub_82523BB8) {
  const uint32_t request = r32(ctx.r3);
  const uint32_t block = request + offsetof(StatsRequest, overlapped);
  const TwoCallPoll poll = poll_two_call_request(ctx, base, block);
  if (!poll.done) {
    ctx.r3 = request_at(base, request).state;
    return;
  }
  StatsRequest& r = request_at(base, request);
  if (r.state != kStatsFailed) {
    if (poll.error == 0) {
      if (r.state == kStatsEnumerating) {
        ctx.r3 = request + offsetof(StatsRequest, enumerator);
        sub_82413500(ctx, base);
      }
      request_at(base, request).state = kStatsDone;
    } else {
      r.state = kStatsFailed;
    }
  }
  release_request_buffer(ctx, base, request + offsetof(StatsRequest, owned_buffer));
  ctx.r3 = request_at(base, request).state;
}

// Resets request r3 for its next start: every field but the enumerator
// handle and the overlapped block cleared, its two buffers freed.
PPC_FUNC_IMPL(__imp__sub_82523B38) {
  const uint32_t request = r32(ctx.r3);
  StatsRequest& r = request_at(base, request);
  r.state = kStatsIdle;
  r.session = 0;
  r.count = 0;
  r.queries = 0;
  r.views = 0;
  r.user_ids = 0;
  r.rows = 0;
  r.results_size = 0;
  r.first_rank = 0;
  release_buffers(ctx, base, request);
}

// Closes request r3 before its owner frees it: a pending request (states 2
// to 5) is cancelled, the two buffers are freed and the enumerator handle is
// closed and cleared.
PPC_FUNC_IMPL(__imp__sub_82523820) {
  const uint32_t request = r32(ctx.r3);
  const uint32_t state = request_at(base, request).state;
  if (state >= kStatsReading && state <= kStatsPendingOther) {
    ctx.r3 = request + offsetof(StatsRequest, overlapped);
    sub_82782820(ctx, base);
  }
  release_buffers(ctx, base, request);
  if (const uint32_t handle = request_at(base, request).enumerator) {
    ctx.r3 = handle;
    sub_82781478(ctx, base);
    request_at(base, request).enumerator = 0;
  }
}
