// Streaming of a lobby character's five parts. Every part has two memory
// slots, so that a new part streams into the slot that is not on show while
// the old one stays visible: the part memory is cut into the slot-0 buffers,
// a changed request first empties the hidden slot after a delay (the switch
// table at +496), and the loader streams requested parts into the hidden
// slots of the load table (+596).
#include "guest.h"
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_loading.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::load_u32;
using guest::r32;

constexpr uint32_t kParts = 5;
constexpr uint16_t kNoPart = 0xFFFF;
constexpr uint32_t kPartResourceBase = 3665;  // resource id = part id + this, 16 bits
constexpr uint32_t kReadWrite = 4;

// Part memory sizes of parts 0 to 3 without a size table, by the body flag.
constexpr uint32_t kSizesFlat[4] = {0x11000, 0x11000, 0x9000, 0x9000};
constexpr uint32_t kSizesFlagged[4] = {0x29000, 0x11000, 0x5000, 0};
constexpr uint32_t kSizeTableOffset = 24;  // body file: offset of the size table (0 = none)
constexpr uint32_t kSizeTableSizes = 20;   // four words from here

uint16_t resource_id(uint16_t part) { return static_cast<uint16_t>(part + kPartResourceBase); }

void protect(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t size) {
  ctx.r3 = address;
  ctx.r4 = size;
  ctx.r5 = kReadWrite;
  sub_82782550(ctx, base);
}

bool already_held(uint16_t request, const be<uint16_t>* held) {
  return request == kNoPart || request == held[0] || request == held[1];
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// ---- Delayed switch of the requested parts: r4 = the LobbyActor (kept); r3
// = 1 when every part is settled, else 0. For each part whose request is new
// (not held by either slot): with the delay counter at 1, the hidden slot is
// emptied on the first call, the switch flag raised on the second and the
// new id written into that slot on the third (the counter back at 1); a
// larger counter adds one call a unit.
PPC_FUNC_IMPL(__imp__sub_825691D8) {
  LobbyActor& a = guest::at<LobbyActor>(base, r32(ctx.r4));
  uint32_t settled = 1;
  for (uint32_t k = 0; k < kParts; ++k) {
    const uint32_t hidden = 2 * k + (a.group_a_selectors[k] == 0 ? 1 : 0);
    const uint16_t request = a.group_a_requests[k];
    if (a.group_a_flags[k] != 0) {
      a.group_a_flags[k] = 0;
      a.group_a_held[hidden] = request;
      a.group_a_delays[k] = 1;
      continue;
    }
    if (already_held(request, &a.group_a_held[2 * k])) continue;
    settled = 0;
    const uint8_t c = a.group_a_delays[k];
    if (c >= 2) {
      a.group_a_delays[k] = static_cast<uint8_t>(c - 1);
    } else if (c == 1) {
      a.group_a_held[hidden] = kNoPart;
      a.group_a_delays[k] = 0;
    } else {
      a.group_a_flags[k] = 1;
    }
  }
  ctx.r3 = settled;
}

// ---- Streaming of the requested parts into the hidden slots: r4 = the
// LobbyActor; r3 = 1 when no part was pending or started in this call, else
// 0. A finished load has its bundle registered and its id recorded; a new
// request first evicts the hidden slot's part (its protection back to
// read-write over the loaded size and the buffer forgotten, when the buffer
// holds anything), then queues the load, which is retried next call when the
// queue refuses it.
PPC_FUNC_IMPL(__imp__sub_825692E0) {
  const uint32_t actor = r32(ctx.r4);
  LobbyActor& a = guest::at<LobbyActor>(base, actor);
  uint32_t idle = 1;
  for (uint32_t k = 0; k < kParts; ++k) {
    const uint32_t hidden = 2 * k + (a.group_b_selectors[k] == 0 ? 1 : 0);
    const uint32_t buffer = a.group_b_buffers[hidden];
    const uint16_t request = a.group_b_requests[k];
    if (a.group_b_pending[k] != 0) {
      ctx.r3 = resource_id(request);
      ctx.r4 = buffer;
      sub_8266A0B0(ctx, base);
      if (r32(ctx.r3) != 0) {
        ctx.r3 = buffer;
        sub_82744398(ctx, base);
        a.group_b_pending[k] = 0;
        a.group_b_held[hidden] = request;
      } else {
        idle = 0;
      }
      continue;
    }
    if (already_held(request, &a.group_b_held[2 * k])) continue;
    if (a.group_b_held[hidden] != kNoPart) {
      ctx.r3 = buffer;
      sub_8266A1B8(ctx, base);
      const uint32_t loaded = r32(ctx.r3);
      if (loaded != 0) {
        protect(ctx, base, buffer, loaded);
        ctx.r3 = buffer;
        sub_8266A3B8(ctx, base);
      }
      a.group_b_held[hidden] = kNoPart;
    }
    ctx.r3 = resource_id(request);
    ctx.r4 = buffer;
    ctx.r5 = 0;
    ctx.r6 = 0;
    sub_82669FF8(ctx, base);
    if (r32(ctx.r3) == 0) a.group_b_pending[k] = 1;
    idle = 0;
  }
  ctx.r4 = actor;
  ctx.r3 = idle;
}

// ---- Part memory of character slot r4 (0 to 16; r3 and r5 not read): the
// block at +640 is cut into the slot-0 buffers of parts 0 to 4, each of the
// first four made read-write over its size. The sizes come from the body
// file's size table (words +20 to +32) when it has one, else by the body
// flag +2.
PPC_FUNC_IMPL(__imp__sub_825695C0) {
  const uint32_t n = r32(ctx.r4);
  if (n >= kLobbyActorRecords) return;
  LobbyActor& a = lobby_actor(base, n);
  uint32_t sizes[4];
  const uint32_t file = actor_asset_slot(base, n).body_file;
  const uint32_t table_offset = file != 0 ? load_u32(base, file + kSizeTableOffset) : 0;
  for (uint32_t k = 0; k < 4; ++k) {
    sizes[k] = table_offset != 0  ? load_u32(base, file + table_offset + kSizeTableSizes + 4 * k)
               : a.body_flag == 0 ? kSizesFlat[k]
                                  : kSizesFlagged[k];
  }
  uint32_t at = a.group_b_block;
  for (uint32_t k = 0; k < 4; ++k) {
    a.group_b_buffers[2 * k] = at;
    protect(ctx, base, at, sizes[k]);
    at += sizes[k];
  }
  a.group_b_buffers[8] = at;
}
