// The match result queue of the OnlineStatsBlock and its leaderboard writes.
// The minigames append results to a ring of 32 entries; while the block is
// ready (state 7) a run of one player's entries becomes one write of views
// with two properties each, sent through the block's StatsRequest into the
// statistics session. Once the queue is drained the statistics session is
// ended. The block's small sequence of session steps (a join and a second
// session request) waits on the block's own overlapped block.
#include "guest.h"
#include "online/network/network_root.h"
#include "online/network/online_stats.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::online;

namespace {

// The image's batch limits, one signed word per result kind 0..2: a batch
// whose next entry's limit plus its view count reaches kBatchLimit is
// complete.
constexpr uint32_t kBatchLimits = 0x82BDDB08;
constexpr uint32_t kResultKinds = 3;
constexpr int32_t kBatchLimit = 6;

// Leaderboards and properties of the result kinds.
constexpr uint32_t kScoreView[2] = {11, 12};
constexpr uint32_t kPairView = 0xFFFF0000;
constexpr uint32_t kScoreProperty = 0x20000006;
constexpr uint32_t kLobbyValueProperty = 1;
constexpr uint32_t kPairLowProperty = 0x1000800A;
constexpr uint32_t kPairHighProperty = 0x1000800B;

OnlineStatsBlock& block(uint8_t* base) { return online_stats_block(base); }

// Ring positions, kept inside the ring whatever a producer wrote.
uint32_t write_slot(uint8_t* base) { return block(base).write_index & (kMatchResultSlots - 1); }
uint32_t read_slot(uint8_t* base) { return block(base).read_index & (kMatchResultSlots - 1); }

uint32_t block_field(uint32_t offset) { return kOnlineStatsBlock + offset; }
constexpr uint32_t kOverlapped = offsetof(OnlineStatsBlock, overlapped);

void clear_overlapped(uint8_t* base) {
  guest::fill_guest(base, block_field(kOverlapped), 0, sizeof(CompletionBlock));
}

// The completion outcome of the block's overlapped block (0 = success).
uint32_t session_outcome(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = block_field(kOverlapped);
  sub_82781450(ctx, base);
  return r32(ctx.r3);
}

void set_property(uint8_t* base, uint32_t index, uint32_t id, uint8_t type, uint64_t value) {
  StatsProperty& p = block(base).properties[index];
  p.id = id;
  p.type = type;
  if (type == kStatsValue64) {
    p.value = value;
  } else {
    guest::store_u32(base,
                     block_field(offsetof(OnlineStatsBlock, properties) +
                                 sizeof(StatsProperty) * index + offsetof(StatsProperty, value)),
                     static_cast<uint32_t>(value));
  }
}

// Adds the view of result `entry` (kinds 0..2) to the batch.
void add_result(PPCContext& ctx, uint8_t* base, const MatchResultEntry& entry, uint64_t id) {
  const uint32_t kind = entry.kind;
  const uint32_t n = block(base).property_count, v = block(base).view_count;
  uint32_t view_id = kPairView;
  if (kind < 2) {
    view_id = kScoreView[kind];
    const uint64_t value = entry.value;
    ctx.r3 = id;
    sub_82523450(ctx, base);
    set_property(base, n, kScoreProperty, kStatsValue64, value);
    set_property(base, n + 1, kLobbyValueProperty, kStatsValue32, r32(ctx.r3));
  } else {
    set_property(base, n, kPairLowProperty, kStatsValue32, static_cast<uint32_t>(entry.value));
    set_property(base, n + 1, kPairHighProperty, kStatsValue32, id >> 32);
  }
  StatsViewRecord& view = block(base).views[v];
  view.view_id = view_id;
  view.property_count = 2;
  view.properties = block_field(offsetof(OnlineStatsBlock, properties) + sizeof(StatsProperty) * n);
  block(base).view_count = v + 1;
  block(base).property_count = n + 2;
}

bool batch_full(uint8_t* base) {
  return block(base).view_count >= kBatchViews || block(base).property_count + 2 > kBatchProperties;
}

}  // namespace

uint32_t velra::game::online::queued_results(uint8_t* base) {
  const uint32_t write = write_slot(base), read = read_slot(base);
  return write >= read ? write - read : write + kMatchResultSlots - read;
}

// The number of queued match results: r3 = write index - read index, plus 32
// when the write index is the smaller.
PPC_FUNC_IMPL(__imp__sub_82524AD8) { ctx.r3 = queued_results(base); }

// The queued result at the read index: r3 = its address, 0 when the queue is
// empty.
PPC_FUNC_IMPL(__imp__sub_82524B00) {
  ctx.r3 = queued_results(base) == 0 ? 0
                                     : block_field(offsetof(OnlineStatsBlock, queue) +
                                                   sizeof(MatchResultEntry) * read_slot(base));
}

// Builds and starts one leaderboard write of block r3 (its address is
// fixed): the queued results of one player, taken from the read index until
// the next belongs to another player, the next one's batch limit is reached,
// the batch holds 15 views or the queue is empty. Kinds other than 0..2 are
// consumed without a view. A batch that ends at the limit or drains the queue
// asks for the statistics session to be ended after its write (+2156).
PPC_FUNC_IMPL(__imp__sub_82524B38) {
  block(base).view_count = 0;
  block(base).property_count = 0;
  if (queued_results(base) == 0) return;
  bool end_session = false;
  for (;;) {
    const MatchResultEntry entry = block(base).queue[read_slot(base)];
    uint64_t id = entry.user_id;
    if (id == 0) id = stats_local_user_id(ctx, base);
    block(base).batch_user = id;
    if (entry.kind < kResultKinds && !batch_full(base)) add_result(ctx, base, entry, id);
    if (read_slot(base) != write_slot(base)) {
      block(base).read_index = (read_slot(base) + 1) % kMatchResultSlots;
    }
    if (queued_results(base) == 0) {
      end_session = true;
      break;
    }
    const MatchResultEntry& next = block(base).queue[read_slot(base)];
    const uint32_t limit =
        next.kind < kResultKinds ? guest::load_u32(base, kBatchLimits + 4 * next.kind) : 0;
    const auto t = static_cast<int32_t>(limit + block(base).view_count);
    end_session = t >= kBatchLimit;
    if (next.user_id != block(base).batch_user || end_session || batch_full(base)) break;
  }
  if (block(base).view_count == 0) return;
  uint32_t request = block(base).request;
  if (request != 0) {
    ctx.r3 = request;
    sub_82523B38(ctx, base);
  } else {
    sub_82525340(ctx, base);
    request = r32(ctx.r3);
    block(base).request = request;
    if (request == 0) return;
  }
  auto& r = guest::at<StatsRequest>(base, request);
  r.rows = 1;
  r.user_ids = block_field(offsetof(OnlineStatsBlock, batch_user));
  r.views = block_field(offsetof(OnlineStatsBlock, views));
  r.count = block(base).view_count;
  ctx.r3 = request;
  sub_82523A80(ctx, base);
  block(base).state = kStatsBlockWriting;
  block(base).retries = 0;
  if (end_session) block(base).end_session = 1;
}

void velra::game::online::step_result_writes(PPCContext& ctx, uint8_t* base) {
  OnlineStatsBlock& b = block(base);
  if (b.state == kStatsBlockSessionStep) {
    if (b.overlapped.status == kPending) return;
    if (session_outcome(ctx, base) != 0) {
      block(base).state = kStatsBlockStopped;
      return;
    }
    switch (b.session_step) {
      case 1:
        if (b.joined == 0) {
          b.join_user = platform_user(base);
          b.join_private = 0;
          clear_overlapped(base);
          ctx.r3 = b.session;
          ctx.r4 = 1;
          ctx.r5 = block_field(offsetof(OnlineStatsBlock, join_user));
          ctx.r6 = block_field(offsetof(OnlineStatsBlock, join_private));
          ctx.r7 = block_field(kOverlapped);
          sub_82981C20(ctx, base);
          block(base).joined = 1;
          return;
        }
        b.session_step = 2;
        break;
      case 3: b.session_step = 4; break;
      case 5: b.session_step = 2; break;
      case 6:
        if (b.joined != 0) {
          clear_overlapped(base);
          ctx.r3 = b.session;
          ctx.r4 = block_field(kOverlapped);
          sub_82981B70(ctx, base);
          block(base).joined = 0;
          return;
        }
        b.session_step = 0;
        break;
      default: break;
    }
    b.state = kStatsBlockReady;
  }
  if (b.state == kStatsBlockReady) {
    if (b.end_session == 1) {
      b.end_session = 0;
      b.state = kStatsBlockStopped;
      const uint32_t session = network_root(base).matchmaker.session;
      if (session == 0) return;
      clear_overlapped(base);
      ctx.r3 = session;
      ctx.r4 = block_field(kOverlapped);
      sub_82982210(ctx, base);
      block(base).state = kStatsBlockEnding;
    } else if (b.end_session == 0 && queued_results(base) != 0) {
      ctx.r3 = kOnlineStatsBlock;
      sub_82524B38(ctx, base);
    }
  }
  if (b.state == kStatsBlockEnding && b.overlapped.status != kPending) {
    session_outcome(ctx, base);
    block(base).state = kStatsBlockReady;
  }
}
