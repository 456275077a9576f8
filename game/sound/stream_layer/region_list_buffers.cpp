// Region-list buffers: for each of four kinds an ordered list of regions that
// wait for the next consumer, held in nodes of the caller's node array (the
// regions themselves stay where they are). Commits append at the back, gives
// back insert at the front; in merge mode a region that touches its neighbour
// in memory joins it. The 96 records at 0x83DD51E0 are changed under the
// file-system lock; the checked operations are rows of
// data_source_operations.csv, their work below.
//
// Every list holds nodes of the object's own array, so no list is longer than
// the array: a walk stops there, and a list that would run on (its links
// broken) is treated as having no room.
#include <algorithm>

#include "sound/stream_layer/buffer_checks.h"
#include "sound/stream_layer/data_sources.h"
#include "sound/streaming/buffer_objects.h"
#include "velra_pch.h"

namespace velra::game::stream_layer {

using guest::r32;
using streaming::MemRegion;

namespace {

RegionListBuffer& list_object(uint8_t* base, const PPCContext& ctx) {
  return guest::at<RegionListBuffer>(base, r32(ctx.r3));
}

RegionNode& node_at(uint8_t* base, uint32_t node) { return guest::at<RegionNode>(base, node); }

void list_error(PPCContext& ctx, uint8_t* base, const RegionListBuffer& list) {
  report_bad_request(ctx, base, list.on_error, list.error_user);
}

// Takes the first node off the free list and fills it with the region and
// the link `next`: its address, or 0 (after the error callback) when none is
// left and the region is dropped.
uint32_t new_node(PPCContext& ctx, uint8_t* base, RegionListBuffer& list, const MemRegion& region,
                  uint32_t next) {
  const uint32_t node = list.free_nodes;
  if (node == 0) {
    list_error(ctx, base, list);
    return 0;
  }
  RegionNode& fresh = node_at(base, node);
  list.free_nodes = fresh.next.get();
  fresh.next = next;
  fresh.address = region.address.get();
  fresh.length = region.length.get();
  return node;
}

// A length grown by another, wrapping as the guest's add does.
int32_t grown(int32_t length, int32_t more) {
  return static_cast<int32_t>(static_cast<uint32_t>(length) + static_cast<uint32_t>(more));
}

// The kind r4 and region r5 of an append or a front-insert: false when there
// is nothing to do (after the error callback for a kind above 3; quietly for
// a region without a positive length or with address 0).
bool request(PPCContext& ctx, uint8_t* base, RegionListBuffer& list, uint32_t& kind,
             MemRegion& region) {
  kind = r32(ctx.r4);
  if (kind >= kRegionKinds) {
    list_error(ctx, base, list);
    return false;
  }
  region = guest::at<MemRegion>(base, r32(ctx.r5));
  return region.length > 0 && region.address != 0;
}

}  // namespace

void region_list_close(PPCContext& ctx, uint8_t* base) {
  guest::fill_guest(base, r32(ctx.r3), 0, sizeof(RegionListBuffer));
}

void region_list_name(PPCContext& ctx, uint8_t* base) { ctx.r3 = list_object(base, ctx).name; }

void region_list_reset(PPCContext& ctx, uint8_t* base) { sub_829B41B0(ctx, base); }

// The bytes held by the list of kind r4: the sum of its region lengths (0
// after the error callback for a kind above 3).
void region_list_size_of_kind(PPCContext& ctx, uint8_t* base) {
  RegionListBuffer& list = list_object(base, ctx);
  const uint32_t kind = r32(ctx.r4);
  uint32_t bytes = 0;
  if (kind >= kRegionKinds) {
    list_error(ctx, base, list);
  } else {
    int32_t walked = 0;
    for (uint32_t node = list.heads[kind]; node != 0 && walked < list.node_count;
         node = node_at(base, node).next, ++walked) {
      bytes += static_cast<uint32_t>(node_at(base, node).length.get());
    }
  }
  ctx.r3 = guest::sign_extend(static_cast<int32_t>(bytes));
}

// Hands out the first region of the list of kind r4 into r6: all of it when
// it holds at most r5 bytes (its node goes back to the free list), else in
// merge mode its first r5 bytes (the node keeps the rest and stays first),
// else nothing. An empty list or a kind above 3 (after the error callback)
// hands out {0, 0}. A negative r5 counts as 0, so the node never keeps a
// region reaching before its own start.
void region_list_acquire(PPCContext& ctx, uint8_t* base) {
  RegionListBuffer& list = list_object(base, ctx);
  const uint32_t kind = r32(ctx.r4), out = r32(ctx.r6);
  const int32_t most = std::max(0, static_cast<int32_t>(r32(ctx.r5)));
  clear_region(base, out);
  if (kind >= kRegionKinds) {
    list_error(ctx, base, list);
    return;
  }
  const uint32_t head = list.heads[kind];
  if (head == 0) return;
  RegionNode& first = node_at(base, head);
  if (most >= first.length) {
    guest::store_u32(base, out, first.address);
    guest::store_u32(base, out + 4, static_cast<uint32_t>(first.length.get()));
    list.heads[kind] = first.next.get();
    first.next = list.free_nodes.get();
    list.free_nodes = head;
    return;
  }
  if (list.merge != 1) return;
  ctx.r3 = head + 8;
  ctx.r4 = static_cast<uint32_t>(most);
  ctx.r5 = out;
  ctx.r6 = head + 8;
  sub_829B67B8(ctx, base);
}

void region_list_set_error_callback(PPCContext& ctx, uint8_t* base) {
  RegionListBuffer& list = list_object(base, ctx);
  list.on_error = r32(ctx.r4);
  list.error_user = r32(ctx.r5);
}

// Append r5 to the back of the list of kind r4.
void region_list_append(PPCContext& ctx, uint8_t* base) {
  RegionListBuffer& list = list_object(base, ctx);
  uint32_t kind = 0;
  MemRegion region{};
  if (!request(ctx, base, list, kind, region)) return;
  uint32_t last = 0;
  int32_t walked = 0;
  for (uint32_t node = list.heads[kind]; node != 0; node = node_at(base, node).next) {
    if (++walked > list.node_count) {
      list_error(ctx, base, list);
      return;
    }
    last = node;
  }
  if (list.merge == 1 && last != 0) {
    RegionNode& tail = node_at(base, last);
    if (tail.address + static_cast<uint32_t>(tail.length.get()) == region.address) {
      tail.length = grown(tail.length, region.length);
      return;
    }
  }
  const uint32_t node = new_node(ctx, base, list, region, 0);
  if (node == 0) return;
  if (last == 0) {
    list.heads[kind] = node;
  } else {
    node_at(base, last).next = node;
  }
}

// Put r5 back at the front of the list of kind r4.
void region_list_front_insert(PPCContext& ctx, uint8_t* base) {
  RegionListBuffer& list = list_object(base, ctx);
  uint32_t kind = 0;
  MemRegion region{};
  if (!request(ctx, base, list, kind, region)) return;
  const uint32_t head = list.heads[kind];
  if (list.merge == 1 && head != 0) {
    RegionNode& first = node_at(base, head);
    if (region.address + static_cast<uint32_t>(region.length.get()) == first.address) {
      first.address = region.address.get();
      first.length = grown(first.length, region.length);
      return;
    }
  }
  const uint32_t node = new_node(ctx, base, list, region, head);
  if (node != 0) list.heads[kind] = node;
}

// Whether r5 bytes of kind r4 are there in its first region; the word at r6
// receives that region's length. Merge mode accepts a longer region (it can
// be split), exact mode only one of that very length.
void region_list_available(PPCContext& ctx, uint8_t* base) {
  RegionListBuffer& list = list_object(base, ctx);
  const uint32_t kind = r32(ctx.r4), result = r32(ctx.r6);
  const int32_t wanted = static_cast<int32_t>(r32(ctx.r5));
  guest::store_u32(base, result, 0);
  const uint32_t head = kind < kRegionKinds ? list.heads[kind].get() : 0;
  if (head == 0) {
    ctx.r3 = 0;
    return;
  }
  const int32_t length = node_at(base, head).length;
  guest::store_u32(base, result, static_cast<uint32_t>(length));
  ctx.r3 = (list.merge == 1 ? length >= wanted : length == wanted) ? 1 : 0;
}

}  // namespace velra::game::stream_layer

using namespace velra::game::stream_layer;

// Reset of the region-list buffer r3: every node of its array on the free
// list in array order, region {0, 0} each, and the four lists empty. An array
// of no nodes leaves the free list empty.
PPC_FUNC_IMPL(__imp__sub_829B41B0) {
  auto& list = guest::at<RegionListBuffer>(base, r32(ctx.r3));
  const uint32_t nodes = list.nodes;
  const int32_t count = list.node_count;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t node = nodes + static_cast<uint32_t>(i) * sizeof(RegionNode);
    RegionNode& n = guest::at<RegionNode>(base, node);
    n.next = i + 1 < count ? node + static_cast<uint32_t>(sizeof(RegionNode)) : 0u;
    n.address = 0;
    n.length = 0;
  }
  list.free_nodes = count > 0 ? nodes : 0u;
  for (auto& head : list.heads) head = 0;
}

// Commit (interface slot +32): the append inside the file-system lock.
PPC_FUNC_IMPL(__imp__sub_829B4948) { under_file_system_lock(ctx, base, sub_829B4380); }

// Give back (slot +28): the front-insert inside the file-system lock.
PPC_FUNC_IMPL(__imp__sub_829B4980) { under_file_system_lock(ctx, base, sub_829B44A8); }

// Acquire (slot +24): the acquire body inside the file-system lock.
PPC_FUNC_IMPL(__imp__sub_829B4908) { under_file_system_lock(ctx, base, sub_829B4260); }
