// The OnlineStatsBlock at 0x83C13C80: when a player signs in it reads the
// player's ratings of leaderboards 11 and 12 (retrying a failed read up to 20
// times, once a frame), then checks the title storage for a content update and
// reads the content version, and from then on writes the results of online
// matches (match_results.cpp). Main guest thread only; nothing waits.
#include <algorithm>
#include <utility>

#include "guest.h"
#include "online/network/network_root.h"
#include "online/network/online_stats.h"
#include "velra_pch.h"

using guest::r32;
using namespace velra::game::online;

namespace {

// Leaderboards of the player's two ratings.
constexpr uint32_t kRatingViewA = 11;
constexpr uint32_t kRatingViewB = 12;
constexpr uint32_t kRatingRetries = 19;  // a counter above this gives the read up

// Image texts of the storage check (16-bit item names, 8-bit signature and
// format texts).
constexpr uint32_t kUpdateItemAfterRead = 0x823BD2E4;
constexpr uint32_t kUpdateItemAfterFailure = 0x823BD300;
constexpr uint32_t kVersionItem = 0x823BD338;
constexpr uint32_t kUpdateSignature = 0x823BD32C;
constexpr uint32_t kVersionNameFormat = 0x823BD31C;
constexpr uint32_t kVersionNumberFormat = 0x823BD320;
constexpr uint32_t kSignatureSize = 8;
constexpr uint32_t kUpdateDataOffset = kSignatureSize + kUpdateHeaderSize;  // 92

// The storage transfer record the block owns (680 bytes): the fields read here.
constexpr uint32_t kTransferSize = 680;
constexpr uint32_t kTransferState = 0;
constexpr uint32_t kTransferName = 4;  // 16-bit, 20 units
constexpr uint32_t kTransferNameUnits = 20;
constexpr uint32_t kTransferFacility = 556;
constexpr uint32_t kTransferResults = 576;   // listing results
constexpr uint32_t kTransferDownload = 608;  // download buffer
constexpr uint32_t kTitleStorage = 2;
constexpr uint32_t kListingDone = 4;
constexpr uint32_t kDownloadDone = 5;
constexpr uint32_t kTransferFailed = 7;
// Listing results: +0 total items, +4 items returned, +8 the item records;
// an item record has +33 its installed size, +55 its name's length and +57
// its 16-bit name.
constexpr uint32_t kItemSize = 33;
constexpr uint32_t kItemNameLength = 55;
constexpr uint32_t kItemName = 57;
constexpr uint32_t kLongestItemName = 255;  // units of a listed path name

OnlineStatsBlock& block(uint8_t* base) { return online_stats_block(base); }

void set_state(uint8_t* base, uint32_t state) { block(base).state = state; }

bool signed_update(const uint8_t* base, uint32_t data) {
  for (uint32_t i = 0; i < kSignatureSize; ++i) {
    if (guest::load_u8(base, data + i) != guest::load_u8(base, kUpdateSignature + i)) return false;
  }
  return true;
}

// The listing results of the block's transfer, 0 when it holds none.
uint32_t listing_results(uint8_t* base) {
  const uint32_t transfer = block(base).transfer;
  return transfer == 0 ? 0 : guest::load_u32(base, transfer + kTransferResults);
}
uint32_t listed_total(uint8_t* base) {
  const uint32_t results = listing_results(base);
  return results == 0 ? 0 : guest::load_u32(base, results);
}
// The first listed item, 0 when the listing returned none.
uint32_t first_listed_item(uint8_t* base) {
  const uint32_t results = listing_results(base);
  if (results == 0 || guest::load_u32(base, results + 4) == 0) return 0;
  return guest::load_u32(base, results + 8);
}

// Copies the 16-bit item name at `text` into the transfer's name, at most 19
// units and always terminated inside its 20.
void set_item_name(uint8_t* base, uint32_t transfer, uint32_t text) {
  uint32_t i = 0;
  for (; i + 1 < kTransferNameUnits; ++i) {
    const uint16_t unit = guest::load_u16(base, text + 2 * i);
    if (unit == 0) break;
    guest::store_u16(base, transfer + kTransferName + 2 * i, unit);
  }
  guest::store_u16(base, transfer + kTransferName + 2 * i, 0);
}

void start_listing(PPCContext& ctx, uint8_t* base, uint32_t transfer) {
  ctx.r3 = transfer;
  ctx.r4 = 1;
  sub_82523C40(ctx, base);
}

// Moves to the storage check (state 5): a new title-storage transfer lists
// the update item `name`. Without memory for the transfer there is nothing
// to wait for: the block stops, as for a failed listing.
void begin_update_check(PPCContext& ctx, uint8_t* base, uint32_t name) {
  set_state(base, kStatsBlockUpdateCheck);
  if (const uint32_t old = block(base).transfer) {
    ctx.r3 = old;
    ctx.r4 = 1;
    sub_82523798(ctx, base);
    block(base).transfer = 0;
  }
  ctx.r3 = kTransferSize;
  sub_829A5078(ctx, base);
  const uint32_t transfer = r32(ctx.r3);
  if (transfer == 0) {
    set_state(base, kStatsBlockStopped);
    return;
  }
  guest::fill_guest(base, transfer, 0, kTransferSize);
  guest::store_u32(base, transfer + kTransferFacility, kTitleStorage);
  block(base).transfer = transfer;
  set_item_name(base, transfer, name);
  start_listing(ctx, base, transfer);
}

void start_rating_read(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = block(base).request;
  sub_825238A8(ctx, base);
}

// Resets the block's request, asks for the ratings still missing and starts
// the read.
void restart_rating_read(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = block(base).request;
  sub_82523B38(ctx, base);
  ctx.r3 = kOnlineStatsBlock;
  sub_82524160(ctx, base);
  start_rating_read(ctx, base);
}

// Takes the ratings of a completed read: the first row of each result view of
// leaderboard 11 or 12. No more views are read than were asked for.
void take_ratings(uint8_t* base) {
  const auto& request = guest::at<StatsRequest>(base, block(base).request);
  const uint32_t results = request.results;
  if (results == 0 || request.results_size < sizeof(StatsReadResult)) return;
  const auto& read = guest::at<StatsReadResult>(base, results);
  const uint32_t views = read.views;
  const uint32_t count = views == 0 ? 0 : std::min<uint32_t>(read.view_count, request.count);
  for (uint32_t i = 0; i < count; ++i) {
    const auto& view = guest::at<StatsResultView>(base, views + sizeof(StatsResultView) * i);
    const uint32_t rows = view.rows;
    if (rows == 0) continue;
    const uint64_t rating = guest::at<StatsResultRow>(base, rows).rating;
    if (view.view_id == kRatingViewA) {
      block(base).rating_a = rating;
      block(base).known_a = 1;
    } else if (view.view_id == kRatingViewB) {
      block(base).rating_b = rating;
      block(base).known_b = 1;
    }
  }
}

// A completed rating read: the ratings taken, then the read again for what
// is still missing, or the storage check.
void ratings_read(PPCContext& ctx, uint8_t* base) {
  take_ratings(base);
  ctx.r3 = block(base).request;
  sub_82523B38(ctx, base);
  ctx.r3 = kOnlineStatsBlock;
  sub_82524160(ctx, base);
  if (r32(ctx.r3) != 0) {
    start_rating_read(ctx, base);
  } else {
    begin_update_check(ctx, base, kUpdateItemAfterRead);
  }
}

// The block's request after its poll.
void request_step(PPCContext& ctx, uint8_t* base) {
  const uint32_t request = block(base).request;
  const uint32_t before = guest::at<StatsRequest>(base, request).state;
  ctx.r3 = request;
  sub_82523BB8(ctx, base);
  const uint32_t after = r32(ctx.r3);
  // A start the platform refused sits in 6 without a change: it is a failed
  // attempt all the same, so that the read's retries run out.
  if (after == before && after != kStatsFailed) return;
  const uint32_t state = block(base).state;
  if (after == kStatsDone) {
    block(base).retries = 0;
    switch (state) {
      case 2:
      case 3:
      case 6:
      case kStatsBlockEnding: set_state(base, kStatsBlockStopped); break;
      case kStatsBlockWriting: set_state(base, kStatsBlockReady); break;
      case kStatsBlockRatings: ratings_read(ctx, base); break;
      default: break;
    }
  } else if (after == kStatsFailed) {
    if (state == kStatsBlockWriting) {
      set_state(base, kStatsBlockReady);
    } else if (state == kStatsBlockRatings) {
      if (block(base).retries > kRatingRetries) {
        begin_update_check(ctx, base, kUpdateItemAfterFailure);
      } else {
        restart_rating_read(ctx, base);
        block(base).retries = block(base).retries + 1;
      }
    }
  }
}

// Reads the content version from the first listed item's name: the number
// after the first "anm" of the name (the whole name when it has none).
void read_version(PPCContext& ctx, uint8_t* base) {
  block(base).version = 0;
  const uint32_t item = first_listed_item(base);
  if (listed_total(base) == 0 || item == 0) return;
  const uint32_t name = guest::load_u32(base, item + kItemName);
  const uint32_t length =
      std::min<uint32_t>(guest::load_u16(base, item + kItemNameLength), kLongestItemName);
  if (name == 0) return;
  uint32_t at = length;
  for (uint32_t i = 0; i + 2 < length; ++i) {
    if (guest::load_u16(base, name + 2 * i) == 'a' &&
        guest::load_u16(base, name + 2 * i + 2) == 'n' &&
        guest::load_u16(base, name + 2 * i + 4) == 'm') {
      at = i;
      break;
    }
  }
  guest::Frame frame(ctx, base, 160);
  // The name from `at` on, within its length, as a terminated text: no more
  // than the 16-byte text can refuse.
  const uint32_t wide = frame.local(80), text = frame.local(120);
  const uint32_t units = std::min<uint32_t>(length - at, 16);
  for (uint32_t i = 0; i < units; ++i) {
    guest::store_u16(base, wide + 2 * i, guest::load_u16(base, name + 2 * (at + i)));
  }
  guest::store_u16(base, wide + 2 * units, 0);
  ctx.r3 = text;
  ctx.r4 = kVersionNameFormat;
  ctx.r5 = wide;
  sub_82525488(ctx, base);
  ctx.r3 = text;
  ctx.r4 = kVersionNumberFormat;
  ctx.r5 = kOnlineStatsBlock + offsetof(OnlineStatsBlock, version);
  sub_829EEB10(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 1) block(base).version = 0;
}

// A downloaded content update: a signed one longer than its header gives the
// header to the block and the rest to the update routine; then the version
// item is listed. An update too short for its header is ignored.
void take_content_update(PPCContext& ctx, uint8_t* base) {
  const uint32_t transfer = block(base).transfer;
  const uint32_t data = guest::load_u32(base, transfer + kTransferDownload);
  const uint32_t item = first_listed_item(base);
  const uint32_t size = item == 0 ? 0 : guest::load_u32(base, item + kItemSize);
  if (data != 0 && size >= kUpdateDataOffset && signed_update(base, data)) {
    guest::copy_guest(base, kOnlineStatsBlock + offsetof(OnlineStatsBlock, update_header),
                      data + kSignatureSize, kUpdateHeaderSize);
    if (const uint32_t routine = block(base).update_routine) {
      ctx.r3 = data + kUpdateDataOffset;
      ctx.r4 = size - kUpdateDataOffset;
      guest::call_indirect(ctx, base, routine);
    }
  }
  if (data != 0) {
    ctx.r3 = data;
    sub_829EE200(ctx, base);
    guest::store_u32(base, transfer + kTransferDownload, 0);
  }
  set_state(base, kStatsBlockVersion);
  set_item_name(base, transfer, kVersionItem);
  start_listing(ctx, base, transfer);
}

// The block's storage transfer after its poll; false when the block stopped.
// `frame_state` is the block's state when the frame's step began.
bool transfer_step(PPCContext& ctx, uint8_t* base, uint32_t frame_state) {
  const uint32_t transfer = block(base).transfer;
  const uint32_t before = guest::load_u32(base, transfer + kTransferState);
  ctx.r3 = transfer;
  sub_82524010(ctx, base);
  const uint32_t after = r32(ctx.r3);
  const uint32_t state = block(base).state;
  // A listing the platform refused at its start sits in the failed state
  // without a change: once the block has waited a frame for that listing (in
  // 5 or 6) it is a failed listing all the same, or the block would wait for
  // ever.
  const bool waiting =
      state == frame_state && (state == kStatsBlockUpdateCheck || state == kStatsBlockVersion);
  if (after == before && !(waiting && after == kTransferFailed)) return true;
  if (after == kListingDone) {
    if (state == kStatsBlockUpdateCheck) {
      if (listed_total(base) != 0) block(base).update_present = 1;
      set_state(base, kStatsBlockReady);
    } else if (state == kStatsBlockVersion) {
      read_version(ctx, base);
      set_state(base, kStatsBlockReady);
    }
  } else if (after == kDownloadDone) {
    if (state == kStatsBlockUpdateCheck) {
      take_content_update(ctx, base);
    } else {
      set_state(base, kStatsBlockReady);
      block(base).version_flag = 0;
    }
  } else if (after == kTransferFailed) {
    if (state == kStatsBlockVersion && block(base).version_flag != 0) {
      set_state(base, kStatsBlockReady);
    } else {
      set_state(base, kStatsBlockStopped);
      return false;
    }
  }
  return true;
}

}  // namespace

uint64_t velra::game::online::stats_local_user_id(PPCContext& ctx, uint8_t* base) {
  const uint32_t provider = guest::load_u32(base, kStatsLocalIdProvider);
  if (provider == 0) return 0;
  guest::call_indirect(ctx, base, provider);
  return ctx.r3;
}

// Starts (or restarts) the block for the signed-in player: the old request and
// transfer released, all 2200 bytes cleared (+8 = -1), and the read of both
// ratings started (state 4). An id of the kind that has no statistics (bits
// 48..51 = 9 with bit 54 or 55 set) stops the block (state 10).
PPC_FUNC_IMPL(__imp__sub_825242C8) {
  if (const uint32_t request = block(base).request) {
    ctx.r3 = request;
    sub_82523820(ctx, base);
    ctx.r3 = request;
    sub_829EE200(ctx, base);
    block(base).request = 0;
  }
  if (const uint32_t transfer = block(base).transfer) {
    ctx.r3 = transfer;
    ctx.r4 = 1;
    sub_82523798(ctx, base);
  }
  guest::fill_guest(base, kOnlineStatsBlock, 0, sizeof(OnlineStatsBlock));
  block(base).session = kNoHandle;
  const uint64_t id = stats_local_user_id(ctx, base);
  if (((id >> 48) & 0xF) == 9 && ((id >> 54) & 3) != 0) {
    set_state(base, kStatsBlockStopped);
    return;
  }
  sub_82525340(ctx, base);
  block(base).request = r32(ctx.r3);
  if (block(base).request == 0) {
    set_state(base, kStatsBlockStopped);
    return;
  }
  ctx.r3 = kOnlineStatsBlock;
  sub_82524160(ctx, base);
  start_rating_read(ctx, base);
  set_state(base, kStatsBlockRatings);
}

// Prepares the rating read of block r3: one query (no columns) for each rating
// still unknown, leaderboard 11 before 12, in a heap array that the block's
// request owns (created when there is none). r3 = the number of queries; with
// none the request is left as it was.
PPC_FUNC_IMPL(__imp__sub_82524160) {
  const uint32_t count =
      (block(base).known_a == 0 ? 1u : 0u) + (block(base).known_b == 0 ? 1u : 0u);
  if (count == 0) {
    ctx.r3 = 0;
    return;
  }
  if (block(base).request == 0) {
    sub_82525340(ctx, base);
    block(base).request = r32(ctx.r3);
    if (block(base).request == 0) {
      ctx.r3 = 0;
      return;
    }
  }
  const uint32_t request = block(base).request;
  ctx.r3 = count * sizeof(StatsQuery);
  sub_829A5078(ctx, base);
  const uint32_t queries = r32(ctx.r3);
  auto& r = guest::at<StatsRequest>(base, request);
  if (const uint32_t old = r.owned_buffer) {
    ctx.r3 = old;
    sub_829EE200(ctx, base);
  }
  r.owned_buffer = queries;
  r.queries = queries;
  r.count = count;
  uint32_t at = queries;
  for (const auto& [known, view] : {std::pair{block(base).known_a.get(), kRatingViewA},
                                    std::pair{block(base).known_b.get(), kRatingViewB}}) {
    if (known != 0) continue;
    auto& query = guest::at<StatsQuery>(base, at);
    query.view_id = view;
    query.column_count = 0;
    at += sizeof(StatsQuery);
  }
  ctx.r3 = count;
}

// Per-frame step of the block (r3 = the block; its address is fixed): the
// request's and the transfer's completions move the block's state, then the
// session steps and the result writes run in states 1, 7 and 11. Nothing
// runs before the start (0) or once stopped (10).
PPC_FUNC_IMPL(__imp__sub_825243D0) {
  const uint32_t state = block(base).state;
  if (state == kStatsBlockOff || state == kStatsBlockStopped) return;
  if (block(base).request != 0) request_step(ctx, base);
  if (block(base).transfer != 0 && !transfer_step(ctx, base, state)) return;
  const uint32_t now = block(base).state;
  if (now == kStatsBlockSessionStep || now == kStatsBlockReady || now == kStatsBlockEnding) {
    step_result_writes(ctx, base);
  }
}

// The content revision: r3 = the last word of the update header while the
// block is past its start (states 1, 2, 3, 7, 8, 9 and above 10), -1 while it
// is off, reading, checking the storage or stopped (0, 4, 5, 6, 10).
PPC_FUNC_IMPL(__imp__sub_82525028) {
  switch (block(base).state) {
    case kStatsBlockOff:
    case kStatsBlockRatings:
    case kStatsBlockUpdateCheck:
    case kStatsBlockVersion:
    case kStatsBlockStopped: ctx.r3 = guest::sign_extend(-1); break;
    default: ctx.r3 = guest::load_u32(base, kContentRevision); break;
  }
}
