// Assembly of a lobby character's look from its ten appearance items: once
// data has arrived for at least one item and none is still loading, the
// character's assembled state is reset, the items that others cover are
// marked, and every item is handed to the apply routine.
#include <algorithm>

#include "guest.h"
#include "online/lobby_scene/lobby_actor.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::load_u8;
using guest::r32;

constexpr uint32_t kItems = 10;
// Item 6 is asked for before item 5.
constexpr uint32_t kQueryOrder[kItems] = {0, 1, 2, 3, 4, 6, 5, 7, 8, 9};
constexpr uint32_t kRest = 0x823E9434;  // z0, the reset value of the offsets
constexpr uint8_t kKindEnd = 0;
constexpr uint8_t kKindCovers = 6;  // byte 2: the item this one covers
constexpr uint32_t kFrameBytes = 0x90;
constexpr uint32_t kDataWords = 0x50;  // ten words that receive the items' data

void reset_assembled_state(uint8_t* base, LobbyActor& a) {
  for (auto& h : a.part_holders) h = 0;
  a.second_pass_node = 0;
  std::fill(std::begin(a.flags501), std::end(a.flags501), 0);
  for (auto& s : a.joint_scales) s = 1.0f;
  std::fill(std::begin(a.kinds_done), std::end(a.kinds_done), 0);
  const float rest = guest::load_f32(base, kRest);
  a.part_value = rest;
  for (auto& v : a.joint_offsets) v = rest;
  a.adjusted_joints[0] = -1;
  a.adjusted_joints[1] = -1;
}

// Marks the items that the kind-6 records of the list at `data` cover. The
// list ends at a kind 0; a record of length 0 ends it too, and only items 0
// to 9 are marked.
void mark_covered(uint8_t* base, LobbyActor& a, uint32_t data) {
  for (uint32_t at = data; load_u8(base, at) != kKindEnd;) {
    if (load_u8(base, at) == kKindCovers) {
      const uint8_t item = load_u8(base, at + 2);
      if (item < kItems) a.kinds_done[item] = 1;
    }
    const uint8_t length = load_u8(base, at + 1);
    if (length == 0) break;
    at += length;
  }
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// ---- Appearance assembly: r3 = the loader (passed on), r4 = the LobbyActor;
// r3 = the OR of the ten item queries' results (non-zero while an item is
// still loading). Items are queried in the order 0-4, 6, 5, 7-9 with their
// appearance bytes (+469 + c). Only when some item delivered data and no
// item without data is still loading: the assembled state is reset, the
// covered flags (+1528 + c) are set from the kind-6 records of every item
// not covered by an earlier one, and every item is applied with its data
// (or 0).
PPC_FUNC_IMPL(__imp__sub_82568850) {
  const uint32_t loader = r32(ctx.r3), actor = r32(ctx.r4);
  LobbyActor& a = guest::at<LobbyActor>(base, actor);
  guest::Frame frame(ctx, base, kFrameBytes);
  uint32_t data[kItems] = {};
  uint32_t result = 0;
  bool got = false, loading = false;
  for (const uint32_t c : kQueryOrder) {
    const uint32_t word = frame.local(kDataWords + 4 * c);
    guest::store_u32(base, word, 0);
    ctx.r3 = loader;
    ctx.r4 = actor;
    ctx.r5 = c;
    ctx.r6 = a.part_ids[c];
    ctx.r7 = word;
    sub_825696D0(ctx, base);
    const uint32_t answer = r32(ctx.r3);
    data[c] = guest::load_u32(base, word);
    result |= answer;
    if (data[c] != 0) got = true;
    if (data[c] == 0 && answer != 0) loading = true;
  }
  if (got && !loading) {
    reset_assembled_state(base, a);
    for (const uint32_t c : kQueryOrder)
      if (a.kinds_done[c] == 0 && data[c] != 0) mark_covered(base, a, data[c]);
    for (const uint32_t c : kQueryOrder) {
      ctx.r3 = loader;
      ctx.r4 = actor;
      ctx.r5 = c;
      ctx.r6 = data[c];
      sub_82568AF0(ctx, base);
    }
  }
  ctx.r3 = result;
}
