// The set-up of a spring hierarchy in an animation arena: the template tree is
// bound to its draw objects and copied once per root into the arena (each
// instance with its own spring state and world matrices), and the instance
// matrix lists are carved, bound to their draw objects and given their
// streams.
#include "guest.h"
#include "scene/animation_evaluators/spring_trees.h"
#include "velra_pch.h"

using namespace velra::game::animation_evaluators;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

namespace {

// Sizes of the instance matrix list and the draw object.
constexpr uint32_t kInstanceListBytes = 140;
constexpr uint32_t kDrawObjectBytes = 40;
// AnimationArena fields used here.
constexpr uint32_t kArenaDrawObjects = 4;  // array of 40-byte draw objects
constexpr uint32_t kArenaFreeArea = 16;    // start of the free area
constexpr uint32_t kArenaTake = 4 / 4;     // method +4: r4 = bytes taken from the free area
// InstanceMatrixList: its capacity word.
constexpr uint32_t kListCapacity = 4;

// Takes `bytes` from the arena's free area and returns where they start (the
// free-area address as it was, not aligned).
uint32_t carve(PPCContext& ctx, uint8_t* base, uint32_t arena, uint32_t bytes) {
  const uint32_t start = load_u32(base, arena + kArenaFreeArea);
  ctx.r4 = bytes;
  guest::call_virtual(ctx, base, arena, kArenaTake);
  return start;
}

uint32_t draw_object(const uint8_t* base, uint32_t arena, uint32_t index) {
  return load_u32(base, arena + kArenaDrawObjects) + kDrawObjectBytes * index;
}

}  // namespace

// Makes a template hierarchy ready for its frames: r3 = the SpringHierarchy,
// r4 = the AnimationArena. The template tree is bound to the draw objects;
// the root block (root count x 144 bytes) is carved and every root becomes a
// deep copy of the first template root (the placements tell them apart); the
// root array then points at the copies. The list bindings get their draw
// objects, the lists are carved and each takes its binding's capacity and is
// set up for its draw object with the arena as upload allocator. An arena
// without a free area is refused: nothing is bound, copied or carved.
PPC_FUNC_IMPL(__imp__sub_825B8948) {
  const uint32_t hierarchy = r32(ctx.r3), arena = r32(ctx.r4);
  if (load_u32(base, arena + kArenaFreeArea) == 0) return;
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t record = frame.local(0x60);
  ctx.r3 = load_u32(base, hierarchy + 0);
  ctx.r4 = load_u32(base, arena + kArenaDrawObjects);
  sub_825B7B98(ctx, base);
  const uint32_t roots = carve(ctx, base, arena, load_u32(base, hierarchy + 20) * kSpringNodeBytes);
  for (uint32_t k = 0; k < load_u32(base, hierarchy + 20); ++k) {
    ctx.r3 = record;
    ctx.r4 = arena;
    ctx.r5 = load_u32(base, hierarchy + 0);
    sub_825B7A50(ctx, base);
    guest::copy_guest(base, roots + kSpringNodeBytes * k, r32(ctx.r3), kSpringNodeBytes);
  }
  store_u32(base, hierarchy + 0, roots);
  for (uint32_t i = 0; i < load_u32(base, hierarchy + 16); ++i) {
    const uint32_t binding = load_u32(base, hierarchy + 12) + sizeof(SpringListBinding) * i;
    store_u32(base, binding + 8, draw_object(base, arena, load_u32(base, binding)));
  }
  ctx.r3 = arena;
  ctx.r4 = load_u32(base, hierarchy + 16);
  sub_825B0F98(ctx, base);
  const uint32_t lists = r32(ctx.r3);
  store_u32(base, hierarchy + 8, lists);
  // An arena that ran out before the lists gives none to set up.
  for (uint32_t i = 0; lists != 0 && i < load_u32(base, hierarchy + 16); ++i) {
    const uint32_t list = load_u32(base, hierarchy + 8) + kInstanceListBytes * i;
    const uint32_t binding = load_u32(base, hierarchy + 12) + sizeof(SpringListBinding) * i;
    store_u32(base, list + kListCapacity, load_u32(base, binding + 4));
    ctx.r3 = list;
    ctx.r4 = draw_object(base, arena, load_u32(base, binding));
    ctx.r5 = arena;
    ctx.r6 = 0;
    ctx.r7 = 0;
    ctx.r8 = 0;
    sub_825AB868(ctx, base);
  }
}

// Deep copy of a node: r3 = the 144-byte record to fill, r4 = the arena,
// r5 = the source SpringNode; returns r3. The spring state, the five words
// +32 to +48 (parameters and rest poses stay shared), the world matrix and
// the words +128 to +136 are copied; +52 to +63 and +140 keep what the record
// held. A node with children gets a children block carved from the arena,
// filled child by child, each child after its own subtree is complete (so
// the arena holds the children blocks in depth-first pre-order). When the
// arena has no free area left, the children block is 0 and no child is
// copied.
PPC_FUNC_IMPL(__imp__sub_825B7A50) {
  const uint32_t record = r32(ctx.r3), arena = r32(ctx.r4), source = r32(ctx.r5);
  guest::copy_guest(base, record, source, 52);
  guest::copy_guest(base, record + kNodeWorld, source + kNodeWorld, 76);
  if (load_u32(base, record + 36) != 0) {
    guest::Frame frame(ctx, base, 0xF0);
    const uint32_t child = frame.local(0x50);
    const uint32_t children =
        carve(ctx, base, arena, load_u32(base, record + 36) * kSpringNodeBytes);
    store_u32(base, record + 136, children);
    for (uint32_t i = 0; children != 0 && i < load_u32(base, record + 36); ++i) {
      ctx.r3 = child;
      ctx.r4 = arena;
      ctx.r5 = load_u32(base, source + 136) + kSpringNodeBytes * i;
      sub_825B7A50(ctx, base);
      guest::copy_guest(base, load_u32(base, record + 136) + kSpringNodeBytes * i, r32(ctx.r3),
                        kSpringNodeBytes);
    }
  }
  ctx.r3 = record;
}

// Binds a subtree to its draw objects: r3 = a SpringNode, r4 = the arena's
// draw-object array; node +128 = array + 40 x node +32, then every child.
PPC_FUNC_IMPL(__imp__sub_825B7B98) {
  const uint32_t node = r32(ctx.r3), objects = r32(ctx.r4);
  store_u32(base, node + 128, objects + kDrawObjectBytes * load_u32(base, node + 32));
  for (uint32_t i = 0; i < load_u32(base, node + 36); ++i) {
    ctx.r3 = load_u32(base, node + 136) + kSpringNodeBytes * i;
    ctx.r4 = objects;
    sub_825B7B98(ctx, base);
  }
}
