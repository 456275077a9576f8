// The girls' scene playlists: inserting a copy of a scene entry at a list
// position, finding the node at a position, the defaults of the saved
// playlists, and the float countdown of the editor's removal animation.
//
// The links and counts come back from the save data as they were stored: a
// link outside 0 to 19 ends the list, a walk never takes more than 20 steps
// and a count is read as at most 20, so a damaged save cannot send these
// routines outside its 1,096-byte playlist.
#include <algorithm>

#include "ppc/guest.h"
#include "ui/front_end/routine_calls.h"
#include "vacation/vacation_records/playlist_save_block.h"
#include "velra_pch.h"

using namespace velra::game::vacation;

namespace {

constexpr uint32_t kDefaultItems = 0x823BD13C;     // word per girl
constexpr uint32_t kDefaultOverride = 0x833B7458;  // non-zero: the default items hold
constexpr uint32_t kCountdownValues = 0x82194424;  // value of step n - 1
constexpr uint32_t kZero = 0x823E9434;

GirlPlaylist& playlist(uint8_t* base, uint32_t address) {
  return guest::at<GirlPlaylist>(base, address);
}

int32_t listed_count(const GirlPlaylist& p) {
  return std::min(static_cast<int32_t>(p.count), static_cast<int32_t>(kPlaylistNodes));
}

}  // namespace

namespace velra::game::vacation {

uint32_t default_scene_item(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  const uint32_t fallback = guest::load_u32(base, kDefaultItems + 4 * girl);
  if (guest::load_u32(base, kDefaultOverride) != 0) return fallback;
  const uint32_t worn = front_end::call_routine(ctx, base, sub_82504A78, {girl});
  return worn == 0xFFFFFFFFu ? fallback : worn;
}

}  // namespace velra::game::vacation

// Inserts a copy of scene entry r5 at position r4 of playlist r3: r3 = 1, or
// 0 without an entry, at a position of 20 or more, past the end of the list
// or with no free node. The copy goes into the first free node; position 0
// makes it the head, the count appends it.
PPC_FUNC_IMPL(__imp__sub_826EE100) {
  const uint32_t address = guest::r32(ctx.r3);
  const uint32_t position = guest::r32(ctx.r4);
  const uint32_t entry = guest::r32(ctx.r5);
  ctx.r3 = 0;
  if (entry == 0 || position >= kPlaylistNodes) return;
  GirlPlaylist& p = playlist(base, address);
  guest::be<int32_t>* link = &p.head;
  for (uint32_t i = 0; i < position; ++i) {
    const int32_t node = *link;
    if (!playlist_node_index(node)) return;
    link = &p.nodes[node].next;
  }
  uint32_t free = 0;
  while (free < kPlaylistNodes && p.nodes[free].in_use != 0) ++free;
  if (free == kPlaylistNodes) return;
  PlaylistNode& node = p.nodes[free];
  guest::copy_guest(base, address + offsetof(GirlPlaylist, nodes) + 52 * free + 8, entry, 44);
  node.in_use = 1;
  node.next = playlist_node_index(*link) ? static_cast<int32_t>(*link) : kNoNode;
  *link = static_cast<int32_t>(free);
  const int64_t count = int64_t{p.count} + 1;
  p.count = static_cast<int32_t>(std::min<int64_t>(count, kPlaylistNodes));
  ctx.r3 = 1;
}

// Node at position r4 of playlist r3: r3 = its address (its entry at +8), or
// 0 when the list is shorter.
PPC_FUNC_IMPL(__imp__sub_826EE1D8) {
  const uint32_t address = guest::r32(ctx.r3);
  const auto position = static_cast<int32_t>(guest::r32(ctx.r4));
  const GirlPlaylist& p = playlist(base, address);
  ctx.r3 = 0;
  if (listed_count(p) <= position || !playlist_node_index(p.head)) return;
  int32_t node = p.head;
  for (int32_t i = 0; i < position; ++i) {
    node = p.nodes[node].next;
    if (!playlist_node_index(node)) return;
  }
  ctx.r3 = address + offsetof(GirlPlaylist, nodes) + 52 * static_cast<uint32_t>(node);
}

// Defaults of the saved playlists r3 (a PlaylistSaveBlock): every playlist
// empty with all nodes free, cursors 0, no selection, each girl's current
// item her default item, position 0.
PPC_FUNC_IMPL(__imp__sub_826EE4B0) {
  auto& s = guest::at<PlaylistSaveBlock>(base, guest::r32(ctx.r3));
  for (uint32_t g = 0; g < kPlaylistGirls; ++g) {
    GirlPlaylist& p = s.playlists[g];
    p.head = kNoNode;
    p.byte4 = 0;
    for (PlaylistNode& node : p.nodes) {
      node.next = kNoNode;
      node.in_use = 0;
    }
    p.count = 0;
    s.playlist_cursor[g] = 0;
    s.selection[g] = -1;
    s.item[g] = default_scene_item(ctx, base, g);
  }
  s.position = 0;
}

// One step of float countdown r3: while steps are left the value becomes
// the table float of the next lower step, then the zero constant with the
// index word set to -1. f1 = the new value.
PPC_FUNC_IMPL(__imp__sub_826EE240) {
  auto& r = guest::at<FloatCountdown>(base, guest::r32(ctx.r3));
  const int32_t steps = r.steps;
  if (steps > 0) {
    r.value = guest::load_f32(base, kCountdownValues + 4 * static_cast<uint32_t>(steps - 1));
    r.steps = steps - 1;
  } else {
    r.value = guest::load_f32(base, kZero);
    r.steps = 0;
    r.index = -1;
  }
  ctx.f1 = static_cast<float>(r.value);
}

// r3 = 1 while the signed word +4 of record r3 is positive, else 0.
PPC_FUNC_IMPL(__imp__sub_826EE290) {
  ctx.r3 = static_cast<int32_t>(guest::load_u32(base, guest::r32(ctx.r3) + 4)) > 0 ? 1 : 0;
}
