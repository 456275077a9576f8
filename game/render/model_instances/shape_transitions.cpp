// The shape transition table: for every ordered pair of the 128 shape nodes,
// the up to three intermediate nodes a shape channel passes on its way from
// one node to the other. One table, shared by all channels of all slots, of
// 4-byte entries at 0x833A3848 (entry (i, j) at +512 i + 4 j): bytes 0 to 2
// are the nodes in path order, 0xFF ends them (a first byte 0xFF is a direct
// step), byte 3 is always 0xFF.
//
// By default every pair goes through node 0; node 0 and a node itself are
// reached directly. Path descriptions then add the direct links and routes
// of the face graph in both directions.
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "velra_pch.h"

using guest::r32;

namespace {

constexpr uint32_t kTransitionTable = 0x833A3848;
constexpr uint32_t kNodes = 128;
constexpr uint8_t kEnd = 0xFF;

void set_step(uint8_t* base, uint32_t from, uint32_t to, uint32_t step, uint32_t node) {
  guest::store_u8(base, kTransitionTable + 512 * from + 4 * to + step, static_cast<uint8_t>(node));
}

// A direct step in both directions.
void link(uint8_t* base, uint32_t x, uint32_t y) {
  set_step(base, x, y, 0, kEnd);
  set_step(base, y, x, 0, kEnd);
}

// A route from `from` to `to` through the nodes `via` in order, and back
// through them in reverse; only the steps named are written, so the later
// bytes of a longer route written earlier stay.
void route(uint8_t* base, uint32_t from, uint32_t to, std::initializer_list<uint32_t> via) {
  uint32_t step = 0;
  for (const uint32_t node : via) set_step(base, from, to, step++, node);
  step = 0;
  for (auto node = std::rbegin(via); node != std::rend(via); ++node) {
    set_step(base, to, from, step++, *node);
  }
}

// One item {a, operation, b, c} of node n's list: the route from n to a,
// direct (0), through b (1), through b and c (2) or through b, c and c + 1
// (3), with every partial route along it. Other operations add nothing; so
// does an item naming a node outside the table.
void apply_item(uint8_t* base, uint32_t n, uint32_t a, uint32_t operation, uint32_t b, uint32_t c) {
  if (operation > 3) return;
  const uint32_t highest = operation == 0   ? std::max(n, a)
                           : operation == 1 ? std::max({n, a, b})
                           : operation == 2 ? std::max({n, a, b, c})
                                            : std::max({n, a, b, c + 1});
  if (highest >= kNodes) return;
  switch (operation) {
    case 0: link(base, n, a); break;
    case 1:
      link(base, n, b);
      link(base, b, a);
      route(base, n, a, {b});
      break;
    case 2:
      link(base, n, b);
      link(base, b, c);
      link(base, c, a);
      route(base, n, c, {b});
      route(base, b, a, {c});
      route(base, n, a, {b, c});
      break;
    case 3: {
      const uint32_t d = c + 1;
      link(base, n, b);
      link(base, b, c);
      link(base, c, d);
      link(base, d, a);
      route(base, n, c, {b});
      route(base, b, d, {c});
      route(base, c, a, {d});
      route(base, n, d, {b, c});
      route(base, b, a, {c, d});
      route(base, n, a, {b, c, d});
      break;
    }
  }
}

}  // namespace

// Builds the shape transition table: r3 = table address (the table at
// 0x833A3848 is the one written), r4 = path description list (8-byte records
// {node, address of its items}; 0 = none), r5 = number of records. Items are
// 4 bytes {a, operation, b, c}, ended by an item whose a is 0xFF.
PPC_FUNC_IMPL(__imp__sub_824B1378) {
  const uint32_t list = r32(ctx.r4);
  const int32_t count = static_cast<int32_t>(r32(ctx.r5));
  for (uint32_t i = 0; i < kNodes; ++i) {
    const uint32_t row = kTransitionTable + 512 * i;
    guest::store_u32(base, row, 0xFFFFFFFF);
    for (uint32_t j = 1; j < kNodes; ++j) {
      const uint32_t through = i == 0 || i == j ? kEnd : 0;
      guest::store_u32(base, row + 4 * j, through << 24 | 0x00FFFFFF);
    }
  }
  if (list == 0 || count <= 0) return;
  for (uint32_t r = 0; r < static_cast<uint32_t>(count); ++r) {
    const uint32_t node = guest::load_u32(base, list + 8 * r);
    for (uint32_t item = guest::load_u32(base, list + 8 * r + 4);; item += 4) {
      const uint32_t a = guest::load_u8(base, item);
      if (a == kEnd) break;
      apply_item(base, node, a, guest::load_u8(base, item + 1), guest::load_u8(base, item + 2),
                 guest::load_u8(base, item + 3));
    }
  }
}
