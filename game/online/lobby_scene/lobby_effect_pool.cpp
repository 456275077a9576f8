// The lobby effect pool's allocation: a free node is taken, an element of
// one of eight kinds is constructed in it (following a record, or at a fixed
// position), and the node goes to the head of the active list, or back to the
// head of the free list when the kind is refused. Also the conversion of an
// effect source record into its kind record.
#include <cstddef>

#include "online/lobby_scene/lobby_effects.h"
#include "online/lobby_scene/lobby_loading.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

// Takes node n off the free list headed by the pool's word +7684.
void unlink_free(uint8_t* base, LobbyEffectPool& pool, uint32_t n) {
  LobbyEffectNode& node = lobby_effect_node(base, n);
  pool.free = node.next;
  if (node.prev != 0) lobby_effect_node(base, node.prev).next = node.next;
  if (node.next != 0) lobby_effect_node(base, node.next).prev = node.prev;
  node.prev = 0;
  node.next = 0;
  node.age = 0;
}

// Pushes node n in front of the list whose head is `head`.
void push_front(uint8_t* base, be<uint32_t>& head, uint32_t n) {
  LobbyEffectNode& node = lobby_effect_node(base, n);
  const uint32_t first = head;
  node.next = first;
  if (first != 0) {
    LobbyEffectNode& old = lobby_effect_node(base, first);
    if (old.prev != 0) {
      lobby_effect_node(base, old.prev).next = n;
      node.prev = old.prev;
    }
    old.prev = n;
  }
  head = n;
}

// Takes a free node of the pool r3, has `construct` build the element in it
// (r3 = the node, the other argument registers as the caller left them) and
// files the node as active when it did (r3 = 1), else back as free (r3 = 0).
// An empty free list answers 0 at once.
void allocate(PPCContext& ctx, uint8_t* base, bool accepted, PPCFunc* construct) {
  guest::Frame frame(ctx, base, 0x70);
  LobbyEffectPool& pool = lobby_effect_pool(base, r32(ctx.r3));
  const uint32_t node = pool.free;
  if (node == 0) {
    ctx.r3 = 0;
    return;
  }
  unlink_free(base, pool, node);
  bool made = false;
  if (accepted) {
    ctx.r3 = node;
    construct(ctx, base);
    made = r32(ctx.r3) != 0;
  }
  push_front(base, made ? pool.active : pool.free, node);
  ctx.r3 = made ? 1 : 0;
}

// The four-float offset {f2, f3, K, K} of a following element at `at`.
void store_offset(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t zero) {
  guest::store_f32(base, at, static_cast<float>(ctx.f2));
  guest::store_f32(base, at + 4, static_cast<float>(ctx.f3));
  store_u32(base, at + 8, zero);
  store_u32(base, at + 12, zero);
}

}  // namespace

// ---- Effect that follows a record: r3 = the pool, r4 = the followed record
// (a LobbyActor), r5 = kind (refused from 1024 on), f1, f2, f3 = the
// element's parameters. r3 = 1 when an element was made, else 0.
PPC_FUNC_IMPL(__imp__sub_82567E80) { allocate(ctx, base, r32(ctx.r5) < 1024, sub_825678F0); }

// ---- Effect of kind 0 at a fixed position: r3 = the pool, v1 = the
// position. r3 = 1 when an element was made, else 0.
PPC_FUNC_IMPL(__imp__sub_82567FE8) {
  ctx.r4 = 0;
  allocate(ctx, base, true, sub_82567AB0);
}

// ---- Constructs a following element in node r3: r4 = the followed record,
// r5 = kind, f1, f2, f3 = parameters. Kinds 0 to 6 follow the record with
// their kind record; kind 7 keeps a copy of the record's position as it is
// now. The node's element word then names the node. r3 = 1 for kinds 0 to 7,
// 0 (nothing built) above.
PPC_FUNC_IMPL(__imp__sub_825678F0) {
  const uint32_t node = r32(ctx.r3), followed = r32(ctx.r4), kind = r32(ctx.r5);
  if (kind > kLastEffectKind) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t zero = load_u32(base, kLobbyZero);
  const uint32_t stamp = load_u32(base, kEffectStamp);
  if (kind < kLastEffectKind) {
    auto& e = guest::at<FollowingEffect>(base, node);
    e.method_table = kFollowingEffectClass;
    e.followed = followed;
    e.kind = kLobbyEffectKinds + sizeof(LobbyEffectKind) * kind;
    e.stamp = stamp;
    store_offset(ctx, base, node + offsetof(FollowingEffect, offset), zero);
    e.value = static_cast<float>(ctx.f1);
  } else {
    auto& e = guest::at<Kind7Effect>(base, node);
    e.method_table = kKind7EffectClass;
    e.stamp = stamp;
    // The followed record's position x, y, z (+24 to +32) as it is now.
    for (uint32_t i = 0; i < 3; ++i)
      store_u32(base, node + 16 + 4 * i, load_u32(base, followed + 24 + 4 * i));
    store_u32(base, node + 28, zero);
    store_offset(ctx, base, node + offsetof(Kind7Effect, offset), zero);
    e.value = static_cast<float>(ctx.f1);
  }
  lobby_effect_node(base, node).element_address = node;
  ctx.r3 = 1;
}

// ---- Constructs a placed element in node r3: r4 = kind, v1 = position.
// Kinds 0 to 6 keep their kind record; kind 7 an offset of four zero
// components. r3 = 1 for kinds 0 to 7, 0 (nothing built) above.
PPC_FUNC_IMPL(__imp__sub_82567AB0) {
  const uint32_t node = r32(ctx.r3), kind = r32(ctx.r4);
  if (kind > kLastEffectKind) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t stamp = load_u32(base, kEffectStamp);
  const uint32_t unit = load_u32(base, kEffectUnit);
  if (kind < kLastEffectKind) {
    auto& e = guest::at<PlacedEffect>(base, node);
    e.method_table = kPlacedEffectClass;
    e.kind = kLobbyEffectKinds + sizeof(LobbyEffectKind) * kind;
    e.stamp = stamp;
    guest::store_v128(base, node + 16, ctx.v[1]);
    store_u32(base, node + 36, unit);
  } else {
    auto& e = guest::at<Kind7Effect>(base, node);
    e.method_table = kKind7EffectClass;
    e.stamp = stamp;
    guest::store_v128(base, node + 16, ctx.v[1]);
    const uint32_t zero = load_u32(base, kLobbyZero);
    for (uint32_t i = 0; i < 4; ++i) store_u32(base, node + 32 + 4 * i, zero);
    store_u32(base, node + 48, unit);
  }
  lobby_effect_node(base, node).element_address = node;
  ctx.r3 = 1;
}

// ---- Kind record r3 (48 bytes) from the effect source record r4: the two
// integer triples scaled to world units with a zero fourth component, the
// source's words +24 and +28, the total duration of its frame list (pairs
// {value, duration} from +32, ended by a negative value or a duration of 0
// or less) and the list's address.
PPC_FUNC_IMPL(__imp__sub_825683E0) {
  const uint32_t out = r32(ctx.r3), source = r32(ctx.r4);
  auto& kind = guest::at<LobbyEffectKind>(base, out);
  const float scale = guest::load_f32(base, kFileValueScale);
  const uint32_t zero = load_u32(base, kLobbyZero);
  for (uint32_t i = 0; i < 3; ++i) {
    kind.first[i] =
        static_cast<float>(static_cast<int32_t>(load_u32(base, source + 4 * i))) * scale;
    kind.second[i] =
        static_cast<float>(static_cast<int32_t>(load_u32(base, source + 12 + 4 * i))) * scale;
  }
  store_u32(base, out + 12, zero);
  store_u32(base, out + 28, zero);
  kind.word32 = load_u32(base, source + 24);
  kind.word36 = load_u32(base, source + 28);
  uint32_t total = 0;
  for (uint32_t pair = source + 32;; pair += 8) {
    const auto value = static_cast<int32_t>(load_u32(base, pair));
    const auto duration = static_cast<int32_t>(load_u32(base, pair + 4));
    if (value < 0 || duration <= 0) break;
    total += static_cast<uint32_t>(duration);
  }
  kind.duration = static_cast<int32_t>(total);
  kind.frames = source + 32;
}

namespace {

constexpr uint32_t kEffectSources = 0x821E3608;  // words: the seven effect source records
constexpr uint32_t kEndEffect = 1, kAliveTest = 3, kLifetime = 4;

bool effect_alive(PPCContext& ctx, uint8_t* base, uint32_t element) {
  guest::call_virtual(ctx, base, element, kAliveTest);
  return (ctx.r3 & 0xFF) != 0;
}

// Ends node n's element, if it has one: method 1, then no element.
void end_element(PPCContext& ctx, uint8_t* base, LobbyEffectNode& node) {
  if (node.element_address == 0) return;
  guest::call_virtual(ctx, base, node.element_address, kEndEffect);
  node.element_address = 0;
}

}  // namespace

// ---- Pool reset (no arguments): the seven kind records built from their
// source records, every element ended and every node free. Node 0 heads the
// free list and each later node is linked right behind it, so the list runs
// 0, 47, 46, ..., 1.
PPC_FUNC_IMPL(__imp__sub_825682B8) {
  {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t local = frame.local(0x50);
    for (uint32_t i = 0; i < kLastEffectKind; ++i) {
      ctx.r3 = local;
      ctx.r4 = load_u32(base, kEffectSources + 4 * i);
      sub_825683E0(ctx, base);
      guest::copy_guest(base, kLobbyEffectKinds + sizeof(LobbyEffectKind) * i, local,
                        sizeof(LobbyEffectKind));
    }
  }
  LobbyEffectPool& pool = lobby_effect_pool(base, kLobbyEffectPool);
  pool.active = 0;
  const uint32_t head = kLobbyEffectPool;
  for (uint32_t j = 0; j < kLobbyEffectNodes; ++j) {
    const uint32_t n = kLobbyEffectPool + sizeof(LobbyEffectNode) * j;
    LobbyEffectNode& node = lobby_effect_node(base, n);
    end_element(ctx, base, node);
    node.age = 0;
    node.prev = 0;
    node.next = 0;
    if (j == 0) {
      pool.free = n;
      continue;
    }
    LobbyEffectNode& first = lobby_effect_node(base, head);
    node.next = first.next;
    if (first.next != 0) lobby_effect_node(base, first.next).prev = n;
    first.next = n;
    node.prev = head;
  }
}

// ---- Pool step: r3 = the pool (r4 is not used). Each active node, head to
// end (its successor taken first), ages by 2; a live element whose age has
// reached its lifetime is ended, and a node left without a live element goes
// to the head of the free list.
PPC_FUNC_IMPL(__imp__sub_82568148) {
  const uint32_t at = r32(ctx.r3);
  LobbyEffectPool& pool = lobby_effect_pool(base, at);
  // Each node is visited at most once a step: the bound keeps a list whose
  // links were broken into a loop from holding the frame.
  uint32_t n = pool.active;
  for (uint32_t visited = 0; n != 0 && visited < kLobbyEffectNodes; ++visited) {
    LobbyEffectNode& node = lobby_effect_node(base, n);
    const uint32_t following = node.next;
    const auto age = static_cast<int32_t>(static_cast<uint32_t>(node.age.get()) + 2);
    node.age = age;
    const uint32_t element = node.element_address;
    if (element != 0 && effect_alive(ctx, base, element)) {
      guest::call_virtual(ctx, base, element, kLifetime);
      if (age >= static_cast<int32_t>(r32(ctx.r3))) end_element(ctx, base, node);
    }
    if (node.element_address == 0 || !effect_alive(ctx, base, node.element_address)) {
      if (pool.active == n) pool.active = node.next;
      if (node.prev != 0) lobby_effect_node(base, node.prev).next = node.next;
      if (node.next != 0) lobby_effect_node(base, node.next).prev = node.prev;
      node.prev = 0;
      node.next = 0;
      push_front(base, pool.free, n);
    }
    n = following;
  }
}
